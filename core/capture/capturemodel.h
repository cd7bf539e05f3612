#pragma once

#include "capturestorage.h"
#include "framedata.h"

#include <QCborMap>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QRect>
#include <QUuid>

#include <memory>

class QTemporaryDir;

// One document's capture: its frames, their files in a private temporary folder, and the metadata map that
// describes them in a document file.
class CaptureModel : public QObject
{
    Q_OBJECT

public:
    explicit CaptureModel(QObject* parent = nullptr);
    ~CaptureModel() override;

    Q_INVOKABLE QCborMap toCbor() const;
    Q_INVOKABLE bool fromCbor(const QCborMap& map);

    int frameCount() const;
    QRect getNativeSelectionMask() const;

    QString ensureTempFramesDir() const;
    QString resolveFramePath(int index) const;
    QPixmap loadFrame(int index) const;
    QImage loadFrameImage(int index) const;
    QImage loadSelectionImage() const;
    void queueDeferredFrameWrite(const QImage& image, int diskIndex);

signals:
    void versionWarning(const QString& message);
    void importError(const QString& message);
    void selectionMaskChanged();

private:
    void resetCaptureRecord();
    bool readFrameList(const QCborValue& frameData);

    QUuid m_captureId;
    QList<FrameData> m_frames;
    int m_currentFrameIndex = 0;
    QRect m_selectionMask;
    double m_devicePixelRatio = 0.0;
    QRect m_currentSelection;
    qint64 m_timestamp = 0;
    int m_capturedScreenIndex = 0;
    QRect m_capturedScreenGeometry;
    QFuture<void> m_backgroundTail;
    // Created on first use; deferred writes hold copies so the folder outlives them.
    mutable std::shared_ptr<QTemporaryDir> m_tempFramesDir;
    QRect m_captureScreenGeometry;
    CaptureStorage::Options m_storageOptions;
    QHash<int, QFuture<CaptureStorage::Result>> m_deferredWrites;
    QImage m_confirmImage;
};
