/*
 * Checks the persistent settings class from outside, through its Qt properties, its public methods
 * and the raw keys it leaves in QSettings. The broad rules are table-driven: a function ending in
 * _data fills rows, and the test of the same name fetches them and reaches the setting by property
 * name through the meta-object, so one body serves many settings. The tests share one default
 * QSettings store and the process environment, and init() resets both before each row. Tests of
 * reading plant a raw key first and tests of writing inspect the raw key afterwards, so a getter
 * and a setter cannot cover for each other.
 */
#include "settingsmanager.h"
#include "settingsmanagerforeign.h"
#include "tempconfigmain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJSEngine>
#include <QMetaProperty>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// Looks the property up on the static meta-object, so no instance is needed. An unknown name gives
// index -1 and an invalid QMetaProperty, which reports itself as not writable; keysAndDefaults()
// relies on that to stop on a misspelled row.
QMetaProperty propertyNamed(const char* name)
{
    const QMetaObject& meta = SettingsManager::staticMetaObject;
    return meta.property(meta.indexOfProperty(name));
}

// Enumerations read back as their own type; the tables compare them as integers.
QVariant comparable(QVariant value)
{
    // The argument is a copy because convert() changes it in place. A reticle style of
    // Intelligence becomes the integer 1 here and so matches its table row, while values of other
    // types pass through unchanged.
    if (value.metaType().flags() & QMetaType::IsEnumeration)
        value.convert(QMetaType::fromType<int>());
    return value;
}

// Reads through a fresh QSettings object, not through the class under test. QSettings objects for
// the same store in one process see each other's writes at once, so no sync is needed first. A
// missing key comes back as an invalid QVariant, which setterLimits() uses to mean that nothing
// was written.
QVariant stored(const QString& key)
{
    return QSettings().value(key);
}

}

