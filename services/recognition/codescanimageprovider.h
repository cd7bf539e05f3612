#pragma once

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QQuickImageProvider>

// The "codescan" image provider: the frozen screen grabs of the scan-codes session, one per screen,
// served under "image://codescan/<screen>?<session>" at full resolution, shared and never copied.
class CodeScanImageProvider : public QQuickImageProvider
{
public:
    CodeScanImageProvider();

    // Called from the UI engine's image-loading threads.
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    void setImage(int screenIndex, const QImage& grab);
    void clear();

private:
    QMutex m_mutex;
    QHash<int, QImage> m_images;
};
