#pragma once

#include "barcoderesult.h"

#include <QImage>
#include <QList>

struct BarcodeDecodeProfile;

// Finds and reads every QR code and bar code in an image. The image is read as it is and, when at least
// 15 % of it is dark, once more from a lifted copy whose dark background is painted white; both reads'
// results are returned, the first read's first. Keeps no state; safe on any number of threads at once.
class BarcodeDecoder
{
public:
    static QList<BarcodeResult> decode(const QImage& image);
    // The same, noting where the time went when profile is given.
    static QList<BarcodeResult> decode(const QImage& image, BarcodeDecodeProfile* profile);

private:
    // One read of an 8-bit grey image and of its inverse: at most 32 codes, in the library's order.
    static QList<BarcodeResult> decodePass(const QImage& grey, BarcodeDecodeProfile* profile);
};
