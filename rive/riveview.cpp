/*
 * Shows an artboard as a scene-graph item and plays it. Setters on the GUI thread record what is
 * wanted and ask for a frame; updatePaintNode then does the work while the GUI thread waits: it
 * readies the backend, lets tryLoad bring the content in line with the requests, seeks or
 * advances, and draws into the backend's texture. A source is fetched in the background first, and
 * its bytes are kept so that the content can be built again in another window. The m_settled flag
 * stops the frame requests once nothing moves, and wake clears it.
 */
#include "riveview.h"

#include "rivartboardinstance.h"
#include "riveassetprefetch.h"
#include "rivedownload.h"
#include "rivefile.h"
#include "riveqtassetloader.h"
#include "riverenderbackend.h"
#include "riveurlfetch.h"
#include "rivfile.h"
#include "rivformat.h"
#include "rivlayout.h"
#include "rivlinearanimationinstance.h"
#include "rivstatemachineinstance.h"

#include <QGuiApplication>
#include <QLineF>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QQuickWindow>
#include <QRunnable>
#include <QSGSimpleTextureNode>
#include <QScreen>
#include <QStyleHints>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcRiveView, "rive.view", QtInfoMsg)

namespace {

// Deletes a backend on the render thread of the window it drew for, between frames, so that no frame being drawn
// loses its texture.
class BackendRelease final : public QRunnable
{
public:
    explicit BackendRelease(std::unique_ptr<RiveRenderBackend> backend)
        : m_backend(std::move(backend))
    {
    }

    // The graphics objects go here, on the render thread; the backend itself is destroyed with the
    // job that owns it.
    void run() override { m_backend->abandonGraphicsResources(); }

private:
    std::unique_ptr<RiveRenderBackend> m_backend;
};

// An artboard name no artboard can have, so that the next content pass builds the artboard again.
const QString ForceRebuild = QChar(1) + QStringLiteral("__force_rebuild__");

// Compares with a relative tolerance of 1e-12: 1 and 1 + 1e-13 are equal, since the difference
// times 1e12 is 0.1. Zero needs the absolute test, because the smaller magnitude would be 0 and
// nothing but an exact 0 would pass. A NaN is equal to nothing.
bool fuzzyEqual(double a, double b)
{
    if (a == 0 || b == 0)
        return std::abs(a - b) <= 1e-12;
    return std::abs(a - b) * 1e12 <= std::min(std::abs(a), std::abs(b));
}

} // namespace

RiveView::RiveView(QQuickItem *parent)
    : QQuickItem(parent)
{
    // Without this flag the scene graph does not call updatePaintNode.
    setFlag(ItemHasContents);
    setFlag(ItemAcceptsInputMethod);
    setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton | Qt::MiddleButton);
    setAcceptHoverEvents(true);
    setAcceptTouchEvents(true);
    setActiveFocusOnTab(true);
    m_frameTimer.start();
}

RiveView::~RiveView()
{
    // GUI thread, between frames: a download before its network manager, the runtime objects in dependency order,
    // the graphics objects with the render thread of the window that may still show them.
    delete std::exchange(m_pendingDownload, nullptr);
    m_viewModelItem.reset();
    m_animationInstance.reset();
    m_stateMachineItem.reset();
    m_artboardItem.reset();
    m_file.reset();
    releaseBackend(window());
}

void RiveView::setSource(const QUrl &source)
{
    if (source == m_source)
        return;
    m_source = source;
    emit sourceChanged();
    // The old content stays on screen during the fetch, because tryLoad leaves it alone until
    // either an error or the bytes have arrived.
    beginSourceFetch();
    m_settled = false;
    markContentDirty();
}

void RiveView::setArtboard(const QString &artboard)
{
    setContentName(m_artboard, artboard, &RiveView::artboardChanged);
}

void RiveView::setStateMachineName(const QString &name)
{
    setContentName(m_stateMachineName, name, &RiveView::stateMachineNameChanged);
}

void RiveView::setPlaybackMode(PlaybackMode mode)
{
    if (mode == m_playbackMode)
        return;
    m_playbackMode = mode;
    emit playbackModeChanged();
    markContentDirty();
}

void RiveView::setAnimationName(const QString &name)
{
    setContentName(m_animationName, name, &RiveView::animationNameChanged);
}

QStringList RiveView::animationNames() const
{
    return m_artboardItem ? m_artboardItem->animationNames() : QStringList();
}

void RiveView::setCurrentFrame(int frame)
{
    // Without a timeline there is nothing to seek in; this is also the case while a state machine
    // plays, as the frame rate and count are then 0.
    if (m_fps < 1 || m_frameCount < 1)
        return;
    // The end itself is a valid position: with 60 frames, 75 becomes 60 and -5 becomes 0. The
    // property changes at once, but the animation moves only when the next paint pass takes the
    // pending frame.
    m_pendingSeekFrame = std::clamp(frame, 0, m_frameCount);
    if (m_pendingSeekFrame != m_currentFrame) {
        m_currentFrame = m_pendingSeekFrame;
        emit currentFrameChanged();
    }
    wake();
}

void RiveView::setFit(Fit fit)
{
    if (fit == m_fit)
        return;
    m_fit = fit;
    emit fitChanged();
    update();
}

void RiveView::setPlaying(bool playing)
{
    if (playing == m_playing)
        return;
    m_playing = playing;
    if (playing) {
        // The time spent paused must not count as elapsed in the first step after it.
        restartClock();
        wake();
    }
    emit playingChanged();
}

void RiveView::setSpeed(double speed)
{
    if (!std::isfinite(speed))
        return;
    // A negative speed becomes 0, as time does not run backwards here. At 0 the content is still
    // advanced, by steps of no length.
    speed = std::max(speed, 0.0);
    if (fuzzyEqual(speed, m_speed))
        return;
    m_speed = speed;
    emit speedChanged();
    wake();
}

