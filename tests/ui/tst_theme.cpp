/*
 * Loads the QML Theme into a fresh engine for each test and reads its properties by name, against
 * a private settings store and a fake appearance portal. A test first prepares the store and the
 * portal, then calls startTheme(), because much of what is checked is the state right after
 * start-up. Changes after that come from SettingsManager, which are checked at once, or from the
 * portal over D-Bus, which have to be awaited. Log lines are compared as well, to show which steps
 * ran and in what order.
 */
#include "fakeappearanceportal.h"
#include "settingsmanager.h"
#include "uitestsupport.h"

#include <QColor>
#include <QDBusConnection>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QSettings>
#include <QTest>

#include <memory>

// How the Theme resolves its palette from the stored mode and the desktop's colour scheme, follows the
// store, applies the accent preset and reads damaged settings.
class TestTheme : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void resolvesPalette_data();
    void resolvesPalette();
    void systemSwitchInAutoModeLogsAndSwitchesLive();
    void systemSwitchInFixedModeChangesNothing_data();
    void systemSwitchInFixedModeChangesNothing();
    void modeChangeFromStoreLogsInOrder();
    void accentPreset_data();
    void accentPreset();
    void accentSurvivesModeSwitch();
    void resetToDefaultsReturnsToDefaults();
    void storedScale_data();
    void storedScale();
    void storedMode_data();
    void storedMode();

private:
    QObject* startTheme();
    // Reads a role by name. A role that does not exist gives an invalid QColor, which differs from
    // the valid colours expected here.
    static QColor color(QObject* palette, const char* role) { return palette->property(role).value<QColor>(); }
    // Returns the palette object itself, so comparing two results tells whether they are the same
    // object, not whether their colours match.
    QObject* palette(const char* name) const { return m_theme->property(name).value<QObject*>(); }

    QTemporaryDir m_config;
    QProcess m_bus;
    std::unique_ptr<FakeAppearancePortal> m_portal;
    std::unique_ptr<QQmlEngine> m_engine;
    // Set by startTheme() from m_engine and valid only as long as that engine; cleanup() clears
    // both together.
    QObject* m_theme = nullptr;
};

void TestTheme::initTestCase()
{
    // The tests compare [DEBUG] lines, which the logger drops at its default level. It has to be
    // set before the first engine is made.
    qputenv("KESTRELIO_LOG_LEVEL", "debug");
    // Comes before any use of the settings, since init() clears the whole QSettings store.
    QVERIFY(UiTest::usePrivateConfig(m_config));
    const QString address = startPrivateSessionBus(m_bus);
    QVERIFY2(!address.isEmpty(), "dbus-daemon is needed for this test");
    QVERIFY(QDBusConnection::sessionBus().isConnected());
    m_portal = std::make_unique<FakeAppearancePortal>(address);
}

void TestTheme::cleanupTestCase()
{
    m_portal.reset();
    m_bus.terminate();
    m_bus.waitForFinished();
}

void TestTheme::init()
{
    // The store is emptied before each row, so mode, scale and accent start from their defaults
    // unless the test sets them.
    QSettings().clear();
    // Without a portal, "auto" falls back to the light offscreen palette;
    // modeChangeFromStoreLogsInOrder() relies on that for its start in light.
    m_portal->withdraw();
}

void TestTheme::cleanup()
{
    // The pointer is dropped before the engine behind it is destroyed.
    m_theme = nullptr;
    m_engine.reset();
}

// Builds a new engine and returns its Theme, which the callers check for null. Settings and portal
// answers meant for start-up have to be in place before the call.
QObject* TestTheme::startTheme()
{
    m_engine = UiTest::makeEngine();
    m_theme = UiTest::themeOf(*m_engine);
    return m_theme;
}

void TestTheme::resolvesPalette_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("portal");  // -1: no portal on the bus
    QTest::addColumn<QString>("expected");

    const struct {
        const char* name;
        int value;
        const char* autoResolves;  // the offscreen palette is light
    } answers[] = {{"dark", 1, "dark"}, {"light", 2, "light"}, {"no preference", 0, "light"}, {"no portal", -1, "light"}};
    // Four answers in three modes make twelve rows. Only the "auto" rows depend on the answer; for
    // example "dark" with a light desktop still expects dark.
    for (const auto& answer : answers) {
        QTest::addRow("auto, %s", answer.name) << "auto" << answer.value << answer.autoResolves;
        QTest::addRow("dark, %s", answer.name) << "dark" << answer.value << "dark";
        QTest::addRow("light, %s", answer.name) << "light" << answer.value << "light";
    }
}

