#pragma once

#include <QByteArray>
#include <QImage>

// A fast PNG encoder on zlib: one deflate pass at a low level over rows with the SUB filter, 8-bit RGB
// when every pixel is opaque and straight RGBA otherwise, the image's resolution as a pHYs chunk.
class PngWriter
{
public:
    // Empty bytes for a null image or when deflate fails.
    static QByteArray encode(const QImage& image, int compressionLevel = DefaultCompressionLevel);

    static constexpr int DefaultCompressionLevel = 1;
};
