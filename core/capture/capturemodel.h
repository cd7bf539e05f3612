#pragma once

#include "capturefinalization.h"
#include "capturefreeze.h"
#include "capturestorage.h"
#include "framedata.h"
#include "windowinfo.h"

#include <QCborMap>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QUuid>
#include <QVariantList>
#include <QWindow>
#include <QtQml/qqml.h>

#include <atomic>
#include <memory>

class CaptureImageProvider;
class CapturePalette;
class CaptureThread;
class CrossPlatformManager;
class OneShotGrabber;
class QScreen;
class SnapGuideGenerator;
class QTemporaryDir;
class QThreadPool;

// One document's capture: the live session that grabs it (selection, screen, freeze, workspace switches), its
// frames, their files in a private temporary folder, and the metadata map that describes them in a
// document file.
class CaptureModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QRect selectionMask READ selectionMask NOTIFY selectionMaskChanged)
    Q_PROPERTY(QRect currentSelection READ currentSelection NOTIFY currentSelectionChanged)
    Q_PROPERTY(QRect nativeSelectionMask READ getNativeSelectionMask NOTIFY currentSelectionChanged)
    Q_PROPERTY(bool isCapturing READ isCapturing NOTIFY isCapturingChanged)
    Q_PROPERTY(bool captureFinalizationPending READ captureFinalizationPending NOTIFY captureFinalizationPendingChanged)
    Q_PROPERTY(int frameCount READ frameCount NOTIFY frameCountChanged)
    Q_PROPERTY(int currentFrameIndex READ currentFrameIndex NOTIFY currentFrameChanged)
    Q_PROPERTY(bool hasScreenshot READ hasScreenshot NOTIFY screenshotChanged)
    Q_PROPERTY(bool framesReady READ framesReady NOTIFY framesReadyChanged)
    Q_PROPERTY(bool spaceRefreshPending READ spaceRefreshPending NOTIFY framesReadyChanged)
    Q_PROPERTY(int liveThumbnailVersion READ liveThumbnailVersion NOTIFY liveThumbnailVersionChanged)
    Q_PROPERTY(int livePreviewVersion READ livePreviewVersion NOTIFY livePreviewVersionChanged)
    Q_PROPERTY(int liveFrameVersion READ liveFrameVersion NOTIFY liveFrameVersionChanged)
    // Set while the newest grab is drawn: the screen is then grabbed for it even while the frame store is
    // busy with the frames kept.
    Q_PROPERTY(bool liveFrameWanted READ liveFrameWanted WRITE setLiveFrameWanted NOTIFY liveFrameWantedChanged)
    Q_PROPERTY(bool frozen READ frozen NOTIFY frozenChanged)
    Q_PROPERTY(QString frozenFrameUrl READ frozenFrameUrl NOTIFY frozenChanged)
    Q_PROPERTY(bool freezePending READ freezePending NOTIFY freezePendingChanged)
    Q_PROPERTY(QPoint mousePosition READ getMousePosition)
    Q_PROPERTY(QSize screenSize READ getScreenSize NOTIFY screenSizeChanged)
    Q_PROPERTY(QRect screenGeometry READ getScreenGeometry NOTIFY screenGeometryChanged)
    Q_PROPERTY(QString imageProviderUrl READ imageProviderUrl NOTIFY imageProviderUrlChanged)
    Q_PROPERTY(QString blurImageProviderUrl READ blurImageProviderUrl NOTIFY imageProviderUrlChanged)
    Q_PROPERTY(bool hasMultipleFrames READ hasMultipleFrames NOTIFY frameCountChanged)
    Q_PROPERTY(int mediaWidth READ mediaWidth NOTIFY currentFrameChanged)
    Q_PROPERTY(int mediaHeight READ mediaHeight NOTIFY currentFrameChanged)
    Q_PROPERTY(bool hasMouseData READ hasMouseData NOTIFY hasMouseDataChanged)
    Q_PROPERTY(QVariantList harmonizedPalette READ harmonizedPalette NOTIFY harmonizedPaletteChanged)
    Q_PROPERTY(QVariantList verticalSnapGuides READ verticalSnapGuides NOTIFY snapGuidesChanged)
    Q_PROPERTY(QVariantList horizontalSnapGuides READ horizontalSnapGuides NOTIFY snapGuidesChanged)
    QML_ELEMENT
    QML_UNCREATABLE("CaptureModel is created in C++ and passed as context property")

