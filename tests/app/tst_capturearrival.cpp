#include "colourwindow.h"
#include "historytestsupport.h"
#include "programrun.h"
#include "x11queries.h"
#include "xdotool.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>

#include <algorithm>
#include <vector>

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
// The folder with its fan and the path of the flight into it.
const QRect kFolderArea(0, 380, 760, 700);
// The folder's chrome, at 17, 866 in the bottom-left corner.
const QRect kChrome(17, 866, 136, 197);
// On the chrome of the folder (at 17, 866), and beside it where no card reaches.
const QPoint kOnTheChrome(60, 950);
const QPoint kAwayFromTheFolder(1500, 300);
// Captures in the save folder before the new one, whose cards lean beneath it and fan out with it.
constexpr int kEarlierCaptures = 4;

// The area as the X server shows it.
QImage screenArea(const QRect& area)
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

bool isRed(QRgb pixel)
{
    return qRed(pixel) > 140 && qRed(pixel) > qGreen(pixel) + 60 && qRed(pixel) > qBlue(pixel) + 60;
}

int countOf(const QImage& image, bool (*matches)(QRgb))
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        count += int(std::count_if(line, line + image.width(), matches));
    }
    return count;
}

// Without a compositing manager a pixel the window's shape lets through where nothing is drawn shows
// black; nothing the folder draws is, and neither is the desktop beneath it.
bool isBlack(QRgb pixel)
{
    return std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}) <= 4;
}

// Beside the chrome, whose own translucent edge lines show black without a compositing manager.
int blackPixels(const QImage& folderArea)
{
    int count = 0;
    const QRect chrome = kChrome.translated(-kFolderArea.topLeft());
    for (int y = 0; y < folderArea.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(folderArea.constScanLine(y));
        for (int x = 0; x < folderArea.width(); ++x)
            count += isBlack(line[x]) && !chrome.contains(x, y) ? 1 : 0;
    }
    return count;
}

// How many pixels of the area are clearly red.
int redPixels(const QRect& area)
{
    return countOf(screenArea(area), isRed);
}

// The desktop at half its brightness, as the capture overlay dims it.
bool isDimmedDesktop(QRgb pixel)
{
    return qRed(pixel) <= 2 && std::abs(qGreen(pixel) - 64) <= 2 && std::abs(qBlue(pixel) - 64) <= 2;
}

bool isDesktop(QRgb pixel)
{
    return qRed(pixel) <= 2 && std::abs(qGreen(pixel) - 128) <= 2 && std::abs(qBlue(pixel) - 128) <= 2;
}

// Dimmed desktop beside desktop that is not: a patch left of the overlay's dimming, not the overlay itself
// still dimming the whole screen.
int dimmedPatchPixels(const QImage& folderArea)
{
    const int area = folderArea.width() * folderArea.height();
    return countOf(folderArea, isDesktop) > area / 10 ? countOf(folderArea, isDimmedDesktop) : 0;
}

// The captured red at the 60 % the flight draws what has landed with, over black: what shows where nothing
// lies under it and no compositing manager blends it. Over the card's placeholder it is a light pink, over
// the desktop a grey; the capture overlay dims it to 50 %.
bool isDarkenedRed(QRgb pixel)
{
    return std::abs(qRed(pixel) - 144) <= 10 && std::abs(qGreen(pixel) - 72) <= 8 && std::abs(qBlue(pixel) - 72) <= 8;
}

// A card's body where no thumbnail covers it.
bool isCardSurface(QRgb pixel)
{
    return std::abs(qRed(pixel) - 0xF9) <= 3 && std::abs(qGreen(pixel) - 0xF8) <= 3 && std::abs(qBlue(pixel) - 0xF3) <= 3;
}

