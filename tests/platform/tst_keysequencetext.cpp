/*
 * Checks the conversion of shortcut text such as Meta+Shift+2 to Qt key combinations, back to key
 * names, and on to the key caps shown to the user. The rows run in three groups: plain names in
 * both directions, whole texts with their refusals, and the split into a given number of caps.
 * Text that cannot be read in full must give no combination at all, not a partial one. One group
 * repeats the reading with Control as the modifier for Meta, which is how macOS needs it.
 */
#include "keysequencetext.h"

#include <QTest>

using Combination = QKeyCombination;
// Lets the optional travel through the test data table, where texts_data() declares a column of
// this type and texts() fetches it. The macro has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(std::optional<QKeyCombination>)

namespace {

// The chooser's keys and Print, each with the Qt key the text names.
const QList<QPair<QString, Qt::Key>>& everyKeyName()
{
    // Built once on first use by the lambda and then returned by reference. It holds 26 letters,
    // 10 digits, 12 function keys and 14 named keys, so 62 pairs.
    static const QList<QPair<QString, Qt::Key>> names = [] {
        QList<QPair<QString, Qt::Key>> list;
        // Qt's key codes for A to Z and 0 to 9 equal the character codes, so the cast is enough:
        // 'A' is 0x41 and so is Qt::Key_A. This holds for capitals; 'a' is 0x61 and would give
        // another code.
        for (char letter = 'A'; letter <= 'Z'; ++letter)
            list.append({QString(QLatin1Char(letter)), Qt::Key(letter)});
        for (char digit = '0'; digit <= '9'; ++digit)
            list.append({QString(QLatin1Char(digit)), Qt::Key(digit)});
        // The function key codes follow one another, so number 5 gives Qt::Key_F1 + 4, which is
        // Qt::Key_F5. The loop ends at 12 because F13 is refused in texts_data().
        for (int number = 1; number <= 12; ++number)
            list.append({QStringLiteral("F%1").arg(number), Qt::Key(Qt::Key_F1 + number - 1)});
        // Enter is paired with Qt::Key_Return, the main key. The keypad's Qt::Key_Enter is left to
        // keysWithoutAName_data(), since its name does not read back to the same key.
        list += QList<QPair<QString, Qt::Key>>{
            {QStringLiteral("Space"), Qt::Key_Space},         {QStringLiteral("Enter"), Qt::Key_Return},
            {QStringLiteral("Tab"), Qt::Key_Tab},             {QStringLiteral("Backspace"), Qt::Key_Backspace},
            {QStringLiteral("Delete"), Qt::Key_Delete},       {QStringLiteral("Home"), Qt::Key_Home},
            {QStringLiteral("End"), Qt::Key_End},             {QStringLiteral("PageUp"), Qt::Key_PageUp},
            {QStringLiteral("PageDown"), Qt::Key_PageDown},   {QStringLiteral("Left"), Qt::Key_Left},
            {QStringLiteral("Right"), Qt::Key_Right},         {QStringLiteral("Up"), Qt::Key_Up},
            {QStringLiteral("Down"), Qt::Key_Down},           {QStringLiteral("Print"), Qt::Key_Print},
        };
        return list;
    }();
    return names;
}

}