void TestTheme::resolvesPalette()
{
    QFETCH(QString, mode);
    QFETCH(int, portal);
    QFETCH(QString, expected);
    SettingsManager::instance()->setThemeMode(mode);
    // The "no portal" rows leave the portal withdrawn, as init() left it.
    if (portal >= 0) {
        m_portal->setColorScheme(uint(portal), false);
        QVERIFY(m_portal->publish());
    }

    QVERIFY(startTheme());
    QCOMPARE(m_theme->property("themeMode").toString(), mode);
    QCOMPARE(m_theme->property("currentTheme").toString(), expected);
    QCOMPARE(m_theme->property("isDark").toBool(), expected == QLatin1String("dark"));
    // Start-up assigns the palette even when currentTheme keeps its initial "light".
    QCOMPARE(palette("colors"), palette(expected == QLatin1String("dark") ? "darkTheme" : "lightTheme"));
    // The check before this compares objects only; this one shows that the chosen palette really
    // holds its own colours.
    QCOMPARE(color(palette("colors"), "background"), QColor(expected == QLatin1String("dark") ? "#1c1c1b" : "#EAE8E0"));
}

void TestTheme::systemSwitchInAutoModeLogsAndSwitchesLive()
{
    m_portal->setColorScheme(1, false);
    QVERIFY(m_portal->publish());
    QVERIFY(startTheme());
    QCOMPARE(m_theme->property("currentTheme").toString(), QStringLiteral("dark"));

    // Collecting starts after the Theme is up, so the start-up lines stay out of the exact
    // comparison below.
    UiTest::LogCollector log;
    m_portal->setColorScheme(2);
    QTRY_COMPARE(m_theme->property("currentTheme").toString(), QStringLiteral("light"));
    QCOMPARE(palette("colors"), palette("lightTheme"));
    // The whole list is compared, so an extra, missing or reordered line fails: first the system
    // change, then the colours, then the name.
    QCOMPARE(log.linesOf(QStringLiteral("Theme")),
             QStringList({QStringLiteral("[DEBUG] [Theme] system theme changed, systemIsDark: false"),
                          QStringLiteral("[DEBUG] [Theme] Updating colors for theme: \"light\""),
                          QStringLiteral("[DEBUG] [Theme] currentTheme updated to: \"light\"")}));

    m_portal->setColorScheme(1);
    QTRY_COMPARE(m_theme->property("currentTheme").toString(), QStringLiteral("dark"));
    QCOMPARE(palette("colors"), palette("darkTheme"));
}

void TestTheme::systemSwitchInFixedModeChangesNothing_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("dark") << "dark";
    QTest::newRow("light") << "light";
}

void TestTheme::systemSwitchInFixedModeChangesNothing()
{
    QFETCH(QString, mode);
    SettingsManager::instance()->setThemeMode(mode);
    // The desktop starts opposite to the fixed mode: for "dark" it goes from 2 to 1, for "light"
    // from 1 to 2. systemIsDark therefore ends equal to whether the mode is dark, and waiting for
    // that proves the signal has arrived before the checks that nothing else moved.
    m_portal->setColorScheme(mode == QLatin1String("dark") ? 2 : 1, false);
    QVERIFY(m_portal->publish());
    QVERIFY(startTheme());
    QObject* colorsBefore = palette("colors");

    UiTest::LogCollector log;
    m_portal->setColorScheme(mode == QLatin1String("dark") ? 1 : 2);
    // The system state itself is followed; only the Theme ignores it.
    QTRY_COMPARE(m_theme->property("systemIsDark").toBool(), mode == QLatin1String("dark"));
    QCOMPARE(m_theme->property("currentTheme").toString(), mode);
    QCOMPARE(palette("colors"), colorsBefore);
    // An empty list shows that the colours were not even assigned again, which comparing the
    // palette objects alone would not reveal.
    QCOMPARE(log.linesOf(QStringLiteral("Theme")), QStringList());
}

