#include "filedisposal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {

// Qt 6.4 trashes into the current folder, and reports success, when the data folder that holds the
// Trash is missing; making it first keeps the file where the user will look for it.
bool ensureTrashHomeParent()
{
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return !dataHome.isEmpty() && QDir().mkpath(dataHome);
}

}

QStringList FileDisposal::moveToTrash(const QStringList& paths, QString* error)
{
    QStringList failed;
    if (paths.isEmpty())
        return failed;
    const bool trashReachable = ensureTrashHomeParent();
    for (const QString& path : paths) {
        if (trashReachable && QFile::moveToTrash(path))
            continue;
        failed.append(path);
        if (error && error->isEmpty())
            *error = QCoreApplication::translate("FileDisposal",
                                                 "Could not move to Trash. The file may be on a volume without a Trash.");
    }
    return failed;
}
