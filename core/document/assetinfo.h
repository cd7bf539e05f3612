#pragma once

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QMetaType>
#include <QSize>
#include <QString>

// The record of one image asset of a document.
struct AssetInfo
{
    QString assetId;
    QString type;
    // A bare file name inside the document's asset folder, never a path.
    QString filePath;
    QSize size{-1, -1};
    // Null while a record read from a document has not received its image yet.
    QImage image;
    // The bytes of the stored file: the imported file as it was read, or, for an image handed over in
    // memory, the image encoded once in the background. A save writes them as they are, so an asset is
    // never re-encoded. Set exactly when `image` is not null.
    QFuture<QByteArray> fileData;
};

Q_DECLARE_METATYPE(AssetInfo)