// Whether a box of card surface as large as most of a card shows beside the chrome: a card without its
// thumbnail. One showing its thumbnail has bands of the surface at most a fifth of its height or width.
bool showsABareCard(const QImage& folderArea)
{
    constexpr int boxWidth = 110;
    constexpr int boxHeight = 80;
    const int width = folderArea.width();
    const int height = folderArea.height();
    const QRect chrome = kChrome.translated(-kFolderArea.topLeft());
    // Counts of surface pixels above and left of each place.
    std::vector<int> sums(size_t(width + 1) * size_t(height + 1), 0);
    const auto at = [width](int x, int y) { return size_t(y) * size_t(width + 1) + size_t(x); };
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(folderArea.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const int surface = isCardSurface(line[x]) && !chrome.contains(x, y) ? 1 : 0;
            sums[at(x + 1, y + 1)] = surface + sums[at(x, y + 1)] + sums[at(x + 1, y)] - sums[at(x, y)];
        }
    }
    for (int y = 0; y + boxHeight <= height; y += 2) {
        for (int x = 0; x + boxWidth <= width; x += 2) {
            const int inBox = sums[at(x + boxWidth, y + boxHeight)] - sums[at(x, y + boxHeight)]
                - sums[at(x + boxWidth, y)] + sums[at(x, y)];
            if (inBox * 100 >= boxWidth * boxHeight * 95)
                return true;
        }
    }
    return false;
}

// The worst of the folder's area over the readings of a while.
struct FolderFrames
{
    int black = 0;
    int dimmedPatch = 0;
    int darkenedImage = 0;
    int bareCardReadings = 0;
    int readings = 0;
};

FolderFrames readFolderFor(int ms)
{
    FolderFrames worst;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        const QImage frame = screenArea(kFolderArea);
        worst.black = std::max(worst.black, blackPixels(frame));
        worst.dimmedPatch = std::max(worst.dimmedPatch, dimmedPatchPixels(frame));
        worst.darkenedImage = std::max(worst.darkenedImage, countOf(frame, isDarkenedRed));
        worst.bareCardReadings += showsABareCard(frame) ? 1 : 0;
        ++worst.readings;
    }
    return worst;
}

// The most black pixels the folder's area shows in any reading for that long.
int mostBlackPixelsFor(int ms)
{
    return readFolderFor(ms).black;
}

// Blue with grain, which a JPEG does not make small.
QImage noise(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    quint32 seed = 1;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            line[x] = qRgb(40 + int(seed >> 28), 120 + int((seed >> 24) & 15), 200 + int((seed >> 20) & 15));
        }
    }
    return image;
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

