/*
 * Tests how RiveQtFactory decodes images and passes other requests on, with a raster render
 * context behind it. PNG bytes made in memory go through decodeImage, and the result is cast to
 * riv::RasterImage so that its pixels, its levels and its choice of level can be read. Forwarding
 * is checked with two counting contexts, whose counters show where the calls arrived. The factory
 * is handed a plain pointer to the context, so the tests declare the context first and destroy it
 * last.
 */
#include "riveqtfactory.h"
#include "rivfixture.h"
#include "rivrastercontext.h"
#include "rivrasterobjects.h"

#include <QImageReader>
#include <QTest>

using rivfixture::Rgba;

namespace {

// A raster render context that counts the objects asked of it.
class CountingContext final : public riv::RasterRenderContext
{
public:
    std::shared_ptr<riv::RenderPath> makeRenderPath(const riv::RawPath &path, riv::FillRule rule) override
    {
        ++paths;
        return RasterRenderContext::makeRenderPath(path, rule);
    }
    std::shared_ptr<riv::RenderPath> makeEmptyRenderPath() override
    {
        ++paths;
        return RasterRenderContext::makeEmptyRenderPath();
    }
    std::shared_ptr<riv::RenderPaint> makeRenderPaint() override
    {
        ++paints;
        return RasterRenderContext::makeRenderPaint();
    }
    std::shared_ptr<riv::RenderShader> makeLinearGradient(float sx, float sy, float ex, float ey, const quint32 *c,
                                                          const float *s, qsizetype n) override
    {
        ++shaders;
        return RasterRenderContext::makeLinearGradient(sx, sy, ex, ey, c, s, n);
    }
    std::shared_ptr<riv::RenderShader> makeRadialGradient(float cx, float cy, float r, const quint32 *c, const float *s,
                                                          qsizetype n) override
    {
        ++shaders;
        return RasterRenderContext::makeRadialGradient(cx, cy, r, c, s, n);
    }
    std::shared_ptr<riv::RenderImage> decodeImage(QByteArrayView bytes) override
    {
        ++images;
        return RasterRenderContext::decodeImage(bytes);
    }

    // Both path methods share one counter and both gradients another, so one call to each override
    // gives 2, 1, 2 and 1. The base class still makes the object, so callers get a usable result.
    int paths = 0, paints = 0, shaders = 0, images = 0;
};

QByteArray pngOfSize(int width, int height)
{
    // A new QImage has undefined pixels, so it is filled before encoding. The tests that use it
    // never read the colour.
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return rivfixture::png(image);
}

void makeOneOfEach(riv::Factory *factory)
{
    // Both arrays need as many entries as the last argument of the gradient calls, here 2.
    const quint32 colours[] = { 0xFF000000, 0xFFFFFFFF };
    const float stops[] = { 0, 1 };
    factory->makeRenderPath(riv::RawPath(), riv::FillRule::EvenOdd);
    factory->makeEmptyRenderPath();
    factory->makeRenderPaint();
    factory->makeLinearGradient(0, 0, 1, 1, colours, stops, 2);
    factory->makeRadialGradient(0, 0, 1, colours, stops, 2);
    factory->decodeImage(pngOfSize(2, 2));
}

} // namespace

class tst_RiveQtFactory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void decodesToPremultipliedPixels();
    void rejectsWhatIsNoImage_data();
    void rejectsWhatIsNoImage();
    void mipLevels_data();
    void mipLevels();
    void drawsFromTheLevelNearestTheScale_data();
    void drawsFromTheLevelNearestTheScale();
    void forwardsToTheInnerFactory_data();
    void forwardsToTheInnerFactory();
};

void tst_RiveQtFactory::initTestCase()
{
    // The limit is in megabytes and holds for the whole process. The largest image here, 300 × 300
    // at 4 bytes a pixel, takes 360,000 bytes and stays far below it.
    QImageReader::setAllocationLimit(64);
}

void tst_RiveQtFactory::decodesToPremultipliedPixels()
{
    QImage source(2, 1, QImage::Format_ARGB32);
    source.setPixel(0, 0, qRgba(255, 0, 0, 128));
    source.setPixel(1, 0, qRgba(0, 64, 255, 255));
    riv::RasterRenderContext context;
    RiveQtFactory factory(&context, nullptr);
    const std::shared_ptr<riv::RenderImage> image = factory.decodeImage(rivfixture::png(source));
    // The cast gives null for a failed decode as well as for another kind of image, so one check
    // covers both.
    const auto *raster = dynamic_cast<const riv::RasterImage *>(image.get());
    QVERIFY(raster);
    QCOMPARE(raster->width(), 2);
    QCOMPARE(raster->height(), 1);
    const QImage &pixels = raster->level(0);
    QCOMPARE(pixels.format(), QImage::Format_RGBA8888_Premultiplied);
    QCOMPARE(pixels.bytesPerLine(), 8);
    // Premultiplying scales red by alpha: 255 × 128 / 255 = 128. The second pixel is opaque and
    // keeps its colours.
    QCOMPARE(rivfixture::at(pixels, 0, 0), (Rgba{ 128, 0, 0, 128 }));
    QCOMPARE(rivfixture::at(pixels, 1, 0), (Rgba{ 0, 64, 255, 255 }));
}

