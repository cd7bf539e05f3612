#pragma once

#include <QSize>
#include <QString>
#include <QtGlobal>

// How much image a document may hold in the program: no more than a screen capture can be. Past these
// an image is not opened, a capture is refused and images inside a document are left out (the document
// opens read-protected), each time with a message that names the limit.
namespace DocumentLimits {

// The largest texture the renderer is asked to take, on either side.
constexpr int MaxImageSide = 16384;
// Decoded pixels of any one image (the largest image an import keeps, 8192x8192)...
constexpr qint64 MaxImagePixels = qint64(8192) * 8192;
// ... and of a document's frames and images together.
constexpr qint64 MaxDocumentPixels = 3 * MaxImagePixels;
// The memory the editor gives the drawn shadows of one document's annotations: with the most
// annotations a document holds, which take about 800 MB without shadows, the program stays within a
// GiB above its idle memory. That is some 140 shadows of a few hundred pixels, or two of annotations
// 4,096 pixels wide; past it the annotations on top draw without their shadow, which they keep.
constexpr qint64 MaxShadowBytes = qint64(128) << 20;

qint64 pixelCount(const QSize& size);
// Why one image of this size is not opened; empty when it fits. An image whose size cannot be read is refused.
QString imageRefusal(const QSize& size);
// Why a document holding this many decoded pixels is not opened whole; empty when it fits.
QString documentRefusal(qint64 pixels);
// What the user is told of images a document holds past its pixels, which are left out.
QString imagesLeftOut();
// What the user is told when a document's shadows take more than `bytes` and some are not drawn.
QString shadowsLeftOut(qint64 bytes);

}