// Qt Test runs the private slots as tests, calling a _data slot before the test it feeds. The
// class has no members of its own: each test builds its own SettingsManager, and what could carry
// over from one test to the next is the store, the environment and the singleton.
class TestSettingsManager : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test and before each row of a table, so a row can count on an
    // empty store and unset variables whatever ran before it.
    void init()
    {
        QSettings().clear();
        // unseenChangelog() and logLevel() set these variables and do not restore them. Without
        // this, the forced changelog rows would leave the flag on, and
        // markChangelogSeenClearsTheFlag(), which runs next, would still see an unseen changelog
        // after marking it.
        qunsetenv("KESTRELIO_SHOW_CHANGELOG");
        qunsetenv("KESTRELIO_LOG_LEVEL");
    }

    // Pins the location on disk: a folder named after the organisation and a file named after the
    // application, under XDG_CONFIG_HOME. That variable must be set before this test runs, as the
    // expected path is built from it.
    void storeLivesInTheConfigFolder()
    {
        SettingsManager settings;
        settings.setAccentColor(QStringLiteral("#112233"));
        // QSettings may keep a change in memory until it syncs, so the save has to come before the
        // check that the file exists.
        settings.saveSettings();
        const QString file = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/orvendale/kestrelio.conf");
        QVERIFY2(QFile::exists(file), qPrintable(file));
    }

    // Every stored preference: its key, its default on a fresh store, and that another value
    // lands under that key, signals once and reads back.
    void keysAndDefaults_data()
    {
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("defaultValue");
        QTest::addColumn<QVariant>("otherValue");

        // The default save folder depends on the pictures folder in use, so the expected value is
        // computed and not written out.
        const QString pictures = TempConfig::picturesDir() + QStringLiteral("/kestrelio");
        // The property name doubles as the row name, so a failure report says which setting broke.
        // The other value must differ from the default, lie inside the setter's limits and be one
        // the getter returns unchanged, or the test would trip over clamping.
        const auto row = [](const char* property, const char* key, const QVariant& defaultValue,
                            const QVariant& otherValue) {
            QTest::newRow(property) << QByteArray(property) << QString::fromLatin1(key) << defaultValue << otherValue;
        };
        row("captureDelaySeconds", "capture/delaySeconds", 5, 12);
        row("showCursorOnCaptures", "capture/showCursor", false, true);
        // The spaces, semicolon and dashes are there to show that the path is kept as plain text,
        // character for character.
        row("ocrTextEditorPath", "ocr/textEditorPath", QString(), QStringLiteral("/usr/bin/my editor; rm -rf"));
        row("ocrOpenEditorAfterCopy", "ocr/openEditorAfterCopy", true, false);
        row("saveDirectory", "capture/saveDirectory", pictures, QStringLiteral("/tmp/elsewhere"));
        row("imageQuality", "capture/imageQuality", 90, 42);
        row("captureStorageFormat", "capture/storageFormat", QStringLiteral("webp"), QStringLiteral("png"));
        row("captureStorageQuality", "capture/storageQuality", 85, 60);
        row("captureOriginalResolution", "capture/originalResolution", true, false);
        row("startWithSystem", "system/startWithSystem", true, false);
        row("showMenuBarIcon", "system/showMenuBarIcon", true, false);
        row("undoStackLimit", "editor/undoStackLimit", 500, 50);
        row("themeMode", "appearance/themeMode", QStringLiteral("auto"), QStringLiteral("dark"));
        row("accentColor", "appearance/accentColor", QString(), QStringLiteral("#ff8800"));
        row("uiScale", "appearance/uiScale", 1.0, 1.25);
        row("snapToEdges", "editor/snapToEdges", true, false);
        row("showInnerHighlight", "editor/showInnerHighlight", true, false);
        row("favoriteColors", "colors/favorites", QStringList(), QStringList{QStringLiteral("#ff0000")});
        row("colorHistory", "colors/history", QStringList(), QStringList{QStringLiteral("#00ff00")});
        // Enumeration settings are given as integers, because the store holds the number;
        // setProperty() converts it to the enumeration on the way in and comparable() converts it
        // back on the way out.
        row("reticleStyle", "capture/reticleStyle", 1, 2);
        // The other value is 1 because the getter does not return every number as stored:
        // getterRules_data() shows 2 reading back as 0 and 3 as 1.
        row("previewFolderCorner", "preview/folderCorner", 0, 1);
        row("deleteBehavior", "history/deleteBehavior", 0, 2);
        row("experimentalFeatures", "features/experimentalFeatures", false, true);
        row("analyticsEnabled", "analytics/enabled", true, false);
        row("rollingWindowDuration", "capture/rollingWindowDuration", 1.0, 2.5);
        row("onboardingDontShowAgain", "onboarding/dontShowAgain", false, true);
        row("onboardingReferralSource", "onboarding/referralSource", QString(), QStringLiteral("friend"));
        row("legalAccepted", "legal/accepted", false, true);
        row("autoCheckUpdates", "updates/autoCheck", true, false);
        row("updateChannel", "updates/channel", QStringLiteral("stable"), QStringLiteral("beta"));
        row("exportTransparent", "export/transparent", true, false);
        row("autofitPrefer100", "editor/autofitPrefer100", false, true);
        row("afterCaptureMode", "capture/afterCaptureMode", QStringLiteral("preview"), QStringLiteral("edit"));
        row("afterCaptureCopy", "capture/afterCaptureCopy", false, true);
        row("ocrRemoveLineBreaks", "ocr/removeLineBreaks", false, true);
        row("codeHistoryEnabled", "scanCodes/historyEnabled", true, false);
        row("performanceMode", "appearance/performanceMode", false, true);
        row("includeWindowShadows", "capture/includeWindowShadows", true, false);
        row("includeCaptureUi", "capture/includeCaptureUi", false, true);
    }

    // Walks one setting through its life on an empty store: the default is read, another value is
    // set, and the same value is set again. The order matters, since the default and the absence
    // of the key can only be checked before the first write.
    void keysAndDefaults()
    {
        QFETCH(QByteArray, property);
        QFETCH(QString, key);
        QFETCH(QVariant, defaultValue);
        QFETCH(QVariant, otherValue);

        SettingsManager settings;
        const QMetaProperty meta = propertyNamed(property);
        QVERIFY(meta.isWritable());
        // Qt lets a notify signal have any name, so the naming pattern is checked here for each
        // row: uiScale must announce itself with uiScaleChanged.
        QCOMPARE(QByteArray(meta.notifySignal().name()), property + "Changed");
        QCOMPARE(comparable(settings.property(property)), defaultValue);
        // A getter that wrote its default would make an untouched setting look like a choice made
        // by the user, and would leave keys behind where other tests expect an empty store.
        QVERIFY2(!QSettings().contains(key), "reading a default must not write it");

        QSignalSpy changed(&settings, meta.notifySignal());
        QVERIFY(settings.setProperty(property, otherValue));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(stored(key), otherValue);
        QCOMPARE(comparable(settings.property(property)), otherValue);

        // Setting the value that is already stored must succeed without a second signal, so the
        // count stays at 1. Bindings that write back what they read would otherwise keep
        // triggering one another.
        QVERIFY(settings.setProperty(property, otherValue));
        QCOMPARE(changed.count(), 1);
    }

    // These rows set a value equal to the default while no key exists. The setter therefore has to
    // compare with the value in effect, not with what is in the store: 5 for the delay counts as
    // no change although nothing is stored.
    void settingTheCurrentValueWritesNothing_data()
    {
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("delay default") << QByteArray("captureDelaySeconds") << QVariant(5);
        QTest::newRow("bool default") << QByteArray("snapToEdges") << QVariant(true);
        QTest::newRow("format default") << QByteArray("captureStorageFormat") << QVariant(QStringLiteral("webp"));
        // An absent list and an empty list must count as the same value.
        QTest::newRow("empty list") << QByteArray("colorHistory") << QVariant(QStringList());
        QTest::newRow("reticle default") << QByteArray("reticleStyle") << QVariant(1);
        QTest::newRow("channel default") << QByteArray("updateChannel") << QVariant(QStringLiteral("stable"));
    }

    void settingTheCurrentValueWritesNothing()
    {
        QFETCH(QByteArray, property);
        QFETCH(QVariant, value);
        SettingsManager settings;
        QSignalSpy changed(&settings, propertyNamed(property).notifySignal());
        QVERIFY(settings.setProperty(property, value));
        QCOMPARE(changed.count(), 0);
        // Looks at the whole store and not just at one key, so a setter that wrote some other key
        // would be caught as well.
        QVERIFY(QSettings().allKeys().isEmpty());
    }

    // The setters' range rules, starting from a fresh store. An invalid expected value means
    // that nothing is written.
    void setterLimits_data()
    {
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("expectedStored");

        // The delay is clamped to 1 to 30 seconds and the clamped number is what gets stored: 0
        // becomes 1 and 45 becomes 30.
        QTest::newRow("delay below") << QByteArray("captureDelaySeconds") << "capture/delaySeconds" << QVariant(0) << QVariant(1);
        QTest::newRow("delay above") << QByteArray("captureDelaySeconds") << "capture/delaySeconds" << QVariant(45) << QVariant(30);
        QTest::newRow("quality above") << QByteArray("imageQuality") << "capture/imageQuality" << QVariant(150) << QVariant(100);
        // Image quality has -1 as its lowest value, so -5 becomes -1 and not 0. Zero is an
        // ordinary quality and must survive as 0, which a check for positive numbers would get
        // wrong. Storage quality further down has no such special value and starts at 1.
        QTest::newRow("quality below") << QByteArray("imageQuality") << "capture/imageQuality" << QVariant(-5) << QVariant(-1);
        QTest::newRow("quality automatic") << QByteArray("imageQuality") << "capture/imageQuality" << QVariant(-1) << QVariant(-1);
        QTest::newRow("quality zero") << QByteArray("imageQuality") << "capture/imageQuality" << QVariant(0) << QVariant(0);
        QTest::newRow("undo zero") << QByteArray("undoStackLimit") << "editor/undoStackLimit" << QVariant(0) << QVariant(1);
        QTest::newRow("undo negative") << QByteArray("undoStackLimit") << "editor/undoStackLimit" << QVariant(-3) << QVariant(1);
        QTest::newRow("undo above") << QByteArray("undoStackLimit") << "editor/undoStackLimit" << QVariant(5000) << QVariant(2000);
        QTest::newRow("storage quality below") << QByteArray("captureStorageQuality") << "capture/storageQuality" << QVariant(0) << QVariant(1);
        QTest::newRow("storage quality above") << QByteArray("captureStorageQuality") << "capture/storageQuality" << QVariant(101) << QVariant(100);
        QTest::newRow("scale above") << QByteArray("uiScale") << "appearance/uiScale" << QVariant(2.0) << QVariant(1.5);
        QTest::newRow("scale below") << QByteArray("uiScale") << "appearance/uiScale" << QVariant(0.5) << QVariant(0.75);
        // The scale in effect is the default 1.0. A step of 0.0005 is taken as no change and
        // leaves the store empty, while 0.002 in the next row is written, so the tolerance lies
        // between the two.
        QTest::newRow("scale within tolerance") << QByteArray("uiScale") << "appearance/uiScale" << QVariant(1.0005) << QVariant();
        QTest::newRow("scale past tolerance") << QByteArray("uiScale") << "appearance/uiScale" << QVariant(1.002) << QVariant(1.002);
        QTest::newRow("rolling below") << QByteArray("rollingWindowDuration") << "capture/rollingWindowDuration" << QVariant(-1.0) << QVariant(0.0);
        QTest::newRow("rolling above") << QByteArray("rollingWindowDuration") << "capture/rollingWindowDuration" << QVariant(7.5) << QVariant(5.0);
        // A difference of one part in ten trillion is rounding noise and must count as no change.
        // This setting is far stricter than the interface scale, which ignores a difference of
        // 0.0005.
        QTest::newRow("rolling fuzzy equal") << QByteArray("rollingWindowDuration") << "capture/rollingWindowDuration" << QVariant(1.0 + 1e-13) << QVariant();
        // Text settings with a fixed set of values are matched exactly, case included. A value
        // outside the set is dropped: it is neither corrected to lower case nor replaced by the
        // default, and no signal is sent.
        QTest::newRow("format capitals") << QByteArray("captureStorageFormat") << "capture/storageFormat" << QVariant(QStringLiteral("PNG")) << QVariant();
        QTest::newRow("format jpeg") << QByteArray("captureStorageFormat") << "capture/storageFormat" << QVariant(QStringLiteral("jpeg")) << QVariant();
        QTest::newRow("theme capitals") << QByteArray("themeMode") << "appearance/themeMode" << QVariant(QStringLiteral("Dark")) << QVariant();
        QTest::newRow("theme light") << QByteArray("themeMode") << "appearance/themeMode" << QVariant(QStringLiteral("light")) << QVariant(QStringLiteral("light"));
        QTest::newRow("channel capital") << QByteArray("updateChannel") << "updates/channel" << QVariant(QStringLiteral("Beta")) << QVariant();
        QTest::newRow("channel unknown") << QByteArray("updateChannel") << "updates/channel" << QVariant(QStringLiteral("nightly")) << QVariant();
        // The enumeration setters do no range check, so the number is stored as given. Turning it
        // into something usable is left to the getter, as the rows of getterRules_data() show.
        QTest::newRow("reticle out of range") << QByteArray("reticleStyle") << "capture/reticleStyle" << QVariant(9) << QVariant(9);
        QTest::newRow("corner out of range") << QByteArray("previewFolderCorner") << "preview/folderCorner" << QVariant(3) << QVariant(3);
        QTest::newRow("delete out of range") << QByteArray("deleteBehavior") << "history/deleteBehavior" << QVariant(5) << QVariant(5);
        // Unlike the format, theme and channel, this text is stored whatever it says.
        QTest::newRow("after capture free text") << QByteArray("afterCaptureMode") << "capture/afterCaptureMode" << QVariant(QStringLiteral("later")) << QVariant(QStringLiteral("later"));
    }

    // Sets one value and then compares the raw key and the signal count, so a clamp that happened
    // only in the getter would not pass.
    void setterLimits()
    {
        QFETCH(QByteArray, property);
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(QVariant, expectedStored);

        SettingsManager settings;
        QSignalSpy changed(&settings, propertyNamed(property).notifySignal());
        // setProperty() returns true when the property exists and the value converts to its type,
        // even if the setter then ignores the value. The two checks below are what tell acceptance
        // from refusal.
        QVERIFY(settings.setProperty(property, value));
        QCOMPARE(stored(key), expectedStored);
        // A stored value means exactly one signal and a refused one means none. With 45 for the
        // delay, 30 is stored and one signal is sent; with "jpeg" as the format, the key stays
        // absent and the count stays 0.
        QCOMPARE(changed.count(), expectedStored.isValid() ? 1 : 0);
    }

    // What the getters make of stored values, including ones written by hand or by other builds.
    void getterRules_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("storedValue");
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("expected");

        QTest::newRow("delay zero") << "capture/delaySeconds" << QVariant(0) << QByteArray("captureDelaySeconds") << QVariant(1);
        // Text that is not a number gives the lower limit here, not the default of 5, as if it had
        // been read as 0 and then clamped to 1. The quality and undo settings behave differently
        // and fall back to their defaults of 90, 85 and 500.
        QTest::newRow("delay text") << "capture/delaySeconds" << QVariant(QStringLiteral("soon")) << QByteArray("captureDelaySeconds") << QVariant(1);
        QTest::newRow("delay above") << "capture/delaySeconds" << QVariant(99) << QByteArray("captureDelaySeconds") << QVariant(30);
        // Values loaded from a settings file in INI format arrive as text, so a number in text
        // form has to be understood. The same goes for "false" in the last row.
        QTest::newRow("delay from file text") << "capture/delaySeconds" << QVariant(QStringLiteral("7")) << QByteArray("captureDelaySeconds") << QVariant(7);
        QTest::newRow("quality above") << "capture/imageQuality" << QVariant(250) << QByteArray("imageQuality") << QVariant(100);
        QTest::newRow("quality below") << "capture/imageQuality" << QVariant(-20) << QByteArray("imageQuality") << QVariant(-1);
        QTest::newRow("quality text") << "capture/imageQuality" << QVariant(QStringLiteral("high")) << QByteArray("imageQuality") << QVariant(90);
        QTest::newRow("undo zero") << "editor/undoStackLimit" << QVariant(0) << QByteArray("undoStackLimit") << QVariant(1);
        QTest::newRow("undo negative") << "editor/undoStackLimit" << QVariant(-1) << QByteArray("undoStackLimit") << QVariant(1);
        QTest::newRow("undo huge") << "editor/undoStackLimit" << QVariant(100000) << QByteArray("undoStackLimit") << QVariant(2000);
        QTest::newRow("undo text") << "editor/undoStackLimit" << QVariant(QStringLiteral("many")) << QByteArray("undoStackLimit") << QVariant(500);
        QTest::newRow("storage quality text") << "capture/storageQuality" << QVariant(QStringLiteral("x")) << QByteArray("captureStorageQuality") << QVariant(85);
        QTest::newRow("storage quality zero") << "capture/storageQuality" << QVariant(0) << QByteArray("captureStorageQuality") << QVariant(1);
        QTest::newRow("storage quality above") << "capture/storageQuality" << QVariant(250) << QByteArray("captureStorageQuality") << QVariant(100);
        // On reading, an unknown format gives the default "webp". The match is as strict as in the
        // setter, so "PNG" is unknown too.
        QTest::newRow("format jpeg") << "capture/storageFormat" << QVariant(QStringLiteral("jpeg")) << QByteArray("captureStorageFormat") << QVariant(QStringLiteral("webp"));
        QTest::newRow("format capitals") << "capture/storageFormat" << QVariant(QStringLiteral("PNG")) << QByteArray("captureStorageFormat") << QVariant(QStringLiteral("webp"));
        QTest::newRow("format png") << "capture/storageFormat" << QVariant(QStringLiteral("png")) << QByteArray("captureStorageFormat") << QVariant(QStringLiteral("png"));
        // Numbers outside the four known styles, on either side, read as the default 1, while 3 is
        // the last valid style and is kept.
        QTest::newRow("reticle above") << "capture/reticleStyle" << QVariant(7) << QByteArray("reticleStyle") << QVariant(1);
        QTest::newRow("reticle negative") << "capture/reticleStyle" << QVariant(-1) << QByteArray("reticleStyle") << QVariant(1);
        QTest::newRow("reticle rainbow") << "capture/reticleStyle" << QVariant(3) << QByteArray("reticleStyle") << QVariant(3);
        // Of the corner numbers above 1, only 3 reads as 1; 2 and 7 both read as 0. A clamp to the
        // range 0 to 1 would wrongly turn 2 and 7 into 1.
        QTest::newRow("corner 2") << "preview/folderCorner" << QVariant(2) << QByteArray("previewFolderCorner") << QVariant(0);
        QTest::newRow("corner 3") << "preview/folderCorner" << QVariant(3) << QByteArray("previewFolderCorner") << QVariant(1);
        QTest::newRow("corner 7") << "preview/folderCorner" << QVariant(7) << QByteArray("previewFolderCorner") << QVariant(0);
        QTest::newRow("delete 3") << "history/deleteBehavior" << QVariant(3) << QByteArray("deleteBehavior") << QVariant(0);
        QTest::newRow("delete 2") << "history/deleteBehavior" << QVariant(2) << QByteArray("deleteBehavior") << QVariant(2);
        QTest::newRow("channel capital") << "updates/channel" << QVariant(QStringLiteral("Beta")) << QByteArray("updateChannel") << QVariant(QStringLiteral("stable"));
        // The theme and the scale are checked only when they are set. A stored "purple" or 3.0 is
        // returned as it stands, although the setters would refuse the first and cut the second to
        // 1.5, so code that reads these must cope with odd values.
        QTest::newRow("theme unchecked") << "appearance/themeMode" << QVariant(QStringLiteral("purple")) << QByteArray("themeMode") << QVariant(QStringLiteral("purple"));
        QTest::newRow("scale unclamped") << "appearance/uiScale" << QVariant(3.0) << QByteArray("uiScale") << QVariant(3.0);
        QTest::newRow("rolling above") << "capture/rollingWindowDuration" << QVariant(9.0) << QByteArray("rollingWindowDuration") << QVariant(5.0);
        QTest::newRow("rolling two million") << "capture/rollingWindowDuration" << QVariant(2e6) << QByteArray("rollingWindowDuration") << QVariant(5.0);
        QTest::newRow("rolling negative") << "capture/rollingWindowDuration" << QVariant(-3.0) << QByteArray("rollingWindowDuration") << QVariant(0.0);
        // Not-a-number needs its own rule, because it compares false with both limits and a plain
        // clamp could let it through. It gives the default 1.0, whereas a number that is merely
        // too large gives the limit 5.0.
        QTest::newRow("rolling not a number") << "capture/rollingWindowDuration" << QVariant(QStringLiteral("nan")) << QByteArray("rollingWindowDuration") << QVariant(1.0);
        QTest::newRow("rolling within") << "capture/rollingWindowDuration" << QVariant(2.5) << QByteArray("rollingWindowDuration") << QVariant(2.5);
        QTest::newRow("bool from file text") << "editor/snapToEdges" << QVariant(QStringLiteral("false")) << QByteArray("snapToEdges") << QVariant(false);
    }

    void getterRules()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, storedValue);
        QFETCH(QByteArray, property);
        QFETCH(QVariant, expected);
        // The raw value is written before the object is created, past the setters and their
        // limits, so the test holds whether the class reads the store at construction or at each
        // call.
        QSettings().setValue(key, storedValue);
        SettingsManager settings;
        QCOMPARE(comparable(settings.property(property)), expected);
    }

    // A stored 9 reads back as Intelligence, so a second request for 9 still differs from the
    // value in effect and signals again. A valid style would signal only once. Code that reacts to
    // this signal may therefore be called when the visible value has not changed.
    void outOfRangeEnumKeepsSignallingAndReadsTheDefault()
    {
        SettingsManager settings;
        QSignalSpy changed(&settings, &SettingsManager::reticleStyleChanged);
        settings.setReticleStyle(SettingsManager::ReticleStyle(9));
        settings.setReticleStyle(SettingsManager::ReticleStyle(9));
        QCOMPARE(changed.count(), 2);
        QCOMPARE(settings.reticleStyle(), SettingsManager::Intelligence);
    }

    // The limits offered to the interface must agree with the ones the setters and getters apply:
    // 1 and 30 for the delay, 0.0 and 5.0 for the rolling window. A change to one side shows up
    // here or in the limit tables.
    void readOnlyProperties()
    {
        SettingsManager settings;
        QCOMPARE(settings.property("minCaptureDelaySeconds").toInt(), 1);
        QCOMPARE(settings.property("maxCaptureDelaySeconds").toInt(), 30);
        QCOMPARE(settings.property("minRollingWindowDuration").toDouble(), 0.0);
        QCOMPARE(settings.property("maxRollingWindowDuration").toDouble(), 5.0);
        // The build number 1875 is also written into the channel and changelog tests, so a new
        // build number has to be changed in all of them together.
        QCOMPARE(settings.property("displayVersion").toString(), QStringLiteral("v1.3.3 (build 1875)"));
        QCOMPARE(settings.property("isPrereleaseBuild").toBool(), false);
        QCOMPARE(settings.property("channelStable").toString(), QStringLiteral("stable"));
        QCOMPARE(settings.property("channelBeta").toString(), QStringLiteral("beta"));
        QCOMPARE(settings.property("afterCapturePreview").toString(), QStringLiteral("preview"));
        QCOMPARE(settings.property("afterCaptureEdit").toString(), QStringLiteral("edit"));
        QCOMPARE(settings.property("afterCaptureCopyMode").toString(), QStringLiteral("copy"));
        // The order matters as much as the names: the position in the list is the stored number,
        // so Intelligence sits at 1, the default, and Rainbow at 3.
        QCOMPARE(settings.reticleStyleNames(),
                 (QStringList{QStringLiteral("Simple"), QStringLiteral("Intelligence"), QStringLiteral("Glass"),
                              QStringLiteral("Rainbow")}));
    }

    // The path is kept decoded and the URL encoded: the space stays a space in saveDirectory() and
    // becomes %20 in saveDirectoryUrl(). Storing the encoded form would create folders with a
    // literal %20 in their names.
    void saveDirectoryFromUrlAndBack()
    {
        SettingsManager settings;
        QSignalSpy changed(&settings, &SettingsManager::saveDirectoryChanged);
        settings.setSaveDirectoryFromUrl(QUrl::fromLocalFile(QStringLiteral("/tmp/with space/shots")));
        QCOMPARE(settings.saveDirectory(), QStringLiteral("/tmp/with space/shots"));
        QCOMPARE(settings.saveDirectoryUrl(), QUrl(QStringLiteral("file:///tmp/with%20space/shots")));
        QCOMPARE(changed.count(), 1);
        QVERIFY2(!QDir(TempConfig::picturesDir() + QStringLiteral("/kestrelio")).exists(),
                 "the default folder is not created by the store");
    }

    // The start folder is found by going up from the save folder to the nearest folder that
    // exists. For shots/new/deeper, neither deeper nor new exists, so the answer is shots.
    void saveDirectoryBrowseUrlStartsAtAnExistingFolder_data()
    {
        QTest::addColumn<QString>("saveFolder");
        QTest::addColumn<QString>("expected");
        QTest::newRow("the folder itself") << "shots" << "shots";
        QTest::newRow("a folder not made yet") << "shots/new" << "shots";
        QTest::newRow("two levels not made yet") << "shots/new/deeper" << "shots";
        // Here note.txt does exist, but as a file, so a search that only asked whether a path
        // exists would stop one level too early.
        QTest::newRow("a file where a folder would be") << "shots/note.txt/inside" << "shots";
    }

    void saveDirectoryBrowseUrlStartsAtAnExistingFolder()
    {
        QFETCH(QString, saveFolder);
        QFETCH(QString, expected);
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("shots")));
        // The file has to be really there, or the last row would only repeat the case of a missing
        // folder. Opening it for writing is enough to create it empty.
        QFile note(root.filePath(QStringLiteral("shots/note.txt")));
        QVERIFY(note.open(QIODevice::WriteOnly));
        note.close();
        SettingsManager settings;
        settings.setSaveDirectoryFromUrl(QUrl::fromLocalFile(root.filePath(saveFolder)));
        QCOMPARE(settings.saveDirectoryBrowseUrl(), QUrl::fromLocalFile(root.filePath(expected)));
        // Asking for the start folder must not create the save folder as a side effect, even
        // though the chosen path points into it.
        QVERIFY2(!QFileInfo::exists(root.filePath(QStringLiteral("shots/new"))), "nothing is created");
    }

    // The whole text is one path. Its spaces, option, semicolon and $HOME must come back unsplit
    // and unexpanded.
    void ocrEditorPathIsStoredAsGiven()
    {
        SettingsManager settings;
        const QString path = QStringLiteral("/opt/My Editor/bin/edit --new-window; echo $HOME");
        settings.setOcrTextEditorPathFromUrl(QUrl::fromLocalFile(path));
        QCOMPARE(settings.ocrTextEditorPath(), path);
    }

    // This flag lives in the object alone. It signals on a real change like the other settings,
    // but the store stays empty and a second SettingsManager starts with the flag off.
    void debugFakeUpdateIsNeverStored()
    {
        SettingsManager settings;
        QSignalSpy changed(&settings, &SettingsManager::debugFakeUpdateChanged);
        settings.setDebugFakeUpdate(true);
        settings.setDebugFakeUpdate(true);
        QCOMPARE(changed.count(), 1);
        QVERIFY(settings.debugFakeUpdate());
        QVERIFY(QSettings().allKeys().isEmpty());
        QVERIFY(!SettingsManager().debugFakeUpdate());
    }

    // The first call finds no stored choice, so it writes the default true explicitly and returns
    // true. The ordinary setter could not do this, as it writes nothing when the value equals the
    // default. Once a key exists, the call returns false and leaves the user's choice alone.
    void initializeStartWithSystemOnlyOnce()
    {
        SettingsManager settings;
        QSignalSpy changed(&settings, &SettingsManager::startWithSystemChanged);
        QVERIFY(settings.initializeStartWithSystemPreference());
        QCOMPARE(stored(QStringLiteral("system/startWithSystem")), QVariant(true));
        settings.setStartWithSystem(false);
        QVERIFY(!settings.initializeStartWithSystemPreference());
        QCOMPARE(settings.startWithSystem(), false);
        // The one signal comes from setStartWithSystem(false). Writing the default on the first
        // call does not change the value in effect, so it stays silent.
        QCOMPARE(changed.count(), 1);
    }

    void colorHistory_data()
    {
        QTest::addColumn<QStringList>("initial");
        QTest::addColumn<QString>("color");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("signalCount");

        // Ten entries fill the history to its limit. They run from #000000 to #000009, and a
        // single digit keeps each of them a six-digit colour.
        QStringList ten;
        for (int i = 0; i < 10; ++i)
            ten.append(QStringLiteral("#00000%1").arg(i));
        QStringList eleventh = ten;
        eleventh.prepend(QStringLiteral("#ffffff"));
        eleventh.removeLast();
        // Expected order after using #000005 again: it goes to the front, 0 to 4 move back one
        // place, and 6 to 9 stay where they were. The length remains ten, so nothing is dropped.
        QStringList moved = ten;
        moved.move(5, 0);

        QTest::newRow("first") << QStringList() << "#ff0000" << QStringList{"#ff0000"} << 1;
        QTest::newRow("newest first") << QStringList{"#ff0000"} << "#00ff00" << QStringList{"#00ff00", "#ff0000"} << 1;
        QTest::newRow("eleventh drops the oldest") << ten << "#ffffff" << eleventh << 1;
        QTest::newRow("present moves to front") << ten << ten.at(5) << moved << 1;
        QTest::newRow("already newest") << QStringList{"#ff0000", "#00ff00"} << "#ff0000" << QStringList{"#ff0000", "#00ff00"} << 0;
        // Colours are compared as text, so the same colour in another case is a separate entry.
        QTest::newRow("case differs") << QStringList{"#ff0000"} << "#FF0000" << QStringList{"#FF0000", "#ff0000"} << 1;
        // The colour is already first, but its second copy is removed, so the list does change and
        // a signal is due. In the "already newest" row nothing changes and none is sent.
        QTest::newRow("duplicates collapse") << QStringList{"#111111", "#222222", "#111111"} << "#111111" << QStringList{"#111111", "#222222"} << 1;
    }

    void colorHistory()
    {
        QFETCH(QStringList, initial);
        QFETCH(QString, color);
        QFETCH(QStringList, expected);
        QFETCH(int, signalCount);
        SettingsManager settings;
        settings.setColorHistory(initial);
        // The spy is created after the starting list is set, so the signal from that step is not
        // counted.
        QSignalSpy changed(&settings, &SettingsManager::colorHistoryChanged);
        settings.addToColorHistory(color);
        QCOMPARE(settings.colorHistory(), expected);
        QCOMPARE(changed.count(), signalCount);
    }

    void favoriteColors_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("initial");
        QTest::addColumn<QString>("color");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("signalCount");

        // Short labels are enough here, since the favourites are handled as plain text and not
        // checked for being colours.
        const QStringList five{"#1", "#2", "#3", "#4", "#5"};
        const QStringList six{"#1", "#2", "#3", "#4", "#5", "#6"};
        QTest::newRow("add to empty") << "add" << QStringList() << "#a" << QStringList{"#a"} << 1;
        QTest::newRow("add goes first") << "add" << five << "#a" << (QStringList{"#a"} + five) << 1;
        // Adding stops at six favourites and puts a new one first. Toggling has no such limit and
        // appends at the end, so a list can grow to seven that way, as the toggle row for #7
        // shows.
        QTest::newRow("add to six is refused") << "add" << six << "#a" << six << 0;
        QTest::newRow("add present") << "add" << five << "#3" << five << 0;
        QTest::newRow("toggle appends past six") << "toggle" << six << "#7" << (six + QStringList{"#7"}) << 1;
        QTest::newRow("toggle removes") << "toggle" << five << "#3" << QStringList{"#1", "#2", "#4", "#5"} << 1;
        QTest::newRow("toggle is case-sensitive") << "toggle" << QStringList{"#aa"} << "#AA" << QStringList{"#aa", "#AA"} << 1;
        // A stored list may hold the same colour twice. Removing it takes out every copy in one
        // step, with a single signal.
        QTest::newRow("remove every copy") << "remove" << QStringList{"#1", "#2", "#1"} << "#1" << QStringList{"#2"} << 1;
        QTest::newRow("remove absent") << "remove" << five << "#9" << five << 0;
    }

    void favoriteColors()
    {
        QFETCH(QString, operation);
        QFETCH(QStringList, initial);
        QFETCH(QString, color);
        QFETCH(QStringList, expected);
        QFETCH(int, signalCount);
        SettingsManager settings;
        settings.setFavoriteColors(initial);
        QSignalSpy changed(&settings, &SettingsManager::favoriteColorsChanged);
        // The operation text in a row must be exactly "add" or "toggle" to reach those calls;
        // anything else runs the removal.
        if (operation == QLatin1String("add"))
            settings.addFavoriteColor(color);
        else if (operation == QLatin1String("toggle"))
            settings.toggleFavoriteColor(color);
        else
            settings.removeFavoriteColor(color);
        QCOMPARE(settings.favoriteColors(), expected);
        QCOMPARE(changed.count(), signalCount);
        // Checks that the lookup agrees with the list after each operation, including a refused
        // add, where the colour must not be reported as a favourite.
        QCOMPARE(settings.isFavoriteColor(color), expected.contains(color));
    }

    // The channel goes back to stable when the build last pinned is missing or is not the running
    // one. With 1874 stored and 1875 running, beta becomes stable; with 1875 stored, beta is kept.
    void pinUpdateChannelToBuild_data()
    {
        QTest::addColumn<QVariant>("lastPinned");
        QTest::addColumn<QString>("channelBefore");
        QTest::addColumn<QString>("channelAfter");
        QTest::newRow("first start") << QVariant() << "beta" << "stable";
        QTest::newRow("new build") << QVariant(QStringLiteral("1874")) << "beta" << "stable";
        QTest::newRow("same build keeps beta") << QVariant(QStringLiteral("1875")) << "beta" << "beta";
    }

    void pinUpdateChannelToBuild()
    {
        QFETCH(QVariant, lastPinned);
        QFETCH(QString, channelBefore);
        QFETCH(QString, channelAfter);
        // An invalid value stands for a first start, so the key is left absent and not written as
        // empty.
        if (lastPinned.isValid())
            QSettings().setValue(SettingsManager::LAST_PINNED_BUILD_KEY, lastPinned);
        SettingsManager settings;
        settings.setUpdateChannel(channelBefore);
        QSignalSpy changed(&settings, &SettingsManager::updateChannelChanged);
        settings.pinUpdateChannelToBuild();
        QCOMPARE(settings.updateChannel(), channelAfter);
        QCOMPARE(stored(SettingsManager::LAST_PINNED_BUILD_KEY).toString(), QStringLiteral("1875"));
        // No signal is expected in any row, not even where beta turns into stable. Code that has
        // already read the channel will not be told, so it should read it after the pin.
        QCOMPARE(changed.count(), 0);

        // The build is recorded by now, so a user who picks beta after the pin keeps it when the
        // pin runs again for the same build.
        settings.setUpdateChannel(QStringLiteral("beta"));
        settings.pinUpdateChannelToBuild();
        QCOMPARE(settings.updateChannel(), QStringLiteral("beta"));
    }

    void unseenChangelog_data()
    {
        QTest::addColumn<QVariant>("lastSeen");
        QTest::addColumn<QVariant>("forceVariable");
        QTest::addColumn<bool>("unseen");
        // With no build on record, or an empty one, there is nothing to compare with, so a new
        // user is not shown a list of changes.
        QTest::newRow("fresh install") << QVariant() << QVariant() << false;
        QTest::newRow("empty") << QVariant(QString()) << QVariant() << false;
        QTest::newRow("this build") << QVariant(QStringLiteral("1875")) << QVariant() << false;
        QTest::newRow("older build") << QVariant(QStringLiteral("1800")) << QVariant() << true;
        QTest::newRow("forced on a fresh install") << QVariant() << QVariant(QByteArray("1")) << true;
        // The variable counts by being present, not by its value, so an empty one still forces the
        // changelog, even for a build already seen.
        QTest::newRow("forced with an empty value") << QVariant(QStringLiteral("1875")) << QVariant(QByteArray("")) << true;
    }

    void unseenChangelog()
    {
        QFETCH(QVariant, lastSeen);
        QFETCH(QVariant, forceVariable);
        QFETCH(bool, unseen);
        if (lastSeen.isValid())
            QSettings().setValue(SettingsManager::CHANGELOG_LAST_SEEN_BUILD_KEY, lastSeen);
        // An invalid QVariant leaves the variable unset, while a valid but empty byte array sets
        // it to an empty value. The table needs both cases.
        if (forceVariable.isValid())
            qputenv("KESTRELIO_SHOW_CHANGELOG", forceVariable.toByteArray());
        SettingsManager settings;
        QCOMPARE(settings.hasUnseenChangelog(), unseen);
    }

    // Marking stores the running build number, and the same object must notice it at once, so the
    // answer cannot be one remembered from the first question.
    void markChangelogSeenClearsTheFlag()
    {
        QSettings().setValue(SettingsManager::CHANGELOG_LAST_SEEN_BUILD_KEY, QStringLiteral("1700"));
        SettingsManager settings;
        QVERIFY(settings.hasUnseenChangelog());
        settings.markChangelogSeen();
        QVERIFY(!settings.hasUnseenChangelog());
        QCOMPARE(stored(SettingsManager::CHANGELOG_LAST_SEEN_BUILD_KEY).toString(), QStringLiteral("1875"));
    }

    void acceptLegalRecordsTheDateEveryTime()
    {
        SettingsManager settings;
        QSignalSpy changed(&settings, &SettingsManager::legalAcceptedChanged);
        // The ISO format used here has no fractions of a second. Accepting at 12:00:00.900 is
        // stored as 12:00:00, which would be earlier than the time noted before the call; going
        // back one second absorbs this.
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
        settings.acceptLegal();
        QVERIFY(settings.legalAccepted());
        const QDateTime date = QDateTime::fromString(stored(QStringLiteral("legal/acceptedDate")).toString(), Qt::ISODate);
        QVERIFY(date.isValid());
        QVERIFY(date >= before);
        // Two calls within the same second would store the same text, so a marker is planted to
        // show that the second call writes the date again, without having to wait.
        QSettings().setValue(QStringLiteral("legal/acceptedDate"), QStringLiteral("old"));
        settings.acceptLegal();
        QVERIFY(stored(QStringLiteral("legal/acceptedDate")).toString() != QLatin1String("old"));
        // The second acceptance renews the date but the accepted flag was already true, so it
        // sends no further signal.
        QCOMPARE(changed.count(), 1);
    }

    void suppressedToasts()
    {
        SettingsManager settings;
        QVERIFY(!settings.isToastSuppressed(QStringLiteral("copied")));
        settings.suppressToast(QStringLiteral("copied"));
        settings.suppressToast(QStringLiteral("saved"));
        QVERIFY(settings.isToastSuppressed(QStringLiteral("copied")));
        QCOMPARE(stored(QStringLiteral("toasts/suppressed/copied")), QVariant(true));
        // This key starts with the same letters as the toasts group but lies outside it. A reset
        // that removed keys by bare prefix, without the slash, would delete it too.
        QSettings().setValue(QStringLiteral("toastsKeep"), 1);
        settings.resetSuppressedToasts();
        QVERIFY(!settings.isToastSuppressed(QStringLiteral("copied")));
        QVERIFY(!settings.isToastSuppressed(QStringLiteral("saved")));
        QVERIFY(QSettings().contains(QStringLiteral("toastsKeep")));
    }

    // Moves many settings away from their defaults, resets, and checks three things: which keys
    // survive, which signals are sent, and that settingsReset comes after the others.
    void resetKeepsAnalyticsAndStartAtLogin()
    {
        SettingsManager settings;
        settings.setAnalyticsEnabled(false);
        settings.setStartWithSystem(false);
        settings.setLegalAccepted(true);
        settings.setCaptureDelaySeconds(9);
        settings.addToColorHistory(QStringLiteral("#123456"));
        settings.addFavoriteColor(QStringLiteral("#654321"));
        settings.setHotkey(QStringLiteral("windowCapture"), QStringLiteral("Meta+Alt+W"));
        settings.suppressToast(QStringLiteral("copied"));
        settings.markChangelogSeen();
        settings.setDebugFakeUpdate(true);

        QList<QSignalSpy*> notifySpies;
        const QMetaObject& meta = SettingsManager::staticMetaObject;
        // Starting at propertyOffset() skips what is inherited from QObject, such as objectName.
        // New writable settings with a notify signal are picked up by themselves, so a reset that
        // forgets one fails here.
        for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
            if (meta.property(i).hasNotifySignal() && meta.property(i).isWritable())
                notifySpies.append(new QSignalSpy(&settings, meta.property(i).notifySignal()));
        }
        QSignalSpy hotkeysChanged(&settings, &SettingsManager::hotkeysChanged);
        QSignalSpy hotkeyChanged(&settings, &SettingsManager::hotkeyChanged);
        QSignalSpy startChanged(&settings, &SettingsManager::startWithSystemChanged);
        QSignalSpy analyticsChanged(&settings, &SettingsManager::analyticsEnabledChanged);
        bool othersBeforeReset = false;
        // The counts are taken inside the handler because afterwards they would say nothing about
        // order. Listeners to settingsReset may then assume that the individual signals have
        // already gone out: one for the hotkeys as a whole and one for each of the 13 hotkeys.
        connect(&settings, &SettingsManager::settingsReset, this, [&] {
            othersBeforeReset = hotkeysChanged.count() == 1 && hotkeyChanged.count() == 13;
            for (const QSignalSpy* spy : std::as_const(notifySpies)) {
                // Each of the other settings must signal exactly once, including those this test
                // never changed. The two preserved settings are left out here and checked for
                // silence below.
                if (spy->signal() != "startWithSystemChanged()" && spy->signal() != "analyticsEnabledChanged()")
                    othersBeforeReset = othersBeforeReset && spy->count() == 1;
            }
        });

        settings.resetToDefaults();

        QVERIFY(othersBeforeReset);
        QCOMPARE(startChanged.count(), 0);
        QCOMPARE(analyticsChanged.count(), 0);
        // Index 2 is the third hotkey signal, so this fixes the order in which hotkeys are
        // announced as well as the default that is sent along.
        QCOMPARE(hotkeyChanged.at(2).at(0).toString(), QStringLiteral("windowCapture"));
        QCOMPARE(hotkeyChanged.at(2).at(1).toString(), QStringLiteral("Meta+Shift+W"));
        qDeleteAll(notifySpies);

        // Comparing the full key list shows that nothing else survives: the colours, the hotkey,
        // the suppressed toast and the changelog record are all gone. The list must be in sorted
        // order, as allKeys() returns it here.
        QCOMPARE(QSettings().allKeys(),
                 (QStringList{QStringLiteral("analytics/enabled"), QStringLiteral("system/startWithSystem")}));
        QCOMPARE(settings.analyticsEnabled(), false);
        QCOMPARE(settings.startWithSystem(), false);
        QCOMPARE(settings.legalAccepted(), false);
        QCOMPARE(settings.captureDelaySeconds(), 5);
        QVERIFY(settings.colorHistory().isEmpty());
        QVERIFY(settings.favoriteColors().isEmpty());
        QCOMPARE(settings.hotkey(QStringLiteral("windowCapture")), QStringLiteral("Meta+Shift+W"));
        QVERIFY(!settings.isToastSuppressed(QStringLiteral("copied")));
        QVERIFY(!settings.debugFakeUpdate());
    }

    // Preserving means keeping a key that exists. Where none was stored, the reset must not write
    // the default in its place, because a missing key is how initializeStartWithSystemPreference()
    // recognises a first run.
    void resetWithoutPreservedKeysWritesNone()
    {
        SettingsManager settings;
        settings.setAccentColor(QStringLiteral("#abcdef"));
        settings.resetToDefaults();
        QVERIFY(QSettings().allKeys().isEmpty());
        QCOMPARE(settings.startWithSystem(), true);
        QCOMPARE(settings.analyticsEnabled(), true);
    }

    // The level is turned to upper case but not checked against a list, so "verbose" comes back as
    // "VERBOSE". An empty variable counts the same as an unset one and gives INFO.
    void logLevel_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("unset") << QVariant() << "INFO";
        QTest::newRow("empty") << QVariant(QByteArray("")) << "INFO";
        QTest::newRow("lower case") << QVariant(QByteArray("warn")) << "WARN";
        QTest::newRow("unknown kept") << QVariant(QByteArray("verbose")) << "VERBOSE";
    }

    void logLevel()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        if (value.isValid())
            qputenv("KESTRELIO_LOG_LEVEL", value.toByteArray());
        QCOMPARE(SettingsManager().logLevel(), expected);
    }

    // The application object is the parent and so deletes the shared instance when it goes away;
    // callers must not delete it.
    void singletonBelongsToTheApplication()
    {
        SettingsManager* settings = SettingsManager::instance();
        QVERIFY(settings);
        QCOMPARE(settings->parent(), QCoreApplication::instance());
        QCOMPARE(SettingsManager::instance(), settings);

        QJSEngine engine;
        // The factory used for QML must hand out the same object as instance(), or the interface
        // and the C++ code would work on two objects and miss each other's signals.
        QCOMPARE(SettingsManagerForeign::create(nullptr, &engine), settings);
        // Without C++ ownership the engine could collect an object that the application still
        // owns.
        QCOMPARE(QJSEngine::objectOwnership(settings), QJSEngine::CppOwnership);
    }

    // After the shared object is deleted, the next call has to build a new one and not return the
    // old pointer. Reading a setting shows that the new object works; the addresses are not
    // compared, as the allocator may reuse the same one.
    void destroyedSingletonIsRecreated()
    {
        QPointer<SettingsManager> first = SettingsManager::instance();
        delete first.data();
        SettingsManager* second = SettingsManager::instance();
        QVERIFY(second);
        QCOMPARE(second->captureDelaySeconds(), 5);
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the generated moc
// code has to be included below it.
KESTRELIO_TEMP_CONFIG_MAIN(TestSettingsManager)
#include "tst_settingsmanager.moc"
