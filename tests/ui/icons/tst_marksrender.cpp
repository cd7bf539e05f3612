#include "iconstage.h"
#include "icontable.h"

#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSvgRenderer>
#include <QTest>

#include <memory>
#include <utility>

namespace {

constexpr int kMargin = 16;
// Pixels from an edge that a faceted curve may stray.
constexpr int kFacetReach = 3;

enum class Tone { Clear, Partial, Solid };

// Red (or any dark ink) over white, judged by the green channel.
Tone toneOf(QRgb pixel)
{
    if (qGreen(pixel) > 245)
        return Tone::Clear;
    return qGreen(pixel) < 40 ? Tone::Solid : Tone::Partial;
}

// Solid or clear, with its neighbours as far as the reach the same: a pixel that far away from an edge.
bool settled(const QImage& image, int x, int y, Tone* tone, int reach)
{
    *tone = toneOf(image.pixel(x, y));
    if (*tone == Tone::Partial || x < reach || y < reach || x + reach >= image.width() || y + reach >= image.height())
        return false;
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            if (toneOf(image.pixel(x + dx, y + dy)) != *tone)
                return false;
    return true;
}

// Pixels settled in one image that the other shows in another tone.
int disagreements(const QImage& a, const QImage& b, QRect area, int reach = 1)
{
    int differ = 0;
    area &= a.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            Tone ta, tb;
            if (!b.rect().contains(x, y))
                continue;
            if (settled(a, x, y, &ta, reach) && toneOf(b.pixel(x, y)) != ta)
                ++differ;
            if (settled(b, x, y, &tb, reach) && toneOf(a.pixel(x, y)) != tb)
                ++differ;
        }
    }
    return differ;
}

QRect inkBounds(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (toneOf(image.pixel(x, y)) != Tone::Clear)
                box |= QRect(x, y, 1, 1);
    return box;
}

// The pixels of one tone class connected to a start pixel (four-way).
QImage flood(const QImage& image, QPoint start, bool inked)
{
    QImage seen(image.size(), QImage::Format_Mono);
    seen.fill(0);
    QList<QPoint> todo{start};
    while (!todo.isEmpty()) {
        const QPoint p = todo.takeLast();
        if (!image.rect().contains(p) || seen.pixelIndex(p) || (toneOf(image.pixel(p)) != Tone::Clear) != inked)
            continue;
        seen.setPixel(p, 1);
        todo << p + QPoint(1, 0) << p - QPoint(1, 0) << p + QPoint(0, 1) << p - QPoint(0, 1);
    }
    return seen;
}

int inkedParts(const QImage& image)
{
    QImage counted(image.size(), QImage::Format_Mono);
    counted.fill(0);
    int parts = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (counted.pixelIndex(x, y) || toneOf(image.pixel(x, y)) == Tone::Clear)
                continue;
            ++parts;
            const QImage part = flood(image, QPoint(x, y), true);
            for (int py = 0; py < image.height(); ++py)
                for (int px = 0; px < image.width(); ++px)
                    if (part.pixelIndex(px, py))
                        counted.setPixel(px, py, 1);
        }
    }
    return parts;
}

}

