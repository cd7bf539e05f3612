#include "editorrenderrehearsal.h"

#include "crossplatformmanager.h"
#include "logger.h"

#include <QQuickWindow>

namespace {

const QString kCategory = QStringLiteral("WindowManager");

}

bool EditorRenderRehearsal::start(QQuickWindow* window, CrossPlatformManager* platform)
{
    if (window == nullptr)
        return false;
    if (platform == nullptr || window->isVisible()) {
        delete window;
        return false;
    }
    // Outside the window manager, as the unseen mapping needs: the window is never shown otherwise.
    platform->setWindowAboveFullScreenWindows(window, true);
    auto* rehearsal = new EditorRenderRehearsal(window, platform);
    if (!platform->mapWindowUnseen(window)) {
        delete window;
        return false;
    }
    rehearsal->m_deadline.start();
    window->update();
    return true;
}

EditorRenderRehearsal::EditorRenderRehearsal(QQuickWindow* window, CrossPlatformManager* platform)
    : QObject(window)
    , m_window(window)
    , m_platform(platform)
{
    m_deadline.setSingleShot(true);
    m_deadline.setInterval(kDeadlineMs);
    connect(&m_deadline, &QTimer::timeout, this, &EditorRenderRehearsal::finish);
    // Swapped on the render thread; the window goes on the GUI thread.
    connect(window, &QQuickWindow::frameSwapped, this, &EditorRenderRehearsal::finish, Qt::QueuedConnection);
}

void EditorRenderRehearsal::finish()
{
    if (m_done)
        return;
    m_done = true;
    m_deadline.stop();
    m_platform->endUnseenMapping(m_window);
    KLOG_DEBUG(kCategory, QStringLiteral("Editor rendered unseen before its first open"));
    emit finished();
    m_window->deleteLater();
}