// Region and full-screen captures by hotkey in the real program on Xvfb with openbox over a desktop of one
// colour, once without and once with the xcompmgr compositing manager: the preview folder shows on the
// capture's screen and the captured area flies into its top card; the first save waits for the landing, never
// for the fallback. Nowhere around the folder does a black pixel show, during the arrival, while the cards
// slide out and back or while they fan out, and no frame of an arrival shows a patch of the desktop dimmed as
// the capture overlay dims it, the captured image drawn dark, or a card without its thumbnail.
class TestCaptureArrival : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1920, 1080));
        m_desktop = std::make_unique<ColourWindow>(QRect(0, 0, 1920, 1080), Qt::darkCyan,
                                                   Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint);
        m_desktop->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_desktop.get()));
        // A light red: the flight splits the colours and draws them at 60 % to 100 %, and from a darker red's
        // green and blue beside the desktop's missing red it would draw black or the dimmed desktop's colour.
        m_red = std::make_unique<ColourWindow>(kRedWindow, QColor(240, 120, 120), Qt::FramelessWindowHint);
        m_red->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_red.get()));
        QTest::qWait(200);
    }

    void aRegionCaptureFliesIntoTheTopCard()
    {
        ProgramRun program;
        const QString folder = startWithEarlierCaptures(program);
        QVERIFY(!QTest::currentTestFailed());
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
        QVERIFY(moveTo(kAwayFromTheFolder));

        // From the release until well after the landing no black pixel shows around the folder, nor a patch
        // the overlay dimmed.
        const FolderFrames arrival = readFolderFor(4000);
        QVERIFY2(folderShown(), qPrintable(program.output().right(3000)));
        verifyArrivalFrames(arrival);

        // The top card shows the capture; the first save starts after the landing, not after the fallback.
        QTRY_VERIFY_WITH_TIMEOUT(redPixels(kCardCorner) > 2000, ProgramRun::kWindowTimeoutMs);
        const QRegularExpression created(QStringLiteral("Document path set at creation: \"(%1/[^\\n]+\\.kescapture)\"\\n")
                                             .arg(QRegularExpression::escape(folder)));
        const QString path = created.match(program.output()).captured(1);
        QVERIFY2(!path.isEmpty(), qPrintable(program.output().right(3000)));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(path), ProgramRun::kWindowTimeoutMs);
        const QString log = program.output();
        QVERIFY2(!log.contains(QStringLiteral("Reveal never settled")), qPrintable(log.right(3000)));
        QVERIFY(!log.contains(QStringLiteral("arrival lands without the warp")));
        QVERIFY(shownWindowIsOnTheScreen());

        // The cards slide out under the pointer and back into the folder when it leaves, and fan out on a
        // click on the chrome, leaning each its own way.
        QVERIFY(moveTo(kOnTheChrome));
        int most = mostBlackPixelsFor(700);
        QVERIFY2(most <= kBlackTolerance, qPrintable(QStringLiteral("%1 black pixels sliding out").arg(most)));
        QVERIFY(moveTo(kAwayFromTheFolder));
        most = mostBlackPixelsFor(700);
        QVERIFY2(most <= kBlackTolerance, qPrintable(QStringLiteral("%1 black pixels sliding back").arg(most)));
        QVERIFY(moveTo(kOnTheChrome));
        QTest::qWait(400);
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
        most = mostBlackPixelsFor(1000);
        QVERIFY2(most <= kBlackTolerance, qPrintable(QStringLiteral("%1 black pixels in the fan").arg(most)));
        // The fan stands above the folder: every earlier card's blue shows there.
        QVERIFY(countOf(screenArea(QRect(0, 0, 760, 820)), [](QRgb pixel) {
                    return qBlue(pixel) > 150 && qRed(pixel) < 90;
                }) > 20000);
    }

    // The whole screen flies into the top card, the first time and again while the folder shows; no frame
    // shows a card without its thumbnail.
    void aScreenCaptureFliesIntoTheTopCard()
    {
        ProgramRun program;
        // Earlier full-screen captures, whose thumbnails take a while to decode.
        HistoryTest::Document earlier;
        earlier.thumbnail = HistoryTest::jpeg(noise(1920, 1080));
        startWithEarlierCaptures(program, earlier);
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(moveTo(kAwayFromTheFolder));
        for (int capture = 1; capture <= 2; ++capture) {
            QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("super+shift+1")}));
            const FolderFrames arrival = readFolderFor(3000);
            QVERIFY2(folderShown(), qPrintable(program.output().right(3000)));
            verifyArrivalFrames(arrival);
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QStringLiteral("in arrival %1").arg(capture)));
            // Saved, and its editing state put away.
            QTRY_VERIFY2_WITH_TIMEOUT(program.output().count(QStringLiteral("Auto-closing saved document")) == capture,
                                      qPrintable(program.output().right(4000)), ProgramRun::kWindowTimeoutMs);
        }
    }

    // The region overlay opens over the desktop, never with a frame that is mostly black (what a
    // transparent window shows without a compositing manager before it draws the desktop itself), at
    // every one of several openings, each cancelled with Escape.
    void theRegionOverlayOpensWithoutABlackFrame()
    {
        ProgramRun program;
        startWithEarlierCaptures(program);
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(moveTo(kDragFrom));
        for (int opening = 1; opening <= kOpenings; ++opening) {
            const qsizetype ready = program.output().count(kFramesReady);
            QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("super+shift+2")}));
            const OpeningFrames frames = readOpening(program, ready);
            QVERIFY2(frames.sawReady, qPrintable(program.failureReport()));
            QVERIFY2(frames.mostlyBlack == 0, qPrintable(QStringLiteral("opening %1: %2 of %3 readings mostly black")
                                                               .arg(opening).arg(frames.mostlyBlack).arg(frames.readings)));
            QTRY_COMPARE_WITH_TIMEOUT(windowNameUnderPointer(), kOverlayTitle, ProgramRun::kWindowTimeoutMs);
            QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
            QTRY_VERIFY_WITH_TIMEOUT(windowNameUnderPointer() != kOverlayTitle, ProgramRun::kWindowTimeoutMs);
            // The cancelled capture winds down before the next hotkey.
            QTest::qWait(500);
        }
    }

