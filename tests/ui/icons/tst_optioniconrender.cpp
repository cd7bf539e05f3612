#include "iconstage.h"
#include "icontable.h"

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

namespace {

// How much ink covers a pixel drawn over white: red or black ink leaves its lowest channel at 255 * (1 - alpha).
qreal alphaOf(QRgb pixel)
{
    return 1.0 - qMin(qRed(pixel), qMin(qGreen(pixel), qBlue(pixel))) / 255.0;
}

QColor red(qreal alpha)
{
    return QColor::fromRgbF(1, 0, 0, float(alpha));
}

}

// The tool option icons as the GPU draws them on white: translucent tones, holes, gradients, thicknesses
// that scale with the item, and the text glyphs that do not scale at all.
class OptionIconRenderTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_setup.start(QSize(200, 200));
    }

    void alphaAtAPoint_data()
    {
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<qreal>("bodyOpacity");
        QTest::addColumn<QPoint>("pixel");
        QTest::addColumn<qreal>("alpha");
        QTest::addColumn<qreal>("tolerance");
        const QColor none = QColor();
        auto row = [](const char* name, const char* icon, QSize size, QColor color, QPoint pixel, qreal alpha,
                      qreal tolerance = 0.03, qreal body = -1) {
            QTest::newRow(name) << icon << size << color << body << pixel << alpha << tolerance;
        };
        // The alignment bars at 1x, pixel for pixel.
        row("align_center top bar, left end", "align_center", {10, 7}, red(1), {0, 0}, 1);
        row("align_center top bar, right end", "align_center", {10, 7}, red(1), {9, 0}, 1);
        row("align_center gap", "align_center", {10, 7}, red(1), {5, 1}, 0);
        row("align_center middle bar, before", "align_center", {10, 7}, red(1), {1, 3}, 0);
        row("align_center middle bar, first", "align_center", {10, 7}, red(1), {2, 3}, 1);
        row("align_center middle bar, last", "align_center", {10, 7}, red(1), {7, 3}, 1);
        row("align_center middle bar, after", "align_center", {10, 7}, red(1), {8, 3}, 0);
        row("align_center bottom bar, before", "align_center", {10, 7}, red(1), {0, 6}, 0);
        row("align_center bottom bar, first", "align_center", {10, 7}, red(1), {1, 6}, 1);
        row("align_center bottom bar, last", "align_center", {10, 7}, red(1), {8, 6}, 1);
        row("align_center bottom bar, after", "align_center", {10, 7}, red(1), {9, 6}, 0);
        row("align_left middle bar ends", "align_left", {10, 7}, red(1), {6, 3}, 0);
        row("align_right middle bar starts", "align_right", {10, 7}, red(1), {3, 3}, 0);
        row("align_right bottom bar", "align_right", {10, 7}, red(1), {2, 6}, 1);
        // Holes stay empty under a translucent colour; the figure around them is even.
        row("bold stem", "bold", {8, 10}, red(0.5), {1, 5}, 0.5);
        row("bold upper counter", "bold", {8, 10}, red(0.5), {3, 2}, 0);
        row("bold lower counter", "bold", {8, 10}, red(0.5), {3, 6}, 0);
        row("color_config sign's centre", "color_config", {45, 42}, red(0.5), {22, 14}, 0);
        row("color_config slider", "color_config", {45, 42}, red(0.5), {4, 36}, 0.5);
        row("counter_size arrow", "counter_size", {24, 24}, red(0.5), {12, 12}, 0);
        row("counter_size disc", "counter_size", {24, 24}, red(0.5), {17, 17}, 0.5);
        // The diagonal reaches the frame's inner corners; beside it the frame is empty.
        row("chrome_none diagonal, lower corner", "chrome_none", {30, 30}, red(1), {3, 26}, 1, 0.1);
        row("chrome_none diagonal, upper corner", "chrome_none", {30, 30}, red(1), {26, 3}, 1, 0.1);
        row("chrome_none inside", "chrome_none", {30, 30}, red(1), {8, 8}, 0);
        row("constraint clear left", "constraint", {11, 11}, red(1), {0, 5}, 0);
        row("constraint clear right", "constraint", {11, 11}, red(1), {10, 5}, 0);
        row("constraint clear top", "constraint", {11, 11}, red(1), {5, 0}, 0);
        row("constraint frame's left edge", "constraint", {11, 11}, red(1), {1, 5}, 0.35, 0.2);
        // The small A's tone is the colour's RGB at 0.6, whatever the colour's own alpha.
        row("font_size untinted, large A", "font_size", {39, 30}, none, {35, 15}, 0);
        row("font_size untinted, small A", "font_size", {39, 30}, none, {12, 18}, 0.6);
        row("font_size opaque, large A", "font_size", {39, 30}, red(1), {35, 15}, 1);
        row("font_size opaque, small A", "font_size", {39, 30}, red(1), {12, 18}, 0.6);
        row("font_size alpha 0.3, large A", "font_size", {39, 30}, red(0.3), {35, 15}, 0.3);
        row("font_size alpha 0.3, small A", "font_size", {39, 30}, red(0.3), {12, 18}, 0.6);
        // The shadow square at 0.35 of the colour's RGB, showing through a translucent front square.
        row("shadow front", "shadow", {36, 36}, red(1), {12, 12}, 1);
        row("shadow band", "shadow", {36, 36}, red(1), {31, 18}, 0.35);
        row("shadow above the band", "shadow", {36, 36}, red(1), {31, 4}, 0);
        row("shadow front at half alpha", "shadow", {36, 36}, red(0.5), {4, 4}, 0.5);
        row("shadow overlap at half alpha", "shadow", {36, 36}, red(0.5), {18, 18}, 0.675);
        row("shadow band at half alpha", "shadow", {36, 36}, red(0.5), {31, 18}, 0.35);
        // The dropper's body at bodyOpacity times the colour's alpha, its details over it.
        row("eyedropper body", "eyedropper", {57, 54}, red(1), {28, 27}, 0.4);
        row("eyedropper bulb", "eyedropper", {57, 54}, red(1), {45, 12}, 1);
        row("eyedropper outside", "eyedropper", {57, 54}, red(1), {6, 6}, 0);
        row("eyedropper body at alpha 0.5", "eyedropper", {57, 54}, red(0.5), {28, 27}, 0.2);
        row("eyedropper bulb at alpha 0.5", "eyedropper", {57, 54}, red(0.5), {45, 12}, 0.6);
        row("eyedropper body 0, body", "eyedropper", {57, 54}, red(1), {28, 27}, 0, 0.03, 0);
        row("eyedropper body 0, bulb", "eyedropper", {57, 54}, red(1), {45, 12}, 1, 0.03, 0);
        row("eyedropper body 1", "eyedropper", {57, 54}, red(1), {28, 27}, 1, 0.03, 1);
        // The gradient runs over the whole grid: the square's edges sit 5 % in from its ends.
        row("bg_gradient opaque, top row", "bg_gradient", {30, 30}, red(1), {15, 2}, 1 - 0.85 * 2.5 / 30);
        row("bg_gradient opaque, bottom row", "bg_gradient", {30, 30}, red(1), {15, 27}, 1 - 0.85 * 27.5 / 30);
        row("bg_gradient half, top row", "bg_gradient", {30, 30}, red(0.5), {15, 2}, 0.5 - 0.35 * 2.5 / 30);
        row("bg_gradient half, bottom row", "bg_gradient", {30, 30}, red(0.5), {15, 27}, 0.5 - 0.35 * 27.5 / 30);
        row("bg_gradient transparent, bottom row", "bg_gradient", {30, 30}, QColor(Qt::transparent), {15, 27},
            0.15 * 27.5 / 30);
        // The outlines reach the item's borders at 10 x 10.
        row("bg_none outline, left", "bg_none", {10, 10}, red(1), {0, 5}, 1);
        row("bg_none outline, top", "bg_none", {10, 10}, red(1), {5, 0}, 1);
        row("bg_image outline, right", "bg_image", {10, 10}, red(1), {9, 5}, 1);
        row("bg_image outline, bottom", "bg_image", {10, 10}, red(1), {5, 9}, 1);
        // The rectangles fill the item, with corners of 2 px at any size: a corner pixel is about 0.3 covered.
        for (const char* icon : {"color", "arrow_size", "fill_color"}) {
            for (int side : {12, 48}) {
                QTest::addRow("%s %d, corner", icon, side) << icon << QSize(side, side) << red(1) << -1.0 << QPoint(0, 0) << 0.3 << 0.15;
                QTest::addRow("%s %d, edge", icon, side) << icon << QSize(side, side) << red(1) << -1.0 << QPoint(2, 0) << 1.0 << 0.03;
                QTest::addRow("%s %d, far corner", icon, side) << icon << QSize(side, side) << red(1) << -1.0
                                                               << QPoint(side - 1, side - 1) << 0.3 << 0.15;
                QTest::addRow("%s %d, far edge", icon, side) << icon << QSize(side, side) << red(1) << -1.0
                                                             << QPoint(side - 1, side / 2) << 1.0 << 0.03;
            }
        }
        // Drop, width and height letters fill their box at any size.
        row("drop bottom", "drop", {21, 30}, red(1), {10, 29}, 1, 0.1);
        row("drop widest", "drop", {21, 30}, red(1), {0, 18}, 1, 0.35);
        row("drop point", "drop", {21, 30}, red(1), {10, 1}, 0.5, 0.5);
        row("dim_w top left", "dim_w", {40, 24}, red(1), {1, 1}, 1);
        row("dim_w right margin", "dim_w", {40, 24}, red(1), {39, 1}, 0);
        row("dim_h stem", "dim_h", {24, 32}, red(1), {2, 16}, 1);
        row("dim_h below", "dim_h", {24, 32}, red(1), {2, 31}, 0);
    }

    void alphaAtAPoint()
    {
        QFETCH(QString, icon);
        QFETCH(QSize, size);
        QFETCH(QColor, color);
        QFETCH(qreal, bodyOpacity);
        QFETCH(QPoint, pixel);
        QFETCH(qreal, alpha);
        QFETCH(qreal, tolerance);

        const QImage image = draw(icon, size, size, color, bodyOpacity);
        QVERIFY(!image.isNull());
        const qreal got = alphaOf(image.pixel(pixel));
        QVERIFY2(qAbs(got - alpha) <= tolerance, qPrintable(QStringLiteral("alpha %1").arg(got)));
    }

    void thicknessAlongALine_data()
    {
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<qreal>("thickness");
        QTest::addColumn<qreal>("tolerance");
        QTest::newRow("stroke_width 10x9, bar 1") << "stroke_width" << QSize(10, 9) << QPoint(5, 0) << QPoint(5, 1) << 1.0 << 0.3;
        QTest::newRow("stroke_width 10x9, bar 2") << "stroke_width" << QSize(10, 9) << QPoint(5, 2) << QPoint(5, 4) << 2.0 << 0.3;
        QTest::newRow("stroke_width 10x9, bar 3") << "stroke_width" << QSize(10, 9) << QPoint(5, 5) << QPoint(5, 8) << 3.0 << 0.3;
        QTest::newRow("stroke_width 20x18, bar 1") << "stroke_width" << QSize(20, 18) << QPoint(10, 0) << QPoint(10, 3) << 2.0 << 0.3;
        QTest::newRow("stroke_width 20x18, bar 2") << "stroke_width" << QSize(20, 18) << QPoint(10, 4) << QPoint(10, 9) << 4.0 << 0.3;
        QTest::newRow("stroke_width 20x18, bar 3") << "stroke_width" << QSize(20, 18) << QPoint(10, 10) << QPoint(10, 17) << 6.0 << 0.3;
        QTest::newRow("rounded_corners 11x22, top arm") << "rounded_corners" << QSize(11, 22) << QPoint(3, 0) << QPoint(3, 5) << 2.0 << 0.3;
        QTest::newRow("rounded_corners 11x22, side arm") << "rounded_corners" << QSize(11, 22) << QPoint(0, 7) << QPoint(3, 7) << 1.0 << 0.3;
        QTest::newRow("bg_none 20x20, outline") << "bg_none" << QSize(20, 20) << QPoint(0, 10) << QPoint(4, 10) << 2.4 << 0.3;
        // 2 px across the diagonal is 2 * sqrt(2) px along each of five rows; four samples a pixel step by
        // a quarter, in the same phase on every row of a 45-degree edge.
        QTest::newRow("bg_none 20x20, diagonal") << "bg_none" << QSize(20, 20) << QPoint(4, 8) << QPoint(16, 12) << 5 * 2.828 << 0.5;
        QTest::newRow("bulleted_list 22x24, top bar's height") << "bulleted_list" << QSize(22, 24) << QPoint(12, 1) << QPoint(12, 6)
                                                               << 2.0 << 0.3;
        QTest::newRow("bulleted_list 22x24, a cell's width") << "bulleted_list" << QSize(22, 24) << QPoint(0, 1) << QPoint(6, 1)
                                                             << 2.14616 << 0.3;
        QTest::newRow("bulleted_list 11x12, top bar's column 4 cell") << "bulleted_list" << QSize(11, 12) << QPoint(4, 0)
                                                                      << QPoint(4, 3) << (5 - 4.28662) * 1.0 << 0.3;
    }

    // The summed coverage of the pixels on a row or column: the width of what it crosses. A band of rows or
    // columns sums their widths, which evens out the multisampling's steps.
    void thicknessAlongALine()
    {
        QFETCH(QString, icon);
        QFETCH(QSize, size);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(qreal, thickness);
        QFETCH(qreal, tolerance);

        const QImage image = draw(icon, size, size, red(1));
        QVERIFY(!image.isNull());
        qreal sum = 0;
        for (int y = from.y(); y <= to.y(); ++y)
            for (int x = from.x(); x <= to.x(); ++x)
                sum += alphaOf(image.pixel(x, y));
        const int lines = qMax(1, qMin(to.x() - from.x(), to.y() - from.y()) + 1);
        QVERIFY2(qAbs(sum - thickness) <= tolerance * lines, qPrintable(QStringLiteral("thickness %1").arg(sum)));
    }

    void withoutAScaleKeepsItsDesignSize_data()
    {
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QSize>("designSize");
        for (const IconRow& row : kIcons) {
            if (row.scaling == IconScaling::None)
                QTest::newRow(row.name) << row.name << QSize(int(row.width), int(row.height));
        }
    }

    // Three times as large an item: the same figure at the top-left corner and nothing else. Half as large:
    // the figure still reaches past the item.
    void withoutAScaleKeepsItsDesignSize()
    {
        QFETCH(QString, icon);
        QFETCH(QSize, designSize);
        const QSize stage = designSize * 3;
        const QImage atDesign = draw(icon, designSize, stage, red(1));
        const QImage larger = draw(icon, stage, stage, red(1));
        const QImage smaller = draw(icon, designSize / 2, stage, red(1));
        QVERIFY(!atDesign.isNull() && !larger.isNull() && !smaller.isNull());
        QCOMPARE(larger, atDesign);
        QCOMPARE(smaller, atDesign);
        int inked = 0;
        for (int y = 0; y < stage.height(); ++y) {
            for (int x = 0; x < stage.width(); ++x) {
                const bool ink = alphaOf(atDesign.pixel(x, y)) > 0;
                QVERIFY2(!ink || (x < designSize.width() && y < designSize.height()),
                         qPrintable(QStringLiteral("ink at %1,%2").arg(x).arg(y)));
                inked += ink && (x >= designSize.width() / 2 || y >= designSize.height() / 2);
            }
        }
        QVERIFY2(inked > 0, "no ink past the half-size item");
    }

    // With no tint the three outline and solid styles draw nothing.
    void transparentBackgroundStylesDrawNothing_data()
    {
        QTest::addColumn<QString>("icon");
        for (const char* icon : {"bg_none", "bg_solid", "bg_image"})
            QTest::newRow(icon) << icon;
    }

    void transparentBackgroundStylesDrawNothing()
    {
        QFETCH(QString, icon);
        const QImage image = draw(icon, {30, 30}, {30, 30}, QColor(Qt::transparent));
        QVERIFY(!image.isNull());
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                QVERIFY2(alphaOf(image.pixel(x, y)) == 0, qPrintable(QStringLiteral("ink at %1,%2").arg(x).arg(y)));
    }

private:
    // The icon at the given size on a white stage; an invalid colour leaves the icon's own.
    QImage draw(const QString& name, QSize size, QSize stageSize, const QColor& color, qreal bodyOpacity = -1)
    {
        std::unique_ptr<QQuickItem> stage(IconStage::make(*m_setup.engine, m_setup.window->contentItem(), stageSize));
        QQuickItem* icon = IconStage::load(*m_setup.engine, QUrl(iconUrl(name.toLatin1().constData())), stage.get());
        if (!icon)
            return {};
        icon->setSize(size);
        if (color.isValid())
            icon->setProperty("color", color);
        if (bodyOpacity >= 0)
            icon->setProperty("bodyOpacity", bodyOpacity);
        return IconStage::grab(stage.get());
    }

    IconStage::RenderSetup m_setup;
};

QTEST_MAIN(OptionIconRenderTest)
#include "tst_optioniconrender.moc"
