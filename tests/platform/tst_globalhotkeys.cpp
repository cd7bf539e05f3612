/*
 * Sends real key presses through an X server and checks which hotkeys fire and who holds a
 * combination. Where a hotkey must fire, the test waits for activated(); where it must stay
 * silent, it presses the sentinel and then counts. Ownership is checked from outside: a second
 * client tries to grab the same keys, and getting one back means the combination was free. Grabs,
 * locks and the keyboard mapping belong to the whole server, so a test has to stop its clients and
 * undo its changes before the next one starts.
 */
#include "x11/x11hotkey.h"
#include "x11/x11keygrabber.h"
#include "x11/x11hotkeymanager.h"
#include "x11testsupport.h"

#include <QAbstractNativeEventFilter>
#include <QSignalSpy>
#include <QTest>

#include <xcb/xcb_keysyms.h>

using namespace X11TestSupport;
using GrabResult = X11KeyGrabber::GrabResult;

namespace {

// Counts the key presses reported to the root window; filters installed later see events first.
class RootKeyPressCounter : public QAbstractNativeEventFilter
{
public:
    // Counts from construction to destruction, and needs the application object to exist already.
    explicit RootKeyPressCounter(xcb_window_t root)
        : m_root(root)
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~RootKeyPressCounter() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        // The cast alone proves nothing; the fields are read only after eventType has matched, so
        // the order of the conditions below matters. Masking out 0x80, the bit that marks events
        // sent by another client, lets those count too. The window check leaves out presses that
        // are reported to windows other than the root.
        const auto* event = static_cast<const xcb_key_press_event_t*>(message);
        if (eventType == "xcb_generic_event_t" && (event->response_type & ~0x80) == XCB_KEY_PRESS
            && event->event == m_root)
            ++count;
        // False passes the event on, so that the hotkeys under test still receive it.
        return false;
    }

    // Includes the presses that the server repeats while a key is held down.
    int count = 0;

private:
    xcb_window_t m_root;
};

// The first key that carries the keysym, or 0 when none does.
xcb_keycode_t keycodeOf(xcb_keysym_t keysym)
{
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(QtX11Connection::connection());
    // The list is allocated for the caller and ends with XCB_NO_SYMBOL; it is null when no key
    // carries the keysym. Only its first entry is used, even if several keys match.
    xcb_keycode_t* keycodes = xcb_key_symbols_get_keycode(symbols, keysym);
    const xcb_keycode_t keycode = keycodes != nullptr ? keycodes[0] : 0;
    std::free(keycodes);
    xcb_key_symbols_free(symbols);
    return keycode;
}

// Gives one key a single keysym in the server's keyboard mapping while it lives, as xmodmap would,
// and then puts the key's own keysyms back.
class KeyRemapping
{
public:
    // Reads the key's keysyms, keeps them for the destructor and writes a list of the same length
    // back. For a key with seven keysyms that is the new one followed by six times XCB_NO_SYMBOL.
    KeyRemapping(xcb_keycode_t keycode, xcb_keysym_t keysym)
        : m_keycode(keycode)
    {
        xcb_connection_t* connection = QtX11Connection::connection();
        // Without a reply m_ownKeysyms stays empty, which makes isValid() false and leaves the
        // destructor nothing to restore.
        xcb_get_keyboard_mapping_reply_t* reply =
            xcb_get_keyboard_mapping_reply(connection, xcb_get_keyboard_mapping(connection, keycode, 1), nullptr);
        if (reply == nullptr)
            return;
        const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(reply);
        // Copied before the reply is freed, because the keysyms lie inside it.
        m_ownKeysyms.assign(keysyms, keysyms + xcb_get_keyboard_mapping_keysyms_length(reply));
        std::free(reply);
        std::vector<xcb_keysym_t> remapped(m_ownKeysyms.size(), XCB_NO_SYMBOL);
        if (!remapped.empty())
            remapped.front() = keysym;
        change(remapped);
    }

    // Puts the old list back when the scope ends, also when a failed check leaves the test early.
    ~KeyRemapping() { change(m_ownKeysyms); }

