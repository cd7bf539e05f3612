/*
 * Turns a file into a list of programs that can take it, asks for a menu of their names and starts
 * the one chosen. showSharePanel fills the entries and emits panelRequested; the answer comes back
 * through choose or cancel. The stored entries double as the open-menu state: once they are
 * cleared, both calls do nothing. A counter tells a late cancel which menu it belonged to.
 */
#include "sharemanager.h"

#include "logger.h"

#include <QFileInfo>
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

}

ShareManager::ShareManager(QObject* parent)
    : QObject(parent)
{
    KLOG_DEBUG(kCategory, QStringLiteral("Constructor called"));
}

ShareManager::~ShareManager() = default;

bool ShareManager::isShareAvailable() const
{
    // The image handlers are looked up only when the email program is missing.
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
    // Raised before the file is checked, so a cancel still queued for an earlier menu no longer
    // matches even if this call fails.
    ++m_panel;
    m_entries.clear();
    if (!QFileInfo(filePath).isFile()) {
        KLOG_ERROR(kCategory, QStringLiteral("File does not exist at path"));
        emit shareFailed(QStringLiteral("File does not exist for sharing"));
        return;
    }
    const QString mimeType = QMimeDatabase().mimeTypeForFile(filePath).name();
    for (const MimeApplications::Application& application : MimeApplications::handlers(mimeType)) {
        m_entries.append({application.name, MimeApplications::command(application, filePath),
                          application.workingDirectory});
    }
    // Email comes last, after the file type's own applications. Its empty working directory means
    // the program starts in this process's current one.
    if (!emailProgram().isEmpty())
        m_entries.append({QStringLiteral("Email"), {kEmailProgram, QStringLiteral("--attach"), filePath}, QString()});
    if (m_entries.isEmpty()) {
        KLOG_ERROR(kCategory, QStringLiteral("No application opens %1").arg(mimeType));
        emit shareFailed(QStringLiteral("Failed to create share panel"));
        return;
    }
    emit panelRequested(entries(), window, anchorPoint);
}

QStringList ShareManager::entries() const
{
    QStringList texts;
    for (const Entry& entry : m_entries)
        texts.append(entry.service);
    return texts;
}

void ShareManager::choose(int index)
{
    if (index < 0 || index >= m_entries.size())
        return;
    // A copy, because clearing the list would leave a reference dangling. Clearing before the
    // launch also makes a cancel already queued find nothing to cancel.
    const Entry entry = m_entries.at(index);
    m_entries.clear();
    launch(entry);
}

void ShareManager::cancel()
{
    if (m_entries.isEmpty())
        return;
    // A menu may report its closing before the entry that closed it.
    QMetaObject::invokeMethod(
        this,
        [this, panel = m_panel] {
            if (m_panel != panel || m_entries.isEmpty())
                return;
            m_entries.clear();
            KLOG_DEBUG(kCategory, QStringLiteral("Share picker cancelled by user"));
            emit shareCancelled();
        },
        Qt::QueuedConnection);
}

void ShareManager::launch(const Entry& entry)
{
    // The empty check must come first, as first() needs an element. Success means only that the
    // program started, not that the user finished sharing.
    if (entry.command.isEmpty()
        || !QProcess::startDetached(entry.command.first(), entry.command.mid(1), entry.workingDirectory)) {
        KLOG_ERROR(kCategory, QStringLiteral("Share failed: %1").arg(entry.command.join(QLatin1Char(' '))));
        emit shareFailed(QStringLiteral("Could not open %1").arg(entry.service));
        return;
    }
    KLOG_INFO(kCategory, QStringLiteral("Share completed via: %1").arg(entry.service));
    emit shareCompleted(entry.service);
}
