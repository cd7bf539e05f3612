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
    // never re-encoded. Set when `image` is not null, and for a loaded asset not decoded yet.
    QFuture<QByteArray> fileData;
    // A loaded asset's file is decoded on its first use, not when the document opens.
    bool decodePending = false;
};

Q_DECLARE_METATYPE(AssetInfo)
