/*
 * Checks the arithmetic, measurements, text output and parsing of ColorUtil against fixed expected
 * values. QTest calls a slot whose name ends in _data first, then runs the slot with the same base
 * name once per row. QFETCH copies a row's columns into locals by name, so names and types have to
 * agree on both sides. Tests build their own ColorUtil and share no state, so they can run alone
 * or in another order. Two small helpers build inputs and expected colours on QColor's integer
 * scales.
 */
#include "colorutil.h"

#include <QTest>

namespace {

QColor rgba(int r, int g, int b, int a = 255)
{
    return QColor(r, g, b, a);
}

// Hue is in degrees, but saturation, lightness and alpha run from 0 to 255 as in QColor, not in
// percent. Converting to RGB gives ColorUtil an input in RGB form, like the one rgba() makes.
QColor hsl(int h, int s, int l, int a = 255)
{
    return QColor::fromHsl(h, s, l, a).toRgb();
}

}

class TestColorUtil : public QObject
{
    Q_OBJECT

private slots:
    // Operations that return a colour, with the rounding the text prescribes.
    void colourOperations_data()
    {
        // QTest matches a streamed value to its column by exact type. Amounts are therefore
        // written 10.0 rather than 10, and text literals go through QTest's own conversion to
        // QString.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QColor>("expected");

        // Amounts are percentages of 255, rounded before they are applied: 10 gives 25.5, so 26.
        // Lightness 128 + 26 = 154, which is 9A.
        QTest::newRow("lighten grey by 10 rounds 25.5 up") << "lighten" << QColor("#808080") << 10.0 << QColor("#9A9A9A");
        QTest::newRow("lighten stops at white") << "lighten" << QColor("#F0F0F0") << 50.0 << QColor("#FFFFFF");
        QTest::newRow("lighten keeps alpha") << "lighten" << rgba(128, 128, 128, 64) << 10.0 << rgba(154, 154, 154, 64);
        // 128 - 26 = 102, which is 66. Rounding the difference 102.5 instead of the amount would
        // give 103 and fail here.
        QTest::newRow("darken grey by 10") << "darken" << QColor("#808080") << 10.0 << QColor("#666666");
        QTest::newRow("darken stops at black") << "darken" << QColor("#101010") << 50.0 << QColor("#000000");
        // #1c1c1b lies between whole lightness values; it counts as 27, not 28.
        QTest::newRow("lighten a half lightness") << "lighten" << QColor("#1c1c1b") << 5.0 << QColor("#292927");
        // The lightness of #1c1c1b is (28 + 27) / 2 = 27.5, taken as 27. 5 percent is 12.75, so
        // 13, and 27 - 13 = 14, which is 0E. Starting from 28 would end at 0F.
        QTest::newRow("darken a half lightness") << "darken" << QColor("#1c1c1b") << 5.0 << QColor("#0E0E0E");
        // Brighten works on the channels, not on lightness: 10 + 26 = 36, 250 + 26 is cut to 255,
        // 100 + 26 = 126. Alpha stays at 77.
        QTest::newRow("brighten adds 26") << "brighten" << rgba(10, 250, 100, 77) << 10.0 << rgba(36, 255, 126, 77);
        QTest::newRow("brighten negative clamps") << "brighten" << rgba(10, 250, 100) << -10.0 << rgba(0, 224, 74);
        QTest::newRow("saturate") << "saturate" << hsl(200, 100, 128) << 10.0 << hsl(200, 126, 128);
        QTest::newRow("saturate stops at full") << "saturate" << hsl(200, 250, 128) << 10.0 << hsl(200, 255, 128);
        QTest::newRow("desaturate stops at grey") << "desaturate" << hsl(200, 20, 128) << 10.0 << hsl(200, 0, 128);
        // 10 - 30 = -20, which has to come back as 340, because QColor takes no negative hue for a
        // coloured value.
        QTest::newRow("spin by -30 wraps") << "spin" << hsl(10, 200, 128) << -30.0 << hsl(340, 200, 128);
        QTest::newRow("spin rounds degrees") << "spin" << hsl(10, 200, 128) << 20.5 << hsl(31, 200, 128);
        // Grey has no hue to turn, and QColor reports -1 for it, so adding degrees to that number
        // must not produce a tinted result.
        QTest::newRow("spin of grey stays grey") << "spin" << QColor("#808080") << 40.0 << QColor("#808080");
        // 20 percent of 255 is 51, added to the present alpha: 51 + 51 = 102. The amount is not a
        // share of the alpha already there.
        QTest::newRow("fadeIn") << "fadeIn" << rgba(1, 2, 3, 51) << 20.0 << rgba(1, 2, 3, 102);
        QTest::newRow("fadeIn clamps") << "fadeIn" << rgba(1, 2, 3, 250) << 20.0 << rgba(1, 2, 3, 255);
        QTest::newRow("fadeOut clamps") << "fadeOut" << rgba(1, 2, 3, 25) << 20.0 << rgba(1, 2, 3, 0);
        // Unlike the fades, this amount is a fraction from 0 to 1 that replaces the alpha: 0.5 *
        // 255 = 127.5, rounded to 128.
        QTest::newRow("alpha") << "alpha" << rgba(9, 8, 7) << 0.5 << rgba(9, 8, 7, 128);
        QTest::newRow("alpha clamps above 1") << "alpha" << rgba(9, 8, 7, 10) << 3.0 << rgba(9, 8, 7, 255);
        QTest::newRow("tint 50 halves toward white") << "tint" << QColor("#000000") << 50.0 << QColor("#808080");
        // Shade moves toward black by the given percentage, so 80 percent of white is left: 255 *
        // 0.8 = 204, which is CC.
        QTest::newRow("shade 20") << "shade" << QColor("#FFFFFF") << 20.0 << QColor("#CCCCCC");
    }

