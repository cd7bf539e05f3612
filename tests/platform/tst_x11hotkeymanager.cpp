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
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("screenshot of a region") << "Meta+Shift+4"
            << QStringList{"Meta+Shift+5", "Meta+Shift+3", "Meta+Shift+9", "Ctrl+Shift+4", "Alt+Shift+4",
                           "Ctrl+Shift+S", "Alt+Shift+S"};
        QTest::newRow("screenshot of the screen") << "Meta+Shift+3"
            << QStringList{"Meta+Shift+9", "Meta+Shift+5", "Ctrl+Shift+4", "Ctrl+Shift+3", "Alt+Shift+3",
                           "Ctrl+Shift+S", "Alt+Shift+S"};
        QTest::newRow("duplicates dropped") << "Meta+Shift+5"
            << QStringList{"Meta+Shift+9", "Meta+Shift+8", "Ctrl+Shift+5", "Alt+Shift+5", "Ctrl+Shift+S",
                           "Alt+Shift+S"};
        QTest::newRow("never itself") << "Meta+Shift+9"
            << QStringList{"Ctrl+Shift+9", "Alt+Shift+9", "Ctrl+Shift+S", "Alt+Shift+S"};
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
        QTest::newRow("region screenshot") << "Meta+Shift+4" << "Meta+Shift+9";
        QTest::newRow("screen screenshot") << "Meta+Shift+3" << "Meta+Shift+9";
        QTest::newRow("application switcher") << "Meta+Tab" << "Ctrl+Tab";
        QTest::newRow("not a system shortcut") << "Meta+Shift+2" << "Meta+Shift+2";
    }

    void suggestOptimalHotkey()
    {
        QFETCH(QString, sequence);
        QFETCH(QString, expected);
        X11HotkeyManager manager;
        QCOMPARE(manager.suggestOptimalHotkey(QKeySequence(sequence)).toString(QKeySequence::PortableText), expected);
    }

    void isSystemShortcut_data()
    {
        QTest::addColumn<QKeySequence>("sequence");
        QTest::addColumn<bool>("expected");
        QTest::newRow("region screenshot") << QKeySequence(Qt::MetaModifier | Qt::ShiftModifier | Qt::Key_4) << true;
        QTest::newRow("force quit") << QKeySequence(Qt::MetaModifier | Qt::AltModifier | Qt::Key_Escape) << true;
        QTest::newRow("lock screen") << QKeySequence(Qt::MetaModifier | Qt::ControlModifier | Qt::Key_Q) << true;
        QTest::newRow("ctrl instead of meta") << QKeySequence(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_4) << false;
        QTest::newRow("default region hotkey") << QKeySequence(Qt::MetaModifier | Qt::ShiftModifier | Qt::Key_2) << false;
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
        QTest::newRow("F13") << int(Qt::Key_F13) << "";
        QTest::newRow("return") << int(Qt::Key_Return) << "Enter";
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
        QCOMPARE(manager.keyToDisplayText(key, 0, Qt::ShiftModifier), expected);
    }

    void modifierKeysKeepTheirNamesOnLinux_data()
    {
        QTest::addColumn<int>("key");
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
        for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
            names << QString::fromLatin1(meta.property(i).name());
        QCOMPARE(names, (QStringList{"requested", "conflictingApp", "suggestions"}));
    }

    // Without an X server nothing can be grabbed: the registration must fail loudly, never pass.
    void registrationWithoutX11IsAConflict()
    {
        X11HotkeyManager manager;
        QSignalSpy conflicts(&manager, &PlatformHotkeyManager::hotkeyConflict);
        const QKeySequence sequence(QStringLiteral("Meta+Shift+3"));
        QVERIFY(!manager.registerHotkey(sequence));
        QVERIFY(!manager.isHotkeyRegistered());
        QCOMPARE(conflicts.count(), 1);
        const auto conflict = conflicts.first().first().value<HotkeyConflict>();
        QCOMPARE(conflict.requested, sequence);
        QCOMPARE(conflict.conflictingApp, QStringLiteral("System or unknown application"));
        QCOMPARE(conflict.notSystemShortcut, 0);
        QCOMPARE(conflict.suggestions, (QStringList{"Meta+Shift+9", "Meta+Shift+5", "Ctrl+Shift+4", "Ctrl+Shift+3",
                                                   "Alt+Shift+3", "Ctrl+Shift+S", "Alt+Shift+S"}));
        QVERIFY(!manager.conflictsWithSystemShortcut(sequence));
    }
};

QTEST_MAIN(TestX11HotkeyManager)
#include "tst_x11hotkeymanager.moc"
