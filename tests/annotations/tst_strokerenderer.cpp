/*
 * Checks how freehand strokes become triangles and then pixels. Shader packs, materials and single
 * segments are tested first without the outline algorithm; after that StrokeRenderer is attached
 * to pen and highlighter annotations, and its vertices, bounds and grabbed images are examined.
 * The recurring rule is that live appending keeps what is already built, while other edits must
 * end with the same vertices, bit for bit, as a new renderer would build. Many cases share one
 * small OpenGL window, which cleanup() empties between them.
 */
#include "highlighterannotation.h"
#include "logger.h"
#include "penannotation.h"
#include "strokematerial.h"
#include "strokerenderer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QtGui/private/qshader_p.h>
#include <QSGGeometryNode>
#include <QSignalSpy>
#include <QSurfaceFormat>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

const QColor background(Qt::white);
// Far from white in green and blue, so no pixel can match both colours within the tolerance of
// isColour().
const QColor ink(200, 30, 40);

// One segment drawn by the stroke material alone, so the shaders can be checked without the
// outline algorithm in between.
class SegmentItem : public QQuickItem
{
public:
    SegmentItem(const QPointF& p0, double r0, const QPointF& p1, double r1, QQuickItem* parent)
        : QQuickItem(parent)
        , m_p0(p0)
        , m_p1(p1)
        , m_r0(r0)
        , m_r1(r1)
    {
        // Without this flag the scene graph never calls updatePaintNode() and the item stays
        // blank.
        setFlag(ItemHasContents);
    }

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*) override
    {
        // The segment never changes after construction, so the first node is reused as it is.
        if (oldNode)
            return oldNode;
        auto* node = new QSGGeometryNode;
        auto* geometry = new QSGGeometry(StrokeRenderer::StrokeAttributeSet, 6);
        geometry->setDrawingMode(QSGGeometry::DrawTriangles);
        auto* vertex = static_cast<StrokeVertex*>(geometry->vertexData());
        // Two triangles, 0-1-2 and 0-2-3, make the quad without an index buffer. The six vertices
        // share the end points and radii and differ in the corner number. The first two fields
        // stay 0, so the shader has to place each corner from the rest.
        for (const int corner : {0, 1, 2, 0, 2, 3}) {
            *vertex++ = {0, 0, float(m_p0.x()), float(m_p0.y()), float(m_p1.x()), float(m_p1.y()), float(m_r0),
                         float(m_r1), float(corner)};
        }
        node->setGeometry(geometry);
        // Geometry and material are handed to the node, which deletes them with itself. Without
        // the two ownership flags both would leak.
        node->setFlag(QSGNode::OwnsGeometry);
        auto* material = new StrokeMaterial;
        material->setColor(ink);
        node->setMaterial(material);
        node->setFlag(QSGNode::OwnsMaterial);
        return node;
    }

private:
    QPointF m_p0;
    QPointF m_p1;
    double m_r0;
    double m_r1;
};

// The tolerance of 8 per channel allows for rounding in blending and in the grab. Alpha is not
// compared.
bool isColour(const QImage& image, const QPoint& pixel, const QColor& expected)
{
    constexpr int tolerance = 8;
    const QColor actual = image.pixelColor(pixel);
    return qAbs(actual.red() - expected.red()) <= tolerance && qAbs(actual.green() - expected.green()) <= tolerance
           && qAbs(actual.blue() - expected.blue()) <= tolerance;
}

// A failing QVERIFY2 returns from this helper but not from the test that called it. A caller with
// more checks to make has to ask QTest::currentTestFailed() itself.
void verifyPixels(const QImage& image, const QList<QPoint>& inside, const QList<QPoint>& outside)
{
    for (const QPoint& pixel : inside)
        QVERIFY2(isColour(image, pixel, ink),
                 qPrintable(QStringLiteral("(%1, %2) is not stroke coloured").arg(pixel.x()).arg(pixel.y())));
    for (const QPoint& pixel : outside)
        QVERIFY2(isColour(image, pixel, background),
                 qPrintable(QStringLiteral("(%1, %2) is not background").arg(pixel.x()).arg(pixel.y())));
}

// Compares raw bytes without tolerance: two builds count as equal only if they went through the
// same arithmetic. The size test comes first so that memcmp never reads past the shorter list.
bool sameVertices(const QList<StrokeVertex>& a, const QList<StrokeVertex>& b)
{
    return a.size() == b.size() && std::memcmp(a.constData(), b.constData(), a.size() * sizeof(StrokeVertex)) == 0;
}

// Three values a point: x, y and pressure. Points are 9 units apart in x, so 30 of them run from
// 40 to 301, and data.mid(0, 30) is the first ten points.
QVariantList wavyStroke(int count)
{
    QVariantList data;
    for (int i = 0; i < count; ++i)
        data << 40.0 + i * 9.0 << 100.0 + 25.0 * std::sin(i * 0.4) << 0.5;
    return data;
}

}

Q_DECLARE_METATYPE(QList<QPoint>)

