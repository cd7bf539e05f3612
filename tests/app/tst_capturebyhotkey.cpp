#include "annotationfactory.h"
#include "capturemodel.h"
#include "colourwindow.h"
#include "document.h"
#include "documentmanager.h"
#include "managedclientwindow.h"
#include "onboardingwalk.h"
#include "programrun.h"
#include "x11queries.h"
#include "xdotool.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMap>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QTime>
#include <QUrl>

#include <algorithm>

namespace {

bool isRed(QRgb pixel)
{
    return qRed(pixel) > 230 && qGreen(pixel) < 25 && qBlue(pixel) < 25;
}

// Within a screen's rounding of the colour.
bool isNear(QRgb pixel, QRgb colour)
{
    return std::max({std::abs(qRed(pixel) - qRed(colour)), std::abs(qGreen(pixel) - qGreen(colour)),
                     std::abs(qBlue(pixel) - qBlue(colour))}) <= 8;
}

using X11TestSupport::commandOutput;

// The place of each managed window whose title holds the text, as the window manager lists them.
QList<QRect> windowRects(const QString& title)
{
    QList<QRect> rects;
    const QStringList lines = commandOutput(QStringLiteral("wmctrl"), {QStringLiteral("-lG")}).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() >= 7 && fields.mid(6).join(QLatin1Char(' ')).contains(title))
            rects.append(QRect(fields.at(2).toInt(), fields.at(3).toInt(), fields.at(4).toInt(), fields.at(5).toInt()));
    }
    return rects;
}

// The place and size of each mapped window of that exact title, managed or not: the preview
// folder bypasses the window manager.
QList<QRect> shownWindowRects(const QString& title)
{
    QList<QRect> rects;
    const QStringList ids = commandOutput(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                                      QStringLiteral("--name"), QStringLiteral("^%1$").arg(title)})
                                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& id : ids) {
        QMap<QString, int> values;
        const QString shell = commandOutput(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id});
        for (const QString& line : shell.split(QLatin1Char('\n')))
            values.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1).toInt());
        rects.append(QRect(values.value(QStringLiteral("X")), values.value(QStringLiteral("Y")),
                           values.value(QStringLiteral("WIDTH")), values.value(QStringLiteral("HEIGHT"))));
    }
    return rects;
}

const QString kPreviewFolder = QStringLiteral("Kestrelio Recent Captures");
const QString kCaptureInfo = QStringLiteral("Kestrelio Capture Info");

// The size of each managed window whose title holds the text, as the window manager lists them.
QList<QSize> windowSizes(const QString& title)
{
    QList<QSize> sizes;
    for (const QRect& rect : windowRects(title))
        sizes.append(rect.size());
    return sizes;
}

const QString kCreatedLine = QStringLiteral("Document path set at creation: ");
const QString kFirstCapturePrompt = QStringLiteral("Take your first screenshot");

// The paths of the documents the program made in the folder, in the order it made them.
QStringList createdPaths(ProgramRun& program, const QString& folder)
{
    const QRegularExpression created(QStringLiteral("%1\"(%2/[^/\\n]+\\.kescapture)\"\\n")
                                         .arg(QRegularExpression::escape(kCreatedLine), QRegularExpression::escape(folder)));
    QStringList paths;
    for (auto match = created.globalMatch(program.output()); match.hasNext();)
        paths.append(match.next().captured(1));
    return paths;
}

// Starts the program with its first-run windows seen, saving into the folder, and waits until it
// takes hotkeys.
void startCapturing(ProgramRun& program, const QString& folder, const QVariantMap& settings = {})
{
    QVariantMap seeded{{QStringLiteral("capture/saveDirectory"), folder}};
    seeded.insert(settings);
    program.seedReturningUser(seeded);
    program.start();
    QVERIFY2(program.waitForOutput(QStringLiteral("Hotkey [screenCapture] registered: Meta+Shift+1")),
             qPrintable(program.failureReport()));
    QVERIFY2(program.waitForOutput(QStringLiteral("Splash dismissed, flushing pending window actions")),
             qPrintable(program.failureReport()));
}

// The document as the tests check every saved one: a sound archive that loads with one full-screen frame.
QImage savedFrame(const QString& path)
{
    if (QProcess::execute(QStringLiteral("unzip"), {QStringLiteral("-tqq"), path}) != 0)
        return {};
    DocumentManager reader(nullptr);
    Document* loaded = reader.loadDocument(path);
    if (!loaded || !loaded->captureModel() || loaded->captureModel()->frameCount() != 1)
        return {};
    const QImage frame = loaded->captureModel()->getCurrentFrameImage();
    return frame.size() == QSize(1920, 1080) ? frame : QImage();
}

