/*
 * Drives a real window manager through its preview folder, quick access panel and capture pill,
 * checking which windows come up, which go away and what the manager logs. Each test builds its
 * own ShellFixture, calls the manager or emits its signals directly, then looks the windows up by
 * object name. Fakes set as QML context properties stand in for the capture and OCR objects that
 * the panel's tiles talk to. The settings object is shared by the whole process, so a test that
 * changes it affects the later ones. Several tests place things on the second screen and need at
 * least two.
 */
#include "colorutil.h"
#include "settingsmanager.h"
#include "shelltestsupport.h"

#include <QCursor>
#include <QJSValue>
#include <QQmlListReference>
#include <QQuickItem>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <algorithm>

using WindowType = WindowManager::WindowType;

namespace {

// Declares no visibility, so a window built from it stays hidden until show() is called.
const QByteArray kPlainWindow = "import QtQuick\nWindow { width: 200; height: 100 }\n";
// These must equal the object names the two windows carry, or findWindow returns null and the
// tests fail as if nothing had been created.
const QString kFolderName = QStringLiteral("previewFolder");
const QString kPanelName = QStringLiteral("quickAccessPanel");

// Hidden windows count too, so a caller that cares must also check isVisible(). The first match
// wins, and null means that no window of that name exists.
QWindow* findWindow(const QString& name)
{
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->objectName() == name)
            return window;
    }
    return nullptr;
}

}

// Records the capture requests of the panel's tiles, and whether the panel was still up for the capture
// start to hide and wait for.
class FakeCaptureInitializer : public QObject
{
    Q_OBJECT

public:
    using Request = QPair<int, QString>;
    QList<Request> requests;
    bool panelUpAtRequest = false;

    // Invokable so that the panel's QML can call it by name.
    Q_INVOKABLE void startCapture(int mode, const QString& source)
    {
        requests.append({mode, source});
        // Looked up during the call itself, so the flag tells the panel's state at the moment of
        // the request and not after the tap has finished.
        QWindow* panel = findWindow(kPanelName);
        panelUpAtRequest = panel && panel->isVisible();
    }
};

// Reports OCR as available so that the OCR tile accepts a tap; withoutOcrItsTileIsInert leaves
// this object out to get the opposite.
class FakeOcrService : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE bool isAvailable() const { return true; }
};