void RiveView::setInputForwarding(bool forwarding)
{
    if (forwarding == m_inputForwarding)
        return;
    m_inputForwarding = forwarding;
    // Forgetting the position lets the first hover after the switch through, even at the place of
    // the last one.
    m_hoverPosition.reset();
    emit inputForwardingChanged();
}

QStringList RiveView::artboardNames() const
{
    return m_file ? m_file->artboardNames() : QStringList();
}

QStringList RiveView::stateMachineNames() const
{
    return m_artboardItem ? m_artboardItem->stateMachineNames() : QStringList();
}

QStringList RiveView::viewModelNames() const
{
    if (!m_file)
        return {};
    // With an artboard in place the list holds at most one name, that of the artboard's default
    // view model, and is empty when its index is out of range. Before that the file's own list is
    // given.
    if (!m_artboardItem || !m_artboardItem->raw() || !m_file->raw())
        return m_file->viewModelNames();
    const qint32 index = m_artboardItem->raw()->definition().defaultViewModel;
    const QList<riv::ViewModel> &viewModels = m_file->raw()->document().viewModels;
    if (index < 0 || index >= viewModels.size())
        return {};
    return { QString::fromUtf8(viewModels.at(index).name) };
}

void RiveView::setViewModelName(const QString &name)
{
    setContentName(m_viewModelName, name, &RiveView::viewModelNameChanged);
}

void RiveView::setViewModelInstanceName(const QString &name)
{
    setContentName(m_viewModelInstanceName, name, &RiveView::viewModelInstanceNameChanged);
}

void RiveView::setAutoBindViewModel(bool bind)
{
    if (bind == m_autoBindViewModel)
        return;
    m_autoBindViewModel = bind;
    emit autoBindViewModelChanged();
    m_settled = false;
    markContentDirty();
}

void RiveView::setLayoutSize(const QSizeF &size)
{
    if (fuzzyEqual(size.width(), m_layoutSize.width()) && fuzzyEqual(size.height(), m_layoutSize.height()))
        return;
    m_layoutSize = size;
    emit layoutSizeChanged();
    if (m_artboardItem) {
        // A negative side means no layout size: (400, -1) resets the artboard to its own size. The
        // value is stored in either case, and rebuildArtboard applies it to the next artboard by
        // the same test.
        if (size.width() >= 0 && size.height() >= 0)
            m_artboardItem->setSize(size);
        else
            m_artboardItem->resetSize();
        m_settled = false;
    }
    update();
}

void RiveView::setAlignment(Alignment alignment)
{
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    emit alignmentChanged();
    update();
}

bool RiveView::bindViewModelInstance(const QString &name)
{
    setAutoBindViewModel(true);
    setViewModelInstanceName(name);
    // The result tells whether a file is loaded, not whether it has an instance of that name; the
    // lookup happens in the next paint pass.
    return m_file != nullptr;
}

double RiveView::animationDuration(const QString &name) const
{
    return m_artboardItem ? m_artboardItem->animationDuration(name) : 0.0;
}

bool RiveView::animationLoops(const QString &name) const
{
    return m_artboardItem && m_artboardItem->animationLoops(name);
}

QVariantMap RiveView::stateMachineGraph(const QString &name) const
{
    return m_artboardItem ? m_artboardItem->stateMachineGraph(name) : QVariantMap();
}

void RiveView::setFallbackFontPath(const QString &path)
{
    RiveQtAssetLoader::setFallbackFontPath(path);
}

QString RiveView::fallbackFontPath()
{
    return RiveQtAssetLoader::fallbackFontPath();
}

// Shared by the setters whose value tryLoad compares with a snapshot of what was last built. The
// settled flag is left alone here: tryLoad clears it if the new name really leads to a rebuild,
// which an animation name does not while a state machine runs.
void RiveView::setContentName(QString &field, const QString &value, void (RiveView::*changed)())
{
    if (value == field)
        return;
    field = value;
    emit(this->*changed)();
    markContentDirty();
}

void RiveView::markContentDirty()
{
    m_contentDirty = true;
    update();
}

// A redraw alone would show the same pose again; clearing the flag is what makes the next paint
// pass advance the content.
void RiveView::wake()
{
    m_settled = false;
    update();
}

// The timer starts at zero again, so the stored reading has to as well. With 5 s kept and a new
// reading of 0.01 s, the next step would be -4.99 s, which the upper limit in advance does not
// catch.
void RiveView::restartClock()
{
    m_frameTimer.restart();
    m_lastAdvanceNs = 0;
    // Readings before the restart are of another clock; the pacing statistics start again.
    m_prevFrameNs = 0;
}

// Deleting the running download and prefetch also removes their connections, so a late result for
// the previous source cannot be taken for the new one.
void RiveView::beginSourceFetch()
{
    m_bytesReady = false;
    m_loadError.clear();
    m_pendingBytes.clear();
    m_fetchedAssets.clear();
    delete std::exchange(m_pendingDownload, nullptr);
    delete std::exchange(m_assetPrefetch, nullptr);
    if (m_source.isEmpty())
        return;
    if (RiveUrlFetch::isNetwork(m_source)) {
        if (!m_networkManager)
            m_networkManager = new QNetworkAccessManager(this);
        m_pendingDownload = new RiveDownload(m_networkManager, m_source, riv::format::MaxFileBytes,
                                             RiveUrlFetch::FileDeadlineMs, this);
        connect(m_pendingDownload, &RiveDownload::finished, this,
                [this, download = m_pendingDownload] { finishNetworkFetch(download); });
        return;
    }
    // A local document is read on the prefetch's worker too, never on this thread.
    beginAssetFetch();
}