// Waits for the first document the program made in the folder and reads its frame.
void readFirstSavedFrame(ProgramRun& program, const QString& folder, QImage* frame)
{
    QTRY_VERIFY2_WITH_TIMEOUT(!createdPaths(program, folder).isEmpty(), qPrintable(program.failureReport()),
                              ProgramRun::kWindowTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!(*frame = savedFrame(createdPaths(program, folder).first())).isNull(),
                             ProgramRun::kWindowTimeoutMs);
}

// The size of the window the window manager has made active, as it lists it.
QSize activeWindowSize()
{
    bool ok = false;
    const qulonglong active = commandOutput(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}).trimmed().toULongLong(&ok);
    if (!ok)
        return {};
    const QStringList lines = commandOutput(QStringLiteral("wmctrl"), {QStringLiteral("-lG")}).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() >= 6 && fields.at(0).toULongLong(nullptr, 16) == active)
            return QSize(fields.at(4).toInt(), fields.at(5).toInt());
    }
    return {};
}

const QString kOverlayTitle = QStringLiteral("Kestrelio Capture");
const QString kSplashTitle = QStringLiteral("Kestrelio");
const QString kSplashDismissed = QStringLiteral("Splash dismissed, flushing pending window actions");
const QString kPipTitle = QStringLiteral("Kestrelio Countdown");
const QString kQuickAccessPanel = QStringLiteral("Kestrelio Quick Access");

// The colour of one pixel of the screen as the X server shows it.
QRgb screenPixel(const QPoint& point)
{
    const QByteArray png = X11TestSupport::commandBytes(QStringLiteral("import"),
                                                        {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
                                                         QStringLiteral("1x1+%1+%2").arg(point.x()).arg(point.y()),
                                                         QStringLiteral("png:-")});
    const QImage image = QImage::fromData(png, "PNG");
    return image.isNull() ? 0 : image.pixel(0, 0);
}

// The same, read without grabbing the server: read over and over, it does not hold the program back.
QRgb unheldScreenPixel(const QPoint& point)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, point.x(), point.y(), 1, 1).toImage().pixel(0, 0);
}

// The theme's danger red (#DC2626).
bool isDanger(QRgb pixel)
{
    return std::abs(qRed(pixel) - 0xdc) <= 6 && std::abs(qGreen(pixel) - 0x26) <= 6 && std::abs(qBlue(pixel) - 0x26) <= 6;
}

// Whether the mapped pip at `rect` stands above the full-screen one in the root's
// stacking order.
bool pipStandsAboveTheOverlay(const QRect& rect)
{
    const QStringList ids = commandOutput(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                                      QStringLiteral("--name"), QStringLiteral("^(%1|%2)$").arg(kOverlayTitle, kPipTitle)})
                                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    xcb_window_t pip = XCB_WINDOW_NONE;
    xcb_window_t overlay = XCB_WINDOW_NONE;
    for (const QString& id : ids) {
        const QString shell = commandOutput(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id});
        if (shell.contains(QStringLiteral("WIDTH=%1\n").arg(rect.width())) && shell.contains(QStringLiteral("HEIGHT=%1\n").arg(rect.height())))
            pip = xcb_window_t(id.toULong());
        else if (shell.contains(QStringLiteral("WIDTH=1920\n")))
            overlay = xcb_window_t(id.toULong());
    }
    RootStacking stacking;
    const int above = stacking.positionOf(pip);
    const int below = stacking.positionOf(overlay);
    return above >= 0 && below >= 0 && above < below;
}


// The name of the top-level window a click at the pointer would reach.
QString windowNameUnderPointer()
{
    return commandOutput(QStringLiteral("xdotool"),
                         {QStringLiteral("getwindowname"), QString::number(X11TestSupport::windowUnderPointer())});
}

}

