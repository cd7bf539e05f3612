/*
 * Drives a WindowManager with real QML windows and checks what it holds back while a splash is up,
 * and when it lets go. A test builds its own ShellFixture, registers the windows it watches, and
 * then brings up the splash through startSplash or showSplashScreen. Requests made after that are
 * judged by window visibility, by the views the fixture's analytics recorded and by the manager's
 * log lines. Emitting the splash's dismissed signal by name releases the queue within the call,
 * whereas a real click goes through the fade and has to be awaited. Handlers on visibleChanged are
 * connected before the splash starts, so that no opening is missed.
 */
#include "capturelifecycle.h"
#include "shelltestsupport.h"

#include <QElapsedTimer>
#include <QSignalSpy>

using WindowType = WindowManager::WindowType;

// Requests made while the start-up splash is on screen, the splash's dismissal and its replay.
class TestSplashQueue : public QObject
{
    Q_OBJECT

private slots:
    void requestsWaitForTheSplashAndRunInOrder()
    {
        ShellFixture shell;
        shell.exposePlatform();
        // Without this the permissions request would be dropped instead of queued, and the third
        // entry would never appear.
        shell.manager->setPermissionsWindowSupported(true);
        QStringList opened;
        const std::pair<WindowType, QString> types[] = {{WindowType::Settings, "ui/Settings.qml"},
                                                        {WindowType::Changelog, "ui/Changelog.qml"},
                                                        {WindowType::Permissions, "ui/PermissionsWindow.qml"}};
        for (const auto& [type, path] : types) {
            QWindow* window = asWindow(shell.registerRoot(type, path));
            // The handler takes down the recorded views at the moment the window turns visible. An
            // entry such as "Changelog/Settings,Changelog" therefore proves both the opening order
            // and that the view was recorded before the window showed.
            connect(window, &QWindow::visibleChanged, this, [&opened, &shell, window](bool visible) {
                if (visible)
                    opened.append(window->title() + "/" + shell.analytics.openedViews().join(','));
            });
        }
        QObject* splash = startSplash(shell);

        shell.manager->showWindow(WindowType::Settings);
        shell.manager->showWindow(WindowType::Changelog);
        shell.manager->showPermissionsWindow();
        QVERIFY(opened.isEmpty());
        // A queued request must leave no trace in the analytics, and neither does the start-up
        // splash itself.
        QVERIFY(shell.analytics.openedViews().isEmpty());

        // Invoking a signal by name emits it. The connected slot runs directly on this thread, so
        // the whole queue has been worked off when the call returns and the comparison needs no
        // wait.
        QMetaObject::invokeMethod(splash, "dismissed");
        // Each window opened with its own view, recorded once it ran and not before.
        QCOMPARE(opened, (QStringList{"Settings/Settings", "Changelog/Settings,Changelog",
                                      "Permissions/Settings,Changelog,Permissions"}));
        QVERIFY(shell.managerLines().contains("Splash dismissed, flushing pending window actions"));
    }