void RiveView::finishNetworkFetch(RiveDownload *download)
{
    // The pointer is cleared first, so that a new source does not delete the object a second time.
    // The deletion is deferred because this runs inside the download's own signal.
    m_pendingDownload = nullptr;
    download->deleteLater();
    if (!download->error().isEmpty()) {
        m_loadError = QStringLiteral("Network fetch %1 failed: %2").arg(m_source.toString(), download->error());
        qCWarning(lcRiveView).noquote() << m_loadError;
    } else {
        m_pendingBytes = download->takeBytes();
        // An empty answer counts as a failure. The error is only stored here; tryLoad reports it
        // through loadFailed in the next paint pass.
        if (m_pendingBytes.isEmpty())
            m_loadError = QStringLiteral("Network fetch %1 returned no data").arg(m_source.toString());
        else
            beginAssetFetch();
    }
    m_settled = false;
    markContentDirty();
}

void RiveView::beginAssetFetch()
{
    // For a network source the bytes are already here. For a local one they are still empty, and
    // the prefetch supplies them when it finishes.
    m_assetPrefetch = new RiveAssetPrefetch(m_source, m_pendingBytes, this);
    connect(m_assetPrefetch, &RiveAssetPrefetch::finished, this,
            [this, prefetch = m_assetPrefetch] { finishAssetFetch(prefetch); });
}

void RiveView::finishAssetFetch(RiveAssetPrefetch *prefetch)
{
    m_assetPrefetch = nullptr;
    prefetch->deleteLater();
    // From here on both kinds of source look alike to tryLoad: either the error is set or the
    // bytes are marked ready, never both.
    m_pendingBytes = prefetch->bytes();
    m_fetchedAssets = prefetch->assets();
    m_loadError = prefetch->error();
    if (m_loadError.isEmpty())
        m_bytesReady = true;
    else
        qCWarning(lcRiveView).noquote() << m_loadError;
    m_settled = false;
    markContentDirty();
}

// Frame driving ------------------------------------------------------------------------------------------------

void RiveView::itemChange(ItemChange change, const ItemChangeData &data)
{
    QQuickItem::itemChange(change, data);
    // A move to no window passes null on, which just drops the connections.
    if (change == ItemSceneChange && data.window != m_connectedWindow)
        connectWindow(data.window);
}

// The connections to the previous window go first, so that two windows do not drive one view. Both
// new ones are direct: the handlers have to run inside the signal, on the thread that emits it,
// before the window goes on to synchronise or finishes tearing down its graphics.
void RiveView::connectWindow(QQuickWindow *window)
{
    QObject::disconnect(m_synchronizingConnection);
    QObject::disconnect(m_invalidatedConnection);
    m_connectedWindow = window;
    if (!window)
        return;
    m_synchronizingConnection = connect(window, &QQuickWindow::beforeSynchronizing, this,
                                        &RiveView::onBeforeSynchronizing, Qt::DirectConnection);
    m_invalidatedConnection = connect(window, &QQuickWindow::sceneGraphInvalidated, this,
                                      &RiveView::onSceneGraphInvalidated, Qt::DirectConnection);
}

void RiveView::onBeforeSynchronizing()
{
    // Asked again when the call arrives: the frame being synchronised may be the one that settles.
    if (m_playing && !m_settled && m_backendFailureWindow.isNull())
        QMetaObject::invokeMethod(this, [this] {
            if (m_playing && !m_settled)
                update();
        }, Qt::QueuedConnection);
}

void RiveView::onSceneGraphInvalidated()
{
    // The content goes before the backend whose factory it was imported with. No render job is
    // needed, as the signal already arrives on the thread that owns the graphics objects.
    clearLoadedContent();
    if (m_backend) {
        m_backend->abandonGraphicsResources();
        m_backend.reset();
    }
    m_backendInitialized = false;
    awaitRebuild();
}

void RiveView::releaseResources()
{
    // The item leaves its window: the content made with this window's backend goes with it, and is built again
    // from the kept bytes in the next one.
    clearLoadedContent();
    releaseBackend(window());
    awaitRebuild();
}

void RiveView::awaitRebuild()
{
    // With the snapshots gone, tryLoad takes the unchanged source for a new one and imports the
    // kept bytes again. No frame is requested here; the next paint pass finds the dirty flag.
    forgetSnapshots();
    m_contentDirty = !m_source.isEmpty();
    m_settled = false;
}

void RiveView::releaseBackend(QQuickWindow *window)
{
    m_backendInitialized = false;
    if (!m_backend)
        return;
    // The move leaves m_backend null, so ensureBackend creates a fresh one at the next paint.
    // Without a window there is no render thread to hand it to, and it is destroyed on the spot.
    if (window)
        window->scheduleRenderJob(new BackendRelease(std::move(m_backend)), QQuickWindow::NoStage);
    else
        m_backend.reset();
}

void RiveView::reportBackendFailure(QQuickWindow *window, const char *what, const QString &error)
{
    // A failing backend is tried again in each paint pass, but reported once per window. A
    // successful initialisation clears the record, after which a new failure is reported again.
    if (m_backendFailureWindow == window)
        return;
    m_backendFailureWindow = window;
    qCWarning(lcRiveView).noquote() << what << error;
    emit loadFailed(error);
}

bool RiveView::ensureBackend(QQuickWindow *window)
{
    QString error;
    if (!m_backend) {
        m_backend = RiveRenderBackend::create(window, &error);
        if (!m_backend) {
            reportBackendFailure(window, "No render backend:", error);
            return false;
        }
    }
    if (!m_backendInitialized) {
        // A failed initialisation keeps the backend object, so the next pass tries to initialise
        // the same one instead of creating another.
        if (!m_backend->initialize(window, &error)) {
            reportBackendFailure(window, "Backend init failed:", error);
            return false;
        }
        m_backendInitialized = true;
        m_backendFailureWindow = nullptr;
    }
    return true;
}

