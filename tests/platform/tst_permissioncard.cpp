/*
 * Checks the card's arithmetic with data-driven tests: its size from the settings window's width,
 * its place around that window, the spring and curve of a flight, and the splitting of texts into
 * runs. Rectangles are y-up, so a rectangle's y is its lower edge. The expected numbers are
 * written out rather than computed from the layout's constants, so a changed margin has to be
 * carried into these tables. Each method ending in _data fills the columns that the method of the
 * same name fetches, once per row. Only the translated texts touch application-wide state, and
 * that test removes its translator again.
 */
#include "x11/permissioncard.h"
#include "x11/permissioncardflightpath.h"
#include "x11/permissioncardlayout.h"
#include "x11/permissioncardtext.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTest>
#include <QTranslator>

using Runs = QList<PermissionCardTextRun>;
// QVariant has to know the run type before a list of runs can be a test column and be fetched
// again with QFETCH.
Q_DECLARE_METATYPE(PermissionCardTextRun)

namespace {

const QRectF kVisible(0, 0, 1440, 875);

// German texts for the card's context only.
class CardTranslator : public QTranslator
{
public:
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        // The context is a C string, so its characters are compared and not its address. A null
        // QString tells Qt to try the next translator and at last to use the source text.
        if (qstrcmp(context, "PermissionCard") != 0)
            return {};
        static const QHash<QString, QString> german{
            {"Drag %1 to the list above to allow %2", "Ziehe %1 in die Liste oben, um %2 zu erlauben"},
            {"%1 is allowed", "%1 ist erlaubt"},
            {"Screen Recording", "Bildschirmaufnahme"},
            {"Accessibility", "Bedienungshilfen"}};
        return german.value(QString::fromUtf8(source));
    }
    // The base class judges by loaded translation data, and this class loads none. Without the
    // override it would count as empty, although translate() has answers.
    bool isEmpty() const override { return false; }
};

bool near(const QRectF& a, const QRectF& b, double tolerance)
{
    return qAbs(a.x() - b.x()) <= tolerance && qAbs(a.y() - b.y()) <= tolerance && qAbs(a.width() - b.width()) <= tolerance
        && qAbs(a.height() - b.height()) <= tolerance;
}

}

