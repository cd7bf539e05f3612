/*
 * Runs one pass through Idle, Drawing, Clearing and Done. rehearse maps the window and asks for a
 * frame; updatePaintNode notes which stage the frame was synchronized in, frameSwapped passes that
 * on from the render thread, and advance moves the stage on the GUI thread. finish is the common
 * exit for a completed pass, the deadline, an early show and destruction. The mutex guards the
 * synced and swapped stages and the in-flight flag, while m_stage is written on the GUI thread
 * only.
 */
#include "capturerenderrehearsal.h"

#include "crossplatformmanager.h"
#include "liveframenode.h"
#include "logger.h"

#include <QQuickWindow>

namespace {

const QString kCategory = QStringLiteral("Capture");

// Long enough for two frames on a loaded machine; a rehearsal that renders nothing by then ends.
constexpr int kDeadlineMs = 10000;
// How long a show that comes first waits for a rehearsed frame already being drawn.
constexpr unsigned long kInFlightWaitMs = 2000;

}

CaptureRenderRehearsal::CaptureRenderRehearsal(QQuickItem* parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    m_deadline.setSingleShot(true);
    m_deadline.setInterval(kDeadlineMs);
    connect(&m_deadline, &QTimer::timeout, this, &CaptureRenderRehearsal::finish);
}

CaptureRenderRehearsal::~CaptureRenderRehearsal()
{
    finish();
}

QObject* CaptureRenderRehearsal::platform() const
{
    return m_platform;
}

void CaptureRenderRehearsal::setPlatform(QObject* platform)
{
    auto* manager = qobject_cast<CrossPlatformManager*>(platform);
    if (manager == m_platform)
        return;
    m_platform = manager;
    emit platformChanged();
}

bool CaptureRenderRehearsal::isRehearsing() const
{
    return m_stage == Stage::Drawing || m_stage == Stage::Clearing;
}

bool CaptureRenderRehearsal::rehearse()
{
    QQuickWindow* window = this->window();
    // Done never returns to Idle, so an item rehearses at most once; only a failed mapping leaves
    // it free to try again.
    if (m_stage != Stage::Idle || window == nullptr || m_platform == nullptr || window->isVisible()
        || window->isExposed() || window->isSceneGraphInitialized())
        return false;
    m_window = window;
    // The stage and connections are in place before the mapping, so a frame drawn as soon as the
    // window maps already counts as Drawing.
    m_stage = Stage::Drawing;
    m_connections = {
        connect(window, &QQuickWindow::frameSwapped, this, &CaptureRenderRehearsal::frameSwapped,
                Qt::DirectConnection),
        // Directly, before the window maps for the show.
        connect(window, &QWindow::visibleChanged, this, [this](bool visible) {
            if (visible)
                windowShown();
        }, Qt::DirectConnection),
    };
    // Undone by hand, because finish would set Done and end a mapping that was not made.
    if (!m_platform->mapWindowUnseen(window)) {
        for (const auto& connection : std::as_const(m_connections))
            disconnect(connection);
        m_connections.clear();
        m_window.clear();
        m_stage = Stage::Idle;
        return false;
    }
    m_deadline.start();
    update();
    emit rehearsingChanged();
    return true;
}

QSGNode* CaptureRenderRehearsal::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    QSize pixels;
    {
        QMutexLocker locker(&m_frameMutex);
        m_syncedStage = m_stage;
        // The image is sized in device pixels: an item of 1920 x 1080 at a ratio of 1.5 needs 2880
        // x 1620.
        if (m_stage == Stage::Drawing && window() != nullptr)
            pixels = (size() * window()->effectiveDevicePixelRatio()).toSize();
        // Stays false for an empty item, so windowShown has nothing to wait for.
        m_drawnFrameInFlight = !pixels.isEmpty();
    }
    if (pixels.isEmpty()) {
        delete oldNode;
        return nullptr;
    }
    auto* node = static_cast<LiveFrameNode*>(oldNode);
    if (node == nullptr) {
        // As the live backdrop draws a frame of the screen.
        node = new LiveFrameNode(window());
        // RGB32 has no alpha, which makes the drawing opaque.
        QImage frame(pixels, QImage::Format_RGB32);
        frame.fill(Qt::black);
        node->setFrame(frame);
    }
    node->setRect(boundingRect());
    return node;
}

void CaptureRenderRehearsal::frameSwapped()
{
    // Runs on the render thread through the direct connection, so it only records the stage, wakes
    // windowShown and queues advance to the GUI thread.
    QMutexLocker locker(&m_frameMutex);
    m_swappedStage = m_syncedStage;
    m_drawnFrameInFlight = false;
    m_frameSwapped.wakeAll();
    QMetaObject::invokeMethod(this, &CaptureRenderRehearsal::advance, Qt::QueuedConnection);
}

void CaptureRenderRehearsal::advance()
{
    Stage swapped;
    {
        QMutexLocker locker(&m_frameMutex);
        swapped = m_swappedStage;
    }
    // Both stages must agree: a Drawing frame swapped after the stage became Clearing matches
    // neither branch and cannot end the pass early.
    if (m_stage == Stage::Drawing && swapped == Stage::Drawing) {
        // A frame without the drawing, which also lets its texture go.
        m_stage = Stage::Clearing;
        update();
    } else if (m_stage == Stage::Clearing && swapped == Stage::Clearing) {
        finish();
    }
}

void CaptureRenderRehearsal::windowShown()
{
    if (!isRehearsing())
        return;
    // Set before waiting, so that a later sync drops the drawing instead of starting another.
    m_stage = Stage::Clearing;
    update();
    {
        QMutexLocker locker(&m_frameMutex);
        // Blocks the GUI thread for at most 2 seconds; the wait releases the mutex, which
        // frameSwapped needs to clear the flag.
        if (m_drawnFrameInFlight)
            m_frameSwapped.wait(&m_frameMutex, kInFlightWaitMs);
    }
    finish();
}

void CaptureRenderRehearsal::finish()
{
    if (!isRehearsing())
        return;
    // The stage and connections go before the mapping ends, so a visibility change or a repeated
    // call during it finds no rehearsal running.
    m_stage = Stage::Done;
    m_deadline.stop();
    for (const auto& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    if (m_platform && m_window)
        m_platform->endUnseenMapping(m_window);
    KLOG_DEBUG(kCategory, QStringLiteral("Capture overlay rendered unseen before its first show"));
    // Lets the next sync delete a node that is still there.
    update();
    emit rehearsingChanged();
}