// Runs while the GUI thread is blocked, which is why it may read and write the view's members
// without locks. The order matters: an import needs the backend's factory, a seek or a step needs
// the loaded content, and drawing comes after both. Where nothing can be shown, the old node is
// deleted and null returned.
QSGNode *RiveView::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    QQuickWindow *window = this->window();
    const qreal w = width(), h = height();
    if (!window || w <= 0 || h <= 0) {
        delete oldNode;
        return nullptr;
    }
    if (window != m_connectedWindow) {
        qCDebug(lcRiveView) << "frame driver connected at paint time (layer/sourceItem path)";
        connectWindow(window);
    }
    if (!ensureBackend(window)) {
        delete oldNode;
        return nullptr;
    }
    if (m_contentDirty) {
        // If the fetch is still under way, tryLoad does nothing and the flag stays clear; the
        // handler that ends the fetch sets it again.
        m_contentDirty = false;
        tryLoad();
    }
    if (!m_artboardItem) {
        delete oldNode;
        return nullptr;
    }
    // A seek takes the place of this pass's advance, so the frame asked for is the one shown, and
    // it works while paused too. Otherwise a playing view would already have moved past it.
    const bool seeked = m_animationInstance && m_pendingSeekFrame >= 0 && m_fps >= 1;
    if (seeked)
        applySeek();
    if (!m_loggedAdvanceState) {
        m_loggedAdvanceState = true;
        qCDebug(lcRiveView) << "advance state:" << m_source << "sm=" << bool(m_stateMachineItem)
                            << "anim=" << bool(m_animationInstance) << "playing=" << m_playing
                            << "settled=" << m_settled;
    }
    if (!seeked && m_playing && !m_settled)
        advance();

    const qreal dpr = window->effectiveDevicePixelRatio();
    // Rounding up gives a partly covered pixel a whole one: a width of 101 at a ratio of 1.5 is
    // 151.5 and becomes 152.
    const QSize pixelSize(int(std::ceil(w * dpr)), int(std::ceil(h * dpr)));
    if (pixelSize != m_lastPixelSize)
        logPixelSize(pixelSize, dpr);
    QSGTexture *texture = m_backend->ensureTexture(pixelSize);
    if (!texture) {
        delete oldNode;
        return nullptr;
    }
    auto *node = static_cast<QSGSimpleTextureNode *>(oldNode);
    if (!node) {
        node = new QSGSimpleTextureNode;
        // The backend owns the texture and may use it after this node is gone, so the node must
        // not delete it.
        node->setOwnsTexture(false);
        node->setFiltering(QSGTexture::Linear);
    }
    if (node->texture() != texture)
        node->setTexture(texture);
    node->setRect(QRectF(0, 0, w, h));
    node->setTextureCoordinatesTransform(m_backend->textureIsFlipped() ? QSGSimpleTextureNode::MirrorVertically
                                                                       : QSGSimpleTextureNode::NoTransform);
    // While it plays, a frame is drawn beside the window's frame and shown with the next one; a still frame (the
    // last one, a seek, a paused change) shows at once.
    const bool playsOn = !seeked && m_playing && !m_settled;
    // A settled or paused view asks for no further frame, so a picture held back for the next one
    // might not appear; that is why such a frame is delivered now.
    m_backend->renderFrame(m_artboardItem->raw(), riv::fitFromIndex(int(m_fit)),
                           riv::alignmentFromIndex(int(m_alignment)),
                           playsOn ? RiveRenderBackend::FrameDelivery::WithNextFrame
                                   : RiveRenderBackend::FrameDelivery::Now);
    // The texture object is usually the same as before with new contents, which the node cannot
    // notice; without the mark the renderer could keep the old picture.
    node->markDirty(QSGNode::DirtyMaterial);
    if (m_playing && !m_settled)
        update();
    return node;
}

void RiveView::applySeek()
{
    // Frame 30 at 60 frames per second is 0.5 s; both sides are converted first, as an integer
    // division would give 0. The following step of zero length applies the pose without moving the
    // playhead.
    m_animationInstance->setTime(float(m_pendingSeekFrame) / float(m_fps));
    m_animationInstance->advanceAndApply(0);
    if (m_viewModelItem)
        m_viewModelItem->advance();
    m_pendingSeekFrame = -1;
    m_settled = false;
    // The next advance counts from the seek, not from the last step before it.
    m_lastAdvanceNs = m_frameTimer.nsecsElapsed();
    publishCurrentFrame();
}

void RiveView::advance()
{
    const qint64 now = m_frameTimer.nsecsElapsed();
    const qint64 delta = now - m_lastAdvanceNs;
    m_lastAdvanceNs = now;
    // Zero means there is no earlier frame to measure from, as after restartClock. These
    // statistics serve the log only and do not affect playback.
    if (m_prevFrameNs > 0) {
        const double interval = double(now - m_prevFrameNs);
        if (m_avgFrameIntervalNs > 0) {
            // With a typical interval of 16 ms, frames between 25.6 and 80 ms are logged as
            // spikes; anything longer is left out of the log but still enters the average.
            if (interval > 1.6 * m_avgFrameIntervalNs && interval < 5.0 * m_avgFrameIntervalNs)
                qCDebug(lcRiveView).nospace() << "frame pacing spike: " << interval / 1e6 << " ms (typical "
                                              << m_avgFrameIntervalNs / 1e6 << " ms)";
            // A moving average with a weight of one tenth: 16 ms followed by a frame of 36 ms
            // gives 18 ms.
            m_avgFrameIntervalNs = 0.1 * interval + 0.9 * m_avgFrameIntervalNs;
        } else {
            m_avgFrameIntervalNs = interval;
        }
    }
    m_prevFrameNs = now;

    // After a long gap the content moves by at most a quarter of a second instead of jumping. The
    // speed is applied afterwards, so at speed 4 one step can still reach a whole second.
    const float dt = std::min(float(double(delta) * 1e-9), 0.25f);
    const float elapsed = float(m_speed) * dt;
    bool more = true;
    // Exactly one of the three drives the pose: the state machine if there is one, else the plain
    // animation, else the artboard by itself. If none can be advanced, the result stays true and
    // the view does not settle.
    if (m_stateMachineItem)
        more = m_stateMachineItem->advance(elapsed);
    else if (m_animationInstance)
        more = m_animationInstance->advanceAndApply(elapsed);
    else if (riv::ArtboardInstance *artboard = m_artboardItem->raw())
        more = artboard->advance(elapsed);
    if (m_viewModelItem)
        m_viewModelItem->advance();
    publishCurrentFrame();
    if (!more) {
        // From here no frames are requested until something such as input, a property change or
        // new content clears the flag.
        m_settled = true;
        if (!m_loggedSettled) {
            m_loggedSettled = true;
            qCDebug(lcRiveView) << "settled:" << m_source << "(advance reported no more work)";
        }
    }
}

