#include "annotationfactory.h"
#include "backgroundfill.h"
#include "document.h"
#include "documentmanager.h"
#include "privatesessionbus.h"
#include "programrun.h"
#include "shadow.h"
#include "x11queries.h"
#include "xdotool.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>

namespace {

using X11TestSupport::commandOutput;

// The theme's accent and the popover's surface, as the light theme paints them.
const QColor kAccent(22, 128, 166);
const QColor kPopover(234, 232, 224);

QString activeWindowName()
{
    return commandOutput(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow"), QStringLiteral("getwindowname")})
        .trimmed();
}

bool key(const QString& keys)
{
    return xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60"), keys});
}

bool moveTo(QPoint at)
{
    return xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
}

bool click(QPoint at)
{
    const bool moved = moveTo(at);
    QTest::qWait(150);
    return moved && xdotool({QStringLiteral("click"), QStringLiteral("1")});
}

bool drag(QPoint from, QPoint to)
{
    bool sent = moveTo(from) && xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    for (int step = 1; step <= 8; ++step) {
        QTest::qWait(30);
        sent = sent && moveTo(from + (to - from) * step / 8);
    }
    return sent && xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
}

QImage screen()
{
    return qApp->primaryScreen()->grabWindow(0).toImage();
}

bool near(QColor a, QColor b)
{
    return qAbs(a.red() - b.red()) <= 6 && qAbs(a.green() - b.green()) <= 6 && qAbs(a.blue() - b.blue()) <= 6;
}

// The left edge of the first run of accent pixels as wide as a toggle along the row, left of the window's
// centre: the selected fill-type toggle. The canvas's guides are 1 px lines, and the Snap box and the
// sliders, also in the accent, sit further right. -1 if none.
int selectedToggleLeft(const QRect& frame, int y)
{
    const QImage shot = screen();
    int run = 0;
    for (int x = frame.left(); x < frame.center().x() + 20; ++x) {
        run = near(shot.pixelColor(x, y), kAccent) ? run + 1 : 0;
        if (run == 12)
            return x - 11;
    }
    return -1;
}

int undoLines(ProgramRun& program, const QString& verb)
{
    return program.output().count(verb);
}

}

// The artboard background as a new user meets it: a PNG opened by a second launch, the Artboard tool
// chosen, Solid and then Gradient picked, "Ocean" chosen in the gradient popover, the shadow dial dragged,
// the three steps undone and redone one by one, and the document saved and read back.
class TestBackgroundFillRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        AnnotationFactory::initialize();
        // No portal on this bus: the program shows Qt's own dialog.
        QVERIFY(!startPrivateSessionBus(m_bus).isEmpty());
    }

    void cleanupTestCase()
    {
        m_bus.kill();
        m_bus.waitForFinished();
    }

    void oceanAndAShadow()
    {
        ProgramRun program;
        const QString home = program.path(QStringLiteral("home"));
        program.seed({{QStringLiteral("legal/accepted"), true},
                      {QStringLiteral("onboarding/dontShowAgain"), true},
                      {QStringLiteral("changelog/lastSeenBuild"), QStringLiteral("1875")},
                      {QStringLiteral("capture/saveDirectory"), home + QStringLiteral("/Pictures/kestrelio")}});
        const QString png = home + QStringLiteral("/shot.png");
        QImage source(400, 300, QImage::Format_RGB32);
        source.fill(QColor(0x285aa0));
        QVERIFY(source.save(png));
        program.start();
        QVERIFY2(program.waitForOutput(QStringLiteral("Splash dismissed, flushing pending window actions"), 20000),
                 qPrintable(program.output()));
        ProgramRun second;
        second.environment() = program.environment();
        second.start({png});
        QVERIFY2(second.waitForExit(10000), qPrintable(second.output()));
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), QStringLiteral("shot"), 10000);
        const quint32 editor = commandOutput(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}).toUInt();
        QTest::qWait(1000);
        const QRect frame = X11TestSupport::xwininfoGeometry(editor);

        // The options row sits 45 px above the window's bottom; the panel is centred, and with no
        // background the Solid toggle is at its middle.
        QVERIFY(key(QStringLiteral("b")));
        QVERIFY2(program.waitForOutput(QStringLiteral("Event: tool_selected"), 15000), qPrintable(program.output().right(2000)));
        QTest::qWait(1000);
        const int row = frame.bottom() - 44;
        const int toggleTop = row - 6;
        QCOMPARE(selectedToggleLeft(frame, toggleTop), -1);
        QVERIFY(click(QPoint(frame.center().x() - 1, row)));
        QTRY_VERIFY_WITH_TIMEOUT(selectedToggleLeft(frame, toggleTop) > 0, 10000);
        // The panel widens around its centre as the colour chip and the shadow slide in.
        QTest::qWait(1000);
        const int solid = selectedToggleLeft(frame, toggleTop) + 7;
        QVERIFY2(solid > frame.left() && solid < frame.center().x() - 60, qPrintable(QString::number(solid)));

        // Gradient: its toggle is the next one, and its popover opens above the button beside the toggles;
        // the swatch picked below is where the popover puts it only when it sits there.
        const int gradientToggle = solid + 18;
        const QPoint gradientButton(gradientToggle + 44, row);
        QVERIFY(click(QPoint(gradientToggle, row)));
        QTRY_VERIFY_WITH_TIMEOUT(selectedToggleLeft(frame, toggleTop) + 7 == gradientToggle, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(near(screen().pixelColor(gradientButton.x(), row - 35), kPopover), 10000);
        QTest::qWait(500);

        // "Ocean" is the second swatch of the presets' first row.
        QVERIFY(click(gradientButton + QPoint(-16, -102)));
        QTest::qWait(800);

        // A drag from the dial's centre out to its right: angle 0, the whole distance. The press also
        // closes the popover, as any press outside it does.
        const QPoint dial(gradientToggle + 298, row);
        QVERIFY(drag(dial, dial + QPoint(40, 0)));
        QTest::qWait(800);

        // Undo steps back the dial drag, the preset and the type, one at a time; redo brings them back.
        const QStringList steps{QStringLiteral("Undoing: Change Shadow"), QStringLiteral("Undoing: Change Background"),
                                QStringLiteral("Undoing: Change Background")};
        for (int i = 0; i < 3; ++i) {
            const int before = undoLines(program, steps.at(i));
            QVERIFY(key(QStringLiteral("ctrl+z")));
            QTRY_VERIFY2_WITH_TIMEOUT(undoLines(program, steps.at(i)) > before, qPrintable(program.output().right(2000)),
                                      5000);
            QTest::qWait(300);
        }
        QCOMPARE(undoLines(program, QStringLiteral("Undoing: ")), 3);
        QTRY_VERIFY_WITH_TIMEOUT(selectedToggleLeft(frame, toggleTop) + 7 == solid, 10000);
        const QStringList redone{QStringLiteral("Redoing: Change Background"), QStringLiteral("Redoing: Change Background"),
                                 QStringLiteral("Redoing: Change Shadow")};
        for (int i = 0; i < 3; ++i) {
            const int before = undoLines(program, redone.at(i));
            QVERIFY(key(QStringLiteral("ctrl+shift+z")));
            QTRY_VERIFY2_WITH_TIMEOUT(undoLines(program, redone.at(i)) > before,
                                      qPrintable(program.output().right(2000)), 5000);
            QTest::qWait(300);
        }
        QCOMPARE(undoLines(program, QStringLiteral("Redoing: ")), 3);

        QVERIFY(key(QStringLiteral("ctrl+shift+s")));
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), QStringLiteral("Save Project As"), 10000);
        QVERIFY(key(QStringLiteral("ctrl+a")));
        QVERIFY(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), home + QStringLiteral("/ocean")}));
        QVERIFY(key(QStringLiteral("Return")));
        const QString saved = home + QStringLiteral("/ocean.kescapture");
        QTRY_VERIFY2_WITH_TIMEOUT(program.output().contains(QStringLiteral("Document saved successfully to: ") + saved),
                                  qPrintable(program.output().right(3000)), 15000);

        DocumentManager reader(nullptr);
        Document* loaded = reader.loadDocument(saved);
        QVERIFY(loaded);
        const BackgroundFill fill = loaded->backgroundFill();
        QCOMPARE(fill.type, 1);
        QCOMPARE(fill.presetIndex, 1);
        QStringList colours;
        for (const QVariant& colour : fill.gradientColors)
            colours.append(colour.value<QColor>().name());
        QCOMPARE(colours, (QStringList{QStringLiteral("#0984e3"), QStringLiteral("#00b894"), QStringLiteral("#55efc4"),
                                       QStringLiteral("#74b9ff")}));
        const Shadow shadow = loaded->artboardShadow();
        QVERIFY2(qAbs(shadow.angle) < 3, qPrintable(QString::number(shadow.angle)));
        QCOMPARE(shadow.distance, 100.0);
        QCOMPARE(shadow.opacity, 35);
    }

private:
    QProcess m_bus;
};

QTEST_MAIN(TestBackgroundFillRun)
#include "tst_backgroundfillrun.moc"
