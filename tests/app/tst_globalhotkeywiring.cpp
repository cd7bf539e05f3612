/*
 * Drives the global hotkeys end to end: a test changes the shared settings, sends real key presses
 * to the X server, and then reads what came out as capture requests, log lines and registration
 * status. Each test builds its own fixture, whose start() registers the rows and only then
 * connects the handlers that follow settings changes. Region capture goes through the platform
 * facade and other rows through shortcut objects of their own, so several tests run once for each
 * path. To show that a press did nothing, a test presses a sentinel hotkey afterwards and checks
 * the requests once it has fired.
 */
#include "barcodeservice.h"
#include "captureinitializer.h"
#include "codescanimageprovider.h"
#include "codescansession.h"
#include "crossplatformmanager.h"
#include "globalhotkey.h"
#include "globalhotkeywiring.h"
#include "hotkeyconflict.h"
#include "hotkeydef.h"
#include "hotkeyids.h"
#include "hotkeyregistrationstatus.h"
#include "logcapture.h"
#include "settingsmanager.h"
#include "tempconfigmain.h"
#include "windowmanager.h"
#include "x11testsupport.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace X11TestSupport;

namespace {

using Request = QPair<int, QString>;

// The wiring as the program makes it, with the real platform facade and key grabs, and a capture
// initializer that records the requests instead of starting captures.
struct WiringFixture
{
    // The scan session has to exist before the services are filled in, because the wiring receives
    // it, like the other services, as a raw pointer.
    WiringFixture()
    {
        // Requests are kept in order of arrival, so a test can compare the whole list and catch an
        // extra or misplaced one as well as a missing one.
        initializer.setRequestHandler([this](int mode, const QString& source) { requests.append({mode, source}); });
        scanSession = std::make_unique<CodeScanSession>(&platform, &barcodes, &scanImages,
                                                        [](const QRect& area) {
                                                            QImage image(area.size().boundedTo({64, 64}), QImage::Format_RGB32);
                                                            image.fill(Qt::white);
                                                            return image;
                                                        });
        GlobalHotkeyWiring::Services services;
        services.settings = SettingsManager::instance();
        services.platform = &platform;
        services.codeScanSession = scanSession.get();
        services.status = &status;
        services.shortcutOwner = &shortcutOwner;
        wiring = std::make_unique<GlobalHotkeyWiring>(services);
    }

    // The body runs before any member is destroyed, so the session is dismissed and the platform's
    // hotkey released while the wiring and its services are all still there.
    ~WiringFixture()
    {
        scanSession->dismiss();
        platform.unregisterHotkey();
    }

    // Registers first and connects the change handlers second. A setting changed before this call
    // is picked up by the registration, one changed after it by the handlers. The table is a
    // parameter so that a test can leave a row's action out.
    void start(GlobalHotkeyWiring::ActionTable actions)
    {
        wiring->registerGlobalHotkeys(actions);
        wiring->connectChangeHandlers();
    }
    void start() { start(GlobalHotkeyWiring::actionTable(&initializer, &windowManager)); }

    // The shortcut object that holds this combination.
    GlobalHotkey* shortcutFor(const QString& combination) const
    {
        // Compares key sequences rather than text, so spelling differences that QKeySequence evens
        // out do not matter. The first match among the owner's children wins.
        for (GlobalHotkey* hotkey : shortcutOwner.findChildren<GlobalHotkey*>()) {
            if (hotkey->shortcut() == QKeySequence(combination))
                return hotkey;
        }
        // Null means that no shortcut object has the combination, which is what a test expects for
        // a row that was skipped.
        return nullptr;
    }

    CrossPlatformManager platform;
    // The service gets a value-initialized decoder; the tests here check only that a session is
    // active, not what it reads.
    BarcodeService barcodes{BarcodeService::Decoder{}};
    CodeScanImageProvider scanImages;
    std::unique_ptr<CodeScanSession> scanSession;
    HotkeyRegistrationStatus status;
    CaptureInitializer initializer;
    WindowManager windowManager;
    // Pairs of capture mode and source, as in {2, "hotkey"} for a press of the screen capture row.
    QList<Request> requests;
    // The shortcut objects let go of their grabs once the wiring has gone.
    QObject shortcutOwner;
    // Members are destroyed in reverse order, so as the last one the wiring goes first, and
    // everything its services point to outlives it. Keep new members that it uses above this line.
    std::unique_ptr<GlobalHotkeyWiring> wiring;
};

// The same instance that the fixture hands to the wiring, so a change made through it reaches the
// change handlers directly.
SettingsManager* settings()
{
    return SettingsManager::instance();
}

}