    bool isValid() const { return !m_ownKeysyms.empty(); }

private:
    void change(const std::vector<xcb_keysym_t>& keysyms)
    {
        // An empty list means that nothing was read from the server, so there is nothing to write.
        if (keysyms.empty())
            return;
        xcb_connection_t* connection = QtX11Connection::connection();
        // The request covers one key, starting at m_keycode, with as many keysyms as the list
        // holds.
        xcb_change_keyboard_mapping(connection, 1, m_keycode, quint8(keysyms.size()), keysyms.data());
        // xcb buffers its requests; without the flush the change might not reach the server while
        // the test is already waiting for its effect.
        xcb_flush(connection);
    }

    xcb_keycode_t m_keycode;
    std::vector<xcb_keysym_t> m_ownKeysyms;
};

}

// Global hotkeys against a real X server: key presses come from xdotool, and a second client of
// the test's own grabs combinations first.
class TestGlobalHotkeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(QtX11Connection::connection() != nullptr);
        // Every "did not fire" check presses this registered combination afterwards and waits for
        // it: the server delivers key events in order, so a missed event would have come first.
        m_sentinel = std::make_unique<X11Hotkey>(QKeySequence(QStringLiteral("Ctrl+Shift+F12")), true);
        // Without the sentinel none of the checks for silence could finish, so the run stops here
        // if it cannot be registered.
        QVERIFY(m_sentinel->isRegistered());
    }

    void cleanupTestCase() { m_sentinel.reset(); }

    void firesWithEveryLockState_data()
    {
        QTest::addColumn<QStringList>("locks");
        QTest::addColumn<quint16>("lockMask");
        // The locks are part of the modifier state an X grab has to match exactly. A hotkey that
        // is to work with any of them therefore needs four states: none, Caps Lock, Num Lock and
        // both.
        QTest::newRow("no lock") << QStringList{} << quint16(0);
        QTest::newRow("caps lock") << QStringList{"Caps_Lock"} << quint16(XCB_MOD_MASK_LOCK);
        // Num Lock is expected on Mod2, its usual place in the keyboard map.
        QTest::newRow("num lock") << QStringList{"Num_Lock"} << quint16(XCB_MOD_MASK_2);
        QTest::newRow("caps and num lock") << QStringList{"Caps_Lock", "Num_Lock"}
                                           << quint16(XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2);
    }

    void firesWithEveryLockState()
    {
        QFETCH(QStringList, locks);
        QFETCH(quint16, lockMask);
        X11Hotkey hotkey(QKeySequence(QStringLiteral("Ctrl+Shift+F9")), true);
        QVERIFY(hotkey.isRegistered());
        QSignalSpy activated(&hotkey, &X11Hotkey::activated);

        toggleLocks(locks);
        // Read while the locks are on but compared only after they are off again, because a
        // failing comparison returns at once and would leave them on for the tests that follow.
        const quint16 locksOn = modifierState() & (XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2);
        QVERIFY(pressKeys(QStringLiteral("ctrl+shift+F9")));
        const bool fired = activated.wait(10000);
        // Pressing the same keys again switches the locks back off.
        toggleLocks(locks);
        QCOMPARE(locksOn, lockMask);
        QVERIFY(fired);
        // One press must give one activation, however many lock states are grabbed for it.
        QCOMPARE(activated.count(), 1);
    }

    void firesForTheExactCombinationOnly_data()
    {
        QTest::addColumn<QString>("registered");
        QTest::addColumn<QString>("pressed");
        QTest::addColumn<bool>("fires");
        QTest::newRow("same combination") << "Ctrl+Shift+F9" << "ctrl+shift+F9" << true;
        QTest::newRow("a modifier missing") << "Ctrl+Shift+F9" << "ctrl+F9" << false;
        // Ctrl+Shift+Alt+F9 contains the registered keys, yet the additional modifier has to keep
        // the hotkey silent.
        QTest::newRow("an extra modifier") << "Ctrl+Shift+F9" << "ctrl+shift+alt+F9" << false;
        QTest::newRow("another key") << "Ctrl+Shift+F9" << "ctrl+shift+F8" << false;
        QTest::newRow("meta is super") << "Meta+Shift+J" << "super+shift+j" << true;
        QTest::newRow("ctrl is not super") << "Ctrl+Shift+J" << "super+shift+j" << false;
        QTest::newRow("letter without modifiers") << "K" << "k" << true;
    }

    void firesForTheExactCombinationOnly()
    {
        QFETCH(QString, registered);
        QFETCH(QString, pressed);
        QFETCH(bool, fires);
        X11Hotkey hotkey(QKeySequence(registered), true);
        QVERIFY(hotkey.isRegistered());
        QSignalSpy activated(&hotkey, &X11Hotkey::activated);
        QVERIFY(pressKeys(pressed));
        // Once the sentinel has fired, an activation by the keys before it would already have been
        // counted.
        pressSentinel();
        QCOMPARE(activated.count(), fires ? 1 : 0);
    }

    void firesOncePerPressWhileTheKeyRepeats()
    {
        X11Hotkey hotkey(QKeySequence(QStringLiteral("Ctrl+Shift+F9")), true);
        QSignalSpy activated(&hotkey, &X11Hotkey::activated);
        RootKeyPressCounter presses(QtX11Connection::rootWindow());
        // Held past the server's auto-repeat delay, the key sends one press after another.
        QVERIFY(xdotool({"keydown", "ctrl+shift+F9", "sleep", "1.5", "keyup", "F9", "keyup", "shift", "keyup", "ctrl"}));
        pressSentinel();
        // Guards the next check: had the key not repeated, a single activation would prove
        // nothing.
        QVERIFY2(presses.count > 2, "the key did not repeat");
        QCOMPARE(activated.count(), 1);
        // The release in between makes this a new press, so the count has to go from 1 to 2.
        QVERIFY(pressKeys(QStringLiteral("ctrl+shift+F9")));
        QVERIFY(activated.wait(10000));
        QCOMPARE(activated.count(), 2);
    }

    void stopsFiringOnceUnregistered()
    {
        X11Hotkey hotkey(QKeySequence(QStringLiteral("Ctrl+Shift+F9")), true);
        QSignalSpy activated(&hotkey, &X11Hotkey::activated);
        // The return value tells whether the change worked, so true here goes together with
        // isRegistered() being false.
        QVERIFY(hotkey.setRegistered(false));
        QVERIFY(!hotkey.isRegistered());
        QVERIFY(pressKeys(QStringLiteral("ctrl+shift+F9")));
        pressSentinel();
        QCOMPARE(activated.count(), 0);

        // The grab is really gone: another client can take the combination now.
        auto client = startGrabbingClient(QStringLiteral("control,shift"), QStringLiteral("F9"));
        QVERIFY(client != nullptr);
        stopGrabbingClient(client);
    }

    void destroyingReleasesTheGrab()
    {
        {
            X11Hotkey hotkey(QKeySequence(QStringLiteral("Ctrl+Shift+F9")), true);
            QVERIFY(hotkey.isRegistered());
        }
        // The hotkey went out of scope with its grab still in place, so only the destructor can
        // have freed the combination.
        auto client = startGrabbingClient(QStringLiteral("control,shift"), QStringLiteral("F9"));
        QVERIFY(client != nullptr);
        stopGrabbingClient(client);
    }

    void rekeyingMovesTheGrab_data()
    {
        // autoRegister decides whether the new sequence is grabbed at once or only stored. Without
        // startRegistered the hotkey has no sequence at all before the change.
        QTest::addColumn<bool>("startRegistered");
        QTest::addColumn<bool>("autoRegister");
        QTest::newRow("registered, re-registered") << true << true;
        QTest::newRow("registered, held only") << true << false;
        QTest::newRow("made without a sequence, registered") << false << true;
        QTest::newRow("made without a sequence, held only") << false << false;
    }

    void rekeyingMovesTheGrab()
    {
        QFETCH(bool, startRegistered);
        QFETCH(bool, autoRegister);
        X11Hotkey hotkey;
        QVERIFY(!hotkey.isRegistered());
        if (startRegistered)
            QVERIFY(hotkey.setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+F9")), true));
        QSignalSpy activated(&hotkey, &X11Hotkey::activated);

        // The result says whether the hotkey ended up registered, so false is the expected answer
        // when the sequence is only stored.
        QCOMPARE(hotkey.setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+F8")), autoRegister), autoRegister);
        QCOMPARE(hotkey.isRegistered(), autoRegister);
        QCOMPARE(hotkey.shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+F8")));
        QVERIFY(pressKeys(QStringLiteral("ctrl+shift+F9")));
        QVERIFY(pressKeys(QStringLiteral("ctrl+shift+F8")));
        pressSentinel();
        // F9 and F8 were both pressed. Had the old grab survived, the registered rows would count
        // 2 and the others 1.
        QCOMPARE(activated.count(), autoRegister ? 1 : 0);

        // The old combination is free for another client; a held-only one registers later.
        auto client = startGrabbingClient(QStringLiteral("control,shift"), QStringLiteral("F9"));
        QVERIFY(client != nullptr);
        stopGrabbingClient(client);
        // Also has to return true in the rows where the hotkey is registered already.
        QVERIFY(hotkey.setRegistered(true));
        QVERIFY(pressKeys(QStringLiteral("ctrl+shift+F8")));
        QVERIFY(activated.wait(10000));
    }

    void rekeyingOntoAHeldCombinationFails()
    {
        X11Hotkey hotkey(QKeySequence(QStringLiteral("Ctrl+Shift+F9")), true);
        auto holder = startGrabbingClient(QStringLiteral("control,shift"), QStringLiteral("F10"));
        QVERIFY(holder != nullptr);
        // Changing the sequence is not undone on failure: the hotkey ends up with neither the new
        // combination nor the old one.
        QVERIFY(!hotkey.setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+F10")), true));
        QCOMPARE(hotkey.lastResult(), GrabResult::HeldByAnotherClient);
        // The combination it had before was given back all the same.
        auto client = startGrabbingClient(QStringLiteral("control,shift"), QStringLiteral("F9"));
        QVERIFY(client != nullptr);
        stopGrabbingClient(client);
        stopGrabbingClient(holder);
        // The refusal is not final; once the other client is gone, the same hotkey can register.
        QVERIFY(hotkey.setRegistered(true));
    }

    void sharedCombinationStaysUntilItsLastUser()
    {
        // Both hotkeys are in this process and use the same combination, which must not count as a
        // conflict between them.
        X11Hotkey first(QKeySequence(QStringLiteral("Ctrl+Shift+F9")), true);
        X11Hotkey second(QKeySequence(QStringLiteral("Ctrl+Shift+F9")), true);
        QVERIFY(first.isRegistered());
        QVERIFY(second.isRegistered());
        QSignalSpy activated(&second, &X11Hotkey::activated);
        // Releasing one user must leave the server's grab in place, or the second hotkey would go
        // silent while still saying it is registered.
        first.setRegistered(false);
        QVERIFY(pressKeys(QStringLiteral("ctrl+shift+F9")));
        QVERIFY(activated.wait(10000));
    }

    void combinationHeldElsewhereIsAConflict_data()
    {
        QTest::addColumn<QString>("heldState");
        QTest::addColumn<QStringList>("ourOtherStates");
        // Each row has the other client hold one of the four lock states and lists the remaining
        // three, which the hotkey could have grabbed.
        QTest::newRow("plain") << "control,shift" << QStringList{"control,shift,lock", "control,shift,mod2",
                                                                 "control,shift,lock,mod2"};
        QTest::newRow("only with caps lock") << "control,shift,lock"
                                             << QStringList{"control,shift", "control,shift,mod2",
                                                            "control,shift,lock,mod2"};
        QTest::newRow("only with both locks") << "control,shift,lock,mod2"
                                              << QStringList{"control,shift", "control,shift,lock",
                                                             "control,shift,mod2"};
    }

    void combinationHeldElsewhereIsAConflict()
    {
        QFETCH(QString, heldState);
        QFETCH(QStringList, ourOtherStates);
        auto holder = startGrabbingClient(heldState, QStringLiteral("F10"));
        QVERIFY(holder != nullptr);

        X11Hotkey hotkey(QKeySequence(QStringLiteral("Ctrl+Shift+F10")), true);
        // One state held elsewhere is enough to refuse the whole combination; otherwise the hotkey
        // would work or fail depending on the locks.
        QVERIFY(!hotkey.isRegistered());
        QCOMPARE(hotkey.lastResult(), GrabResult::HeldByAnotherClient);
        QVERIFY(X11KeyGrabber::instance()->isHeldByAnotherClient(X11KeyCombination::fromKeySequence(hotkey.shortcut())));

        // The grabs that had succeeded were given back: other clients can take those states.
        for (const QString& state : std::as_const(ourOtherStates)) {
            // Each state is tried and released in turn. A grab left over from the refused
            // registration would make its attempt fail.
            auto other = startGrabbingClient(state, QStringLiteral("F10"));
            QVERIFY2(other != nullptr, qPrintable(state));
            stopGrabbingClient(other);
        }
        stopGrabbingClient(holder);
        // With the holder gone all four states are free, so the same object registers without
        // being made again.
        QVERIFY(hotkey.setRegistered(true));
    }

    void probingLeavesNoGrabBehind()
    {
        const auto combination = X11KeyCombination::fromKeySequence(QKeySequence(QStringLiteral("Ctrl+Shift+F11")));
        // X has no request that tells whether a key is grabbed, so finding out means trying to
        // grab it, and that attempt must leave nothing behind.
        QVERIFY(!X11KeyGrabber::instance()->isHeldByAnotherClient(combination));
        QVERIFY(!X11KeyGrabber::instance()->holds(combination));
        auto client = startGrabbingClient(QStringLiteral("control,shift"), QStringLiteral("F11"));
        QVERIFY(client != nullptr);
        stopGrabbingClient(client);
    }

    void ownCombinationIsNoConflict()
    {
        X11Hotkey hotkey(QKeySequence(QStringLiteral("Ctrl+Shift+F11")), true);
        QVERIFY(hotkey.isRegistered());
        // The question is about other clients, so a grab held by this process must answer false.
        QVERIFY(!X11KeyGrabber::instance()->isHeldByAnotherClient(X11KeyCombination::fromKeySequence(hotkey.shortcut())));
        // Asking did not cost us the grab.
        QVERIFY(hotkey.isRegistered());
        // The flag alone could be out of date; a real press shows that the server still has the
        // grab.
        QSignalSpy activated(&hotkey, &X11Hotkey::activated);
        QVERIFY(pressKeys(QStringLiteral("ctrl+shift+F11")));
        QVERIFY(activated.wait(10000));
    }

    void survivesAKeyboardMappingChange()
    {
        X11Hotkey hotkey(QKeySequence(QStringLiteral("Ctrl+Shift+F9")), true);
        QSignalSpy activated(&hotkey, &X11Hotkey::activated);
        // xdotool maps F35, which no key has, to a spare key for the press and then restores the map.
        QVERIFY(pressKeys(QStringLiteral("F35")));
        // The sentinel is a registered hotkey too, so its firing shows that it came through the
        // mapping change as well.
        pressSentinel();
        QVERIFY(hotkey.isRegistered());
        QVERIFY(pressKeys(QStringLiteral("ctrl+shift+F9")));
        QVERIFY(activated.wait(10000));
    }

    void grabLostToAMappingChangeIsNoRegistration_data()
    {
        QTest::addColumn<int>("remappedKey");
        QTest::addColumn<int>("newKey");
        QTest::addColumn<bool>("newKeyHeldElsewhere");
        // The F9 key now sends F8, so no key is left that carries F9.
        QTest::newRow("F9 moved off its key") << int(Qt::Key_F9) << int(Qt::Key_F8) << false;
        // The F8 key now sends F9 too, so F9 sits on two keys. The other client already holds the
        // second one with Ctrl+Shift, and the combination can no longer be held in full.
        QTest::newRow("F9 also on a key another client holds") << int(Qt::Key_F8) << int(Qt::Key_F9) << true;
    }

    void grabLostToAMappingChangeIsNoRegistration()
    {
        QFETCH(int, remappedKey);
        QFETCH(int, newKey);
        QFETCH(bool, newKeyHeldElsewhere);
        std::unique_ptr<QProcess> holder;
        if (newKeyHeldElsewhere) {
            // The holder takes the key under its old name, before the mapping changes.
            holder = startGrabbingClient(QStringLiteral("control,shift"), QKeySequence(remappedKey).toString());
            QVERIFY(holder != nullptr);
        }
        const QKeySequence sequence(QStringLiteral("Ctrl+Shift+F9"));
        X11Hotkey hotkey(sequence, true);
        // The manager and the hotkey share the combination, so the loss has to reach both of them.
        X11HotkeyManager manager;
        QVERIFY(hotkey.isRegistered());
        QVERIFY(manager.registerHotkey(sequence));
        QSignalSpy lost(X11KeyGrabber::instance(), &X11KeyGrabber::grabLost);
        QSignalSpy activated(&hotkey, &X11Hotkey::activated);
        QSignalSpy managerActivated(&manager, &PlatformHotkeyManager::hotkeyActivated);
        {
            // Looked up before the remapping, after which the keysym may no longer lead to this
            // key.
            const xcb_keycode_t keycode = keycodeOf(X11KeyCombination::keysymForQtKey(remappedKey));
            QVERIFY(keycode != 0);
            // Lives until the end of this block; leaving it restores the key.
            KeyRemapping remapping(keycode, X11KeyCombination::keysymForQtKey(newKey));
            QVERIFY(remapping.isValid());
            // The loss is noticed when the mapping event arrives, so the event loop has to run
            // first.
            QVERIFY(lost.wait(10000));
            QCOMPARE(lost.first().first().value<X11KeyCombination>(), X11KeyCombination::fromKeySequence(sequence));
            QVERIFY(!hotkey.isRegistered());
            // The two rows lose the grab for different reasons, so the test only requires that the
            // result is no longer a success.
            QVERIFY(hotkey.lastResult() != GrabResult::Grabbed);
            QVERIFY(!manager.isHotkeyRegistered());

            QVERIFY(pressKeys(QStringLiteral("ctrl+shift+F9")));
            pressSentinel();
        }
        // The old mapping is back, but a lost registration must not come back by itself: the press
        // has to stay without effect until someone registers again.
        QVERIFY(pressKeys(QStringLiteral("ctrl+shift+F9")));
        pressSentinel();
        QCOMPARE(activated.count(), 0);
        QCOMPARE(managerActivated.count(), 0);
        // The sentinel's key was not touched, so its registration must have survived the same
        // event.
        QVERIFY(m_sentinel->isRegistered());

        // Nothing of the lost grab stayed behind: another client can take the combination.
        stopGrabbingClient(holder);
        auto client = startGrabbingClient(QStringLiteral("control,shift"), QStringLiteral("F9"));
        QVERIFY(client != nullptr);
        stopGrabbingClient(client);
    }

    void combinationsWithoutAKeyAreRefused_data()
    {
        QTest::addColumn<QKeySequence>("sequence");
        QTest::newRow("empty") << QKeySequence();
        QTest::newRow("modifiers alone") << QKeySequence(Qt::ControlModifier | Qt::ShiftModifier);
        QTest::newRow("key without keysym") << QKeySequence(Qt::ControlModifier | Qt::Key_LaunchMail);
        // Unlike the row before, this key does have a keysym, but no key on the keyboard carries
        // it. Both cases end in the same result.
        QTest::newRow("keysym on no key") << QKeySequence(Qt::ControlModifier | Qt::Key_F35);
    }

    void combinationsWithoutAKeyAreRefused()
    {
        QFETCH(QKeySequence, sequence);
        X11Hotkey hotkey(sequence, true);
        // Refusal shows in the state and in lastResult(); the constructor has no return value to
        // report it.
        QVERIFY(!hotkey.isRegistered());
        QCOMPARE(hotkey.lastResult(), GrabResult::NoKeyForKeysym);
    }

    void managerRegistersAndFires()
    {
        X11HotkeyManager manager;
        QSignalSpy activated(&manager, &PlatformHotkeyManager::hotkeyActivated);
        QSignalSpy conflicts(&manager, &PlatformHotkeyManager::hotkeyConflict);
        // With Shift the 2 key types another character on many layouts. X grabs keys and not
        // characters, so a sequence written with the digit still has to fire.
        QVERIFY(manager.registerHotkey(QKeySequence(QStringLiteral("Meta+Shift+2"))));
        QVERIFY(manager.isHotkeyRegistered());
        QVERIFY(pressKeys(QStringLiteral("super+shift+2")));
        QVERIFY(activated.wait(10000));
        QCOMPARE(conflicts.count(), 0);

        manager.unregisterHotkey();
        QVERIFY(!manager.isHotkeyRegistered());
        QVERIFY(pressKeys(QStringLiteral("super+shift+2")));
        pressSentinel();
        // The count stays at the 1 from the first press; the press after unregistering must add
        // nothing.
        QCOMPARE(activated.count(), 1);
    }

    void managerKeepsOnlyTheLatestRegistration()
    {
        X11HotkeyManager manager;
        QSignalSpy activated(&manager, &PlatformHotkeyManager::hotkeyActivated);
        QVERIFY(manager.registerHotkey(QKeySequence(QStringLiteral("Ctrl+Shift+F9"))));
        // Takes the place of the first registration without an unregisterHotkey() in between.
        QVERIFY(manager.registerHotkey(QKeySequence(QStringLiteral("Ctrl+Shift+F8"))));
        QVERIFY(pressKeys(QStringLiteral("ctrl+shift+F9")));
        QVERIFY(pressKeys(QStringLiteral("ctrl+shift+F8")));
        QVERIFY(activated.wait(10000));
        pressSentinel();
        // F9 was pressed before F8, so a leftover first grab would have made the count 2.
        QCOMPARE(activated.count(), 1);
        auto client = startGrabbingClient(QStringLiteral("control,shift"), QStringLiteral("F9"));
        QVERIFY(client != nullptr);
        stopGrabbingClient(client);
    }

    void managerReportsACombinationHeldElsewhere()
    {
        // mod4 is the modifier that Qt calls Meta and xdotool calls super, so the client holds
        // exactly Meta+Shift+2.
        auto holder = startGrabbingClient(QStringLiteral("mod4,shift"), QStringLiteral("2"));
        QVERIFY(holder != nullptr);
        X11HotkeyManager manager;
        QSignalSpy conflicts(&manager, &PlatformHotkeyManager::hotkeyConflict);
        const QKeySequence sequence(QStringLiteral("Meta+Shift+2"));
        QVERIFY(manager.conflictsWithSystemShortcut(sequence));

        QVERIFY(!manager.registerHotkey(sequence));
        QVERIFY(!manager.isHotkeyRegistered());
        // The spy was already there when conflictsWithSystemShortcut() was called, so a count of 1
        // means that only the failed registration sends the signal.
        QCOMPARE(conflicts.count(), 1);
        const auto conflict = conflicts.first().first().value<HotkeyConflict>();
        QCOMPARE(conflict.requested, sequence);
        QCOMPARE(conflict.conflictingApp, QStringLiteral("another application"));
        QCOMPARE(conflict.notSystemShortcut, 1);
        // Compared in order: first the same key under other modifiers, then other keys. The
        // refused combination itself is not among them.
        QCOMPARE(conflict.suggestions,
                 (QStringList{"Ctrl+Shift+2", "Alt+Shift+2", "Meta+Shift+9", "Ctrl+Shift+S", "Alt+Shift+S"}));

        // A failed registration leaves no grab of ours behind.
        QSignalSpy activated(&manager, &PlatformHotkeyManager::hotkeyActivated);
        QVERIFY(pressKeys(QStringLiteral("super+shift+2")));
        pressSentinel();
        QCOMPARE(activated.count(), 0);

        stopGrabbingClient(holder);
        QVERIFY(!manager.conflictsWithSystemShortcut(sequence));
        QVERIFY(manager.registerHotkey(sequence));
        // Once the manager holds the combination itself, asking again must not report its own grab
        // as a conflict.
        QVERIFY(!manager.conflictsWithSystemShortcut(sequence));
        QVERIFY(manager.isHotkeyRegistered());
    }

private:
    // Each press flips a lock, so calling this twice with the same list returns to the starting
    // state.
    static void toggleLocks(const QStringList& locks)
    {
        for (const QString& lock : locks)
            QVERIFY(pressKeys(lock));
    }

    // Call it after the keys under test; when it returns, the key events sent before it have been
    // handled.
    void pressSentinel()
    {
        // A new spy for each call, made before the press, so an earlier activation cannot end the
        // wait.
        QSignalSpy sentinel(m_sentinel.get(), &X11Hotkey::activated);
        QVERIFY(pressKeys(QStringLiteral("ctrl+shift+F12")));
        QVERIFY(sentinel.wait(10000));
    }

    std::unique_ptr<X11Hotkey> m_sentinel;
};

QTEST_MAIN(TestGlobalHotkeys)
#include "tst_globalhotkeys.moc"
