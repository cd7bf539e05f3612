/*
 * Turns a JSON description into an imported file, and an artboard into pixels a test can compare.
 * An import writes the document to bytes and reads those back, so a fixture passes through both
 * the writer and the importer. A fixture that fails to compile or import ends the whole test
 * program with qFatal instead of failing one test.
 */
#include "rivfixture.h"

#include "rivartboardinstance.h"
#include "rivcompiler.h"
#include "rivfile.h"
#include "rivrastercontext.h"
#include "rivrenderer.h"
#include "rivwriter.h"

#include <QBuffer>
#include <QTest>

namespace rivfixture {

riv::Document compile(const QByteArray &description, const QDir &folder)
{
    QString error;
    const std::optional<riv::Document> document = riv::Compiler::compile(description, folder, &error);
    if (!document)
        qFatal("fixture: %s", qPrintable(error));
    return *document;
}

std::shared_ptr<riv::File> import(const riv::Document &document, riv::Factory *factory)
{
    riv::ImportResult result = riv::ImportResult::Malformed;
    std::shared_ptr<riv::File> file = riv::File::import(riv::Writer::write(document), factory, &result);
    if (!file)
        qFatal("fixture: import failed with %d", int(result));
    return file;
}

std::shared_ptr<riv::File> import(const QByteArray &description, riv::Factory *factory)
{
    return import(compile(description), factory);
}

// The last level gets no nodes, which ends the nesting. With levels 2 and width 3 the document
// holds three artboards, while an instance of the first makes 1 + 3 + 9 = 13 of them.
riv::Document fannedArtboards(int levels, int width)
{
    riv::Document document;
    for (int level = 0; level <= levels; ++level) {
        riv::Artboard artboard{ .name = "fan" + QByteArray::number(level), .width = 1, .height = 1 };
        for (int n = 0; level < levels && n < width; ++n)
            artboard.nodes.append(riv::Node{ .kind = riv::NodeKind::NestedArtboard, .artboard = level + 1 });
        document.artboards.append(artboard);
    }
    return document;
}

QImage frame(const QSize &size)
{
    QImage image(size, QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage draw(riv::ArtboardInstance *artboard, const QSize &size)
{
    QImage image = frame(size);
    riv::RasterRenderContext context;
    const std::unique_ptr<riv::Renderer> renderer = context.beginFrame(&image);
    artboard->draw(renderer.get());
    return image;
}

Rgba at(const QImage &image, int x, int y)
{
    Q_ASSERT(image.format() == QImage::Format_RGBA8888_Premultiplied);
    // This format keeps red, green, blue and alpha as bytes in that order on every platform, so
    // the pixel at x = 3 starts at byte 12 of its row.
    const uchar *p = image.constScanLine(y) + 4 * x;
    return Rgba{ p[0], p[1], p[2], p[3] };
}

bool near(const Rgba &actual, const Rgba &expected, int tolerance)
{
    return std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance
           && std::abs(actual.b - expected.b) <= tolerance && std::abs(actual.a - expected.a) <= tolerance;
}

QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QString describe(const Rgba &rgba)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(rgba.r).arg(rgba.g).arg(rgba.b).arg(rgba.a);
}

char *toString(const Rgba &rgba)
{
    // QCOMPARE finds this overload by argument lookup; the string is allocated for the caller to
    // free.
    return QTest::toString(describe(rgba));
}

} // namespace rivfixture
