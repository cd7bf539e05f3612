/*
 * Tests CrossPlatformManager, the facade between the application and its hotkey, permission,
 * capture and text detection backends. Most tests build a Fixture, which moves fake backends into
 * a facade; they then drive it from above through its methods or from below by emitting a fake's
 * signals, and compare what comes out on the other side. Other tests use the null or the real
 * backends. The log level, the thread pool and XDG_CONFIG_HOME belong to the whole process, so a
 * test that depends on one of them sets it before it creates its facade.
 */
#include "crossplatformmanager.h"
#include "globalmousetrackingrequests.h"
#include "keysequencetext.h"
#include "logger.h"
#include "null/nullcaptureengine.h"
#include "null/nullhotkeymanager.h"
#include "null/nullpermissionmanager.h"
#include "null/nulltextdetector.h"
#include "platformcaptureengine.h"
#include "platformfactory.h"
#include "platformhotkeymanager.h"
#include "platformpermissionmanager.h"
#include "platformtextdetector.h"
#include "x11/x11keyrecordingmonitor.h"
#include "tempconfigmain.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QWindow>
#include <QtQml/qqmlextensionplugin.h>

// A statically linked QML plugin is dropped by the linker unless something refers to it; the QML
// test at the end imports this module.
Q_IMPORT_QML_PLUGIN(com_orvendale_platformPlugin)

namespace {

// The reason text that the null base classes take in their constructors. The fakes need some
// value, and no test compares it.
const QString kFake = QStringLiteral("fake");

// Keeps the last sequence instead of grabbing a key. It reports one conflict, Meta+Q, and maps
// Control to Meta, so a test can tell an answer passed on from the backend from one the facade
// made up.
class FakeHotkeyManager : public NullHotkeyManager
{
public:
    FakeHotkeyManager() : NullHotkeyManager(kFake) {}

    bool registerHotkey(const QKeySequence& sequence) override
    {
        registered = sequence;
        return true;
    }
    // The empty sequence stands for "nothing registered", which is what isHotkeyRegistered()
    // tests.
    void unregisterHotkey() override { registered = QKeySequence(); }
    bool isHotkeyRegistered() const override { return !registered.isEmpty(); }
    bool conflictsWithSystemShortcut(const QKeySequence& sequence) override { return sequence == QKeySequence(QStringLiteral("Meta+Q")); }
    int normalizeModifierKey(int qtKey) const override { return qtKey == Qt::Key_Control ? int(Qt::Key_Meta) : qtKey; }

    QKeySequence registered;
};

// Both statuses can be set by a test at any time, which plays the part of a user changing the
// system settings. The calls that would open dialogs just count.
class FakePermissionManager : public NullPermissionManager
{
public:
    FakePermissionManager() : NullPermissionManager(kFake) {}

    PermissionStatus checkScreenRecording() override { return screenRecording; }
    PermissionStatus checkAccessibility() override { return accessibility; }
    // The three request methods share this counter and the four open methods share the other, so
    // permissionSignalsAndRequests() expects totals of 3 and 4.
    void requestPermissions() override { ++requests; }
    QString getPermissionInstructions() override { return QStringLiteral("instructions"); }
    void openSystemPreferences() override { ++opened; }
    void requestScreenRecording() override { ++requests; }
    void requestAccessibility() override { ++requests; }
    void openAccessibilitySettings() override { ++opened; }
    void openExtensionsSettings() override { ++opened; }
    void openKeyboardShortcutsSettings() override { ++opened; }

    PermissionStatus screenRecording = Granted;
    PermissionStatus accessibility = Granted;
    int requests = 0;
    int opened = 0;
};

// Answers each capture call with the same frame, and window queries with whatever the test has put
// into the public fields.
class FakeCaptureEngine : public NullCaptureEngine
{
public:
    FakeCaptureEngine() : NullCaptureEngine(kFake) {}

    QImage captureScreen(int) override { return frame; }
    QImage captureWindow(qint64) override { return frame; }
    QImage captureArea(const QRect&, bool, QWindow*) override { return frame; }
    QImage captureDesktop(int) override { return frame; }
    QList<WindowInfo> listWindows() override { return windows; }
    WindowInfo getWindowAtPoint(const QPoint&) override { return hit; }
    // Window 7 alone has a region, so a result also proves that the facade passed the id through.
    QList<QRect> getVisibleRegion(qint64 windowId) override { return windowId == 7 ? visible : QList<QRect>(); }
    QImage getLatestFrame() override { return frame; }
    QImage captureFrameImage() override { return frame; }
    void probeScreenRecordingPermission() override { ++probes; }

    // The sides differ, so a swapped width and height would be noticed. The pixels are not
    // initialised; tests may compare the size but not the content.
    QImage frame = QImage(4, 3, QImage::Format_ARGB32_Premultiplied);
    QList<WindowInfo> windows;
    // Left at its default, it means that the engine found no window, which sends the facade to its
    // fallback over the window list.
    WindowInfo hit;
    QList<QRect> visible;
    // Counts how often the facade asks the engine to find out whether screen recording works
    // again.
    int probes = 0;
};

class FakeTextDetector : public NullTextDetector
{
public:
    FakeTextDetector() : NullTextDetector(kFake) {}

    bool isAvailable() const override { return true; }
    // The returned text names the mode, which shows that the accurate flag arrived unchanged.
    QList<TextLineRegion> detectTextLines(const QImage&, bool accurate) override
    {
        TextLineRegion line;
        line.text = accurate ? QStringLiteral("accurate") : QStringLiteral("fast");
        return {line};
    }
};

// A facade around fakes the test keeps pointers to.
struct Fixture
{
    Fixture()
    {
        CrossPlatformManager::PlatformObjects objects;
        objects.hotkeyManager = std::make_unique<FakeHotkeyManager>();
        objects.permissionManager = std::make_unique<FakePermissionManager>();
        objects.captureEngine = std::make_unique<FakeCaptureEngine>();
        objects.textDetector = std::make_unique<FakeTextDetector>();
        // The pointers must be taken before the move below, which empties objects. The fakes
        // themselves keep their addresses, as just the owning unique_ptr changes hands. The casts
        // are valid because the types were created a few lines above.
        hotkeys = static_cast<FakeHotkeyManager*>(objects.hotkeyManager.get());
        permissions = static_cast<FakePermissionManager*>(objects.permissionManager.get());
        engine = static_cast<FakeCaptureEngine*>(objects.captureEngine.get());
        facade = std::make_unique<CrossPlatformManager>(std::move(objects));
    }

