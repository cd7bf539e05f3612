/*
 * Drives the window manager through ShellFixture and checks what it leaves behind: which top-level
 * windows exist and are visible, which log lines it wrote and which views it reported as opened
 * and closed. Each test builds its own fixture, but SettingsManager is one shared instance, so the
 * onboarding tests first set the flags they depend on. Retired windows are destroyed later, so
 * tests flush deferred deletes before they count windows or expect a pointer to be null.
 */
#include "settingsmanager.h"
#include "shelltestsupport.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

using WindowType = WindowManager::WindowType;

namespace {

// Hidden windows are included, so an overlay that was hidden but not yet destroyed is still found.
// Callers that want only the current one flush deferred deletes first.
QList<QWindow*> windowsNamed(const QString& name)
{
    QList<QWindow*> found;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->objectName() == name)
            found.append(window);
    }
    return found;
}

// Calls back when a processing overlay is about to be shown, before its first frame.
class OverlayShowWatcher : public QObject
{
public:
    explicit OverlayShowWatcher(std::function<void(QQuickWindow*)> onShow)
        : m_onShow(std::move(onShow))
    {
        qApp->installEventFilter(this);
    }

    // The filter sits on the application object, so it also sees windows created after the
    // watcher. It runs before the window handles its own Show event and calls m_onShow
    // synchronously; returning false lets the event carry on as usual.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<QQuickWindow*>(watched);
        if (event->type() == QEvent::Show && window && window->objectName() == "processingOverlay")
            m_onShow(window);
        return false;
    }

private:
    std::function<void(QQuickWindow*)> m_onShow;
};

}

