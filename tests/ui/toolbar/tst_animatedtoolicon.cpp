/*
 * Checks the animated icon after exact amounts of animation time. Each test gets a new engine and
 * a scene with the pen sheet from init(), while one hand-moved clock serves the whole run. A test
 * changes a property, calls settle() so that pending events are handled, and then moves time on
 * with advance(). The expected times follow from the sheet's tags: ten frames of 17 ms have nine
 * steps between them, so a full run takes 9 x 17 = 153 ms. The last test leaves the icon aside and
 * reads the pixels of the sheets and masks.
 */
#include "manualanimationclock.h"
#include "uitestsupport.h"

#include <QGuiApplication>
#include <QImage>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QTest>

// The animated tool icon on an animation clock that the test moves by hand: the tags of its sheet's
// name, forward and backward playback with the growth about the bottom edge, the viewport of one frame,
// when the tint layer is on, and the tool bar's sheets themselves.
class TestAnimatedToolIcon : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void tagsOfTheSheetName_data();
    void tagsOfTheSheetName();
    void playsForwardAndHolds();
    void switchedOffPlaysBackFromWhereItGot();
    void switchedOnDuringTheWayBackRestarts();
    void sheetWithoutTagsOnlyScales();
    void viewportIsOneFrameFitted_data();
    void viewportIsOneFrameFitted();
    void tintLayerOnlyWithMaskAndVisibleTint_data();
    void tintLayerOnlyWithMaskAndVisibleTint();
    void sheetsAndMasks_data();
    void sheetsAndMasks();

private:
    void advance(qint64 milliseconds);
    // Plays on until the frame is reached; returns the time it took.
    qint64 advanceUntilFrame(int frame);
    // The second pass handles events that are still pending after the first.
    static void settle() { QCoreApplication::processEvents(); QCoreApplication::processEvents(); }
    int frame() const { return m_icon->property("currentFrame").toInt(); }
    double iconScale() const { return m_icon->property("iconScale").toDouble(); }
    // The mapping includes the item's scale, so this point stays put only if the icon grows about
    // its bottom edge. In the test scene it is (77, 54); growing to 1.2 about the centre would
    // move it down to y = 59.4.
    QPointF bottomCentreInParent() const
    {
        return m_icon->mapToItem(m_icon->parentItem(), QPointF(m_icon->width() / 2, m_icon->height()));
    }

    QTemporaryDir m_config;
    std::unique_ptr<ManualAnimationClock> m_clock;
    std::unique_ptr<QQmlEngine> m_engine;
    QObject* m_root = nullptr;
    QQuickItem* m_icon = nullptr;
};

namespace {
const QString assets = QStringLiteral("qrc:/qt/qml/com/orvendale/components/assets/");
}

void TestAnimatedToolIcon::initTestCase()
{
    QVERIFY(UiTest::usePrivateConfig(m_config));
    m_clock = std::make_unique<ManualAnimationClock>();
    // Kept running, the clock's ticks reach the icon's animations, as in a shown scene.
    m_clock->installRunning();
}

void TestAnimatedToolIcon::init()
{
    m_engine = UiTest::makeEngine();
    m_root = UiTest::createFromQml(*m_engine, R"(
import QtQuick
import com.orvendale.components
Item {
    width: 200
    height: 100
    property alias icon: icon
    AnimatedToolIcon {
        id: icon
        x: 50
        width: 54
        height: 54
        activeScale: 1.2
        source: "qrc:/qt/qml/com/orvendale/components/assets/pen_10f_60fps.png"
        maskSource: "qrc:/qt/qml/com/orvendale/components/assets/pen_mask_10f_60fps.png"
    }
}
)");
    QVERIFY(m_root);
    m_icon = m_root->property("icon").value<QQuickItem*>();
    QVERIFY(m_icon);
    settle();
}

void TestAnimatedToolIcon::cleanup()
{
    m_engine.reset();
    m_root = nullptr;
    m_icon = nullptr;
}

void TestAnimatedToolIcon::advance(qint64 milliseconds)
{
    // Steps of 1 ms take the animations through their intermediate values instead of one jump.
    for (qint64 i = 0; i < milliseconds; ++i)
        m_clock->advanceBy(1);
}

qint64 TestAnimatedToolIcon::advanceUntilFrame(int target)
{
    qint64 elapsed = 0;
    // The limit ends the loop if the frame never comes. The caller then gets 1000, or finds
    // another frame showing, and its own check fails.
    while (frame() != target && elapsed < 1000) {
        m_clock->advanceBy(1);
        ++elapsed;
    }
    return elapsed;
}

