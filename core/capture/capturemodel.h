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

class Document;
class QTemporaryDir;

// One document's capture: its frames, their files in a private temporary folder, and the metadata map that
// describes them in a document file.
class CaptureModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QRect selectionMask READ selectionMask NOTIFY selectionMaskChanged)
    Q_PROPERTY(QRect currentSelection READ currentSelection NOTIFY currentSelectionChanged)
    Q_PROPERTY(int currentFrameIndex READ currentFrameIndex NOTIFY currentFrameChanged)
    Q_PROPERTY(bool hasScreenshot READ hasScreenshot NOTIFY screenshotChanged)
    Q_PROPERTY(bool captureFinalizationPending READ captureFinalizationPending
                   NOTIFY captureFinalizationPendingChanged)

public:
    explicit CaptureModel(QObject* parent = nullptr);
    ~CaptureModel() override;

    Q_INVOKABLE QCborMap toCbor() const;
    Q_INVOKABLE bool fromCbor(const QCborMap& map);

    int frameCount() const;
    // The selection as the capture was taken, in logical pixels.
    QRect selectionMask() const { return m_selectionMask; }
    QRect getNativeSelectionMask() const;
    bool hasScreenshot() const;

    // The selection in logical pixels; the artboard's crop.
    QRect currentSelection() const;
    // Ignored while there are no frames, and when the selection is unchanged.
    void updateCurrentSelection(int x, int y, int width, int height);
    // Native pixels per logical pixel: the stored device pixel ratio when positive, else 1.
    double captureScaleFactor() const;

    int currentFrameIndex() const;
    // Ignored for an index outside the frame list and for the current frame.
    void setCurrentFrame(int index);
    // The largest frame width and height; 0 without frames.
    int mediaWidth() const;
    int mediaHeight() const;

    // True from the end of a capture until the frame store has finalised its frames.
    bool captureFinalizationPending() const { return m_captureFinalizationPending; }

    // The document built around this capture; not owned (the document owns the capture).
    void setDocument(Document* document) { m_document = document; }
    Document* document() const { return m_document; }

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
    void currentSelectionChanged();
    void currentFrameChanged();
    void screenshotChanged();
    void captureFinalizationPendingChanged();
    void captureFramesFinalized();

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
    bool m_captureFinalizationPending = false;
    Document* m_document = nullptr;
};