void tst_RiveQtFactory::rejectsWhatIsNoImage_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("text") << QByteArray("no image reader accepts this");
    // The signature is 8 bytes long, so the data starts like a PNG but has no header to give a
    // size.
    QTest::newRow("a PNG signature and nothing else") << pngOfSize(4, 4).left(8);
}

void tst_RiveQtFactory::rejectsWhatIsNoImage()
{
    QFETCH(QByteArray, bytes);
    riv::RasterRenderContext context;
    RiveQtFactory factory(&context, nullptr);
    QVERIFY(!factory.decodeImage(bytes));
}

void tst_RiveQtFactory::mipLevels_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("levels");
    QTest::newRow("1 × 1") << QSize(1, 1) << 1;
    QTest::newRow("2 × 1") << QSize(2, 1) << 2;
    // The longer side sets the count: 256 halves eight times to reach 1, which makes nine levels.
    // 300 also gives nine, as halves round down: 300, 150, 75, 37, 18, 9, 4, 2, 1.
    QTest::newRow("256 × 100") << QSize(256, 100) << 9;
    QTest::newRow("300 × 300") << QSize(300, 300) << 9;
    QTest::newRow("1024 × 1") << QSize(1024, 1) << 11;
}

void tst_RiveQtFactory::mipLevels()
{
    QFETCH(QSize, size);
    QFETCH(int, levels);
    riv::RasterRenderContext context;
    RiveQtFactory factory(&context, nullptr);
    const std::shared_ptr<riv::RenderImage> image = factory.decodeImage(pngOfSize(size.width(), size.height()));
    const auto *raster = dynamic_cast<const riv::RasterImage *>(image.get());
    QVERIFY(raster);
    QCOMPARE(raster->mipLevels(), levels);
    // Each level halves the one before, down to a single pixel.
    for (int i = 0; i < levels; ++i)
        QCOMPARE(raster->level(i).size(), QSize(std::max(1, size.width() >> i), std::max(1, size.height() >> i)));
    // The shorter side waits at 1 for the longer one: for 256 × 100, level 7 is 2 × 1, because 100
    // >> 7 is 0 and is raised to 1.
    QCOMPARE(raster->level(levels - 1).size(), QSize(1, 1));
}

void tst_RiveQtFactory::drawsFromTheLevelNearestTheScale_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<int>("level");
    // A 64 × 64 image has seven levels, 64 down to 1.
    QTest::newRow("enlarged") << 3.0 << 0;
    QTest::newRow("one to one") << 1.0 << 0;
    QTest::newRow("half") << 0.5 << 1;
    // Level n suits a scale of 1 / 2ⁿ, so 0.3 lies between level 1 (0.5) and level 2 (0.25),
    // closer to the second.
    QTest::newRow("nearer a quarter than a half") << 0.3 << 2;
    QTest::newRow("an eighth") << 0.125 << 3;
    // Halving to 0.001 would take about ten levels, so the answer stops at the last one, 6.
    QTest::newRow("past the smallest level") << 0.001 << 6;
    // No level matches a scale of 0; the full-size one is the answer.
    QTest::newRow("flat") << 0.0 << 0;
}

void tst_RiveQtFactory::drawsFromTheLevelNearestTheScale()
{
    QFETCH(qreal, scale);
    QFETCH(int, level);
    riv::RasterRenderContext context;
    RiveQtFactory factory(&context, nullptr);
    const std::shared_ptr<riv::RenderImage> image = factory.decodeImage(pngOfSize(64, 64));
    const auto *raster = dynamic_cast<const riv::RasterImage *>(image.get());
    QVERIFY(raster);
    QCOMPARE(raster->levelForScale(scale), level);
}

void tst_RiveQtFactory::forwardsToTheInnerFactory_data()
{
    QTest::addColumn<bool>("ownInner");
    QTest::newRow("an inner factory of its own") << true;
    QTest::newRow("no inner factory: the render context") << false;
}

void tst_RiveQtFactory::forwardsToTheInnerFactory()
{
    QFETCH(bool, ownInner);
    CountingContext context, inner;
    RiveQtFactory factory(&context, ownInner ? &inner : nullptr);
    QCOMPARE(factory.renderContext(), &context);
    makeOneOfEach(&factory);
    const CountingContext &answering = ownInner ? inner : context;
    QCOMPARE(answering.paths, 2);
    QCOMPARE(answering.paints, 1);
    QCOMPARE(answering.shaders, 2);
    // Images are decoded by the adapter itself, never by the inner factory.
    QCOMPARE(inner.images + context.images, 0);
    // With an inner factory present, the render context must not see the calls a second time.
    if (ownInner)
        QCOMPARE(context.paths + context.paints + context.shaders, 0);
}

QTEST_MAIN(tst_RiveQtFactory)
#include "tst_riveqtfactory.moc"