void TestAnimatedToolIcon::tagsOfTheSheetName_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("duration");

    // The expected duration is 1000 ms divided by the rate and rounded: 60 fps gives 16.67, so 17,
    // and 24 fps gives 41.67, so 42. A name without a rate is expected to give 42 as well, and one
    // without a count to give a single frame.
    QTest::newRow("pen sheet") << assets + "pen_10f_60fps.png" << 10 << 17;
    QTest::newRow("highlighter mask") << assets + "highlighter_mask_10f_60fps.png" << 10 << 17;
    QTest::newRow("no tags") << assets + "hand_open.png" << 1 << 42;
    QTest::newRow("24 fps is 42 ms") << QStringLiteral("qrc:/sheet_6f_24fps.png") << 6 << 42;
    QTest::newRow("30 fps is 33 ms") << QStringLiteral("qrc:/sheet_6f_30fps.png") << 6 << 33;
    // The "30f" that begins "30fps" must not be taken for a frame count.
    QTest::newRow("rate alone is no count") << QStringLiteral("qrc:/sheet_30fps.png") << 1 << 33;
    QTest::newRow("count alone") << QStringLiteral("qrc:/sheet_12f.png") << 12 << 42;
    QTest::newRow("tag in a folder name") << QStringLiteral("qrc:/sprites_4f_set/sheet.png") << 4 << 42;
    QTest::newRow("tag needs a dot or an underscore after it") << QStringLiteral("qrc:/sheet_8fx_20fpsx.png") << 1 << 42;
    QTest::newRow("first count wins") << QStringLiteral("qrc:/a_3f_b_5f.png") << 3 << 42;
}

void TestAnimatedToolIcon::tagsOfTheSheetName()
{
    QFETCH(QString, source);
    QFETCH(int, frames);
    QFETCH(int, duration);
    m_icon->setProperty("source", QUrl(source));
    QCOMPARE(m_icon->property("frameCount").toInt(), frames);
    QCOMPARE(m_icon->property("frameDuration").toInt(), duration);
}

void TestAnimatedToolIcon::playsForwardAndHolds()
{
    const QPointF anchor = bottomCentreInParent();
    m_icon->setProperty("playing", true);
    settle();
    QCOMPARE(frame(), 0);
    advance(60);
    QVERIFY2(frame() > 0 && frame() < 9, qPrintable(QString::number(frame())));
    // On an out-cubic curve over 153 ms, 60 ms is 39 % of the time and gives 1 - 0.61^3, about 77
    // % of the growth: a scale near 1.155. Even growth would only have reached 1.078 and would
    // fail the check against 1.1.
    QVERIFY(iconScale() > 1.0 && iconScale() < 1.2);
    // Out-cubic: more than half of the growth happens in the first half of the time.
    QVERIFY2(iconScale() > 1.1, qPrintable(QString::number(iconScale())));
    // If the value rises evenly it rounds up to 9 from 8.5 on, at about 8.5 x 17 = 144.5 ms. The
    // check leaves room on both sides, from 136 to 153 ms.
    const qint64 rest = advanceUntilFrame(9);
    // The frame index is rounded from the animated value: the last frame shows from half a frame early.
    QVERIFY2(60 + rest >= 8 * 17 && 60 + rest <= 153, qPrintable(QString::number(60 + rest)));
    // Completes exactly 153 ms in total, however early the last frame appeared.
    advance(153 - 60 - rest);
    QCOMPARE(frame(), 9);
    QCOMPARE(iconScale(), 1.2);
    QCOMPARE(m_icon->scale(), 1.2);
    QCOMPARE(bottomCentreInParent(), anchor);
    advance(500);
    QCOMPARE(frame(), 9);
    QCOMPARE(iconScale(), 1.2);
}

void TestAnimatedToolIcon::switchedOffPlaysBackFromWhereItGot()
{
    m_icon->setProperty("playing", true);
    settle();
    advanceUntilFrame(4);
    const double reached = iconScale();
    QVERIFY(reached > 1.0 && reached < 1.2);
    m_icon->setProperty("playing", false);
    settle();
    QCOMPARE(frame(), 4);
    // Going back from frame 4 takes 4 x 17 = 68 ms, walked here as 34, 33 and 1. Halfway, an
    // in-cubic curve has done only 0.5^3, one eighth, of the shrinking, so far more than half of
    // the reached growth must be left.
    advance(34);
    QVERIFY2(frame() > 0 && frame() < 4, qPrintable(QString::number(frame())));
    // In-cubic: the shrinking starts slowly.
    QVERIFY(iconScale() > 1.0 + (reached - 1.0) / 2);
    advance(33);
    QVERIFY2(iconScale() > 1.0, "still shrinking 1 ms before the end");
    advance(1);
    QCOMPARE(frame(), 0);
    QCOMPARE(iconScale(), 1.0);
}

