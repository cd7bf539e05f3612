#include "colourwindow.h"
#include "programrun.h"
#include "x11queries.h"
#include "xdotool.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>

#include <algorithm>

namespace {

using X11TestSupport::commandOutput;

const QString kPreviewFolder = QStringLiteral("^Kestrelio Recent Captures$");
const QString kOverlayTitle = QStringLiteral("Kestrelio Capture");
// The red window the region is dragged over, and the region.
const QRect kRedWindow(100, 100, 400, 300);
const QPoint kDragFrom(150, 150);
const QPoint kDragTo(450, 350);
// Between the bottom of the red window and the folder's cards in the bottom-left corner: only the
// captured image flying into its card draws red there.
const QRect kFlightBand(100, 440, 400, 360);
// The folder's corner of the screen, where the top card lands.
const QRect kCardCorner(0, 820, 480, 260);

bool composited()
{
    return qEnvironmentVariableIsSet("KESTRELIO_TEST_COMPOSITOR");
}

// How many pixels of the area are clearly red, read from the screen as the X server shows it.
int redPixels(const QRect& area)
{
    const QImage image = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(),
                                                                      area.height()).toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            count += qRed(pixel) > 140 && qRed(pixel) > qGreen(pixel) + 60 && qRed(pixel) > qBlue(pixel) + 60 ? 1 : 0;
        }
    }
    return count;
}

QString windowNameUnderPointer()
{
    return commandOutput(QStringLiteral("xdotool"),
                         {QStringLiteral("getwindowname"), QString::number(X11TestSupport::windowUnderPointer())});
}

// Mapped on the screen: while a capture runs the folder draws ahead, mapped off every screen.
bool folderShown()
{
    const QString found = commandOutput(QStringLiteral("xdotool"), {QStringLiteral("search"),
                                                                    QStringLiteral("--name"), kPreviewFolder});
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QStringList ids = found.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Map state and place in one reading: the folder that drew ahead unmaps before it moves onto the screen.
    return std::any_of(ids.cbegin(), ids.cend(), [&screen](const QString& id) {
        return X11TestSupport::viewableGeometry(id.toUInt()).intersects(screen);
    });
}

bool moveTo(const QPoint& point)
{
    return xdotool({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y())});
}

}

// A region capture by hotkey in the real program on Xvfb with openbox, once without and once with the
// xcompmgr compositing manager: the preview folder shows on the capture's screen and the captured area
// flies into its top card, or lands there at once when no compositing manager can show it moving; the
// first save waits for the landing, never for the fallback.
class TestCaptureArrival : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1920, 1080));
        m_red = std::make_unique<ColourWindow>(kRedWindow, Qt::red, Qt::FramelessWindowHint);
        m_red->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_red.get()));
        QTest::qWait(200);
    }

    void aRegionCaptureFliesIntoTheTopCard()
    {
        ProgramRun program;
        const QString folder = program.path(QStringLiteral("captures"));
        program.seed({{QStringLiteral("legal/accepted"), true},
                      {QStringLiteral("onboarding/dontShowAgain"), true},
                      {QStringLiteral("changelog/lastSeenBuild"), QStringLiteral("1875")},
                      {QStringLiteral("capture/saveDirectory"), folder},
                      {QStringLiteral("capture/afterCaptureMode"), QStringLiteral("preview")}});
        program.start();
        QVERIFY2(program.waitForOutput(QStringLiteral("Hotkey [regionCapture] registered: Meta+Shift+2")),
                 qPrintable(program.output()));
        QVERIFY2(program.waitForOutput(QStringLiteral("Splash dismissed, flushing pending window actions")),
                 qPrintable(program.output()));
        QVERIFY(!folderShown());
        QCOMPARE(redPixels(kFlightBand), 0);
        QCOMPARE(redPixels(kCardCorner), 0);

        // The overlay takes the drag once it covers the pointer and its first frame of the screen is in.
        QVERIFY(moveTo(kDragFrom));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("super+shift+2")}));
        QVERIFY2(program.waitForOutput(QStringLiteral("Starting capture session with mode 0")),
                 qPrintable(program.output()));
        QTRY_COMPARE_WITH_TIMEOUT(windowNameUnderPointer(), kOverlayTitle, ProgramRun::kWindowTimeoutMs);
        QVERIFY2(program.waitForOutput(QStringLiteral("Frames ready for capture")), qPrintable(program.output()));
        QTest::qWait(300);
        QVERIFY(xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}));
        for (int step = 1; step <= 10; ++step) {
            QTest::qWait(30);
            QVERIFY(moveTo(kDragFrom + (kDragTo - kDragFrom) * step / 10));
        }
        QVERIFY(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
        // Out of the way of the folder's hover zone, which would roll the cards out.
        QVERIFY(moveTo(QPoint(1500, 300)));

        // From the moment the folder maps: red in the band between the selection and the card only while
        // the image flies.
        QElapsedTimer clock;
        clock.start();
        while (!folderShown() && clock.elapsed() < 15000)
            QTest::qWait(5);
        QVERIFY2(folderShown(), qPrintable(program.output().right(3000)));
        int flying = 0;
        clock.restart();
        while (clock.elapsed() < 1500)
            flying = qMax(flying, redPixels(kFlightBand));
        if (composited())
            QVERIFY2(flying > 200, qPrintable(QStringLiteral("%1 red pixels in flight").arg(flying)));
        else
            QCOMPARE(flying, 0);

        // The top card shows the capture; the first save starts after the landing, not after the fallback.
        QTRY_VERIFY_WITH_TIMEOUT(redPixels(kCardCorner) > 2000, ProgramRun::kWindowTimeoutMs);
        const QRegularExpression created(QStringLiteral("Document path set at creation: (%1/[^\\n]+\\.kescapture)\\n")
                                             .arg(QRegularExpression::escape(folder)));
        const QString path = created.match(program.output()).captured(1);
        QVERIFY2(!path.isEmpty(), qPrintable(program.output().right(3000)));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(path), ProgramRun::kWindowTimeoutMs);
        const QString landedAtOnce = QStringLiteral("arrival lands without the warp: no compositing manager");
        if (!composited())
            QVERIFY2(program.waitForOutput(landedAtOnce), qPrintable(program.output().right(3000)));
        const QString log = program.output();
        QVERIFY2(!log.contains(QStringLiteral("Reveal never settled")), qPrintable(log.right(3000)));
        QCOMPARE(log.contains(landedAtOnce), !composited());
        QVERIFY(shownWindowIsOnTheScreen());
    }

private:
    // The folder window covers the screen the capture was taken on.
    static bool shownWindowIsOnTheScreen()
    {
        const QString id = commandOutput(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                                    QStringLiteral("--name"), kPreviewFolder})
                               .section(QLatin1Char('\n'), 0, 0);
        return X11TestSupport::xwininfoGeometry(id.toUInt()) == QRect(0, 0, 1920, 1080);
    }

    std::unique_ptr<ColourWindow> m_red;
};

QTEST_MAIN(TestCaptureArrival)

#include "tst_capturearrival.moc"
