/*
 * Drives the shell's windows on a live X server and compares what the server and the window
 * manager report with what the shell is meant to achieve. A test builds its own ShellFixture,
 * shows windows through its manager, sends real pointer and key input with xdotool, and reads the
 * result back through xprop, xwininfo, Qt's window state or signal spies. Window manager answers
 * come asynchronously, so expected states are polled. Where something must not happen there is
 * nothing to poll for, so the test pauses briefly and then compares again.
 */
#include "shelltestsupport.h"
#include "windowgeometry.h"
#include "x11queries.h"
#include "x11stacking.h"
#include "xdotool.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

using WindowType = WindowManager::WindowType;

namespace {

// The window manager answers activation requests late while the machine is busy running other tests.
constexpr int kActivationTimeoutMs = 15000;

using X11TestSupport::commandOutput;
using X11TestSupport::windowIdArgument;
using X11TestSupport::xprop;

// The window ids an xprop line of the root window lists ("... # 0x400007, 0x600003").
QList<quint64> rootWindowList(const QString& property)
{
    // Only the text after the '#' is searched, so nothing in the property's name can be taken for
    // an id. The line in the example above gives 4194311 and 6291459. A property that is not set
    // prints no '#', and the list stays empty.
    QList<quint64> ids;
    const QString line = commandOutput(QStringLiteral("xprop"), {QStringLiteral("-root"), property});
    const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
    for (auto match = hex.globalMatch(line.section(QLatin1Char('#'), 1)); match.hasNext();)
        ids.append(match.next().captured().toULongLong(nullptr, 16));
    return ids;
}

// Returns 0 for "no active window", both when the property is missing and when it holds 0x0.
// Callers that wait for some window therefore compare with 0.
quint64 activeWindow()
{
    const QList<quint64> ids = rootWindowList(QStringLiteral("_NET_ACTIVE_WINDOW"));
    return ids.isEmpty() ? 0 : ids.first();
}

// Asks the X server instead of Qt, so that a test compares where the window really is with where
// it was meant to go.
QPoint xwininfoPosition(QWindow* window)
{
    return X11TestSupport::xwininfoGeometry(window).topLeft();
}

bool clickAt(const QPoint& point)
{
    return xdotool({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()),
                    QStringLiteral("click"), QStringLiteral("1")});
}

// Sends the key only once both sides agree on the focus: --sync waits for the window manager to
// activate the window, and the wait after it for Qt to see the change. A key sent earlier could go
// to the window that had the focus before. The first step that fails ends the chain and gives
// false.
bool activateAndPress(QWindow* window, const QString& key)
{
    return xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), windowIdArgument(window)})
        && QTest::qWaitFor([window] { return window->isActive(); })
        && xdotool({QStringLiteral("key"), key});
}

// Stands for the editor in tests that need its focus and its place in the stack, but nothing of
// its content.
const QByteArray kPlainWindow = "import QtQuick\nWindow { width: 400; height: 300; color: \"steelblue\" }\n";

}

