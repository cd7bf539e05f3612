/*
 * Carries the capture's newest image from the model on the GUI thread to a texture node on the
 * render thread. takeFrame stores the image and marks it changed, then updatePaintNode hands it to
 * the node at the next sync. Activity and window visibility meet in isShown, which decides both
 * whether the model is asked for frames and whether one is drawn. followWindow rebuilds all
 * per-window state, so it has to run at each change of window.
 */
#include "capturelivebackdrop.h"

#include "capturemodel.h"
#include "liveframenode.h"
#include "liveframeuploader.h"

#include <QQuickWindow>

CaptureLiveBackdrop::CaptureLiveBackdrop(QQuickItem* parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    // An item made with its parent joined the window before it was one of these.
    followWindow(window());
}

CaptureLiveBackdrop::~CaptureLiveBackdrop()
{
    // The model may outlive the item, so its request for frames is withdrawn here.
    tellModelWhetherWanted(false);
}

QObject* CaptureLiveBackdrop::captureModel() const
{
    return m_model;
}

void CaptureLiveBackdrop::setCaptureModel(QObject* model)
{
    auto* captureModel = qobject_cast<CaptureModel*>(model);
    // An object of another type casts to null and so clears the model.
    if (captureModel == m_model)
        return;
    // The old model is told while m_model still points at it, since tellModelWhetherWanted
    // addresses whatever m_model holds.
    if (m_model) {
        disconnect(m_model, nullptr, this, nullptr);
        tellModelWhetherWanted(false);
    }
    m_model = captureModel;
    if (m_model) {
        connect(m_model, &CaptureModel::liveFrameVersionChanged, this, &CaptureLiveBackdrop::takeFrame);
        tellModelWhetherWanted(isShown());
    }
    // Takes the frame the new model already has instead of waiting for its next version signal;
    // without a model this drops the old frame.
    takeFrame();
    emit captureModelChanged();
}

bool CaptureLiveBackdrop::isActive() const
{
    return m_active;
}

void CaptureLiveBackdrop::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    followWhetherShown();
    update();
    emit activeChanged();
}

bool CaptureLiveBackdrop::showsFrame() const
{
    return m_showsFrame;
}

bool CaptureLiveBackdrop::uploadsAhead() const
{
    return m_uploader != nullptr;
}

QSGNode* CaptureLiveBackdrop::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    auto* node = static_cast<LiveFrameNode*>(oldNode);
    // No node is made until there is something to draw; once made it is kept, even with nothing to
    // show.
    if (node == nullptr && (!m_showsFrame || width() <= 0 || height() <= 0))
        return nullptr;
    if (node == nullptr || m_frameChanged) {
        if (node == nullptr)
            node = new LiveFrameNode(window());
        node->setUploader(m_uploader);
        node->setFrame(m_frame);
    }
    m_frameChanged = false;
    // Without a frame to show the node draws nothing and keeps its texture for the next one.
    node->setRect(m_showsFrame ? boundingRect() : QRectF());
    return node;
}

void CaptureLiveBackdrop::takeFrame()
{
    m_frame = m_model ? m_model->liveFrame() : QImage();
    m_frameChanged = true;
    // Once the window has drawn since its show, the node alone delivers frames at sync.
    if (m_uploader && !m_frame.isNull() && !m_drawnSinceShown)
        m_uploader->upload(m_frame);
    setShowsFrame(isShown() && !m_frame.isNull());
    // setShowsFrame requests a repaint only when its value changes, so a new frame replacing a
    // shown one needs this.
    if (m_showsFrame)
        update();
}

void CaptureLiveBackdrop::setShowsFrame(bool shows)
{
    if (m_showsFrame == shows)
        return;
    m_showsFrame = shows;
    update();
    emit showsFrameChanged();
}

bool CaptureLiveBackdrop::isShown() const
{
    return m_active && m_windowVisible;
}

void CaptureLiveBackdrop::followWhetherShown()
{
    tellModelWhetherWanted(isShown());
    setShowsFrame(isShown() && !m_frame.isNull());
}

void CaptureLiveBackdrop::tellModelWhetherWanted(bool wanted)
{
    if (m_model)
        m_model->setLiveFrameWanted(wanted);
}

void CaptureLiveBackdrop::itemChange(ItemChange change, const ItemChangeData& value)
{
    // Also arrives with a null window when the item leaves its scene.
    if (change == ItemSceneChange)
        followWindow(value.window);
    QQuickItem::itemChange(change, value);
}

void CaptureLiveBackdrop::followWindow(QQuickWindow* window)
{
    disconnect(m_initialized);
    disconnect(m_invalidated);
    disconnect(m_visibility);
    disconnect(m_swapped);
    // The uploader was made for the previous window and must not serve the next.
    m_uploader.reset();
    m_drawnSinceShown = false;
    m_windowVisible = window != nullptr && window->isVisible();
    followWhetherShown();
    if (window == nullptr)
        return;
    // Directly, before the window maps: the show draws its first frame before bindings on the window's
    // visibility see it.
    m_visibility = connect(window, &QWindow::visibleChanged, this, [this](bool visible) {
        // Cleared on hiding as well as on showing, so frames taken while hidden are uploaded ahead
        // too.
        m_drawnSinceShown = false;
        m_windowVisible = visible;
        followWhetherShown();
    }, Qt::DirectConnection);
    // Told on the render thread; a frame drawn while hidden does not count.
    m_swapped = connect(window, &QQuickWindow::frameSwapped, this, [this] {
        // The call is queued, so the item may have left its window by now.
        if (this->window() != nullptr && this->window()->isVisible())
            m_drawnSinceShown = true;
    }, Qt::QueuedConnection);
    // Both are told on the render thread.
    m_initialized = connect(window, &QQuickWindow::sceneGraphInitialized, this, &CaptureLiveBackdrop::makeUploader,
                            Qt::QueuedConnection);
    m_invalidated = connect(window, &QQuickWindow::sceneGraphInvalidated, this, [this] { m_uploader.reset(); },
                            Qt::QueuedConnection);
    // A window whose scene graph already runs will not announce its initialization again.
    if (window->isSceneGraphInitialized())
        makeUploader();
}

void CaptureLiveBackdrop::makeUploader()
{
    // Checked again because a queued call can arrive after the graph was invalidated or the window
    // left.
    if (window() != nullptr && window()->isSceneGraphInitialized())
        m_uploader = LiveFrameUploader::create(window());
}
