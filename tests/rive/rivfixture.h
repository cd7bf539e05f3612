#pragma once

#include "rivdocument.h"

#include <QByteArray>
#include <QDir>
#include <QImage>

#include <memory>

namespace riv {
class ArtboardInstance;
class Factory;
class File;
}

// Fixtures for the runtime's drawing tests: files compiled from short descriptions, frames drawn straight onto
// an image, and pixels read back as premultiplied RGBA.
namespace rivfixture {

struct Rgba
{
    int r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba &) const = default;
};

QString describe(const Rgba &rgba);
char *toString(const Rgba &rgba);

riv::Document compile(const QByteArray &description, const QDir &folder = QDir());
std::shared_ptr<riv::File> import(const riv::Document &document, riv::Factory *factory);
std::shared_ptr<riv::File> import(const QByteArray &description, riv::Factory *factory);
// Artboards that each nest the next one that many times, levels deep: few bytes, and a power of instances.
riv::Document fannedArtboards(int levels, int width);

// A transparent frame.
QImage frame(const QSize &size);
// The artboard drawn at the frame's top left, one unit per pixel, through a raster render context of its own.
QImage draw(riv::ArtboardInstance *artboard, const QSize &size);

Rgba at(const QImage &image, int x, int y);
// Whether each channel is within tolerance.
bool near(const Rgba &actual, const Rgba &expected, int tolerance);
QByteArray png(const QImage &image);

} // namespace rivfixture