    void colourOperations()
    {
        QFETCH(QString, operation);
        QFETCH(QColor, color);
        QFETCH(double, amount);
        QFETCH(QColor, expected);
        ColorUtil util;
        // Starts invalid, so a row whose operation name matches no branch below fails at the
        // validity check.
        QColor result;
        if (operation == QLatin1String("lighten"))
            result = util.lighten(color, amount);
        else if (operation == QLatin1String("darken"))
            result = util.darken(color, amount);
        else if (operation == QLatin1String("brighten"))
            result = util.brighten(color, amount);
        else if (operation == QLatin1String("saturate"))
            result = util.saturate(color, amount);
        else if (operation == QLatin1String("desaturate"))
            result = util.desaturate(color, amount);
        else if (operation == QLatin1String("spin"))
            result = util.spin(color, amount);
        else if (operation == QLatin1String("fadeIn"))
            result = util.fadeIn(color, amount);
        else if (operation == QLatin1String("fadeOut"))
            result = util.fadeOut(color, amount);
        else if (operation == QLatin1String("alpha"))
            result = util.alpha(color, amount);
        else if (operation == QLatin1String("tint"))
            result = util.tint(color, amount);
        else if (operation == QLatin1String("shade"))
            result = util.shade(color, amount);
        // Has to come before the comparison: an invalid QColor packs to opaque black, which is
        // what the row "darken stops at black" expects.
        QVERIFY(result.isValid());
        // Compares packed 8-bit channels, since QColor's own equality also looks at the colour
        // model and the finer 16-bit components.
        QCOMPARE(result.rgba(), expected.rgba());
    }

    void defaultAmounts()
    {
        ColorUtil util;
        const QColor grey("#808080");
        QCOMPARE(util.lighten(grey), util.lighten(grey, 10));
        QCOMPARE(util.darken(grey), util.darken(grey, 10));
        QCOMPARE(util.mix(Qt::red, Qt::blue), util.mix(Qt::red, Qt::blue, 50));
        // The contrast of this pair is about 4.6, just above the threshold, so raising the default
        // to 5 would turn the left side false.
        QCOMPARE(util.isReadable(Qt::black, QColor("#767676")), util.isReadable(Qt::black, QColor("#767676"), 4.5));
    }

