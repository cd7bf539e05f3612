#include "iconstage.h"
#include "icontable.h"

#include <QColor>
#include <QImage>
#include <QImageReader>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtMath>

#include <cmath>
#include <memory>

namespace {

using IconStage::inked;
using IconStage::solidRed;
using IconStage::redCover;
using IconStage::describe;

constexpr int kMargin = 8;
constexpr int kScale = 3;

// The icons of this set; a permission icon (1200 x 1200 by default) is drawn at 72 x 72.
const char* const kSet[] = {"close", "edit", "history_arrow", "image_broken", "media_frames", "minus", "panel_folder",
                            "panel_settings", "pause", "permissions/accessibility", "permissions/checkmark",
                            "permissions/quicklook", "permissions/recording", "play", "plus", "trash",
                            "up_right_arrow", "warning_fill"};

QSizeF shownSize(const QString& name)
{
    const IconRow* row = iconRow(name);
    if (!row)
        return {};
    if (name.startsWith(QLatin1String("permissions/")))
        return QSizeF(72, 72);
    return QSizeF(row->width, row->height) * kScale;
}

// The box red ink covers on an image of an item drawn at the stage's margin, in the item's pixels: an
// edge pixel adds the part of it that is covered.
QRectF inkExtent(const QImage& image, double alpha = 1)
{
    QList<double> columns(image.width(), 0);
    QList<double> rows(image.height(), 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const double cover = qBound(0.0, redCover(image.pixel(x, y), alpha), 1.0);
            columns[x] = qMax(columns[x], cover);
            rows[y] = qMax(rows[y], cover);
        }
    }
    const auto span = [](const QList<double>& profile) {
        int first = 0;
        while (first < profile.size() && profile[first] < 0.02)
            ++first;
        int last = int(profile.size()) - 1;
        while (last >= 0 && profile[last] < 0.02)
            --last;
        if (first > last)
            return qMakePair(0.0, 0.0);
        return qMakePair(first + 1 - profile[first] - kMargin, last + profile[last] - kMargin);
    };
    const auto across = span(columns);
    const auto down = span(rows);
    return QRectF(QPointF(across.first, down.first), QPointF(across.second, down.second));
}

}

