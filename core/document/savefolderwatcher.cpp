/*
 * Reports changes to the documents of one folder through inotify, or through QFileSystemWatcher
 * when inotify cannot be started. watch() replaces the previous watches with one on the folder and
 * one on its parent. Kernel events reach readEvents() through the notifier or through drain(), and
 * one pass ends in at most one signal: a rescan request or a list of names.
 */
#include "savefolderwatcher.h"

#include "kescaptureformat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSet>
#include <QSocketNotifier>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

constexpr uint32_t kFolderEvents = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_MOVED_FROM
                                   | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// For the parent it matters just that an entry of the folder's name comes or goes, so writes and
// attribute changes are left out.
constexpr uint32_t kParentEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR;

}

SaveFolderWatcher::SaveFolderWatcher(QObject* parent)
    : QObject(parent)
    , m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    if (m_fd >= 0) {
        m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &SaveFolderWatcher::readEvents);
    } else {
        m_fallback = new QFileSystemWatcher(this);
        connect(m_fallback, &QFileSystemWatcher::directoryChanged, this, &SaveFolderWatcher::rescanNeeded);
    }
}

SaveFolderWatcher::~SaveFolderWatcher()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void SaveFolderWatcher::watch(const QString& folder)
{
    unwatch();
    m_folder = folder;
    m_folderName = QFileInfo(folder).fileName();
    // With an empty path nothing is watched, as the old watches are already gone.
    if (folder.isEmpty())
        return;
    const QString parentFolder = QFileInfo(folder).absolutePath();
    // The root folder is its own parent and gets no parent watch.
    const bool hasParent = parentFolder != folder && QFileInfo(parentFolder).isDir();
    const bool hasFolder = QFileInfo(folder).isDir();
    if (m_fallback) {
        if (hasParent)
            m_fallback->addPath(parentFolder);
        if (hasFolder)
            m_fallback->addPath(folder);
        return;
    }
    if (hasParent)
        m_parentWatch = inotify_add_watch(m_fd, QFile::encodeName(parentFolder).constData(), kParentEvents);
    if (hasFolder)
        m_folderWatch = inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), kFolderEvents);
}

bool SaveFolderWatcher::isWatchingFolder() const
{
    if (m_fallback)
        return m_fallback->directories().contains(m_folder);
    return m_folderWatch >= 0;
}

void SaveFolderWatcher::drain()
{
    if (m_fd >= 0)
        readEvents();
}

void SaveFolderWatcher::unwatch()
{
    if (m_fallback) {
        const QStringList watched = m_fallback->directories();
        if (!watched.isEmpty())
            m_fallback->removePaths(watched);
        return;
    }
    if (m_folderWatch >= 0)
        inotify_rm_watch(m_fd, m_folderWatch);
    // inotify gives one descriptor for two paths to the same directory, so a shared one is removed
    // once.
    if (m_parentWatch >= 0 && m_parentWatch != m_folderWatch)
        inotify_rm_watch(m_fd, m_parentWatch);
    m_folderWatch = -1;
    m_parentWatch = -1;
}

void SaveFolderWatcher::readEvents()
{
    QStringList names;
    QSet<QString> seen;
    bool rescan = false;
    // Events are read in place through a cast, so the buffer needs the alignment of inotify_event.
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
        if (length <= 0)
            break;
        for (const char* at = buffer; at < buffer + length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            // Advanced before the checks, so that the continue statements below cannot stall on
            // one event. The length varies with the name stored after the struct.
            at += sizeof(inotify_event) + event->len;
            if (event->mask & IN_Q_OVERFLOW) {
                rescan = true;
                continue;
            }
            if (event->wd == m_folderWatch && m_folderWatch >= 0) {
                if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
                    // The watch is not renewed here. When the folder comes back, the parent watch
                    // asks for a rescan, and isWatchingFolder() stays false until watch() is
                    // called again.
                    m_folderWatch = -1;
                    rescan = true;
                    continue;
                }
                const QString name = event->len > 0 ? QFile::decodeName(event->name) : QString();
                // Creating, writing and closing one document raises several events but adds its
                // name once. A rename within the folder adds both the old and the new name.
                if (!(event->mask & IN_ISDIR) && name.endsWith(KescaptureFormat::extension(), Qt::CaseInsensitive)
                    && !seen.contains(name)) {
                    seen.insert(name);
                    names.append(name);
                }
            } else if (event->wd == m_parentWatch && event->len > 0
                       && QFile::decodeName(event->name) == m_folderName) {
                rescan = true;
            }
        }
    }
    // A rescan covers the collected names too, so they are dropped in its favour.
    if (rescan)
        emit rescanNeeded();
    else if (!names.isEmpty())
        emit documentsChanged(names);
}