void RiveView::logPixelSize(const QSize &pixelSize, qreal dpr)
{
    m_lastPixelSize = pixelSize;
    const QScreen *screen = window()->screen();
    qCInfo(lcRiveView) << "render target" << pixelSize << "dpr" << dpr << "refresh"
                       << (screen ? screen->refreshRate() : 0.0) << "Hz";
}

void RiveView::publishCurrentFrame()
{
    if (!m_animationInstance || m_fps < 1)
        return;
    // Rounding to the nearest frame undoes float error: a time of 0.49999 s at 60 frames per
    // second is 29.9994 and gives 30, where truncation would give 29. A seek therefore reads back
    // as the frame it was given.
    const int frame = std::clamp(int(std::lround(float(m_fps) * m_animationInstance->time())), 0, m_frameCount);
    if (frame != m_currentFrame) {
        m_currentFrame = frame;
        emit currentFrameChanged();
    }
}

// Content ------------------------------------------------------------------------------------------------------

void RiveView::tryLoad()
{
    // Compares the requested source, names and mode with the snapshots of what was last built, and
    // rebuilds no more than the difference calls for. The checks go from the widest change to the
    // narrowest, and a wide one updates the narrower snapshots so that the same work is not done
    // twice.
    if (!m_backend || !m_backend->isInitialized())
        return;
    if (m_source != m_loadedSource) {
        if (m_source.isEmpty()) {
            // Clearing the snapshots makes a later return to the same source count as new.
            forgetSnapshots();
            clearLoadedContent();
            emit stateMachineNamesChanged();
            emit animationNamesChanged();
            emit viewModelNamesChanged();
            return;
        }
        if (!m_loadError.isEmpty()) {
            // The source is recorded even though it failed, so the failure is reported once and
            // not again in each later content pass.
            m_loadedSource = m_source;
            qCWarning(lcRiveView).noquote() << "Load failed:" << m_loadError;
            emit loadFailed(m_loadError);
            clearLoadedContent();
            return;
        }
        if (!m_bytesReady)
            return;
        // Recorded before the import for the same reason: a file that cannot be read is not parsed
        // again until the source changes or the snapshots are forgotten.
        m_loadedSource = m_source;
        QString error;
        std::shared_ptr<RiveFile> file =
            RiveFile::fromBytes(m_source, m_pendingBytes, m_backend->factory(), &error, &m_fetchedAssets);
        if (!file) {
            qCWarning(lcRiveView).noquote() << "Load failed:" << error;
            emit loadFailed(error);
            clearLoadedContent();
            return;
        }
        m_file = std::move(file);
        emit artboardNamesChanged();
        emit viewModelNamesChanged();
        // The requested name is often the same for both files, for instance empty for the default
        // artboard, and an equal comparison would leave the old file's artboard in place.
        m_loadedArtboard = ForceRebuild;
    }
    if (m_artboard != m_loadedArtboard) {
        m_loadedArtboard = m_artboard;
        rebuildArtboard();
        m_loadedStateMachineName = m_stateMachineName;
        m_loadedAnimationName = m_animationName;
        m_loadedPlaybackMode = m_playbackMode;
        // The view model was built for these names too.
        m_loadedViewModelName = m_viewModelName;
        m_loadedViewModelInstanceName = m_viewModelInstanceName;
        restartClock();
        m_settled = false;
        // Everything below the artboard has just been built from the current names and mode, so
        // the narrower checks have nothing left to do.
        return;
    }
    if (m_playbackMode != m_loadedPlaybackMode) {
        m_loadedPlaybackMode = m_playbackMode;
        switch (m_playbackMode) {
        case PlaybackMode::Auto:
            // Automatic mode prefers a state machine and falls back to an animation if the
            // artboard yields none. The machine has to be settled first, because rebuildAnimation
            // creates nothing while one exists.
            rebuildStateMachine();
            bindViewModelIntoStateMachine();
            if (m_stateMachineItem) {
                m_animationInstance.reset();
                refreshTimelineMeta();
            } else {
                rebuildAnimation();
            }
            break;
        case PlaybackMode::StateMachine:
            m_animationInstance.reset();
            rebuildStateMachine();
            // The view model outlives the switch, but the new machine knows nothing of it until it
            // is bound.
            bindViewModelIntoStateMachine();
            refreshTimelineMeta();
            break;
        case PlaybackMode::Animation:
            teardownStateMachine();
            rebuildAnimation();
            break;
        }
        // The switch used the current names, so the two checks below must not rebuild the same
        // content again.
        m_loadedStateMachineName = m_stateMachineName;
        m_loadedAnimationName = m_animationName;
        m_settled = false;
    }
    if (m_stateMachineName != m_loadedStateMachineName) {
        m_loadedStateMachineName = m_stateMachineName;
        // In animation mode the name is only noted; a later change of mode builds the machine from
        // it.
        if (m_playbackMode != PlaybackMode::Animation) {
            rebuildStateMachine();
            bindViewModelIntoStateMachine();
            // If the name finds no machine, state machine mode stays without an animation, while
            // automatic mode falls back to one.
            if (m_stateMachineItem || m_playbackMode == PlaybackMode::StateMachine) {
                m_animationInstance.reset();
                refreshTimelineMeta();
            } else {
                rebuildAnimation();
            }
            m_settled = false;
        }
    }
    if (m_animationName != m_loadedAnimationName) {
        m_loadedAnimationName = m_animationName;
        // While a state machine runs, the animation name has no effect beyond being recorded.
        if (m_playbackMode == PlaybackMode::Animation || !m_stateMachineItem) {
            rebuildAnimation();
            m_settled = false;
        }
    }
    if (m_viewModelName != m_loadedViewModelName || m_viewModelInstanceName != m_loadedViewModelInstanceName) {
        m_loadedViewModelName = m_viewModelName;
        m_loadedViewModelInstanceName = m_viewModelInstanceName;
        const bool hadStateMachine = m_stateMachineItem != nullptr;
        rebuildViewModel();
        // The running machine was working with the previous instance, so a new one is made and
        // starts over with the new instance.
        if (hadStateMachine) {
            rebuildStateMachine();
            bindViewModelIntoStateMachine();
        }
        m_settled = false;
    }
}

