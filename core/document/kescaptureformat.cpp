#include "kescaptureformat.h"

#include "cborserializationutils.h"

#include <QCborValue>

#include <algorithm>
#include <limits>

namespace {

// A floating-point value is truncated; a missing key, any other type and a number without an integer
// (NaN, out of range) count as 0. The result is held to the 32-bit range the messages use.
int lenientVersionPart(const QCborMap& version, QLatin1StringView key)
{
    const qint64 value = CborSerializationUtils::readInteger(version.value(key), 0);
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}

QString manifestCompatibilityError(const QCborMap& manifest)
{
    const QCborMap format = manifest.value(QLatin1StringView("formatVersion")).toMap();
    const QCborValue formatMajor = format.value(QLatin1StringView("major"));
    const QCborValue formatMinor = format.value(QLatin1StringView("minor"));
    if (!formatMajor.isInteger() || !formatMinor.isInteger())
        return QStringLiteral("This capture has an invalid file manifest. Your capture has not been changed.");

    const QCborMap reader = manifest.value(QLatin1StringView("minReaderVersion")).toMap();
    const int readerMajor = lenientVersionPart(reader, QLatin1StringView("major"));
    const int readerMinor = lenientVersionPart(reader, QLatin1StringView("minor"));
    if (readerMajor > KescaptureFormat::SupportedMajor
        || (readerMajor == KescaptureFormat::SupportedMajor && readerMinor > KescaptureFormat::SupportedMinor)) {
        return QStringLiteral("Update Kestrelio to open this capture. It was saved in a newer file format (%1.%2; "
                              "this version supports %3.%4). Your capture has not been changed.")
            .arg(readerMajor)
            .arg(readerMinor)
            .arg(KescaptureFormat::SupportedMajor)
            .arg(KescaptureFormat::SupportedMinor);
    }

    const int major = lenientVersionPart(format, QLatin1StringView("major"));
    if (major > KescaptureFormat::SupportedMajor) {
        return QStringLiteral("Update Kestrelio to open this capture. It was saved in a newer file format (%1; "
                              "this version supports %2). Your capture has not been changed.")
            .arg(major)
            .arg(KescaptureFormat::SupportedMajor);
    }
    return {};
}