class TestStrokeRenderer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Requested before show(), because the back end can no longer be changed once the scene
        // graph has started.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        m_window.resize(400, 200);
        m_window.setColor(background);
        m_window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_window));
        // Custom materials draw nothing on the software scene graph: every pixel test below
        // would pass vacuously there.
        QCOMPARE(m_window.rendererInterface()->graphicsApi(), QSGRendererInterface::OpenGL);
    }

    // Renderers and segment items belong to the content item and are deleted here, after a test's
    // local annotations are already gone. A renderer therefore has to outlive its annotation. The
    // log level is reset here too, so it is restored even if the test that raised it fails early.
    void cleanup()
    {
        qDeleteAll(m_window.contentItem()->childItems());
        Logger::s_logLevel = Logger::Info;
    }

    void shaderPacksServeEveryBackEnd_data()
    {
        QTest::addColumn<QString>("pack");
        QTest::addColumn<QShader::Stage>("stage");
        QTest::addColumn<bool>("batchable");
        QTest::newRow("vertex") << ":/shaders/ui/shaders/stroke.vert.qsb" << QShader::VertexStage << true;
        QTest::newRow("fragment") << ":/shaders/ui/shaders/stroke.frag.qsb" << QShader::FragmentStage << false;
    }

    void shaderPacksServeEveryBackEnd()
    {
        QFETCH(QString, pack);
        QFETCH(QShader::Stage, stage);
        QFETCH(bool, batchable);

        QFile file(pack);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(pack));
        const QShader shader = QShader::fromSerialized(file.readAll());
        QVERIFY(shader.isValid());
        QCOMPARE(shader.stage(), stage);

        // SPIR-V for Vulkan, GLSL for desktop OpenGL and OpenGL ES, HLSL and Metal for the others.
        const QList<QPair<QShader::Source, QShaderVersion>> required = {
            {QShader::SpirvShader, QShaderVersion(100)},
            {QShader::GlslShader, QShaderVersion(100, QShaderVersion::GlslEs)},
            {QShader::GlslShader, QShaderVersion(120)},
            {QShader::GlslShader, QShaderVersion(150)},
            {QShader::HlslShader, QShaderVersion(50)},
            {QShader::MslShader, QShaderVersion(12)},
        };
        for (const auto& [source, version] : required) {
            QVERIFY(!shader.shader(QShaderKey(source, version)).shader().isEmpty());
            // The scene graph asks for the batchable variant of a vertex shader whenever it can merge.
            const bool hasBatchable =
                !shader.shader(QShaderKey(source, version, QShader::BatchableVertexShader)).shader().isEmpty();
            // Compared both ways: the vertex pack must have the variant for each listed target,
            // and the fragment pack must have it for none.
            QCOMPARE(hasBatchable, batchable);
        }
    }

    // The order is that of the packed 32-bit colour, alpha then red, green and blue. 0xff0b0000
    // beats 0xff0affff although green and blue are smaller, because red weighs more.
    void materialsCompareByColour_data()
    {
        QTest::addColumn<QColor>("mine");
        QTest::addColumn<QColor>("theirs");
        QTest::addColumn<int>("order");

        QTest::newRow("same colour") << QColor(10, 20, 30) << QColor(10, 20, 30) << 0;
        QTest::newRow("smaller blue") << QColor(10, 20, 30) << QColor(10, 20, 31) << -1;
        QTest::newRow("larger red") << QColor(11, 0, 0) << QColor(10, 255, 255) << 1;
        // Alpha is the top byte: an opaque colour sorts above any translucent one, unsigned.
        QTest::newRow("opaque above translucent") << QColor(0, 0, 0, 255) << QColor(255, 255, 255, 128) << 1;
    }

    void materialsCompareByColour()
    {
        QFETCH(QColor, mine);
        QFETCH(QColor, theirs);
        QFETCH(int, order);

        StrokeMaterial a;
        StrokeMaterial b;
        a.setColor(mine);
        b.setColor(theirs);
        QCOMPARE(a.compare(&b), order);
        // Swapping the two must flip the sign, or sorting by material would have no consistent
        // order.
        QCOMPARE(b.compare(&a), -order);
        // The scene graph merges nodes whose materials share a type and compare as 0, so two
        // instances have to return the same type object.
        QCOMPARE(a.type(), b.type());
        QVERIFY(a.flags().testFlag(QSGMaterial::Blending));
        QCOMPARE(StrokeMaterial().color(), QColor(Qt::black));
    }

    // The pixels lie a few units either side of the expected edge. For the equal radii of 20, (84,
    // 84) is about 22.6 from the centre and outside, though a square cap would cover it. For the
    // taper, (188, 108) is about 11.3 from the small circle's centre, beyond its radius of 8.
    void segmentFillsTaperedCapsule_data()
    {
        QTest::addColumn<QPointF>("p0");
        QTest::addColumn<double>("r0");
        QTest::addColumn<QPointF>("p1");
        QTest::addColumn<double>("r1");
        QTest::addColumn<QList<QPoint>>("inside");
        QTest::addColumn<QList<QPoint>>("outside");

        QTest::newRow("equal radii: a box with round caps")
            << QPointF(100, 100) << 20.0 << QPointF(200, 100) << 20.0
            << QList<QPoint>{{150, 100}, {150, 118}, {150, 82}, {82, 100}, {218, 100}, {90, 90}, {210, 110}}
            << QList<QPoint>{{150, 123}, {150, 77}, {77, 100}, {223, 100}, {84, 84}, {216, 116}};
        // c = 0.4: the straight edges lie on the outer tangents, y = 26.2 above the axis at x = 140.
        QTest::newRow("tapered: hull of two circles")
            << QPointF(100, 100) << 40.0 << QPointF(180, 100) << 8.0
            << QList<QPoint>{{62, 100}, {140, 124}, {140, 76}, {186, 100}, {100, 138}}
            << QList<QPoint>{{57, 100}, {140, 129}, {140, 71}, {191, 100}, {188, 108}, {64, 64}};
        // The centres are 20 apart and the radii differ by 25, so the ratio is 1.25. Above 1 the
        // circles have no common outer tangent, and there is no hull edge to draw.
        QTest::newRow("one circle inside the other draws nothing")
            << QPointF(100, 100) << 30.0 << QPointF(120, 100) << 5.0 << QList<QPoint>{}
            << QList<QPoint>{{100, 100}, {110, 100}, {120, 100}, {90, 110}};
        // With both ends in one place the segment has no direction from which to build a quad.
        QTest::newRow("a segment without length draws nothing")
            << QPointF(100, 100) << 10.0 << QPointF(100, 100) << 10.0 << QList<QPoint>{}
            << QList<QPoint>{{100, 100}, {105, 100}};
        // c = 0.99 puts the normal factor above 10.
        QTest::newRow("too steep a taper draws nothing")
            << QPointF(100, 100) << 50.0 << QPointF(150, 100) << 0.5 << QList<QPoint>{}
            << QList<QPoint>{{100, 100}, {120, 100}, {90, 100}};
    }

    void segmentFillsTaperedCapsule()
    {
        QFETCH(QPointF, p0);
        QFETCH(double, r0);
        QFETCH(QPointF, p1);
        QFETCH(double, r1);
        QFETCH(QList<QPoint>, inside);
        QFETCH(QList<QPoint>, outside);

        new SegmentItem(p0, r0, p1, r1, m_window.contentItem());
        verifyPixels(m_window.grabWindow(), inside, outside);
    }

    // Thinning 0 makes the width independent of pressure, so the pressure values of 0 still give
    // the full radius of 15. In the tapers the axis is inked at x = 60, but (55, 108) is not, as
    // the stroke is still narrow there.
    void penStrokeIsDrawn()
    {
        PenAnnotation pen;
        pen.setThinning(0);
        pen.setStrokeWidth(30);
        pen.setConstrained(true);
        pen.setStrokeDataVariant({50, 100, 0, 350, 100, 0});
        StrokeRenderer* renderer = addRenderer(&pen);

        // Radius 15 away from the tapers, which take 90 units at each end and narrow to a point.
        verifyPixels(m_window.grabWindow(), {{200, 100}, {200, 112}, {200, 88}, {150, 100}, {60, 100}, {340, 100}},
                     {{200, 118}, {200, 82}, {40, 100}, {360, 100}, {200, 40}, {55, 108}, {345, 92}});
        // verifyPixels() cannot end this test by itself, so a failure there is caught here before
        // the bounds are checked.
        if (QTest::currentTestFailed())
            return;

        // The item covers the geometry, with room around it.
        QVERIFY(renderer->strokeBounds().contains(QRectF(50, 85, 300, 30)));
        QCOMPARE(renderer->size(), renderer->strokeBounds().size());
    }

    void strokeColourFollowsTheProperty()
    {
        HighlighterAnnotation highlighter;
        highlighter.setStrokeDataVariant({50, 100, 0.5, 350, 100, 0.5});
        StrokeRenderer* renderer = addRenderer(&highlighter);
        QVERIFY(isColour(m_window.grabWindow(), QPoint(200, 100), ink));

        QSignalSpy colourSpy(renderer, &StrokeRenderer::strokeColorChanged);
        renderer->setStrokeColor(Qt::blue);
        // Setting the colour it already has must not send a second signal.
        renderer->setStrokeColor(Qt::blue);
        QCOMPARE(colourSpy.count(), 1);
        QVERIFY(isColour(m_window.grabWindow(), QPoint(200, 100), Qt::blue));
    }

    void newStrokeIsBuiltAtOnceThenExtendedLive()
    {
        PenAnnotation pen;
        pen.setStrokeDataVariant({0, 0, 0, 100, 0, 0});
        StrokeRenderer* renderer = addRenderer(&pen);
        // The vertices are ready as soon as the annotation is set, without waiting for a frame.
        // Each segment takes six of them, hence the check on the remainder.
        const QList<StrokeVertex> built = renderer->vertices();
        QVERIFY(!built.isEmpty());
        QCOMPARE(built.size() % 6, 0);

        // Appending keeps everything built and adds at most one segment.
        pen.addPoint(130, 0, 0.5);
        pen.addPoint(160, 0, 0.5);
        const QList<StrokeVertex> extended = renderer->vertices();
        QVERIFY(extended.size() > built.size());
        // Two points were added, each allowed one segment of six vertices. More than that would
        // mean that something already built was built again.
        QVERIFY(extended.size() - built.size() <= 12);
        QVERIFY(std::memcmp(extended.constData(), built.constData(), built.size() * sizeof(StrokeVertex)) == 0);

        // A step that smooths to less than half a unit adds nothing.
        const QPointF end = lastSegmentEnd(renderer);
        pen.addPoint(end.x() + 0.6, end.y(), 0.5);
        QVERIFY(sameVertices(renderer->vertices(), extended));
    }

    // A layer of the settled part keeps its texture only if the part changes once a chunk, not once a point;
    // its bounds hold every settled quad. A rebuild changes the leading vertices and so the part.
    void settledPartGrowsByWholeChunks()
    {
        PenAnnotation pen;
        pen.setStrokeDataVariant({0, 100, 0.5, 3, 100, 0.5});
        StrokeRenderer* renderer = addRenderer(&pen);
        QSignalSpy settledSpy(renderer, &StrokeRenderer::settledChanged);
        constexpr int chunk = StrokeRenderer::settledChunkSegments * 6;
        // Runs until there are two chunks and more than ten further segments. The surplus gives
        // the second chunk time to settle, while a third is not to be reached.
        for (int i = 2; renderer->vertices().size() < 2 * chunk + 60; ++i)
            pen.addPoint(i * 3.0, 100 + 40 * std::sin(i / 9.0), 0.5);

        QCOMPARE(settledSpy.count(), 2);
        QCOMPARE(renderer->settledVertexCount(), 2 * chunk);
        const QRectF settled = renderer->settledBounds();
        for (int i = 0; i < renderer->settledVertexCount(); ++i) {
            const StrokeVertex& vertex = renderer->vertices().at(i);
            QVERIFY(settled.contains(QPointF(vertex.quadCornerX, vertex.quadCornerY)));
        }
        QVERIFY(renderer->strokeBounds().contains(settled));

        // Sets the same points again. The stroke looks no different, but the replacement forces a
        // rebuild, and the settled part has to be announced as changed even if its count comes out
        // the same.
        pen.setStrokeDataVariant(pen.strokeDataVariant());
        QCOMPARE(settledSpy.count(), 3);
        QCOMPARE(renderer->settledVertexCount() % chunk, 0);
        // A single point makes no segment, so nothing may stay settled from the stroke before.
        pen.setStrokeDataVariant({0, 100, 0.5});
        QCOMPARE(renderer->settledVertexCount(), 0);
        QVERIFY(renderer->settledBounds().isEmpty());
    }

    void tailOnlyLeavesTheSettledPartOut()
    {
        PenAnnotation pen;
        pen.setStrokeWidth(8);
        pen.setStrokeDataVariant({10, 100, 0.5, 12, 100, 0.5});
        StrokeRenderer* renderer = addRenderer(&pen);
        // One chunk settled and twenty segments of tail.
        const auto tailSegments = [renderer] {
            return (renderer->vertices().size() - renderer->settledVertexCount()) / 6;
        };
        // Points 2 units apart, until a chunk has settled and the tail has twenty segments. That
        // puts the sample 20 units past the settled end inside the tail.
        for (int i = 2; renderer->settledVertexCount() == 0 || tailSegments() < 20; ++i)
            pen.addPoint(10 + i * 2.0, 100, 0.5);
        const QPointF settledEnd(renderer->vertices().at(renderer->settledVertexCount() - 1).p1X, 100);
        const QPoint early(40, 100);
        const QPoint tail(int(settledEnd.x()) + 20, 100);
        // Both spots are shown to be inked first, so a missing early part below can be put down to
        // setTailOnly().
        QVERIFY(isColour(m_window.grabWindow(), early, ink));
        QVERIFY(isColour(m_window.grabWindow(), tail, ink));

        renderer->setTailOnly(true);
        QImage image = m_window.grabWindow();
        QVERIFY(isColour(image, early, background));
        QVERIFY(isColour(image, tail, ink));
        // The next point redraws the tail only.
        pen.addPoint(tail.x() + 40, 100, 0.5);
        image = m_window.grabWindow();
        QVERIFY(isColour(image, early, background));
        QVERIFY(isColour(image, tail + QPoint(12, 0), ink));

        renderer->setTailOnly(false);
        QVERIFY(isColour(m_window.grabWindow(), early, ink));
    }

    // Both pens get the same points except for one short step that adds no geometry. The skipped
    // step must not move the smoothing state either, or the segments after it would differ between
    // the two.
    void tooShortStepLeavesLiveStateUnchanged()
    {
        PenAnnotation withStep;
        PenAnnotation withoutStep;
        for (PenAnnotation* pen : {&withStep, &withoutStep}) {
            pen->setStrokeDataVariant({0, 0, 0, 100, 0, 0});
            pen->addPoint(140, 10, 0.5);
        }
        StrokeRenderer* a = addRenderer(&withStep);
        StrokeRenderer* b = addRenderer(&withoutStep);
        for (PenAnnotation* pen : {&withStep, &withoutStep})
            pen->addPoint(170, 20, 0.5);

        const QPointF end = lastSegmentEnd(a);
        withStep.addPoint(end.x() + 0.3, end.y() + 0.3, 0.5);
        for (PenAnnotation* pen : {&withStep, &withoutStep}) {
            pen->addPoint(200, 30, 0.5);
            pen->addPoint(240, 20, 0.5);
        }
        QVERIFY(sameVertices(a->vertices(), b->vertices()));
    }

    void liveGeometryMatchesAFreshBuildOnceFinished_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("thinning");
        QTest::newRow("pen") << "pen" << 70.0;
        QTest::newRow("pen without thinning") << "pen" << 0.0;
        QTest::newRow("highlight") << "highlight" << 25.0;
    }

    void liveGeometryMatchesAFreshBuildOnceFinished()
    {
        QFETCH(QString, type);
        QFETCH(double, thinning);

        const QVariantList data = wavyStroke(30);
        std::unique_ptr<FreehandAnnotation> stroke(makeStroke(type));
        stroke->setProperty("thinning", thinning);
        stroke->setStrokeDataVariant(data.mid(0, 6));
        StrokeRenderer* drawing = addRenderer(stroke.get());
        for (qsizetype i = 6; i < data.size(); i += 3)
            stroke->addPoint(data[i].toDouble(), data[i + 1].toDouble(), data[i + 2].toDouble());
        // Draws the live geometry once, so that the image taken at the end shows whether an
        // already drawn stroke is updated and not just one drawn for the first time.
        m_window.grabWindow();

        const QList<StrokeVertex> live = drawing->vertices();
        // Finishing rebuilds the outline, because the end is then known and a pen stroke can taper
        // towards it. The result has to be the same as for a renderer that never saw the live
        // phase.
        stroke->finalizeCreation();
        const QList<StrokeVertex> finished = drawing->vertices();
        QVERIFY(!sameVertices(live, finished));
        // The live geometry keeps its full width to the end; the finished pen stroke tapers.
        if (type == QLatin1String("pen"))
            QVERIFY(finished.last().radius1 < live.last().radius1);

        StrokeRenderer* fresh = addRenderer(stroke.get());
        QVERIFY(sameVertices(fresh->vertices(), finished));

        // Both continue the same way from where the stroke ended.
        stroke->addPoint(330, 90, 0.5);
        stroke->addPoint(360, 80, 0.5);
        QVERIFY(fresh->vertices().size() > finished.size());
        QVERIFY(sameVertices(fresh->vertices(), drawing->vertices()));

        // The appended segments reach the screen as well.
        const QImage image = m_window.grabWindow();
        // Index 30 is the x of point 10, at (130, about 81), so one sample comes from the body of
        // the wave and the other from its newly drawn end.
        QVERIFY(isColour(image, QPoint(qRound(data[30].toDouble()), qRound(data[31].toDouble())), ink));
        QVERIFY(isColour(image, lastSegmentEnd(drawing).toPoint(), ink));
    }

    // Samples far apart, as a fast pointer leaves them: the finished outline still reaches the last one,
    // and drawing on starts from there.
    void finishedStrokeEndsAtItsLastSample_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("thinning");
        QTest::addColumn<double>("step");
        QTest::newRow("pen, 25 px apart") << "pen" << 70.0 << 25.0;
        QTest::newRow("pen, 15 px apart") << "pen" << 70.0 << 15.0;
        QTest::newRow("pen without thinning") << "pen" << 0.0 << 25.0;
        QTest::newRow("highlight") << "highlight" << 25.0 << 25.0;
    }

    void finishedStrokeEndsAtItsLastSample()
    {
        QFETCH(QString, type);
        QFETCH(double, thinning);
        QFETCH(double, step);

        std::unique_ptr<FreehandAnnotation> stroke(makeStroke(type));
        stroke->setProperty("thinning", thinning);
        stroke->setStrokeDataVariant({20.0, 100.0, 0.5, 20.0 + step, 104.0, 0.5});
        StrokeRenderer* renderer = addRenderer(stroke.get());
        QPointF last;
        for (int i = 2; i < 12; ++i) {
            last = QPointF(20.0 + i * step, 100.0 + (i % 2) * 4.0);
            stroke->addPoint(last.x(), last.y(), 0.5);
        }
        // Smoothing leaves the live line behind the pointer, more so when samples are far apart.
        // With a step of 25 the last one is (20 + 11 * 25, 104) = (295, 104), and the finished
        // outline has to get within 0.01 of it.
        stroke->finalizeCreation();
        const QPointF end = lastSegmentEnd(renderer);
        QVERIFY2(QLineF(end, last).length() < 0.01,
                 qPrintable(QStringLiteral("ends at %1, %2").arg(end.x()).arg(end.y())));

        const qsizetype finished = renderer->vertices().size();
        stroke->addPoint(last.x() + step, last.y(), 0.5);
        QVERIFY(renderer->vertices().size() > finished);
        const StrokeVertex& next = renderer->vertices().at(finished);
        // The first new vertex belongs to the segment that continues the stroke. Starting exactly
        // at the old end leaves neither a gap nor an overlap.
        QCOMPARE(QPointF(next.p0X, next.p0Y), end);
    }

    void highlighterKeepsItsWidthBetweenBounds()
    {
        HighlighterAnnotation highlighter;
        highlighter.setStrokeDataVariant(wavyStroke(30));
        StrokeRenderer* renderer = addRenderer(&highlighter);
        const QList<StrokeVertex>& vertices = renderer->vertices();
        QVERIFY(!vertices.isEmpty());

        // Simulated pressure stays within 0 and 1, so with thinning 0.25 and no taper every stroke
        // point's radius lies between 0.375 and 0.625 times the size; the spline between them may
        // overshoot a little. Each stroke point starts every fifth segment.
        const double size = highlighter.strokeWidth();
        // At a size of 20 the radii at stroke points lie between 7.5 and 12.5. The spline in
        // between is given the wider range of 6 to 14 below.
        for (qsizetype segment = 0; segment < vertices.size() / 6; segment += 5) {
            const float radius = vertices[segment * 6].radius0;
            QVERIFY2(radius >= 0.375 * size - 1e-4 && radius <= 0.625 * size + 1e-4, qPrintable(QString::number(radius)));
        }
        for (const StrokeVertex& vertex : vertices)
            QVERIFY(vertex.radius0 > 0.3 * size && vertex.radius0 < 0.7 * size);
    }

    // The edits differ in what gives them away. Longer data could pass for appended points, and a
    // moved control point or a new width leaves the count unchanged, so a larger count alone
    // cannot decide between extending and rebuilding.
    void replacedStrokeIsRebuilt_data()
    {
        QTest::addColumn<int>("edit");
        QTest::newRow("longer stroke data") << 0;
        QTest::newRow("shorter stroke data") << 1;
        QTest::newRow("moved control point") << 2;
        QTest::newRow("new stroke width") << 3;
        QTest::newRow("constrained endpoints") << 4;
        QTest::newRow("resize outside a gesture") << 5;
    }

    void replacedStrokeIsRebuilt()
    {
        QFETCH(int, edit);

        const QVariantList data = wavyStroke(20);
        PenAnnotation pen;
        pen.setStrokeDataVariant(data.mid(0, 30));
        StrokeRenderer* renderer = addRenderer(&pen);
        // Adds one live point, so the renderer is in its appending state when the edit arrives.
        pen.addPoint(140, 90, 0.5);

        switch (edit) {
        case 0: pen.setStrokeDataVariant(data); break;
        case 1: pen.setStrokeDataVariant(data.mid(0, 15)); break;
        case 2: pen.updateControlPoint(QStringLiteral("3"), QPointF(70, 150)); break;
        case 3: pen.setStrokeWidth(22); break;
        case 4: pen.setStrokeEndpoints(10, 10, 300, 150); break;
        // No resize gesture was started, so the geometry is rebuilt at once instead of being
        // stretched by a matrix.
        case 5: pen.updateFromBounds(QRectF(20, 20, 300, 120), EditorTypes::ResizeSource::SouthEast); break;
        }

        PenAnnotation copy;
        copy.setStrokeWidth(pen.strokeWidth());
        copy.setStrokeDataVariant(pen.strokeDataVariant());
        StrokeRenderer* fresh = addRenderer(&copy);
        QVERIFY(!fresh->vertices().isEmpty());
        QVERIFY(sameVertices(renderer->vertices(), fresh->vertices()));
        QCOMPARE(renderer->strokeBounds(), fresh->strokeBounds());
    }

    void outlineChangeLogsTheRebuild()
    {
        Logger::s_logLevel = Logger::Debug;
        PenAnnotation pen;
        pen.setStrokeDataVariant({0, 0, 0, 100, 0, 0});
        addRenderer(&pen);
        // ignoreMessage() also makes the test fail if the message never comes. Both are registered
        // after the first build, so the change of width has to produce them: the count of 2 is not
        // above the 2 already processed, which is taken as a rebuild.
        QTest::ignoreMessage(QtDebugMsg,
                             QRegularExpression("\\[StrokeRenderer\\] undo/simplify detected: pointCount 2 <= lastProcessed 2"));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("\\[StrokeRenderer\\] full rebuild — 2 points"));
        pen.setStrokeWidth(20);
    }

    // A stroke a hand draws is built whole, spline and all; one of far more points is built from a bounded
    // number of segments, its straight rows from few, that still reach from its first point to its last.
    void strokeGeometryHasABoundedSize_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("fewestSegments");
        QTest::addColumn<int>("mostSegments");
        QTest::newRow("2,000 points") << 2000 << 1999 * 4 << 1999 * 5;
        // 249,999 points fill 250 rows joined by 249 steps, so a shape that keeps each straight
        // run needs at least 499 segments. At four segments a gap, as in the row above, there
        // would be nearly a million.
        QTest::newRow("249,999 points") << 249999 << 250 + 249 << 50000;
    }

    void strokeGeometryHasABoundedSize()
    {
        QFETCH(int, points);
        QFETCH(int, fewestSegments);
        QFETCH(int, mostSegments);
        PenAnnotation pen;
        pen.setThinning(0);
        QVariantList data;
        data.reserve(points * 3);
        for (int i = 0; i < points; ++i) {
            // Rows of 1000 points run alternately right and left, 16 units apart. The last point
            // of the long stroke, i = 249998, is in row 249, which runs left: x = (999 - 998) * 4
            // = 4 and y = 3984.
            const int row = i / 1000;
            data << (row % 2 == 0 ? i % 1000 : 999 - i % 1000) * 4.0 << row * 16.0 << 0.5;
        }
        pen.setStrokeDataVariant(data);
        const StrokeRenderer* renderer = addRenderer(&pen);

        const qsizetype segments = renderer->vertices().size() / 6;
        QVERIFY2(segments >= fewestSegments && segments <= mostSegments, qPrintable(QString::number(segments)));
        const QRectF reach = renderer->strokeBounds();
        QVERIFY(reach.contains(QPointF(0, 0)));
        QVERIFY(reach.contains(QPointF(data.at(data.size() - 3).toDouble(), data.at(data.size() - 2).toDouble())));
        QVERIFY(reach.contains(QPointF(3996, 0)));
    }

    // A stroke of tens of thousands of points crossing itself, as a document brings it: the window shows
    // its first frames with the event loop never held for long, and the stroke is drawn where a painter
    // strokes the same points.
    void longStrokeShowsWithoutStalling()
    {
        constexpr int points = 60000;
        constexpr QPointF centre(600, 450);
        PenAnnotation pen;
        pen.setThinning(0);
        QVariantList data;
        QPainterPath path;
        data.reserve(points * 3);
        for (int i = 0; i < points; ++i) {
            // Forty turns whose radius grows from 20 to 340, with a smaller circle of 60 on top
            // that makes the path cross itself. The farthest reach is 400 from the centre, which
            // stays inside the 1200 by 900 window.
            const double t = 2.0 * M_PI * 40.0 * i / points;
            const double radius = 20.0 + 320.0 * i / points;
            const QPointF point = centre + QPointF(radius * std::cos(t) + 60.0 * std::cos(3.7 * t),
                                                   radius * std::sin(t) + 60.0 * std::sin(3.7 * t));
            data << point.x() << point.y() << 0.5;
            if (i == 0)
                path.moveTo(point);
            else
                path.lineTo(point);
        }
        pen.setStrokeDataVariant(data);

        // Multisampled, as the editor's window is.
        QQuickWindow window;
        QSurfaceFormat format = window.requestedFormat();
        format.setSamples(4);
        window.setFormat(format);
        window.resize(1200, 900);
        window.setColor(background);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The material's shaders are ready before the clock starts.
        PenAnnotation warmUp;
        warmUp.setStrokeDataVariant({10, 10, 0.5, 60, 10, 0.5});
        auto* first = new StrokeRenderer(window.contentItem());
        first->setAnnotation(&warmUp);
        window.grabWindow();
        // Removed before the comparison, as its short stroke would otherwise show up in the
        // grabbed picture.
        delete first;

        QElapsedTimer clock;
        qint64 lastTick = 0;
        qint64 longestGap = 0;
        int frames = 0;
        QTimer ticker;
        ticker.setInterval(10);
        connect(&ticker, &QTimer::timeout, &window, [&] {
            // The gap has to be taken before lastTick moves on. The timer is due every 10 ms, so a
            // long gap shows how long the event loop was held. update() asks for a frame on each
            // tick, otherwise an idle window would stop drawing and the frame count would stand
            // still.
            longestGap = std::max(longestGap, clock.elapsed() - lastTick);
            lastTick = clock.elapsed();
            window.update();
        });
        connect(&window, &QQuickWindow::afterAnimating, &window, [&frames] { ++frames; });
        clock.start();
        ticker.start();
        QTest::qWait(50);
        const int framesBefore = frames;
        auto* renderer = new StrokeRenderer(window.contentItem());
        renderer->setStrokeColor(ink);
        renderer->setAnnotation(&pen);
        QTRY_VERIFY_WITH_TIMEOUT(frames >= framesBefore + 5, 60000);
        // Waits a little longer, so that a stall after the fifth frame is still recorded.
        QTest::qWait(100);
        ticker.stop();
        QVERIFY2(longestGap < 500, qPrintable(QStringLiteral("the event loop was held %1 ms").arg(longestGap)));

        // Pixels clear of every edge, on both pictures, have the same colour.
        QImage expected(window.size(), QImage::Format_RGB32);
        expected.fill(background);
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(ink, pen.getFreehandOptions().size, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(path);
        painter.end();
        const QImage drawn = window.grabWindow().convertToFormat(QImage::Format_RGB32);
        // True when the whole 5 by 5 neighbourhood has one colour, which keeps antialiased edges
        // out of the comparison. The loops below start and stop 2 pixels from the border, so the
        // neighbourhood stays inside the image.
        const auto uniform = [](const QImage& image, int x, int y, const QColor& colour) {
            for (int dy = -2; dy <= 2; ++dy) {
                for (int dx = -2; dx <= 2; ++dx) {
                    if (!isColour(image, QPoint(x + dx, y + dy), colour))
                        return false;
                }
            }
            return true;
        };
        int compared = 0;
        int differing = 0;
        for (int y = 2; y < expected.height() - 2; ++y) {
            for (int x = 2; x < expected.width() - 2; ++x) {
                const bool inked = uniform(expected, x, y, ink);
                if (!inked && !uniform(expected, x, y, background))
                    continue;
                ++compared;
                if (!isColour(drawn, QPoint(x, y), inked ? ink : background))
                    ++differing;
            }
        }
        // Keeps the next check from passing on too few samples: over a quarter of the 1,080,000
        // pixels has to be compared. Of those, at most one in 200 may differ.
        QVERIFY(compared > expected.width() * expected.height() / 4);
        QVERIFY2(differing <= compared / 200, qPrintable(QStringLiteral("%1 of %2").arg(differing).arg(compared)));
        QVERIFY(renderer->strokeBounds().contains(path.boundingRect()));
    }

    void tooFewPointsDrawNothing()
    {
        PenAnnotation pen;
        pen.setStrokeDataVariant({40, 100, 0.5, 300, 100, 0.5});
        StrokeRenderer* renderer = addRenderer(&pen);
        QVERIFY(isColour(m_window.grabWindow(), QPoint(170, 100), ink));
        QSignalSpy boundsSpy(renderer, &StrokeRenderer::strokeBoundsChanged);

        // One point cannot form a segment, so vertices, bounds and the drawn pixels all have to
        // go, with one bounds signal.
        pen.setStrokeDataVariant({40, 100, 0.5});
        QVERIFY(renderer->vertices().isEmpty());
        QCOMPARE(renderer->strokeBounds(), QRectF(0, 0, 0, 0));
        QCOMPARE(boundsSpy.count(), 1);
        QVERIFY(isColour(m_window.grabWindow(), QPoint(170, 100), background));

        // Drawing on from a single point starts a fresh stroke.
        pen.addPoint(300, 100, 0.5);
        QVERIFY(!renderer->vertices().isEmpty());
    }

    // A constrained stroke is a straight line set by two points, so smoothing may not pull either
    // end in: the first and last segments have to meet the given points.
    void constrainedStrokeEndsAtItsSecondPoint()
    {
        PenAnnotation pen;
        pen.setThinning(0);
        pen.setConstrained(true);
        pen.setStrokeDataVariant({20, 30, 0, 260, 130, 0});
        StrokeRenderer* renderer = addRenderer(&pen);
        QCOMPARE(lastSegmentEnd(renderer), QPointF(260, 130));
        QCOMPARE(QPointF(renderer->vertices().first().p0X, renderer->vertices().first().p0Y), QPointF(20, 30));
    }

    void resizeScalesByMatrixThenRebuilds()
    {
        HighlighterAnnotation highlighter;
        highlighter.setStrokeWidth(20);
        highlighter.setStrokeDataVariant({20, 60, 0.5, 100, 60, 0.5, 180, 60, 0.5});
        StrokeRenderer* renderer = addRenderer(&highlighter);
        // Twice the width from the left edge: the drawn end moves from x to 2x - 20.
        const QPoint stretchedEnd(qRound(2 * lastSegmentEnd(renderer).x() - 20) - 4, 60);
        QImage image = m_window.grabWindow();
        QVERIFY(isColour(image, QPoint(100, 60), ink));
        QVERIFY(isColour(image, stretchedEnd, background));

        const QList<StrokeVertex> before = renderer->vertices();
        const QRectF boundsBefore = renderer->strokeBounds();
        highlighter.setResizing(true);
        // The stroke is 160 wide and becomes 320, a factor of 2 about x = 20. Its points have no
        // height, so no vertical factor can be derived, and the pixel checks below expect the
        // vertical scale to stay at 1.
        highlighter.updateFromBounds(QRectF(20, 60, 320, 0), EditorTypes::ResizeSource::East);

        // Twice the width in steps of whole units; the geometry itself is untouched.
        QCOMPARE(renderer->strokeBounds(),
                 QRectF(QRectF(20 + (boundsBefore.x() - 20) * 2, boundsBefore.y(), boundsBefore.width() * 2,
                               boundsBefore.height())
                            .toAlignedRect()));
        QVERIFY(sameVertices(renderer->vertices(), before));
        image = m_window.grabWindow();
        QVERIFY(isColour(image, stretchedEnd, ink));
        QVERIFY(isColour(image, stretchedEnd + QPoint(30, 0), background));
        QVERIFY(isColour(image, QPoint(180, 60), ink));
        // Only the length stretches: a flat stroke keeps its width.
        QVERIFY(isColour(image, QPoint(180, 66), ink));
        // 16 units from the axis is beyond the largest radius for a width of 20. A stroke also
        // stretched twofold in height could reach that far.
        QVERIFY(isColour(image, QPoint(180, 76), background));

        // Ending the gesture replaces the stretched picture with real geometry, which has to match
        // a renderer given the resized points from the start.
        highlighter.setResizing(false);
        QVERIFY(!sameVertices(renderer->vertices(), before));
        HighlighterAnnotation copy;
        copy.setStrokeWidth(20);
        copy.setStrokeDataVariant(highlighter.strokeDataVariant());
        QVERIFY(sameVertices(renderer->vertices(), addRenderer(&copy)->vertices()));
        // The copy's renderer lies in the same window on the same spot. Emptying it makes sure
        // that the image below shows the first renderer alone.
        copy.setStrokeDataVariant({});
        image = m_window.grabWindow();
        QVERIFY(isColour(image, stretchedEnd, ink));
        QVERIFY(isColour(image, QPoint(180, 76), background));
    }

    void annotationIsNotOwned()
    {
        auto pen = std::make_unique<PenAnnotation>();
        pen->setStrokeDataVariant({20, 30, 0, 260, 130, 0});
        StrokeRenderer* renderer = addRenderer(pen.get());
        QSignalSpy annotationSpy(renderer, &StrokeRenderer::annotationChanged);
        // The renderer must notice the deletion, report no annotation and still draw from its own
        // vertices. Setting null afterwards changes nothing, so no signal is expected.
        pen.reset();
        QVERIFY(!renderer->annotation());
        // The geometry stays until another stroke is set.
        QVERIFY(!renderer->vertices().isEmpty());
        m_window.grabWindow();
        renderer->setAnnotation(nullptr);
        QCOMPARE(annotationSpy.count(), 0);
    }

private:
    // The content item owns the result, so the pointer is good until cleanup() and must not be
    // deleted by the test. The annotation stays with the caller.
    StrokeRenderer* addRenderer(FreehandAnnotation* annotation)
    {
        auto* renderer = new StrokeRenderer(m_window.contentItem());
        renderer->setStrokeColor(ink);
        renderer->setAnnotation(annotation);
        return renderer;
    }

    // Needs at least one segment, since last() may not be called on an empty list. The six
    // vertices of a segment carry the same end point, so any of them would do.
    static QPointF lastSegmentEnd(const StrokeRenderer* renderer)
    {
        const StrokeVertex& last = renderer->vertices().last();
        return QPointF(last.p1X, last.p1Y);
    }

    // The caller owns the returned stroke. Any name other than "pen" gives a highlighter.
    static FreehandAnnotation* makeStroke(const QString& type)
    {
        if (type == QLatin1String("pen"))
            return new PenAnnotation;
        return new HighlighterAnnotation;
    }

    // Shared by the tests so that the window is shown and exposed once. Its 400 by 200 units limit
    // where a sampled pixel can lie.
    QQuickWindow m_window;
};

QTEST_MAIN(TestStrokeRenderer)
#include "tst_strokerenderer.moc"
