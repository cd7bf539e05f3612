#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <atomic>

// Puts an image on the X11 clipboard (CLIPBOARD) as PNG bytes and, when its file could be written, as a
// file in the private runtime folder that file managers paste (text/uri-list and
// x-special/gnome-copied-files, with the file's path as text). Each copy has a file of its own, kept while
// the copy is the clipboard's, or while a clipboard manager runs whose history may hold it (the newest
// few), and removed after; the rest go at quit, and at the next start after a run that did not quit. A
// copy whose capture is saved names the saved file instead, which outlives the program.
class ClipboardImageWriter
{
public:
    // What a background copy hands back to the GUI thread.
    struct EncodeResult
    {
        QByteArray pngData;
        // The copy's own file; empty when it could not be written.
        QString filePath;
    };

    // Encodes and writes on the calling thread; false when the PNG encode failed (the clipboard is untouched).
    static bool copyImage(const QImage& image);
    // Encodes and writes on Qt's global thread pool; a copy overtaken by a newer one is dropped. Returns
    // the copy's number for pointAtSavedFile().
    static quint64 copyImageAsync(const QImage& image);
    // The capture of copy `copy` was saved as `filePath`: while that copy is the newest and the
    // clipboard's, it names that file instead of its own, now or once its encode is done.
    static void pointAtSavedFile(quint64 copy, const QString& filePath);
    // The files of copies in the runtime folder, oldest first.
    static QStringList clipboardFiles();
    // Removes every copy's file, this run's and those a run that did not quit left behind.
    static void removeClipboardFiles();

    // How many files are kept for a clipboard manager's history.
    static constexpr int kKeptForHistory = 10;

private:
    static EncodeResult encodeInBackground(const QImage& image, quint64 generation);
    static void finishInBackground(const EncodeResult& result, quint64 generation);
    // A new file of its own holding `png` in the runtime folder; empty when it cannot be written.
    static QString writeFile(const QByteArray& png);
    // `filePath` is the copy's own file, or a saved file that is never removed here.
    static void setClipboard(const QByteArray& pngData, const QString& filePath, bool ownFile, bool encodedOffThread);
    // Removes the files of copies no clipboard holds any more, keeping the newest when the clipboard
    // offers it, and the newest few while a clipboard manager runs.
    static void releaseFiles(bool clipboardOffersNewest);
    static void watchClipboard();

    static std::atomic<quint64> s_generation;
    // The copy whose data is on the clipboard, and the saved file of a copy still being encoded.
    static quint64 s_placedGeneration;
    static QString s_pendingSavedFile;
};
