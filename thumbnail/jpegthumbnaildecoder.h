#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// Decodes the stored JPEG picture of a document, and nothing else: the header is checked before any
// pixel is decoded, the decode runs at the smallest DCT scale that still covers the wanted size, and
// any warning, a side of 0 or above MaxSide, or more than MaxScans scans ends it.
class JpegThumbnailDecoder
{
public:
    static constexpr int MaxSide = 4096;
    static constexpr int MaxScans = 100;

    // The image's size from its header; invalid when the header is refused.
    static QSize readSize(const QByteArray& jpeg);
    // The image decoded to at least minimumSize (or whole when smaller), converted to sRGB;
    // null on any failure.
    static QImage decode(const QByteArray& jpeg, const QSize& minimumSize);
};