public:
    // Disk indices of frozen snapshots start here, far above the capture thread's frame numbers.
    static constexpr int kFrozenDiskIndexBase = CaptureFreeze::kDiskIndexBase;
    // A session that has grabbed no frame by then ends with an error instead of keeping the overlay waiting.
    static constexpr int kFirstFrameTimeoutMs = 5000;
    // A session restarted after a workspace switch must be ready again within this time.
    static constexpr int kSpaceRefreshTimeoutMs = 5000;

    explicit CaptureModel(QObject* parent = nullptr);
    CaptureModel(CrossPlatformManager* platformManager, QObject* parent);
    ~CaptureModel() override;

    Q_INVOKABLE QCborMap toCbor() const;
    Q_INVOKABLE bool fromCbor(const QCborMap& map);

    int frameCount() const;
    // The capture's identifier; its text without braces prefixes the ids of its images.
    QUuid captureId() const { return m_captureId; }
    // The screen the capture was taken on, in global logical coordinates; a window capture's too.
    QRect capturedScreenGeometry() const { return m_capturedScreen; }
    // The selection as the capture was taken, in logical pixels.
    QRect selectionMask() const;
    // The selection in logical pixels; the artboard's crop.
    QRect currentSelection() const;
    QRect getNativeSelectionMask() const;
    bool hasScreenshot() const;

    int currentFrameIndex() const;
    QList<FrameData> frames() const;

    QString ensureTempFramesDir() const;
    QString resolveFramePath(int index) const;
    // Where the frame's file is once its write has finished; empty while the write runs.
    static QString expectedFramePath(const FrameData& frame, const QString& folder);
    QPixmap loadFrame(int index) const;
    QImage loadFrameImage(int index) const;
    QImage loadSelectionImage() const;
    Q_INVOKABLE QString frameFilePath(int frameIndex) const;
    // The frame's size in native pixels; (-1, -1) for an index out of range.
    Q_INVOKABLE QSize frameCanvasSize(int index) const;
    // The pixel size of the frame's stored file, its canvas size when none is recorded.
    Q_INVOKABLE QSize frameStorageSize(int index) const;
    // With quickFirst, a lossy frame is written first as a quick PNG and encoded as asked once the capture
    // is stored: for the one-shot captures a user waits on.
    void queueDeferredFrameWrite(const QImage& image, int diskIndex, bool quickFirst = false);

    // The document that owns the capture (not owned here).
    void setDocument(QObject* document);
    QObject* document() const { return m_document; }
    // Set by the document: an OCR capture is read, not stored, so it never finalises.
    void setOcrCapture(bool ocr) { m_ocrCapture = ocr; }
    bool isOcrCapture() const { return m_ocrCapture; }
    void setImageProvider(CaptureImageProvider* provider);

    bool isCapturing() const;
    bool captureFinalizationPending() const;
    // A confirm is between stopping the capture and handing the frames to the editor.
    bool confirmFinalizePending() const { return m_finalization->confirming(); }
    // Frames first stored as quick PNGs are to be encoded, or are being encoded, as the storage settings ask.
    bool finalEncodePending() const { return m_finalEncodes > 0 || !m_heldEncodes.isEmpty(); }
    // While held, those encodes wait (for work on screen they would slow); a release starts them.
    void holdFinalEncodes(bool held);
    bool framesReady() const;
    bool spaceRefreshPending() const;
    int liveThumbnailVersion() const;
    int livePreviewVersion() const;
    // The newest full-resolution frame of the running capture, or the still taken before it; 0 and an
    // empty address when there is none.
    int liveFrameVersion() const;
    // The newest grab of the running capture, or the still taken before it; null when released.
    QImage liveFrame() const;
    bool liveFrameWanted() const;
    void setLiveFrameWanted(bool wanted);

    bool frozen() const;
    bool freezePending() const;
    QString frozenFrameUrl() const;
    QPoint getMousePosition() const;
    void applyFrozenSnapshot(const QImage& image, const QPoint& cursorPosition, int diskIndex);
    void clearFrozenSnapshot();

    QSize getScreenSize() const;
    QRect getScreenGeometry() const;

    void finalizeCaptureAndShowEditor(const QList<FrameData>& frames);
    void releaseLivePreview();

    Q_INVOKABLE int getScreenIndexAtCursor() const;
    Q_INVOKABLE QRect getScreenGeometryForIndex(int screenIndex) const;
    Q_INVOKABLE QRect getVirtualDesktopGeometry() const;
    Q_INVOKABLE QVariantList getAllScreenGeometries() const;
    Q_INVOKABLE void switchCaptureToScreen(int screenIndex);
    Q_INVOKABLE void setCaptureOverlayWindow(QWindow* window);
    // Grabs the screen now as the live frame, for a view of the desktop before the first frame of the
    // capture arrives; false when the grab fails.
    Q_INVOKABLE bool takeLiveFrameStill(int screenIndex);
    Q_INVOKABLE void releaseLiveFrame();
    Q_INVOKABLE double captureScaleFactor() const;
    Q_INVOKABLE double cursorScreenScaleFactor() const;
    Q_INVOKABLE QRectF toLogicalPixels(const QRectF& nativeRect) const;
    Q_INVOKABLE QPointF toLogicalPixels(const QPointF& nativePoint) const;
    Q_INVOKABLE double toLogicalPixels(double nativeValue) const;
    Q_INVOKABLE QRectF toNativePixels(const QRectF& logicalRect) const;
    Q_INVOKABLE QPointF toNativePixels(const QPointF& logicalPoint) const;
    Q_INVOKABLE double toNativePixels(double logicalValue) const;

    // Waits until the capture-teardown pool and the frame store's pool are idle (at quit).
    static bool waitForBackgroundWork();

    using StoredFrames = CaptureFinalization::StoredFrames;

    // Confirming: the frames reach the editor at once; collapse and storage wait for the post-capture gate.
    Q_INVOKABLE void stopAsyncCapture();
    void finishAsyncCapture(const QList<FrameData>& frames, const QImage& engineImage, bool usedFrozenSnapshot);
    Q_INVOKABLE void beginPostCaptureWork();
    Q_INVOKABLE void releaseConfirmFrameCache();

    QRect selectionCropPx(const QSize& imageSize) const;
    QList<FrameData> dropDuplicateFrames(const QList<FrameData>& frames, const QList<QImage>& signatures) const;
    void applyFrameCollapse(const QList<FrameData>& frames, const QList<QImage>& signatures);
    void prepareCaptureStorage();

    QString imageProviderUrl() const;
    QString blurImageProviderUrl() const;
    bool hasMultipleFrames() const;
    int mediaWidth() const;
    int mediaHeight() const;
    bool hasMouseData() const;
    Q_INVOKABLE QImage getCurrentFrameImage() const;
    Q_INVOKABLE QString frameFileUrl(int frameIndex) const;
    // The size the view decodes the current frame at where it draws it at `drawn` pixels: a halving of
    // a large frame, or (-1, -1) for the whole of one that is held whole.
    Q_INVOKABLE QSize frameDecodeSize(const QSizeF& drawn) const;

    Q_INVOKABLE bool importFrames(const QList<QByteArray>& frameData);
    Q_INVOKABLE QList<QByteArray> exportFrames(const QString& format = QStringLiteral("JPEG"), int quality = 90) const;

    Q_INVOKABLE QVariantList harmonizedPalette() const;
    QVariantList verticalSnapGuides() const;
    QVariantList horizontalSnapGuides() const;
    Q_INVOKABLE bool hasSnapGuides() const;
    Q_INVOKABLE void regenerateSnapGuides();

