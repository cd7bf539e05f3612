/*
 * Sorts paths by name alone in the first two checks, which never touch the disk, while
 * isRegularFile() asks the file system.
 */
#include "supportedfiles.h"

#include <QFileInfo>
#include <QStringList>

namespace SupportedFiles {

bool isDocumentPath(const QString& path)
{
    return path.endsWith(QLatin1String(".kescapture"));
}

bool isSupportedImagePath(const QString& path)
{
    static const QStringList suffixes = {
        QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("tif"),
        QStringLiteral("tiff"), QStringLiteral("gif"), QStringLiteral("bmp"), QStringLiteral("webp"),
    };
    const QString fileName = QFileInfo(path).fileName();
    // "scan.v2.PNG" gives "png" and is accepted; "scan" has no dot and "scan." leaves an empty
    // suffix, so both are refused. Dots in folder names do not count.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && suffixes.contains(fileName.mid(dot + 1).toLower());
}

bool isRegularFile(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && info.isFile() && QFileInfo(info.canonicalFilePath()).isFile();
}

}