private:
    struct OpeningFrames
    {
        int readings = 0;
        int mostlyBlack = 0;
        bool sawReady = false;
    };

    // The screen read over and over from the hotkey until a while after the capture's first frames came.
    static OpeningFrames readOpening(ProgramRun& program, qsizetype readyBefore)
    {
        OpeningFrames frames;
        QElapsedTimer clock;
        clock.start();
        qint64 readyAt = -1;
        while (clock.elapsed() < ProgramRun::kWindowTimeoutMs && (readyAt < 0 || clock.elapsed() - readyAt < 600)) {
            const QImage screen = screenArea(QRect(0, 0, 1920, 1080));
            ++frames.readings;
            frames.mostlyBlack += isMostlyBlack(screen) ? 1 : 0;
            // The program's output comes in through the event loop.
            QCoreApplication::processEvents();
            if (readyAt < 0 && program.output().count(kFramesReady) > readyBefore)
                readyAt = clock.elapsed();
        }
        frames.sawReady = readyAt >= 0;
        return frames;
    }

    // More than half of a grid of the screen's pixels black.
    static bool isMostlyBlack(const QImage& screen)
    {
        int black = 0;
        int samples = 0;
        for (int y = 4; y < screen.height(); y += 16) {
            for (int x = 4; x < screen.width(); x += 16) {
                black += isBlack(screen.pixel(x, y)) ? 1 : 0;
                ++samples;
            }
        }
        return black * 2 > samples;
    }

    // The program started with earlier captures in its save folder, the preview folder after each capture,
    // and its hotkeys registered; returns the save folder.
    static QString startWithEarlierCaptures(ProgramRun& program, const HistoryTest::Document& earlier = {})
    {
        const QString folder = program.path(QStringLiteral("captures"));
        [&] {
            QVERIFY(QDir().mkpath(folder));
            for (int i = 0; i < kEarlierCaptures; ++i)
                QVERIFY(HistoryTest::writeDocument(QDir(folder).filePath(QStringLiteral("earlier %1.kescapture").arg(i)),
                                                     earlier));
            program.seedReturningUser({{QStringLiteral("capture/saveDirectory"), folder},
                                       {QStringLiteral("capture/afterCaptureMode"), QStringLiteral("preview")}});
            program.start();
            QVERIFY2(program.waitForOutput(QStringLiteral("Hotkey [regionCapture] registered: Meta+Shift+2")),
                     qPrintable(program.output()));
            QVERIFY2(program.waitForOutput(QStringLiteral("Splash dismissed, flushing pending window actions")),
                     qPrintable(program.output()));
        }();
        return folder;
    }

    static void verifyArrivalFrames(const FolderFrames& arrival)
    {
        QVERIFY2(arrival.readings >= 20, qPrintable(QStringLiteral("%1 readings").arg(arrival.readings)));
        QVERIFY2(arrival.black <= kBlackTolerance,
                 qPrintable(QStringLiteral("%1 black pixels in the arrival").arg(arrival.black)));
        QVERIFY2(arrival.dimmedPatch <= kDimmedTolerance,
                 qPrintable(QStringLiteral("a patch of %1 dimmed pixels in the arrival").arg(arrival.dimmedPatch)));
        QVERIFY2(arrival.darkenedImage <= kDimmedTolerance,
                 qPrintable(QStringLiteral("%1 pixels of the image drawn dark in the arrival").arg(arrival.darkenedImage)));
        QVERIFY2(arrival.bareCardReadings == 0,
                 qPrintable(QStringLiteral("a card without its thumbnail in %1 of %2 readings")
                                .arg(arrival.bareCardReadings)
                                .arg(arrival.readings)));
    }

    // The folder window covers the screen the capture was taken on.
    static bool shownWindowIsOnTheScreen()
    {
        const QString id = commandOutput(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                                    QStringLiteral("--name"), kPreviewFolder})
                               .section(QLatin1Char('\n'), 0, 0);
        return X11TestSupport::xwininfoGeometry(id.toUInt()) == QRect(0, 0, 1920, 1080);
    }

    static constexpr int kOpenings = 6;
    static inline const QString kFramesReady = QStringLiteral("Frames ready for capture");
    // A few pixels where an edge is drawn smoothed over nothing; a black block beside a card has thousands.
    static constexpr int kBlackTolerance = 40;
    // A dimmed edge pixel here and there; the patch under a folder is thousands.
    static constexpr int kDimmedTolerance = 200;

    std::unique_ptr<ColourWindow> m_desktop;
    std::unique_ptr<ColourWindow> m_red;
};

QTEST_MAIN(TestCaptureArrival)

#include "tst_capturearrival.moc"
