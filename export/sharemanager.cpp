#include "sharemanager.h"

#include "logger.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QWindow>

namespace {

const QString kCategory = QStringLiteral("ShareManager");
const QString kEmailProgram = QStringLiteral("xdg-email");

QString emailProgram()
{
    return QStandardPaths::findExecutable(kEmailProgram);
}

QIcon iconFor(const QString& icon)
{
    return QDir::isAbsolutePath(icon) ? QIcon(icon) : QIcon::fromTheme(icon);
}

}

ShareManager::ShareManager(QObject* parent)
    : QObject(parent)
{
    KLOG_DEBUG(kCategory, QStringLiteral("Constructor called"));
}

ShareManager::~ShareManager()
{
    dropPanel();
}

bool ShareManager::isShareAvailable() const
{
    static const bool available = !emailProgram().isEmpty()
        || !MimeApplications::handlers(QStringLiteral("image/png")).isEmpty();
    return available;
}

void ShareManager::showSharePanel(const QString& filePath, QWindow* window, const QPoint& anchorPoint)
{
    if (filePath.isEmpty()) {
        KLOG_ERROR(kCategory, QStringLiteral("showSharePanel: filePath is empty"));
        emit shareFailed(QStringLiteral("No file to share"));
        return;
    }
    if (!window) {
        KLOG_ERROR(kCategory, QStringLiteral("showSharePanel: window is null"));
        emit shareFailed(QStringLiteral("No window to anchor share panel"));
        return;
    }
    KLOG_INFO(kCategory, QStringLiteral("Showing share panel for: %1 at (%2, %3)")
                             .arg(filePath)
                             .arg(anchorPoint.x())
                             .arg(anchorPoint.y()));
    showLinuxSharePanel(filePath, window, anchorPoint);
}

void ShareManager::showLinuxSharePanel(const QString& filePath, QWindow* window, const QPoint& anchorPoint)
{
    dropPanel();
    if (!QFileInfo(filePath).isFile()) {
        KLOG_ERROR(kCategory, QStringLiteral("File does not exist at path"));
        emit shareFailed(QStringLiteral("File does not exist for sharing"));
        return;
    }
    auto* menu = new QMenu;
    const QString mimeType = QMimeDatabase().mimeTypeForFile(filePath).name();
    for (const MimeApplications::Application& application : MimeApplications::handlers(mimeType))
        addApplication(menu, application, filePath);
    if (!emailProgram().isEmpty())
        addEmail(menu, filePath);
    if (menu->isEmpty()) {
        delete menu;
        KLOG_ERROR(kCategory, QStringLiteral("No application opens %1").arg(mimeType));
        emit shareFailed(QStringLiteral("Failed to create share panel"));
        return;
    }
    m_panel = menu;
    m_chosen = false;
    connect(menu, &QMenu::aboutToHide, this, [this, menu] {
        // A chosen action triggers after the menu hides; the check runs once it has.
        QMetaObject::invokeMethod(
            this,
            [this, menu = QPointer<QMenu>(menu)] {
                if (menu)
                    menu->deleteLater();
                if (!menu || m_panel != menu || m_chosen)
                    return;
                m_panel = nullptr;
                KLOG_DEBUG(kCategory, QStringLiteral("Share picker cancelled by user"));
                emit shareCancelled();
            },
            Qt::QueuedConnection);
    });
    menu->winId();
    menu->windowHandle()->setTransientParent(window);
    const QPoint position(anchorPoint.x(), anchorPoint.y() - menu->sizeHint().height());
    KLOG_DEBUG(kCategory, QStringLiteral("Showing picker at (%1, %2)").arg(position.x()).arg(position.y()));
    menu->popup(position);
}

void ShareManager::addApplication(QMenu* menu, const MimeApplications::Application& application,
                                  const QString& filePath)
{
    QAction* action = menu->addAction(iconFor(application.icon), application.name);
    const QStringList command = MimeApplications::command(application, filePath);
    connect(action, &QAction::triggered, this, [this, name = application.name, command,
                                                 folder = application.workingDirectory] {
        launch(name, command, folder);
    });
}

void ShareManager::addEmail(QMenu* menu, const QString& filePath)
{
    QAction* action = menu->addAction(QIcon::fromTheme(QStringLiteral("mail-message-new")), QStringLiteral("Email"));
    connect(action, &QAction::triggered, this, [this, filePath] {
        launch(QStringLiteral("Email"), {kEmailProgram, QStringLiteral("--attach"), filePath}, QString());
    });
}

void ShareManager::launch(const QString& service, const QStringList& command, const QString& workingDirectory)
{
    m_chosen = true;
    m_panel = nullptr;
    if (command.isEmpty() || !QProcess::startDetached(command.first(), command.mid(1), workingDirectory)) {
        KLOG_ERROR(kCategory, QStringLiteral("Share failed: %1").arg(command.join(QLatin1Char(' '))));
        emit shareFailed(QStringLiteral("Could not open %1").arg(service));
        return;
    }
    KLOG_INFO(kCategory, QStringLiteral("Share completed via: %1").arg(service));
    emit shareCompleted(service);
}

// An open menu of an earlier call no longer reports.
void ShareManager::dropPanel()
{
    if (!m_panel)
        return;
    QMenu* menu = m_panel;
    m_panel = nullptr;
    menu->disconnect(this);
    for (QAction* action : menu->actions())
        action->disconnect(this);
    menu->close();
    menu->deleteLater();
}