// Chooses what plays on a freshly made artboard. Unlike the mode switch in tryLoad it binds no
// view model, because rebuildArtboard calls rebuildViewModel right after it.
void RiveView::rebuildContentForMode()
{
    switch (m_playbackMode) {
    case PlaybackMode::Auto:
        rebuildStateMachine();
        if (m_stateMachineItem)
            refreshTimelineMeta();
        else
            rebuildAnimation();
        break;
    case PlaybackMode::StateMachine:
        rebuildStateMachine();
        m_animationInstance.reset();
        refreshTimelineMeta();
        break;
    case PlaybackMode::Animation:
        teardownStateMachine();
        rebuildAnimation();
        break;
    }
}

void RiveView::rebuildArtboard()
{
    // The machine and the animation run on the artboard and have to go before it.
    teardownStateMachine();
    m_animationInstance.reset();
    m_artboardItem.reset();
    if (!m_file) {
        refreshTimelineMeta();
        return;
    }
    m_artboardItem = m_file->createArtboard(m_artboard);
    if (m_artboardItem) {
        if (m_layoutSize.width() >= 0 && m_layoutSize.height() >= 0)
            m_artboardItem->setSize(m_layoutSize);
        emit stateMachineNamesChanged();
        emit animationNamesChanged();
        emit viewModelNamesChanged();
        // The view model comes last, since it is bound to both the artboard and the machine, which
        // must exist by then.
        rebuildContentForMode();
        rebuildViewModel();
        return;
    }
    emit loadFailed(m_artboard.isEmpty() ? QStringLiteral("No default artboard in .riv file")
                                         : QStringLiteral("Artboard not found: %1").arg(m_artboard));
    // The lists are empty now that there is no artboard, so bindings have to read them again.
    emit stateMachineNamesChanged();
    emit animationNamesChanged();
    emit viewModelNamesChanged();
    refreshTimelineMeta();
}

void RiveView::rebuildAnimation()
{
    m_animationInstance.reset();
    if (m_artboardItem && !m_stateMachineItem) {
        m_animationInstance = m_artboardItem->createAnimation(m_animationName);
        // A step of zero length puts the artboard into the animation's first pose, so a paused
        // view shows it too.
        if (m_animationInstance)
            m_animationInstance->advanceAndApply(0);
    }
    refreshTimelineMeta();
}

void RiveView::rebuildStateMachine()
{
    // One signal covers both the removal and the replacement. If there was no machine before and
    // there is none now, nothing is emitted.
    bool changed = dropStateMachine();
    if (m_artboardItem) {
        if (std::unique_ptr<RiveStateMachine> machine = m_artboardItem->createStateMachine(m_stateMachineName)) {
            // The machine may have been created on the render thread. It has to live on the view's
            // thread, where QML uses it and where its deferred deletion is carried out.
            machine->moveToThread(thread());
            connect(machine.get(), &RiveStateMachine::stateChanged, this, &RiveView::stateMachineStateChanged);
            m_stateMachineItem = std::move(machine);
            changed = true;
        }
    }
    if (changed)
        emit stateMachineChanged();
}

void RiveView::bindViewModelIntoStateMachine()
{
    if (m_stateMachineItem && m_viewModelItem)
        m_stateMachineItem->bindViewModelInstance(m_viewModelItem->runtime());
}

void RiveView::rebuildViewModel()
{
    // A swap emits the signal twice: here with no view model present, and again at the end with
    // the new one.
    if (dropViewModel())
        emit viewModelChanged();
    if (!m_autoBindViewModel || !m_file || !m_artboardItem || !m_artboardItem->raw())
        return;
    qCInfo(lcRiveView) << "rebuildViewModel: file VMs =" << m_file->viewModelNames() << "requested vm ="
                       << m_viewModelName << "instance =" << m_viewModelInstanceName;
    std::shared_ptr<riv::ViewModelInstance> instance =
        m_file->createViewModelInstance(m_artboardItem->raw(), m_viewModelName, m_viewModelInstanceName);
    if (!instance) {
        qCInfo(lcRiveView) << "rebuildViewModel: createViewModelInstance returned null";
        return;
    }
    // Both bindings have to come before the wrapper is made, because that moves the pointer away
    // and leaves instance empty.
    m_artboardItem->bindViewModelInstance(instance);
    if (m_stateMachineItem)
        m_stateMachineItem->bindViewModelInstance(instance);
    auto viewModel = std::make_unique<RiveViewModelInstance>(std::move(instance), m_backend->factory(), m_file->raw());
    viewModel->moveToThread(thread());
    // A property changed from outside has to get a settled view moving again.
    connect(viewModel.get(), &RiveViewModelInstance::propertyMutated, this, &RiveView::wake);
    const QStringList names = viewModel->propertyNames();
    m_viewModelItem = std::move(viewModel);
    qCInfo(lcRiveView) << "rebuildViewModel: bound VM with" << names.size() << "properties:" << names;
    emit viewModelChanged();
}