// QtTest runs the private slots as tests and takes the rows for a slot from the one with the same
// name plus _data. The pair must agree on column names and types, because QFETCH looks them up by
// name at run time.
class TestKeySequenceText : public QObject
{
    Q_OBJECT

private slots:
    void everyKeyNameReads_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("key");
        // The key goes in as an int to match the column type, and the test casts it back to
        // Qt::Key.
        for (const auto& [name, key] : everyKeyName())
            QTest::newRow(qPrintable(name)) << name << int(key);
    }

    void everyKeyNameReads()
    {
        QFETCH(QString, name);
        QFETCH(int, key);
        const Qt::KeyboardModifiers modifiers = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;
        // A name has to survive three ways: behind modifiers, alone, and back from the key. For F5
        // that means Ctrl+Alt+Shift+F5, then F5 without modifiers, then Qt::Key_F5 named "F5"
        // again.
        QCOMPARE(KeySequenceText::read(QStringLiteral("Ctrl+Alt+Shift+") + name),
                 std::optional(Combination(modifiers, Qt::Key(key))));
        QCOMPARE(KeySequenceText::read(name), std::optional(Combination(Qt::Key(key))));
        QCOMPARE(KeySequenceText::keyName(key), name);
    }

    void texts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QKeyCombination>>("combination");
        // The wrapper makes the cell an optional. A bare QKeyCombination has another type than the
        // column, and QtTest refuses such a row.
        const auto is = [](QKeyCombination combination) { return std::optional(combination); };
        // Expected where the text must be refused as a whole.
        const std::optional<QKeyCombination> none;
        QTest::newRow("default") << "Meta+Shift+2" << is(Qt::META | Qt::SHIFT | Qt::Key_2);
        QTest::newRow("PageUp, Qt's PgUp") << "Meta+Shift+PageUp" << is(Qt::META | Qt::SHIFT | Qt::Key_PageUp);
        QTest::newRow("PageDown, Qt's PgDown") << "Meta+Shift+PageDown" << is(Qt::META | Qt::SHIFT | Qt::Key_PageDown);
        QTest::newRow("Enter is the main key") << "Meta+Enter" << is(Qt::META | Qt::Key_Return);
        QTest::newRow("Cmd is Meta") << "Cmd+Shift+4" << is(Qt::META | Qt::SHIFT | Qt::Key_4);
        QTest::newRow("modifiers in any order") << "Shift+Alt+Meta+Ctrl+K"
                                                << is(Qt::CTRL | Qt::META | Qt::ALT | Qt::SHIFT | Qt::Key_K);
        QTest::newRow("lower case, as stored before") << "meta+shift+x" << is(Qt::META | Qt::SHIFT | Qt::Key_X);
        QTest::newRow("upper case") << "CTRL+ALT+PAGEDOWN" << is(Qt::CTRL | Qt::ALT | Qt::Key_PageDown);
        QTest::newRow("lower-case function key") << "cmd+f5" << is(Qt::META | Qt::Key_F5);
        QTest::newRow("blanks around names") << "Meta + Shift + 2" << is(Qt::META | Qt::SHIFT | Qt::Key_2);
        QTest::newRow("empty") << "" << none;
        // Modifiers alone are no shortcut: after the last plus there is no name left for the key.
        QTest::newRow("no key") << "Meta+Shift+" << none;
        QTest::newRow("unknown key") << "Meta+Foo" << none;
        QTest::newRow("a modifier as the key") << "Shift+Shift" << none;
        QTest::newRow("a modifier alone") << "Meta" << none;
        // Plus is the separator and has no name of its own, so it cannot be the key.
        QTest::newRow("plus as the key") << "Meta++" << none;
        // Order is free but repetition is not: a second Meta refuses the text instead of being
        // merged with the first.
        QTest::newRow("a modifier twice") << "Meta+Shift+Meta+A" << none;
        // Both names set the same modifier, so this counts as a repetition like the row above.
        QTest::newRow("Cmd and Meta are one key") << "Cmd+Meta+A" << none;
        QTest::newRow("unknown modifier") << "Hyper+A" << none;
        // Names that QKeySequence would accept are refused here; PageUp and Enter are the accepted
        // spellings for these two keys.
        QTest::newRow("Qt's name PgUp") << "Meta+PgUp" << none;
        QTest::newRow("Qt's name Return") << "Meta+Return" << none;
        QTest::newRow("Escape") << "Meta+Escape" << none;
        // Function keys run from F1 to F12, and the number takes no leading zero, so F01 is not
        // another way to write F1.
        QTest::newRow("F13") << "Meta+F13" << none;
        QTest::newRow("F0") << "F0" << none;
        QTest::newRow("F01") << "F01" << none;
        // A QKeySequence can hold several combinations in a row, but this text format stands for a
        // single one.
        QTest::newRow("two keys") << "Meta+A, Meta+B" << none;
    }

    void texts()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<QKeyCombination>, combination);
        QCOMPARE(KeySequenceText::read(text), combination);
        // sequence() must agree with read() on the same text, and a refusal becomes an empty
        // QKeySequence.
        QCOMPARE(KeySequenceText::sequence(text), combination ? QKeySequence(*combination) : QKeySequence());
    }

    // Qt on macOS calls the Command key Ctrl and the Control key Meta.
    void commandAsQtsCtrl_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QKeyCombination>("combination");
        // Meta and Cmd turn into Qt's CTRL here, and Ctrl turns into META in the third row, so the
        // two modifiers trade places.
        QTest::newRow("Meta") << "Meta+Shift+2" << (Qt::CTRL | Qt::SHIFT | Qt::Key_2);
        QTest::newRow("Cmd") << "Cmd+Alt+J" << (Qt::CTRL | Qt::ALT | Qt::Key_J);
        QTest::newRow("Ctrl") << "Ctrl+K" << (Qt::META | Qt::Key_K);
        // With both present the swap gives the same set again. It must not be mistaken for one
        // modifier written twice.
        QTest::newRow("both") << "Ctrl+Meta+K" << (Qt::CTRL | Qt::META | Qt::Key_K);
    }

    void commandAsQtsCtrl()
    {
        QFETCH(QString, text);
        QFETCH(QKeyCombination, combination);
        // The second argument is the Qt modifier that Meta stands for. texts() leaves it out and
        // expects Qt::META for the same names.
        QCOMPARE(KeySequenceText::read(text, Qt::ControlModifier), std::optional(combination));
    }

    void keysWithoutAName_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("name");
        // Two keys share this name, but read() turns "Enter" into Qt::Key_Return, so naming a key
        // and reading the name back does not restore Qt::Key_Enter.
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << "Enter";
        QTest::newRow("Escape") << int(Qt::Key_Escape) << "";
        QTest::newRow("F13") << int(Qt::Key_F13) << "";
        QTest::newRow("Insert") << int(Qt::Key_Insert) << "";
        QTest::newRow("bracket") << int(Qt::Key_BracketLeft) << "";
        QTest::newRow("Shift") << int(Qt::Key_Shift) << "";
    }

    void keysWithoutAName()
    {
        QFETCH(int, key);
        QFETCH(QString, name);
        QCOMPARE(KeySequenceText::keyName(key), name);
    }

    // The caps of the desk monitor's shortcut: the Linux names in a fixed order, whatever the stored
    // order and case; no macOS symbol anywhere.
    void keyCaps_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("capCount");
        QTest::addColumn<QStringList>("caps");
        // Meta and Cmd both appear as Super, and in these rows the list has as many entries as
        // capCount asks for.
        QTest::newRow("the region shortcut") << "Meta+Shift+2" << 3 << QStringList{"Super", "Shift", "2"};
        QTest::newRow("stored in another order") << "shift+meta+2" << 3 << QStringList{"Super", "Shift", "2"};
        QTest::newRow("Cmd") << "Cmd+Shift+2" << 3 << QStringList{"Super", "Shift", "2"};
        // Five names must fit three caps. The key takes the last one, Shift the one before, and
        // the remaining modifiers are joined with plus signs in the first.
        QTest::newRow("every modifier") << "Shift+Alt+Meta+Ctrl+F5" << 3 << QStringList{"Ctrl+Super+Alt", "Shift", "F5"};
        // With fewer names than caps the key still sits in the last cap, so Print is third of
        // three.
        QTest::newRow("fewer keys than caps") << "Print" << 3 << QStringList{"", "", "Print"};
        QTest::newRow("named key") << "Ctrl+PageUp" << 2 << QStringList{"Ctrl", "PageUp"};
        QTest::newRow("no combination") << "" << 3 << QStringList{"", "", ""};
        // One unknown name spoils the whole text, so neither Meta nor 2 shows up in a cap.
        QTest::newRow("unknown name") << "Meta+Hyper+2" << 3 << QStringList{"", "", ""};
        QTest::newRow("no caps") << "Meta+Shift+2" << 0 << QStringList{};
    }

    void keyCaps()
    {
        QFETCH(QString, text);
        QFETCH(int, capCount);
        QFETCH(QStringList, caps);
        QCOMPARE(KeySequenceText::keyCaps(text, capCount), caps);
    }
};

// No application object is created; the tests work on strings and key values alone.
QTEST_APPLESS_MAIN(TestKeySequenceText)
#include "tst_keysequencetext.moc"