// The shell windows on a real X server under openbox: placement, flags, activation, input and stacking.
class TestShellWindowsX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The tests read their results with X11 tools, so another platform plugin would make them
        // meaningless. A failure in initTestCase() keeps the other tests from running.
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    }

    void settingsOpenTenPercentBelowTheTopOfThePointersScreen()
    {
        ShellFixture shell;
        QWindow* settings = asWindow(shell.registerRoot(WindowType::Settings, "ui/Settings.qml"));
        // The pointer is placed before the window is shown, since the screen is chosen by where
        // the pointer is.
        QVERIFY(xdotool({"mousemove", "900", "500"}));
        shell.manager->showWindow(WindowType::Settings);
        QVERIFY(QTest::qWaitForWindowExposed(settings));
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        // Centred across the available area, with the top a tenth of its height down: in an area
        // of 1920 by 1080 at 0, 0, a window 800 wide is expected at x = (1920 - 800) / 2 = 560 and
        // y = 108.
        const QPoint expected(available.left() + (available.width() - settings->width()) / 2,
                              available.top() + int(std::round(available.height() * 0.1)));
        QTRY_COMPARE(xwininfoPosition(settings), expected);
        QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), quint64(settings->winId()), kActivationTimeoutMs);
    }

    void captureOverlayStaysAboveWithoutTakingTheFocus()
    {
        ShellFixture shell;
        QWindow* settings = asWindow(shell.registerRoot(WindowType::Settings, "ui/Settings.qml"));
        QWindow* capture = asWindow(shell.registerRoot(WindowType::Capture, "ui/Capture.qml"));
        shell.manager->showWindow(WindowType::Settings);
        // The settings window has to hold the focus before the overlay appears; otherwise the
        // later comparison could not tell whether the overlay took it.
        QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), quint64(settings->winId()), kActivationTimeoutMs);

        // The shell covers the screen under the pointer before it shows the overlay.
        WindowGeometry::instance()->coverScreen(capture, 0);
        shell.manager->showWindow(WindowType::Capture);
        QVERIFY(QTest::qWaitForWindowExposed(capture));
        QTRY_VERIFY(xprop(capture, "_NET_WM_STATE").contains("_NET_WM_STATE_ABOVE"));
        QVERIFY(xprop(capture, "_NET_WM_WINDOW_TYPE").contains("_NET_WM_WINDOW_TYPE_UTILITY"));
        QTRY_COMPARE(capture->geometry(), QGuiApplication::primaryScreen()->geometry());
        // A stolen focus would show up late, so the active window is compared after a pause and
        // not at once.
        QTest::qWait(200);
        QCOMPARE(activeWindow(), quint64(settings->winId()));

        QSignalSpy escapes(shell.manager.get(), &WindowManager::captureEscapePressed);
        QVERIFY(activateAndPress(capture, "Escape"));
        QTRY_COMPARE(escapes.count(), 1);
        // The wait above ends at the first signal. The pause gives a second one for the same key
        // press time to arrive before the count is compared again.
        QTest::qWait(100);
        QCOMPARE(escapes.count(), 1);
    }

    void clicksOnShellWindows_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("clicks");
        QTest::newRow("Settings") << int(WindowType::Settings) << 1;
        QTest::newRow("Changelog") << int(WindowType::Changelog) << 1;
        QTest::newRow("PreviewFolder") << int(WindowType::PreviewFolder) << 0;
    }

    void clicksOnShellWindows()
    {
        QFETCH(int, type);
        QFETCH(int, clicks);
        ShellFixture shell;
        // The root counts presses itself, which shows that a click reaches the window's content as
        // well as the manager.
        QObject* root = UiTest::createFromQml(*shell.engine, "import QtQuick\nWindow { property int presses: 0\n"
                                                             "width: 400; height: 300\n"
                                                             "MouseArea { anchors.fill: parent; onPressed: parent.Window.window.presses++ } }\n");
        QWindow* window = asWindow(root);
        shell.manager->setWindowRoot(WindowType(type), root);
        shell.manager->showWindow(root, Qt::Window, true);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QSignalSpy clicked(shell.manager.get(), &WindowManager::appWindowClicked);
        // The offset of 100, 100 from the content's corner lies inside the 400 by 300 area that
        // the MouseArea fills.
        QVERIFY(clickAt(xwininfoPosition(window) + QPoint(100, 100)));
        QTRY_COMPARE(root->property("presses").toInt(), 1);
        // By now the press has been handled in QML, so the signal count is compared without a
        // wait. For the preview folder it has to be 0 although the press arrived.
        QCOMPARE(clicked.count(), clicks);
    }

    void escapeInEachCodeScanOverlay()
    {
        ShellFixture shell;
        QList<QWindow*> overlays;
        // The overlays stand side by side so that none covers another: at x = 100, 550 and 1000,
        // 400 wide, with 50 pixels between them.
        for (int slot = 0; slot < 3; ++slot) {
            overlays.append(asWindow(shell.manager->ensureCodeScanWindow(slot)));
            overlays.last()->setGeometry(100 + slot * 450, 100, 400, 300);
        }
        shell.manager->showCodeScanWindows(3, 0);
        QSignalSpy dismissals(shell.manager.get(), &WindowManager::codeScanDismissRequested);
        for (int slot = 0; slot < 3; ++slot) {
            QVERIFY(QTest::qWaitForWindowExposed(overlays.at(slot)));
            // The spy counts across all three rounds, so a round compares with the count before
            // its own key press. One Escape must add exactly one request although three overlays
            // are open.
            const int before = int(dismissals.count());
            QVERIFY(activateAndPress(overlays.at(slot), "Escape"));
            QTRY_VERIFY(dismissals.count() > before);
            QTest::qWait(100);
            QCOMPARE(int(dismissals.count()), before + 1);
        }
    }

    void processingOverlayReturnsAtItsFirstFrame()
    {
        ShellFixture shell;
        QElapsedTimer clock;
        clock.start();
        shell.manager->showProcessingOverlay(QRect(0, 0, 1920, 1080), QStringLiteral("Deleting capture..."), true);
        // The bound catches a call that waits for more than the first frame. The overlay is then
        // expected to be exposed already, so the checks below start without a wait.
        QVERIFY(clock.elapsed() < 500);
        QWindow* overlay = ShellFixture::windowNamed("processingOverlay");
        QVERIFY(overlay && overlay->isExposed());
        QCOMPARE(overlay->geometry().center(), QRect(0, 0, 1920, 1080).center());
        QVERIFY(xprop(overlay, "_NET_WM_STATE").contains("_NET_WM_STATE_ABOVE"));

        // Escape anywhere in the program cancels.
        QWindow* settings = asWindow(shell.registerRoot(WindowType::Settings, "ui/Settings.qml"));
        shell.manager->showWindow(WindowType::Settings);
        QSignalSpy cancelled(shell.manager.get(), &WindowManager::processingOverlayCancelled);
        QVERIFY(activateAndPress(settings, "Escape"));
        QTRY_COMPARE(cancelled.count(), 1);
        QTest::qWait(100);
        QCOMPARE(cancelled.count(), 1);
        // Escape reports the cancellation and nothing more: with no one acting on the signal here,
        // the overlay stays up.
        QVERIFY(overlay->isVisible());
    }

    void escapeCancelsTheOverlayWithTheKeyboardInAnotherClient()
    {
        ShellFixture shell;
        QProcess other;
        // Declared after the process, so it runs before the process object is destroyed, and on a
        // failed check too; the other client cannot outlive the test.
        const auto stopOther = qScopeGuard([&other] {
            other.kill();
            other.waitForFinished();
        });
        QVERIFY(X11TestSupport::startOtherClient(other, QStringLiteral("otherapp"), QPoint(800, 500)));
        QCOMPARE(QProcess::execute(QStringLiteral("wmctrl"), {QStringLiteral("-a"), QStringLiteral("otherapp")}), 0);
        QTRY_VERIFY_WITH_TIMEOUT(activeWindow() != 0, kActivationTimeoutMs);
        // This test has shown no window of its own yet, so the active one is taken to be the other
        // client's.
        const quint64 otherWindow = activeWindow();

        QSignalSpy cancelled(shell.manager.get(), &WindowManager::processingOverlayCancelled);
        shell.manager->showProcessingOverlay(QRect(0, 0, 1920, 1080), QStringLiteral("Deleting captures..."), true);
        QTest::qWait(200);
        // The focus has to stay with the other client, or the key presses below would reach the
        // shell in the ordinary way and show nothing about the grab.
        QCOMPARE(activeWindow(), otherWindow);
        // The second press shows that the relay goes on working after the first.
        for (int press = 1; press <= 2; ++press) {
            QVERIFY(xdotool({"key", "Escape"}));
            QTRY_COMPARE(cancelled.count(), press);
        }
        QTest::qWait(100);
        QCOMPARE(cancelled.count(), 2);

        // A plain overlay holds no grab and relays nothing.
        shell.manager->showProcessingOverlay(QRect(0, 0, 1920, 1080));
        QVERIFY(xdotool({"key", "Escape"}));
        QTest::qWait(200);
        QCOMPARE(cancelled.count(), 2);
        shell.manager->hideProcessingOverlay();
    }

    // Run by its own test entry on the threaded render loop, where the bar's animator moves.
    void processingBarSlidesWhileTheGuiThreadIsBlocked()
    {
        if (qEnvironmentVariable("QSG_RENDER_LOOP") != QLatin1String("threaded"))
            QSKIP("Needs the threaded render loop");
        ShellFixture shell;
        shell.manager->showProcessingOverlay(QRect(0, 0, 1920, 1080));
        QWindow* overlay = ShellFixture::windowNamed("processingOverlay");
        QVERIFY(overlay && QTest::qWaitForWindowExposed(overlay));
        QTest::qWait(300);
        const QRect area = X11TestSupport::xwininfoGeometry(overlay);
        // The crop has the form WIDTHxHEIGHT+X+Y: an overlay of 400 by 200 at 760, 440 gives
        // "400x200+760+440".
        const QString crop = QStringLiteral("%1x%2+%3+%4").arg(area.width()).arg(area.height()).arg(area.x()).arg(area.y());
        QTemporaryDir shots;
        QProcess grabber;
        // arg() fills %1 in both commands at once. With "sh -c", the argument after the script
        // becomes $0, so the folder's path reaches the script without being pasted into its text.
        grabber.start(QStringLiteral("sh"), {QStringLiteral("-c"),
                                             QStringLiteral("import -window root -crop %1 \"$0/a.png\"; sleep 0.3; "
                                                            "import -window root -crop %1 \"$0/b.png\"").arg(crop),
                                             shots.path()});
        QVERIFY(grabber.waitForStarted());
        // Blocks the GUI thread while the pictures are taken at least 0.3 s apart. Waiting with
        // qWait() would run the event loop and so defeat the test. waitForFinished() does not run
        // it either, so the thread stays blocked if the pictures take longer than the second.
        QThread::sleep(1);
        QVERIFY(grabber.waitForFinished());
        const QImage first(shots.filePath(QStringLiteral("a.png")));
        const QImage second(shots.filePath(QStringLiteral("b.png")));
        QVERIFY(!first.isNull() && !second.isNull());
        QVERIFY(first != second);
        shell.manager->hideProcessingOverlay();
    }

    void quickAccessPanelOpensFocusedAndHidesOnEscapeOrFocusLoss()
    {
        ShellFixture shell;
        QWindow* settings = asWindow(shell.registerRoot(WindowType::Settings, "ui/Settings.qml"));
        QVERIFY(xdotool({"mousemove", "300", "300"}));
        shell.manager->showQuickAccessPanel();
        QWindow* panel = ShellFixture::windowNamed("quickAccessPanel");
        QVERIFY(panel);
        QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), quint64(panel->winId()), kActivationTimeoutMs);
        QCOMPARE(panel->geometry().center(), QGuiApplication::primaryScreen()->geometry().center());
        QVERIFY(xdotool({"key", "Escape"}));
        QTRY_VERIFY(!panel->isVisible());

        // The panel is hidden at this point, so the toggle has to show it again, and with the
        // focus.
        shell.manager->toggleQuickAccessPanel();
        QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), quint64(panel->winId()), kActivationTimeoutMs);
        // Showing another window moves the focus away from the panel; that alone has to hide it,
        // with no key pressed.
        shell.manager->showWindow(WindowType::Settings);
        QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), quint64(settings->winId()), kActivationTimeoutMs);
        QTRY_VERIFY(!panel->isVisible());
    }

    // Without a compositing manager the rounded corners would show black: the splash is cut to its card,
    // as the facade finds it on every show.
    void theSplashIsCutToItsCardOnlyWithoutACompositor()
    {
        ShellFixture shell;
        shell.engine->rootContext()->setContextProperty(QStringLiteral("platformManager"), &shell.platform);
        shell.manager->showSplashScreen();
        QWindow* splash = ShellFixture::windowNamed("splash");
        QVERIFY(splash);
        QVERIFY(QTest::qWaitForWindowExposed(splash));
        const QRegion mask = splash->mask();
        // The environment variable says how the run was set up. Without this comparison a wrong
        // detection would quietly pick the other branch below.
        QCOMPARE(shell.platform.isCompositingActive(), qEnvironmentVariableIsSet("KESTRELIO_TEST_COMPOSITOR"));
        if (shell.platform.isCompositingActive()) {
            QVERIFY(mask.isEmpty());
            return;
        }
        const int radius = 12;
        // QRect's right and bottom are the last pixels inside: for a splash of 400 by 300 the
        // bottom right corner tested is 399, 299, a real pixel of the window.
        const QRect card(0, 0, splash->width(), splash->height());
        QCOMPARE(mask.boundingRect(), card);
        QVERIFY(mask.contains(card.center()));
        for (const QPoint& corner : {card.topLeft(), card.topRight(), card.bottomLeft(), card.bottomRight()})
            QVERIFY(!mask.contains(corner));
        // The rounding ends 12 pixels from a corner and the straight edge begins there, so these
        // edge pixels have to be kept while the corners are cut.
        QVERIFY(mask.contains(QPoint(radius, 0)));
        QVERIFY(mask.contains(QPoint(card.right(), radius)));
    }

    void theFolderOpensBelowAVisibleEditor()
    {
        ShellFixture shell;
        shell.engine->rootContext()->setContextProperty(QStringLiteral("platformManager"), &shell.platform);
        QWindow* editor = asWindow(UiTest::createFromQml(*shell.engine, kPlainWindow));
        // The window becomes the manager's editor before the folder is shown. The next test
        // registers none and names its editor by signal.
        shell.manager->setWindowRoot(WindowType::Editor, editor);
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor));
        // The spy is made before the call because the count is compared right after it: the
        // request has to come while showPreviewFolder() runs.
        QSignalSpy restack(shell.manager.get(), &WindowManager::previewFolderRestackRequested);
        shell.manager->showPreviewFolder();
        QWindow* folder = ShellFixture::windowNamed("previewFolder");
        QVERIFY(folder && folder->isVisible());
        QCOMPARE(restack.count(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), quint64(editor->winId()), kActivationTimeoutMs);
        QVERIFY(shell.managerLines().contains("showPreviewFolder: raised editor above the folder"));
        // Made while the editor was up, the folder starts dimmed directly below it.
        QVERIFY(folder->property("_disabled").toBool());
        QTRY_VERIFY(X11TestSupport::stackedDirectlyBelow(quint32(folder->winId()), quint32(editor->winId())));
    }

    // Shown above everything, the folder drops directly below an editor that opens a document, stays there
    // while its click-through changes, and returns above everything when the editor goes.
    void theFolderDropsBelowTheEditorWhileOpen()
    {
        ShellFixture shell;
        shell.engine->rootContext()->setContextProperty(QStringLiteral("platformManager"), &shell.platform);
        shell.manager->showPreviewFolder();
        QWindow* folder = ShellFixture::windowNamed("previewFolder");
        QVERIFY(folder && folder->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(folder));
        QWindow* editor = asWindow(UiTest::createFromQml(*shell.engine, kPlainWindow));
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor));
        const quint32 native = quint32(folder->winId());
        // A window manager may put a client window inside a frame, and the root's children are
        // what is stacked. Both windows are therefore mapped to their top-level ancestors before
        // their indexes are compared; the higher index lies nearer the viewer.
        const auto place = [](quint32 window) {
            return X11TestSupport::rootChildrenBottomToTop().indexOf(X11WindowHints::topLevelOf(window));
        };
        QTRY_VERIFY(place(native) > place(quint32(editor->winId())));
        emit shell.manager->editorOpenedForDocument(editor);
        QTRY_VERIFY(X11TestSupport::stackedDirectlyBelow(native, quint32(editor->winId())));
        // The sequence passes through both changes, off to on and on to off. Applying the platform
        // settings again after each must not lift the folder out of its place.
        for (bool passThrough : {false, true, false, true}) {
            shell.platform.setWindowClickThrough(folder, passThrough);
            QMetaObject::invokeMethod(folder, "_applyPlatformOverrides");
            QTest::qWait(100);
            QVERIFY(X11TestSupport::stackedDirectlyBelow(native, quint32(editor->winId())));
        }
        // Only the signal says that the editor is gone. The window itself still exists, so its
        // place can still be compared with the folder's.
        emit shell.manager->editorWindowDestroyed();
        QTRY_VERIFY(place(native) > place(quint32(editor->winId())));
    }

    void raiseOnboardingRestoresAMinimisedWindow()
    {
        ShellFixture shell;
        shell.manager->showWindow(WindowType::Onboarding);
        // Asked for after the show, this has to return the window already on screen; a second,
        // hidden one would fail the wait for exposure.
        QWindow* onboarding = asWindow(shell.manager->ensureOnboardingWindow());
        QVERIFY(QTest::qWaitForWindowExposed(onboarding));
        onboarding->showMinimized();
        // Minimising is a request to the window manager, so the test waits for the server's state
        // to say hidden before it asks for the window back.
        QTRY_VERIFY(xprop(onboarding, "_NET_WM_STATE").contains("_NET_WM_STATE_HIDDEN"));
        shell.manager->raiseOnboarding();
        QTRY_VERIFY(!xprop(onboarding, "_NET_WM_STATE").contains("_NET_WM_STATE_HIDDEN"));
        QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), quint64(onboarding->winId()), kActivationTimeoutMs);
    }

    void theEditorGoesBackBehindTheWindowThatWasInFrontOfIt()
    {
        ShellFixture shell;
        QWindow* editor = asWindow(UiTest::createFromQml(*shell.engine, kPlainWindow));
        shell.manager->setWindowRoot(WindowType::Editor, editor);
        editor->setPosition(100, 100);
        editor->show();
        editor->requestActivate();
        QTRY_COMPARE_WITH_TIMEOUT(activeWindow(), quint64(editor->winId()), kActivationTimeoutMs);

        // Another program takes the focus: the editor's place behind it is saved.
        QProcess other;
        // The message box of 300 by 100 at 150, 150 lies within the editor's 400 by 300 at 100,
        // 100, so the two overlap and their order matters.
        other.start(QStringLiteral("xmessage"), {QStringLiteral("-geometry"), QStringLiteral("300x100+150+150"),
                                                 QStringLiteral("another program")});
        QVERIFY(other.waitForStarted());
        // 0 is ruled out because the focus may belong to no window for a moment while it changes
        // hands.
        QTRY_VERIFY(activeWindow() != quint64(editor->winId()) && activeWindow() != 0);
        const quint64 otherWindow = activeWindow();
        // The X server can know of the focus change before this process does. The order is left
        // alone until Qt has seen it too, so that the editor's place is saved before the raise
        // below.
        QTRY_COMPARE(QGuiApplication::applicationState(), Qt::ApplicationInactive);

        // Brought forward meanwhile, then put back once a capture overlay was shown.
        QVERIFY(xdotool({"windowraise", windowIdArgument(editor)}));
        QTRY_VERIFY(stackIndex(editor->winId()) > stackIndex(otherWindow));
        QWindow* capture = asWindow(shell.registerRoot(WindowType::Capture, "ui/Capture.qml"));
        capture->setFlags(Qt::Tool | Qt::FramelessWindowHint);
        shell.manager->showWindow(WindowType::Capture);
        shell.manager->hideWindow(WindowType::Capture);
        // Showing and hiding the overlay has to undo the raise: the editor goes below the other
        // program's window again.
        QTRY_VERIFY(stackIndex(editor->winId()) < stackIndex(otherWindow));
        other.kill();
        other.waitForFinished();
    }

private:
    // Position in the window manager's stacking list, bottom first; -1 when it is not listed.
    static int stackIndex(quint64 window)
    {
        // The property lists the windows that the window manager manages, as the editor and the
        // message box are. The folder test compares the root's children instead.
        return int(rootWindowList(QStringLiteral("_NET_CLIENT_LIST_STACKING")).indexOf(window));
    }
};

QTEST_MAIN(TestShellWindowsX11)
#include "tst_shellwindowsx11.moc"
