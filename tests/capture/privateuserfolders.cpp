/*
 * Sets process-wide environment variables, so it has to run before code that looks these folders
 * up.
 */
#include "privateuserfolders.h"

bool usePrivateUserFolders(const QTemporaryDir& root)
{
    if (!root.isValid())
        return false;
    qputenv("XDG_CONFIG_HOME", root.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_CACHE_HOME", root.filePath(QStringLiteral("cache")).toUtf8());
    return true;
}
