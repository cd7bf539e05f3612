/*
 * Checks what X11HotkeyManager answers for key sequences and single keys, mostly through data
 * tables whose rows each get a fresh manager. The tables depend on one another: a sequence that
 * isSystemShortcut() reports is replaced by suggestOptimalHotkey(), and the replacement matches
 * the first entry of suggestAlternatives() wherever both tables cover the sequence. The last test
 * follows a failed registerHotkey() to the hotkeyConflict signal, whose payload carries the same
 * suggestions.
 */
#include "x11/x11hotkeymanager.h"

#include <QMetaProperty>
#include <QSignalSpy>
#include <QTest>

// What the hotkey manager decides without a key grab: suggestions, key texts and the modifier
// naming. Runs offscreen, where no X server can hold a grab.
class TestX11HotkeyManager : public QObject
{
    Q_OBJECT

private slots:
    void suggestAlternatives_data()
    {
        // The order of the expected list counts, since the whole lists are compared.
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("print screen") << "Print"
            << QStringList{"Meta+Shift+2", "Meta+Shift+1", "Meta+Shift+9", "Ctrl+Shift+S", "Alt+Shift+S"};
        // Ends with the same Meta+Shift+9, Ctrl+Shift+S and Alt+Shift+S as the row above, but
        // without Meta+Shift+1, and each sequence appears once.
        QTest::newRow("desktop's region tool, duplicates dropped") << "Meta+Shift+S"
            << QStringList{"Meta+Shift+2", "Meta+Shift+9", "Ctrl+Shift+S", "Alt+Shift+S"};
        // Putting Ctrl or Alt in place of Meta gives Ctrl+Tab and Alt+Tab; Alt+Tab is itself a
        // system shortcut, so only Ctrl+Tab is offered.
        QTest::newRow("reserved replacement dropped") << "Meta+Tab"
            << QStringList{"Ctrl+Tab", "Meta+Shift+9", "Ctrl+Shift+S", "Alt+Shift+S"};
        // There is no second key to combine with another modifier, which leaves the three general
        // suggestions.
        QTest::newRow("super alone") << "Meta" << QStringList{"Meta+Shift+9", "Ctrl+Shift+S", "Alt+Shift+S"};
        // Meta+Shift+9 is normally one of the general suggestions; here it is left out and its
        // Ctrl and Alt variants lead the list.
        QTest::newRow("never itself") << "Meta+Shift+9"
            << QStringList{"Ctrl+Shift+9", "Alt+Shift+9", "Ctrl+Shift+S", "Alt+Shift+S"};
        // Without Meta there is no modifier to swap, and the sequence itself is left out, so two
        // of the three general suggestions remain.
        QTest::newRow("no meta") << "Ctrl+Shift+S" << QStringList{"Meta+Shift+9", "Alt+Shift+S"};
    }

    void suggestAlternatives()
    {
        QFETCH(QString, sequence);
        QFETCH(QStringList, expected);
        X11HotkeyManager manager;
        QCOMPARE(manager.suggestAlternatives(QKeySequence(sequence)), expected);
    }

    void suggestOptimalHotkey_data()
    {
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<QString>("expected");
        QTest::newRow("print screen") << "Print" << "Meta+Shift+2";
        QTest::newRow("application switcher") << "Meta+Tab" << "Ctrl+Tab";
        QTest::newRow("super alone") << "Meta" << "Meta+Shift+9";
        // A sequence that is not a system shortcut comes back unchanged, even though alternatives
        // could be listed for it.
        QTest::newRow("not a system shortcut") << "Meta+Shift+2" << "Meta+Shift+2";
        QTest::newRow("another system's screenshot key") << "Meta+Shift+4" << "Meta+Shift+4";
    }

    void suggestOptimalHotkey()
    {
        QFETCH(QString, sequence);
        QFETCH(QString, expected);
        X11HotkeyManager manager;
        // PortableText keeps the comparison independent of the locale and of native key names.
        QCOMPARE(manager.suggestOptimalHotkey(QKeySequence(sequence)).toString(QKeySequence::PortableText), expected);
    }

    void isSystemShortcut_data()
    {
        QTest::addColumn<QKeySequence>("sequence");
        QTest::addColumn<bool>("expected");
        // The rows marked false matter to the suggestions too: Ctrl+Tab and Meta+Shift+2 are
        // offered as replacements, so they must not count as system shortcuts. The screencast row
        // is parsed from text with its modifiers in an unusual order, which makes no difference
        // because QKeySequence stores modifiers as bits.
        const struct
        {
            const char* name;
            QKeySequence sequence;
            bool expected;
        } rows[] = {
            {"print screen", QKeySequence(Qt::Key_Print), true},
            {"window screenshot", QKeySequence(Qt::AltModifier | Qt::Key_Print), true},
            {"super alone", QKeySequence(Qt::Key_Meta), true},
            {"lock screen", QKeySequence(Qt::MetaModifier | Qt::Key_L), true},
            {"window switcher", QKeySequence(Qt::AltModifier | Qt::Key_Tab), true},
            {"close window", QKeySequence(Qt::AltModifier | Qt::Key_F4), true},
            {"log out", QKeySequence(Qt::ControlModifier | Qt::AltModifier | Qt::Key_Delete), true},
            {"terminal", QKeySequence(Qt::ControlModifier | Qt::AltModifier | Qt::Key_T), true},
            {"workspace switch", QKeySequence(Qt::ControlModifier | Qt::AltModifier | Qt::Key_Left), true},
            {"window to workspace", QKeySequence(Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::Key_Right), true},
            {"virtual terminal", QKeySequence(Qt::ControlModifier | Qt::AltModifier | Qt::Key_F2), true},
            {"last virtual terminal", QKeySequence(Qt::ControlModifier | Qt::AltModifier | Qt::Key_F12), true},
            {"screencast", QKeySequence(QStringLiteral("Shift+Alt+Ctrl+R")), true},
            {"another system's screenshot key", QKeySequence(Qt::MetaModifier | Qt::ShiftModifier | Qt::Key_4), false},
            {"ctrl and tab", QKeySequence(Qt::ControlModifier | Qt::Key_Tab), false},
            {"default region hotkey", QKeySequence(Qt::MetaModifier | Qt::ShiftModifier | Qt::Key_2), false},
        };
        for (const auto& row : rows)
            QTest::newRow(row.name) << row.sequence << row.expected;
    }