// The marks as the GPU draws them: one tone, their holes, their placement and one shared artwork.
class MarksRenderTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_setup.start(QSize(400, 400));
    }

    void translucentInkIsOneEvenTone_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("curved");
        const char* names[] = {"chrome_macos", "chrome_windows", "keslogo", "kestrelio_wordmark", "orvendale_wordmark",
                               "social_facebook", "social_instagram", "social_linkedin", "social_threads", "social_x",
                               "store_apple", "store_windows", "windows_key"};
        for (const char* name : names) {
            const IconRow* row = iconRow(QLatin1String(name));
            const QSize size = row->renderedAt > 0 ? QSizeF(row->renderedAt, row->renderedAt).toSize()
                                                   : (QSizeF(row->width, row->height) * 3).toSize();
            // Its panes' edges fall almost on pixel edges at this size.
            const bool curved = qstrcmp(name, "chrome_windows") != 0;
            QTest::newRow(name) << QString::fromLatin1(name) << size << curved;
        }
    }

    // Red at half alpha: every pixel well inside the ink is the one blend of red and white, so no two paths
    // overlap; and the edges, curved or slanted, are partly covered.
    void translucentInkIsOneEvenTone()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFETCH(bool, curved);
        QQuickItem* stage = IconStage::make(*m_setup.engine, m_setup.window->contentItem(), size + QSize(2 * kMargin, 2 * kMargin));
        QQuickItem* icon = IconStage::load(*m_setup.engine, QUrl(iconUrl(qPrintable(name))), stage);
        QVERIFY(icon);
        icon->setPosition(QPointF(kMargin, kMargin));
        icon->setSize(size);
        icon->setProperty("color", QColor(255, 0, 0, 128));

        const QImage image = IconStage::grab(stage);
        QVERIFY(!image.isNull());
        int inner = 0;
        int partial = 0;
        for (int y = 1; y + 1 < image.height(); ++y) {
            for (int x = 1; x + 1 < image.width(); ++x) {
                const int g = qGreen(image.pixel(x, y));
                if (g > 245)
                    continue;
                bool surrounded = true;
                for (int dy = -1; dy <= 1 && surrounded; ++dy)
                    for (int dx = -1; dx <= 1 && surrounded; ++dx)
                        surrounded = qGreen(image.pixel(x + dx, y + dy)) <= 245;
                partial += g > 140;
                if (!surrounded)
                    continue;
                ++inner;
                QVERIFY2(g >= 120, qPrintable(QStringLiteral("darker ink (%1) at %2,%3").arg(g).arg(x).arg(y)));
            }
        }
        QVERIFY2(inner > 20, "the mark is drawn");
        QVERIFY2(!curved || partial >= 4, qPrintable(QStringLiteral("partly covered pixels: %1").arg(partial)));
        delete stage;
    }

    // The wordmark is the lock-up's lettering; the logo is the lock-up's mark, drawn so the bodies match.
    void oneArtworkForThreeMarks()
    {
        const QImage lockup = draw("kestrelio_logo_wordmark", QSizeF(690, 130));
        const QImage wordmark = draw("kestrelio_wordmark", QSizeF(530, 110), QPointF(164.9, 12.88));
        QCOMPARE(disagreements(lockup, wordmark, QRect(kMargin + 150, kMargin, 560, 130)), 0);

        const double logoSide = 2048 / 155.5 * 10;
        const double offset = 55.4 * logoSide / 2048;
        const QImage logo = draw("keslogo", QSizeF(logoSide, logoSide), QPointF(-offset, -offset), QSize(690, 130));
        // Qt 6.4 flattens curves in grid units: at ten times its small grid the lock-up's disc shows facets.
        QCOMPARE(disagreements(lockup, logo, QRect(kMargin, kMargin, 130, 130), kFacetReach), 0);
    }

    // 55.4 of 2048 units clear on every side: 6.9 pixels at 256.
    void logoLeavesItsMargin()
    {
        const QImage logo = draw("keslogo", QSizeF(256, 256), {}, {}, 0);
        const QRect ink = inkBounds(logo);
        QVERIFY2(QRect(6, 6, 244, 244).contains(ink) && ink.contains(QRect(8, 8, 240, 240)),
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(ink.x()).arg(ink.y()).arg(ink.width()).arg(ink.height())));
        for (const QPoint solid : {QPoint(8, 128), QPoint(247, 128), QPoint(128, 8), QPoint(128, 247)})
            QCOMPARE(toneOf(logo.pixel(solid)), Tone::Solid);
    }

    void makerWordmarkOutline_data()
    {
        QTest::addColumn<QVariantMap>("properties");
        QTest::addColumn<int>("grownBy");
        QTest::newRow("default") << QVariantMap{} << 0;
        QTest::newRow("visible outline, 3") << QVariantMap{{"outlineColor", QColor("red")}, {"outlineWidth", 3.0}} << 6;
        QTest::newRow("transparent outline, 3") << QVariantMap{{"outlineWidth", 3.0}} << 0;
        QTest::newRow("outline colour alone") << QVariantMap{{"outlineColor", QColor("red")}} << 0;
    }

    // At four times the grid: only a visible colour and a positive width widen the letters, by half the
    // width on every side; anything less draws the default's pixels, hairline-free.
    void makerWordmarkOutline()
    {
        QFETCH(QVariantMap, properties);
        QFETCH(int, grownBy);
        const QSizeF size(97 * 4, 38 * 4);
        const QImage plain = draw("orvendale_wordmark", size, {}, {}, kMargin, {{"color", QColor("red")}});
        properties.insert(QStringLiteral("color"), QColor("red"));
        const QImage styled = draw("orvendale_wordmark", size, {}, {}, kMargin, properties);

        const QRect before = inkBounds(plain);
        const QRect after = inkBounds(styled);
        const QMargins grown(before.left() - after.left(), before.top() - after.top(), after.right() - before.right(),
                             after.bottom() - before.bottom());
        for (int side : {grown.left(), grown.top(), grown.right(), grown.bottom()})
            QVERIFY2(qAbs(side - grownBy) <= 1, qPrintable(QStringLiteral("grown by %1").arg(side)));
        for (int y = 0; y < plain.height() && grownBy == 0; ++y)
            for (int x = 0; x < plain.width(); ++x)
                QVERIFY2(qAbs(qGreen(plain.pixel(x, y)) - qGreen(styled.pixel(x, y))) <= 3,
                         qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
    }

    // Grey letterforms and nothing else: every inked pixel is a blend of the grey with white.
    void makerWordmarkDefaultIsGrey()
    {
        const QImage image = draw("orvendale_wordmark", QSizeF(97 * 4, 38 * 4), {}, {}, kMargin, {});
        int grey = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                QVERIFY(qAbs(qRed(p) - qGreen(p)) <= 2 && qAbs(qGreen(p) - qBlue(p)) <= 2 && qRed(p) >= 0xBC - 3);
                grey += qAbs(qRed(p) - 0xBC) <= 3;
            }
        }
        QVERIFY(grey > 1000);
    }

    // The splash's stack: orange letters inside a blue ring, the orange never meeting the white.
    void splashStackRingsTheLettersInBlue()
    {
        const QSize size(97 * 4, 38 * 4);
        QQuickItem* stage = IconStage::make(*m_setup.engine, m_setup.window->contentItem(), size + QSize(2 * kMargin, 2 * kMargin));
        QQuickItem* back = IconStage::load(*m_setup.engine, QUrl(iconUrl("orvendale_wordmark")), stage);
        QQuickItem* front = IconStage::load(*m_setup.engine, QUrl(iconUrl("orvendale_wordmark")), stage);
        QVERIFY(back && front);
        for (QQuickItem* item : {back, front}) {
            item->setPosition(QPointF(kMargin, kMargin));
            item->setSize(size);
        }
        back->setProperty("color", QColor("#023c6e"));
        back->setProperty("outlineColor", QColor("#023c6e"));
        back->setProperty("outlineWidth", 3.0);
        front->setProperty("color", QColor("#fd8f56"));
        const QImage image = IconStage::grab(stage);
        delete stage;

        const auto near = [](QRgb p, QColor c) {
            return qAbs(qRed(p) - c.red()) <= 6 && qAbs(qGreen(p) - c.green()) <= 6 && qAbs(qBlue(p) - c.blue()) <= 6;
        };
        int orange = 0;
        int blue = 0;
        for (int y = 2; y + 2 < image.height(); ++y) {
            for (int x = 2; x + 2 < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                blue += near(p, QColor("#023c6e"));
                if (!near(p, QColor("#fd8f56")))
                    continue;
                ++orange;
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx)
                        QVERIFY2(qGreen(image.pixel(x + dx, y + dy)) < 240,
                                 qPrintable(QStringLiteral("white beside orange at %1,%2").arg(x).arg(y)));
            }
        }
        QVERIFY(orange > 1000);
        QVERIFY(blue > 500);
    }

    // The shipped image, clipped to the artwork's extent, and the component are one artwork.
    void makerWordmarkImageMatchesTheComponent()
    {
        const QSize size(97 * 4, 38 * 4);
        QSvgRenderer svg(QStringLiteral(":/qt/qml/com/orvendale/components/icons/orvendale_wordmark.svg"));
        QVERIFY(svg.isValid());
        QImage image(size + QSize(2 * kMargin, 2 * kMargin), QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            svg.render(&painter, QRectF(QPointF(kMargin, kMargin), svg.viewBoxF().size() * 4));
        }
        QCOMPARE(svg.viewBoxF(), QRectF(0, 0, 96.61, 37.25));
        const QImage component = draw("orvendale_wordmark", QSizeF(size), {}, {}, kMargin, {});
        const auto grey = [](const QImage& from) {
            QImage dark = from;
            for (int y = 0; y < dark.height(); ++y)
                for (int x = 0; x < dark.width(); ++x)
                    dark.setPixel(x, y, qGreen(from.pixel(x, y)) < 0xBC + 8 ? qRgb(0, 0, 0)
                                        : qGreen(from.pixel(x, y)) > 250 ? qRgb(255, 255, 255)
                                                                         : qRgb(128, 128, 128));
            return dark;
        };
        QCOMPARE(disagreements(grey(image), grey(component), image.rect()), 0);
    }

    void marksKeepTheirPlaces_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QRectF>("ink");
        // 12.05 of 13 units: 0.95 stays empty on the right and at the bottom.
        QTest::newRow("store_windows") << "store_windows" << QSizeF(130, 130) << QRectF(0, 0, 120.5, 120.5);
        QTest::newRow("chrome_macos stretched") << "chrome_macos" << QSizeF(140, 180) << QRectF(0, 0, 140, 180);
        QTest::newRow("social_linkedin at 20") << "social_linkedin" << QSizeF(20, 20)
                                               << QRectF(QPointF(1.233, 1.646), QPointF(18.669, 19.193));
    }

    // Ink bounds of the drawn item in its own pixels, to the pixel.
    void marksKeepTheirPlaces()
    {
        QFETCH(QString, name);
        QFETCH(QSizeF, size);
        QFETCH(QRectF, ink);
        const QImage image = draw(qPrintable(name), size, {}, {}, kMargin);
        const QRectF drawn = QRectF(inkBounds(image)).translated(-kMargin, -kMargin);
        for (const auto& [got, want] : {std::pair(drawn.left(), ink.left()), std::pair(drawn.top(), ink.top()),
                                        std::pair(drawn.right(), ink.right()), std::pair(drawn.bottom(), ink.bottom())})
            QVERIFY2(qAbs(got - want) <= 1, qPrintable(QStringLiteral("%1 for %2").arg(got).arg(want)));
    }

    void chromeWindowsPanesStayApart_data()
    {
        QTest::addColumn<int>("side");
        for (int side : {8, 16, 40, 80, 200})
            QTest::newRow(qPrintable(QString::number(side))) << side;
    }

    // The gap between the panes is 0.61531/8 of the box: never solid ink, and as wide as that.
    void chromeWindowsPanesStayApart()
    {
        QFETCH(int, side);
        const QImage image = draw("chrome_windows", QSizeF(side, side), {}, {}, kMargin);
        const int middle = kMargin + side / 2;
        int gap = 0;
        for (int i = kMargin; i < kMargin + side; ++i) {
            QVERIFY(toneOf(image.pixel(middle, i)) != Tone::Solid);
            QVERIFY(toneOf(image.pixel(i, middle)) != Tone::Solid);
            gap += toneOf(image.pixel(i, kMargin + side / 4)) != Tone::Solid;
        }
        QVERIFY2(qAbs(gap - 0.61531 / 8 * side) <= 2, qPrintable(QString::number(gap)));
    }

    // Through the loader at 15 high: 13/16 of that wide, and the leaf in one piece, the body in another.
    void appleMarkKeepsItsProportionsAndItsLeafApart()
    {
        QQuickItem* stage = IconStage::make(*m_setup.engine, m_setup.window->contentItem(), QSize(40, 40));
        QQuickItem* loader = IconStage::load(*m_setup.engine, QUrl(QStringLiteral("qrc:/uitest/Loader.qml")), stage,
                                             "import com.orvendale.components\nThemedIconLoader { iconHeight: 15 }\n");
        QVERIFY(loader);
        loader->setProperty("source", iconUrl("store_apple"));
        QTRY_VERIFY(loader->property("item").value<QQuickItem*>());
        const auto* icon = loader->property("item").value<QQuickItem*>();
        QTRY_COMPARE(QSizeF(icon->width(), icon->height()), QSizeF(12.1875, 15));
        delete stage;

        QCOMPARE(inkedParts(draw("store_apple", QSizeF(260, 320), {}, {}, kMargin)), 2);
    }

    void socialMarkRegions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<QPointF>>("solid");
        QTest::addColumn<QList<QPointF>>("clear");
        QTest::addColumn<QPointF>("openTo");
        QTest::addColumn<bool>("reachesOutside");
        // Frame, ring and dot filled; the gaps between them open and closed off from the outside.
        QTest::newRow("instagram") << "social_instagram"
                                   << QList<QPointF>{{1, 12}, {12, 6.9}, {12, 17.1}, {18.39, 5.58}}
                                   << QList<QPointF>{{12, 4}, {12, 12}, {18.39, 7.8}, {16.2, 5.58}} << QPointF(12, 4) << false;
        // The f's counter opens through the disc's lower edge.
        QTest::newRow("facebook") << "social_facebook" << QList<QPointF>{{4, 18}, {16, 20}, {12, 2}}
                                  << QList<QPointF>{{11.3, 18}, {11.3, 23.5}, {8, 13.8}} << QPointF(11.3, 18) << true;
        // The broad stroke's hollow runs its whole length, uncut by the thin stroke.
        QTest::newRow("x") << "social_x" << QList<QPointF>{{4.6, 5}, {19, 18}, {20, 2}, {3, 22}}
                           << QList<QPointF>{{7.07, 5}, {11.97, 12}, {16.16, 18}} << QPointF(7.07, 5) << false;
    }

    void socialMarkRegions()
    {
        QFETCH(QString, name);
        QFETCH(QList<QPointF>, solid);
        QFETCH(QList<QPointF>, clear);
        QFETCH(QPointF, openTo);
        QFETCH(bool, reachesOutside);
        constexpr int scale = 10;
        const QImage image = draw(qPrintable(name), QSizeF(24 * scale, 24 * scale), {}, {}, kMargin);
        const auto at = [&](QPointF p) { return (p * scale).toPoint() + QPoint(kMargin, kMargin); };
        for (const QPointF p : solid)
            QVERIFY2(toneOf(image.pixel(at(p))) == Tone::Solid, qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
        for (const QPointF p : clear)
            QVERIFY2(toneOf(image.pixel(at(p))) == Tone::Clear, qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
        const QImage open = flood(image, at(openTo), false);
        QCOMPARE(open.pixelIndex(0, 0) == 1, reachesOutside);
        if (name == QLatin1String("social_x"))
            QCOMPARE(open.pixelIndex(at({16.16, 18})), 1);
    }

private:
    // The icon drawn in red on a white stage at an offset from the margin; the stage fits it unless given.
    QImage draw(const char* name, QSizeF size, QPointF offset = {}, QSize stageSize = {}, int margin = kMargin,
                const QVariantMap& properties = {{"color", QColor("red")}})
    {
        if (stageSize.isEmpty())
            stageSize = QSizeF(size.width() + offset.x(), size.height() + offset.y()).toSize();
        QQuickItem* stage = IconStage::make(*m_setup.engine, m_setup.window->contentItem(), stageSize + QSize(2 * margin, 2 * margin));
        QQuickItem* icon = IconStage::load(*m_setup.engine, QUrl(iconUrl(name)), stage);
        if (!icon)
            return {};
        icon->setPosition(QPointF(margin, margin) + offset);
        icon->setSize(size);
        for (auto it = properties.cbegin(); it != properties.cend(); ++it)
            icon->setProperty(qPrintable(it.key()), it.value());
        QImage image = IconStage::grab(stage);
        delete stage;
        return image;
    }

    IconStage::RenderSetup m_setup;
};

QTEST_MAIN(MarksRenderTest)
#include "tst_marksrender.moc"