void TestAnimatedToolIcon::switchedOnDuringTheWayBackRestarts()
{
    m_icon->setProperty("playing", true);
    settle();
    advance(153);
    m_icon->setProperty("playing", false);
    settle();
    advance(50);
    QVERIFY(frame() > 0 && frame() < 9);
    m_icon->setProperty("playing", true);
    settle();
    // Unlike switching off, which goes on from the frame reached, switching on jumps to the first
    // frame and the unscaled size.
    QCOMPARE(frame(), 0);
    QCOMPARE(iconScale(), 1.0);
    // The last frame may already show 1 ms before the end, so the check can rest on the scale
    // alone. On the out-cubic curve that is then short of 1.2 by only about 0.2 x (1/153)^3, some
    // 6e-8.
    advance(152);
    QVERIFY(frame() < 9 || iconScale() < 1.2);
    advance(1);
    QCOMPARE(frame(), 9);
    QCOMPARE(iconScale(), 1.2);
}

void TestAnimatedToolIcon::sheetWithoutTagsOnlyScales()
{
    m_icon->setProperty("source", QUrl(assets + "hand_open.png"));
    m_icon->setProperty("playing", true);
    settle();
    settle();
    // A single frame has no steps, so playback lasts 0 x 42 = 0 ms and one tick is enough to reach
    // the final scale, in either direction.
    advance(1);
    QCOMPARE(frame(), 0);
    QCOMPARE(iconScale(), 1.2);
    m_icon->setProperty("playing", false);
    settle();
    advance(1);
    QCOMPARE(iconScale(), 1.0);
}

void TestAnimatedToolIcon::viewportIsOneFrameFitted_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QSizeF>("cell");
    QTest::addColumn<QSizeF>("viewport");

    // Frames are 270 px high, so a 54 px cell scales them by 0.2: a pen frame of 116 px becomes
    // 23.2 px wide, a highlighter frame of 155 px becomes 31.
    QTest::newRow("pen in a 54 px cell") << assets + "pen_10f_60fps.png" << QSizeF(54, 54) << QSizeF(54 * 116 / 270.0, 54);
    QTest::newRow("highlighter in a 54 px cell") << assets + "highlighter_10f_60fps.png" << QSizeF(54, 54)
                                                 << QSizeF(54 * 155 / 270.0, 54);
    QTest::newRow("pen in a 27 px cell") << assets + "pen_10f_60fps.png" << QSizeF(27, 27) << QSizeF(11.6, 27);
    QTest::newRow("whole image without tags") << assets + "hand_open.png" << QSizeF(40, 40) << QSizeF(36, 40);
    // The height sets the scale, so the extra width of the cell does not widen the frame.
    QTest::newRow("wide cell fits the height") << assets + "pen_10f_60fps.png" << QSizeF(200, 27) << QSizeF(11.6, 27);
    QTest::newRow("zero height draws nothing") << assets + "pen_10f_60fps.png" << QSizeF(54, 0) << QSizeF(0, 0);
    // Without a loaded image there is no frame width to scale, so the width is 0 while the height
    // still follows the cell.
    QTest::newRow("unloadable sheet draws nothing") << QStringLiteral("qrc:/missing_10f_60fps.png") << QSizeF(54, 54)
                                                    << QSizeF(0, 54);
}

void TestAnimatedToolIcon::viewportIsOneFrameFitted()
{
    QFETCH(QString, source);
    QFETCH(QSizeF, cell);
    QFETCH(QSizeF, viewport);
    // The expected warning has to be announced before the source is set, since loading the sheet
    // is what logs it. The test also fails if the warning never comes.
    if (source.contains(QLatin1String("missing")))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("missing_10f_60fps.png")));
    m_icon->setProperty("source", QUrl(source));
    m_icon->setSize(cell);
    settle();
    auto* frameView = m_icon->findChild<QQuickItem*>(QStringLiteral("animatedToolIconViewport"));
    QVERIFY(frameView);
    QCOMPARE(QSizeF(frameView->width(), frameView->height()), viewport);
    // The frame is centred in the cell, and the tolerance allows for a position rounded to whole
    // pixels: a pen frame in a 54 px cell belongs at 15.4 and may sit at 15.
    QVERIFY2(qAbs(frameView->x() - (cell.width() - viewport.width()) / 2) <= 0.51, qPrintable(QString::number(frameView->x())));
    auto* sheet = m_icon->findChild<QQuickItem*>(QStringLiteral("animatedToolIconSheet"));
    const int frames = m_icon->property("frameCount").toInt();
    QCOMPARE(sheet->width(), viewport.width() * frames);
    // Showing the last frame shifts the sheet left by all the frames before it, for the pen 9 x
    // 23.2 = 208.8 px. An untagged sheet has none before it and stays at 0.
    m_icon->setProperty("currentFrame", frames - 1);
    QCOMPARE(sheet->x(), -(frames - 1) * viewport.width());
}

