#pragma once

#include "capturemodel.h"
#include "document.h"

#include <QByteArray>
#include <QImage>
#include <QCborMap>
#include <QList>
#include <QPair>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>

namespace DocumentTestSupport {

// A capture model with frames of the given sizes and a selection in logical pixels; the caller (or
// the document it is given to) owns it.
CaptureModel* makeCapture(const QList<QSize>& frameSizes, const QRect& selection, double devicePixelRatio = 1.0);

// A document around a capture of one 800 x 600 frame, all of it selected.
std::unique_ptr<Document> makeDocument();

// Runs the deletions that the model scheduled through the event loop.
void flushDeletes();

// Writes a document of that many frames of incompressible noise to the path: one encoded image whose
// bytes stand in every frame file, so that writing it is quick and saving it again takes its time.
bool writeSlowSavingDocument(const QString& path, int frameCount, const QSize& frameSize);

// Writes a capture of the image to the path as the program saves one; its title is the file's name.
bool writeImageDocument(const QString& path, const QImage& image);
// How many annotations the saved document at the path holds; -1 when it does not load.
int annotationCount(const QString& path);

// A document's archive as its entries, name and bytes, in the order they stand.
using Entries = QList<QPair<QString, QByteArray>>;

// A capture of two 64x48 frames, one red and one blue, written to its frames folder.
CaptureModel* twoFrameCapture();
// The document saved as source.kescapture under the folder, as its archive entries; empty when it did not save.
Entries entriesOf(Document& document, const QString& folder);
// A saved document with two frames, two annotations and one asset, as its archive entries; the
// document is saved under the folder.
Entries savedEntries(const QString& folder);
// Writes the entries as an archive, each deflated but the one named storedName.
bool writeArchive(const QString& path, const Entries& entries, const QString& storedName = QString());

// The entries with their frames replaced by frames recorded at the sizes, each drawn from a copy of file.
void replaceFrames(Entries& entries, const QList<QSize>& recorded, const QByteArray& file);
// The entries with count more asset records like the first, each with its own copy of file.
void addAssets(Entries& entries, int count, const QByteArray& file, const QSize& size);

// Points the directory records of the entries at the stored data of target, which has the same bytes
// and a name of the same length: the archive is rewritten in place.
bool shareStoredData(const QString& path, const QStringList& names, const QString& target);

// A PNG of one colour.
QByteArray encodedPng(const QSize& size);
// The first bytes of an image file of the format ("png", "webp" or "tiff") declaring the size, with
// almost none of its pixels: what a reader learns from the header before it decodes.
QByteArray imageHeader(const QByteArray& format, const QSize& size);
// A PNG of the size, bit depth and colour type whose rows (a filter byte and zeros each) are deflated at
// the best compression, its data cut to dataSize bytes when that is given.
QByteArray zeroPng(const QSize& size, quint8 depth, quint8 colorType, qsizetype dataSize = -1);
// A small JPEG written to the path with the bytes of padding, sparse on disk: "after" its end marker,
// "inside" as stray bytes before its scan, or "comments" as comment segments of the largest length
// after its start marker, only their heads written. Its frame header declares the size when one is given.
bool writePaddedJpeg(const QString& path, const QString& layout, qint64 padding, const QSize& declared = {});
// An annotation section of `count` records, each holding the annotation map, in order.
QByteArray annotationBundle(int count, const QCborMap& annotation);

// The section with every key written twice, first with null: a reader that takes the first of two
// sees none of the content.
QByteArray withRepeatedKeys(const QByteArray& section);
// The section with one field of the wrong type: the frame list a map, the first asset's id a number.
QByteArray withRetypedField(const QByteArray& section);

}
