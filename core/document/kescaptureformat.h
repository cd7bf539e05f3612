#pragma once

#include <QCborMap>
#include <QLatin1StringView>
#include <QObject>
#include <QString>

// The constants of the document file: its extension, the names of the entries readers look up,
// and the one format version this program reads and writes.
class KescaptureFormat : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString extension READ extension CONSTANT)
    Q_PROPERTY(QString suffix READ suffix CONSTANT)

public:
    using QObject::QObject;

    static QString extension() { return QStringLiteral(".kescapture"); }
    static QString suffix() { return QStringLiteral("kescapture"); }

    static constexpr QLatin1StringView ManifestEntry{"manifest.cbor"};
    static constexpr QLatin1StringView FrameMetadataEntry{"frames/metadata.cbor"};
    static constexpr QLatin1StringView ThumbnailEntry{"thumbnail.jpg"};

    static constexpr int SupportedMajor = 1;
    static constexpr int SupportedMinor = 1;
};

// Empty when a file with this manifest may be opened, else the complete user-facing reason.
// Pure: any thread.
QString manifestCompatibilityError(const QCborMap& manifest);