public slots:
    void setSelection(int x, int y, int width, int height);
    void updateCurrentSelection(int x, int y, int width, int height);
    void startCapture();
    void cancelCapture();
    void discardCaptureBuffer();
    void refreshForActiveSpace(bool needsLivePreview = false, bool needsRollingBuffer = true);
    void startAsyncCapture(bool needsLivePreview = false, bool needsRollingBuffer = true);
    void freeze();
    void unfreeze();
    bool freezeOnOpen(bool persistToDisk = true);
    void setMultiFrameCapture(QList<FrameData> frames);
    void setCurrentFrame(int frameIndex);
    void nextFrame();
    void previousFrame();
    void clear();

    // One-shot captures: a single image becomes a finished one-frame capture without the capture thread.
    void captureFullScreen();
    void captureWindowById(qlonglong windowId, int x, int y, int w, int h);
    void captureCompositeScreen();
    void setCompletedCapture(const QImage& image, int screenIndex, double devicePixelRatio = 1.0,
                             const QRect& captureSourceGlobal = QRect());
    bool setImageFile(const QString& imagePath);

signals:
    void errorOccurred(const QString& error);
    void fullCaptureChanged();
    void screenshotChanged();
    void selectionMaskChanged();
    void currentSelectionChanged();
    void isCapturingChanged();
    void frameCountChanged();
    void currentFrameChanged();
    void imageProviderUrlChanged();
    void framesReadyChanged();
    void liveThumbnailVersionChanged();
    void livePreviewVersionChanged();
    void liveFrameVersionChanged();
    void liveFrameWantedChanged();
    void frozenChanged();
    void freezePendingChanged();
    void captureFinalizationPendingChanged();
    void screenSizeChanged();
    void screenGeometryChanged();
    void showEditor(const QRect& captureSource);
    // A composite capture hands its pieces to the document it belongs to: first the thumbnail, then
    // the desktop and the captured windows (front to back, each with its image) that become its media
    // annotations.
    void compositeThumbnailReady(const QImage& thumbnail);
    void compositeCaptureReady(const QImage& desktop, const QList<WindowInfo>& windows,
                               const QList<QImage>& windowImages, const QRect& screenGeometry,
                               double devicePixelRatio);
    void versionWarning(const QString& message);
    void importError(const QString& message);
    void exportError(const QString& message);
    void captureStorageCompleted(const QVariantMap& properties);
    void captureFramesFinalized();
    // One frame's final encode has ended; when replaced, the frame now names the file so encoded.
    void finalEncodeFinished(bool replaced);
    void hasMouseDataChanged();
    void harmonizedPaletteChanged();
    void snapGuidesChanged();