void RiveView::teardownStateMachine()
{
    if (dropStateMachine())
        emit stateMachineChanged();
}

bool RiveView::dropStateMachine()
{
    if (!m_stateMachineItem)
        return false;
    // It lives on the GUI thread and QML may hold it: the running machine goes now, before its artboard, and the
    // object on its own thread.
    RiveStateMachine *machine = m_stateMachineItem.release();
    // The object lives on until its deferred deletion, and must not pass signals to the view in
    // the meantime.
    QObject::disconnect(machine, nullptr, this, nullptr);
    machine->releaseRuntime();
    machine->deleteLater();
    return true;
}

bool RiveView::dropViewModel()
{
    if (!m_viewModelItem)
        return false;
    RiveViewModelInstance *viewModel = m_viewModelItem.release();
    QObject::disconnect(viewModel, nullptr, this, nullptr);
    // As with the machine, QML may still hold the object, so it is deleted from its own thread's
    // event loop.
    viewModel->deleteLater();
    return true;
}

void RiveView::refreshTimelineMeta()
{
    const int fps = m_animationInstance ? m_animationInstance->fps() : 0;
    // 1.5 s at 60 frames per second gives 90 frames. Without an animation both values are 0, which
    // also makes setCurrentFrame ignore seeks.
    const int frameCount = fps > 0 ? int(std::lround(m_animationInstance->durationSeconds() * float(fps))) : 0;
    if (fps != m_fps) {
        m_fps = fps;
        emit fpsChanged();
    }
    if (frameCount != m_frameCount) {
        m_frameCount = frameCount;
        emit frameCountChanged();
    }
    // A pending seek was meant for the previous timeline and is dropped. The frame is published
    // after the rate and the count, so a handler finds it within the current range.
    m_pendingSeekFrame = -1;
    int frame = m_currentFrame;
    if (!m_animationInstance)
        frame = 0;
    else if (fps >= 1)
        frame = std::clamp(int(std::lround(float(fps) * m_animationInstance->time())), 0, frameCount);
    if (frame != m_currentFrame) {
        m_currentFrame = frame;
        emit currentFrameChanged();
    }
}

// Goes from the dependents to what they depend on: machine, animation, view model, artboard, file.
// The snapshots stay as they are, so a failed source is not tried again; callers that want a
// rebuild call forgetSnapshots as well.
void RiveView::clearLoadedContent()
{
    if (dropStateMachine())
        emit stateMachineChanged();
    m_animationInstance.reset();
    if (dropViewModel())
        emit viewModelChanged();
    m_artboardItem.reset();
    m_file.reset();
    emit artboardNamesChanged();
    refreshTimelineMeta();
}

void RiveView::forgetSnapshots()
{
    // The playback mode has no entry here: an emptied source leads to a full artboard rebuild,
    // which takes the mode anew.
    m_loadedSource.clear();
    m_loadedArtboard.clear();
    m_loadedStateMachineName.clear();
    m_loadedAnimationName.clear();
    m_loadedViewModelName.clear();
    m_loadedViewModelInstanceName.clear();
}

// Input --------------------------------------------------------------------------------------------------------

QPointF RiveView::mapToArtboard(QPointF itemPoint) const
{
    riv::ArtboardInstance *artboard = m_artboardItem ? m_artboardItem->raw() : nullptr;
    if (!artboard)
        return itemPoint;
    // The frame is in item coordinates, as pointer positions are, so the pixel ratio plays no
    // part. Where the fit doubles an artboard without an offset, the item point (100, 50) maps to
    // (50, 25). Fit and alignment have to be those given to renderFrame, or hits would miss what
    // is drawn.
    const riv::AABB frame{ 0, 0, float(width()), float(height()) };
    const riv::Mat2D placement =
        riv::computeAlignment(riv::fitFromIndex(int(m_fit)), riv::alignmentFromIndex(int(m_alignment)), frame,
                              artboard->bounds(), 1.0f);
    riv::Mat2D inverse;
    placement.invert(&inverse);
    return inverse.map(itemPoint);
}

// Mouse, touch and hover events are reduced to the four pointer calls of the state machine.
// Without a machine the event is dropped and a settled view stays settled.
void RiveView::dispatchPointer(QEvent::Type type, QPointF itemPoint, int pointerId)
{
    if (!m_stateMachineItem)
        return;
    const QPointF point = mapToArtboard(itemPoint);
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
        m_stateMachineItem->pointerDown(point, pointerId);
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::TouchEnd:
        m_stateMachineItem->pointerUp(point, pointerId);
        break;
    case QEvent::MouseMove:
    case QEvent::TouchUpdate:
    case QEvent::HoverMove:
        m_stateMachineItem->pointerMove(point, pointerId);
        break;
    case QEvent::HoverLeave:
    case QEvent::TouchCancel:
        m_stateMachineItem->pointerExit(point, pointerId);
        break;
    default:
        break;
    }
    // The machine acts on the input in its next step, which a settled view would not take by
    // itself.
    wake();
}

