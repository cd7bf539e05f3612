/*
 * Ranks the applications for a MIME type by walking the mimeapps.list files from highest to lowest
 * precedence and then the installed desktop entries. handlers() drives this: listFiles() gives the
 * files, listedIds() reads one group of one file, and InstalledEntries turns an ID into a
 * launchable application or rejects it. Nothing is kept between calls, so each call scans the
 * folders and reads the files again.
 */
#include "mimeapplications.h"

#include "desktopentry.h"
#include "desktopentryexec.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStandardPaths>

namespace {

const QString kOwnEntry = QStringLiteral("kestrelio.desktop");

// The IDs of one group of a mimeapps.list for a MIME type.
QStringList listedIds(const QString& path, const QString& group, const QString& mimeType)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QString header = QLatin1Char('[') + group + QLatin1Char(']');
    bool inGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inGroup = line == header;
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (inGroup && equals > 0 && line.left(equals).trimmed() == mimeType)
            return line.mid(equals + 1).trimmed().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    }
    return {};
}

// TryExec is optional, so an entry without it passes. An absolute path must be executable itself;
// other values are searched for on PATH.
bool tryExecFound(const QString& tryExec)
{
    if (tryExec.isEmpty())
        return true;
    if (QDir::isAbsolutePath(tryExec))
        return QFileInfo(tryExec).isExecutable();
    return !QStandardPaths::findExecutable(tryExec).isEmpty();
}

// The installed entries by desktop file ID; the earlier folder wins.
class InstalledEntries
{
public:
    explicit InstalledEntries(const QStringList& folders)
    {
        for (const QString& folder : folders) {
            QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
            QStringList ids;
            while (it.hasNext()) {
                const QString path = it.next();
                // The ID is the path below the folder with slashes turned into dashes:
                // "kde/viewer.desktop" becomes "kde-viewer.desktop".
                const QString id = QDir(folder).relativeFilePath(path).replace(QLatin1Char('/'), QLatin1Char('-'));
                // An ID already seen in an earlier folder is skipped even if that earlier entry
                // turns out to be hidden, which is how a user's entry can mask a system one.
                if (!m_paths.contains(id)) {
                    m_paths.insert(id, path);
                    ids.append(id);
                }
            }
            // The iterator promises no order; sorting keeps the result the same from run to run.
            ids.sort();
            m_idsByFolder.append(ids);
        }
    }

    const QList<QStringList>& idsByFolder() const { return m_idsByFolder; }

    // The application, when its entry can be launched at all.
    const MimeApplications::Application* find(const QString& id)
    {
        const auto known = m_applications.constFind(id);
        if (known != m_applications.constEnd())
            return known->id.isEmpty() ? nullptr : &*known;
        // This inserts a blank application before any test, so each early return below leaves an
        // empty `id` behind, which the lookup above reads as "rejected".
        MimeApplications::Application& application = m_applications[id];
        const QString path = m_paths.value(id);
        if (path.isEmpty() || id == kOwnEntry)
            return nullptr;
        DesktopEntry entry(path);
        m_mimeTypes.insert(id, entry.list(QStringLiteral("MimeType")));
        if (entry.value(QStringLiteral("Type")) != QLatin1String("Application")
            || entry.boolean(QStringLiteral("Hidden")) || !entry.contains(QStringLiteral("Exec"))
            || !tryExecFound(entry.value(QStringLiteral("TryExec"))))
            return nullptr;
        application = {id,
                       path,
                       entry.localizedValue(QStringLiteral("Name")),
                       entry.localizedValue(QStringLiteral("Icon")),
                       entry.value(QStringLiteral("Exec")),
                       entry.value(QStringLiteral("Path"))};
        return &application;
    }

    bool lists(const QString& id, const QString& mimeType)
    {
        // find() has to run first, because it is what fills m_mimeTypes for this ID.
        return find(id) && m_mimeTypes.value(id).contains(mimeType);
    }

private:
    QHash<QString, QString> m_paths;
    QList<QStringList> m_idsByFolder;
    QHash<QString, MimeApplications::Application> m_applications;
    QHash<QString, QStringList> m_mimeTypes;
};

}

QList<MimeApplications::ListFile> MimeApplications::listFiles()
{
    QStringList desktops;
    // The names keep their order but are lowered in case for the file names: "KDE:GNOME" makes
    // each folder yield kde-mimeapps.list, gnome-mimeapps.list and then mimeapps.list.
    for (const QString& name : qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        desktops.append(name.toLower());
    QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    for (const QString& folder : applicationFolders())
        folders.append(folder);
    QList<ListFile> files;
    for (const QString& folder : std::as_const(folders)) {
        for (const QString& desktop : std::as_const(desktops))
            files.append({folder + QLatin1Char('/') + desktop + QLatin1String("-mimeapps.list"), true});
        files.append({folder + QLatin1String("/mimeapps.list"), false});
    }
    return files;
}

QStringList MimeApplications::applicationFolders()
{
    QStringList folders;
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders.append(data + QLatin1String("/applications"));
    return folders;
}

QList<MimeApplications::Application> MimeApplications::handlers(const QString& mimeType)
{
    InstalledEntries installed(applicationFolders());
    QList<Application> result;
    QSet<QString> taken;
    QSet<QString> removed;
    // Adds an application at its first mention only, so its rank comes from the strongest source.
    // An ID that find() rejects is passed over and the next candidate moves up.
    const auto take = [&](const QString& id) {
        if (taken.contains(id) || removed.contains(id))
            return;
        if (const Application* application = installed.find(id)) {
            taken.insert(id);
            result.append(*application);
        }
    };
    for (const ListFile& file : listFiles()) {
        for (const QString& id : listedIds(file.path, QStringLiteral("Default Applications"), mimeType))
            take(id);
        if (file.desktopSpecific)
            continue;
        for (const QString& id : listedIds(file.path, QStringLiteral("Added Associations"), mimeType))
            take(id);
        // Removals are read after this file's own defaults and additions, so they do not undo
        // those; they block the ID in the files that follow and in the installed entries below.
        for (const QString& id : listedIds(file.path, QStringLiteral("Removed Associations"), mimeType))
            removed.insert(id);
    }
    for (const QStringList& ids : installed.idsByFolder()) {
        for (const QString& id : ids) {
            // Only this last pass asks for the type in the entry's MimeType key; an ID named in a
            // list file is accepted without it.
            if (installed.lists(id, mimeType))
                take(id);
        }
    }
    return result;
}

QStringList MimeApplications::command(const Application& application, const QString& filePath)
{
    // Name, icon and entry path go along because an Exec line may refer to them through field
    // codes.
    return DesktopEntryExec::command(application.exec, filePath,
                                     {application.name, application.icon, application.entryPath});
}
