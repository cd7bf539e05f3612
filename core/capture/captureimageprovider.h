#pragma once

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QQuickImageProvider>
#include <QString>

// The "capture" image provider: frames, their blurred square backdrops, the frozen screen and the live
// thumbnail and preview, served to the UI by id ("image://capture/<id>?<version>").
class CaptureImageProvider : public QQuickImageProvider
{
public:
    static constexpr int kBlurSize = 1024;

    CaptureImageProvider();

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    void setScreenshot(const QImage& image, const QString& id);
    bool hasScreenshot(const QString& id) const;
    void removeScreenshot(const QString& id);
    void renameScreenshot(const QString& oldId, const QString& newId);
    void clearExcept(const QString& prefix);
    void removeMatching(const QString& prefix);

    static QImage generateBlur(const QImage& image, int size);

private:
    // Erases the entries for which the test holds; returns their count and estimated bytes.
    template<typename Predicate>
    QPair<int, qint64> eraseIf(Predicate matches);

    QHash<QString, QImage> m_cache;
    mutable QMutex m_mutex;
};
