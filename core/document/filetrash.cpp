#include "filetrash.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

QStringList moveFilesToTrash(const QStringList& paths, QString* error)
{
    if (paths.isEmpty())
        return {};

    // Without the data folder, Qt 6.4 cannot make the home Trash: it then reports success and moves
    // the file into the current folder instead.
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const bool haveDataFolder = !dataFolder.isEmpty() && QDir().mkpath(dataFolder);

    QStringList failed;
    for (const QString& path : paths) {
        if (!haveDataFolder || !QFile::moveToTrash(path)) {
            failed.append(path);
            if (error && error->isEmpty())
                *error = QCoreApplication::translate("FileDisposal",
                                                     "Could not move to Trash. The file may be on a volume without a Trash.");
        }
    }
    return failed;
}