void TestTheme::modeChangeFromStoreLogsInOrder()
{
    QVERIFY(startTheme());
    QCOMPARE(m_theme->property("currentTheme").toString(), QStringLiteral("light"));

    UiTest::LogCollector log;
    SettingsManager::instance()->setThemeMode(QStringLiteral("dark"));
    // No wait is needed, since a change in SettingsManager reaches the Theme within the call.
    QCOMPARE(m_theme->property("currentTheme").toString(), QStringLiteral("dark"));
    QCOMPARE(log.linesOf(QStringLiteral("Theme")),
             QStringList({QStringLiteral("[DEBUG] [Theme] Received themeModeChanged signal from SettingsManager"),
                          QStringLiteral("[DEBUG] [Theme] New theme mode from SettingsManager: \"dark\""),
                          QStringLiteral("[DEBUG] [Theme] themeMode changed to: \"dark\""),
                          QStringLiteral("[DEBUG] [Theme] Updating colors for theme: \"dark\""),
                          QStringLiteral("[DEBUG] [Theme] currentTheme updated to: \"dark\"")}));
}

void TestTheme::accentPreset_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QColor>("accent");
    QTest::addColumn<QColor>("hover");
    QTest::addColumn<QColor>("active");
    QTest::addColumn<QColor>("foreground");

    // In column order: accent, hover, active, foreground.
    const QColor cyan[] = {QColor("#1680A6"), QColor("#00EAFF"), QColor("#00B2FF"), QColor("#E0FCFF")};
    // Names are matched exactly, so "Blue" is as unknown as "nonsense" and falls back to cyan,
    // while "blue" has its own row.
    for (const char* name : {"", "nonsense", "Blue"})
        QTest::addRow("\"%s\" gives cyan", name) << name << cyan[0] << cyan[1] << cyan[2] << cyan[3];
    QTest::newRow("blue") << "blue" << QColor("#3B82F6") << QColor("#60A5FA") << QColor("#2563EB") << QColor("#DBEAFE");
    QTest::newRow("teal, the last") << "teal" << QColor("#14B8A6") << QColor("#2DD4BF") << QColor("#0D9488") << QColor("#CCFBF1");
}

void TestTheme::accentPreset()
{
    QFETCH(QString, stored);
    QFETCH(QColor, accent);
    QFETCH(QColor, hover);
    QFETCH(QColor, active);
    QFETCH(QColor, foreground);
    SettingsManager::instance()->setAccentColor(stored);

    QVERIFY(startTheme());
    // Both palettes are checked, whichever is current, since a later mode switch must find the
    // accent already applied.
    for (const char* name : {"darkTheme", "lightTheme"}) {
        QObject* colors = palette(name);
        QCOMPARE(color(colors, "accent"), accent);
        QCOMPARE(color(colors, "accentHover"), hover);
        QCOMPARE(color(colors, "accentActive"), active);
        QCOMPARE(color(colors, "accentForeground"), foreground);
        // The roles bound to the accent follow it.
        QCOMPARE(color(colors, "borderFocus"), accent);
        QCOMPARE(color(colors, "colorWheelBGBorderSubtle"), accent);
    }
    // This role follows the accent's foreground in the light palette only; the dark palette keeps
    // one fixed colour for every preset.
    QCOMPARE(color(palette("lightTheme"), "toolbarIconSelected"), foreground);
    QCOMPARE(color(palette("darkTheme"), "toolbarIconSelected"), QColor("#fbfcf8"));
}

void TestTheme::accentSurvivesModeSwitch()
{
    SettingsManager::instance()->setThemeMode(QStringLiteral("light"));
    QVERIFY(startTheme());
    // Set after start-up, so this also checks that a running Theme takes up a new accent.
    SettingsManager::instance()->setAccentColor(QStringLiteral("purple"));
    QCOMPARE(color(palette("colors"), "accent"), QColor("#A855F7"));

    SettingsManager::instance()->setThemeMode(QStringLiteral("dark"));
    // First makes sure that the palette object has changed; otherwise the accent checks would only
    // read the light one again.
    QCOMPARE(palette("colors"), palette("darkTheme"));
    QCOMPARE(color(palette("colors"), "accent"), QColor("#A855F7"));
    QCOMPARE(color(palette("colors"), "accentHover"), QColor("#C084FC"));
}

