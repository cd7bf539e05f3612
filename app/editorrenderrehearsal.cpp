#include "editorrenderrehearsal.h"

#include "crossplatformmanager.h"
#include "logger.h"

#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>

namespace {

const QString kCategory = QStringLiteral("WindowManager");

// Long enough for both frames on a loaded machine with cold shader caches.
constexpr int kDeadlineMs = 20000;

// A place right of and below every screen, where the window covers none.
QPoint offEveryScreen()
{
    QRect screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens |= screen->geometry();
    return screens.bottomRight() + QPoint(10000, 10000);
}

}

EditorRenderRehearsal* EditorRenderRehearsal::start(QQuickWindow* window, CrossPlatformManager* platform)
{
    if (window == nullptr || platform == nullptr || window->isVisible() || window->isExposed()
        || window->isSceneGraphInitialized())
        return nullptr;
    auto* rehearsal = new EditorRenderRehearsal(window, platform);
    if (!rehearsal->begin()) {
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
{
    m_deadline.setSingleShot(true);
    m_deadline.setInterval(kDeadlineMs);
    connect(&m_deadline, &QTimer::timeout, this, &EditorRenderRehearsal::finish);
}

bool EditorRenderRehearsal::begin()
{
    m_window->setPosition(m_unseenPosition);
    m_window->contentItem()->setOpacity(0.0);
    if (!m_platform->mapWindowUnseen(m_window)) {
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
    if (watched == m_window && event->type() == QEvent::PlatformSurface
        && static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType()
            == QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed)
        finish();
    return false;
}

void EditorRenderRehearsal::advance()
{
    if (m_stage == Stage::Blank && m_swappedStage == Stage::Blank) {
        m_stage = Stage::Drawing;
        m_window->contentItem()->setOpacity(1.0);
        m_window->update();
    } else if (m_stage == Stage::Drawing && m_swappedStage == Stage::Drawing) {
        finish();
    }
}

void EditorRenderRehearsal::restoreWindow()
{
    // The content item is gone while the window is being destroyed.
    if (QQuickItem* content = m_window->contentItem())
        content->setOpacity(1.0);
    if (!m_window->isVisible() && m_window->position() == m_unseenPosition)
        m_window->setPosition(m_position);
}

void EditorRenderRehearsal::finish()
{
    if (m_stage == Stage::Done)
        return;
    const bool drawn = m_stage == Stage::Drawing && m_swappedStage == Stage::Drawing;
    m_stage = Stage::Done;
    m_deadline.stop();
    for (const auto& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_window->removeEventFilter(this);
    m_platform->endUnseenMapping(m_window);
    restoreWindow();
    KLOG_DEBUG(kCategory, drawn ? QStringLiteral("Editor drawn unseen before its first show")
                                : QStringLiteral("Editor's unseen drawing ended early"));
    emit finished();
    deleteLater();
}