    // A click fades the start-up splash at once; the queued windows open in order once it has gone.
    void aClickReleasesTheQueueAfterTheFade()
    {
        ShellFixture shell;
        QStringList opened;
        for (const auto& [type, path] : {std::pair{WindowType::Settings, "ui/Settings.qml"},
                                         std::pair{WindowType::Changelog, "ui/Changelog.qml"}}) {
            QWindow* window = asWindow(shell.registerRoot(type, QString::fromLatin1(path)));
            connect(window, &QWindow::visibleChanged, this, [&opened, window](bool visible) {
                if (visible)
                    opened.append(window->title());
            });
        }
        QObject* splash = startSplash(shell);
        QPointer<QObject> guarded(splash);
        QVERIFY(QTest::qWaitForWindowExposed(asWindow(splash)));
        shell.manager->showWindow(WindowType::Settings);
        shell.manager->showWindow(WindowType::Changelog);
        // Started before the click, so the measured time covers the whole fade.
        QElapsedTimer sinceClick;
        sinceClick.start();
        QTest::mouseClick(asWindow(splash), Qt::LeftButton, {}, QPoint(100, 100));
        // The click only begins the fade; a window open at this point would have jumped ahead of
        // it.
        QVERIFY(opened.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(opened, (QStringList{"Settings", "Changelog"}), 2000);
        // Polling can only add to the elapsed time, so this lower bound fails only if the queue
        // was released before the fade had run. The upper bound is the 2000 ms timeout above.
        QVERIFY(sinceClick.elapsed() >= 190);
        QTRY_VERIFY(guarded.isNull());
    }

    void settingsOpenOnTheQueuedTab()
    {
        ShellFixture shell;
        QWindow* settings = asWindow(shell.registerRoot(WindowType::Settings, "ui/Settings.qml"));
        QString tabWhenShown;
        // Reading the tab inside the handler catches the order of steps: a tab set only after the
        // window was shown would be seen here as "general".
        connect(settings, &QWindow::visibleChanged, this, [&tabWhenShown, settings](bool visible) {
            if (visible)
                tabWhenShown = settings->property("currentTabId").toString();
        });
        QObject* splash = startSplash(shell);
        shell.manager->showSettingsAtTab(QStringLiteral("about"));
        // The asked tab travels with the queued request; the window keeps its present tab until
        // the flush.
        QCOMPARE(settings->property("currentTabId").toString(), QStringLiteral("general"));
        QMetaObject::invokeMethod(splash, "dismissed");
        QCOMPARE(tabWhenShown, QStringLiteral("about"));
    }

    void aDismissalFromAnotherObjectChangesNothing()
    {
        ShellFixture shell;
        QWindow* settings = asWindow(shell.registerRoot(WindowType::Settings, "ui/Settings.qml"));
        QObject* splash = startSplash(shell);
        QObject* stranger = shell.load("ui/Splash.qml");
        // The signal is declared in QML, so there is no C++ member to point to and the string form
        // of connect is needed. The stranger thus reaches the very slot that the real splash uses.
        connect(stranger, SIGNAL(dismissed()), shell.manager.get(), SLOT(onSplashDismissed()));
        shell.manager->showWindow(WindowType::Settings);
        QMetaObject::invokeMethod(stranger, "dismissed");
        QVERIFY(!settings->isVisible());
        QPointer<QObject> guarded(splash);
        // Deletion may be deferred, so pending deletes are forced through before the pointer is
        // tested. Otherwise a splash already condemned by the stranger's signal would still look
        // alive.
        ShellFixture::flushDeletes();
        QVERIFY(guarded);
        QMetaObject::invokeMethod(splash, "dismissed");
        QVERIFY(settings->isVisible());
        ShellFixture::flushDeletes();
        QVERIFY(guarded.isNull());
    }

    void runAfterStartupSplash()
    {
        ShellFixture shell;
        int runs = 0;
        QObject* splash = startSplash(shell);
        shell.manager->runAfterStartupSplash([&runs] { ++runs; });
        QCOMPARE(runs, 0);
        QMetaObject::invokeMethod(splash, "dismissed");
        QCOMPARE(runs, 1);
        // With the splash gone the action runs inside the call. A total of 2 also shows that the
        // first action was not kept and run again, which would give 3.
        shell.manager->runAfterStartupSplash([&runs] { ++runs; });
        QCOMPARE(runs, 2);
    }

    void unsupportedPermissionsWindowIsNeverQueued()
    {
        ShellFixture shell;
        shell.exposePlatform();
        QWindow* permissions = asWindow(shell.registerRoot(WindowType::Permissions, "ui/PermissionsWindow.qml"));
        QObject* splash = startSplash(shell);
        // Asked once during the splash and once after it, so that both the queueing path and the
        // direct path are seen to refuse.
        shell.manager->showPermissionsWindow(QStringLiteral("accessibility"));
        QMetaObject::invokeMethod(splash, "dismissed");
        shell.manager->showPermissionsWindow(QStringLiteral("accessibility"));
        QVERIFY(!permissions->isVisible());
        QVERIFY(shell.analytics.openedViews().isEmpty());
    }

    void permissionsWindowFocusesTheAskedPermission_data()
    {
        QTest::addColumn<QString>("focusKey");
        QTest::addColumn<int>("selected");
        QTest::newRow("accessibility") << "accessibility" << 1;
        QTest::newRow("extension") << "extension" << 2;
        // An empty key and an unknown one both fall back to index 0, while the two known keys
        // select 1 and 2.
        QTest::newRow("none: the first not granted") << "" << 0;
        QTest::newRow("unknown key") << "camera" << 0;
    }

    void permissionsWindowFocusesTheAskedPermission()
    {
        QFETCH(QString, focusKey);
        QFETCH(int, selected);
        ShellFixture shell;
        shell.exposePlatform();
        shell.manager->setPermissionsWindowSupported(true);
        QWindow* permissions = asWindow(shell.registerRoot(WindowType::Permissions, "ui/PermissionsWindow.qml"));
        // A stale key from an earlier request never carries over.
        permissions->setProperty("pendingFocusKey", "extension");
        // The request has to overwrite the stale key even when its own is empty: with focusKey ""
        // a surviving "extension" would select 2 instead of the expected 0.
        shell.manager->showPermissionsWindow(focusKey);
        QVERIFY(permissions->isVisible());
        // The window takes its show step once it hears that it is visible, a turn of the event loop later.
        QTRY_COMPARE(permissions->property("pendingFocusKey").toString(), QString());
        QCOMPARE(permissions->property("selectedIndex").toInt(), selected);
        QSignalSpy dismissed(shell.manager.get(), &WindowManager::permissionsDismissed);
        permissions->close();
        QCOMPARE(dismissed.count(), 1);
    }

    void replaysKeepOneSplashUntilItIsClicked()
    {
        ShellFixture shell;
        shell.manager->showSplashScreen();
        shell.manager->showSplashScreen();
        QCOMPARE(ShellFixture::windowsNamed("splash"), 1);
        QCOMPARE(shell.managerLineCount("Created Splash window instance"), 1);
        QWindow* splash = ShellFixture::windowNamed("splash");
        QVERIFY(splash && splash->isVisible());
        // A replay never dismisses itself.
        QCOMPARE(splash->property("autoDismiss").toBool(), false);
        QVERIFY(QTest::qWaitForWindowExposed(splash));

        QPointer<QWindow> guarded(splash);
        QTest::mouseClick(splash, Qt::LeftButton, {}, QPoint(10, 10));
        QTRY_VERIFY(guarded.isNull());
        shell.manager->showSplashScreen();
        QCOMPARE(shell.managerLineCount("Created Splash window instance"), 2);
        // Each of the three requests counts as a view, although only two windows were created: the
        // second request reused the first window.
        QCOMPARE(shell.analytics.openedViews(), (QStringList{"Splash", "Splash", "Splash"}));
    }

    // A replay while the start-up splash is up turns it into the replay: it stays past the start-up's
    // minimum time, and the queued windows wait for the click.
    void aReplayDuringTheStartUpSplashKeepsIt()
    {
        ShellFixture shell;
        QStringList opened;
        QWindow* settings = asWindow(shell.registerRoot(WindowType::Settings, "ui/Settings.qml"));
        connect(settings, &QWindow::visibleChanged, this, [&opened, settings](bool visible) {
            if (visible)
                opened.append(settings->title());
        });
        QObject* splash = startSplash(shell);
        QPointer<QObject> guarded(splash);
        QVERIFY(QTest::qWaitForWindowExposed(asWindow(splash)));
        shell.manager->showWindow(WindowType::Settings);
        shell.manager->showSplashScreen();
        QCOMPARE(ShellFixture::windowsNamed("splash"), 1);
        // The start-up splash was registered by the fixture, so a creation line here would mean
        // that the replay had built a second window.
        QCOMPARE(shell.managerLineCount("Created Splash window instance"), 0);
        QCOMPARE(splash->property("autoDismiss").toBool(), false);
        QCOMPARE(shell.analytics.openedViews(), QStringList{"Splash"});

        QSignalSpy dismissed(splash, SIGNAL(dismissed()));
        // Readiness is what lets a start-up splash dismiss itself. The wait must outlast its
        // minimum time, or the count of 0 would prove nothing about the replay.
        splash->setProperty("ready", true);
        QTest::qWait(4500);
        QCOMPARE(dismissed.count(), 0);
        QVERIFY(asWindow(splash)->isVisible());
        QVERIFY(opened.isEmpty());

        QTest::mouseClick(asWindow(splash), Qt::LeftButton, {}, QPoint(100, 100));
        QTRY_COMPARE_WITH_TIMEOUT(opened, QStringList{"Settings"}, 2000);
        QTRY_VERIFY(guarded.isNull());
        QCOMPARE(shell.analytics.openedViews(), (QStringList{"Splash", "Settings"}));
    }

    void theStartUpSplashDismissesItselfOnceReady()
    {
        ShellFixture shell;
        QObject* splash = startSplash(shell);
        // At most 0.45 of the first screen in the design's proportions, centred there.
        QCOMPARE(asWindow(splash)->geometry(), QRect(594, 297, 732, 486));
        QSignalSpy dismissed(splash, SIGNAL(dismissed()));
        splash->setProperty("ready", true);
        // Being ready is not enough on its own: the splash must still be up after a second, and
        // then go without a click.
        QTest::qWait(1000);
        QCOMPARE(dismissed.count(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(dismissed.count(), 1, 6000);
    }

    // The splash, at start-up or replayed, leaves the screen when a capture starts, so that no grab shows
    // it, and comes back once the capture has ended; one dismissed meanwhile stays gone.
    void theSplashIsOffTheScreenWhileACaptureRuns_data()
    {
        QTest::addColumn<bool>("replay");
        QTest::addColumn<bool>("dismissedMeanwhile");
        QTest::newRow("start-up splash") << false << false;
        QTest::newRow("replayed splash") << true << false;
        QTest::newRow("start-up splash dismissed during the capture") << false << true;
    }

    void theSplashIsOffTheScreenWhileACaptureRuns()
    {
        QFETCH(bool, replay);
        QFETCH(bool, dismissedMeanwhile);
        ShellFixture shell;
        CaptureLifecycle lifecycle;
        shell.manager->setCaptureLifecycle(&lifecycle);
        QWindow* settings = asWindow(shell.registerRoot(WindowType::Settings, "ui/Settings.qml"));
        if (replay)
            shell.manager->showSplashScreen();
        QWindow* splash = replay ? ShellFixture::windowNamed("splash") : asWindow(startSplash(shell));
        QVERIFY(splash && splash->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(splash));
        // Queued behind the start-up splash, but opened directly in the replay row, where
        // setSplashActive was never called.
        shell.manager->showWindow(WindowType::Settings);

        shell.manager->hideWindowsForCapture([] {});
        QVERIFY(!splash->isVisible());
        QObject document;
        lifecycle.begin(&document);
        QPointer<QWindow> guarded(splash);
        if (dismissedMeanwhile) {
            // This calls the splash's own dismiss method instead of emitting the signal. As the
            // splash is off the screen, the queue is released at once, without the fade that a
            // click on a visible one goes through.
            QMetaObject::invokeMethod(splash, "dismiss");
            QVERIFY(settings->isVisible());
        }
        QVERIFY(lifecycle.complete(&document));
        if (dismissedMeanwhile) {
            // The splash may already have been deleted, so the pointer is tested before it is
            // used.
            QVERIFY(guarded.isNull() || !guarded->isVisible());
            QTRY_VERIFY(guarded.isNull());
            return;
        }
        QVERIFY(splash->isVisible());
        // After the capture Settings is back in the replay row, while in the start-up row it still
        // waits for the click below.
        QCOMPARE(settings->isVisible(), replay);
        // The splash was hidden in between, so it has to be exposed afresh before it can be
        // clicked.
        QVERIFY(QTest::qWaitForWindowExposed(splash));
        QTest::mouseClick(splash, Qt::LeftButton, {}, QPoint(100, 100));
        QTRY_VERIFY(guarded.isNull());
        QVERIFY(settings->isVisible());
    }

private:
    // The start-up splash as the composition root shows it.
    static QObject* startSplash(ShellFixture& shell)
    {
        QObject* splash = shell.registerRoot(WindowType::Splash, "ui/Splash.qml");
        QMetaObject::invokeMethod(splash, "showCentered");
        // From here on the manager queues requests; showing the splash does not by itself bring
        // that about.
        shell.manager->setSplashActive(true);
        return splash;
    }
};

QTEST_MAIN(TestSplashQueue)
#include "tst_splashqueue.moc"