// The preview folder and the quick access panel: when they come and go, and who takes a request.
class TestFloatingPanels : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test and its data, so the private configuration is in place
    // before a test touches the settings.
    void initTestCase()
    {
        QVERIFY(UiTest::usePrivateConfig(m_config));
    }

    // The second column is the number of folder windows created over two arrivals: 2 when the
    // dismissed one is destroyed and built anew, 1 when it is kept and shown again.
    void dismissedFolderIsRebuiltUnlessInPerformanceMode_data()
    {
        QTest::addColumn<bool>("performanceMode");
        QTest::addColumn<int>("creations");
        QTest::newRow("performance mode off") << false << 2;
        QTest::newRow("performance mode on") << true << 1;
    }

    void dismissedFolderIsRebuiltUnlessInPerformanceMode()
    {
        QFETCH(bool, performanceMode);
        QFETCH(int, creations);
        SettingsManager::instance()->setPerformanceMode(performanceMode);
        ShellFixture shell;
        const QRect screen = QGuiApplication::screens().at(1)->geometry();
        // Attached before the arrival, so that a signal sent too early would be counted and fail
        // the check for zero below.
        QSignalSpy settled(shell.manager.get(), &WindowManager::captureRevealSettled);

        shell.manager->notifyCaptureCompleted(nullptr, screen, QRect(0, 0, 100, 100));
        // A QPointer turns null when its window is destroyed, which lets the test ask later
        // whether the folder survived its dismissal.
        QPointer<QWindow> first = findWindow(kFolderName);
        QVERIFY(first && first->isVisible());
        // Without a document the arrival lands at once; the reveal is reported after the landing's bump.
        QCOMPARE(settled.count(), 0);
        QTRY_COMPARE(settled.count(), 1);
        // The folder covers the capture's screen and rests condensed.
        QCOMPARE(first->geometry(), screen);
        QCOMPARE(first->property("folderState").toString(), QStringLiteral("condensed"));

        shell.manager->togglePreviewFolder(QStringLiteral("tray"));
        QVERIFY(!first->isVisible());
        // Deletion is deferred, so it has to be carried out here before the pointer can show it.
        // With performance mode off the pointer must now be null; with it on, the same window must
        // still exist, only hidden.
        ShellFixture::flushDeletes();
        QCOMPARE(first.isNull(), !performanceMode);

        shell.manager->notifyCaptureCompleted(nullptr, screen, QRect(0, 0, 100, 100));
        QCOMPARE(shell.managerLineCount("Created PreviewFolder window instance"), creations);
        QWindow* second = findWindow(kFolderName);
        QVERIFY(second && second->isVisible());
        // Only this mode keeps the first window; otherwise the pointer is null by now and there is
        // nothing to compare.
        if (performanceMode)
            QCOMPARE(second, first.data());
        // Later tests rely on the mode being off: prewarmSkipsAnExistingFolderAndTriesAgain, for
        // one, needs a dismissed folder to be destroyed.
        SettingsManager::instance()->setPerformanceMode(false);
    }

    void aCaptureHidesTheFolder()
    {
        ShellFixture shell;
        shell.manager->showPreviewFolder();
        QWindow* folder = findWindow(kFolderName);
        QVERIFY(folder && folder->isVisible());
        emit shell.manager->captureStarted();
        QVERIFY(!folder->isVisible());
        // Escape undoes only the capture: the folder that was visible comes back.
        emit shell.manager->captureEscapePressed();
        QVERIFY(folder->isVisible());
        // Hidden before the capture this time, so the same start and Escape must leave it hidden:
        // Escape restores what the capture hid and does not simply show the folder.
        folder->setVisible(false);
        emit shell.manager->captureStarted();
        emit shell.manager->captureEscapePressed();
        QVERIFY(!folder->isVisible());
    }

    // A type of -1 stands for no competing window, and an empty line means that no log line is
    // checked.
    void preemptRules_data()
    {
        QTest::addColumn<int>("visibleType");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("panelShown");
        QTest::newRow("capture visible") << int(WindowType::Capture) << "Quick panel trigger during capture - ignoring" << false;
        QTest::newRow("code scan visible") << int(WindowType::CodeScan) << "Quick panel trigger during code scan - ignoring" << false;
        QTest::newRow("onboarding visible") << int(WindowType::Onboarding)
                                            << "Quick panel trigger during onboarding - raising onboarding" << false;
        QTest::newRow("editor visible") << int(WindowType::Editor)
                                        << "Quick panel trigger with editor visible - raising editor" << false;
        QTest::newRow("none") << -1 << "" << true;
    }

    void preemptRules()
    {
        QFETCH(int, visibleType);
        QFETCH(QString, line);
        QFETCH(bool, panelShown);
        ShellFixture shell;
        QWindow* competitor = nullptr;
        if (visibleType == int(WindowType::CodeScan)) {
            // The manager makes and shows its own code scan windows, so this row has no competitor
            // window to hold.
            shell.manager->ensureCodeScanWindow(0);
            shell.manager->showCodeScanWindows(1, 0);
        } else if (visibleType == int(WindowType::Onboarding)) {
            shell.manager->showWindow(WindowType::Onboarding);
            competitor = asWindow(shell.manager->ensureOnboardingWindow());
        } else if (visibleType >= 0) {
            // Capture and Editor get a bare window registered as their root: the rules are tested
            // against the type and its visibility, without loading the real interface.
            competitor = asWindow(UiTest::createFromQml(*shell.engine, kPlainWindow));
            shell.manager->setWindowRoot(WindowType(visibleType), competitor);
            competitor->show();
        }
        const QRect pointerScreen = QGuiApplication::screens().at(1)->geometry();
        // The pointer must be moved before the toggle, because the panel opens in the middle of
        // the screen that holds the pointer.
        QCursor::setPos(pointerScreen.center());

        shell.manager->toggleQuickAccessPanel();
        QWindow* panel = findWindow(kPanelName);
        // A panel that was never created and one that exists but is hidden both count as not
        // shown.
        QCOMPARE(panel != nullptr && panel->isVisible(), panelShown);
        if (!line.isEmpty())
            QVERIFY(shell.managerLines().contains(line));
        if (panelShown) {
            QCOMPARE(panel->geometry().center(), pointerScreen.center());
            QVERIFY(shell.manager->isQuickAccessPanelVisible());
            // A second toggle hides it, whatever else is on screen.
            shell.manager->toggleQuickAccessPanel();
            QVERIFY(!panel->isVisible());
        }
    }

    void aDirectShowIgnoresTheRules()
    {
        ShellFixture shell;
        QWindow* capture = asWindow(UiTest::createFromQml(*shell.engine, kPlainWindow));
        shell.manager->setWindowRoot(WindowType::Capture, capture);
        capture->show();
        shell.manager->showQuickAccessPanel();
        QWindow* panel = findWindow(kPanelName);
        QVERIFY(panel && panel->isVisible());
        // Hidden first, so that the next call starts from a hidden panel. That call does follow
        // the rules: with the capture window still visible, the panel must stay down.
        shell.manager->hideQuickAccessPanel();
        QVERIFY(!panel->isVisible());
        shell.manager->showQuickAccessPanelOrRaiseEditor();
        QVERIFY(!panel->isVisible());
    }

    // Hold-to-quit shows its notice in the middle of the screen; the panel it would cover goes first.
    void theHoldToQuitNoticeNeverCoversThePanel()
    {
        ShellFixture shell;
        // Puts the panel in the middle of the primary screen.
        QCursor::setPos(QGuiApplication::primaryScreen()->geometry().center());
        shell.manager->showQuickAccessPanel();
        QWindow* panel = findWindow(kPanelName);
        QVERIFY(panel && panel->isVisible());
        emit shell.platform.quitGestureStarted();
        QVERIFY(!panel->isVisible());
        // The manager's own answer must agree with the window's real state.
        QVERIFY(!shell.manager->isQuickAccessPanelVisible());
    }

    void panelLayoutAndRing()
    {
        ShellFixture shell;
        shell.manager->showQuickAccessPanel();
        auto* panel = qobject_cast<QQuickWindow*>(findWindow(kPanelName));
        // The cast gives access to the content item, and the wait lets the window reach the screen
        // before sizes are read.
        QVERIFY(panel && QTest::qWaitForWindowExposed(panel));
        // The numbers fit together: a 24 px margin on both sides of the chrome gives 24 + 312 + 24
        // = 360 wide and 24 + 224 + 24 = 272 high. The body is 1 px in on each side, so 312 - 2 =
        // 310 by 224 - 2 = 222.
        QCOMPARE(panel->size(), QSize(360, 272));
        QQuickItem* chrome = findItem(panel->contentItem(), "panelChrome");
        QCOMPARE(QRectF(chrome->position(), chrome->size()), QRectF(24, 24, 312, 224));
        QQuickItem* grid = findItem(chrome, "panelGrid");
        QCOMPARE(grid->size(), QSizeF(236, 200));

        // A 1 px ring, lighter at the top than at the bottom, round a body of the page colour.
        QQuickItem* body = findItem(chrome, "panelBody");
        QCOMPARE(QRectF(body->position(), body->size()), QRectF(1, 1, 310, 222));
        // Expected ring colours are worked out from the body's actual colour, so the check holds
        // whatever page colour is in use.
        const QColor background = body->property("color").value<QColor>();
        // The gradient property comes back as a script value wrapping an object, so it is
        // unwrapped before its list of stops can be read.
        QQmlListReference stops(findItem(chrome, "panelRing")->property("gradient").value<QJSValue>().toQObject(), "stops");
        QCOMPARE(stops.count(), 2);
        const ColorUtil colors;
        const QList<QPair<qreal, QColor>> expected{{0.3, colors.lighten(background, 5)}, {1.0, colors.darken(background, 5)}};
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(stops.at(i)->property("position").toReal(), expected.at(i).first);
            QCOMPARE(stops.at(i)->property("color").value<QColor>(), expected.at(i).second);
        }
    }

    // A mode of -1 marks a tile that must request no capture; its last column is then the title of
    // the window it must open. Capture rows leave that title empty.
    void panelTilesRunTheirActions_data()
    {
        QTest::addColumn<QString>("tile");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Region") << "tile_capture_region" << 0 << "";
        QTest::newRow("Window") << "tile_capture_window" << 1 << "";
        QTest::newRow("Screen") << "tile_capture_screen" << 2 << "";
        QTest::newRow("Scrolling") << "tile_capture_scrolling" << 8 << "";
        QTest::newRow("OCR") << "tile_capture_ocr" << 4 << "";
        QTest::newRow("Scan Codes") << "tile_capture_qr" << 10 << "";
        QTest::newRow("Delayed") << "tile_capture_delayed" << 5 << "";
        QTest::newRow("Folder Pane") << "tile_panel_folder" << -1 << "Kestrelio Recent Captures";
        QTest::newRow("Settings") << "tile_panel_settings" << -1 << "Settings";
    }

    // Capture tiles ask for their mode from the panel, which is hidden once the tap has run; the other
    // two open their window and record no capture source.
    void panelTilesRunTheirActions()
    {
        QFETCH(QString, tile);
        QFETCH(int, mode);
        QFETCH(QString, shown);
        ShellFixture shell;
        FakeCaptureInitializer capture;
        FakeOcrService ocr;
        // Both names are set before the panel is shown, so its tiles find the fakes when they look
        // them up.
        shell.engine->rootContext()->setContextProperty(QStringLiteral("captureInitializer"), &capture);
        shell.engine->rootContext()->setContextProperty(QStringLiteral("ocrService"), &ocr);
        shell.registerRoot(WindowType::Settings, "ui/Settings.qml");
        shell.manager->showQuickAccessPanel();
        QWindow* panel = findWindow(kPanelName);
        QVERIFY(QTest::qWaitForWindowExposed(panel));

        QVERIFY(clickItem(panel, tile));
        // Checked without waiting. Together with panelUpAtRequest this pins the order: the request
        // goes out while the panel is visible, and the panel is hidden by the time the click
        // returns.
        QVERIFY(!panel->isVisible());
        if (mode >= 0) {
            const QList<FakeCaptureInitializer::Request> expected{{mode, QStringLiteral("quick_access_panel")}};
            // Comparing the whole list also catches a tile that asks twice.
            QCOMPARE(capture.requests, expected);
            QVERIFY(capture.panelUpAtRequest);
        } else {
            QVERIFY(capture.requests.isEmpty());
            const QWindowList windows = QGuiApplication::topLevelWindows();
            QVERIFY(std::any_of(windows.cbegin(), windows.cend(),
                                [&shown](const QWindow* window) { return window->title() == shown && window->isVisible(); }));
        }
    }

    // Without OCR its tile is dimmed and takes neither hover nor tap; Escape still closes the panel.
    void withoutOcrItsTileIsInert()
    {
        ShellFixture shell;
        FakeCaptureInitializer capture;
        // Only the capture fake is set, not the OCR one, so a request wrongly sent by the inert
        // tile would still be recorded.
        shell.engine->rootContext()->setContextProperty(QStringLiteral("captureInitializer"), &capture);
        shell.manager->showQuickAccessPanel();
        auto* panel = qobject_cast<QQuickWindow*>(findWindow(kPanelName));
        QVERIFY(panel && QTest::qWaitForWindowExposed(panel));
        QTRY_VERIFY(panel->isActive());
        QQuickItem* ocrTile = findItem(panel->contentItem(), "tile_capture_ocr");
        QQuickItem* regionTile = findItem(panel->contentItem(), "tile_capture_region");
        // Scene coordinates are the window's own, which is what the mouse helpers expect.
        const auto centreOf = [](QQuickItem* item) { return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint(); };

        // The region tile is hovered first to prove that hovering works. Its losing the hover then
        // shows that the second move has arrived, so the OCR tile's missing hover is a real result
        // and not one read too early.
        QTest::mouseMove(panel, centreOf(regionTile));
        QTRY_VERIFY(regionTile->property("isHovered").toBool());
        QTest::mouseMove(panel, centreOf(ocrTile));
        QTRY_VERIFY(!regionTile->property("isHovered").toBool());
        QVERIFY(!ocrTile->property("isHovered").toBool());
        QCOMPARE(ocrTile->property("tileOpacity").toReal(), 0.35);
        QCOMPARE(regionTile->property("tileOpacity").toReal(), 1.0);
        QVERIFY(clickItem(panel, "tile_capture_ocr"));
        QVERIFY(!ocrTile->property("isPressed").toBool());
        QVERIFY(panel->isVisible());
        QVERIFY(capture.requests.isEmpty());

        QTest::keyClick(panel, Qt::Key_Escape);
        QVERIFY(!panel->isVisible());
    }

    // The hotkey hides the active panel and shows it again before the window system has said that the
    // panel lost the focus: that late word, arriving before the new showing is activated, belongs to the
    // hidden showing and dismisses nothing. Once activated again, losing the focus dismisses the panel.
    void aReopenedPanelOutlivesTheLastShowingsFocusLoss()
    {
        ShellFixture shell;
        // A second window of the same program, there to take the focus away from the panel.
        QWindow elsewhere;
        elsewhere.resize(40, 40);
        elsewhere.show();
        shell.manager->toggleQuickAccessPanel();
        QWindow* panel = findWindow(kPanelName);
        QVERIFY(panel && panel->isVisible());
        QTRY_VERIFY(panel->isActive());
        // Hide and show follow each other with no event processing in between, so the focus loss
        // of the first showing is still to be delivered when the second begins.
        shell.manager->toggleQuickAccessPanel();
        shell.manager->toggleQuickAccessPanel();
        QVERIFY(panel->isVisible());
        elsewhere.requestActivate();
        // Waiting here lets the pending focus events through, so the next check sees the panel
        // after the late loss has arrived.
        QTRY_VERIFY(elsewhere.isActive());
        QVERIFY(panel->isVisible());

        // From this activation on, the new showing has had the focus itself, so the next loss is
        // its own and must close it.
        panel->requestActivate();
        QTRY_VERIFY(panel->isActive());
        elsewhere.requestActivate();
        QTRY_VERIFY(!panel->isVisible());
    }

    // Up when a capture starts elsewhere, the panel leaves the screen before the capture's first grab.
    void aCaptureHidesThePanel()
    {
        ShellFixture shell;
        shell.manager->showQuickAccessPanel();
        QWindow* panel = findWindow(kPanelName);
        QVERIFY(panel && panel->isVisible());
        // Nothing waits between the signal and the check: the panel has to be hidden by the time
        // the emit returns.
        emit shell.manager->captureStarted();
        QVERIFY(!panel->isVisible());
    }

    void captureFlashShowsAPillOnTheCapturedScreen()
    {
        ShellFixture shell;
        QWindow* pill = asWindow(shell.registerRoot(WindowType::CaptureInfoOverlay, "ui/components/CaptureInfoOverlay.qml"));
        const QRect screen = QGuiApplication::screens().at(1)->geometry();
        const QString message = QStringLiteral("Capture copied to clipboard. Click here to edit.");
        emit shell.manager->captureFlashRequested(nullptr, message, screen);
        QVERIFY(pill->isVisible());
        QCOMPARE(pill->property("hintText").toString(), message);
        // The pill must lie wholly on the captured screen, in its lower half and centred across
        // it.
        QVERIFY(screen.contains(pill->geometry()));
        // One pixel is allowed because whole-pixel centres round. On a screen 1920 wide starting
        // at 0, whose centre is 959, a pill 101 wide would ideally start at 909.5: starting at 909
        // its centre is 959, at 910 it is 960.
        QVERIFY(qAbs(pill->geometry().center().x() - screen.center().x()) <= 1);
        QVERIFY(pill->geometry().top() > screen.center().y());
        // Still up after 3 seconds and gone within the next 2, so the pill has to close by itself
        // between about 3 and 5 seconds after it was requested.
        QTest::qWait(3000);
        QVERIFY(pill->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!pill->isVisible(), 2000);
    }

    void eachPrewarmHappensOnce()
    {
        ShellFixture shell;
        shell.manager->prewarmPreviewFolderWindow();
        QWindow* folder = findWindow(kFolderName);
        // A prewarm builds the window but must not show it.
        QVERIFY(folder && !folder->isVisible());
        shell.manager->prewarmPreviewFolderWindow();
        // The second call adds no window and logs that the prewarm has already run.
        QCOMPARE(shell.managerLineCount("Created PreviewFolder window instance"), 1);
        QVERIFY(shell.managerLines().contains("Initial prewarm already ran, skipping preview folder prewarm"));
    }

    void prewarmSkipsAnExistingFolderAndTriesAgain()
    {
        ShellFixture shell;
        shell.manager->showPreviewFolder();
        // Skipped because the folder exists, and this skip must not use up the one prewarm: the
        // later call still has to build a window.
        shell.manager->prewarmPreviewFolderWindow();
        QVERIFY(shell.managerLines().contains("PreviewFolder window already exists, skipping prewarm"));
        shell.manager->togglePreviewFolder();
        // The toggle only dismisses the folder; it must really be destroyed before the next
        // prewarm can find none.
        ShellFixture::flushDeletes();
        shell.manager->prewarmPreviewFolderWindow();
        // One window came from showPreviewFolder and one from the last prewarm; the skipped
        // prewarm added none.
        QCOMPARE(shell.managerLineCount("Created PreviewFolder window instance"), 2);
    }

private:
    // A member, so that the directory lasts through all the tests and is removed with the test
    // object.
    QTemporaryDir m_config;
};

QTEST_MAIN(TestFloatingPanels)
#include "tst_floatingpanels.moc"