void TestAnimatedToolIcon::tintLayerOnlyWithMaskAndVisibleTint_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("tint");
    QTest::addColumn<bool>("layered");

    QTest::newRow("mask and opaque tint") << assets + "pen_mask_10f_60fps.png" << QStringLiteral("#ff0000") << true;
    // Qt reads eight digits as #AARRGGBB, so this red has an alpha of 32 out of 255, and #00ff0000
    // below is a red that cannot be seen. The alpha decides about the layer, not the colour.
    QTest::newRow("mask and translucent tint") << assets + "pen_mask_10f_60fps.png" << QStringLiteral("#20ff0000") << true;
    QTest::newRow("transparent tint") << assets + "pen_mask_10f_60fps.png" << QStringLiteral("transparent") << false;
    QTest::newRow("zero-alpha colour") << assets + "pen_mask_10f_60fps.png" << QStringLiteral("#00ff0000") << false;
    QTest::newRow("no mask") << QString() << QStringLiteral("#ff0000") << false;
}

void TestAnimatedToolIcon::tintLayerOnlyWithMaskAndVisibleTint()
{
    QFETCH(QString, mask);
    QFETCH(QString, tint);
    QFETCH(bool, layered);
    m_icon->setProperty("maskSource", QUrl(mask));
    m_icon->setProperty("tintColor", QColor::fromString(tint));
    auto* sheet = m_icon->findChild<QQuickItem*>(QStringLiteral("animatedToolIconSheet"));
    // The dotted name of a grouped property is resolved by QQmlProperty; QObject::property() would
    // not find it.
    QCOMPARE(QQmlProperty::read(sheet, QStringLiteral("layer.enabled")).toBool(), layered);
}

void TestAnimatedToolIcon::sheetsAndMasks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("maskName");
    QTest::addColumn<int>("frameWidth");

    QTest::newRow("pen") << "pen_10f_60fps.png" << "pen_mask_10f_60fps.png" << 116;
    QTest::newRow("highlighter") << "highlighter_10f_60fps.png" << "highlighter_mask_10f_60fps.png" << 155;
}

// Ten frames on one row, the tool standing on the bottom edge of each and growing, and a mask that marks
// only the tip: white, soft-edged, never over the body or outside the tool.
void TestAnimatedToolIcon::sheetsAndMasks()
{
    QFETCH(QString, name);
    QFETCH(QString, maskName);
    QFETCH(int, frameWidth);
    const QImage sheet(QStringLiteral(":/qt/qml/com/orvendale/components/assets/") + name);
    const QImage mask(QStringLiteral(":/qt/qml/com/orvendale/components/assets/") + maskName);
    QCOMPARE(sheet.size(), QSize(frameWidth * 10, 270));
    QCOMPARE(mask.size(), sheet.size());
    QVERIFY(sheet.hasAlphaChannel());
    QVERIFY(mask.hasAlphaChannel());

    // Smaller y is higher up, so the tops have to fall strictly from frame to frame. A frame
    // without a drawn pixel keeps top at 270, and 271 lets the first frame pass the comparison.
    int previousTop = 271;
    for (int f = 0; f < 10; ++f) {
        const int left = f * frameWidth;
        bool onBottom = false;
        int top = 270;
        int softTipPixels = 0;
        int opaqueTipPixels = 0;
        for (int y = 0; y < 270; ++y) {
            for (int x = left; x < left + frameWidth; ++x) {
                const QColor pixel = sheet.pixelColor(x, y);
                const QColor tip = mask.pixelColor(x, y);
                if (pixel.alpha() > 0)
                    top = qMin(top, y);
                if (y == 269 && pixel.alpha() == 255)
                    onBottom = true;
                if (tip.alpha() > 0) {
                    // Only fully opaque mask pixels must lie on the tool; the soft ones may reach
                    // past its outline.
                    QVERIFY2(pixel.alpha() > 0 || tip.alpha() < 255, "the opaque tip lies on the tool");
                    // The alpha byte is cut off, so soft pixels too are compared by colour alone
                    // and have to be pure white.
                    QCOMPARE(tip.rgb() & 0xffffff, 0xffffffu);
                    tip.alpha() == 255 ? ++opaqueTipPixels : ++softTipPixels;
                }
            }
            QCOMPARE(mask.pixelColor(left + frameWidth / 2, 269).alpha(), 0);
        }
        QVERIFY2(onBottom, qPrintable(QStringLiteral("frame %1 stands on the bottom edge").arg(f)));
        QVERIFY2(top < previousTop, qPrintable(QStringLiteral("frame %1 reaches higher than the one before").arg(f)));
        QVERIFY(opaqueTipPixels > 50);
        QVERIFY2(softTipPixels > 20, "the tip's edge is soft");
        previousTop = top;
    }
}

QTEST_MAIN(TestAnimatedToolIcon)
#include "tst_animatedtoolicon.moc"
