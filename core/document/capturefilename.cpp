/*
 * Builds a capture's path from its time and folder, then numbers the name until the caller's test
 * reports it free.
 */
#include "capturefilename.h"

#include "documentserializer.h"
#include "kescaptureformat.h"

#include <QDir>
#include <QFileInfo>

namespace CaptureFileName {

QString freePath(const QString& folder, const QDateTime& time, const IsTaken& taken)
{
    return firstFree(QDir::cleanPath(folder + QLatin1Char('/') + DocumentSerializer::generateCaptureBaseName(time))
                         + KescaptureFormat::extension(),
                     taken);
}

QString firstFree(const QString& path, const IsTaken& taken)
{
    const QFileInfo info(path);
    QString candidate = path;
    // Every candidate is built from the original path, so numbers do not pile up: "a.b.png" is
    // followed by "a.b (2).png" and "a.b (3).png". The loop ends only when the test accepts a
    // name.
    for (int number = 2; taken(candidate); ++number)
        candidate = info.dir().filePath(
            QStringLiteral("%1 (%2).%3").arg(info.completeBaseName()).arg(number).arg(info.suffix()));
    return candidate;
}

}
