#include "settingsmanager.h"
#include "shelltestsupport.h"

#include <QCursor>
#include <QQuickItem>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>

using WindowType = WindowManager::WindowType;

namespace {

const QByteArray kPlainWindow = "import QtQuick\nWindow { width: 200; height: 100 }\n";
const QString kFolderTitle = QStringLiteral("__kestrelio_preview_folder__");

QWindow* findWindow(const QString& title)
{
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->title() == title)
            return window;
    }
    return nullptr;
}

}

// The preview folder and the quick access panel: when they come and go, and who takes a request.
class TestFloatingPanels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(UiTest::usePrivateConfig(m_config));
    }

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
        QSignalSpy settled(shell.manager.get(), &WindowManager::captureRevealSettled);

        shell.manager->notifyCaptureCompleted(nullptr, screen, QRect(0, 0, 100, 100));
        QPointer<QWindow> first = findWindow(kFolderTitle);
        QVERIFY(first && first->isVisible());
        // Without a document the arrival lands at once; the reveal is reported after the landing's bump.
        QCOMPARE(settled.count(), 0);
        QTRY_COMPARE(settled.count(), 1);
        // The folder covers the capture's screen and rests condensed.
        QCOMPARE(first->geometry(), screen);
        QCOMPARE(first->property("folderState").toString(), QStringLiteral("condensed"));

        shell.manager->togglePreviewFolder(QStringLiteral("tray"));
        QVERIFY(!first->isVisible());
        ShellFixture::flushDeletes();
        QCOMPARE(first.isNull(), !performanceMode);

        shell.manager->notifyCaptureCompleted(nullptr, screen, QRect(0, 0, 100, 100));
        QCOMPARE(shell.managerLineCount("Created PreviewFolder window instance"), creations);
        QWindow* second = findWindow(kFolderTitle);
        QVERIFY(second && second->isVisible());
        if (performanceMode)
            QCOMPARE(second, first.data());
        SettingsManager::instance()->setPerformanceMode(false);
    }

    void aCaptureHidesTheFolder()
    {
        ShellFixture shell;
        shell.manager->showPreviewFolder();
        QWindow* folder = findWindow(kFolderTitle);
        QVERIFY(folder && folder->isVisible());
        emit shell.manager->captureStarted();
        QVERIFY(!folder->isVisible());
        // Escape undoes only the capture: the folder that was visible comes back.
        emit shell.manager->captureEscapePressed();
        QVERIFY(folder->isVisible());
        folder->setVisible(false);
        emit shell.manager->captureStarted();
        emit shell.manager->captureEscapePressed();
        QVERIFY(!folder->isVisible());
    }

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
            shell.manager->ensureCodeScanWindow(0);
            shell.manager->showCodeScanWindows(1, 0);
        } else if (visibleType == int(WindowType::Onboarding)) {
            shell.manager->showWindow(WindowType::Onboarding);
            competitor = asWindow(shell.manager->ensureOnboardingWindow());
        } else if (visibleType >= 0) {
            competitor = asWindow(UiTest::createFromQml(*shell.engine, kPlainWindow));
            shell.manager->setWindowRoot(WindowType(visibleType), competitor);
            competitor->show();
        }
        const QRect pointerScreen = QGuiApplication::screens().at(1)->geometry();
        QCursor::setPos(pointerScreen.center());

        shell.manager->toggleQuickAccessPanel();
        QWindow* panel = findWindow("QuickAccessPanel");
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
        QWindow* panel = findWindow("QuickAccessPanel");
        QVERIFY(panel && panel->isVisible());
        shell.manager->hideQuickAccessPanel();
        QVERIFY(!panel->isVisible());
        shell.manager->showQuickAccessPanelOrRaiseEditor();
        QVERIFY(!panel->isVisible());
    }

    // Hold-to-quit shows its notice in the middle of the screen; the panel it would cover goes first.
    void theHoldToQuitNoticeNeverCoversThePanel()
    {
        ShellFixture shell;
        QCursor::setPos(QGuiApplication::primaryScreen()->geometry().center());
        shell.manager->showQuickAccessPanel();
        QWindow* panel = findWindow("QuickAccessPanel");
        QVERIFY(panel && panel->isVisible());
        emit shell.platform.quitGestureStarted();
        QVERIFY(!panel->isVisible());
        QVERIFY(!shell.manager->isQuickAccessPanelVisible());
    }

    void panelTilesRunTheirActions()
    {
        ShellFixture shell;
        QWindow* settings = asWindow(shell.registerRoot(WindowType::Settings, "ui/Settings.qml"));
        shell.manager->showQuickAccessPanel();
        QWindow* panel = findWindow("QuickAccessPanel");
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        // Without a capture initializer a capture tile only hides the panel.
        QVERIFY(clickItem(panel, "tileRegion"));
        QVERIFY(!panel->isVisible());
        shell.manager->showQuickAccessPanel();
        QVERIFY(clickItem(panel, "tileSettings"));
        QVERIFY(!panel->isVisible());
        QVERIFY(settings->isVisible());
        shell.manager->showQuickAccessPanel();
        QVERIFY(clickItem(panel, "tileFolder"));
        QWindow* folder = findWindow(kFolderTitle);
        QVERIFY(folder && folder->isVisible());
        // Up when a capture starts, the panel leaves the screen before the capture's first grab.
        shell.manager->showQuickAccessPanel();
        QVERIFY(panel->isVisible());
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
        QVERIFY(screen.contains(pill->geometry()));
        QVERIFY(qAbs(pill->geometry().center().x() - screen.center().x()) <= 1);
        QVERIFY(pill->geometry().top() > screen.center().y());
        QTest::qWait(3000);
        QVERIFY(pill->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!pill->isVisible(), 2000);
    }

    void eachPrewarmHappensOnce()
    {
        ShellFixture shell;
        shell.manager->prewarmPreviewFolderWindow();
        QWindow* folder = findWindow(kFolderTitle);
        QVERIFY(folder && !folder->isVisible());
        shell.manager->prewarmPreviewFolderWindow();
        QCOMPARE(shell.managerLineCount("Created PreviewFolder window instance"), 1);
        QVERIFY(shell.managerLines().contains("Initial prewarm already ran, skipping preview folder prewarm"));
    }

    void prewarmSkipsAnExistingFolderAndTriesAgain()
    {
        ShellFixture shell;
        shell.manager->showPreviewFolder();
        shell.manager->prewarmPreviewFolderWindow();
        QVERIFY(shell.managerLines().contains("PreviewFolder window already exists, skipping prewarm"));
        shell.manager->togglePreviewFolder();
        ShellFixture::flushDeletes();
        shell.manager->prewarmPreviewFolderWindow();
        QCOMPARE(shell.managerLineCount("Created PreviewFolder window instance"), 2);
    }

private:
    QTemporaryDir m_config;
};

QTEST_MAIN(TestFloatingPanels)
#include "tst_floatingpanels.moc"