    void outOfRangeLightnessGivesAnInvalidColour()
    {
        ColorUtil util;
        // Must be registered before the call that warns. It also makes the test fail if no
        // matching warning arrives. 60 percent is 153, and 128 - 153 = -25 is a lightness QColor
        // rejects.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("setHsl")));
        QVERIFY(!util.lighten(QColor("#808080"), -60).isValid());
    }

    void grayscaleComplementInvert()
    {
        ColorUtil util;
        // Only saturation drops to zero; lightness 100 and alpha 40 have to survive.
        QCOMPARE(util.grayscale(hsl(120, 200, 100, 40)).rgba(), hsl(120, 0, 100, 40).rgba());
        // The complement is half a turn away: 30 + 180 = 210. The grey in the next check has no
        // hue, so it must come back unchanged.
        QCOMPARE(util.complement(hsl(30, 255, 128)).rgba(), hsl(210, 255, 128).rgba());
        QCOMPARE(util.complement(QColor("#808080")).rgba(), QColor("#808080").rgba());
        QCOMPARE(util.invert(rgba(10, 20, 30, 40)).rgba(), rgba(245, 235, 225, 40).rgba());
    }

    // The amount is the percentage of the first colour, held between 0 and 100. Alpha also weighs
    // in: a fully transparent partner lowers the result's alpha to 127.5, rounded to 128, but
    // leaves its channels alone. A plain average would turn 200, 100, 50 into 100, 50, 25.
    void mix_data()
    {
        QTest::addColumn<QColor>("color1");
        QTest::addColumn<QColor>("color2");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("red and blue round 127.5 up") << QColor(Qt::red) << QColor(Qt::blue) << 50.0 << rgba(128, 0, 128);
        QTest::newRow("all of the first") << QColor(Qt::red) << QColor(Qt::blue) << 100.0 << rgba(255, 0, 0);
        QTest::newRow("amount clamps") << QColor(Qt::red) << QColor(Qt::blue) << 250.0 << rgba(255, 0, 0);
        QTest::newRow("none of the first") << QColor(Qt::red) << QColor(Qt::blue) << -5.0 << rgba(0, 0, 255);
        QTest::newRow("opaque with transparent") << rgba(200, 100, 50) << rgba(0, 0, 0, 0) << 50.0 << rgba(200, 100, 50, 128);
        QTest::newRow("transparent with opaque") << rgba(0, 0, 0, 0) << rgba(200, 100, 50) << 50.0 << rgba(200, 100, 50, 128);
    }

    void mix()
    {
        QFETCH(QColor, color1);
        QFETCH(QColor, color2);
        QFETCH(double, amount);
        QFETCH(QColor, expected);
        QCOMPARE(ColorUtil().mix(color1, color2, amount).rgba(), expected.rgba());
    }

