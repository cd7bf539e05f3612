#include "normalizedabsolutepath.h"

#include <QDir>
#include <QFileInfo>

QString normalizedAbsolutePath(const QString& path)
{
    if (path.isEmpty())
        return path;
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}