private slots:
    void onCaptureError(const QString& error);
    void onFramesCaptured(int count);

private:
    void resetCaptureRecord();
    bool readFrameList(const QCborValue& frameData);
    void connectCaptureThreadSignals();
    void setLiveFrame(const QImage& frame);
    void retireCaptureThread(const QList<FrameData>& frames, bool discard);
    void resetPostCaptureState();
    void startFirstFrameWatchdog(bool needsRollingBuffer);
    void startSpaceRefreshWatchdog();
    void restartAfterSpaceChange(bool needsLivePreview, bool needsRollingBuffer, bool refreeze);
    void onFreezeGrabFinished(const QImage& image, const QPoint& cursorPosition, int diskIndex);
    void captureDevicePixelRatio();
    QScreen* getScreenAtMouse() const;
    void aimAtScreenUnderMouse();
    bool hasCaptureFacade();
    bool prepareOneShotFolder(const QString& noPathMessage);
    void finishOneShotCapture(const QImage& image, const QString& noPathMessage, const QString& completionLine,
                              const QRect& editorRect);
    void runSignatureJob(const QRect& crop, const QString& folder, quint64 generation);
    void markFinalizationPending();
    void finishConfirm();
    void deleteDroppedFrameFiles(const QList<FrameData>& frames, const QList<FrameData>& kept) const;
    void onStoragePrepared(const StoredFrames& stored, quint64 generation, qint64 elapsedMs,
                           const CaptureStorage::Options& options);
    void continueFinalization();
    void encodeProvisionalFrames(const QList<CaptureStorage::Result>& results);
    void startFinalEncode(const StoragePreparation::FrameJob& job);
    void adoptFinalEncode(const StoragePreparation::FrameResult& encoded, const QString& provisionalName,
                          quint64 generation);
    QString frameId(int index) const;
    void populateImageProvider();
    void publishWhenStored(const QFuture<CaptureStorage::Result>& write, const std::shared_ptr<QImage>& decoded);
    void publishHeldFrame(const QString& id);
    void triggerAsyncLoad();
    void setUpFrameServices();

    QUuid m_captureId;
    QList<FrameData> m_frames;
    int m_currentFrameIndex = 0;
    QRect m_selectionMask;
    double m_devicePixelRatio = 0.0;
    QRect m_currentSelection;
    qint64 m_timestamp = 0;
    int m_capturedScreenIndex = 0;
    // The captured area in logical pixels at its screen's origin: the screen, or the window of a window
    // capture. The frames' pixel ratio is measured against it; stored as "capturedScreenGeometry".
    QRect m_capturedArea;
    QRect m_capturedScreen;
    // The fields of the stored capture record that this version does not know, written back with it.
    StoredFields m_unknownFields;
    CaptureImageProvider* m_imageProvider = nullptr;
    CrossPlatformManager* m_platformManager = nullptr;
    CaptureThread* m_captureThread = nullptr;
    bool m_framesReadyFlag = false;
    // A grab of this session succeeded; framesReady alone does not tell, a session without previews is
    // ready before its first grab.
    bool m_frameGrabbed = false;
    int m_liveThumbnailVersion = 0;
    int m_livePreviewVersion = 0;
    int m_liveFrameVersion = 0;
    QImage m_liveFrame;
    bool m_liveFrameWanted = false;
    bool m_cancelled = false;
    bool m_spaceRefreshPending = false;
    quint64 m_threadGeneration = 0;
    QFuture<void> m_teardownFuture;
    QFuture<void> m_stillGrab;
    QFuture<void> m_pendingWritesFuture;
    QFuture<QList<FrameData>> m_bufferFuture;
    QFuture<void> m_backgroundTail;
    QPointer<QObject> m_document;
    bool m_ocrCapture = false;
    QPointer<QWindow> m_captureOverlayWindow;
    // Created on first use; deferred writes and retirement tasks hold copies so the folder outlives them.
    mutable std::shared_ptr<QTemporaryDir> m_tempFramesDir;
    QRect m_selectionGlobal;
    int m_captureScreenIndex = 0;
    QRect m_captureScreenGeometry;
    QString m_imageProviderId;
    quint64 m_finishGeneration = 0;
    CaptureStorage::Options m_storageOptions;
    int m_finalEncodes = 0;
    bool m_finalEncodesHeld = false;
    QList<StoragePreparation::FrameJob> m_heldEncodes;
    QHash<int, QFuture<CaptureStorage::Result>> m_deferredWrites;
    QImage m_confirmFrameCache;
    QImage m_confirmImage;
    QThreadPool* m_signaturePool = nullptr;
    int m_imageVersion = 0;
    // Shared with the frame-load jobs, which read it to drop stale work early.
    std::shared_ptr<std::atomic<int>> m_frameLoadGeneration = std::make_shared<std::atomic<int>>(0);
    bool m_frameLoadPending = false;
    // The current frame is on its way to the provider, and its URL is withheld until it arrives.
    bool m_frameAwaited = false;
    CaptureFreeze* m_freeze = nullptr;
    CaptureFinalization* m_finalization = nullptr;
    OneShotGrabber* m_oneShotGrabber = nullptr;
    CapturePalette* m_palette = nullptr;
    SnapGuideGenerator* m_snapGuideGenerator = nullptr;
};
