#include "annotationfactory.h"
#include "backgroundfill.h"
#include "document.h"
#include "documentmanager.h"
#include "privatesessionbus.h"
#include "programrun.h"
#include "shadow.h"
#include "shotineditor.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>

namespace {

using namespace ShotInEditor;

// The theme's accent, as the light theme paints it.
const QColor kAccent(22, 128, 166);
// A preset swatch's side and the gap between two, at a UI scale of 1.
constexpr int kSwatch = 29;
constexpr int kSwatchPitch = kSwatch + 2;

QImage screen()
{
    return qApp->primaryScreen()->grabWindow(0).toImage();
}

bool near(QColor a, QColor b)
{
    return qAbs(a.red() - b.red()) <= 6 && qAbs(a.green() - b.green()) <= 6 && qAbs(a.blue() - b.blue()) <= 6;
}

bool isAccent(const QImage& shot, int x, int y)
{
    return shot.rect().contains(x, y) && near(shot.pixelColor(x, y), kAccent);
}

// The left edge of the first run of accent pixels as wide as a toggle along the row from x, or -1.
int accentRunLeft(const QImage& shot, int from, int to, int y)
{
    int run = 0;
    for (int x = from; x < to; ++x) {
        run = isAccent(shot, x, y) ? run + 1 : 0;
        if (run == 12)
            return x - 11;
    }
    return -1;
}

// The Snap box, ticked and in the accent, at the right end of the Artboard tool's options row: the left
// edge of the last run of accent pixels along a line through the box above its tick; -1 until the row is
// in place.
int snapBoxLeft(const QImage& shot, const QRect& frame, int y)
{
    int left = -1;
    for (int x = frame.center().x(), found; x < frame.right(); x = found + 1) {
        found = accentRunLeft(shot, x, frame.right(), y);
        if (found < 0)
            break;
        left = found;
        while (isAccent(shot, found + 1, y))
            ++found;
    }
    return left;
}

// What a measure of the screen finds once it has found the same in three grabs taken 200 ms apart, which
// a stalled frame of a slide on a busy machine lasts no longer than; -1 if it never comes to rest there.
template<typename Measure>
int settled(Measure measure, int wanted = -1)
{
    const QDeadlineTimer deadline(ProgramRun::kWindowTimeoutMs);
    int previous = -1;
    int still = 0;
    while (!deadline.hasExpired()) {
        const int found = measure(screen());
        const bool fits = found >= 0 && (wanted < 0 || qAbs(found - wanted) <= 1);
        still = fits && found == previous ? still + 1 : 0;
        if (still == 2)
            return found;
        previous = found;
        QTest::qWait(200);
    }
    return -1;
}

// The selected fill-type toggle, by the first run of accent pixels as wide as a toggle along the row left
// of the window's centre. The canvas's guides are 1 px lines, and the Snap box and the sliders, also in the
// accent, sit further right. -1 if none.
int selectedToggleLeft(const QImage& shot, const QRect& frame, int y)
{
    return accentRunLeft(shot, frame.left(), frame.center().x() + 20, y);
}

// The preset swatch the gradient popover marks as the fill's own, by its 2 px accent ring: accent at the
// middle of each side, the fill just inside it. Empty if the area shows none.
QRect ringedSwatch(const QImage& shot, const QRect& area)
{
    const int mid = kSwatch / 2;
    const int far = kSwatch - 1;
    for (int y = area.top(); y <= area.bottom() - far; ++y) {
        for (int x = area.left(); x <= area.right() - far; ++x) {
            const bool ring = isAccent(shot, x + mid, y) && isAccent(shot, x + mid, y + 1)
                && isAccent(shot, x + mid, y + far) && isAccent(shot, x + mid, y + far - 1)
                && isAccent(shot, x, y + mid) && isAccent(shot, x + 1, y + mid)
                && isAccent(shot, x + far, y + mid) && isAccent(shot, x + far - 1, y + mid);
            if (ring && !isAccent(shot, x + mid, y + 3) && !isAccent(shot, x + 3, y + mid)
                && !isAccent(shot, x + mid, y + mid))
                return QRect(x, y, kSwatch, kSwatch);
        }
    }
    return {};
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
        QImage source(400, 300, QImage::Format_RGB32);
        source.fill(QColor(0x285aa0));
        const OpenedEditor editor = openShot(program, source);
        QVERIFY2(editor.failure.isEmpty(), qPrintable(editor.failure));
        const QRect frame = editor.frame;
        // The tool bar and its options row at the window's bottom, and the popovers above them.
        const QRect toolArea(frame.left(), frame.bottom() - 300, frame.width(), 300);

        // The options row sits 45 px above the window's bottom, and slides in under the tool bar; the panel
        // is centred, and with no background the Solid toggle is at its middle.
        QVERIFY(key(QStringLiteral("b")));
        QVERIFY2(program.waitForOutput(QStringLiteral("Event: tool_selected")), qPrintable(program.output().right(2000)));
        const int row = frame.bottom() - 44;
        const int toggleTop = row - 6;
        const auto snapBox = [&frame, toggleTop](const QImage& shot) {
            return snapBoxLeft(shot, frame, toggleTop + 1);
        };
        const int snapBefore = settled(snapBox);
        QVERIFY(snapBefore > 0);
        QCOMPARE(selectedToggleLeft(screen(), frame, toggleTop), -1);
        QVERIFY(click(QPoint(frame.center().x() - 1, row)));
        // The panel widens around its centre by the colour chip and the shadow, 280 px, as they slide in.
        QVERIFY(settled(snapBox, snapBefore + 140) > 0);
        const int solid = selectedToggleLeft(screen(), frame, toggleTop) + 7;
        QVERIFY2(solid > frame.left() && solid < frame.center().x() - 60, qPrintable(QString::number(solid)));

        // Gradient: its toggle is the next one, and its button takes the colour chip's place beside the
        // toggles. Its popover opens above the button, with the presets and the fill's own (Dawn, the first)
        // ringed in the accent.
        const int gradientToggle = solid + 18;
        const QPoint gradientButton(gradientToggle + 44, row);
        QVERIFY(click(QPoint(gradientToggle, row)));
        QTRY_VERIFY_WITH_TIMEOUT(selectedToggleLeft(screen(), frame, toggleTop) + 7 == gradientToggle,
                                 ProgramRun::kWindowTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(ringedSwatch(screen(), toolArea).isValid(), ProgramRun::kWindowTimeoutMs);
        const QRect dawn = ringedSwatch(screen(), toolArea);
        QVERIFY(dawn.isValid());
        const QRect presets(dawn.topLeft(), QSize(4 * kSwatchPitch - 2, 3 * kSwatchPitch - 2));
        QVERIFY2(presets.bottom() < gradientButton.y() - 11 && presets.left() < gradientButton.x()
                     && presets.right() > gradientButton.x(),
                 qPrintable(QStringLiteral("presets at %1,%2 %3x%4, button at %5,%6")
                                .arg(presets.x()).arg(presets.y()).arg(presets.width()).arg(presets.height())
                                .arg(gradientButton.x()).arg(gradientButton.y())));

        // "Ocean" is the second swatch of the presets' first row; once picked, the ring moves to it.
        const QRect ocean = dawn.translated(kSwatchPitch, 0);
        QVERIFY(click(ocean.center()));
        QTRY_COMPARE_WITH_TIMEOUT(ringedSwatch(screen(), toolArea), ocean, ProgramRun::kWindowTimeoutMs);

        // A drag from the dial's centre out to its right: angle 0, the whole distance. The press also
        // closes the popover, as any press outside it does.
        const QPoint dial(gradientToggle + 298, row);
        QVERIFY(drag(dial, dial + QPoint(40, 0)));

        // Undo steps back the dial drag, the preset and the type, one at a time; redo brings them back.
        const QStringList steps{QStringLiteral("Undoing: Change Shadow"), QStringLiteral("Undoing: Change Background"),
                                QStringLiteral("Undoing: Change Background")};
        for (const QString& step : steps) {
            const int before = undoLines(program, step);
            QVERIFY(key(QStringLiteral("ctrl+z")));
            QTRY_VERIFY2_WITH_TIMEOUT(undoLines(program, step) > before, qPrintable(program.output().right(2000)),
                                      ProgramRun::kWindowTimeoutMs);
        }
        QCOMPARE(undoLines(program, QStringLiteral("Undoing: ")), 3);
        QTRY_VERIFY_WITH_TIMEOUT(selectedToggleLeft(screen(), frame, toggleTop) + 7 == solid,
                                 ProgramRun::kWindowTimeoutMs);
        const QStringList redone{QStringLiteral("Redoing: Change Background"), QStringLiteral("Redoing: Change Background"),
                                 QStringLiteral("Redoing: Change Shadow")};
        for (const QString& step : redone) {
            const int before = undoLines(program, step);
            QVERIFY(key(QStringLiteral("ctrl+shift+z")));
            QTRY_VERIFY2_WITH_TIMEOUT(undoLines(program, step) > before, qPrintable(program.output().right(2000)),
                                      ProgramRun::kWindowTimeoutMs);
        }
        QCOMPARE(undoLines(program, QStringLiteral("Redoing: ")), 3);

        QVERIFY(key(QStringLiteral("ctrl+shift+s")));
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), QStringLiteral("Save Project As"), ProgramRun::kWindowTimeoutMs);
        QVERIFY(key(QStringLiteral("ctrl+a")));
        QVERIFY(type(home + QStringLiteral("/ocean")));
        QVERIFY(key(QStringLiteral("Return")));
        const QString saved = home + QStringLiteral("/ocean.kescapture");
        QTRY_VERIFY2_WITH_TIMEOUT(program.output().contains(QStringLiteral("Document saved successfully to: \"") + saved + QLatin1Char('"')),
                                  qPrintable(program.output().right(3000)), ProgramRun::kWindowTimeoutMs);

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
