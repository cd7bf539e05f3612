/*
 * Drives a window manager through its public calls and checks what comes out: views reported to
 * analytics, log lines, signals, and the geometry, flags and visibility of real windows. Each test
 * builds its own ShellFixture, so registered roots and recorded views do not carry over from one
 * row to the next. A test usually registers a root for a window type, shows or hides by that type,
 * then compares the recordings. The placement test indexes two screens, so the platform it runs on
 * has to offer both.
 */
#include "shelltestsupport.h"

#include <QCursor>
#include <QScreen>
#include <QSignalSpy>

using WindowType = WindowManager::WindowType;

namespace {

// A QML Window is hidden until shown, so the test using this shows it itself. The area fills the
// window, so a press anywhere inside 300 by 200 raises the counter by one; releases do not count.
const QByteArray kPressCountingWindow = R"(
import QtQuick
Window {
    id: root
    property int presses: 0
    width: 300; height: 200
    MouseArea { anchors.fill: parent; onPressed: root.presses++ }
}
)";

// An empty path means the test registers no root for the type; callers check for that before
// loading anything.
QString modulePath(WindowType type)
{
    switch (type) {
    case WindowType::Settings: return QStringLiteral("ui/Settings.qml");
    case WindowType::Capture: return QStringLiteral("ui/Capture.qml");
    case WindowType::SystemTray: return QStringLiteral("ui/SystemTray.qml");
    case WindowType::Permissions: return QStringLiteral("ui/PermissionsWindow.qml");
    case WindowType::CaptureInfoOverlay: return QStringLiteral("ui/components/CaptureInfoOverlay.qml");
    case WindowType::Changelog: return QStringLiteral("ui/Changelog.qml");
    default: return {};
    }
}

}

