/*
 * Checks where an artboard lands in a frame, first as the matrix computeAlignment returns and then
 * as pixels drawn through RiveDeferredRenderer. The expected matrices come from a table written
 * out by hand for a 100 × 100 artboard in a 200 × 100 frame. Both the computed and the drawn
 * checks read it through expectedMatrix, so a change to the table moves both. A narrow frame then
 * separates fits that agree in the wide one. The last part checks that Mat2D::invert undoes a
 * placement and reports a matrix that has no inverse.
 */
#include "rivartboardinstance.h"
#include "rivedeferredrenderer.h"
#include "riveview.h"
#include "rivfile.h"
#include "rivfixture.h"
#include "rivlayout.h"
#include "rivrastercontext.h"

#include <QTest>

using namespace riv;
using rivfixture::Rgba;

namespace {

// The artboard of 100 × 100 placed in a frame of 200 × 100, by fit: the scale and, for alignment x and y of -1,
// 0 and 1, the translation.
struct Placement
{
    float scaleX, scaleY;
    // Indexed by column and row, 0 to 2, not by the alignment value of -1 to 1.
    float tx[3], ty[3];
};

Placement placementInWideFrame(int fit)
{
    switch (fit) {
    case int(RiveView::Fit::Fill):
        return { 2, 1, { 0, 0, 0 }, { 0, 0, 0 } };
    case int(RiveView::Fit::Cover):
    case int(RiveView::Fit::FitWidth):
        // Scaled by 2 the artboard is 200 × 200, 100 taller than the frame, so y shifts by none,
        // half or the whole of that.
        return { 2, 2, { 0, 0, 0 }, { 0, -50, -100 } };
    case int(RiveView::Fit::Layout): // at the top left whatever the alignment, with the scale factor 1
        return { 1, 1, { 0, 0, 0 }, { 0, 0, 0 } };
    default: // Contain, FitHeight, None, ScaleDown and out-of-range fits
        // At scale 1 the artboard leaves 100 of the width free: 0, 50 or 100 of it goes to the
        // left.
        return { 1, 1, { 0, 50, 100 }, { 0, 0, 0 } };
    }
}

Mat2D expectedMatrix(int fit, int alignment)
{
    const Placement p = placementInWideFrame(fit);
    // The index runs row by row: 5, CenterRight, gives column 2 and row 1. An index outside 0 to 8
    // falls back to the centre.
    const int column = alignment >= 0 && alignment < 9 ? alignment % 3 : 1;
    const int row = alignment >= 0 && alignment < 9 ? alignment / 3 : 1;
    return Mat2D(p.scaleX, 0, 0, p.scaleY, p.tx[column], p.ty[row]);
}

const char *const FitNames[] = { "Fill", "Contain", "Cover", "FitWidth", "FitHeight", "None", "ScaleDown", "Layout", "fit 8" };
const char *const AlignmentNames[] = { "TopLeft", "TopCenter", "TopRight", "CenterLeft", "Center", "CenterRight",
                                       "BottomLeft", "BottomCenter", "BottomRight", "alignment 9" };

// Crosses the fits with the alignments, one row for each pair. The counts index the name tables,
// so they may not exceed 9 fits and 10 alignments; the last name in each table stands for a value
// out of range.
void addPlacementRows(int fits, int alignments)
{
    QTest::addColumn<int>("fit");
    QTest::addColumn<int>("alignment");
    for (int fit = 0; fit < fits; ++fit) {
        for (int alignment = 0; alignment < alignments; ++alignment)
            QTest::addRow("%s, %s", FitNames[fit], AlignmentNames[alignment]) << fit << alignment;
    }
}

// A red 30 × 20 rectangle at (10, 10) and a blue circle of 30 at (60, 50).
const QByteArray Shapes = R"({"artboards": [{"name": "Main", "width": 100, "height": 100, "nodes": [
    {"name": "rect", "kind": "shape", "x": 10, "y": 10, "paths": [{"kind": "rectangle", "width": 30, "height": 20}],
     "paints": [{"colour": "#FF0000"}]},
    {"name": "ball", "kind": "shape", "x": 60, "y": 50, "paths": [{"kind": "ellipse", "width": 30, "height": 30}],
     "paints": [{"colour": "#0000FF"}]}]}]})";