    // These pointers own nothing. Once a test resets the facade, it must not use them any more.
    FakeHotkeyManager* hotkeys;
    FakePermissionManager* permissions;
    FakeCaptureEngine* engine;
    std::unique_ptr<CrossPlatformManager> facade;
};

// One step of a requester sequence: requester index and enable; a negative index destroys
// requester -index - 1.
using RequestSteps = QList<QPair<int, bool>>;

// One synthetic key event of a recording. The modifiers are the state the event carries, so a
// press of Shift itself is listed with ShiftModifier set.
struct KeyStep
{
    QEvent::Type type;
    int key;
    Qt::KeyboardModifiers modifiers;
};

// Derives the title from the id, "Window 3" for id 3, so a test can tell which window a map was
// made from.
WindowInfo windowInfo(qint64 id, const QRect& bounds)
{
    WindowInfo info;
    info.windowId = id;
    info.title = QStringLiteral("Window %1").arg(id);
    info.appName = QStringLiteral("app");
    info.bounds = bounds;
    return info;
}

}

// The macro specialises a template of the global namespace, so it stands outside the unnamed
// namespace that holds KeyStep.
Q_DECLARE_METATYPE(KeyStep)

class TestCrossPlatformManager : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and data row. windowAtPoint() raises the level to Debug, and
    // this keeps that from reaching later tests.
    void init() { Logger::s_logLevel = Logger::Info; }

    void factoryCreatesEveryPlatformObject()
    {
        // The pointers are dropped at once: this checks that the factory hands out an object of
        // each kind, not what the object can do.
        QVERIFY(PlatformFactory::createHotkeyManager());
        QVERIFY(PlatformFactory::createPermissionManager());
        QVERIFY(PlatformFactory::createCaptureEngine());
        QVERIFY(PlatformFactory::createTextDetector());
        CrossPlatformManager facade;
        QVERIFY(facade.getCaptureEngine() != nullptr);
        // PlatformObjects holds its engine by unique_ptr; a QObject parent would be a second
        // owner.
        QVERIFY(facade.getCaptureEngine()->parent() == nullptr);
        QCOMPARE(facade.getPlatformName(), QStringLiteral("Linux"));
    }

    void hotkeysAreRelayed()
    {
        Fixture fixture;
        QSignalSpy activated(fixture.facade.get(), &CrossPlatformManager::hotkeyActivated);
        QSignalSpy conflicts(fixture.facade.get(), &CrossPlatformManager::hotkeyConflict);
        // Downwards the facade must pass the sequence on unchanged; upwards one backend signal
        // must become exactly one facade signal.
        QVERIFY(fixture.facade->registerHotkey(QKeySequence(QStringLiteral("Meta+Shift+2"))));
        QCOMPARE(fixture.hotkeys->registered, QKeySequence(QStringLiteral("Meta+Shift+2")));
        emit fixture.hotkeys->hotkeyActivated();
        QCOMPARE(activated.count(), 1);
        HotkeyConflict conflict;
        conflict.requested = QKeySequence(QStringLiteral("Meta+Shift+4"));
        conflict.suggestions = {QStringLiteral("Meta+Alt+4")};
        // The expected warning has to be announced before the emit that causes it. Qt Test fails
        // the test if the message does not come. The plus signs are escaped because the text is a
        // pattern.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Hotkey conflict: Meta\\+Shift\\+4")));
        emit fixture.hotkeys->hotkeyConflict(conflict);
        QCOMPARE(conflicts.count(), 1);
        // The conflict travels as a QVariant in the spy, so its fields are compared one by one
        // after the round trip.
        const auto relayed = conflicts.at(0).at(0).value<HotkeyConflict>();
        QCOMPARE(relayed.requested, conflict.requested);
        QCOMPARE(relayed.suggestions, conflict.suggestions);
        QVERIFY(fixture.facade->conflictsWithSystemShortcut(QStringLiteral("Meta+Q")));
        QVERIFY(!fixture.facade->conflictsWithSystemShortcut(QStringLiteral("Meta+Shift+2")));
        QCOMPARE(fixture.facade->normalizeCaptureModifier(Qt::Key_Control), int(Qt::Key_Meta));
        fixture.facade->unregisterHotkey();
        QVERIFY(fixture.hotkeys->registered.isEmpty());
    }

    // Every missing platform object is its null backend: nothing is granted, every grab is refused.
    void withoutPlatformObjects()
    {
        CrossPlatformManager facade(CrossPlatformManager::PlatformObjects{});
        QVERIFY(dynamic_cast<NullCaptureEngine*>(facade.getCaptureEngine()));
        // The backends put in for missing objects share one reason text. It is read from the
        // engine here and then expected in the hotkey warning, the capture errors and the
        // permission instructions.
        const QString notProvided = static_cast<NullCaptureEngine*>(facade.getCaptureEngine())->reason();
        QVERIFY(!notProvided.isEmpty());
        // The reason is free text and may hold characters with a meaning in a pattern, so it is
        // escaped.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("\\[NullHotkeyManager\\] Cannot register Meta\\+1: ")
                                                              + QRegularExpression::escape(notProvided)));
        QVERIFY(!facade.registerHotkey(QKeySequence(QStringLiteral("Meta+1"))));
        QVERIFY(!facade.conflictsWithSystemShortcut(QStringLiteral("Meta+Q")));
        // Unlike the fake, the null backend leaves the key as it is.
        QCOMPARE(facade.normalizeCaptureModifier(Qt::Key_Control), int(Qt::Key_Control));
        // The two statuses differ, NotDetermined and Denied, yet both count as not granted in the
        // checks that follow.
        QCOMPARE(facade.checkScreenRecording(), NotDetermined);
        QCOMPARE(facade.checkAccessibility(), Denied);
        QVERIFY(!facade.hasScreenRecordingPermission());
        QVERIFY(!facade.hasAccessibilityPermission());
        QCOMPARE(facade.getPermissionInstructions(), notProvided);
        QVERIFY(facade.needsPermissions());
        const QRegularExpression refused(QStringLiteral("Capture error: ") + QRegularExpression::escape(notProvided));
        QSignalSpy errors(&facade, &CrossPlatformManager::captureError);
        // One ignoreMessage() covers one message, so it is repeated before each capture that is to
        // be refused.
        QTest::ignoreMessage(QtCriticalMsg, refused);
        QVERIFY(facade.captureScreen(0).isNull());
        QTest::ignoreMessage(QtCriticalMsg, refused);
        QVERIFY(facade.captureArea(QRect(0, 0, 10, 10), true, nullptr).isNull());
        // The refusal shows twice for the caller: as a null image and as one captureError per
        // attempt.
        QCOMPARE(errors.count(), 2);
        QVERIFY(facade.latestFrameImage().isNull());
        QVERIFY(facade.getWindowList().isEmpty());
        QVERIFY(facade.getWindowAtPoint(5, 5).isEmpty());
        QVERIFY(facade.getVisibleWindowRegion(7).isEmpty());
        QVERIFY(!facade.isTextDetectionAvailable());
        QVERIFY(facade.detectTextLines(QImage(8, 8, QImage::Format_RGB32), true).isEmpty());
        QSignalSpy changed(&facade, &CrossPlatformManager::permissionsChanged);
        // A refresh announces permissionsChanged even though no status has changed; polling,
        // tested further down, does not.
        facade.refreshPermissions();
        QCOMPARE(changed.count(), 1);
    }

    void capturePassThroughs()
    {
        Fixture fixture;
        // True although both fake statuses are Granted, so this answer must not be read as "a
        // permission is missing".
        QVERIFY(fixture.facade->needsPermissions());
        QCOMPARE(fixture.facade->captureScreen(0).size(), QSize(4, 3));
        fixture.facade->setShowCursor(true);
        // The setting has to reach the engine's own field, and the facade must report the same
        // value back.
        QVERIFY(fixture.engine->showCursor);
        QVERIFY(fixture.facade->showCursor());
        QVERIFY(fixture.facade->isTextDetectionAvailable());
        // value(0) gives a default line for an empty list, so a missing result fails the
        // comparison instead of stopping the program.
        QCOMPARE(fixture.facade->detectTextLines(QImage(8, 8, QImage::Format_RGB32), true).value(0).text, QStringLiteral("accurate"));
        QSignalSpy completed(fixture.facade.get(), &CrossPlatformManager::captureCompleted);
        QSignalSpy errors(fixture.facade.get(), &CrossPlatformManager::captureError);
        // Emitting on the fake stands for a capture that finishes by itself, without a call from
        // the facade.
        emit fixture.engine->captureCompleted(fixture.engine->frame);
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("Capture error: denied")));
        emit fixture.engine->captureError(QStringLiteral("denied"));
        QCOMPARE(completed.count(), 1);
        QCOMPARE(errors.value(0).value(0).toString(), QStringLiteral("denied"));
    }

    void windowMaps()
    {
        Fixture fixture;
        fixture.engine->windows = {windowInfo(3, QRect(10, 20, 100, 50)), windowInfo(7, QRect(0, 0, 400, 300))};
        const QVariantList list = fixture.facade->getWindowList();
        // Windows become maps in the engine's order, which matters because the fallback lookup
        // takes the first match.
        QCOMPARE(list.size(), 2);
        const QVariantMap first = list.at(0).toMap();
        QCOMPARE(first.value(QStringLiteral("windowId")).toLongLong(), 3);
        QCOMPARE(first.value(QStringLiteral("title")).toString(), QStringLiteral("Window 3"));
        QCOMPARE(first.value(QStringLiteral("appName")).toString(), QStringLiteral("app"));
        QCOMPARE(first.value(QStringLiteral("x")).toInt(), 10);
        QCOMPARE(first.value(QStringLiteral("y")).toInt(), 20);
        QCOMPARE(first.value(QStringLiteral("width")).toInt(), 100);
        QCOMPARE(first.value(QStringLiteral("height")).toInt(), 50);

        // Window 7 is 400 wide and the part from x = 10 to 109, where window 3 lies, is left out:
        // 110 + 290 = 400. The two pieces must stay separate entries in their order.
        fixture.engine->visible = {QRect(0, 0, 10, 300), QRect(110, 0, 290, 300)};
        const QVariantList region = fixture.facade->getVisibleWindowRegion(7);
        QCOMPARE(region.size(), 2);
        // Compares the whole map, so an additional key would fail as well as a wrong value.
        QCOMPARE(region.at(1).toMap(), (QVariantMap{{QStringLiteral("x"), 110}, {QStringLiteral("y"), 0},
                                                    {QStringLiteral("width"), 290}, {QStringLiteral("height"), 300}}));
    }

    void windowAtPoint_data()
    {
        QTest::addColumn<qint64>("primaryHit");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<qint64>("expected");
        QTest::addColumn<bool>("fallback");
        QTest::newRow("engine finds it") << qint64(7) << QPoint(50, 50) << qint64(7) << false;
        // The point (50, 40) lies in both windows. Window 3 comes first in the list and wins.
        QTest::newRow("fallback, first in list order") << qint64(0) << QPoint(50, 40) << qint64(3) << true;
        // The rectangle starts at (10, 20) and measures 100 by 50, so its last pixel is (109, 69).
        // One step further, (110, 70) belongs to window 7 alone.
        QTest::newRow("fallback, right edge included") << qint64(0) << QPoint(109, 69) << qint64(3) << true;
        QTest::newRow("fallback, just outside the first") << qint64(0) << QPoint(110, 70) << qint64(7) << true;
        QTest::newRow("over the desktop") << qint64(0) << QPoint(900, 900) << qint64(0) << true;
    }

    void windowAtPoint()
    {
        QFETCH(qint64, primaryHit);
        QFETCH(QPoint, point);
        QFETCH(qint64, expected);
        QFETCH(bool, fallback);
        // The two messages expected below are debug messages, which the Info level set by init()
        // would hold back.
        Logger::s_logLevel = Logger::Debug;
        Fixture fixture;
        fixture.engine->windows = {windowInfo(3, QRect(10, 20, 100, 50)), windowInfo(7, QRect(0, 0, 400, 300))};
        // A default WindowInfo is the engine's "not found" and starts the fallback; a real hit
        // must be returned without it.
        fixture.engine->hit = primaryHit ? windowInfo(primaryHit, QRect(0, 0, 400, 300)) : WindowInfo();
        if (fallback)
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("Primary lookup failed, trying fallback iteration")));
        // Expected in the desktop row alone, after the fallback message, since both lookups have
        // then failed.
        if (expected == 0)
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("No window found at point")));
        const QVariantMap map = fixture.facade->getWindowAtPoint(point.x(), point.y());
        QCOMPARE(map.value(QStringLiteral("windowId")).toLongLong(), expected);
        // Nothing found is an empty map, not a map with a zero id. The line above cannot tell
        // these apart, because a missing key also converts to 0.
        QCOMPARE(map.isEmpty(), expected == 0);
    }

    void keyRecording_data()
    {
        QTest::addColumn<QList<KeyStep>>("steps");
        QTest::addColumn<QStringList>("recorded");
        QTest::addColumn<int>("canceled");
        QTest::addColumn<bool>("stillRecording");
        const Qt::KeyboardModifiers superShift = Qt::MetaModifier | Qt::ShiftModifier;
        // Modifier presses alone do not finish a recording. The text has a fixed order whatever
        // was pressed first: Shift goes down before Meta here, yet the result is "Meta+Shift+4".
        QTest::newRow("Super+Shift+4") << QList<KeyStep>{{QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier},
                                                         {QEvent::KeyPress, Qt::Key_Meta, superShift},
                                                         {QEvent::KeyPress, Qt::Key_4, superShift}}
                                       << QStringList{"Meta+Shift+4"} << 0 << false;
        QTest::newRow("Ctrl+Shift+S") << QList<KeyStep>{{QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier}}
                                      << QStringList{"Ctrl+Shift+S"} << 0 << false;
        QTest::newRow("Alt+Shift+S") << QList<KeyStep>{{QEvent::KeyPress, Qt::Key_S, Qt::AltModifier | Qt::ShiftModifier}}
                                     << QStringList{"Alt+Shift+S"} << 0 << false;
        // Pins the full order of the modifiers in the text: Ctrl, Meta, Alt, Shift, then the key.
        QTest::newRow("every modifier") << QList<KeyStep>{{QEvent::KeyPress, Qt::Key_K,
                                                           Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier | Qt::ShiftModifier}}
                                        << QStringList{"Ctrl+Meta+Alt+Shift+K"} << 0 << false;
        QTest::newRow("function key alone") << QList<KeyStep>{{QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier}}
                                            << QStringList{"F5"} << 0 << false;
        // There is no press in this row: a release of Print must be enough to record it.
        QTest::newRow("Print on release") << QList<KeyStep>{{QEvent::KeyRelease, Qt::Key_Print, Qt::NoModifier}}
                                          << QStringList{"Print"} << 0 << false;
        // Pressing and letting go of modifiers neither records nor cancels; the recorder goes on
        // waiting for a key.
        QTest::newRow("modifiers alone") << QList<KeyStep>{{QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier},
                                                           {QEvent::KeyPress, Qt::Key_Meta, superShift},
                                                           {QEvent::KeyRelease, Qt::Key_Meta, superShift},
                                                           {QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier}}
                                         << QStringList{} << 0 << true;
        // Escape ends the recording, so the A that follows must not be recorded.
        QTest::newRow("Escape cancels") << QList<KeyStep>{{QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier},
                                                          {QEvent::KeyPress, Qt::Key_A, Qt::NoModifier}}
                                        << QStringList{} << 1 << false;
        // A key without a usable name leaves the recording open, and the next valid combination is
        // the one that counts.
        QTest::newRow("unusable key is swallowed") << QList<KeyStep>{{QEvent::KeyPress, Qt::Key_BracketLeft, Qt::NoModifier},
                                                                     {QEvent::KeyPress, Qt::Key_A, Qt::MetaModifier}}
                                                   << QStringList{"Meta+A"} << 0 << false;
        QTest::newRow("only the first combination") << QList<KeyStep>{{QEvent::KeyPress, Qt::Key_A, Qt::NoModifier},
                                                                      {QEvent::KeyPress, Qt::Key_B, Qt::NoModifier}}
                                                    << QStringList{"A"} << 0 << false;
    }

    void keyRecording()
    {
        QFETCH(QList<KeyStep>, steps);
        QFETCH(QStringList, recorded);
        QFETCH(int, canceled);
        QFETCH(bool, stillRecording);
        Fixture fixture;
        CrossPlatformManager* facade = fixture.facade.get();
        QStringList texts;
        int cancels = 0;
        // Whoever hears the result finds recording already over.
        connect(facade, &CrossPlatformManager::keyRecorded, this, [&](const QString& text) {
            // A failed QVERIFY returns from the lambda alone, not from the test, but the failure
            // is still recorded.
            QVERIFY(!facade->isKeyRecording());
            texts << text;
        });
        connect(facade, &CrossPlatformManager::keyRecordingCanceled, this, [&] {
            QVERIFY(!facade->isKeyRecording());
            ++cancels;
        });
        QWindow window;
        facade->startKeyRecording();
        // Starting twice is deliberate: the second call must not open a new generation, which
        // would make callbacks handed out for the running recording stale.
        facade->startKeyRecording();
        QCOMPARE(facade->m_keyRecordingGeneration, quint64(1));
        for (const KeyStep& step : std::as_const(steps)) {
            // The window is not shown and the facade is not told of it, so the keys must be caught
            // on an application-wide path. sendEvent() delivers at once, so the results can be
            // compared right after the loop.
            QKeyEvent event(step.type, step.key, step.modifiers);
            QCoreApplication::sendEvent(&window, &event);
        }
        QCOMPARE(texts, recorded);
        QCOMPARE(cancels, canceled);
        QCOMPARE(facade->isKeyRecording(), stillRecording);
    }

    // Every text the recorder writes, for every key it names and every set of modifiers, reads back to
    // that key and those modifiers (the keypad's Enter as the main one, which it is recorded as).
    void everyRecordedTextReadsBack()
    {
        Fixture fixture;
        CrossPlatformManager* facade = fixture.facade.get();
        QString text;
        connect(facade, &CrossPlatformManager::keyRecorded, this, [&text](const QString& recorded) { text = recorded; });
        const QList<Qt::KeyboardModifier> each{Qt::ControlModifier, Qt::MetaModifier, Qt::AltModifier, Qt::ShiftModifier};
        QList<int> keys;
        // The two ranges cover the printable Latin-1 keys and the special keys from Escape on.
        // Keys without a name are skipped below.
        for (int key = Qt::Key_Space; key <= Qt::Key_ydiaeresis; ++key)
            keys.append(key);
        for (int key = Qt::Key_Escape; key <= Qt::Key_Direction_R; ++key)
            keys.append(key);
        int named = 0;
        for (const int key : std::as_const(keys)) {
            if (KeySequenceText::keyName(key).isEmpty())
                continue;
            ++named;
            // The bits of set pick the modifiers: 5 is binary 0101, which gives Control (bit 0)
            // and Alt (bit 2).
            for (int set = 0; set < 16; ++set) {
                Qt::KeyboardModifiers modifiers;
                for (int i = 0; i < each.size(); ++i) {
                    if (set & (1 << i))
                        modifiers |= each[i];
                }
                // Without this, a combination that was not recorded would leave the previous text
                // in place.
                text.clear();
                // A recorded key ends the recording, so each combination needs a new start.
                facade->startKeyRecording();
                facade->onNativeKeyRecorded(key, int(modifiers));
                const int readKey = key == Qt::Key_Enter ? int(Qt::Key_Return) : key;
                QVERIFY2(KeySequenceText::read(text) == QKeyCombination(modifiers, Qt::Key(readKey)), qPrintable(text));
            }
        }
        // Keeps the loop from passing with few or no named keys. Whoever names another key in
        // these ranges must raise the number; 63 keys make 63 * 16 = 1008 round trips.
        QCOMPARE(named, 63);
    }

    // Without global hotkeys a combination can still be recorded into the settings.
    void recordingWithTheNullHotkeyManagerNamesTheKey()
    {
        CrossPlatformManager facade(CrossPlatformManager::PlatformObjects{});
        QSignalSpy recorded(&facade, &CrossPlatformManager::keyRecorded);
        QWindow window;
        // The recording works on window events alone, so it must give the same text as with a
        // working hotkey backend.
        facade.startKeyRecording();
        QKeyEvent event(QEvent::KeyPress, Qt::Key_A, Qt::MetaModifier);
        QVERIFY(QCoreApplication::sendEvent(&window, &event));
        QCOMPARE(recorded.count(), 1);
        QCOMPARE(recorded.first().first().toString(), QStringLiteral("Meta+A"));
        QVERIFY(!facade.isKeyRecording());
    }

    // A callback of an earlier recording that arrives late must not end the new one.
    void nativeCallbackGenerations()
    {
        Fixture fixture;
        CrossPlatformManager* facade = fixture.facade.get();
        QSignalSpy recorded(facade, &CrossPlatformManager::keyRecorded);
        QSignalSpy canceled(facade, &CrossPlatformManager::keyRecordingCanceled);
        facade->startKeyRecording();
        // A callback belongs to the recording that was running when it was handed out.
        const KeyRecordingCallback first = facade->nativeKeyRecordingCallback();
        facade->stopKeyRecording();
        // Arrives while no recording runs.
        first(Qt::Key_A, Qt::ControlModifier);
        facade->startKeyRecording();
        const KeyRecordingCallback second = facade->nativeKeyRecordingCallback();
        // Arrives during the second recording. Neither a key nor Escape from the earlier callback
        // may end it, so both spies must still be empty.
        first(Qt::Key_B, Qt::ControlModifier);
        first(Qt::Key_Escape, 0);
        QCOMPARE(recorded.count(), 0);
        QCOMPARE(canceled.count(), 0);
        QVERIFY(facade->isKeyRecording());
        // The current callback follows the same rule as window events: an unusable key is ignored
        // and the recording goes on.
        second(Qt::Key_BracketLeft, 0);
        QVERIFY(facade->isKeyRecording());
        // The monitor reports Control as Control: no swap here.
        second(Qt::Key_S, int(Qt::ControlModifier | Qt::MetaModifier | Qt::ShiftModifier));
        QCOMPARE(recorded.value(0).value(0).toString(), QStringLiteral("Ctrl+Meta+Shift+S"));
        QVERIFY(!facade->isKeyRecording());
        facade->startKeyRecording();
        const KeyRecordingCallback third = facade->nativeKeyRecordingCallback();
        // From the current callback Escape does cancel, unlike the stale one above.
        third(Qt::Key_Escape, 0);
        QCOMPARE(canceled.count(), 1);
        facade->startKeyRecording();
        const KeyRecordingCallback orphan = facade->nativeKeyRecordingCallback();
        // The callback outlives the facade that made it. The call below must return without
        // reaching the deleted object.
        fixture.facade.reset();
        orphan(Qt::Key_A, 0);
    }

    void permissionPolling()
    {
        Fixture fixture;
        CrossPlatformManager* facade = fixture.facade.get();
        QSignalSpy changed(facade, &CrossPlatformManager::permissionsChanged);
        facade->startPermissionPolling();
        // Starting announces the state at once, so listeners need not wait one interval of 1000 ms
        // for the first answer.
        QCOMPARE(changed.count(), 1);
        QVERIFY(facade->m_permissionPollTimer->isActive());
        QCOMPARE(facade->m_permissionPollTimer->interval(), 1000);
        // The tests call the poll directly instead of waiting for the timer. Nothing has changed,
        // so no signal may come.
        facade->pollPermissions();
        QCOMPARE(changed.count(), 1);
        fixture.permissions->accessibility = Denied;
        facade->pollPermissions();
        QCOMPARE(changed.count(), 2);
        QVERIFY(!facade->property("accessibilityGranted").toBool());
        facade->pollPermissions();
        QCOMPARE(changed.count(), 2);
        // Granted to NotRequired is a change of status but not of the answer, as both count as
        // granted. Polling must stay quiet.
        fixture.permissions->screenRecording = NotRequired;
        facade->pollPermissions();
        QCOMPARE(changed.count(), 2);
        // An explicit refresh emits without comparing, which makes this the third signal.
        facade->refreshPermissions();
        QCOMPARE(changed.count(), 3);
        facade->stopPermissionPolling();
        QVERIFY(!facade->m_permissionPollTimer->isActive());
        QTimer* timer = facade->m_permissionPollTimer;
        // A restart must reuse the timer; a second one would poll twice per interval. It also
        // announces the state again, hence the fourth signal.
        facade->startPermissionPolling();
        QCOMPARE(facade->m_permissionPollTimer, timer);
        QCOMPARE(changed.count(), 4);
    }

    // While the engine reports screen recording lost, the facade says so whatever the system says.
    void engineRevocationOverridesTheSystem()
    {
        Fixture fixture;
        CrossPlatformManager* facade = fixture.facade.get();
        QSignalSpy changed(facade, &CrossPlatformManager::permissionsChanged);
        QVERIFY(facade->property("screenRecordingGranted").toBool());
        // The fake's own status stays Granted throughout this test, so the denial seen below comes
        // from the engine's signal alone.
        emit fixture.engine->screenRecordingPermissionRevoked();
        // The signal is handled later through the event loop: no change yet right after the emit,
        // one once events have run.
        QCOMPARE(changed.count(), 0);
        QTRY_COMPARE(changed.count(), 1);
        QVERIFY(!facade->property("screenRecordingGranted").toBool());
        QVERIFY(!facade->hasScreenRecordingPermission());
        QCOMPARE(fixture.engine->probes, 1);
        facade->startPermissionPolling();
        // Starting to poll adds no probe, but a poll does while the permission is lost; without
        // probes the engine would have no prompt to notice a restoration.
        QCOMPARE(fixture.engine->probes, 1);
        facade->pollPermissions();
        QCOMPARE(fixture.engine->probes, 2);
        // One signal came from the revocation and one from starting to poll. The poll itself found
        // nothing new.
        QCOMPARE(changed.count(), 2);
        emit fixture.engine->screenRecordingPermissionRestored();
        // With the engine's objection gone, the system's Granted counts again, and the value
        // remembered for later polls must follow.
        QTRY_COMPARE(changed.count(), 3);
        QVERIFY(facade->hasScreenRecordingPermission());
        QVERIFY(facade->m_lastScreenRecordingGranted);
    }

    void permissionSignalsAndRequests()
    {
        Fixture fixture;
        CrossPlatformManager* facade = fixture.facade.get();
        QSignalSpy statuses(facade, &CrossPlatformManager::permissionStatusChanged);
        QSignalSpy granted(facade, &CrossPlatformManager::permissionGranted);
        QSignalSpy revoked(facade, &CrossPlatformManager::permissionRevoked);
        // These signals pass through one to one; a revocation is also logged as a warning.
        emit fixture.permissions->permissionStatusChanged(Denied);
        emit fixture.permissions->permissionGranted();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Permission revoked")));
        emit fixture.permissions->permissionRevoked();
        QCOMPARE(statuses.value(0).value(0).value<PermissionStatus>(), Denied);
        QCOMPARE(granted.count(), 1);
        QCOMPARE(revoked.count(), 1);
        facade->requestPermissions();
        facade->requestScreenRecording();
        facade->requestAccessibility();
        // One for each of the three request calls, so none is dropped or sent twice. The four open
        // calls below are counted the same way.
        QCOMPARE(fixture.permissions->requests, 3);
        facade->openSystemPreferences();
        facade->openAccessibilitySettings();
        facade->openExtensionsSettings();
        facade->openKeyboardShortcutsSettings();
        QCOMPARE(fixture.permissions->opened, 4);
        QCOMPARE(facade->getPermissionInstructions(), QStringLiteral("instructions"));
        // The property, as user interface code reads it, must agree with the method.
        QCOMPARE(facade->property("permissionInstructions").toString(), QStringLiteral("instructions"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Unknown permission: camera")));
        // An unknown pane name is reported in the log and otherwise ignored. The known name, with
        // a source rectangle, just has to return.
        facade->openPermissionPane(QStringLiteral("camera"));
        facade->openPermissionPane(QStringLiteral("accessibility"), QRectF(1, 2, 30, 20));
    }

    void mouseTrackingRequests_data()
    {
        QTest::addColumn<RequestSteps>("steps");
        QTest::addColumn<QList<bool>>("transitions");
        // The callback reports a change between no requester and at least one. Here requester 1
        // still holds on after 0 has left, so no false follows.
        QTest::newRow("two requesters share one monitor")
            << RequestSteps{{0, true}, {1, true}, {0, false}} << QList<bool>{true};
        QTest::newRow("the last one leaving removes it")
            << RequestSteps{{0, true}, {1, true}, {0, false}, {1, false}} << QList<bool>{true, false};
        // The step -2 destroys requester 1, since 2 - 1 = 1. A requester that goes without
        // disabling must not keep the monitor alive.
        QTest::newRow("destroying the last one removes it")
            << RequestSteps{{0, true}, {1, true}, {0, false}, {-2, false}} << QList<bool>{true, false};
        // Requests form a set, not a count: a repeated enable by the same object is undone by one
        // disable.
        QTest::newRow("enabling twice needs one disable")
            << RequestSteps{{0, true}, {0, true}, {0, false}} << QList<bool>{true, false};
        QTest::newRow("disabling a stranger") << RequestSteps{{1, false}} << QList<bool>{};
        // Requester 0 has already left when it is destroyed, so no second false may come; enabling
        // requester 1 then starts anew.
        QTest::newRow("destroying a disabled requester")
            << RequestSteps{{0, true}, {0, false}, {-1, false}, {1, true}} << QList<bool>{true, false, true};
    }

    void mouseTrackingRequests()
    {
        QFETCH(RequestSteps, steps);
        QFETCH(QList<bool>, transitions);
        QList<bool> seen;
        GlobalMouseTrackingRequests requests([&seen](bool active) { seen << active; });
        // Declared after requests, so the requesters are destroyed first when the test ends. That
        // may still call back into seen, which is declared before both.
        std::array<std::unique_ptr<QObject>, 2> requesters = {std::make_unique<QObject>(), std::make_unique<QObject>()};
        for (const auto& [index, enable] : std::as_const(steps)) {
            if (index < 0)
                requesters[-index - 1].reset();
            else
                requests.setEnabled(requesters[index].get(), enable);
        }
        // A null requester must be ignored. In rows that end with nobody enabled, accepting it
        // would add a true to seen.
        requests.setEnabled(nullptr, true);
        QCOMPARE(seen, transitions);
    }

    void facadeMouseMonitorsFollowTheRequesters()
    {
        Fixture fixture;
        CrossPlatformManager* facade = fixture.facade.get();
        auto first = std::make_unique<QObject>();
        QObject second;
        facade->setGlobalMouseTrackingEnabled(first.get(), true);
        // Kept to show below that a second requester gets the same monitor, and that destroying
        // the first does not replace it while the second still needs it.
        void* monitor = facade->m_mouseMovedMonitor;
        QVERIFY(monitor != nullptr);
        facade->setGlobalMouseTrackingEnabled(&second, true);
        QCOMPARE(facade->m_mouseMovedMonitor, monitor);
        first.reset();
        QCOMPARE(facade->m_mouseMovedMonitor, monitor);
        facade->setGlobalMouseTrackingEnabled(&second, false);
        QVERIFY(facade->m_mouseMovedMonitor == nullptr);
        // Press tracking needs X11; without it the requester is still counted and nothing breaks.
        facade->setGlobalMousePressTrackingEnabled(&second, true);
        facade->setGlobalMousePressTrackingEnabled(&second, false);
        // The pointer is null in both cases: removed after the last requester left, or not created
        // at all.
        QVERIFY(facade->m_mousePressMonitor == nullptr);
    }

    void windowMask_data()
    {
        QTest::addColumn<QRectF>("requested");
        QTest::addColumn<QRegion>("mask");
        // Each value is cut on its own: 10.9 becomes 10 and 100.7 becomes 100. Rounding would give
        // 11 and 101.
        QTest::newRow("truncated toward zero") << QRectF(10.9, 20.2, 100.7, 50.2) << QRegion(10, 20, 100, 50);
        // An empty region means no mask for a QWindow, so the whole window shows again rather than
        // nothing.
        QTest::newRow("zero width clears") << QRectF(10.9, 20.2, 0, 50) << QRegion();
        QTest::newRow("negative height clears") << QRectF(0, 0, 30, -1) << QRegion();
    }

    void windowMask()
    {
        QFETCH(QRectF, requested);
        QFETCH(QRegion, mask);
        Fixture fixture;
        QWindow window;
        // Starts from another mask, so that the clearing rows differ from a call that did nothing.
        window.setMask(QRegion(1, 1, 5, 5));
        fixture.facade->setWindowMask(&window, requested.x(), requested.y(), requested.width(), requested.height());
        QCOMPARE(window.mask(), mask);
        // A null window must be tolerated; the calls come from user interface code, where a window
        // may be absent.
        fixture.facade->setWindowMask(nullptr, 1, 1, 1, 1);
        fixture.facade->clearWindowMask(&window);
        QCOMPARE(window.mask(), QRegion());
    }

    void windowOperationsWithoutWindows()
    {
        Fixture fixture;
        CrossPlatformManager* facade = fixture.facade.get();
        QCOMPARE(facade->screenAvailableGeometry(nullptr), QRect());
        QWindow window;
        // The window was not placed or shown, so it belongs to the primary screen, as a QWindow
        // does by default.
        QCOMPARE(facade->screenAvailableGeometry(&window), QGuiApplication::primaryScreen()->availableGeometry());
        QCOMPARE(facade->describeWindowPlacement(nullptr), QStringLiteral("window=null"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Cannot exclude null window from capture")));
        facade->excludeWindowFromCapture(nullptr);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Cannot toggle click-through on null window")));
        facade->setWindowClickThrough(nullptr, true);
        // A window without a platform window gets none from a z-order change.
        facade->setWindowZOrder(&window, CrossPlatformManager::AboveOverlay);
        // Creating the platform window as a side effect would fix its properties before its owner
        // has set it up.
        QVERIFY(window.handle() == nullptr);
        facade->recreateNativeWindowAfterHide(nullptr);
    }

    void eyedropperTimer()
    {
        Fixture fixture;
        CrossPlatformManager* facade = fixture.facade.get();
        facade->setEyedropperCursor(nullptr, false);
        // The timer is created on first use, so switching the cursor off beforehand must not
        // create one.
        QVERIFY(facade->m_eyedropperTimer == nullptr);
        facade->setEyedropperCursor(nullptr, true);
        QVERIFY(facade->m_eyedropperTimer->isActive());
        // An interval of 33 ms updates the cursor about 30 times a second.
        QCOMPARE(facade->m_eyedropperTimer->interval(), 33);
        QTimer* timer = facade->m_eyedropperTimer;
        facade->setEyedropperCursor(nullptr, false);
        QVERIFY(!timer->isActive());
        facade->setEyedropperCursor(nullptr, true);
        // Switching off stops the timer but keeps it for the next time, so repeated use does not
        // pile up timers.
        QCOMPARE(facade->m_eyedropperTimer, timer);
    }

    void loginItem()
    {
        QTemporaryDir config;
        // Must precede the facade, so that the autostart entry goes into the temporary directory
        // and not into the user's own configuration.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        Fixture fixture;
        CrossPlatformManager* facade = fixture.facade.get();
        QSignalSpy changed(facade, &CrossPlatformManager::startupEnabledChanged);
        QVERIFY(!facade->property("startupEnabled").toBool());
        facade->setStartupEnabled(true);
        // Asking again for the state already in force must not emit a second signal.
        facade->setStartupEnabled(true);
        QCOMPARE(changed.count(), 1);
        QVERIFY(facade->property("startupEnabled").toBool());
        QVERIFY(facade->isStartupEnabled());
        QVERIFY(QFile::exists(config.filePath(QStringLiteral("autostart/kestrelio.desktop"))));
        // The state is read back on a pool thread. Waiting for the pool and then running the event
        // loop brings the answer in; as it confirms the request, the count stays at 1.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 1);
        facade->setStartupEnabled(false);
        QCOMPARE(changed.count(), 2);
        QVERIFY(!QFile::exists(config.filePath(QStringLiteral("autostart/kestrelio.desktop"))));
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 2);
    }

    // The entry cannot be written: the property first follows the request, then the read-back.
    void loginItemReadBackCorrects()
    {
        QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        QFile blocker(config.filePath(QStringLiteral("autostart")));
        // A plain file now takes the place of the directory the entry would go into, so writing
        // the entry must fail.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        Fixture fixture;
        QSignalSpy changed(fixture.facade.get(), &CrossPlatformManager::startupEnabledChanged);
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("Autostart entry register failed")));
        fixture.facade->setStartupEnabled(true);
        // The first signal follows the request at once. The second comes when the read-back finds
        // no entry and sets the property back to false.
        QCOMPARE(changed.count(), 1);
        QTRY_COMPARE(changed.count(), 2);
        QVERIFY(!fixture.facade->property("startupEnabled").toBool());
    }

    // A read asked before a change may finish after it; its stale answer must not win.
    void overlappingLoginItemReads()
    {
        QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        Fixture fixture;
        QSignalSpy changed(fixture.facade.get(), &CrossPlatformManager::startupEnabledChanged);
        // With several threads the reads can overlap and finish in a different order from the one
        // they were asked in.
        QThreadPool::globalInstance()->setMaxThreadCount(4);
        for (int round = 0; round < 20; ++round) {
            fixture.facade->refreshStartupEnabled();
            // Even rounds enable and odd ones disable, so round 19 leaves it off. Starting from
            // off, each of the 20 rounds flips the state, which makes 20 signals; a stale answer
            // that got through would add more.
            fixture.facade->setStartupEnabled(round % 2 == 0);
        }
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        // A second pass gives events queued during the first one their turn.
        QCoreApplication::processEvents();
        QVERIFY(!fixture.facade->property("startupEnabled").toBool());
        QCOMPARE(changed.count(), 20);
    }

    // A read still under way when the facade goes is dropped: its answer reaches no facade.
    void loginItemReadOutlivingTheFacade()
    {
        QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        QThreadPool* pool = QThreadPool::globalInstance();
        const int threads = pool->maxThreadCount();
        // The pool is shared by the whole process, so its limit is put back even when a check
        // returns early.
        const auto restore = qScopeGuard([pool, threads] { pool->setMaxThreadCount(threads); });
        // The read waits behind a task that ends only once the facade is gone.
        pool->setMaxThreadCount(1);
        QSemaphore facadeGone;
        // Takes up the pool's one thread, so the read asked for below cannot start before the
        // semaphore is released.
        pool->start([&facadeGone] { facadeGone.acquire(); });
        {
            Fixture fixture;
            fixture.facade->refreshStartupEnabled();
        }
        // The fixture's scope has ended, so the read now runs with no facade to report to.
        facadeGone.release();
        // The time limit turns a stuck task into a failed test instead of an endless wait. On
        // success the blocking task has finished with the local semaphore.
        QVERIFY(pool->waitForDone(10000));
        // Delivers whatever the read has posted; an answer still aimed at the old facade would
        // strike here.
        QCoreApplication::processEvents();
    }

    void screensBumpTheGeometryGeneration()
    {
        Fixture fixture;
        QSignalSpy changed(fixture.facade.get(), &CrossPlatformManager::screenGeometryGenerationChanged);
        // Compared relative to this value, as building the facade may already have raised it.
        const int before = fixture.facade->property("screenGeometryGeneration").toInt();
        // Emitted by hand, so no real screen has to change. The facade must listen to the signal
        // itself and need not look at the rectangle.
        emit QGuiApplication::primaryScreen()->availableGeometryChanged(QRect(0, 0, 800, 600));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(fixture.facade->property("screenGeometryGeneration").toInt(), before + 1);
    }

    void userInterfaceSeesTheTypeButCannotCreateIt()
    {
        QQmlEngine engine;
        // The linked-in module lives in the resources, so the engine has to be told to look there.
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent levels(&engine);
        levels.setData(R"(
            import QtQml
            import com.orvendale.platform
            QtObject {
                property int above: CrossPlatformManager.AboveOverlay
                property int below: CrossPlatformManager.BelowPopupMenu
            }
        )", QUrl(QStringLiteral("qrc:/levels.qml")));
        std::unique_ptr<QObject> object(levels.create());
        // create() gives null when the QML does not compile; the message then shows why.
        QVERIFY2(object, qPrintable(levels.errorString()));
        // Pins the numbers behind the names, since QML reads them as plain integers.
        QCOMPARE(object->property("above").toInt(), 2);
        QCOMPARE(object->property("below").toInt(), 1);

        QQmlComponent creation(&engine);
        creation.setData(R"(
            import QtQml
            import com.orvendale.platform
            CrossPlatformManager {}
        )", QUrl(QStringLiteral("qrc:/create.qml")));
        // The type may be named for its enum values but not instantiated. This already fails when
        // the component is compiled, and the message points to the `platformManager` object to use
        // instead.
        QVERIFY(creation.isError());
        QVERIFY2(creation.errorString().contains(QLatin1String("CrossPlatformManager is exposed to QML as `platformManager`")),
                 qPrintable(creation.errorString()));
    }
};

KESTRELIO_TEMP_CONFIG_GUI_MAIN(TestCrossPlatformManager)
#include "tst_crossplatformmanager.moc"