    void luminanceAndContrast_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<double>("luminance");
        QTest::addColumn<bool>("dark");
        QTest::newRow("black") << QColor(Qt::black) << 0.0 << true;
        QTest::newRow("white") << QColor(Qt::white) << 1.0 << false;
        QTest::newRow("grey") << QColor("#808080") << 0.2158605 << true;
        QTest::newRow("sand") << QColor("#FCE19C") << 0.7694 << false;
        QTest::newRow("ice") << QColor("#A2EAEB") << 0.7253 << false;
        // 10 / 255 is about 0.039, below the point where the sRGB curve starts, so the channel is
        // divided by 12.92 and then weighted by red's 0.2126.
        QTest::newRow("low channel uses the linear part") << rgba(10, 0, 0) << 0.2126 * (10 / 255.0 / 12.92) << true;
    }

    void luminanceAndContrast()
    {
        QFETCH(QColor, color);
        QFETCH(double, luminance);
        QFETCH(bool, dark);
        ColorUtil util;
        // The tolerance leaves room for expected values written with four decimals; on failure the
        // computed luminance is printed.
        QVERIFY2(qAbs(util.luminance(color) - luminance) < 1e-3, qPrintable(QString::number(util.luminance(color))));
        QCOMPARE(util.isDark(color), dark);
        QCOMPARE(util.isLight(color), !dark);
    }

    // Contrast is (lighter + 0.05) / (darker + 0.05), so argument order must not matter: 1.05 /
    // 0.05 = 21 both ways. Grey on white gives 1.05 / 0.26586, about 3.949, which misses the
    // default threshold of 4.5 but passes 3.9.
    void contrastRatio()
    {
        ColorUtil util;
        QVERIFY(qAbs(util.contrast(Qt::black, Qt::white) - 21.0) < 1e-9);
        QVERIFY(qAbs(util.contrast(Qt::white, Qt::black) - 21.0) < 1e-9);
        QVERIFY(qAbs(util.contrast(QColor("#808080"), Qt::white) - 3.949) < 1e-3);
        QVERIFY(util.isReadable(Qt::black, Qt::white));
        QVERIFY(!util.isReadable(QColor("#808080"), Qt::white));
        QVERIFY(util.isReadable(QColor("#808080"), Qt::white, 3.9));
        QCOMPARE(util.contrast(Qt::red, Qt::red), 1.0);
    }

    // Alpha shows up only in colours that are not opaque: it adds two leading hex digits and
    // switches rgb to rgba and hsl to hsla. For #1a2B3c, lightness is 43 / 255, shown as 17%, and
    // saturation is 34 / 86, shown as 40%.
    void textForms_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QString>("hexWithHashAndAlpha");
        QTest::addColumn<QString>("rgba");
        QTest::addColumn<QString>("hsla");
        QTest::newRow("opaque") << QColor("#1a2B3c") << "1A2B3C" << "#1A2B3C" << "rgb(26, 43, 60)" << "hsl(210, 40%, 17%)";
        QTest::newRow("half alpha") << rgba(255, 0, 0, 128) << "FF0000" << "#80FF0000" << "rgba(255, 0, 0, 0.50)" << "hsla(0, 100%, 50%, 0.50)";
        QTest::newRow("white") << QColor(Qt::white) << "FFFFFF" << "#FFFFFF" << "rgb(255, 255, 255)" << "hsl(0, 0%, 100%)";
        QTest::newRow("transparent grey") << rgba(128, 128, 128, 0) << "808080" << "#00808080" << "rgba(128, 128, 128, 0.00)" << "hsla(0, 0%, 50%, 0.00)";
    }

    void textForms()
    {
        QFETCH(QColor, color);
        QFETCH(QString, hex);
        QFETCH(QString, hexWithHashAndAlpha);
        // This local hides the helper function rgba() for the rest of the body, so the helper
        // can't be called here.
        QFETCH(QString, rgba);
        QFETCH(QString, hsla);
        ColorUtil util;
        QCOMPARE(util.toHex(color), hex);
        QCOMPARE(util.toHex(color, true), QLatin1Char('#') + hex);
        // The second argument asks for the hash, the third for alpha, so dropping the first
        // character gives the form without a hash.
        QCOMPARE(util.toHex(color, false, true), hexWithHashAndAlpha.mid(1));
        QCOMPARE(util.toHex(color, true, true), hexWithHashAndAlpha);
        QCOMPARE(util.toRgba(color), rgba);
        QCOMPARE(util.toHsla(color), hsla);
    }

    // Hue is in degrees, the other two in whole percent. Grey must report hue 0 and not the -1
    // that QColor uses for colours without a hue.
    void getHsl_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("s");
        QTest::addColumn<int>("l");
        QTest::newRow("grey has hue 0") << QColor("#808080") << 0 << 0 << 50;
        QTest::newRow("red") << QColor(Qt::red) << 0 << 100 << 50;
        QTest::newRow("teal") << QColor("#1a2B3c") << 210 << 40 << 17;
        QTest::newRow("green") << QColor(Qt::green) << 120 << 100 << 50;
    }

    void getHsl()
    {
        QFETCH(QColor, color);
        QFETCH(int, h);
        QFETCH(int, s);
        QFETCH(int, l);
        const QVariantMap map = ColorUtil().getHsl(color);
        QCOMPARE(map.size(), 3);
        QCOMPARE(map.value(QStringLiteral("h")).toInt(), h);
        QCOMPARE(map.value(QStringLiteral("s")).toInt(), s);
        QCOMPARE(map.value(QStringLiteral("l")).toInt(), l);
    }

    void fromHsl_data()
    {
        QTest::addColumn<double>("h");
        QTest::addColumn<double>("s");
        QTest::addColumn<double>("l");
        QTest::addColumn<double>("a");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("saturation clamps") << 0.0 << 150.0 << 50.0 << 1.0 << QColor(Qt::red);
        QTest::newRow("alpha clamps") << 120.0 << 100.0 << 50.0 << 100.0 << QColor(Qt::green);
        QTest::newRow("half alpha") << 240.0 << 100.0 << 50.0 << 0.5 << rgba(0, 0, 255, 128);
        // Hue is cut off here, not wrapped as in spin: 400 becomes 360, which is red again, while
        // wrapping would give 40, an orange.
        QTest::newRow("hue above 360 clamps") << 400.0 << 100.0 << 50.0 << 1.0 << QColor(Qt::red);
    }

    void fromHsl()
    {
        QFETCH(double, h);
        QFETCH(double, s);
        QFETCH(double, l);
        QFETCH(double, a);
        QFETCH(QColor, expected);
        QCOMPARE(ColorUtil().fromHsl(h, s, l, a).rgba(), expected.rgba());
    }

    void hslRoundTrip()
    {
        ColorUtil util;
        const QColor teal("#1a2B3c");
        const QVariantMap map = util.getHsl(teal);
        const QColor back = util.fromHsl(map.value("h").toDouble(), map.value("s").toDouble(), map.value("l").toDouble());
        // getHsl returns whole percentages, and one percent of lightness is 2.55 channel steps.
        // Teal's 16.9 comes back as 17, so an exact match can't be expected.
        QVERIFY(qAbs(back.red() - teal.red()) <= 2 && qAbs(back.green() - teal.green()) <= 2
                && qAbs(back.blue() - teal.blue()) <= 2);
    }

    // Blanks around the text are dropped and three digits are doubled, abc to AABBCC. Eight digits
    // put alpha first, so 80FF0000 is half transparent red. An expected QColor() stands for text
    // that must be refused.
    void parsing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("viaHex");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("shorthand with blanks") << " abc " << true << QColor("#AABBCC");
        QTest::newRow("eight digits, alpha first") << "80FF0000" << true << rgba(255, 0, 0, 128);
        QTest::newRow("with hash") << "#00ff00" << true << QColor(Qt::green);
        QTest::newRow("keyword refused by hex") << "red" << true << QColor();
        QTest::newRow("garbage") << "xyz" << true << QColor();
        QTest::newRow("keyword accepted by string") << "red" << false << QColor(Qt::red);
        QTest::newRow("string hex") << "#80ff0000" << false << rgba(255, 0, 0, 128);
        QTest::newRow("string garbage") << "not a colour" << false << QColor();
    }

    void parsing()
    {
        QFETCH(QString, text);
        QFETCH(bool, viaHex);
        QFETCH(QColor, expected);
        ColorUtil util;
        const QColor parsed = viaHex ? util.fromHex(text) : util.fromString(text);
        // Validity is compared first, because the packed value of an invalid colour looks like
        // opaque black.
        QCOMPARE(parsed.isValid(), expected.isValid());
        if (expected.isValid())
            QCOMPARE(parsed.rgba(), expected.rgba());
    }

    void randomIsOpaque()
    {
        ColorUtil util;
        for (int i = 0; i < 20; ++i)
            QCOMPARE(util.random().alpha(), 255);
    }
};

// Creates no application object, which QColor does not need. The moc include below has to follow
// the class, because Q_OBJECT is used in a .cpp file.
QTEST_APPLESS_MAIN(TestColorUtil)
#include "tst_colorutil.moc"