void TestTheme::resetToDefaultsReturnsToDefaults()
{
    SettingsManager* settings = SettingsManager::instance();
    settings->setThemeMode(QStringLiteral("dark"));
    settings->setUiScale(1.25);
    settings->setAccentColor(QStringLiteral("red"));
    QVERIFY(startTheme());
    // Shows that the changed values were really in use, so that the checks after the reset can't
    // pass by never having left the defaults.
    QCOMPARE(m_theme->property("uiScale").toDouble(), 1.25);
    QCOMPARE(color(palette("colors"), "accent"), QColor("#EF4444"));

    settings->resetToDefaults();
    QCOMPARE(m_theme->property("themeMode").toString(), QStringLiteral("auto"));
    QCOMPARE(m_theme->property("uiScale").toDouble(), 1.0);
    // With the mode back at auto only one palette is current, so both are read by name. The
    // expected colour is the cyan accent of accentPreset_data().
    QCOMPARE(color(palette("darkTheme"), "accent"), QColor("#1680A6"));
    QCOMPARE(color(palette("lightTheme"), "accent"), QColor("#1680A6"));
}

// Text, zero and negative values fall back to 1.0, while positive values outside 0.5 to 2.0 move
// to the nearer end: 10.0 becomes 2.0 and 0.25 becomes 0.5. Each corrected value also expects a
// warning.
void TestTheme::storedScale_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<double>("expected");
    QTest::addColumn<bool>("warned");

    QTest::newRow("damaged text") << QVariant(QStringLiteral("abc")) << 1.0 << true;
    QTest::newRow("zero") << QVariant(0.0) << 1.0 << true;
    QTest::newRow("negative") << QVariant(-1.0) << 1.0 << true;
    QTest::newRow("too large") << QVariant(10.0) << 2.0 << true;
    QTest::newRow("too small") << QVariant(0.25) << 0.5 << true;
    QTest::newRow("in range") << QVariant(1.25) << 1.25 << false;
}

void TestTheme::storedScale()
{
    QFETCH(QVariant, stored);
    QFETCH(double, expected);
    QFETCH(bool, warned);
    // Written straight to the store rather than through SettingsManager, as a damaged settings
    // file would present it.
    QSettings().setValue(QStringLiteral("appearance/uiScale"), stored);

    UiTest::LogCollector log;
    QVERIFY(startTheme());
    QCOMPARE(m_theme->property("uiScale").toDouble(), expected);
    // The base of 12 is scaled and rounded to the nearest whole number: 1.25 gives 15.5 before the
    // floor and so 15, and 0.5 gives 6.
    QCOMPARE(m_theme->property("spacing").value<QObject*>()->property("md").toInt(), qFloor(12 * expected + 0.5));
    bool sawWarning = false;
    // Start-up writes other Theme lines too, so one matching line among them is enough.
    for (const QString& line : log.linesOf(QStringLiteral("Theme")))
        sawWarning = sawWarning || line.startsWith(QLatin1String("[WARN] [Theme] Stored UI scale"));
    QCOMPARE(sawWarning, warned);

    // A damaged value arriving through the change signal is read the same way.
    QSettings().setValue(QStringLiteral("appearance/uiScale"), 1.5);
    // A signal can be invoked by name like a slot, which stands for SettingsManager reporting a
    // change. No row expects 1.5, so this step moves the property away and the next read has to
    // bring it back.
    QMetaObject::invokeMethod(SettingsManager::instance(), "uiScaleChanged");
    QCOMPARE(m_theme->property("uiScale").toDouble(), 1.5);
    QSettings().setValue(QStringLiteral("appearance/uiScale"), stored);
    QMetaObject::invokeMethod(SettingsManager::instance(), "uiScaleChanged");
    QCOMPARE(m_theme->property("uiScale").toDouble(), expected);
}

void TestTheme::storedMode_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");

    QTest::newRow("dark") << "dark" << "dark";
    // The stored mode is compared with its capitals, so "Dark" counts as unknown and gives "auto".
    QTest::newRow("other capitals") << "Dark" << "auto";
    QTest::newRow("unknown") << "sepia" << "auto";
    QTest::newRow("empty") << "" << "auto";
}

void TestTheme::storedMode()
{
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    QSettings().setValue(QStringLiteral("appearance/themeMode"), stored);

    QVERIFY(startTheme());
    QCOMPARE(m_theme->property("themeMode").toString(), expected);

    // "light" is expected by no row, so the property has to leave its value here and return to it
    // when the stored text is read again.
    QSettings().setValue(QStringLiteral("appearance/themeMode"), QStringLiteral("light"));
    QMetaObject::invokeMethod(SettingsManager::instance(), "themeModeChanged");
    QSettings().setValue(QStringLiteral("appearance/themeMode"), stored);
    QMetaObject::invokeMethod(SettingsManager::instance(), "themeModeChanged");
    QCOMPARE(m_theme->property("themeMode").toString(), expected);
}

QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