// The global hotkeys of the program on a real X server: registration at start-up, presses from
// xdotool, a second client holding a combination, and the guards and follow-ups of the wiring.
class TestGlobalHotkeyWiring : public QObject
{
    Q_OBJECT

private slots:
    // The settings are shared by all tests in the process, so each test starts by putting them
    // back. This happens before a fixture exists, and so no wiring reacts to it.
    void init()
    {
        settings()->setExperimentalFeatures(false);
        // Restores every row and not just the ones a test is known to change: a leftover
        // combination could collide with another row's default and turn into a registration issue
        // elsewhere.
        for (const HotkeyDef& row : allHotkeys())
            settings()->setHotkey(row.id, row.defaultSequence);
        m_sentinel = std::make_unique<GlobalHotkey>(QKeySequence(QStringLiteral("Ctrl+Shift+F12")), true);
        // Without this grab no later check that "nothing happened" could finish, so a test whose
        // sentinel is not registered does not run at all.
        QVERIFY(m_sentinel->isRegistered());
    }

    // Gives the grab back, so that init() can take the same combination again for the next test.
    void cleanup() { m_sentinel.reset(); }

    void startupRegistersEveryEnabledRow()
    {
        // The capture has to start before the fixture does, or the lines written during
        // registration would be missed.
        LogCapture log(0);
        WiringFixture fixture;
        // Connected before start(), so that a signal sent during registration would be counted
        // too.
        QSignalSpy issues(&fixture.status, &HotkeyRegistrationStatus::issuesChanged);
        fixture.start();

        QStringList registered = log.linesWith(QStringLiteral("registered: "));
        // The gated row is not among the twelve: its line ends in "not registered" without the
        // colon and so does not match the searched text.
        QCOMPARE(registered.size(), 12);
        QCOMPARE(log.linesWith(QStringLiteral("Hotkey [regionCapture] registered: Meta+Shift+2")).size(), 1);
        QCOMPARE(log.linesWith(QStringLiteral("Hotkey [screenCapture] registered: Meta+Shift+1")).size(), 1);
        QCOMPARE(log.linesWith(QStringLiteral("Hotkey [compositeScreen] gated off — not registered")).size(), 1);
        QCOMPARE(fixture.status.issueCount(), 0);
        QCOMPARE(fixture.status.issueLabels(), QString());
        // The status answers whether a row has failed, not whether a grab exists: a row that is
        // gated off and an id nobody knows both count as registered.
        QVERIFY(fixture.status.isRegistered(HotkeyIds::CompositeScreen));
        QVERIFY(fixture.status.isRegistered(QStringLiteral("noSuchHotkey")));
        // Registration without a failure leaves the set of issues as it was, so no change is
        // announced and no summary is logged.
        QCOMPARE(issues.count(), 0);
        QVERIFY(log.linesWith(QStringLiteral("Hotkey issues")).isEmpty());
    }

    void pressRequestsItsCapture_data()
    {
        // Each row pairs the keys in xdotool's spelling, where "super" is the Meta of the
        // settings, with the mode number its request must carry.
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("mode");
        QTest::newRow("screen") << "super+shift+1" << 2;
        QTest::newRow("region, through the platform facade") << "super+shift+2" << 0;
        QTest::newRow("frozen region") << "super+shift+x" << 9;
        QTest::newRow("scrolling") << "super+shift+j" << 8;
    }

    void pressRequestsItsCapture()
    {
        QFETCH(QString, keys);
        QFETCH(int, mode);
        WiringFixture fixture;
        fixture.start();
        QVERIFY(pressKeys(keys));
        QTRY_COMPARE_WITH_TIMEOUT(fixture.requests.size(), 1, 10000);
        // Keys arrive in the order they were sent, so once the sentinel has fired, a second
        // request caused by the first press would already be in the list compared next.
        pressSentinel();
        QCOMPARE(fixture.requests, (QList<Request>{{mode, QStringLiteral("hotkey")}}));
    }

