#pragma once

#include "storedfields.h"

#include <QByteArray>
#include <QFuture>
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
    // The bytes of the stored file: the imported file as it was read, or, for an image handed over in
    // memory, the image encoded once in the background. A save writes them as they are, so an asset is
    // never re-encoded; the image is decoded from them at the size it is drawn, and kept only in the
    // program's decoded-image cache.
    QFuture<QByteArray> fileData;
    // False while a record read from a document has not received its file yet.
    bool hasFile = false;
    // What the stored record held that this version does not write as it stood, written back with it.
    StoredFields storedFields;
};

Q_DECLARE_METATYPE(AssetInfo)
