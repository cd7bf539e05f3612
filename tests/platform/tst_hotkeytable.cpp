/*
 * Checks a fixed table of hotkeys, the settings store that keeps the user's combination for each
 * of them, and the conversions from stored text to what is shown or registered. The first test
 * compares the table with a copy written out here, so adding, moving or renaming a hotkey means
 * changing both. Later tests go mostly through SettingsManager, which answers with the table's
 * default until a different combination has been set. Tests that need a SettingsManager build
 * their own on an emptied QSettings, so results do not depend on the order of the tests.
 */
#include "hotkeydef.h"
#include "hotkeyids.h"
#include "keyconvention.h"
#include "settingsmanager.h"
#include "tempconfigmain.h"

#include <QMetaProperty>
#include <QSettings>
#include <QSignalSpy>

// Qt Test pairs a slot named X_data with the slot X and runs X once per row, so the two names must
// stay matched and the column names must equal the QFETCH variables.
class TestHotkeyTable : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and each data row. Values left from an earlier row, such as
    // the Ctrl+Alt+F1 written by table(), would otherwise hide the defaults expected next.
    void init() { QSettings().clear(); }

    // The row tags are not free text: table() turns them into positions, so they must count up
    // from 1 in the table's order.
    void table_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("settingsKey");
        QTest::addColumn<QString>("defaultSequence");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("viaQHotkey");
        QTest::addColumn<bool>("experimentalOnly");
        QTest::newRow("1") << "regionCapture" << "capture/hotkey" << "Meta+Shift+2" << "Region capture" << 0 << false;
        QTest::newRow("2") << "frozenRegionCapture" << "capture/frozenRegionHotkey" << "Meta+Shift+X" << "Region capture (frozen)" << 1 << false;
        QTest::newRow("3") << "windowCapture" << "capture/windowHotkey" << "Meta+Shift+W" << "Window capture" << 1 << false;
        QTest::newRow("4") << "screenCapture" << "capture/screenHotkey" << "Meta+Shift+1" << "Screen capture" << 1 << false;
        QTest::newRow("5") << "compositeScreen" << "capture/compositeScreenHotkey" << "Meta+Shift+0" << "Composite screen" << 1 << true;
        QTest::newRow("6") << "ocrCapture" << "ocr/captureHotkey" << "Meta+Shift+O" << "OCR capture" << 1 << false;
        QTest::newRow("7") << "scanCodes" << "capture/scanCodesHotkey" << "Meta+Shift+B" << "Scan codes (QR / barcode)" << 1 << false;
        QTest::newRow("8") << "delayedCapture" << "capture/delayedHotkey" << "Meta+Shift+7" << "Delayed capture" << 1 << false;
        QTest::newRow("9") << "delayedScreenCapture" << "capture/delayedScreenHotkey" << "Meta+Shift+8" << "Delayed screen capture" << 1 << false;
        QTest::newRow("10") << "delayedWindowCapture" << "capture/delayedWindowHotkey" << "Meta+Shift+9" << "Delayed window capture" << 1 << false;
        QTest::newRow("11") << "scrollCapture" << "capture/scrollHotkey" << "Meta+Shift+J" << "Scrolling capture" << 1 << false;
        QTest::newRow("12") << "showHistory" << "preview/showHistoryHotkey" << "Meta+Shift+L" << "Show capture history" << 1 << false;
        QTest::newRow("13") << "quickAccessPanel" << "panel/quickAccessPanelHotkey" << "Meta+Shift+P" << "Quick Access Panel" << 1 << false;
    }

    // Each row in its place, reachable by id, exposed as a HotkeyIds property, and stored under its
    // own key by the settings store.
    void table()
    {
        QFETCH(QString, id);
        QFETCH(QString, settingsKey);
        QFETCH(QString, defaultSequence);
        QFETCH(QString, label);
        QFETCH(int, viaQHotkey);
        QFETCH(bool, experimentalOnly);

        // Tag "1" gives index 0 and tag "13" gives index 12.
        const int index = QString::fromLatin1(QTest::currentDataTag()).toInt() - 1;
        // A failed QCOMPARE returns from the test, so a table of the wrong size stops here before
        // at(index) is reached.
        QCOMPARE(allHotkeys().size(), size_t(13));
        // Held by reference because findHotkey() must return the address of this very element, not
        // of an equal copy.
        const HotkeyDef& row = allHotkeys().at(index);
        QCOMPARE(row.id, id);
        QCOMPARE(row.settingsKey, settingsKey);
        QCOMPARE(row.defaultSequence, defaultSequence);
        QCOMPARE(row.label, label);
        QCOMPARE(row.viaQHotkey, viaQHotkey);
        QCOMPARE(row.experimentalOnly, experimentalOnly);
        QCOMPARE(findHotkey(id), &row);
        // A missing property yields an invalid QVariant, which converts to an empty string and
        // fails the comparison.
        QCOMPARE(HotkeyIds().property(id.toLatin1()).toString(), id);

        SettingsManager settings;
        QCOMPARE(settings.hotkey(id), defaultSequence);
        QCOMPARE(settings.hotkeyDefault(id), defaultSequence);
        QCOMPARE(settings.hotkeys().value(id).toString(), defaultSequence);
        const QVariantMap definition = settings.hotkeyDefinitions().at(index).toMap();
        QCOMPARE(definition.value(QStringLiteral("id")).toString(), id);
        QCOMPARE(definition.value(QStringLiteral("label")).toString(), label);
        QCOMPARE(definition.value(QStringLiteral("experimentalOnly")).toBool(), experimentalOnly);
        // The map holds exactly id, label and experimentalOnly; a further entry needs its own
        // check above.
        QCOMPARE(definition.size(), 3);

        // This combination is no row's default, so it has to be written. Reading it through a
        // separate QSettings object proves the key name, because such objects see each other's
        // changes at once within a process.
        settings.setHotkey(id, QStringLiteral("Ctrl+Alt+F1"));
        QCOMPARE(QSettings().value(settingsKey).toString(), QStringLiteral("Ctrl+Alt+F1"));
        QCOMPARE(settings.hotkeys().value(id).toString(), QStringLiteral("Ctrl+Alt+F1"));
    }

    // table() proves that each row has a property; the count here proves that no property exists
    // beyond the 13 rows.
    void hotkeyIdsMatchTheTable()
    {
        const QMetaObject& meta = HotkeyIds::staticMetaObject;
        // propertyOffset() leaves out inherited properties, such as QObject's objectName.
        QCOMPARE(meta.propertyCount() - meta.propertyOffset(), 13);
        QCOMPARE(HotkeyIds::RegionCapture, QStringLiteral("regionCapture"));
        QCOMPARE(HotkeyIds::QuickAccessPanel, QStringLiteral("quickAccessPanel"));
        // Lookup is case-sensitive: the constant's name RegionCapture is not the id regionCapture.
        // A miss gives nullptr, for a null string too.
        QCOMPARE(findHotkey(QStringLiteral("RegionCapture")), nullptr);
        QCOMPARE(findHotkey(QString()), nullptr);
    }

    // Setting an unknown id must leave no trace: no signal, no stored key and no additional entry
    // in hotkeys(). The getters answer with an empty string.
    void unknownIds()
    {
        SettingsManager settings;
        QSignalSpy changed(&settings, &SettingsManager::hotkeysChanged);
        // Has to come before the call it covers. The text must match exactly, and the test fails
        // if the warning never arrives.
        QTest::ignoreMessage(QtWarningMsg, "setHotkey: unknown id bogus");
        settings.setHotkey(QStringLiteral("bogus"), QStringLiteral("Meta+K"));
        QCOMPARE(changed.count(), 0);
        QVERIFY(QSettings().allKeys().isEmpty());
        QCOMPARE(settings.hotkey(QStringLiteral("bogus")), QString());
        QCOMPARE(settings.hotkeyDefault(QStringLiteral("bogus")), QString());
        QCOMPARE(settings.hotkeys().size(), 13);
    }

    // The new text is compared with the current one character by character, so "meta+shift+w"
    // counts as a change from "Meta+Shift+W". Text that is no key sequence is stored as well;
    // isValidHotkey() is the separate check for that.
    void setHotkey_data()
    {
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<bool>("written");
        QTest::newRow("the default") << "Meta+Shift+W" << false;
        QTest::newRow("new combination") << "Meta+Alt+W" << true;
        QTest::newRow("case differs") << "meta+shift+w" << true;
        QTest::newRow("empty unsets") << "" << true;
        QTest::newRow("not a key sequence") << "Meta+Shift+Nonsense" << true;
    }

    // Setting the combination already in force writes nothing and emits nothing; any other row
    // writes once and emits both signals once. The text comes back exactly as given.
    void setHotkey()
    {
        QFETCH(QString, sequence);
        QFETCH(bool, written);
        SettingsManager settings;
        QSignalSpy listChanged(&settings, &SettingsManager::hotkeysChanged);
        QSignalSpy oneChanged(&settings, &SettingsManager::hotkeyChanged);
        settings.setHotkey(QStringLiteral("windowCapture"), sequence);
        // Tests for presence, not value: an unset hotkey is stored as an empty string, while an
        // absent key means the default applies.
        QCOMPARE(QSettings().contains(QStringLiteral("capture/windowHotkey")), written);
        QCOMPARE(listChanged.count(), written ? 1 : 0);
        QCOMPARE(oneChanged.count(), written ? 1 : 0);
        if (written) {
            QCOMPARE(oneChanged.first().at(0).toString(), QStringLiteral("windowCapture"));
            QCOMPARE(oneChanged.first().at(1).toString(), sequence);
        }
        QCOMPARE(settings.hotkey(QStringLiteral("windowCapture")), sequence);
    }

    void duplicateLabel_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<QString>("label");
        QTest::newRow("ignores case") << "windowCapture" << "meta+shift+2" << "Region capture";
        // Meta+Shift+2 is regionCapture's own default, so the row asked about has to be left out
        // of the search.
        QTest::newRow("never its own duplicate") << "regionCapture" << "Meta+Shift+2" << "";
        QTest::newRow("empty sequence") << "windowCapture" << "" << "";
        QTest::newRow("free combination") << "windowCapture" << "Meta+Alt+Q" << "";
        // The experimental switch is off here, yet the combination of a gated row still counts as
        // taken.
        QTest::newRow("experimental rows count") << "windowCapture" << "Meta+Shift+0" << "Composite screen";
        // An id outside the table excludes no row, so the Quick Access Panel's default is found.
        QTest::newRow("unknown id compares with all") << "bogus" << "Meta+Shift+P" << "Quick Access Panel";
    }

    void duplicateLabel()
    {
        QFETCH(QString, id);
        QFETCH(QString, sequence);
        QFETCH(QString, label);
        SettingsManager settings;
        QCOMPARE(settings.hotkeyDuplicateLabel(id, sequence), label);
    }

    void duplicateLabelFollowsTheCurrentCombinations()
    {
        SettingsManager settings;
        settings.setHotkey(QStringLiteral("regionCapture"), QStringLiteral("Meta+Alt+R"));
        settings.setHotkey(QStringLiteral("screenCapture"), QString());
        // regionCapture has moved to Meta+Alt+R, which frees its default Meta+Shift+2.
        QCOMPARE(settings.hotkeyDuplicateLabel(QStringLiteral("windowCapture"), QStringLiteral("Meta+Shift+2")), QString());
        QCOMPARE(settings.hotkeyDuplicateLabel(QStringLiteral("windowCapture"), QStringLiteral("META+ALT+R")),
                 QStringLiteral("Region capture"));
        // Now two rows hold Meta+Alt+R. The earlier one in the table is reported: regionCapture is
        // row 1, ocrCapture row 6.
        settings.setHotkey(QStringLiteral("ocrCapture"), QStringLiteral("Meta+Alt+R"));
        QCOMPARE(settings.hotkeyDuplicateLabel(QStringLiteral("windowCapture"), QStringLiteral("Meta+Alt+R")),
                 QStringLiteral("Region capture"));
    }

    // With the switch at its default, compositeScreen is the one disabled row; turning it on
    // enables the whole table.
    void experimentalGate()
    {
        SettingsManager settings;
        for (const HotkeyDef& row : allHotkeys())
            QCOMPARE(hotkeyEnabled(row, settings.experimentalFeatures()), row.id != HotkeyIds::CompositeScreen);
        settings.setExperimentalFeatures(true);
        for (const HotkeyDef& row : allHotkeys())
            QVERIFY(hotkeyEnabled(row, settings.experimentalFeatures()));
    }

    void noKnownConflicts()
    {
        SettingsManager settings;
        QVERIFY(settings.knownHotkeyConflict(QStringLiteral("Meta+Shift+2")).isEmpty());
        QCOMPARE(settings.knownConflictHint(QStringLiteral("Meta+Space")), QString());
    }

    void thisPlatformNamesCommandSuper()
    {
        QCOMPARE(KeyConvention::commandModifier(), Qt::MetaModifier);
        QCOMPARE(KeyConvention::controlModifier(), Qt::ControlModifier);
        QCOMPARE(KeyConvention::commandShortcutText(QStringLiteral("Q")), QStringLiteral("Super+Q"));
    }

    // Output uses Qt's portable names (Meta, PgDown, Return) and a fixed modifier order, whatever
    // spelling or order came in. An unknown key empties the whole result, so "Meta+Foo" does not
    // become "Meta".
    void displayShortcut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("cmd alias") << "Cmd+Shift+4" << "Meta+Shift+4";
        QTest::newRow("page down") << "Meta+Shift+PageDown" << "Meta+Shift+PgDown";
        QTest::newRow("any order") << "Shift+Ctrl+Enter" << "Ctrl+Shift+Return";
        QTest::newRow("unset") << "" << "";
        QTest::newRow("unknown key") << "Meta+Foo" << "";
    }

    void displayShortcut()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(SettingsManager().hotkeyDisplayShortcut(text), shown);
    }

    // What a menu writes: the names the key caps show, "Super" for the Command key, in the caps' order.
    void shownText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("the default") << "Meta+Shift+2" << "Super+Shift+2";
        // Differs from hotkeyDisplayShortcut(): Cmd becomes Super instead of Meta, and PageDown
        // and Enter keep these names.
        QTest::newRow("cmd alias, any order") << "Shift+Alt+Cmd+PageDown" << "Super+Alt+Shift+PageDown";
        QTest::newRow("control first") << "Shift+Ctrl+Enter" << "Ctrl+Shift+Enter";
        QTest::newRow("function key alone") << "F5" << "F5";
        QTest::newRow("unset") << "" << "";
        QTest::newRow("unknown key") << "Meta+Foo" << "";
    }

    void shownText()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(SettingsManager().hotkeyShownText(text), shown);
        // The same names as the key caps of the settings and the onboarding.
        QStringList caps = SettingsManager().hotkeyKeyCaps(text, 4);
        // Empty caps are dropped so that they add no stray plus signs. With nothing left, join()
        // gives an empty string, which is what the unset and unknown rows expect.
        caps.removeAll(QString());
        QCOMPARE(caps.join(QLatin1Char('+')), shown);
    }

    // An unset or unparsable text must give an empty QKeySequence, never a partial one such as
    // Meta alone. Cmd and Meta both map to Qt::META.
    void registrationSequence_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QKeySequence>("sequence");
        QTest::newRow("command is super") << "Meta+Shift+2" << QKeySequence(Qt::META | Qt::SHIFT | Qt::Key_2);
        QTest::newRow("cmd alias") << "Cmd+Alt+J" << QKeySequence(Qt::META | Qt::ALT | Qt::Key_J);
        QTest::newRow("control") << "Ctrl+Shift+O" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O);
        QTest::newRow("page up") << "Meta+Shift+PageUp" << QKeySequence(Qt::META | Qt::SHIFT | Qt::Key_PageUp);
        QTest::newRow("unset") << "" << QKeySequence();
        QTest::newRow("unknown key") << "Meta+Foo" << QKeySequence();
    }

    void registrationSequence()
    {
        QFETCH(QString, text);
        QFETCH(QKeySequence, sequence);
        QCOMPARE(qhotkeySequence(text), sequence);
    }

    // A valid hotkey needs one known key that is not itself a modifier; modifiers are optional, so
    // "F5" passes. The empty text is invalid here although setHotkey() accepts it to unset a
    // hotkey.
    void validHotkey_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("default") << "Meta+Shift+2" << true;
        QTest::newRow("single key") << "F5" << true;
        QTest::newRow("page down") << "Meta+Shift+PageDown" << true;
        QTest::newRow("cmd alias") << "Cmd+Shift+4" << true;
        QTest::newRow("lower case") << "meta+shift+x" << true;
        QTest::newRow("no key") << "Meta+Shift+" << false;
        QTest::newRow("unknown key") << "Meta+Foo" << false;
        QTest::newRow("a modifier as the key") << "Shift+Shift" << false;
        // Plus is the separator, so it cannot also be named as the key.
        QTest::newRow("plus as the key") << "Meta++" << false;
    }

    void validHotkey()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(SettingsManager().isValidHotkey(text), valid);
    }
};

// The moc include that follows is needed because a Q_OBJECT class is defined in a .cpp file.
KESTRELIO_TEMP_CONFIG_MAIN(TestHotkeyTable)
#include "tst_hotkeytable.moc"
