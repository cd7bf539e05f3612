/*
 * Sends real key strokes with xdotool and checks which ones the monitor reports through its
 * callback, which it swallows and which it passes on to a focused window. Reported keys collect in
 * m_recorded and passed ones in the window's pressedKeys; init() empties both. To show that
 * something did not happen, a test presses a comma as a sentinel and waits for it, since keys
 * arrive in order. The window is shared by all tests, so a test that hides it or takes its focus
 * must make it active again.
 */
#include "x11/x11keyrecordingmonitor.h"
#include "otherclientwindow.h"
#include "x11testsupport.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QRasterWindow>
#include <QTest>

using namespace X11TestSupport;

namespace {

// Holds a Qt::Key and Qt::KeyboardModifiers as plain ints, the form in which the callback receives
// them.
struct RecordedKey
{
    int key;
    int modifiers;
};

// A focused window that notes every key press Qt hands to it.
class KeyWindow : public QRasterWindow
{
public:
    QList<int> pressedKeys;

protected:
    void keyPressEvent(QKeyEvent* event) override { pressedKeys.append(event->key()); }
};

}

// Key recording against a real X server: the monitor holds the keyboard, so combinations another
// client has grabbed reach it, and it records one combination by the keys' unshifted meaning.
class TestKeyRecordingMonitor : public QObject
{
    Q_OBJECT

private slots:
    // The window has to be active before any test, because the monitor refuses to install without
    // a focused window.
    void initTestCase()
    {
        m_window.resize(200, 100);
        m_window.show();
        m_window.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&m_window));
    }

    void init()
    {
        m_recorded.clear();
        m_window.pressedKeys.clear();
    }

    // Runs after a failed test too, so the keyboard is not left held for the next one. m_monitor
    // may be null here, which remove() accepts.
    void cleanup()
    {
        X11KeyRecordingMonitor::remove(m_monitor);
        m_monitor = nullptr;
        stopGrabbingClient(m_holder);
    }

    // An empty heldState means that no other client runs. The held columns use X modifier names,
    // where mod4 matches super and mod1 matches alt in the pressed column.
    void recordsOneCombination_data()
    {
        QTest::addColumn<QString>("heldState");
        QTest::addColumn<QString>("heldKeysym");
        QTest::addColumn<QString>("pressed");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("held by another client, shifted digit") << "mod4,shift" << "3" << "super+shift+3"
            << int(Qt::Key_3) << int(Qt::MetaModifier | Qt::ShiftModifier);
        QTest::newRow("held by another client, letter") << "control,mod1" << "t" << "ctrl+alt+t"
            << int(Qt::Key_T) << int(Qt::ControlModifier | Qt::AltModifier);
        QTest::newRow("shifted letter") << "" << "" << "ctrl+shift+a"
            << int(Qt::Key_A) << int(Qt::ControlModifier | Qt::ShiftModifier);
        QTest::newRow("function key") << "" << "" << "alt+F4" << int(Qt::Key_F4) << int(Qt::AltModifier);
        QTest::newRow("escape") << "" << "" << "Escape" << int(Qt::Key_Escape) << 0;
        QTest::newRow("keypad enter") << "" << "" << "KP_Enter" << int(Qt::Key_Enter) << 0;
        // The second Caps_Lock switches the lock off again, so later tests start from a normal
        // keyboard state.
        QTest::newRow("caps lock is no modifier") << "" << "" << "Caps_Lock shift+F9 Caps_Lock"
            << int(Qt::Key_F9) << int(Qt::ShiftModifier);
    }

    void recordsOneCombination()
    {
        QFETCH(QString, heldState);
        QFETCH(QString, heldKeysym);
        QFETCH(QString, pressed);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        // The other client takes its grab first, so the monitor has to win over a grab that
        // already exists.
        if (!heldState.isEmpty()) {
            m_holder = startGrabbingClient(heldState, heldKeysym);
            QVERIFY(m_holder != nullptr);
        }
        install();
        // Splitting at spaces lets one row send several strokes: the Caps Lock row becomes three
        // arguments after "key".
        QVERIFY(xdotool(QStringList{QStringLiteral("key")} + pressed.split(QLatin1Char(' '))));
        QTRY_COMPARE(m_recorded.size(), 1);
        QCOMPARE(m_recorded.first().key, key);
        QCOMPARE(m_recorded.first().modifiers, modifiers);
        pressSentinel();
        QVERIFY2(!m_window.pressedKeys.contains(key), "a recorded key reached the window");
    }

    void deliversWhenTheKeyIsReleased()
    {
        install();
        QVERIFY(xdotool({"keydown", "super+k"}));
        // With K still down, the sentinel proves that the press was handled and yet nothing was
        // delivered.
        pressSentinel();
        QVERIFY(m_recorded.isEmpty());
        QVERIFY(xdotool({"keyup", "k", "keyup", "super"}));
        QTRY_COMPARE(m_recorded.size(), 1);
        QCOMPARE(m_recorded.first().key, int(Qt::Key_K));
        QCOMPARE(m_recorded.first().modifiers, int(Qt::MetaModifier));
    }

    void ignoresASecondKeyWhileTheFirstIsHeld()
    {
        install();
        QVERIFY(xdotool({"keydown", "ctrl+k", "keydown", "j", "keyup", "j"}));
        pressSentinel();
        QVERIFY(m_recorded.isEmpty());
        // Ctrl goes up before K, yet the delivery still carries ControlModifier: the modifiers
        // belong to the press and are not read at the release.
        QVERIFY(xdotool({"keyup", "ctrl", "keyup", "k"}));
        QTRY_COMPARE(m_recorded.size(), 1);
        QCOMPARE(m_recorded.first().key, int(Qt::Key_K));
        QCOMPARE(m_recorded.first().modifiers, int(Qt::ControlModifier));
    }

    // One installation delivers once. Afterwards the monitor still swallows b, F5 and space, so
    // the comma is the only key the window sees.
    void swallowsRecordableKeysAfterTheDelivery()
    {
        install();
        QVERIFY(pressKeys(QStringLiteral("a")));
        QTRY_COMPARE(m_recorded.size(), 1);
        QVERIFY(xdotool({"key", "b", "F5", "space"}));
        pressSentinel();
        QCOMPARE(m_recorded.size(), 1);
        QCOMPARE(m_window.pressedKeys, QList<int>{Qt::Key_Comma});
    }

    void removingGivesTheKeyboardBack()
    {
        m_holder = startGrabbingClient(QStringLiteral("mod4,shift"), QStringLiteral("3"));
        QVERIFY(m_holder != nullptr);
        install();
        X11KeyRecordingMonitor::remove(m_monitor);
        // Cleared so that cleanup() does not remove the same monitor twice.
        m_monitor = nullptr;
        // Without our keyboard grab the other client's grab takes the combination again.
        QVERIFY(pressKeys(QStringLiteral("super+shift+3")));
        pressSentinel();
        QVERIFY(!m_window.pressedKeys.contains(Qt::Key_3));
        // Shift+3 may arrive as the digit or as the number sign, so both must be absent.
        QVERIFY(!m_window.pressedKeys.contains(Qt::Key_NumberSign));
        QVERIFY(m_recorded.isEmpty());
    }

    void changesNothingWhileAnotherApplicationIsInFront()
    {
        install();
        OtherClientWindow other(QRect(300, 0, 100, 100));
        QVERIFY(other.isValid());
        other.takeFocus();
        // Focus changes arrive asynchronously; keys sent earlier could still be recorded.
        QTRY_COMPARE(QGuiApplication::applicationState(), Qt::ApplicationInactive);
        QVERIFY(pressKeys(QStringLiteral("ctrl+a")));
        pressSentinel();
        QVERIFY(m_recorded.isEmpty());
        QVERIFY2(m_window.pressedKeys.contains(Qt::Key_A), "the monitor swallowed the key");

        // The same monitor records again once the window is active, without a new install().
        m_window.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&m_window));
        QVERIFY(pressKeys(QStringLiteral("ctrl+b")));
        QTRY_COMPARE(m_recorded.size(), 1);
        QCOMPARE(m_recorded.first().key, int(Qt::Key_B));
        QCOMPARE(m_recorded.first().modifiers, int(Qt::ControlModifier));
    }

    void refusesWithoutACallbackOrAFocusedWindow()
    {
        QVERIFY(X11KeyRecordingMonitor::install({}) == nullptr);
        X11KeyRecordingMonitor::remove(nullptr);

        m_window.hide();
        QTRY_VERIFY(QGuiApplication::focusWindow() == nullptr);
        QVERIFY(X11KeyRecordingMonitor::install([](int, int) {}) == nullptr);
        // Restores the shared window for whichever test runs next.
        m_window.show();
        m_window.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&m_window));
    }

private:
    void install()
    {
        // The callback captures this, so the monitor must be removed before the test object goes
        // away; cleanup() does that.
        m_monitor = X11KeyRecordingMonitor::install([this](int key, int modifiers) {
            m_recorded.append({key, modifiers});
        });
        QVERIFY(m_monitor != nullptr);
    }

    // Punctuation is not recordable and reaches the window, after every key pressed before it.
    void pressSentinel()
    {
        // Waiting for one more comma than before keeps an earlier one from ending the wait too
        // soon.
        const qsizetype commas = m_window.pressedKeys.count(Qt::Key_Comma);
        QVERIFY(pressKeys(QStringLiteral("comma")));
        QTRY_COMPARE(m_window.pressedKeys.count(Qt::Key_Comma), commas + 1);
    }

    KeyWindow m_window;
    QList<RecordedKey> m_recorded;
    // Opaque handle from install(); null while no monitor is installed.
    void* m_monitor = nullptr;
    std::unique_ptr<QProcess> m_holder;
};

// QTEST_MAIN creates the application object before the test object, which the QRasterWindow member
// needs.
QTEST_MAIN(TestKeyRecordingMonitor)
#include "tst_keyrecordingmonitor.moc"
