#pragma once

#include "editortypes.h"
#include "stitcher.h"

#include <QFutureWatcher>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QThreadPool>
#include <QTimer>
#include <QtQml/qqml.h>

#include <memory>

class CaptureLifecycle;
class CaptureModel;
class CrossPlatformManager;
class ScrollPreviewImageProvider;

// A scrolling capture: grabs a screen region every 120 ms while the user scrolls, stitches the grabs into
// one tall image shown as a live preview, tells the HUD how the scrolling goes, and on "Done" hands the
// stitched image to the document's capture model as a one-frame capture.
//
// The tick timer runs on the GUI thread but a tick only hands the grab and the stitch to a worker of the
// session's own; the result comes back to the GUI thread, which publishes it. A tick that comes while
// the previous one's work is under way is skipped, as a timer skips ticks while its thread is busy.
//
// The document is any object with a "captureModel" property: the capture library sits below the
// document library and cannot name its class.
class ScrollSession : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int stitchedHeight READ stitchedHeight NOTIFY stitchedHeightChanged)
    Q_PROPERTY(int capturedFrames READ capturedFrames NOTIFY capturedFramesChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    Q_PROPERTY(int previewVersion READ previewVersion NOTIFY previewVersionChanged)
    Q_PROPERTY(EditorTypes::ScrollFeedback feedback READ feedback NOTIFY feedbackChanged)
    Q_PROPERTY(int regionWidth READ regionWidth NOTIFY regionWidthChanged)
    Q_PROPERTY(int regionHeight READ regionHeight NOTIFY regionHeightChanged)
    Q_PROPERTY(bool hasStaticRegion READ hasStaticRegion NOTIFY hasStaticRegionChanged)
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the capture application")

public:
    struct AttemptRecord
    {
        Stitcher::AppendResult result = Stitcher::NoMatch;
        double primaryAvg = -1.0;
    };

    static constexpr int kTickIntervalMs = 120;
    static constexpr int kMaxAttempts = 6;
    static constexpr int kStaticStripRows = 40;

    ScrollSession(CrossPlatformManager* platformManager, ScrollPreviewImageProvider* previewProvider,
                  QObject* parent = nullptr);
    ~ScrollSession() override;

    void setLifecycle(CaptureLifecycle* lifecycle);

    int stitchedHeight() const { return m_stitchedHeight; }
    int capturedFrames() const { return m_capturedFrames; }
    bool running() const { return m_tickTimer.isActive(); }
    int previewVersion() const { return m_previewVersion; }
    EditorTypes::ScrollFeedback feedback() const { return m_feedback; }
    int regionWidth() const { return m_region.width(); }
    int regionHeight() const { return m_region.height(); }
    bool hasStaticRegion() const { return m_hasStaticRegion; }

    Q_INVOKABLE void start(QObject* document, const QRect& region, int screenIndex);

    // Whether a tick's grab and stitch is under way on the worker.
    bool tickInFlight() const { return m_tickWork != nullptr; }
    // Waits for the tick under way, if any, and takes its result in now.
    void finishTickInFlight();

    static EditorTypes::ScrollFeedback classifyFeedback(const QList<AttemptRecord>& attempts,
                                                        EditorTypes::ScrollFeedback current, bool scrolled);

public slots:
    void finalize(qulonglong generation);
    void cancel();

signals:
    void stitchedHeightChanged();
    void capturedFramesChanged();
    void runningChanged();
    void previewVersionChanged();
    void feedbackChanged();
    void regionWidthChanged();
    void regionHeightChanged();
    void hasStaticRegionChanged();
    void cancelled();
    void finalized();
    void frameRejected();

private slots:
    void tick();

private:
    struct TickWork;

    void takeTickResult();
    void applyTick(TickWork& work);
    void stopTimer();
    void recordAttempt(Stitcher::AppendResult result, double primaryAvg);
    void recalcFeedback();
    void setFeedback(EditorTypes::ScrollFeedback feedback);
    void publishStitched();
    void detectStaticTopBand(const QImage& strip, Stitcher::AppendResult result);
    void clearStaticTopBand();
    void resetStitchedImage();
    void commitStitchedImage(CaptureModel* model, const QImage& image);
    void logTick(Stitcher::AppendResult result) const;

    CrossPlatformManager* m_platformManager = nullptr;
    ScrollPreviewImageProvider* m_previewProvider = nullptr;
    QPointer<QObject> m_document;
    QTimer m_tickTimer{this};
    QPointer<CaptureLifecycle> m_lifecycle;
    quint64 m_sessionGeneration = 0;
    bool m_active = false;
    Stitcher m_stitcher;
    QRect m_region;
    int m_screenIndex = -1;
    int m_stitchedHeight = 0;
    int m_capturedFrames = 0;
    int m_previewVersion = 0;
    double m_devicePixelRatio = 1.0;
    QList<AttemptRecord> m_attempts;
    // Whether a frame has been stitched below the first one.
    bool m_scrolled = false;
    EditorTypes::ScrollFeedback m_feedback = EditorTypes::ScrollFeedback::Idle;
    QImage m_staticReference;
    int m_staticMatchCount = 0;
    bool m_hasStaticRegion = false;
    // The stitcher is moved into the work of the tick under way and back when its result is taken in.
    std::shared_ptr<TickWork> m_tickWork;
    QThreadPool m_tickPool;
    QFutureWatcher<void> m_tickWatcher{this};
};