    void isSystemShortcut()
    {
        QFETCH(QKeySequence, sequence);
        QFETCH(bool, expected);
        X11HotkeyManager manager;
        QCOMPARE(manager.isSystemShortcut(sequence), expected);
    }

    void keyToDisplayText_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("letter") << int(Qt::Key_K) << "K";
        QTest::newRow("digit") << int(Qt::Key_0) << "0";
        QTest::newRow("first function key") << int(Qt::Key_F1) << "F1";
        QTest::newRow("last function key") << int(Qt::Key_F12) << "F12";
        // An empty text means the key has no display name here; function keys stop at F12.
        QTest::newRow("F13") << int(Qt::Key_F13) << "";
        QTest::newRow("return") << int(Qt::Key_Return) << "Enter";
        // Return and keypad Enter are different Qt keys but share one text.
        QTest::newRow("keypad enter") << int(Qt::Key_Enter) << "Enter";
        QTest::newRow("page down") << int(Qt::Key_PageDown) << "PageDown";
        QTest::newRow("print") << int(Qt::Key_Print) << "Print";
        QTest::newRow("escape") << int(Qt::Key_Escape) << "";
        QTest::newRow("insert") << int(Qt::Key_Insert) << "";
        QTest::newRow("a modifier") << int(Qt::Key_Shift) << "";
        QTest::newRow("punctuation") << int(Qt::Key_Comma) << "";
    }

    void keyToDisplayText()
    {
        QFETCH(int, key);
        QFETCH(QString, expected);
        X11HotkeyManager manager;
        // Shift is passed for every row and must not alter the text: Key_0 gives "0", not the
        // symbol Shift would type.
        QCOMPARE(manager.keyToDisplayText(key, 0, Qt::ShiftModifier), expected);
    }

    void modifierKeysKeepTheirNamesOnLinux_data()
    {
        QTest::addColumn<int>("key");
        // Qt swaps Control and Meta on macOS; here each key must come back as the same code.
        QTest::newRow("control") << int(Qt::Key_Control);
        QTest::newRow("meta") << int(Qt::Key_Meta);
        QTest::newRow("shift") << int(Qt::Key_Shift);
    }

    void modifierKeysKeepTheirNamesOnLinux()
    {
        QFETCH(int, key);
        X11HotkeyManager manager;
        QCOMPARE(manager.normalizeModifierKey(key), key);
    }

    void conflictExposesThreePropertiesToTheUi()
    {
        const QMetaObject& meta = HotkeyConflict::staticMetaObject;
        QStringList names;
        // Starting at propertyOffset() leaves out inherited properties. The list must match
        // exactly, in order of declaration, so a new property on HotkeyConflict fails this test;
        // notSystemShortcut is a member but not among the properties.
        for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
            names << QString::fromLatin1(meta.property(i).name());
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(names, (QStringList{"requested", "conflictingApp", "suggestions"}));
    }

    // Without an X server nothing can be grabbed: the registration must fail loudly, never pass.
    void registrationWithoutX11IsAConflict()
    {
        X11HotkeyManager manager;
        // Connected before registerHotkey(), and counted right after it without running an event
        // loop, so the signal has to be emitted during the call.
        QSignalSpy conflicts(&manager, &PlatformHotkeyManager::hotkeyConflict);
        const QKeySequence sequence(QStringLiteral("Print"));
        QVERIFY(!manager.registerHotkey(sequence));
        QVERIFY(!manager.isHotkeyRegistered());
        QCOMPARE(conflicts.count(), 1);
        // The first first() picks the emission, the second its only inspected argument, which
        // arrives as a QVariant.
        const auto conflict = conflicts.first().first().value<HotkeyConflict>();
        QCOMPARE(conflict.requested, sequence);
        QCOMPARE(conflict.conflictingApp, QStringLiteral("System or unknown application"));
        QCOMPARE(conflict.notSystemShortcut, 0);
        // The same five entries, in the same order, as the print screen row of
        // suggestAlternatives_data(); a change to one list needs the other changed too.
        QCOMPARE(conflict.suggestions,
                 (QStringList{"Meta+Shift+2", "Meta+Shift+1", "Meta+Shift+9", "Ctrl+Shift+S", "Alt+Shift+S"}));
        QVERIFY(manager.conflictsWithSystemShortcut(sequence));
    }
};

QTEST_MAIN(TestX11HotkeyManager)
#include "tst_x11hotkeymanager.moc"
