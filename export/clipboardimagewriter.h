#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <atomic>

// Puts an image on the X11 clipboard (CLIPBOARD) as PNG bytes and, when its file could be written, as the
// file "kestrelio_clipboard.png" in the private runtime folder that file managers paste. The file is always
// replaced by a rename, so it never holds a mix of two copies.
class ClipboardImageWriter
{
public:
    // What a background copy hands back to the GUI thread.
    struct EncodeResult
    {
        QByteArray pngData;
        // The copy's private file, renamed over the clipboard file when the copy is still the newest.
        QString tempPath;
    };

    // Encodes and writes on the calling thread; false when the PNG encode failed (the clipboard is untouched).
    static bool copyImage(const QImage& image);
    // Encodes and writes on Qt's global thread pool; a copy overtaken by a newer one is dropped.
    static void copyImageAsync(const QImage& image);
    // Makes the private runtime folder when it is missing; empty when there is none.
    static QString clipboardFilePath();

private:
    static EncodeResult encodeInBackground(const QImage& image, quint64 generation);
    static void finishInBackground(const EncodeResult& result, quint64 generation);
    static void setClipboard(const QByteArray& pngData, const QString& filePath, bool encodedOffThread);

    static std::atomic<quint64> s_generation;
};