// The registry, showing and hiding by type, and the application-wide event filter.
class TestWindowRegistry : public QObject
{
    Q_OBJECT

private slots:
    // Types are written as plain numbers, which ties each number to its view: renumbering the enum
    // breaks these rows. An empty view means that neither showing nor hiding may be reported.
    void viewsFollowTheTypes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("view");
        QTest::newRow("Settings") << 0 << "Settings";
        QTest::newRow("Capture") << 1 << "Capture";
        QTest::newRow("Editor, not created") << 2 << "Editor";
        QTest::newRow("SystemTray") << 3 << "";
        QTest::newRow("Splash replay") << 4 << "Splash";
        QTest::newRow("Onboarding") << 5 << "Onboarding";
        QTest::newRow("PreviewFolder") << 6 << "";
        QTest::newRow("Permissions") << 7 << "Permissions";
        QTest::newRow("CaptureInfoOverlay") << 8 << "";
        QTest::newRow("Changelog") << 9 << "Changelog";
        QTest::newRow("QuickAccessPanel") << 10 << "";
        QTest::newRow("CodeScan, never registered") << 11 << "CodeScan";
        QTest::newRow("not a type") << 42 << "";
    }

    void viewsFollowTheTypes()
    {
        QFETCH(int, type);
        QFETCH(QString, view);
        ShellFixture shell;
        if (type == int(WindowType::Permissions))
            shell.exposePlatform();
        // A number outside the enum, such as 42, falls to the default case and gets no root.
        const QString path = modulePath(WindowType(type));
        if (!path.isEmpty())
            QVERIFY(shell.registerRoot(WindowType(type), path));
        shell.manager->showWindow(type);
        shell.manager->showWindow(type);
        // For "Settings" the two shows must give the list Settings, Settings, and the one hide a
        // single Settings. For an empty view all the lists stay empty. The Editor row has no root
        // and still expects its view, so the report does not depend on a window existing.
        const QStringList once = view.isEmpty() ? QStringList() : QStringList{view};
        QCOMPARE(shell.analytics.openedViews(), once + once);
        shell.manager->hideWindow(WindowType(type));
        QCOMPARE(shell.analytics.closedViews(), once);
    }

    void missingRootsOnlyLog_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("Editor") << 2;
        QTest::newRow("CodeScan") << 11;
        QTest::newRow("42") << 42;
    }

    void missingRootsOnlyLog()
    {
        QFETCH(int, type);
        ShellFixture shell;
        // Counted after the fixture is built, so windows the fixture may have made are not
        // mistaken for new ones.
        const int windowsBefore = int(QGuiApplication::topLevelWindows().size());
        shell.manager->showWindow(type);
        const QStringList expected{QStringLiteral("Showing window type: %1").arg(type),
                                   QStringLiteral("No engine found for window type: %1").arg(type)};
        // The whole list is compared, so one extra line from the manager fails the test as surely
        // as a missing one.
        QCOMPARE(shell.managerLines(), expected);
        QCOMPARE(int(QGuiApplication::topLevelWindows().size()), windowsBefore);
    }

    void shownWindowsArePlacedOnThePointersScreen_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("screen");
        for (int screen = 0; screen < 2; ++screen) {
            // The row names take screen 0 to be the left one; the check itself uses only the
            // index.
            const QByteArray side = screen == 0 ? "left" : "right";
            QTest::newRow("Settings " + side) << int(WindowType::Settings) << screen;
            QTest::newRow("Permissions " + side) << int(WindowType::Permissions) << screen;
            QTest::newRow("Changelog " + side) << int(WindowType::Changelog) << screen;
            QTest::newRow("Onboarding " + side) << int(WindowType::Onboarding) << screen;
        }
    }

    void shownWindowsArePlacedOnThePointersScreen()
    {
        QFETCH(int, type);
        QFETCH(int, screen);
        ShellFixture shell;
        shell.manager->setPermissionsWindowSupported(true);
        if (type == int(WindowType::Permissions))
            shell.exposePlatform();
        const QString path = modulePath(WindowType(type));
        if (!path.isEmpty())
            QVERIFY(shell.registerRoot(WindowType(type), path));
        const QRect available = QGuiApplication::screens().at(screen)->availableGeometry();
        // The pointer has to be on the target screen before the show, since its position is what
        // selects the screen.
        QCursor::setPos(available.center());
        shell.manager->showWindow(type);
        // Onboarding has no module path here, so its root comes from the manager and not from the
        // fixture's registered roots.
        QObject* root = type == int(WindowType::Onboarding) ? shell.manager->ensureOnboardingWindow()
                                                             : shell.registeredRoot(WindowType(type));
        QWindow* window = asWindow(root);
        QVERIFY(window);
        const QSize size = window->size();
        // Centred in the available area, except that Settings sits a tenth of the height down.
        // With 1920x1040 available at 0,0 and an 800x600 window, x is 560 and y is 220, or 104 for
        // Settings.
        const int x = available.left() + (available.width() - size.width()) / 2;
        const int y = type == int(WindowType::Settings)
            ? available.top() + int(std::round(available.height() * 0.1))
            : available.top() + (available.height() - size.height()) / 2;
        // Retried, because a window system may apply a new position only after the show call has
        // returned.
        QTRY_COMPARE(window->geometry(), QRect(QPoint(x, y), size));
        QVERIFY(window->isVisible());
    }

    void captureIsAToolOverlayThatIsNeverActivated()
    {
        ShellFixture shell;
        QWindow* capture = asWindow(shell.registerRoot(WindowType::Capture, modulePath(WindowType::Capture)));
        QVERIFY(capture);
        QSignalSpy started(shell.manager.get(), &WindowManager::captureStarted);
        for (int show = 0; show < 2; ++show) {
            shell.manager->showWindow(WindowType::Capture);
            const Qt::WindowFlags flags = capture->flags();
            QVERIFY(flags.testFlag(Qt::Tool));
            QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
            QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
            QVERIFY(capture->isVisible());
            QVERIFY(QGuiApplication::focusWindow() != capture);
            shell.manager->hideWindow(WindowType::Capture);
        }
        // One signal for each show in the loop; the show that follows is outside this count.
        QCOMPARE(started.count(), 2);
        // Escape was filtered once per press even though the overlay was shown twice.
        shell.manager->showWindow(WindowType::Capture);
        QSignalSpy escapes(shell.manager.get(), &WindowManager::captureEscapePressed);
        // The key is sent straight to the overlay's window, so it arrives although the overlay
        // never takes the focus.
        QTest::keyClick(capture, Qt::Key_Escape);
        QCOMPARE(escapes.count(), 1);
        // A click on the overlay without a capture under way cancels nothing.
        QTest::mouseClick(capture, Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(escapes.count(), 1);
    }

    // Only the root registered last answers to the type. The first is still read afterwards, so
    // replacing a root must not delete it.
    void aSecondRootReplacesTheFirst()
    {
        ShellFixture shell;
        QWindow* first = asWindow(shell.registerRoot(WindowType::Settings, modulePath(WindowType::Settings)));
        QWindow* second = asWindow(shell.registerRoot(WindowType::Settings, modulePath(WindowType::Settings)));
        shell.manager->showWindow(WindowType::Settings);
        QVERIFY(second->isVisible());
        QVERIFY(!first->isVisible());
    }

    void hideAllLeavesCodeScanOverlays()
    {
        ShellFixture shell;
        QWindow* settings = asWindow(shell.registerRoot(WindowType::Settings, modulePath(WindowType::Settings)));
        QWindow* changelog = asWindow(shell.registerRoot(WindowType::Changelog, modulePath(WindowType::Changelog)));
        QWindow* overlay = asWindow(shell.manager->ensureCodeScanWindow(0));
        QVERIFY(overlay);
        shell.manager->showWindow(WindowType::Settings);
        shell.manager->showWindow(WindowType::Changelog);
        shell.manager->showCodeScanWindows(1, 0);
        // Forgets what the shows reported, so the final check sees only what hideAllWindows
        // causes.
        shell.analytics.clear();
        shell.manager->hideAllWindows();
        QVERIFY(!settings->isVisible());
        QVERIFY(!changelog->isVisible());
        QVERIFY(overlay->isVisible());
        // Unlike hideWindow, which reports a closed Settings view, hiding everything at once
        // reports none.
        QVERIFY(shell.analytics.closedViews().isEmpty());
    }

    void escapeInEveryCodeScanOverlayDismissesOnce()
    {
        ShellFixture shell;
        // Slots count from zero, so slot 2 is the third overlay, matching the count of 3 passed to
        // the show below.
        QVERIFY(shell.manager->ensureCodeScanWindow(2));
        shell.manager->showCodeScanWindows(3, 0);
        QSignalSpy dismissals(shell.manager.get(), &WindowManager::codeScanDismissRequested);
        for (int slot = 0; slot < 3; ++slot) {
            QTest::keyClick(asWindow(shell.manager->ensureCodeScanWindow(slot)), Qt::Key_Escape);
            // The total goes 1, 2, 3: each overlay asks once for its own key press, and an earlier
            // request does not silence the overlays after it.
            QCOMPARE(dismissals.count(), slot + 1);
        }
        // Another key must leave the total at 3, which shows that the filter picks out Escape and
        // not just any key.
        QTest::keyClick(asWindow(shell.manager->ensureCodeScanWindow(1)), Qt::Key_A);
        QCOMPARE(dismissals.count(), 3);
    }

    // The clicks column is how many appWindowClicked signals one click should give: none for
    // Capture and PreviewFolder.
    void pressesOnRegisteredWindows_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("clicks");
        QTest::newRow("Settings") << int(WindowType::Settings) << 1;
        QTest::newRow("Changelog") << int(WindowType::Changelog) << 1;
        QTest::newRow("Editor") << int(WindowType::Editor) << 1;
        QTest::newRow("Capture") << int(WindowType::Capture) << 0;
        QTest::newRow("PreviewFolder") << int(WindowType::PreviewFolder) << 0;
    }

    void pressesOnRegisteredWindows()
    {
        QFETCH(int, type);
        QFETCH(int, clicks);
        ShellFixture shell;
        QObject* root = UiTest::createFromQml(*shell.engine, kPressCountingWindow);
        // The same bare window stands in for every type, so a differing result can come only from
        // the type it is registered under.
        shell.manager->setWindowRoot(WindowType(type), root);
        QWindow* window = asWindow(root);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QSignalSpy clicked(shell.manager.get(), &WindowManager::appWindowClicked);
        // A click is a press and a release, yet at most one signal is expected from the pair.
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(50, 50));
        QCOMPARE(clicked.count(), clicks);
        // Holds in every row, so the application-wide filter must watch the press and pass it on;
        // swallowing it would leave the counter at 0.
        QCOMPARE(root->property("presses").toInt(), 1);
    }
};

QTEST_MAIN(TestWindowRegistry)
#include "tst_windowregistry.moc"
