#include "editorrenderrehearsal.h"

#include "captureimageprovider.h"
#include "capturemodel.h"
#include "crossplatformmanager.h"
#include "document.h"
#include "editorpresentation.h"
#include "editortypes.h"
#include "guiidle.h"
#include "logger.h"
#include "memoryrelease.h"
#include "scratchspace.h"
#include "shellqmlnames.h"

#include <QGuiApplication>
#include <QImage>
#include <QPlatformSurfaceEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QUuid>

#include <utility>

namespace {

const QString kCategory = QStringLiteral("WindowManager");

// Long enough for both frames on a loaded machine with cold shader caches.
constexpr int kDeadlineMs = 30000;

// A place right of and below every screen, where the window covers none.
QPoint offEveryScreen()
{
    QRect screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens |= screen->geometry();
    return screens.bottomRight() + QPoint(10000, 10000);
}

QVariantMap shape(const QPointF& position, bool filled = false)
{
    return {{QStringLiteral("position"), position},
            {QStringLiteral("endPoint"), QPointF(120, 70)},
            {QStringLiteral("fillStyle"), filled ? 1 : 0},
            {QStringLiteral("shadowEnabled"), true}};
}

QVariantList stroke()
{
    QVariantList data;
    for (int i = 0; i < 12; ++i)
        data << 8.0 * i << (i % 2) * 10.0 << 0.5;
    return data;
}

// One annotation of each kind a user draws most, shadowed, over the frame, so that the drawing builds
// what the first document shown draws.
void addAnnotations(Document* document)
{
    document->addAnnotation(EditorTypes::arrowType(), shape({20, 20}));
    document->addAnnotation(EditorTypes::lineType(), shape({160, 20}));
    document->addAnnotation(EditorTypes::rectangleType(), shape({300, 20}));
    document->addAnnotation(EditorTypes::rectangleType(), shape({440, 20}, true));
    document->addAnnotation(EditorTypes::ellipseType(), shape({20, 120}));
    document->addAnnotation(EditorTypes::redactType(), shape({160, 120}));
    document->addAnnotation(EditorTypes::spotlightType(), shape({300, 120}));
    QVariantMap text = shape({440, 120});
    text.insert(QStringLiteral("text"), QStringLiteral("Aa"));
    document->addAnnotation(EditorTypes::textType(), text);
    document->addAnnotation(EditorTypes::counterType(), shape({20, 220}));
    for (const QString& type : {EditorTypes::penType(), EditorTypes::highlightType()}) {
        QVariantMap freehand = shape(type == EditorTypes::penType() ? QPointF(160, 220) : QPointF(300, 220));
        freehand.insert(QStringLiteral("strokeData"), stroke());
        document->addAnnotation(type, freehand);
    }
}

}

EditorRenderRehearsal* EditorRenderRehearsal::start(QQuickWindow* window, CrossPlatformManager* platform,
                                                    CaptureImageProvider* images, std::function<bool()> wanted)
{
    if (window == nullptr || platform == nullptr || window->isVisible() || window->isExposed()
        || window->isSceneGraphInitialized())
        return nullptr;
    auto* rehearsal = new EditorRenderRehearsal(window, platform);
    rehearsal->m_wanted = std::move(wanted);
    if (!rehearsal->begin(images)) {
        delete rehearsal;
        return nullptr;
    }
    KLOG_DEBUG(kCategory, QStringLiteral("Drawing the editor unseen ahead of its first show"));
    return rehearsal;
}

EditorRenderRehearsal::EditorRenderRehearsal(QQuickWindow* window, CrossPlatformManager* platform)
    : QObject(window)
    , m_window(window)
    , m_platform(platform)
    , m_position(window->position())
    , m_unseenPosition(offEveryScreen())
    , m_persistentSceneGraph(window->isPersistentSceneGraph())
    , m_persistentGraphics(window->isPersistentGraphics())
{
    m_deadline.setSingleShot(true);
    m_deadline.setInterval(kDeadlineMs);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        finish();
        done();
    });
}

// A capture three quarters the size of the primary screen, shown as an open shows it: the window sized
// for it and the canvas zoomed out to fit, as for every large capture. Written uncompressed, as the
// GUI thread waits for it.
void EditorRenderRehearsal::showDocument()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!m_images || screen == nullptr)
        return;
    // A large picture: in the cache folder, in a folder that a later start removes once this process is gone.
    m_folder = ScratchSpace::makeFolder(QStringLiteral("rehearsal"));
    if (!m_folder)
        return;
    QImage frame(screen->size() * screen->devicePixelRatio() * 0.75, QImage::Format_RGB32);
    frame.fill(QColor(0x80, 0x90, 0xa0));
    const QString path = m_folder->filePath(QStringLiteral("frame.png"));
    auto* capture = new CaptureModel;
    auto* document = new Document(capture, this);
    if (!frame.save(path, "PNG", 100) || !capture->setImageFile(path)) {
        delete document;
        return;
    }
    capture->setImageProvider(m_images);
    addAnnotations(document);
    m_document = document;
    m_window->setProperty(ShellQml::Editor::document, QVariant::fromValue(document));
    EditorPresentation::fitUnshown(m_window, frame.size(), screen);
}

