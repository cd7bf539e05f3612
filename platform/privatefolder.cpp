/*
 * Creates owner-only folders and finds the session's runtime folder. Permissions are set only on a
 * folder created here.
 */
#include "privatefolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace PrivateFolder {

bool make(const QString& path)
{
    const QFileInfo folder(path);
    if (!folder.exists()) {
        if (!QDir().mkpath(path))
            return false;
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Looked up anew, since the first QFileInfo may have cached that the path was missing.
    const QFileInfo made(path);
    return made.isDir() && !made.isSymLink();
}

QString runtime()
{
    // Qt answers a missing folder with one of its own under /tmp.
    const QString named = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!named.isEmpty())
        make(named);
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

}