// The code-scan overlays by slot, the processing overlay and the onboarding window.
class TestOnDemandWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Runs before the tests, so the settings they write go to the temporary directory and not
        // to the user's own configuration.
        QVERIFY(UiTest::usePrivateConfig(m_config));
    }

    void codeScanSlotsAreReusedAndOnlyGrow()
    {
        ShellFixture shell;
        QCOMPARE(shell.manager->ensureCodeScanWindow(-1), nullptr);
        QObject* slot0 = shell.manager->ensureCodeScanWindow(0);
        QObject* slot1 = shell.manager->ensureCodeScanWindow(1);
        QVERIFY(slot0 && slot1 && slot0 != slot1);
        shell.manager->showCodeScanWindows(2, 0);

        QObject* slot2 = shell.manager->ensureCodeScanWindow(2);
        QCOMPARE(shell.manager->ensureCodeScanWindow(0), slot0);
        QCOMPARE(shell.manager->ensureCodeScanWindow(1), slot1);
        QVERIFY(slot2 && slot2 != slot0 && slot2 != slot1);
        shell.manager->showCodeScanWindows(3, 0);
        QVERIFY(asWindow(slot2)->isVisible());

        shell.manager->showCodeScanWindows(1, 0);
        QVERIFY(asWindow(slot0)->isVisible());
        QVERIFY(!asWindow(slot1)->isVisible());
        QVERIFY(!asWindow(slot2)->isVisible());
        QVERIFY(shell.manager->isCodeScanVisible());
        // Slots 1 and 2 were hidden, not destroyed, when the count fell from 3 to 1, so three
        // windows still exist.
        QCOMPARE(windowsNamed("codeScanOverlay").size(), 3);

        shell.manager->hideCodeScanWindows();
        QVERIFY(!shell.manager->isCodeScanVisible());
        // One opening is reported per showCodeScanWindows call, not per window: the calls for 2, 3
        // and 1 windows give three entries, not six. The single hide gives one closing.
        QCOMPARE(shell.analytics.openedViews(), (QStringList{"CodeScan", "CodeScan", "CodeScan"}));
        QCOMPARE(shell.analytics.closedViews(), QStringList{"CodeScan"});
    }

    void aCodeScanOverlayClickDismisses()
    {
        ShellFixture shell;
        QWindow* overlay = asWindow(shell.manager->ensureCodeScanWindow(0));
        overlay->setGeometry(0, 0, 400, 300);
        shell.manager->showCodeScanWindows(1, 0);
        QVERIFY(QTest::qWaitForWindowExposed(overlay));
        QSignalSpy dismissals(shell.manager.get(), &WindowManager::codeScanDismissRequested);
        QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(30, 30));
        QCOMPARE(dismissals.count(), 1);
    }

    void processingOverlayReplacesTheEarlierOne()
    {
        ShellFixture shell;
        const QRect screen(1920, 0, 1280, 1024);
        shell.manager->showProcessingOverlay(screen, QStringLiteral("Deleting capture..."), false);
        shell.manager->showProcessingOverlay(screen);
        ShellFixture::flushDeletes();
        const QList<QWindow*> overlays = windowsNamed("processingOverlay");
        QCOMPARE(overlays.size(), 1);
        QCOMPARE(overlays.first()->property("message").toString(), QStringLiteral("Processing capture..."));
        const QStringList expected{"Processing overlay shown", "Processing overlay hidden and scheduled for destruction",
                                   "Processing overlay shown"};
        QStringList overlayLines = shell.managerLines().filter("Processing overlay");
        QCOMPARE(overlayLines, expected);
        // Centring is relative to the given rectangle: an overlay of 280 by 90 starts at x = 1920
        // + (1280 - 280) / 2 = 2420 and y = (1024 - 90) / 2 = 467, so both centres are (2559,
        // 511).
        QCOMPARE(overlays.first()->geometry().center(), screen.center());
        QVERIFY(overlays.first()->flags().testFlag(Qt::WindowStaysOnTopHint));
        shell.manager->hideProcessingOverlay();
        ShellFixture::flushDeletes();
        QVERIFY(windowsNamed("processingOverlay").isEmpty());
    }

    void theCallReturnsOnceTheOverlayWasPresented()
    {
        ShellFixture shell;
        int frames = 0;
        OverlayShowWatcher watcher([&frames](QQuickWindow* overlay) {
            // Connected during the Show event, so the first frame cannot be missed. With the
            // overlay as context object, a frameSwapped emitted on a render thread is queued to
            // the overlay's thread and counted when its events are processed.
            QObject::connect(overlay, &QQuickWindow::frameSwapped, overlay, [&frames] { ++frames; });
        });
        QElapsedTimer clock;
        clock.start();
        shell.manager->showProcessingOverlay(QRect(0, 0, 1920, 1080));
        // No event loop runs between the call and this check, so the frame must have been swapped
        // and counted while showProcessingOverlay was still running.
        QVERIFY(frames >= 1);
        QVERIFY(clock.elapsed() < 500);
    }

    void hidingDuringTheWaitLeavesNoOverlay()
    {
        ShellFixture shell;
        WindowManager* manager = shell.manager.get();
        OverlayShowWatcher watcher([manager](QQuickWindow*) {
            // The zero timer fires from the event loop, not inside the Show event, so the hide
            // arrives while showProcessingOverlay waits for its frame.
            QTimer::singleShot(0, manager, &WindowManager::hideProcessingOverlay);
        });
        shell.manager->showProcessingOverlay(QRect(0, 0, 1920, 1080));
        shell.manager->setProcessingOverlayMessage(QStringLiteral("Cancelling..."));
        QTest::qWait(10);
        ShellFixture::flushDeletes();
        QVERIFY(windowsNamed("processingOverlay").isEmpty());
        // Shows that an overlay did exist and was hidden; the empty list alone would also pass if
        // none had been created.
        QVERIFY(shell.managerLines().contains("Processing overlay hidden and scheduled for destruction"));
    }

    void cancellableOverlayGrowsByItsHintAndTakesMessages()
    {
        ShellFixture shell;
        shell.manager->showProcessingOverlay(QRect());
        QWindow* plain = windowsNamed("processingOverlay").first();
        QCOMPARE(plain->size(), QSize(280, 90));
        QCOMPARE(plain->findChild<QQuickItem*>("processingMessage")->property("text").toString(),
                 QStringLiteral("Processing capture..."));
        QVERIFY(!plain->findChild<QQuickItem*>("processingCancelHint")->isVisible());

        const QRect screen(100, 50, 200, 400);
        shell.manager->showProcessingOverlay(screen, QStringLiteral("Deleting captures..."), true);
        // Deletes the plain overlay, so first() below can only find the new one. The pointer named
        // plain dangles from here on and must not be used.
        ShellFixture::flushDeletes();
        QWindow* overlay = windowsNamed("processingOverlay").first();
        const auto* bar = overlay->findChild<QQuickItem*>("processingBar");
        const auto* hint = overlay->findChild<QQuickItem*>("processingCancelHint");
        QVERIFY(hint->isVisible());
        QCOMPARE(hint->property("text").toString(), QStringLiteral("Press Esc to cancel"));
        // The gap is measured from the laid-out items, so the height check follows the layout's
        // spacing. With a gap of 10 and a hint 16 high, the overlay would be 116 high and start at
        // y = 50 + (400 - 116) / 2 = 192.
        const qreal gap = hint->y() - (bar->y() + bar->height());
        QCOMPARE(overlay->height(), qRound(90 + gap + hint->implicitHeight()));
        QCOMPARE(overlay->width(), 280);
        // Centred with the taller height.
        QCOMPARE(overlay->position(), QPoint(screen.x() - 40, screen.y() + (screen.height() - overlay->height()) / 2));
        shell.manager->setProcessingOverlayMessage(QString());
        QCOMPARE(overlay->property("message").toString(), QStringLiteral("Deleting captures..."));
        shell.manager->setProcessingOverlayMessage(QStringLiteral("Cancelling..."));
        QCOMPARE(overlay->findChild<QQuickItem*>("processingMessage")->property("text").toString(),
                 QStringLiteral("Cancelling..."));
    }

    void onlyTheOverlayOnScreenRelaysItsCancel()
    {
        ShellFixture shell;
        QSignalSpy cancelled(shell.manager.get(), &WindowManager::processingOverlayCancelled);
        // The first overlay, hidden but not yet destroyed, reports a cancel as the second one shows.
        QList<QPointer<QQuickWindow>> shown;
        bool firstCancelled = false;
        OverlayShowWatcher watcher([&shown, &firstCancelled](QQuickWindow* overlay) {
            // On the first show the list is empty and the overlay is only remembered. On the
            // second, no deferred delete has been flushed, so the first overlay is still alive and
            // can emit its signal.
            if (!shown.isEmpty() && shown.first())
                firstCancelled = QMetaObject::invokeMethod(shown.first(), "cancelled");
            shown.append(overlay);
        });
        shell.manager->showProcessingOverlay(QRect(0, 0, 1920, 1080), QStringLiteral("Deleting capture..."), true);
        shell.manager->showProcessingOverlay(QRect(0, 0, 1920, 1080), QStringLiteral("Deleting captures..."), true);
        // Without this the zero count below would prove nothing, since the signal might never have
        // been emitted.
        QVERIFY(firstCancelled);
        QCOMPARE(cancelled.count(), 0);
        QVERIFY(shown.size() == 2 && shown.last());
        QMetaObject::invokeMethod(shown.last(), "cancelled");
        QCOMPARE(cancelled.count(), 1);

        // Without an overlay a hide does nothing.
        shell.manager->hideProcessingOverlay();
        shell.manager->hideProcessingOverlay();
        // One hide came from the second show replacing the first overlay, one from the first
        // explicit call; the second explicit call adds no line.
        QCOMPARE(shell.managerLineCount("Processing overlay hidden and scheduled for destruction"), 2);
        shell.manager->setProcessingOverlayMessage(QStringLiteral("Cancelling..."));
    }

    void closingOnboardingDestroysIt()
    {
        SettingsManager::instance()->setLegalAccepted(false);
        SettingsManager::instance()->setOnboardingDontShowAgain(false);
        ShellFixture shell;
        shell.manager->showWindow(WindowType::Onboarding);
        // Returns the window that showWindow created, which the count of 2 creation lines at the
        // end confirms. The QPointer turns null once the window is destroyed.
        QPointer<QWindow> onboarding = asWindow(shell.manager->ensureOnboardingWindow());
        QVERIFY(onboarding && onboarding->isVisible());
        QVERIFY(shell.manager->isOnboardingVisible());
        onboarding->close();
        ShellFixture::flushDeletes();
        QVERIFY(onboarding.isNull());
        QVERIFY(!shell.manager->isOnboardingVisible());
        // Closed without accepting: onboarding is shown again next time.
        QVERIFY(!SettingsManager::instance()->onboardingDontShowAgain());

        shell.manager->showWindow(WindowType::Onboarding);
        QCOMPARE(shell.managerLineCount("Created new Onboarding window instance"), 2);
        QCOMPARE(shell.analytics.openedViews(), (QStringList{"Onboarding", "Onboarding"}));
        QCOMPARE(shell.analytics.closedViews(), QStringList{"Onboarding"});
    }

    void acceptingTheTermsMarksOnboardingDone()
    {
        SettingsManager::instance()->setLegalAccepted(false);
        SettingsManager::instance()->setOnboardingDontShowAgain(false);
        ShellFixture shell;
        shell.manager->showWindow(WindowType::Onboarding);
        auto* onboarding = qobject_cast<QQuickWindow*>(shell.manager->ensureOnboardingWindow());
        QVERIFY(QTest::qWaitForWindowExposed(onboarding));
        QVERIFY(clickItem(onboarding, QStringLiteral("advanceButton")));
        QVERIFY(SettingsManager::instance()->legalAccepted());
        // The done flag is read only after the window is closed, while the acceptance must already
        // be stored by the click.
        onboarding->close();
        QVERIFY(SettingsManager::instance()->onboardingDontShowAgain());
    }

private:
    QTemporaryDir m_config;
};

QTEST_MAIN(TestOnDemandWindows)
#include "tst_ondemandwindows.moc"