// The card's geometry and animation, which run on any desktop; the card itself reports itself
// unavailable here.
class TestPermissionCard : public QObject
{
    Q_OBJECT

private slots:
    void openingReportsUnavailable_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("screen recording") << "screen-recording" << "screen-recording permission card is unavailable";
        QTest::newRow("accessibility") << "accessibility" << "accessibility permission card is unavailable";
        // Kinds are matched with regard to case: the capital A alone turns a known kind into an
        // unknown one.
        QTest::newRow("unknown") << "Accessibility" << "Unknown permission: Accessibility";
    }

    void openingReportsUnavailable()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        // The expected message has to be announced before the call that logs it, and the test
        // fails if it never comes. A known kind is logged at debug level, an unknown one as a
        // warning. Escaping makes the text match literally, wherever it stands in the logged line.
        QTest::ignoreMessage(kind == QLatin1String("Accessibility") ? QtWarningMsg : QtDebugMsg,
                             QRegularExpression(QRegularExpression::escape(message)));
        QVERIFY(!showPermissionCard(kind, QRectF(10, 10, 80, 40)));
    }

    void rowWidth_data()
    {
        QTest::addColumn<double>("settingsWidth");
        QTest::addColumn<double>("rowWidth");
        QTest::addColumn<double>("cardWidth");
        // The expected rows fit a width 272 less than the window's, held between 320 and 640: 740
        // gives 468, while 1200 would give 928 and 560 would give 288. The card is 64 wider than
        // its row, so 468 becomes 532, and its height stays 95 throughout.
        QTest::newRow("default") << 740.0 << 468.0 << 532.0;
        QTest::newRow("wide") << 1200.0 << 640.0 << 704.0;
        QTest::newRow("narrow") << 560.0 << 320.0 << 384.0;
    }

    void rowWidth()
    {
        QFETCH(double, settingsWidth);
        QFETCH(double, rowWidth);
        QFETCH(double, cardWidth);
        const PermissionCardLayout layout = PermissionCardLayout::forSettingsWidth(settingsWidth);
        QCOMPARE(layout.rowWidth, rowWidth);
        QCOMPARE(layout.cardSize(), QSizeF(cardWidth, 95));
    }

    void placement_data()
    {
        QTest::addColumn<QRectF>("window");
        QTest::addColumn<QRectF>("card");
        // The card starts 200 right of the window's left edge and ends 10 below its bottom: 100 +
        // 200 = 300 and 300 - 10 - 95 = 195.
        QTest::newRow("below the window") << QRectF(100, 300, 740, 500) << QRectF(300, 195, 532, 95);
        // Going below would give 50 - 10 - 95 = -55, off the visible area, so the card sits 20
        // above the window's lower edge instead, at 70.
        QTest::newRow("inside its lower part") << QRectF(100, 50, 740, 500) << QRectF(300, 70, 532, 95);
        // Too low to go below, too short for the lower part: beside it, right first.
        QTest::newRow("right of it") << QRectF(100, 20, 740, 200) << QRectF(850, 20, 532, 95);
        // On the right the card would begin at 860 + 570 + 10 = 1440, where the visible area ends.
        // On the left it begins at 860 - 10 - 532 = 318.
        QTest::newRow("left of it") << QRectF(860, 20, 570, 200) << QRectF(318, 20, 532, 95);
        // A window as wide as the screen leaves no side free. The position below it is used after
        // all, with y raised from -85 to 8, the smallest distance kept from the edge.
        QTest::newRow("clamped fallback") << QRectF(0, 20, 1440, 200) << QRectF(200, 8, 532, 95);
    }

    void placement()
    {
        QFETCH(QRectF, window);
        QFETCH(QRectF, card);
        QCOMPARE(placeCard(window, kVisible, 468), card);
    }

    void panelAndFlip()
    {
        // The panel is 48 larger than the card on each side, which leaves room for the shadow: 300
        // - 48 = 252 and 532 + 96 = 628.
        QCOMPARE(panelFrameForCard(QRectF(300, 195, 532, 95)), QRectF(252, 147, 628, 191));
        // Flipping measures the lower edge from the other end of the height: 875 - 75 - 500 = 300.
        // The same step turns the result back again.
        QCOMPARE(flipToScreenCoordinates(QRectF(100, 75, 740, 500), 875), QRectF(100, 300, 740, 500));
    }

    void criticallyDampedSpring()
    {
        const Spring spring{0.85, 0.0};
        const PermissionCardFlightPath flight(QRectF(100, 100, 120, 40), QRectF(600, 300, 532, 95), spring, false, std::nullopt);
        const double end = flight.endTime();
        QCOMPARE(end, 1.8 * 0.85);
        // With damping 1.0 the progress is 1 - (1 + wt)e^(-wt). At the end time wt is 1.8 times 2
        // pi, about 11.31, whatever the duration, which leaves 0.00015 to go. The faster spring
        // has 0.78 of the duration, so its wt is about 14.5 and it leaves only 0.000008.
        const double main = PermissionCardFlightPath::springProgress(end, 2 * M_PI / spring.duration, 1.0);
        const double fast = PermissionCardFlightPath::springProgress(end, 2 * M_PI / (0.78 * spring.duration), 1.0);
        QVERIFY(qAbs(main - 0.99985) < 0.00001);
        QVERIFY(qAbs(fast - 0.999992) < 0.000001);
        double previous = 0.0;
        for (double t = 0.0; t <= end; t += end / 200) {
            const double p = PermissionCardFlightPath::springProgress(t, 2 * M_PI / spring.duration, 1.0);
            QVERIFY2(p >= previous && p <= 1.0, "no overshoot");
            previous = p;
        }
        // The spring never quite arrives, so the last step is compared with a tolerance. The first
        // step is exact, because progress at time 0 is 0.
        QVERIFY(near(flight.stepAt(end).frame, QRectF(600, 300, 532, 95), 0.5));
        QCOMPARE(flight.stepAt(0).frame, QRectF(100, 100, 120, 40));
    }

    void flyingOutAndBack()
    {
        const QRectF source(100, 100, 120, 40);
        const QRectF target(600, 300, 532, 95);
        const PermissionCardFlightPath out(source, target, {0.85, 0.0}, false, std::nullopt);
        const PermissionCardFlightStep start = out.stepAt(0);
        // At the source the corner radius is half the height, 40 / 2 = 20, which makes a pill. On
        // the way it changes to the card's own 18.
        QCOMPARE(start.cornerRadius, 20.0);
        QCOMPARE(start.surfaceAlpha, 0.0);
        QCOMPARE(start.contentAlpha, 0.0);
        const PermissionCardFlightStep end = out.stepAt(out.endTime());
        QVERIFY(qAbs(end.cornerRadius - 18.0) < 0.01);
        QVERIFY(end.surfaceAlpha > 0.999 && end.contentAlpha > 0.999);
        QVERIFY(end.lift < 0.001);
        // Lift is a hump and not a ramp: it is well up a quarter of the way through and gone again
        // on landing.
        QVERIFY(out.stepAt(out.endTime() / 4).lift > 0.5);

        // Source and target keep their order for the way back; only the flag turns the flight
        // round, so it starts at the target.
        const PermissionCardFlightPath back(source, target, {0.7, 0.0}, true, std::nullopt);
        const PermissionCardFlightStep first = back.stepAt(0);
        QCOMPARE(first.frame, target);
        QCOMPARE(first.surfaceAlpha, 1.0);
        QCOMPARE(first.contentAlpha, 1.0);
        const PermissionCardFlightStep last = back.stepAt(back.endTime());
        QVERIFY(near(last.frame, source, 0.5));
        QVERIFY(last.surfaceAlpha < 0.001);
    }

    void curveBulge_data()
    {
        QTest::addColumn<QRectF>("source");
        QTest::addColumn<QRectF>("target");
        QTest::addColumn<double>("visibleTop");
        QTest::addColumn<double>("controlY");
        // The centres are 200 apart and both at y 10, so the control point lies at 10 + 0.35 * 200
        // = 80. In the next row 0.35 * 1000 = 350 is cut to 160, which gives 170.
        QTest::newRow("short flight: 0.35 of the distance") << QRectF(0, 0, 20, 20) << QRectF(200, 0, 20, 20) << -1.0 << 80.0;
        QTest::newRow("long flight: at most 160") << QRectF(0, 0, 20, 20) << QRectF(1000, 0, 20, 20) << -1.0 << 170.0;
        // The cap is the visible top less 8 and less half the card's height: 875 - 8 - 47.5 =
        // 819.5.
        QTest::newRow("capped under the visible top") << QRectF(0, 700, 20, 20) << QRectF(1000, 700, 20, 95) << 875.0 << 819.5;
        // The cap of 819.5 would lie under the target's centre at 800 + 47.5 = 847.5, so the
        // higher centre wins and the curve does not dip.
        QTest::newRow("never below the higher centre") << QRectF(0, 800, 20, 20) << QRectF(1000, 800, 20, 95) << 875.0 << 847.5;
    }

    void curveBulge()
    {
        QFETCH(QRectF, source);
        QFETCH(QRectF, target);
        QFETCH(double, visibleTop);
        QFETCH(double, controlY);
        // A column of doubles cannot hold an absent value, so a negative visibleTop stands for a
        // flight without a cap.
        const PermissionCardFlightPath flight(source, target, {0.85, 0.0}, false,
                                          visibleTop < 0 ? std::nullopt : std::optional<double>(visibleTop));
        QCOMPARE(flight.control().y(), controlY);
        QCOMPARE(flight.control().x(), (source.center().x() + target.center().x()) / 2);
    }

    void cardText_data()
    {
        QTest::addColumn<QString>("templateText");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Runs>("runs");
        QTest::newRow("instruction") << "Drag %1 to the list above to allow %2" << QStringList{"kestrelio", "Screen Recording"}
                                     << Runs{{"Drag ", false}, {"kestrelio", true}, {" to the list above to allow ", false},
                                             {"Screen Recording", true}};
        // A placeholder without an argument disappears and leaves no empty run behind. The same
        // goes for %0 below, since numbering starts at 1, while a percent sign with no digit after
        // it stays as text.
        QTest::newRow("missing argument") << "%1 is allowed" << QStringList{} << Runs{{" is allowed", false}};
        QTest::newRow("no placeholder") << "Back" << QStringList{"x"} << Runs{{"Back", false}};
        QTest::newRow("%0 and a trailing percent") << "%0 at 100%" << QStringList{"x"} << Runs{{" at 100%", false}};
        // The number picks the argument, so a translation may change the order. No empty plain run
        // appears between the two.
        QTest::newRow("adjacent arguments") << "%2%1" << QStringList{"a", "b"} << Runs{{"b", true}, {"a", true}};
    }

    void cardText()
    {
        QFETCH(QString, templateText);
        QFETCH(QStringList, arguments);
        QFETCH(Runs, runs);
        QCOMPARE(makeCardText(templateText, arguments), runs);
    }

    void translatedTexts_data()
    {
        QTest::addColumn<bool>("german");
        QTest::addColumn<int>("kind");
        QTest::addColumn<Runs>("instruction");
        QTest::addColumn<Runs>("allowed");
        QTest::newRow("screen recording") << false << 0
                                          << Runs{{"Drag ", false}, {"kestrelio", true}, {" to the list above to allow ", false},
                                                  {"Screen Recording", true}}
                                          << Runs{{"kestrelio", true}, {" is allowed", false}};
        QTest::newRow("accessibility") << false << 1
                                       << Runs{{"Drag ", false}, {"kestrelio", true}, {" to the list above to allow ", false},
                                               {"Accessibility", true}}
                                       << Runs{{"kestrelio", true}, {" is allowed", false}};
        QTest::newRow("accessibility, German") << true << 1
                                               << Runs{{"Ziehe ", false}, {"kestrelio", true}, {" in die Liste oben, um ", false},
                                                       {"Bedienungshilfen", true}, {" zu erlauben", false}}
                                               << Runs{{"kestrelio", true}, {" ist erlaubt", false}};
    }

    void translatedTexts()
    {
        QFETCH(bool, german);
        QFETCH(int, kind);
        QFETCH(Runs, instruction);
        QFETCH(Runs, allowed);
        CardTranslator translator;
        if (german)
            QCoreApplication::installTranslator(&translator);
        QCOMPARE(permissionCardInstruction(QStringLiteral("kestrelio"), kind), instruction);
        QCOMPARE(permissionCardAllowedText(QStringLiteral("kestrelio"), kind), allowed);
        // Removing a translator that was never installed does no harm, so the English rows need no
        // check. If a compare fails and returns early, the translator's destructor takes it out.
        QCoreApplication::removeTranslator(&translator);
    }
};

// Runs with a QCoreApplication only, so no display is needed.
QTEST_GUILESS_MAIN(TestPermissionCard)
#include "tst_permissioncard.moc"