// The real program captured by its hotkeys: started on Xvfb with openbox and seeded settings, the hotkeys
// pressed through the X test extension, the saved document read back from the save folder.
class TestCaptureByHotkey : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        AnnotationFactory::initialize();
        m_red = std::make_unique<ColourWindow>(QRect(100, 100, 400, 300), Qt::red, Qt::FramelessWindowHint);
        m_red->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_red.get()));
        QTest::qWait(200);
    }

    void screenHotkeySavesTheCapture_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("preview") << "preview";
        QTest::newRow("edit") << "edit";
        QTest::newRow("copy") << "copy";
    }

    void screenHotkeySavesTheCapture()
    {
        QFETCH(QString, mode);
        ProgramRun program;
        const QString folder = program.path(QStringLiteral("captures"));
        startCapturing(program, folder, {{QStringLiteral("capture/afterCaptureMode"), mode}});
        if (QTest::currentTestFailed())
            return;
        QVERIFY(shownWindowRects(kPreviewFolder).isEmpty());
        // Uncovered again after the last row's editor, the red window repaints once events are handled.
        m_red->raise();
        m_red->update();
        QTest::qWait(300);
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("super+shift+1")}));

        QVERIFY2(program.waitForOutput(kCreatedLine), qPrintable(program.output()));
        QTRY_VERIFY_WITH_TIMEOUT(!createdPaths(program, folder).isEmpty(), ProgramRun::kWindowTimeoutMs);
        const QString path = createdPaths(program, folder).first();
        QVERIFY2(program.waitForOutput(QStringLiteral("performing initial save")), qPrintable(program.output()));
        QVERIFY(program.output().indexOf(QStringLiteral("performing initial save")) > program.output().indexOf(kCreatedLine));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(path), ProgramRun::kWindowTimeoutMs);
        const QImage frame = savedFrame(path);
        QVERIFY(!frame.isNull());
        QVERIFY2(isRed(frame.pixel(300, 250)), qPrintable(QColor(frame.pixel(300, 250)).name()));

        const QString title = QFileInfo(path).completeBaseName();
        if (mode == QLatin1String("preview")) {
            QTRY_VERIFY_WITH_TIMEOUT(!shownWindowRects(kPreviewFolder).isEmpty(), ProgramRun::kWindowTimeoutMs);
            QVERIFY2(program.waitForOutput(QStringLiteral("Auto-closing saved document: \"%1\"").arg(title)),
                     qPrintable(program.output()));
        } else if (mode == QLatin1String("edit")) {
            QVERIFY2(program.waitForOutput(
                         QStringLiteral("Setting window size: 1728x972 (desired: 2496x1404, max: 1728x972)")),
                     qPrintable(program.output()));
            QTRY_VERIFY_WITH_TIMEOUT(windowSizes(QString()).contains(QSize(1728, 972)), ProgramRun::kWindowTimeoutMs);
        } else {
            QImage served;
            QElapsedTimer timer;
            timer.start();
            while (served.isNull() && timer.elapsed() < 10000) {
                const QByteArray png = X11TestSupport::commandBytes(
                    QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                                              QStringLiteral("image/png"), QStringLiteral("-o")});
                served = QImage::fromData(png, "PNG");
                if (served.isNull())
                    QTest::qWait(100);
            }
            QCOMPARE(served.size(), QSize(1920, 1080));
            QVERIFY(isRed(served.pixel(300, 250)));
            // A paste as a file names the saved capture, and no text target is empty: each gives its path.
            const auto clipboard = [](const char* target) {
                return X11TestSupport::commandBytes(QStringLiteral("xclip"),
                                                    {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                                     QStringLiteral("-t"), QLatin1String(target), QStringLiteral("-o")});
            };
            QTRY_COMPARE_WITH_TIMEOUT(clipboard("text/uri-list").trimmed(), QUrl::fromLocalFile(path).toEncoded(),
                                      ProgramRun::kWindowTimeoutMs);
            const QList<QByteArray> targets = clipboard("TARGETS").split('\n');
            QVERIFY(targets.contains("UTF8_STRING"));
            for (const char* text : {"text/plain", "UTF8_STRING", "STRING", "TEXT"}) {
                if (targets.contains(text))
                    QCOMPARE(clipboard(text), QFile::encodeName(path));
            }
        }

        // The saved file handed to the running program by a second launch opens in its editor.
        const qsizetype before = program.output().size();
        ProgramRun second;
        second.environment() = program.environment();
        second.start({path});
        QVERIFY2(second.waitForExit(), qPrintable(second.output()));
        QCOMPARE(second.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.process().exitCode(), 0);
        const auto loggedSince = [&](const QString& line) {
            return program.waitForOutput(line) && program.output().indexOf(line, before) >= 0;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(loggedSince(QStringLiteral("Received file path via IPC: \"%1\"").arg(path)),
                                  qPrintable(program.output().mid(before)), ProgramRun::kWindowTimeoutMs);
        QTRY_VERIFY2_WITH_TIMEOUT(loggedSince(QStringLiteral("Showing editor for document: \"%1\" (1920x1080)").arg(title)),
                                  qPrintable(program.output().mid(before)), ProgramRun::kWindowTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(windowSizes(QString()).contains(QSize(1728, 972)), ProgramRun::kWindowTimeoutMs);

        // Holding Super+Q for 2 s in that editor quits. Keys go to the active window: wait until it is the editor.
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowSize(), QSize(1728, 972), ProgramRun::kWindowTimeoutMs);
        QVERIFY(xdotool({QStringLiteral("keydown"), QStringLiteral("super+q")}));
        QTest::qWait(2000);
        QVERIFY(xdotool({QStringLiteral("keyup"), QStringLiteral("q")}));
        QVERIFY(xdotool({QStringLiteral("keyup"), QStringLiteral("super")}));
        QVERIFY2(program.waitForExit(), qPrintable(program.output().mid(before)));
        QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.process().exitCode(), 0);
        // What the clipboard named is still there for a paste from a clipboard manager's history.
        QVERIFY(QFileInfo::exists(path));
    }

    // The region row keyed to a text with the program's own key name (Qt calls the key PgDown).
    void regionHotkeyWithPageDownOpensTheOverlay()
    {
        ProgramRun program;
        program.seedReturningUser({{QStringLiteral("capture/saveDirectory"), program.path(QStringLiteral("captures"))},
                                   {QStringLiteral("capture/hotkey"), QStringLiteral("Meta+Shift+PageDown")}});
        program.start();
        QVERIFY2(program.waitForOutput(QStringLiteral("Hotkey [regionCapture] registered: Meta+Shift+PageDown")),
                 qPrintable(program.output()));
        QVERIFY2(program.waitForOutput(QStringLiteral("Splash dismissed, flushing pending window actions")),
                 qPrintable(program.output()));
        // Until the overlay opens, a click over the red window reaches the red window.
        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("250")}));
        QVERIFY(windowNameUnderPointer() != kOverlayTitle);
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("super+shift+Next")}));
        QVERIFY2(program.waitForOutput(QStringLiteral("Starting capture session with mode 0")), qPrintable(program.output()));
        QTRY_COMPARE_WITH_TIMEOUT(windowNameUnderPointer(), kOverlayTitle, ProgramRun::kWindowTimeoutMs);
    }

    // Captures taken within one second each keep their own document: the later ones take the next free
    // numbered name, and the title is that name.
    void capturesWithinOneSecondKeepEveryDocument_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("two") << 2;
        QTest::newRow("ten") << 10;
    }

    void capturesWithinOneSecondKeepEveryDocument()
    {
        QFETCH(int, count);
        ProgramRun program;
        const QString folder = program.path(QStringLiteral("captures"));
        startCapturing(program, folder);
        if (QTest::currentTestFailed())
            return;
        // Each burst starts early in a second; on a busy machine one may straddle two, then another goes.
        const QString completed = QStringLiteral("Full screen capture complete: 1920x1080");
        const auto numbered = [](const QStringList& paths) {
            return std::count_if(paths.cbegin(), paths.cend(),
                                 [](const QString& path) { return path.endsWith(QLatin1String(" (2).kescapture")); });
        };
        int taken = 0;
        for (int burst = 0; burst < 3 && numbered(createdPaths(program, folder)) == 0; ++burst) {
            QTRY_VERIFY_WITH_TIMEOUT(QTime::currentTime().msec() < 100, 2000);
            for (int capture = 0; capture < count; ++capture) {
                QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("super+shift+1")}));
                ++taken;
                QTRY_VERIFY2_WITH_TIMEOUT(program.output().count(completed) >= taken, qPrintable(program.output()), ProgramRun::kWindowTimeoutMs);
            }
        }

        const QStringList paths = createdPaths(program, folder);
        QCOMPARE(paths.size(), taken);
        QVERIFY2(numbered(paths) > 0, qPrintable(paths.join(QLatin1Char('\n'))));
        QCOMPARE(QSet<QString>(paths.cbegin(), paths.cend()).size(), taken);
        for (const QString& path : paths) {
            QTRY_VERIFY2_WITH_TIMEOUT(QFileInfo::exists(path), qPrintable(path), ProgramRun::kWindowTimeoutMs);
            QVERIFY2(!savedFrame(path).isNull(), qPrintable(path));
            // Saved, the document closes under its own name.
            QVERIFY2(program.waitForOutput(
                         QStringLiteral("Closed document: \"%1\"\n").arg(QFileInfo(path).completeBaseName())),
                     qPrintable(program.output()));
        }
        QCOMPARE(QDir(folder).entryList({QStringLiteral("*.kescapture")}, QDir::Files).size(), taken);
    }

    // A full-screen capture leaves out every window of ours that was up when it was asked for: where
    // they stood, the saved frame shows the desktop's own colour.
    // A delayed screen capture: the countdown at the top centre above the overlay, red and paused under the
    // pointer, cancelled by a click; left alone, the editor about two seconds after the hotkey, with a frame
    // that holds nothing of the countdown.
    void delayedScreenCaptureCountsDownAtTheTop_data()
    {
        QTest::addColumn<bool>("windowBeneath");
        QTest::newRow("a window of another client beneath") << true;
        QTest::newRow("the desktop's own colour beneath") << false;
    }

    void delayedScreenCaptureCountsDownAtTheTop()
    {
        // Red beneath the countdown, a window or the root's colour: the frame must show it where the pip was.
        QFETCH(bool, windowBeneath);
        ColourWindow beneath(QRect(700, 0, 520, 400), Qt::red, Qt::FramelessWindowHint);
        if (windowBeneath) {
            beneath.show();
            QVERIFY(QTest::qWaitForWindowExposed(&beneath));
        } else {
            QCOMPARE(QProcess::execute(QStringLiteral("xsetroot"), {QStringLiteral("-solid"), QStringLiteral("#ff0000")}), 0);
        }
        ProgramRun program;
        const QString folder = program.path(QStringLiteral("captures"));
        startCapturing(program, folder, {{QStringLiteral("capture/delaySeconds"), 2},
                                         {QStringLiteral("capture/afterCaptureMode"), QStringLiteral("edit")}});
        if (QTest::currentTestFailed())
            return;
        const QRect pip(860, 48, 200, 240);
        const QPoint cardFace = pip.topLeft() + QPoint(35 + 12, 43 + 30);
        const auto pipShown = [&] { return shownWindowRects(kPipTitle).contains(pip); };

        // Under the pointer the count stops and the card turns red; a click cancels.
        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("600")}));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("super+shift+8")}));
        QTRY_VERIFY_WITH_TIMEOUT(pipShown(), ProgramRun::kWindowTimeoutMs);
        QVERIFY(pipStandsAboveTheOverlay(pip));
        QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(pip.center().x()), QString::number(pip.center().y())}));
        QTRY_VERIFY_WITH_TIMEOUT(isDanger(screenPixel(cardFace)), 3000);
        QTest::qWait(2500);
        QVERIFY(pipShown());
        QVERIFY(!program.output().contains(QStringLiteral("Showing editor for document")));
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
        QTRY_VERIFY_WITH_TIMEOUT(!pipShown(), 3000);
        QTest::qWait(2500);
        QVERIFY2(!program.output().contains(QStringLiteral("Showing editor for document")), qPrintable(program.output()));
        QVERIFY(QDir(folder).entryList({QStringLiteral("*.kescapture")}, QDir::Files).isEmpty());

        // Left alone, it counts down and the capture opens in the editor.
        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("600")}));
        const qsizetype before = createdPaths(program, folder).size();
        QElapsedTimer sinceHotkey;
        sinceHotkey.start();
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("super+shift+8")}));
        QTRY_VERIFY_WITH_TIMEOUT(pipShown(), ProgramRun::kWindowTimeoutMs);
        QVERIFY(!isDanger(screenPixel(cardFace)));
        QVERIFY2(program.waitForOutput(QStringLiteral("Showing editor for document")), qPrintable(program.output()));
        QVERIFY2(sinceHotkey.elapsed() >= 1800 && sinceHotkey.elapsed() < 4500, qPrintable(QString::number(sinceHotkey.elapsed())));
        QTRY_VERIFY_WITH_TIMEOUT(createdPaths(program, folder).size() > before, ProgramRun::kWindowTimeoutMs);
        QImage frame;
        QTRY_VERIFY_WITH_TIMEOUT(!(frame = savedFrame(createdPaths(program, folder).last())).isNull(), ProgramRun::kWindowTimeoutMs);
        for (int y = pip.top(); y <= pip.bottom(); y += 4) {
            for (int x = pip.left(); x <= pip.right(); x += 4)
                QVERIFY2(isRed(frame.pixel(x, y)), qPrintable(QStringLiteral("%1 at %2,%3").arg(QColor(frame.pixel(x, y)).name()).arg(x).arg(y)));
        }
        // Nothing but the desktop was up: all of the frame shows its colour.
        for (int y = 0; !windowBeneath && y < frame.height(); y += 60) {
            for (int x = 0; x < frame.width(); x += 60)
                QVERIFY2(isRed(frame.pixel(x, y)), qPrintable(QStringLiteral("%1 at %2,%3").arg(QColor(frame.pixel(x, y)).name()).arg(x).arg(y)));
        }
    }

    void screenCaptureLeavesOurWindowsOut_data()
    {
        QTest::addColumn<bool>("firstCapturePrompt");
        QTest::newRow("first-capture prompt and preview up") << true;
        QTest::newRow("preview of the last capture up") << false;
    }

    void screenCaptureLeavesOurWindowsOut()
    {
        QFETCH(bool, firstCapturePrompt);
        QCOMPARE(QProcess::execute(QStringLiteral("xsetroot"), {QStringLiteral("-solid"), QStringLiteral("#ff0000")}), 0);
        ProgramRun program;
        const QString folder = program.path(QStringLiteral("captures"));
        startCapturing(program, folder, {{QStringLiteral("onboarding/dontShowAgain"), !firstCapturePrompt}});
        if (QTest::currentTestFailed())
            return;
        if (firstCapturePrompt) {
            QTRY_VERIFY_WITH_TIMEOUT(!windowRects(QStringLiteral("Before you begin")).isEmpty(), ProgramRun::kWindowTimeoutMs);
            QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("super+shift+l")}));
            QTRY_VERIFY_WITH_TIMEOUT(!shownWindowRects(kPreviewFolder).isEmpty(), ProgramRun::kWindowTimeoutMs);
            QTRY_VERIFY_WITH_TIMEOUT(OnboardingWalk::advanceButtonShown(), ProgramRun::kWindowTimeoutMs);
            QVERIFY(OnboardingWalk::agree());
            QTRY_VERIFY_WITH_TIMEOUT(!windowRects(QStringLiteral("Shortcuts")).isEmpty(), ProgramRun::kWindowTimeoutMs);
            QVERIFY(OnboardingWalk::finishFromTheFirstSection());
            QTRY_VERIFY_WITH_TIMEOUT(!windowRects(kFirstCapturePrompt).isEmpty(), ProgramRun::kWindowTimeoutMs);
        } else {
            QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("super+shift+1")}));
            QTRY_VERIFY_WITH_TIMEOUT(!shownWindowRects(kPreviewFolder).isEmpty(), ProgramRun::kWindowTimeoutMs);
        }
        QTest::qWait(300);
        const QList<QRect> preview = shownWindowRects(kPreviewFolder);
        const QList<QRect> prompt = windowRects(kFirstCapturePrompt);
        QVERIFY2(preview.size() == 1 && prompt.size() == (firstCapturePrompt ? 1 : 0),
                 qPrintable(QStringLiteral("%1 folder and %2 prompt windows shown\n%3")
                                .arg(preview.size()).arg(prompt.size()).arg(program.output().right(3000))));
        const QList<QRect> ours = preview + prompt;

        const qsizetype before = createdPaths(program, folder).size();
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("super+shift+1")}));
        QTRY_VERIFY2_WITH_TIMEOUT(createdPaths(program, folder).size() > before, qPrintable(program.output()), ProgramRun::kWindowTimeoutMs);
        const QString path = createdPaths(program, folder).last();
        // Read until the saved document loads with its frame.
        QImage frame;
        QTRY_VERIFY_WITH_TIMEOUT(!(frame = savedFrame(path)).isNull(), ProgramRun::kWindowTimeoutMs);
        for (const QRect& rect : ours) {
            const QRect inner = rect.adjusted(2, 2, -2, -2);
            for (const QPoint& point : {inner.center(), inner.topLeft(), inner.topRight(), inner.bottomLeft(), inner.bottomRight()})
                QVERIFY2(isRed(frame.pixel(point)), qPrintable(QStringLiteral("%1 at %2,%3 of %4,%5 %6x%7")
                                                                   .arg(QColor(frame.pixel(point)).name())
                                                                   .arg(point.x()).arg(point.y())
                                                                   .arg(rect.x()).arg(rect.y())
                                                                   .arg(rect.width()).arg(rect.height())));
        }
    }

    // A capture taken while the start-up splash is up: where the splash stood, the saved frame shows the
    // desktop's own colour; the splash still goes, and the windows it held back open.
    void screenCaptureLeavesTheSplashOut()
    {
        QCOMPARE(QProcess::execute(QStringLiteral("xsetroot"), {QStringLiteral("-solid"), QStringLiteral("#ff0000")}), 0);
        // Red, or what a compositing manager paints in its place.
        const QRgb desktop = unheldScreenPixel(QPoint(1700, 950));
        ProgramRun program;
        const QString folder = program.path(QStringLiteral("captures"));
        program.seedReturningUser({{QStringLiteral("capture/saveDirectory"), folder}});
        program.start();
        QVERIFY2(program.waitForOutput(QStringLiteral("Hotkey [screenCapture] registered: Meta+Shift+1")),
                 qPrintable(program.failureReport()));
        QTRY_VERIFY_WITH_TIMEOUT(!shownWindowRects(kSplashTitle).isEmpty(), ProgramRun::kWindowTimeoutMs);
        const QList<QRect> splash = shownWindowRects(kSplashTitle);
        QCOMPARE(splash.size(), 1);
        // On the screen, drawn.
        QTRY_VERIFY_WITH_TIMEOUT(!isNear(unheldScreenPixel(splash.first().center()), desktop), ProgramRun::kWindowTimeoutMs);
        QVERIFY2(!program.output().contains(kSplashDismissed), "the splash went before the capture");
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("super+shift+1")}));
        QImage frame;
        readFirstSavedFrame(program, folder, &frame);
        if (QTest::currentTestFailed())
            return;
        const QRect inner = splash.first().adjusted(16, 16, -16, -16);
        for (const QPoint& point : {inner.center(), inner.topLeft(), inner.topRight(), inner.bottomLeft(), inner.bottomRight()})
            QVERIFY2(isNear(frame.pixel(point), desktop),
                     qPrintable(QStringLiteral("%1 at %2,%3").arg(QColor(frame.pixel(point)).name()).arg(point.x()).arg(point.y())));
        QVERIFY2(program.waitForOutput(kSplashDismissed), qPrintable(program.failureReport()));
    }

    // A region of bare desktop, with and without a compositing manager (which paints a root without a
    // wallpaper its own colour): the saved capture shows the colour the screen showed there.
    void regionCaptureShowsTheDesktopAsTheScreenDoes()
    {
        ProgramRun program;
        const QString folder = program.path(QStringLiteral("captures"));
        startCapturing(program, folder);
        if (QTest::currentTestFailed())
            return;
        const QRect region(700, 500, 200, 160);
        const QRgb shown = screenPixel(region.center());
        QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(region.left()), QString::number(region.top())}));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("super+shift+2")}));
        QVERIFY2(program.waitForOutput(QStringLiteral("Frames ready for capture")), qPrintable(program.failureReport()));
        QTRY_COMPARE_WITH_TIMEOUT(windowNameUnderPointer(), kOverlayTitle, ProgramRun::kWindowTimeoutMs);
        QVERIFY(xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}));
        for (int step = 1; step <= 8; ++step) {
            QTest::qWait(30);
            const QPoint at = region.topLeft() + QPoint(region.width(), region.height()) * step / 8;
            QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())}));
        }
        QVERIFY(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
        QImage frame;
        readFirstSavedFrame(program, folder, &frame);
        if (QTest::currentTestFailed())
            return;
        const QRgb saved = frame.pixel(region.center());
        QVERIFY2(isNear(saved, shown),
                 qPrintable(QStringLiteral("saved %1 where the screen showed %2")
                                .arg(QColor(saved).name(), QColor(shown).name())));
    }

    // The clipboard's flash of the last capture is up when the next one is taken: where it stands, the
    // saved frame shows the desktop's own colour.
    void screenCaptureLeavesTheCopyFlashOut()
    {
        QCOMPARE(QProcess::execute(QStringLiteral("xsetroot"), {QStringLiteral("-solid"), QStringLiteral("#ff0000")}), 0);
        ProgramRun program;
        const QString folder = program.path(QStringLiteral("captures"));
        startCapturing(program, folder, {{QStringLiteral("capture/afterCaptureMode"), QStringLiteral("copy")}});
        if (QTest::currentTestFailed())
            return;
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("super+shift+1")}));
        QTRY_VERIFY2_WITH_TIMEOUT(!shownWindowRects(kCaptureInfo).isEmpty(),
                                  qPrintable(program.failureReport()), ProgramRun::kWindowTimeoutMs);
        const QRect flash = shownWindowRects(kCaptureInfo).first();
        QVERIFY(!isRed(screenPixel(flash.center())));

        const qsizetype before = createdPaths(program, folder).size();
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("super+shift+1")}));
        QTRY_VERIFY2_WITH_TIMEOUT(createdPaths(program, folder).size() > before, qPrintable(program.failureReport()),
                                  ProgramRun::kWindowTimeoutMs);
        QImage frame;
        QTRY_VERIFY_WITH_TIMEOUT(!(frame = savedFrame(createdPaths(program, folder).last())).isNull(), ProgramRun::kWindowTimeoutMs);
        const QRect inner = flash.adjusted(4, 4, -4, -4);
        for (const QPoint& point : {inner.center(), inner.topLeft(), inner.bottomRight()})
            QVERIFY2(isRed(frame.pixel(point)), qPrintable(QStringLiteral("%1 at %2,%3").arg(QColor(frame.pixel(point)).name())
                                                               .arg(point.x()).arg(point.y())));
    }

    // A delayed window capture whose window closes during the countdown fails, and a notice on the
    // pointer's screen says why; no document is left behind.
    void delayedWindowCaptureOfAClosedWindowSaysSo()
    {
        ProgramRun program;
        const QString folder = program.path(QStringLiteral("captures"));
        startCapturing(program, folder, {{QStringLiteral("capture/delaySeconds"), 3}});
        if (QTest::currentTestFailed())
            return;
        auto closing = std::make_unique<ColourWindow>(QRect(900, 500, 400, 300), Qt::blue, Qt::FramelessWindowHint);
        closing->show();
        QVERIFY(QTest::qWaitForWindowExposed(closing.get()));
        QTest::qWait(300);

        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("1100"), QStringLiteral("650")}));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("super+shift+9")}));
        QTRY_COMPARE_WITH_TIMEOUT(windowNameUnderPointer(), kOverlayTitle, ProgramRun::kWindowTimeoutMs);
        QTest::qWait(300);
        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("1110"), QStringLiteral("660")}));
        QTest::qWait(300);
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
        QTRY_VERIFY2_WITH_TIMEOUT(windowNameUnderPointer() != kOverlayTitle, qPrintable(program.output()), ProgramRun::kWindowTimeoutMs);
        closing.reset();

        QVERIFY2(program.waitForOutput(QStringLiteral("Capture error: Window capture failed")), qPrintable(program.failureReport()));
        QTRY_VERIFY2_WITH_TIMEOUT(!shownWindowRects(kCaptureInfo).isEmpty(),
                                  qPrintable(program.failureReport()), 3000);
        const QRect notice = shownWindowRects(kCaptureInfo).first();
        QVERIFY2(QRect(0, 540, 1920, 540).contains(notice), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(notice.x()).arg(notice.y())
                                                                        .arg(notice.width()).arg(notice.height())));
        QVERIFY(!program.output().contains(QStringLiteral("Showing editor for document")));
        QTRY_VERIFY_WITH_TIMEOUT(QDir(folder).entryList({QStringLiteral("*.kescapture")}, QDir::Files).isEmpty(), 5000);
    }

    // Super+Shift+P shows the panel centred on the pointer's screen and active, and hides it again;
    // its "Screen" tile hides it before the capture, so the saved frame holds the desktop where it stood.
    void quickAccessPanelByHotkey()
    {
        QCOMPARE(QProcess::execute(QStringLiteral("xsetroot"), {QStringLiteral("-solid"), QStringLiteral("#ff0000")}), 0);
        ProgramRun program;
        const QString folder = program.path(QStringLiteral("captures"));
        startCapturing(program, folder);
        if (QTest::currentTestFailed())
            return;
        const auto activeName = [] {
            return commandOutput(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow"), QStringLiteral("getwindowname")}).trimmed();
        };
        const QRect placed(780, 404, 360, 272);
        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("300"), QStringLiteral("300")}));
        for (const QString& close : {QStringLiteral("super+shift+p"), QStringLiteral("Escape")}) {
            QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("super+shift+p")}));
            QTRY_COMPARE_WITH_TIMEOUT(shownWindowRects(kQuickAccessPanel), QList<QRect>{placed}, ProgramRun::kWindowTimeoutMs);
            QTRY_COMPARE_WITH_TIMEOUT(activeName(), kQuickAccessPanel, ProgramRun::kWindowTimeoutMs);
            QVERIFY(xdotool({QStringLiteral("key"), close}));
            QTRY_VERIFY2_WITH_TIMEOUT(shownWindowRects(kQuickAccessPanel).isEmpty(), qPrintable(close), ProgramRun::kWindowTimeoutMs);
        }

        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("super+shift+p")}));
        QTRY_COMPARE_WITH_TIMEOUT(activeName(), kQuickAccessPanel, ProgramRun::kWindowTimeoutMs);
        // The "Screen" tile: the third of the first row, right of the logo and the divider.
        const QPoint screenTile = placed.topLeft() + QPoint(88 + 2 * 80 + 38, 36 + 32);
        QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(screenTile.x()), QString::number(screenTile.y())}));
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
        QTRY_VERIFY2_WITH_TIMEOUT(!createdPaths(program, folder).isEmpty(), qPrintable(program.output()), ProgramRun::kWindowTimeoutMs);
        QImage frame;
        QTRY_VERIFY_WITH_TIMEOUT(!(frame = savedFrame(createdPaths(program, folder).last())).isNull(), ProgramRun::kWindowTimeoutMs);
        const QRect card = placed.adjusted(26, 26, -26, -26);
        for (const QPoint& point : {card.center(), card.topLeft(), card.bottomRight(), screenTile})
            QVERIFY2(isRed(frame.pixel(point)), qPrintable(QColor(frame.pixel(point)).name()));
    }

    void cleanup() { QProcess::execute(QStringLiteral("xsetroot"), {QStringLiteral("-def")}); }

private:
    std::unique_ptr<ColourWindow> m_red;
};

QTEST_MAIN(TestCaptureByHotkey)

#include "tst_capturebyhotkey.moc"