// The panel, status and action icons as the GPU draws them: holes, spans, stroke widths, the overlaps a
// translucent colour shows, and the broken image's data URL as an image.
class PanelIconRenderTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_setup.start(QSize(400, 400));
    }

    void cleanup()
    {
        m_setup.dropStage();
    }

    void holesShowTheBackground_data()
    {
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QPointF>("point");  // grid units
        QTest::addColumn<bool>("ink");

        const struct {
            const char* icon;
            const char* where;
            QPointF point;
            bool ink;
        } probes[] = {
            {"panel_folder", "window", {600, 630}, false},
            {"panel_folder", "left wall", {160, 630}, true},
            {"panel_folder", "bottom wall", {600, 900}, true},
            {"panel_folder", "tab", {300, 280}, true},
            {"panel_folder", "right of the tab", {700, 300}, false},
            {"panel_settings", "hub", {600, 600}, false},
            {"panel_settings", "around the hub", {600, 330}, true},
            {"panel_settings", "tooth", {1100, 600}, true},
            {"panel_settings", "between two teeth", {1062, 791}, false},
            {"media_frames", "sky", {700, 200}, false},
            {"media_frames", "ground", {400, 860}, false},
            {"media_frames", "mountains", {200, 640}, true},
            {"media_frames", "rear frame's inside", {1050, 1050}, false},
            {"media_frames", "rear frame's inside below the front", {600, 1050}, false},
            {"media_frames", "sun's centre", {367.5, 277.5}, false},
            {"media_frames", "sun", {367.5, 190}, true},
            {"media_frames", "front frame", {37, 500}, true},
            {"media_frames", "front frame's bottom", {600, 940}, true},
            {"media_frames", "rear frame", {1160, 700}, true},
            {"trash", "handle opening", {600, 155}, false},
            {"trash", "handle", {600, 60}, true},
            {"trash", "lid", {600, 250}, true},
            {"trash", "between lid and body", {600, 344}, false},
            {"trash", "first slot", {433.2, 770}, false},
            {"trash", "second slot", {600, 770}, false},
            {"trash", "third slot", {768, 770}, false},
            {"trash", "between two slots", {516, 770}, true},
            {"warning_fill", "exclamation bar", {600, 550}, false},
            {"warning_fill", "exclamation dot", {600, 903}, false},
            {"warning_fill", "triangle", {600, 1050}, true},
            {"warning_fill", "triangle beside the bar", {400, 800}, true},
            {"warning_fill", "beside the apex", {200, 200}, false},
            {"permissions/checkmark", "tick", {638, 600}, false},
            {"permissions/checkmark", "tick's corner", {534.6, 700}, false},
            {"permissions/checkmark", "box", {300, 300}, true},
            {"permissions/checkmark", "box below the tick", {700, 800}, true},
            {"permissions/checkmark", "outside the box", {100, 100}, false},
            {"permissions/recording", "dot", {600, 600}, true},
            {"permissions/recording", "gap", {970, 600}, false},
            {"permissions/recording", "ring", {1110, 600}, true},
            {"permissions/recording", "margin", {10, 600}, false},
            {"permissions/accessibility", "ring", {600, 75}, true},
            {"permissions/accessibility", "head", {600, 234}, true},
            {"permissions/accessibility", "torso", {600, 550}, true},
            {"permissions/accessibility", "arm", {320, 380}, true},
            {"permissions/accessibility", "between ring and figure, below", {600, 1050}, false},
            {"permissions/accessibility", "between ring and figure, aside", {250, 600}, false},
            {"permissions/accessibility", "between the legs", {600, 850}, false},
            {"permissions/quicklook", "lens", {754.8, 449.5}, false},
            {"permissions/quicklook", "rim", {754.8, 85}, true},
            {"permissions/quicklook", "handle", {249.6, 954}, true},
            {"permissions/quicklook", "collar", {450, 740}, true},
            {"up_right_arrow", "head", {6.2, 2}, true},
            {"up_right_arrow", "beside the head", {4.5, 2.8}, false},
            {"history_arrow", "between ring and hands", {3.25, 1.1}, false},
        };
        for (const auto& probe : probes)
            QTest::addRow("%s, %s", probe.icon, probe.where) << probe.icon << probe.point << probe.ink;
    }

    // In red: solid ink where the figure is, white where a hole is.
    void holesShowTheBackground()
    {
        QFETCH(QString, icon);
        QFETCH(QPointF, point);
        QFETCH(bool, ink);

        const QSizeF size = shownSize(icon);
        QVERIFY(show(icon, size, QColor("red")));
        const QSizeF grid = gridOf(*iconRow(icon));
        const QImage image = IconStage::grab(m_setup.stage);
        const QRgb pixel = image.pixel(kMargin + int(point.x() * size.width() / grid.width()),
                                       kMargin + int(point.y() * size.height() / grid.height()));
        if (ink)
            QVERIFY2(solidRed(pixel), qPrintable(describe(pixel)));
        else
            QVERIFY2(!inked(pixel), qPrintable(describe(pixel)));
    }

    void slantedAndCurvedEdgesArePartlyCovered_data()
    {
        QTest::addColumn<QString>("icon");
        for (const char* icon : kSet)
            QTest::newRow(icon) << icon;
    }

    // Multisampling: an edge that crosses pixels leaves them partly red.
    void slantedAndCurvedEdgesArePartlyCovered()
    {
        QFETCH(QString, icon);
        QVERIFY(show(icon, shownSize(icon), QColor("red")));
        const QImage image = IconStage::grab(m_setup.stage);
        int partial = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                partial += qRed(pixel) >= 245 && qGreen(pixel) > 30 && qGreen(pixel) < 225;
            }
        }
        QVERIFY2(partial >= 8, qPrintable(QStringLiteral("partly covered pixels: %1").arg(partial)));
    }

    // On black, white at alpha 0.7: the arms show 0.7 and the square where both strokes lie 1 - 0.3².
    void closeCrossingIsCoveredTwice()
    {
        QVERIFY(show(QStringLiteral("close"), QSizeF(30, 30), QColor::fromRgbF(1, 1, 1, 0.7f)));
        m_setup.stage->setProperty("color", QColor(Qt::black));
        const QImage image = IconStage::grab(m_setup.stage);
        const auto level = [&](double x, double y) { return qGreen(image.pixel(kMargin + int(x * 3), kMargin + int(y * 3))) / 255.0; };
        QVERIFY2(qAbs(level(5, 5) - 0.91) < 0.015, qPrintable(QString::number(level(5, 5))));
        for (const QPointF arm : {QPointF(3, 3), QPointF(7, 3), QPointF(3, 7), QPointF(7.2, 7.2)})
            QVERIFY2(qAbs(level(arm.x(), arm.y()) - 0.7) < 0.015, qPrintable(QString::number(level(arm.x(), arm.y()))));
    }

    void translucentInkLiesOnceExceptWhereStrokesMeet_data()
    {
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QList<QRectF>>("overlaps");  // grid units; none: no pixel is covered twice
        for (const char* icon : kSet) {
            QList<QRectF> overlaps;
            if (qstrcmp(icon, "close") == 0)
                overlaps = {QRectF(QPointF(3.9, 3.9), QPointF(6.1, 6.1))};
            else if (qstrcmp(icon, "plus") == 0)
                overlaps = {QRectF(QPointF(4.25, 4.25), QPointF(5.75, 5.75))};
            else if (qstrcmp(icon, "up_right_arrow") == 0)
                overlaps = {QRectF(QPointF(3.3, 0.3), QPointF(9.7, 6.7))};  // the head, over the shaft's end
            else if (qstrcmp(icon, "image_broken") == 0)
                // Qt 6.4 strokes curves as short segments whose round joins overlap: the frame's two
                // rounded corners and the sun. And the landscape line starts on the frame's left edge.
                overlaps = {QRectF(QPointF(18.25, 2.25), QPointF(21.75, 5.75)), QRectF(QPointF(2.25, 18.25), QPointF(5.75, 21.75)),
                            QRectF(QPointF(14.25, 5.25), QPointF(17.75, 8.75)), QRectF(QPointF(2.25, 14.5), QPointF(4.5, 17))};
            QTest::newRow(icon) << icon << overlaps;
        }
    }

    // Red at alpha 0.5 on white leaves at least half the green wherever one coat lies, edges included;
    // less shows a second coat, which only paths that overlap give.
    void translucentInkLiesOnceExceptWhereStrokesMeet()
    {
        QFETCH(QString, icon);
        QFETCH(QList<QRectF>, overlaps);
        const QSizeF size = shownSize(icon);
        QVERIFY(show(icon, size, QColor(255, 0, 0, 128)));
        const QImage image = IconStage::grab(m_setup.stage);
        const QSizeF grid = gridOf(*iconRow(icon));
        const double sx = size.width() / grid.width();
        const double sy = size.height() / grid.height();
        const auto allowed = [&](double x, double y) {
            for (const QRectF& overlap : overlaps) {
                if (QRectF(kMargin + overlap.left() * sx - 1, kMargin + overlap.top() * sy - 1, overlap.width() * sx + 2,
                           overlap.height() * sy + 2).contains(x, y))
                    return true;
            }
            return false;
        };
        int twice = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qGreen(image.pixel(x, y)) >= 118)
                    continue;
                QVERIFY2(allowed(x + 0.5, y + 0.5),
                         qPrintable(QStringLiteral("covered twice at %1,%2: %3").arg(x).arg(y).arg(describe(image.pixel(x, y)))));
                ++twice;
            }
        }
        QCOMPARE(twice > 0, !overlaps.isEmpty());
    }

    // Minus is plus without its vertical bar, pixel for pixel.
    void minusIsThePlusBar()
    {
        QQuickItem* plus = show(QStringLiteral("plus"), QSizeF(30, 30), QColor(255, 0, 0, 128));
        QVERIFY(plus);
        QList<QObject*> bars;
        for (QObject* child : plus->childItems().first()->children()) {
            if (qstrcmp(child->metaObject()->className(), "QQuickShapePath") == 0)
                bars.append(child);
        }
        QCOMPARE(bars.size(), 2);
        bars.at(1)->setProperty("strokeColor", QColor(Qt::transparent));
        const QImage bar = IconStage::grab(m_setup.stage);
        QVERIFY(show(QStringLiteral("minus"), QSizeF(30, 30), QColor(255, 0, 0, 128)));
        QCOMPARE(IconStage::grab(m_setup.stage), bar);
    }

    void strokesScaleWithTheItem_data()
    {
        QTest::addColumn<QString>("icon");
        QTest::addColumn<int>("side");
        QTest::addColumn<double>("width");  // px along the scan line
        // close: a row through one arm, which runs at 45 degrees; plus and minus: a column through the bar.
        QTest::newRow("close, 10") << "close" << 10 << 1.5 * M_SQRT2;
        QTest::newRow("close, 12") << "close" << 12 << 1.8 * M_SQRT2;
        QTest::newRow("plus, 10") << "plus" << 10 << 1.5;
        QTest::newRow("plus, 14") << "plus" << 14 << 2.1;
        QTest::newRow("minus, 5") << "minus" << 5 << 0.75;
        QTest::newRow("minus, 8") << "minus" << 8 << 1.2;
    }

    void strokesScaleWithTheItem()
    {
        QFETCH(QString, icon);
        QFETCH(int, side);
        QFETCH(double, width);
        QVERIFY(show(icon, QSizeF(side, side), QColor("red")));
        const QImage image = IconStage::grab(m_setup.stage);
        const double unit = side / 10.0;
        double cover = 0;
        if (icon == QLatin1String("close")) {
            const int y = kMargin + int(3.5 * unit);
            for (int x = kMargin; x < kMargin + int(5 * unit); ++x)
                cover += redCover(image.pixel(x, y));
        } else {
            const int x = kMargin + int(3 * unit);
            for (int y = 0; y < image.height(); ++y)
                cover += redCover(image.pixel(x, y));
        }
        // Four samples a pixel: each edge pixel is off by up to an eighth.
        QVERIFY2(qAbs(cover - width) < 0.25, qPrintable(QStringLiteral("%1 px").arg(cover)));
    }

    void figuresLeaveTheirMargins_data()
    {
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QRectF>("extent");  // px of the item the ink spans
        QTest::newRow("history_arrow, 12 x 12") << "history_arrow" << QSizeF(12, 12)
                                                << QRectF(QPointF(0, 0), QPointF(12 - 0.5 * 12 / 7, 12 - 0.5 * 12 / 7));
        QTest::newRow("pause, 12 x 13") << "pause" << QSizeF(12, 13) << QRectF(QPointF(0, 0), QPointF(9.16992 * 1.2, 13));
        QTest::newRow("play, 12 x 13") << "play" << QSizeF(12, 13) << QRectF(QPointF(0, 0), QPointF(8.822 * 4 / 3, 9.905 * 1.3));
        // Drawn ten times larger than its 16 x 16, where it spans x 0.40 to 15.60 and y 1.34 to 14.66.
        QTest::newRow("warning_fill, 16 x 16") << "warning_fill" << QSizeF(16, 16)
                                               << QRectF(QPointF(0.40, 1.34), QPointF(15.60, 14.66));
    }

    // Where the ink starts and ends: history_arrow leaves about 0.86 px at the right and bottom at 12 x 12,
    // pause about 1 px and play 0.24 px at the right at the player's 12 x 13. Four samples a pixel place
    // an edge to a quarter of a pixel. Curves on the small grids are flattened in design units and show
    // facets when magnified, so only warning_fill's 1200-unit grid is drawn ten times larger and measured
    // back in the pixels of its 16 x 16.
    void figuresLeaveTheirMargins()
    {
        QFETCH(QString, icon);
        QFETCH(QSizeF, size);
        QFETCH(QRectF, extent);
        const int magnify = icon == QLatin1String("warning_fill") ? 10 : 1;
        QVERIFY(show(icon, size * magnify, QColor("red")));
        const QRectF drawn = inkExtent(IconStage::grab(m_setup.stage));
        const QRectF ink(drawn.topLeft() / magnify, drawn.bottomRight() / magnify);
        const double tolerance = magnify > 1 ? 0.1 : 0.3;
        QVERIFY2(qAbs(ink.left() - extent.left()) < tolerance && qAbs(ink.top() - extent.top()) < tolerance
                     && qAbs(ink.right() - extent.right()) < tolerance && qAbs(ink.bottom() - extent.bottom()) < tolerance,
                 qPrintable(QStringLiteral("ink x %1 to %2, y %3 to %4")
                                .arg(ink.left()).arg(ink.right()).arg(ink.top()).arg(ink.bottom())));
    }

    void permissionIconsShowTheirWholeFigure_data()
    {
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QRectF>("figure");  // grid units
        QTest::newRow("checkmark") << "permissions/checkmark" << QRectF(QPointF(175.92, 175.74), QPointF(1023.61, 1024.18));
        QTest::newRow("recording") << "permissions/recording" << QRectF(QPointF(32.16, 32.16), QPointF(1167.84, 1167.84));
        QTest::newRow("accessibility") << "permissions/accessibility" << QRectF(QPointF(39.47, 39.47), QPointF(1160.53, 1160.53));
        QTest::newRow("quicklook") << "permissions/quicklook" << QRectF(QPointF(37.8, 42.3), QPointF(1161.6, 1165.2));
    }

    // At the card's 26 x 26 the figure is scaled by 26/1200 and nothing of it is cut off.
    void permissionIconsShowTheirWholeFigure()
    {
        QFETCH(QString, icon);
        QFETCH(QRectF, figure);
        QVERIFY(show(icon, QSizeF(26, 26), QColor("red")));
        const QRectF ink = inkExtent(IconStage::grab(m_setup.stage));
        const double s = 26 / 1200.0;
        const QRectF want(figure.topLeft() * s, figure.bottomRight() * s);
        QVERIFY2(qAbs(ink.left() - want.left()) < 0.3 && qAbs(ink.top() - want.top()) < 0.3
                     && qAbs(ink.right() - want.right()) < 0.3 && qAbs(ink.bottom() - want.bottom()) < 0.3,
                 qPrintable(QStringLiteral("ink x %1 to %2, y %3 to %4")
                                .arg(ink.left()).arg(ink.right()).arg(ink.top()).arg(ink.bottom())));
    }

    // At 26 x 13 the dot and the ring of recording are twice as wide as they are high.
    void recordingStretchesIntoEllipses()
    {
        QVERIFY(show(QStringLiteral("permissions/recording"), QSizeF(26, 13), QColor("red")));
        const QImage image = IconStage::grab(m_setup.stage);
        // Ink along the centre lines, inside and outside the middle of the gap (radius 369.12).
        const auto ink = [&](bool across, bool dot) {
            const double half = (across ? 26 : 13) / 2.0;
            const double gap = 369.12 / 600 * half;
            double cover = 0;
            for (int i = -kMargin; i < 2 * half + kMargin; ++i) {
                const QRgb pixel = across ? image.pixel(kMargin + i, kMargin + 6) : image.pixel(kMargin + 13, kMargin + i);
                if ((qAbs(i + 0.5 - half) < gap) == dot)
                    cover += redCover(pixel);
            }
            return cover;
        };
        const double dotAcross = ink(true, true);
        const double dotDown = ink(false, true);
        const double ringAcross = ink(true, false);
        const double ringDown = ink(false, false);
        QVERIFY2(qAbs(dotAcross - 567.84 * 26 / 1200) < 0.3 && qAbs(dotDown - 567.84 * 13 / 1200) < 0.3,
                 qPrintable(QStringLiteral("dot %1 x %2").arg(dotAcross).arg(dotDown)));
        QVERIFY2(qAbs(ringAcross - 2 * 113.52 * 26 / 1200) < 0.3 && qAbs(ringDown - 2 * 113.52 * 13 / 1200) < 0.3,
                 qPrintable(QStringLiteral("ring %1 x %2").arg(ringAcross).arg(ringDown)));
    }

    void panelHolesAtTheTileSize_data()
    {
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QSizeF>("hole");  // px
        QTest::newRow("folder's window") << "panel_folder" << QSizeF(790 * 22 / 1200.0, 400 * 22 / 1200.0);
        QTest::newRow("cog's hub") << "panel_settings" << QSizeF(5.5, 5.5);
    }

    // On the quick access tile's 22 x 22: the window 14.5 x 7.3 px, the hub 5.5 px across.
    void panelHolesAtTheTileSize()
    {
        QFETCH(QString, icon);
        QFETCH(QSizeF, hole);
        QVERIFY(show(icon, QSizeF(22, 22), QColor("red")));
        const QImage image = IconStage::grab(m_setup.stage);
        const auto empty = [&](int x, int y) { return 1 - qBound(0.0, redCover(image.pixel(kMargin + x, kMargin + y)), 1.0); };
        QSizeF measured;
        if (icon == QLatin1String("panel_folder")) {
            // A row and a column through the window, between the walls.
            double across = 0;
            double down = 0;
            for (int x = 3; x < 20; ++x)
                across += empty(x, 11);
            for (int y = 7; y < 17; ++y)
                down += empty(11, y);
            measured = QSizeF(across, down);
        } else {
            // The empty area inside the cog's body, taken as a disc.
            double area = 0;
            for (int y = 6; y < 16; ++y)
                for (int x = 6; x < 16; ++x)
                    area += empty(x, y);
            const double diameter = 2 * std::sqrt(area / M_PI);
            measured = QSizeF(diameter, diameter);
        }
        QVERIFY2(qAbs(measured.width() - hole.width()) < 0.25 && qAbs(measured.height() - hole.height()) < 0.25,
                 qPrintable(QStringLiteral("%1 x %2 px").arg(measured.width()).arg(measured.height())));
    }

    // The round caps reach 0.7 units past the right and bottom edges; above and left the ink stays inside.
    void upRightArrowCapsReachPastTheItem()
    {
        QVERIFY(show(QStringLiteral("up_right_arrow"), QSizeF(27, 27), QColor("red")));
        const QRectF ink = inkExtent(IconStage::grab(m_setup.stage));
        QVERIFY2(ink.left() > 0 && ink.top() > 0 && ink.right() > 27.5 && ink.bottom() > 27.5 && ink.right() < 30
                     && ink.bottom() < 30,
                 qPrintable(QStringLiteral("ink x %1 to %2, y %3 to %4")
                                .arg(ink.left()).arg(ink.right()).arg(ink.top()).arg(ink.bottom())));
    }

    void brokenImageUrlDrawsTheItem_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::newRow("opaque red") << QColor("red");
        QTest::newRow("red at alpha 0.5") << QColor(255, 0, 0, 128);
    }

    // An Image given the URL is 64 x 64 and strokes the pixels the item strokes at 64 x 64, give or take
    // a pixel along the edges, in the same tone.
    void brokenImageUrlDrawsTheItem()
    {
        QFETCH(QColor, colour);
        QVERIFY(QImageReader::supportedImageFormats().contains("svg"));
        m_setup.stage = IconStage::make(*m_setup.engine, m_setup.window->contentItem(), QSize(64 + 2 * kMargin, 2 * 64 + 3 * kMargin));
        QQuickItem* icon = IconStage::load(*m_setup.engine, QUrl(iconUrl("image_broken")), m_setup.stage);
        QVERIFY(icon);
        icon->setPosition(QPointF(kMargin, kMargin));
        icon->setSize(QSizeF(64, 64));
        icon->setProperty("color", colour);
        QQuickItem* image = IconStage::load(*m_setup.engine, QUrl(QStringLiteral("qrc:/uitest/Image.qml")), m_setup.stage,
                                            "import QtQuick\nImage { cache: false }\n");
        QVERIFY(image);
        image->setPosition(QPointF(kMargin, 64 + 2 * kMargin));
        image->setProperty("source", icon->property("nativeSource"));
        QTRY_COMPARE(image->property("status").toInt(), 1);  // Image.Ready
        QCOMPARE(image->size(), QSizeF(64, 64));

        const QImage picture = IconStage::grab(m_setup.stage);
        const double alpha = colour.alphaF();
        const auto cover = [&](int x, int y, bool fromUrl) {
            return qBound(0.0, redCover(picture.pixel(kMargin + x, kMargin + (fromUrl ? 64 + kMargin : 0) + y), alpha), 1.0);
        };
        const auto inkNear = [&](int x, int y, bool fromUrl) {
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (x + dx >= 0 && x + dx < 64 && y + dy >= 0 && y + dy < 64 && cover(x + dx, y + dy, fromUrl) > 0.1)
                        return true;
            return false;
        };
        int solid = 0;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                for (const bool fromUrl : {false, true}) {
                    if (cover(x, y, fromUrl) > 0.5)
                        QVERIFY2(inkNear(x, y, !fromUrl), qPrintable(QStringLiteral("%1 alone inks %2,%3")
                                                                         .arg(fromUrl ? "the image" : "the item").arg(x).arg(y)));
                }
                const QRgb drawn = picture.pixel(kMargin + x, kMargin + y);
                const QRgb shown = picture.pixel(kMargin + x, 2 * kMargin + 64 + y);
                // Where the item's curves lay a second coat (see above), its tone is denser.
                if (cover(x, y, false) > 0.97 && cover(x, y, true) > 0.97 && redCover(drawn, alpha) < 1.1) {
                    QVERIFY2(qAbs(qGreen(drawn) - qGreen(shown)) <= 6 && qAbs(qRed(drawn) - qRed(shown)) <= 6,
                             qPrintable(QStringLiteral("%1 against %2 at %3,%4").arg(describe(drawn), describe(shown)).arg(x).arg(y)));
                    ++solid;
                }
            }
        }
        QVERIFY2(solid > 200, qPrintable(QString::number(solid)));
    }

private:
    // The icon in `colour` on a white stage, at the stage's margin.
    QQuickItem* show(const QString& name, QSizeF size, const QColor& colour)
    {
        return m_setup.showIcon(QUrl(iconUrl(name.toLatin1().constData())), size, colour, kMargin);
    }

    IconStage::RenderSetup m_setup;
};

QTEST_MAIN(PanelIconRenderTest)
#include "tst_paneliconrender.moc"
