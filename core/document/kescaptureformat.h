#pragma once

#include "kescaptureentries.h"

#include <QCborMap>
#include <QLatin1StringView>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The constants of the document file: its extension, the names of the entries readers look up,
// and the one format version this program reads and writes.
class KescaptureFormat : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString extension READ extension CONSTANT)
    Q_PROPERTY(QString suffix READ suffix CONSTANT)
    Q_PROPERTY(QString fileDialogFilter READ fileDialogFilter CONSTANT)
    Q_PROPERTY(QString imageFileDialogFilter READ imageFileDialogFilter CONSTANT)
    Q_PROPERTY(QString allSupportedFilter READ allSupportedFilter CONSTANT)

public:
    using QObject::QObject;

    static QString extension() { return QStringLiteral(".kescapture"); }
    static QString suffix() { return QStringLiteral("kescapture"); }
    static QString fileDialogFilter() { return QStringLiteral("kescapture files (*.kescapture)"); }
    static QString imageFileDialogFilter()
    {
        return QStringLiteral("Image files (*.png *.jpg *.jpeg *.webp *.tiff *.tif *.gif *.bmp)");
    }
    static QString allSupportedFilter()
    {
        return QStringLiteral("All supported files (*.kescapture *.png *.jpg *.jpeg *.webp *.tiff *.tif *.gif *.bmp);;")
            + fileDialogFilter() + QStringLiteral(";;") + imageFileDialogFilter();
    }

    static constexpr QLatin1StringView ManifestEntry{"manifest.cbor"};
    static constexpr QLatin1StringView FrameMetadataEntry{"frames/metadata.cbor"};
    static constexpr QLatin1StringView ThumbnailEntry = KescaptureEntries::Thumbnail;
    static constexpr QLatin1StringView AnnotationsEntry{"annotations.cbor"};
    static constexpr QLatin1StringView AssetsEntry{"assets.cbor"};
    static constexpr QLatin1StringView FramesPrefix{"frames/"};
    static constexpr QLatin1StringView AssetsPrefix{"assets/"};

    // What this writer produces: format 1.1, readable by 1.0 unless the frames need 1.1.
    static constexpr int WrittenFormatMinor = 1;
    static constexpr QLatin1StringView AppVersion{"1.3.3"};

    // What a real document holds, with a wide margin: the largest CBOR section or thumbnail a reader
    // takes, and the data items one section may hold.
    static constexpr qint64 MaxSectionSize = qint64(64) << 20;
    static constexpr qint64 MaxSectionItems = 4000000;

    static constexpr int SupportedMajor = 1;
    static constexpr int SupportedMinor = 1;
};

// Empty when a file with this manifest may be opened, else the complete user-facing reason.
// Pure: any thread.
QString manifestCompatibilityError(const QCborMap& manifest);