void RiveView::mousePressEvent(QMouseEvent *event)
{
    if (!m_inputForwarding) {
        QQuickItem::mousePressEvent(event);
        return;
    }
    forceActiveFocus(Qt::MouseFocusReason);
    // Accepting the press makes this item receive the moves and the release that follow.
    event->accept();
    // The other buttons are taken, so that they do not reach what lies below, and go nowhere.
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF pos = event->position();
    dispatchPointer(QEvent::MouseButtonPress, pos, 0);
    // The position is kept to measure the drag distance from.
    m_pressPos = pos;
    m_pressed = true;
    m_dragging = false;
}

void RiveView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_inputForwarding) {
        QQuickItem::mouseMoveEvent(event);
        return;
    }
    const QPointF pos = event->position();
    riv::StateMachineInstance *machine = m_stateMachineItem ? m_stateMachineItem->raw() : nullptr;
    // A press becomes a drag once the pointer has gone far enough: with a distance of 10, a move
    // from (0, 0) to (6, 8) is enough. The drag starts at the place of the press, and clearing
    // m_pressed keeps it from starting twice.
    if (m_pressed && !m_dragging && machine
        && QLineF(m_pressPos, pos).length() >= QGuiApplication::styleHints()->startDragDistance()) {
        machine->dragStart(mapToArtboard(m_pressPos), 0);
        m_pressed = false;
        m_dragging = true;
    }
    dispatchPointer(QEvent::MouseMove, pos, 0);
    event->accept();
}

void RiveView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_inputForwarding) {
        QQuickItem::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    // Releasing another button during a drag with the left one must not end that drag.
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF pos = event->position();
    riv::StateMachineInstance *machine = m_stateMachineItem ? m_stateMachineItem->raw() : nullptr;
    // The drag ends before the pointer goes up, mirroring its start, which comes before the move.
    if (m_dragging && machine)
        machine->dragEnd(mapToArtboard(pos), 0);
    m_pressed = false;
    m_dragging = false;
    dispatchPointer(QEvent::MouseButtonRelease, pos, 0);
}

void RiveView::hoverMoveEvent(QHoverEvent *event)
{
    // A hover repeated at the same place (Qt sends one each frame while anything animates) is no move, and
    // must not wake a settled view.
    if (m_inputForwarding && m_hoverPosition != event->position()) {
        dispatchPointer(QEvent::HoverMove, event->position(), 0);
        m_hoverPosition = event->position();
    }
    QQuickItem::hoverMoveEvent(event);
}

void RiveView::hoverLeaveEvent(QHoverEvent *event)
{
    // Coming back in at the very same place then counts as a move again.
    m_hoverPosition.reset();
    if (m_inputForwarding)
        dispatchPointer(QEvent::HoverLeave, event->position(), 0);
    QQuickItem::hoverLeaveEvent(event);
}

void RiveView::touchEvent(QTouchEvent *event)
{
    if (!m_inputForwarding || event->points().isEmpty()) {
        QQuickItem::touchEvent(event);
        return;
    }
    bool dispatched = false;
    for (const QEventPoint &point : event->points()) {
        QEvent::Type type = QEvent::None;
        switch (point.state()) {
        case QEventPoint::Pressed:
            forceActiveFocus(Qt::OtherFocusReason);
            type = QEvent::TouchBegin;
            break;
        case QEventPoint::Updated:
            type = QEvent::TouchUpdate;
            break;
        case QEventPoint::Released:
            type = QEvent::TouchEnd;
            break;
        case QEventPoint::Stationary:
        case QEventPoint::Unknown:
            // An unmoved finger is passed over. If no point in the event changed, the event is not
            // accepted here and goes to the base class.
            continue;
        }
        // The point's own id keeps several fingers apart as separate pointers.
        dispatchPointer(type, point.position(), point.id());
        dispatched = true;
    }
    if (dispatched)
        event->accept();
    else
        QQuickItem::touchEvent(event);
}

// Needs an artboard, which keyPressEvent checks beforehand. False means that the focus did not
// move, and the key is then offered as ordinary input.
bool RiveView::moveFocus(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Tab:
        return event->modifiers() & Qt::ShiftModifier ? m_artboardItem->focusPrevious() : m_artboardItem->focusNext();
    // Shift with Tab can arrive as this key of its own, so both forms lead backwards.
    case Qt::Key_Backtab:
        return m_artboardItem->focusPrevious();
    case Qt::Key_Left:
        return m_artboardItem->focusLeft();
    case Qt::Key_Up:
        return m_artboardItem->focusUp();
    case Qt::Key_Right:
        return m_artboardItem->focusRight();
    case Qt::Key_Down:
        return m_artboardItem->focusDown();
    default:
        return false;
    }
}

void RiveView::keyPressEvent(QKeyEvent *event)
{
    if (!m_inputForwarding || !m_artboardItem) {
        QQuickItem::keyPressEvent(event);
        return;
    }
    // The first taker wins: focus movement, then the key itself, then its text. An arrow key that
    // finds no neighbour to focus thus still reaches keyInput, and text is tried only if the key
    // was not used.
    const bool handled = moveFocus(event)
        || m_artboardItem->keyInput(event->key(), int(event->modifiers()), true, event->isAutoRepeat())
        || (!event->text().isEmpty() && m_artboardItem->textInput(event->text()));
    if (!handled) {
        QQuickItem::keyPressEvent(event);
        return;
    }
    event->accept();
    update();
}

void RiveView::keyReleaseEvent(QKeyEvent *event)
{
    // A release neither moves the focus nor enters text, so it goes to keyInput alone, and to the
    // base class if that does not use it.
    if (!m_inputForwarding || !m_artboardItem
        || !m_artboardItem->keyInput(event->key(), int(event->modifiers()), false, event->isAutoRepeat())) {
        QQuickItem::keyReleaseEvent(event);
        return;
    }
    event->accept();
    update();
}