struct ShapeBox
{
    QRectF box;
    Rgba colour;
};

} // namespace

// QtTest runs the private slots as tests, and calls a slot's namesake ending in _data first to
// fill its rows.
class tst_RivPlacement : public QObject
{
    Q_OBJECT

private slots:
    void computeAlignment_data();
    void computeAlignment();
    void fitsThatDifferInANarrowFrame_data();
    void fitsThatDifferInANarrowFrame();
    void layoutScalesByTheScaleFactor();
    void drawnPlacement_data();
    void drawnPlacement();
    void invertMapsBack_data();
    void invertMapsBack();
    void invertOfASingularMatrixIsTheIdentity();
};

void tst_RivPlacement::computeAlignment_data()
{
    // The fits and alignments in range, as the fit reaches computeAlignment by a plain cast.
    // drawnPlacement_data goes one further in both, through fitFromIndex and alignmentFromIndex.
    addPlacementRows(8, 9);
}

void tst_RivPlacement::computeAlignment()
{
    QFETCH(int, fit);
    QFETCH(int, alignment);
    QCOMPARE(riv::computeAlignment(Fit(fit), alignmentFromIndex(alignment), AABB{ 0, 0, 200, 100 }, AABB{ 0, 0, 100, 100 }, 1.0f),
             expectedMatrix(fit, alignment));
}

void tst_RivPlacement::fitsThatDifferInANarrowFrame_data()
{
    QTest::addColumn<int>("fit");
    QTest::addColumn<Mat2D>("expected");
    // 100 × 100 centred in 50 × 200.
    QTest::newRow("Contain") << int(Fit::Contain) << Mat2D(0.5f, 0, 0, 0.5f, 0, 75);
    QTest::newRow("ScaleDown") << int(Fit::ScaleDown) << Mat2D(0.5f, 0, 0, 0.5f, 0, 75);
    // Unscaled, the artboard overhangs the width: x is (50 - 100) / 2 = -25 and y is (200 - 100) /
    // 2 = 50.
    QTest::newRow("None") << int(Fit::None) << Mat2D(1, 0, 0, 1, -25, 50);
    // The scale 200 / 100 = 2 makes the artboard 200 wide, so x is (50 - 200) / 2 = -75.
    QTest::newRow("FitHeight") << int(Fit::FitHeight) << Mat2D(2, 0, 0, 2, -75, 0);
    QTest::newRow("FitWidth") << int(Fit::FitWidth) << Mat2D(0.5f, 0, 0, 0.5f, 0, 75);
    QTest::newRow("Cover") << int(Fit::Cover) << Mat2D(2, 0, 0, 2, -75, 0);
    QTest::newRow("Fill") << int(Fit::Fill) << Mat2D(0.5f, 0, 0, 2, 0, 0);
}

void tst_RivPlacement::fitsThatDifferInANarrowFrame()
{
    QFETCH(int, fit);
    QFETCH(Mat2D, expected);
    QCOMPARE(riv::computeAlignment(Fit(fit), Alignment::center, AABB{ 0, 0, 50, 200 }, AABB{ 0, 0, 100, 100 }, 1.0f),
             expected);
}

void tst_RivPlacement::layoutScalesByTheScaleFactor()
{
    // The frame starts at (10, 20), and the artboard goes there despite bottomRight. The scale is
    // the last argument, not a ratio of the sizes.
    QCOMPARE(riv::computeAlignment(Fit::Layout, Alignment::bottomRight, AABB{ 10, 20, 200, 100 }, AABB{ 0, 0, 100, 100 }, 2.0f),
             Mat2D(2, 0, 0, 2, 10, 20));
}

void tst_RivPlacement::drawnPlacement_data()
{
    addPlacementRows(9, 10);
}

