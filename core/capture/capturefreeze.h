#pragma once

#include "framedata.h"

#include <QFuture>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>

#include <atomic>
#include <memory>

class CaptureImageProvider;
class CrossPlatformManager;
class QWindow;

// The still image a selection is drawn on instead of the live screen: the grab that takes it off the
// session's thread, its pixels and frame record, and its place in the image provider as "frozen".
class CaptureFreeze : public QObject
{
    Q_OBJECT

public:
    enum class State {
        Live,
        // A grab runs; its result decides whether the screen freezes.
        Grabbing,
        Frozen,
        // Frozen before any session started; the next session keeps the snapshot instead of clearing it.
        FrozenBeforeSession,
    };

    // Disk indices of frozen snapshots start here, far above the capture thread's frame numbers.
    static constexpr int kDiskIndexBase = 1000000001;

    explicit CaptureFreeze(QObject* parent = nullptr);
    // A grab still running gives up, and the snapshot leaves the image provider.
    ~CaptureFreeze() override;

    void setImageProvider(CaptureImageProvider* provider) { m_imageProvider = provider; }

    State state() const { return m_state; }
    bool isLive() const { return m_state == State::Live; }
    bool frozen() const { return m_state == State::Frozen || m_state == State::FrozenBeforeSession; }
    bool grabbing() const { return m_state == State::Grabbing; }
    QString frozenFrameUrl() const;
    // The snapshot's record and pixels; empty while live.
    const FrameData& frame() const { return m_frame; }
    const QImage& image() const { return m_image; }
    // A frozen snapshot whose record can stand for the capture's only frame.
    bool hasUsableFrame() const;

    int nextDiskIndex() { return kDiskIndexBase + m_sequence++; }

    // Grabs the rectangle on a worker thread after the previous grab and the given background work; the
    // result arrives through grabFinished unless the grab was abandoned or the snapshot cleared meanwhile.
    void startGrab(CrossPlatformManager* facade, const QRect& rect, bool withShadows, QWindow* overlay,
                   const QFuture<void>& backgroundTail);
    // The running grab's result is dropped; the state stays as it is.
    void abandonGrab();
    bool grabRunning() const { return m_grabFuture.isRunning(); }
    // Hands the grab's future to whoever waits for it; the snapshot keeps none.
    QFuture<QImage> takeGrabFuture();

    void apply(const QImage& image, const QPoint& cursorPosition, int diskIndex, bool beforeSession = false);
    // A starting session keeps a snapshot taken before it; true when there was one to keep.
    bool keepForSession();
    void clear();

signals:
    void frozenChanged();
    void grabbingChanged();
    void grabFinished(const QImage& image, const QPoint& cursorPosition, int diskIndex);

private:
    void setState(State state);

    State m_state = State::Live;
    FrameData m_frame;
    QImage m_image;
    int m_version = 0;
    int m_sequence = 0;
    QFuture<QImage> m_grabFuture;
    quint64 m_generation = 0;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    CaptureImageProvider* m_imageProvider = nullptr;
};