void EditorRenderRehearsal::hideDocument()
{
    if (m_document == nullptr)
        return;
    if (m_window->property(ShellQml::Editor::document).value<QObject*>() == m_document)
        m_window->setProperty(ShellQml::Editor::document, QVariant::fromValue<Document*>(nullptr));
    if (m_images)
        m_images->removeMatching(m_document->captureModel()->captureId().toString(QUuid::WithoutBraces));
    m_document->deleteLater();
    m_document = nullptr;
}

bool EditorRenderRehearsal::begin(CaptureImageProvider* images)
{
    m_images = images;
    m_window->setPosition(m_unseenPosition);
    m_window->contentItem()->setOpacity(0.0);
    if (!m_platform->mapManagedWindowUnseen(m_window)) {
        restoreWindow();
        return false;
    }
    m_window->installEventFilter(this);
    m_connections = {
        connect(m_window, &QQuickWindow::afterSynchronizing, this, [this] { m_syncedStage = m_stage; },
                Qt::DirectConnection),
        connect(m_window, &QQuickWindow::frameSwapped, this, [this] {
            m_swappedStage = m_syncedStage.load();
            QMetaObject::invokeMethod(this, &EditorRenderRehearsal::advance, Qt::QueuedConnection);
        }, Qt::DirectConnection),
        // Directly, before Qt maps the window for the show.
        connect(m_window, &QWindow::visibleChanged, this, [this](bool visible) {
            if (visible)
                finish();
        }, Qt::DirectConnection),
    };
    m_deadline.start();
    return true;
}

bool EditorRenderRehearsal::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window)
        return false;
    if (event->type() == QEvent::PlatformSurface
        && static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType()
            == QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed) {
        finish();
        done();
    } else if (event->type() == QEvent::UpdateRequest && isDrawingContent()) {
        // Synchronising the next frame would make the GUI thread wait until the render thread has
        // finished this one; the update comes once it has.
        m_updateHeld = true;
        return true;
    } else if (event->type() == QEvent::Expose && m_stage == Stage::Releasing) {
        // After the render loop has taken in that the window is no longer exposed.
        QMetaObject::invokeMethod(this, &EditorRenderRehearsal::release, Qt::QueuedConnection);
    }
    return false;
}

bool EditorRenderRehearsal::isDrawingContent() const
{
    return m_stage == Stage::Drawing && m_syncedStage == Stage::Drawing && m_swappedStage != Stage::Drawing;
}

void EditorRenderRehearsal::releaseHeldUpdate()
{
    if (std::exchange(m_updateHeld, false))
        m_window->requestUpdate();
}

void EditorRenderRehearsal::advance()
{
    if (m_stage == Stage::Blank && m_swappedStage == Stage::Blank) {
        // The GUI thread waited for the first frame to the end of its drawing; the document's building
        // comes apart from that wait.
        m_stage = Stage::Waiting;
        GuiIdle::call(this, [this] { drawContent(); });
    } else if (m_stage == Stage::Drawing && m_swappedStage == Stage::Drawing) {
        finish();
    }
}

void EditorRenderRehearsal::drawContent()
{
    if (m_stage != Stage::Waiting)
        return;
    // Ended here, before the frame that compiles: ending during that frame holds the GUI thread until
    // the render thread is done with it.
    if (m_wanted && !m_wanted()) {
        finish();
        return;
    }
    m_stage = Stage::Drawing;
    showDocument();
    m_window->contentItem()->setOpacity(1.0);
    m_window->update();
}

void EditorRenderRehearsal::restoreWindow()
{
    // The content item is gone while the window is being destroyed.
    if (QQuickItem* content = m_window->contentItem())
        content->setOpacity(1.0);
    if (!m_window->isVisible() && m_window->position() == m_unseenPosition)
        m_window->setPosition(m_position);
}

void EditorRenderRehearsal::disconnectWindow()
{
    for (const auto& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
}

void EditorRenderRehearsal::finish()
{
    if (!isRehearsing())
        return;
    const bool drawn = m_stage == Stage::Drawing && m_swappedStage == Stage::Drawing;
    disconnectWindow();
    m_platform->endUnseenMapping(m_window);
    releaseHeldUpdate();
    KLOG_DEBUG(kCategory, drawn ? QStringLiteral("Editor drawn unseen before its first show")
                                : QStringLiteral("Editor's unseen drawing ended early"));
    if (m_window->isVisible() || m_window->handle() == nullptr) {
        done();
        return;
    }
    // The compiled programs stay in the disk caches; the hidden window lets go of its document, scene
    // graph and context once the render loop has stopped drawing it, as a window never shown holds none.
    m_stage = Stage::Releasing;
    m_window->setPersistentSceneGraph(false);
    m_window->setPersistentGraphics(false);
    m_connections = {connect(m_window, &QWindow::visibleChanged, this, &EditorRenderRehearsal::done)};
}

void EditorRenderRehearsal::release()
{
    if (m_stage != Stage::Releasing || m_window->isVisible() || m_window->isExposed())
        return;
    hideDocument();
    m_window->releaseResources();
    MemoryRelease::trimFreedMemory();
    done();
}

void EditorRenderRehearsal::done()
{
    if (m_stage == Stage::Done)
        return;
    m_stage = Stage::Done;
    m_deadline.stop();
    disconnectWindow();
    m_window->removeEventFilter(this);
    hideDocument();
    restoreWindow();
    m_window->setPersistentSceneGraph(m_persistentSceneGraph);
    m_window->setPersistentGraphics(m_persistentGraphics);
    deleteLater();
}
