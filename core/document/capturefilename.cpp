#include "capturefilename.h"

#include "documentserializer.h"
#include "kescaptureformat.h"

#include <QDir>

namespace CaptureFileName {

QString freePath(const QString& folder, const QDateTime& time, const IsTaken& taken)
{
    const QString stem = QDir::cleanPath(folder + QLatin1Char('/') + DocumentSerializer::generateCaptureBaseName(time));
    QString path = stem + KescaptureFormat::extension();
    for (int number = 2; taken(path); ++number)
        path = QStringLiteral("%1 (%2)%3").arg(stem).arg(number).arg(KescaptureFormat::extension());
    return path;
}

}
