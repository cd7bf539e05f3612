/*
 * Asks the session's file manager to show the item, with opening its parent folder as the
 * fallback.
 */
#include "filebrowser.h"

#include "linux/freedesktopfilemanager.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

void FileBrowser::reveal(const QString& path, QObject* context)
{
    FreedesktopFileManager::showItem(path, context, [path] {
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
    });
}
