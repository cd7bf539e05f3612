/*
 * Checks how Qt key codes and Qt modifier flags are translated into the numbers the runtime takes.
 * Each test reads a Qt value and the expected number from its rows and makes a single call, with
 * no state shared between rows. The rows favour the ends of ranges and the gaps between them,
 * where a mapping by range would go wrong first.
 */
#include "rivekeymap.h"

#include <QTest>

class tst_RiveKeyMap : public QObject
{
    Q_OBJECT

private slots:
    void keys_data();
    void keys();
    void modifiers_data();
    void modifiers();
};

void tst_RiveKeyMap::keys_data()
{
    QTest::addColumn<int>("qtKey");
    QTest::addColumn<int>("expected"); // -1 for no code

    QTest::newRow("space") << int(Qt::Key_Space) << 32;
    QTest::newRow("apostrophe") << int(Qt::Key_Apostrophe) << 39;
    QTest::newRow("comma") << int(Qt::Key_Comma) << 44;
    QTest::newRow("slash") << int(Qt::Key_Slash) << 47;
    QTest::newRow("digit 0") << int(Qt::Key_0) << 48;
    QTest::newRow("digit 9") << int(Qt::Key_9) << 57;
    QTest::newRow("colon, between 9 and semicolon") << int(Qt::Key_Colon) << -1;
    QTest::newRow("semicolon") << int(Qt::Key_Semicolon) << 59;
    QTest::newRow("less, between semicolon and equal") << int(Qt::Key_Less) << -1;
    QTest::newRow("equal") << int(Qt::Key_Equal) << 61;
    // Qt numbers the letter keys by their upper-case characters, so 65 is Key_A and maps to
    // itself. The lower-case 97 below is not such a key and has no code.
    QTest::newRow("upper-case A") << 65 << 65;
    QTest::newRow("Z") << int(Qt::Key_Z) << 90;
    QTest::newRow("lower-case a") << 97 << -1;
    QTest::newRow("bracket right") << int(Qt::Key_BracketRight) << 93;
    QTest::newRow("underscore") << int(Qt::Key_Underscore) << -1;
    QTest::newRow("quote left") << int(Qt::Key_QuoteLeft) << 96;
    QTest::newRow("escape") << int(Qt::Key_Escape) << 256;
    QTest::newRow("return") << int(Qt::Key_Return) << 257;
    // Return and the keypad's Enter share one code, so the two cannot be told apart after the
    // mapping.
    QTest::newRow("enter") << int(Qt::Key_Enter) << 257;
    QTest::newRow("tab") << int(Qt::Key_Tab) << 258;
    // Qt reports Shift with Tab as this separate key; it has no code and is not folded into Tab.
    QTest::newRow("backtab") << int(Qt::Key_Backtab) << -1;
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << 259;
    QTest::newRow("delete") << int(Qt::Key_Delete) << 261;
    QTest::newRow("right") << int(Qt::Key_Right) << 262;
    QTest::newRow("up") << int(Qt::Key_Up) << 265;
    QTest::newRow("end") << int(Qt::Key_End) << 269;
    QTest::newRow("caps lock") << int(Qt::Key_CapsLock) << 280;
    QTest::newRow("pause") << int(Qt::Key_Pause) << 284;
    QTest::newRow("sys req") << int(Qt::Key_SysReq) << -1;
    QTest::newRow("clear") << int(Qt::Key_Clear) << -1;
    // The function keys run without a gap: F1 is 290, so F12 is 290 + 11 = 301 and F25 is 290 + 24
    // = 314. F26 is the first one past the end.
    QTest::newRow("F1") << int(Qt::Key_F1) << 290;
    QTest::newRow("F12") << int(Qt::Key_F12) << 301;
    QTest::newRow("F25") << int(Qt::Key_F25) << 314;
    QTest::newRow("F26") << int(Qt::Key_F26) << -1;
    QTest::newRow("shift") << int(Qt::Key_Shift) << 340;
    QTest::newRow("meta") << int(Qt::Key_Meta) << 343;
    QTest::newRow("super left") << int(Qt::Key_Super_L) << -1;
    QTest::newRow("menu") << int(Qt::Key_Menu) << 348;
    QTest::newRow("a Unicode letter") << 0xE9 << -1;
}

void tst_RiveKeyMap::keys()
{
    QFETCH(int, qtKey);
    QFETCH(int, expected);
    const std::optional<int> mapped = rive_key_map::fromQtKey(qtKey);
    // An empty result becomes -1, which no row uses as a real code.
    QCOMPARE(mapped.value_or(-1), expected);
}

void tst_RiveKeyMap::modifiers_data()
{
    QTest::addColumn<int>("qtModifiers");
    QTest::addColumn<int>("expected");

    QTest::newRow("none") << int(Qt::NoModifier) << 0;
    QTest::newRow("shift") << int(Qt::ShiftModifier) << 1;
    QTest::newRow("control") << int(Qt::ControlModifier) << 2;
    QTest::newRow("alt") << int(Qt::AltModifier) << 4;
    QTest::newRow("meta") << int(Qt::MetaModifier) << 8;
    // Flags combine as bits: 1 for shift and 2 for control give 3. In the last row 1 + 2 + 4 + 8
    // make 15, to which keypad and group switch add nothing.
    QTest::newRow("shift with control") << int(Qt::ShiftModifier | Qt::ControlModifier) << 3;
    QTest::newRow("keypad alone") << int(Qt::KeypadModifier) << 0;
    QTest::newRow("all four with keypad and group switch")
        << int(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::KeypadModifier
               | Qt::GroupSwitchModifier)
        << 15;
}

void tst_RiveKeyMap::modifiers()
{
    QFETCH(int, qtModifiers);
    QFETCH(int, expected);
    QCOMPARE(rive_key_map::fromQtModifiers(qtModifiers), expected);
}

// The mappings are plain function calls, so no application object is created.
QTEST_APPLESS_MAIN(tst_RiveKeyMap)
#include "tst_rivekeymap.moc"