    void heldCombinationFailsUntilRetried()
    {
        // The other client must take Super+Shift+1 before the fixture starts, because the X server
        // gives a key grab to the first client that asks. Here mod4 is the Super modifier.
        auto holder = startGrabbingClient(QStringLiteral("mod4,shift"), QStringLiteral("1"));
        QVERIFY(holder != nullptr);
        LogCapture log(0);
        WiringFixture fixture;
        fixture.start();
        QCOMPARE(log.linesWith(QStringLiteral("Hotkey [screenCapture] FAILED to register: Meta+Shift+1")).size(), 1);
        QVERIFY(!fixture.status.isRegistered(HotkeyIds::ScreenCapture));
        QCOMPARE(fixture.status.issueCount(), 1);
        QCOMPARE(fixture.status.issueLabels(), QStringLiteral("Screen capture"));
        QCOMPARE(log.linesWith(QStringLiteral("Hotkey issues: Screen capture")).size(), 1);

        // A retry while the other client holds it changes nothing.
        QSignalSpy retries(&fixture.status, &HotkeyRegistrationStatus::retryRequested);
        QSignalSpy issues(&fixture.status, &HotkeyRegistrationStatus::issuesChanged);
        // Three calls in a row must lead to a single retryRequested: the requests are gathered and
        // delivered from the event loop, which is why the test waits for the signal instead of
        // reading the count at once.
        for (int i = 0; i < 3; ++i)
            fixture.status.retryFailedRegistrations();
        QVERIFY(retries.wait(5000));
        // Leaves time for a second signal to show up before the count is compared with 1.
        QTest::qWait(50);
        QCOMPARE(retries.count(), 1);
        QVERIFY(!fixture.status.isRegistered(HotkeyIds::ScreenCapture));
        // The same row failed again, so the set of issues is unchanged and stays unannounced.
        QCOMPARE(issues.count(), 0);

        // The order matters: only with the other client gone can the next retry get the grab.
        stopGrabbingClient(holder);
        QSignalSpy changed(&fixture.status, &HotkeyRegistrationStatus::registrationChanged);
        fixture.status.retryFailedRegistrations();
        // Waits for issuesChanged, which follows the retry through the event loop; by then the
        // single registrationChanged has been recorded.
        QVERIFY(issues.wait(5000));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first(), (QVariantList{HotkeyIds::ScreenCapture, true}));
        QCOMPARE(fixture.status.issueCount(), 0);
        QCOMPARE(fixture.status.issueLabels(), QString());
        // A real press shows that the key itself is grabbed, beyond what the status reports.
        QVERIFY(pressKeys(QStringLiteral("super+shift+1")));
        QTRY_COMPARE_WITH_TIMEOUT(fixture.requests.size(), 1, 10000);
    }

    void clearingAFailedRowEndsItsFailure()
    {
        // Takes the default combination of window capture, so that this row fails at start-up.
        auto holder = startGrabbingClient(QStringLiteral("mod4,shift"), QStringLiteral("w"));
        QVERIFY(holder != nullptr);
        WiringFixture fixture;
        fixture.start();
        QVERIFY(!fixture.status.isRegistered(HotkeyIds::WindowCapture));
        QSignalSpy changed(&fixture.status, &HotkeyRegistrationStatus::registrationChanged);
        QSignalSpy issues(&fixture.status, &HotkeyRegistrationStatus::issuesChanged);
        LogCapture log(0);
        // An unset row has nothing to register, so it no longer counts as failed.
        // registrationChanged comes within this call, since the next line reads it without
        // waiting.
        settings()->setHotkey(HotkeyIds::WindowCapture, QString());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first(), (QVariantList{HotkeyIds::WindowCapture, true}));
        QVERIFY(fixture.status.isRegistered(HotkeyIds::WindowCapture));
        QCOMPARE(log.linesWith(QStringLiteral("Hotkey [windowCapture] updated to: (unset)")).size(), 1);
        // Unlike registrationChanged, the change of issues is announced later, from the event
        // loop.
        QVERIFY(issues.wait(5000));
        QCOMPARE(fixture.status.issueCount(), 0);
        // The last issue has gone, so there is no list of labels left to log.
        QVERIFY(log.linesWith(QStringLiteral("Hotkey issues")).isEmpty());
        stopGrabbingClient(holder);
    }

    void combinationsDifferingInCaseHaveOneOwner()
    {
        // Set before the fixture starts, so that registration itself meets two rows with one
        // combination: this one in lower case and window capture's default Meta+Shift+W.
        settings()->setHotkey(HotkeyIds::ScrollCapture, QStringLiteral("meta+shift+w"));
        LogCapture log(0);
        WiringFixture fixture;
        fixture.start();
        // The row that does not own the combination is the one reported, even though no other
        // program is involved.
        QCOMPARE(fixture.status.issueCount(), 1);
        QCOMPARE(fixture.status.issueLabels(), QStringLiteral("Scrolling capture"));

        QVERIFY(pressKeys(QStringLiteral("super+shift+w")));
        const QString suppressed = QStringLiteral(
            "Hotkey [scrollCapture] activation suppressed — combo meta+shift+w is owned by [windowCapture]");
        // The press reaches the second row as well, where it is dropped with this line. Waiting
        // for the line makes sure that this activation has been handled.
        QTRY_COMPARE_WITH_TIMEOUT(log.linesWith(suppressed).size(), 1, 10000);
        pressSentinel();
        // One press gives one request, and its mode, 1, is that of the owner, window capture.
        QCOMPARE(fixture.requests, (QList<Request>{{1, QStringLiteral("hotkey")}}));
    }

    void experimentalSwitchRegistersTheGatedRow()
    {
        WiringFixture fixture;
        fixture.start();
        LogCapture log(0);
        // Changed while gated off: held, not registered, and no issue.
        settings()->setHotkey(HotkeyIds::CompositeScreen, QStringLiteral("Meta+Shift+F6"));
        // A held-back change is no failure, so the status stays true although no key is grabbed.
        QVERIFY(fixture.status.isRegistered(HotkeyIds::CompositeScreen));
        QVERIFY(pressKeys(QStringLiteral("super+shift+F6")));
        pressSentinel();
        QVERIFY(fixture.requests.isEmpty());

        // Switching the features on must register the combination set in the meantime,
        // Meta+Shift+F6, and not the one the row had at start-up.
        settings()->setExperimentalFeatures(true);
        QCOMPARE(log.linesWith(QStringLiteral("Hotkey [compositeScreen] enabled (experimental features toggled)")).size(), 1);
        QVERIFY(pressKeys(QStringLiteral("super+shift+F6")));
        QTRY_COMPARE_WITH_TIMEOUT(fixture.requests, (QList<Request>{{3, QStringLiteral("hotkey")}}), 10000);

        settings()->setExperimentalFeatures(false);
        QCOMPARE(log.linesWith(QStringLiteral("Hotkey [compositeScreen] disabled (experimental features toggled)")).size(), 1);
        QVERIFY(pressKeys(QStringLiteral("super+shift+F6")));
        pressSentinel();
        // The one request is from the press while the features were on; the press after switching
        // them off added none.
        QCOMPARE(fixture.requests.size(), 1);
    }

    void changedCombinationMovesTheHotkey()
    {
        WiringFixture fixture;
        fixture.start();
        LogCapture log(0);
        // One row of each path is moved: screen capture has its own shortcut object, while region
        // capture is registered again through the platform and logs a line of its own.
        settings()->setHotkey(HotkeyIds::ScreenCapture, QStringLiteral("Meta+Shift+F7"));
        settings()->setHotkey(HotkeyIds::RegionCapture, QStringLiteral("Meta+Shift+F8"));
        QCOMPARE(log.linesWith(QStringLiteral("Hotkey [screenCapture] updated to: Meta+Shift+F7")).size(), 1);
        QCOMPARE(log.linesWith(QStringLiteral("Region hotkey re-registered: success for: Meta+Shift+F8")).size(), 1);
        // The old combinations are pressed first. If either were still grabbed, its request would
        // come ahead of the new ones and break the comparison at the end.
        QVERIFY(pressKeys(QStringLiteral("super+shift+1")));
        QVERIFY(pressKeys(QStringLiteral("super+shift+2")));
        QVERIFY(pressKeys(QStringLiteral("super+shift+F7")));
        QVERIFY(pressKeys(QStringLiteral("super+shift+F8")));
        QTRY_COMPARE_WITH_TIMEOUT(fixture.requests.size(), 2, 10000);
        pressSentinel();
        QCOMPARE(fixture.requests, (QList<Request>{{2, QStringLiteral("hotkey")}, {0, QStringLiteral("hotkey")}}));
    }

    // Every key of the chooser and Print, with modifiers openbox does not bind, on the row registered
    // through the platform facade and on a row of its own shortcut object.
    void everyKeyNameRegistersAndFires_data()
    {
        // The name is what the settings store and the keysym is what xdotool sends; they differ
        // for some keys, such as Enter and Return or PageUp and Prior.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("keysym");
        // Together the loops and the list give 26 letters, 10 digits, 12 function keys and 14
        // named keys, so 62 rows.
        for (char letter = 'A'; letter <= 'Z'; ++letter)
            QTest::newRow(QByteArray(1, letter)) << QString(QLatin1Char(letter)) << QString(QLatin1Char(letter)).toLower();
        for (char digit = '0'; digit <= '9'; ++digit)
            QTest::newRow(QByteArray(1, digit)) << QString(QLatin1Char(digit)) << QString(QLatin1Char(digit));
        for (int number = 1; number <= 12; ++number) {
            const QString name = QStringLiteral("F%1").arg(number);
            QTest::newRow(qPrintable(name)) << name << name;
        }
        const QList<QPair<QString, QString>> named{
            {"Space", "space"},   {"Enter", "Return"}, {"Tab", "Tab"},         {"Backspace", "BackSpace"},
            {"Delete", "Delete"}, {"Home", "Home"},    {"End", "End"},         {"PageUp", "Prior"},
            {"PageDown", "Next"}, {"Left", "Left"},    {"Right", "Right"},     {"Up", "Up"},
            {"Down", "Down"},     {"Print", "Print"},
        };
        for (const auto& [name, keysym] : named)
            QTest::newRow(qPrintable(name)) << name << keysym;
    }

    void everyKeyNameRegistersAndFires()
    {
        QFETCH(QString, name);
        QFETCH(QString, keysym);
        const QString text = QStringLiteral("Ctrl+Alt+Shift+") + name;
        const QString keys = QStringLiteral("ctrl+alt+shift+") + keysym;
        QVERIFY(settings()->isValidHotkey(text));
        WiringFixture fixture;
        fixture.start();

        settings()->setHotkey(HotkeyIds::RegionCapture, text);
        QVERIFY(fixture.status.isRegistered(HotkeyIds::RegionCapture));
        QVERIFY(pressKeys(keys));
        QTRY_COMPARE_WITH_TIMEOUT(fixture.requests, (QList<Request>{{0, QStringLiteral("hotkey")}}), 10000);

        // The region row must let go of the combination first. If both rows had it, only one of
        // them would own it and the other would be reported as an issue.
        settings()->setHotkey(HotkeyIds::RegionCapture, QString());
        settings()->setHotkey(HotkeyIds::ScreenCapture, text);
        QVERIFY(fixture.status.isRegistered(HotkeyIds::ScreenCapture));
        QVERIFY(pressKeys(keys));
        QTRY_COMPARE_WITH_TIMEOUT(fixture.requests.size(), 2, 10000);
        // The mode tells which row answered: 0 came from the region row before, 2 must now come
        // from the screen row.
        QCOMPARE(fixture.requests.last(), Request(2, QStringLiteral("hotkey")));
    }

    // Enter names the main key and the keypad's: both fire, and both grabs go when the row lets go.
    void enterHoldsBothKeys_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("then");
        QTest::newRow("platform row, re-keyed") << HotkeyIds::RegionCapture << 0 << "Ctrl+Alt+Shift+F9";
        QTest::newRow("platform row, cleared") << HotkeyIds::RegionCapture << 0 << "";
        QTest::newRow("shortcut row, re-keyed") << HotkeyIds::ScreenCapture << 2 << "Ctrl+Alt+Shift+F9";
        QTest::newRow("shortcut row, cleared") << HotkeyIds::ScreenCapture << 2 << "";
    }

    void enterHoldsBothKeys()
    {
        QFETCH(QString, id);
        QFETCH(int, mode);
        QFETCH(QString, then);
        WiringFixture fixture;
        fixture.start();
        settings()->setHotkey(id, QStringLiteral("Ctrl+Alt+Shift+Enter"));
        QVERIFY(fixture.status.isRegistered(id));
        // The grabbing client takes X modifier names, so this is the same set that the key presses
        // spell as ctrl+alt+shift.
        const QString modifiers = QStringLiteral("control,mod1,shift");
        for (const QString& keysym : {QStringLiteral("Return"), QStringLiteral("KP_Enter")}) {
            // A client that cannot get its grab is returned as null, which here is the wanted
            // result: the key is already held by the program. Both keys are tried, since holding
            // one says nothing about the other.
            QVERIFY2(startGrabbingClient(modifiers, keysym) == nullptr, qPrintable(keysym));
            // Counting from the current size lets each of the two keys prove its own request: 0 to
            // 1 for Return, then 1 to 2 for KP_Enter.
            const qsizetype before = fixture.requests.size();
            QVERIFY(pressKeys(QStringLiteral("ctrl+alt+shift+") + keysym));
            QTRY_COMPARE_WITH_TIMEOUT(fixture.requests.size(), before + 1, 10000);
            QCOMPARE(fixture.requests.last(), Request(mode, QStringLiteral("hotkey")));
        }

        settings()->setHotkey(id, then);
        // The same probe the other way round: another client must now get both keys. Each client
        // is stopped again, so that the next data row finds them free.
        for (const QString& keysym : {QStringLiteral("Return"), QStringLiteral("KP_Enter")}) {
            auto client = startGrabbingClient(modifiers, keysym);
            QVERIFY2(client != nullptr, qPrintable(keysym));
            stopGrabbingClient(client);
        }
    }

    // "Cmd" names the Command key, Super here, for the platform row and for the question whether
    // another program holds the combination.
    void cmdIsSuper()
    {
        auto holder = startGrabbingClient(QStringLiteral("mod4,shift"), QStringLiteral("4"));
        QVERIFY(holder != nullptr);
        WiringFixture fixture;
        fixture.start();
        // Both spellings must find the holder, while the free neighbour Cmd+Shift+5 and a key name
        // that does not exist report no conflict.
        QVERIFY(fixture.platform.conflictsWithSystemShortcut(QStringLiteral("Cmd+Shift+4")));
        QVERIFY(fixture.platform.conflictsWithSystemShortcut(QStringLiteral("Meta+Shift+4")));
        QVERIFY(!fixture.platform.conflictsWithSystemShortcut(QStringLiteral("Cmd+Shift+5")));
        QVERIFY(!fixture.platform.conflictsWithSystemShortcut(QStringLiteral("Meta+Shift+Foo")));
        stopGrabbingClient(holder);
        // Asking again after the holder has gone gives a new answer, so the result follows the
        // present state of the X server.
        QVERIFY(!fixture.platform.conflictsWithSystemShortcut(QStringLiteral("Cmd+Shift+4")));

        QVERIFY(settings()->isValidHotkey(QStringLiteral("Cmd+Shift+4")));
        settings()->setHotkey(HotkeyIds::RegionCapture, QStringLiteral("Cmd+Shift+4"));
        QVERIFY(fixture.status.isRegistered(HotkeyIds::RegionCapture));
        QVERIFY(pressKeys(QStringLiteral("super+shift+4")));
        QTRY_COMPARE_WITH_TIMEOUT(fixture.requests, (QList<Request>{{0, QStringLiteral("hotkey")}}), 10000);
    }

    void pressWhileRecordingCompletesTheRecording_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("combination");
        QTest::newRow("shortcut row") << HotkeyIds::ScreenCapture << "Meta+Shift+1";
        QTest::newRow("platform row") << HotkeyIds::RegionCapture << "Meta+Shift+2";
    }

    void pressWhileRecordingCompletesTheRecording()
    {
        QFETCH(QString, id);
        QFETCH(QString, combination);
        WiringFixture fixture;
        fixture.start();
        // Recording can end in two ways, and the test needs both signals to tell a completed
        // recording from a cancelled one.
        QSignalSpy recorded(&fixture.platform, &CrossPlatformManager::keyRecorded);
        QSignalSpy canceled(&fixture.platform, &CrossPlatformManager::keyRecordingCanceled);
        LogCapture log(0);
        fixture.platform.startKeyRecording();
        QVERIFY(fixture.platform.isKeyRecording());
        // The recorder's keyboard grab keeps presses from the hotkeys; the guard is met by the activation itself.
        if (id == HotkeyIds::RegionCapture)
            emit fixture.platform.hotkeyActivated();
        else
            emit fixture.shortcutFor(combination)->activated();
        QVERIFY(!fixture.platform.isKeyRecording());
        QCOMPARE(recorded.count(), 1);
        // The recorder receives the combination of the row that was activated, since no key was
        // pressed that it could have read.
        QCOMPARE(recorded.first().first().toString(), combination);
        QCOMPARE(canceled.count(), 0);
        // The activation is used up by the recording and must not start a capture as well.
        QVERIFY(fixture.requests.isEmpty());
        QCOMPARE(log.linesWith(QStringLiteral("Hotkey [%1] pressed during recording — completing capture with its combo: %2")
                                   .arg(id, combination)).size(), 1);
    }

    void pressDuringAScanIsIgnored()
    {
        WiringFixture fixture;
        fixture.start();
        fixture.scanSession->start();
        QVERIFY(fixture.scanSession->active());
        LogCapture log(0);
        QVERIFY(pressKeys(QStringLiteral("super+shift+1")));
        // The ignored press is waited for by its log line before the session ends; dismissing
        // earlier could let that press through as a request.
        QTRY_COMPARE_WITH_TIMEOUT(log.linesWith(QStringLiteral("Hotkey [screenCapture] ignored during Scan Codes session")).size(),
                                  1, 10000);
        fixture.scanSession->dismiss();
        QVERIFY(pressKeys(QStringLiteral("super+shift+1")));
        // The same keys work as soon as the session is dismissed, and a total of 1 also shows that
        // the earlier press left no request behind.
        QTRY_COMPARE_WITH_TIMEOUT(fixture.requests.size(), 1, 10000);
    }

    void rowWithoutActionIsSkipped()
    {
        // Null targets are enough here because the test presses no hotkey and so never runs an
        // action; only the presence of a row in the table matters.
        GlobalHotkeyWiring::ActionTable actions = GlobalHotkeyWiring::actionTable(nullptr, nullptr);
        actions.remove(HotkeyIds::OcrCapture);
        LogCapture log(0);
        WiringFixture fixture;
        fixture.start(actions);
        QCOMPARE(log.linesWith(QStringLiteral("Hotkey [ocrCapture] has no action handler — skipped")).size(), 1);
        QVERIFY(log.linesWith(QStringLiteral("Hotkey [ocrCapture] registered")).isEmpty());
        // The row is passed over before a shortcut object is made for it, so nothing of it remains
        // to hold the keys.
        QVERIFY(fixture.shortcutFor(QStringLiteral("Meta+Shift+O")) == nullptr);
        // Its combination is free for another client.
        auto client = startGrabbingClient(QStringLiteral("mod4,shift"), QStringLiteral("o"));
        QVERIFY(client != nullptr);
        stopGrabbingClient(client);
    }

    void conflictIsLogged()
    {
        WiringFixture fixture;
        fixture.start();
        LogCapture log(0);
        // The conflict is filled in by hand and sent through the platform's signal, so the logging
        // is tested without a second program holding the keys.
        HotkeyConflict conflict;
        conflict.requested = QKeySequence(QStringLiteral("Meta+Shift+2"));
        conflict.conflictingApp = QStringLiteral("another application");
        conflict.suggestions = {QStringLiteral("Ctrl+Shift+2"), QStringLiteral("Alt+Shift+2")};
        emit fixture.platform.hotkeyConflict(conflict);
        QCOMPARE(log.linesWith(QStringLiteral("Hotkey conflict detected for: Meta+Shift+2")).size(), 1);
        QCOMPARE(log.linesWith(QStringLiteral("Conflicting with: another application")).size(), 1);
        // The suggestions are joined in their given order into a single line.
        QCOMPARE(log.linesWith(QStringLiteral("Suggestions: Ctrl+Shift+2, Alt+Shift+2")).size(), 1);
    }

private:
    // Presses the sentinel and waits for it: a press sent before it would have arrived first.
    void pressSentinel()
    {
        // The spy is set up before the keys are sent, so it cannot miss the activation.
        QSignalSpy activated(m_sentinel.get(), &GlobalHotkey::activated);
        QVERIFY(pressKeys(QStringLiteral("ctrl+shift+F12")));
        QVERIFY(activated.wait(10000));
    }

    // Held for one test at a time: made in init() and released in cleanup(), outside the fixture,
    // so that the wiring under test knows nothing of it.
    std::unique_ptr<GlobalHotkey> m_sentinel;
};

KESTRELIO_TEMP_CONFIG_MAIN_WITH(QApplication, TestGlobalHotkeyWiring)

#include "tst_globalhotkeywiring.moc"