void tst_RivPlacement::drawnPlacement()
{
    QFETCH(int, fit);
    QFETCH(int, alignment);
    // Declared first and so destroyed last, after the renderer that was given its address.
    RasterRenderContext context;
    const std::unique_ptr<RiveDeferredRenderer> renderer = RiveDeferredRenderer::create(&context, nullptr);
    const std::shared_ptr<File> file = rivfixture::import(Shapes, renderer->recordingFactory());
    const std::unique_ptr<ArtboardInstance> artboard = file->artboardDefault();
    QImage target = rivfixture::frame(QSize(200, 100));
    renderer->render(artboard.get(), target.size(), fitFromIndex(fit), alignmentFromIndex(alignment), &target, [] {});

    const Mat2D m = expectedMatrix(fit, alignment);
    const QRect frame(0, 0, 200, 100);
    const auto check = [&](QPointF point, const Rgba &colour) {
        // Floor, not a plain cast: -0.5 would be cut to pixel 0 and pass for a point in the frame,
        // while floor gives -1.
        const QPoint pixel(int(std::floor(point.x())), int(std::floor(point.y())));
        // A point moved off the frame has no pixel to compare. With Cover at the bottom the
        // rectangle spans y from -80 to -40, so its centre is skipped.
        if (!frame.contains(pixel))
            return true;
        const Rgba actual = rivfixture::at(target, pixel.x(), pixel.y());
        if (rivfixture::near(actual, colour, 2))
            return true;
        qWarning("at %d, %d: %s", pixel.x(), pixel.y(), qPrintable(rivfixture::describe(actual)));
        return false;
    };
    const ShapeBox shapes[] = { { QRectF(10, 10, 30, 20), Rgba{ 255, 0, 0, 255 } },
                                { QRectF(60, 50, 30, 30), Rgba{ 0, 0, 255, 255 } } };
    for (const ShapeBox &shape : shapes) {
        const QRectF box = m.toTransform().mapRect(shape.box);
        QVERIFY(check(box.center(), shape.colour));
        // Just outside each side, half way along it.
        QVERIFY(check(QPointF(box.left() - 1.5, box.center().y()), Rgba{}));
        // For a right edge at x = 40 this reads pixel 41, which leaves pixel 40 between the two
        // for a smoothed edge.
        QVERIFY(check(QPointF(box.right() + 1.5, box.center().y()), Rgba{}));
        QVERIFY(check(QPointF(box.center().x(), box.top() - 1.5), Rgba{}));
        QVERIFY(check(QPointF(box.center().x(), box.bottom() + 1.5), Rgba{}));
    }
}

void tst_RivPlacement::invertMapsBack_data()
{
    QTest::addColumn<Mat2D>("matrix");
    QTest::newRow("identity") << Mat2D();
    QTest::newRow("Cover, bottom") << expectedMatrix(int(RiveView::Fit::Cover), int(RiveView::Alignment::BottomCenter));
    QTest::newRow("Fill") << expectedMatrix(int(RiveView::Fit::Fill), int(RiveView::Alignment::Center));
    QTest::newRow("turned, scaled and moved")
        << Mat2D::fromTranslate(30, -12) * Mat2D::fromRotation(0.7f) * Mat2D::fromScale(3, 0.25f);
}

void tst_RivPlacement::invertMapsBack()
{
    QFETCH(Mat2D, matrix);
    // Filled with nines, so that an element invert left unwritten would throw the mapping off.
    Mat2D inverse(9, 9, 9, 9, 9, 9);
    QVERIFY(matrix.invert(&inverse));
    for (const QPointF point : { QPointF(0, 0), QPointF(200, 100), QPointF(-17.5, 63) }) {
        const QPointF back = inverse.map(matrix.map(point));
        QVERIFY2(std::abs(back.x() - point.x()) < 1e-3 && std::abs(back.y() - point.y()) < 1e-3,
                 qPrintable(QStringLiteral("%1, %2").arg(back.x()).arg(back.y())));
    }
}

void tst_RivPlacement::invertOfASingularMatrixIsTheIdentity()
{
    Mat2D inverse(9, 9, 9, 9, 9, 9);
    // The determinant is 1 × 4 - 2 × 2 = 0. The call returns false and still has to replace the
    // nines with the identity.
    QVERIFY(!Mat2D(1, 2, 2, 4, 5, 6).invert(&inverse));
    QCOMPARE(inverse, Mat2D());
    QVERIFY(!Mat2D::fromScale(0, 1).invert(&inverse));
    QCOMPARE(inverse, Mat2D());
}

QTEST_MAIN(tst_RivPlacement)
#include "tst_rivplacement.moc"
