#pragma once

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QQuickImageProvider>
#include <QSize>
#include <QString>

// The "capture" image provider: frames, their blurred square backdrops, the frozen screen and the live
// thumbnail and preview, served to the UI by id ("image://capture/<id>?<version>"). A frame given as its
// file is decoded per request no larger than asked, one halving of the frame at a time, and kept in the
// program's decoded image cache; a request without a size decodes it whole and keeps nothing.
class CaptureImageProvider : public QQuickImageProvider
{
public:
    static constexpr int kBlurSize = 1024;

    CaptureImageProvider();

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    void setScreenshot(const QImage& image, const QString& id);
    // The frame of `size` pixels in the file at `path`; `level`, when given, is one of its halvings
    // already decoded.
    void setFrameFile(const QString& id, const QString& path, const QSize& size, const QImage& level = QImage());
    bool hasScreenshot(const QString& id) const;
    void removeScreenshot(const QString& id);
    void renameScreenshot(const QString& oldId, const QString& newId);
    void clearExcept(const QString& prefix);
    void removeMatching(const QString& prefix);

    static QImage generateBlur(const QImage& image, int size);

private:
    struct FrameFile
    {
        QString path;
        QSize size;
    };

    QImage frameAt(const QString& id, const FrameFile& frame, const QSize& requestedSize) const;
    void forgetFrameFile(const QString& id);
    // Erases the entries for which the test holds; returns their count and estimated bytes.
    template<typename Predicate>
    QPair<int, qint64> eraseIf(Predicate matches);

    QHash<QString, QImage> m_cache;
    QHash<QString, FrameFile> m_frameFiles;
    mutable QMutex m_mutex;
};
