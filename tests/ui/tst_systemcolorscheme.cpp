/*
 * Checks that SystemColorScheme reports the desktop's dark or light state and its wish for less
 * motion, both at construction and as they change. One private D-Bus daemon serves the whole run,
 * and a fake portal on it supplies the answers. A test sets those answers, publishes the portal,
 * then creates the SystemColorScheme and reads it at once. Later portal changes travel as D-Bus
 * signals, so they are awaited with QTRY_COMPARE. The tests share the portal, and init() puts it
 * back before each test and data row.
 */
#include "fakeappearanceportal.h"
#include "systemcolorscheme.h"
#include "uitestsupport.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QPalette>
#include <QSignalSpy>
#include <QTest>

// The desktop's colour scheme and motion preference read from a fake appearance portal on a private session bus.
class TestSystemColorScheme : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init()
    {
        // Rows for "no portal" simply skip publish(), so a portal left by the row before has to go
        // first.
        m_portal->withdraw();
        // followsGnomeAnimations() switches this key off and sets the animations value; both would
        // otherwise leak into later rows.
        m_portal->setHasReducedMotion(true);
        m_portal->forgetAnimations();
    }

    // First: the process has not met a D-Bus variant yet, as at the program's start.
    void followsOnlyTheColorSchemeKey();
    void readsPortalAtStart_data();
    void readsPortalAtStart();
    void paletteDecidesWithoutPreference_data();
    void paletteDecidesWithoutPreference();
    void followsReducedMotion_data();
    void followsReducedMotion();
    void followsGnomeAnimations_data();
    void followsGnomeAnimations();

private:
    void announce(const QString& group, const QString& key, uint value);

    QProcess m_bus;
    QString m_address;
    std::unique_ptr<FakeAppearancePortal> m_portal;
};

void TestSystemColorScheme::initTestCase()
{
    // sessionBus() connects on its first call and keeps that connection for the process, so the
    // daemon has to be started before it.
    m_address = startPrivateSessionBus(m_bus);
    QVERIFY2(!m_address.isEmpty(), "dbus-daemon is needed for this test");
    QVERIFY(QDBusConnection::sessionBus().isConnected());
    m_portal = std::make_unique<FakeAppearancePortal>(m_address);
}

void TestSystemColorScheme::cleanupTestCase()
{
    // The portal goes before the daemon, so that its destructor still has a running bus.
    m_portal.reset();
    m_bus.terminate();
    m_bus.waitForFinished();
}

void TestSystemColorScheme::readsPortalAtStart_data()
{
    QTest::addColumn<int>("answer");  // -1: no portal
    QTest::addColumn<int>("scheme");
    QTest::addColumn<bool>("dark");

    // The offscreen palette is light.
    QTest::newRow("dark") << 1 << 1 << true;
    QTest::newRow("light") << 2 << 2 << false;
    QTest::newRow("no preference") << 0 << 0 << false;
    // A value other than 1 or 2 counts as no preference: 7 is reported as 0, and the light palette
    // then gives false.
    QTest::newRow("unknown value") << 7 << 0 << false;
    QTest::newRow("no portal") << -1 << 0 << false;
}

void TestSystemColorScheme::readsPortalAtStart()
{
    QFETCH(int, answer);
    QFETCH(int, scheme);
    QFETCH(bool, dark);
    if (answer >= 0) {
        m_portal->setColorScheme(uint(answer), false);
        QVERIFY(m_portal->publish());
    }
    // No wait follows, so the portal's answer has to be in place when the constructor returns.
    SystemColorScheme colorScheme;
    QCOMPARE(colorScheme.colorScheme(), scheme);
    QCOMPARE(colorScheme.isDark(), dark);
}

// Sends a SettingChanged signal with the portal's path and interface but from another connection,
// so that only the sender tells it from a real one.
void TestSystemColorScheme::announce(const QString& group, const QString& key, uint value)
{
    // A named connection is separate from sessionBus() and gets its own unique name on the bus.
    QDBusConnection bus = QDBusConnection::connectToBus(m_address, QStringLiteral("announcer"));
    QDBusMessage signal = QDBusMessage::createSignal(FakeAppearancePortal::objectPath(),
                                                     QStringLiteral("org.freedesktop.portal.Settings"),
                                                     QStringLiteral("SettingChanged"));
    // The QDBusVariant wrapper makes the third argument a D-Bus variant; a bare uint would give
    // the signal another signature.
    signal << group << key << QVariant::fromValue(QDBusVariant(value));
    QVERIFY(bus.send(signal));
    QDBusConnection::disconnectFromBus(QStringLiteral("announcer"));
}

void TestSystemColorScheme::followsOnlyTheColorSchemeKey()
{
    m_portal->setColorScheme(2, false);
    QVERIFY(m_portal->publish());
    SystemColorScheme colorScheme;
    QSignalSpy darkChanged(&colorScheme, &SystemColorScheme::isDarkChanged);

    // Another key, and the same key from a sender that is not the portal, change nothing.
    m_portal->setColorScheme(2);
    // Both signals carry 1, which means dark for the colour scheme, so wrongly accepting either
    // would turn isDark from false to true.
    announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("accent-color"), 1);
    announce(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"), 1);
    // A change that must not happen can't be polled for, so the event loop runs for a fixed time
    // to let the signals arrive.
    QTest::qWait(200);
    QCOMPARE(darkChanged.count(), 0);
    QCOMPARE(colorScheme.colorScheme(), 2);

    m_portal->setColorScheme(1);
    QTRY_COMPARE(colorScheme.isDark(), true);
    // The spy has counted since the start, so one change here also covers the ignored signals
    // above.
    QCOMPARE(darkChanged.count(), 1);
    m_portal->setColorScheme(0);
    QTRY_COMPARE(colorScheme.colorScheme(), 0);
    QCOMPARE(colorScheme.isDark(), false);
}

void TestSystemColorScheme::paletteDecidesWithoutPreference_data()
{
    QTest::addColumn<QColor>("window");
    QTest::addColumn<bool>("dark");
    QTest::newRow("dark window") << QColor("#202020") << true;
    // #7e is 126, and 126 of 255 is about 0.49, just on the dark side.
    QTest::newRow("just below half") << QColor("#7e7e7e") << true;
    QTest::newRow("light window") << QColor("#efefef") << false;
}

void TestSystemColorScheme::paletteDecidesWithoutPreference()
{
    QFETCH(QColor, window);
    QFETCH(bool, dark);
    const QPalette original = QGuiApplication::palette();
    // Created while the light palette is still set, so the dark rows need the later palette change
    // to be noticed.
    SystemColorScheme colorScheme;
    QPalette palette = original;
    palette.setColor(QPalette::Window, window);
    QGuiApplication::setPalette(palette);
    QCOMPARE(colorScheme.isDark(), dark);
    QGuiApplication::setPalette(original);
    QCOMPARE(colorScheme.isDark(), false);
}

// The member functions defined below still belong to the test, because the class declares their
// slots above.
QTEST_MAIN(TestSystemColorScheme)
#include "tst_systemcolorscheme.moc"

void TestSystemColorScheme::followsReducedMotion_data()
{
    QTest::addColumn<int>("answer");  // -1: no portal
    QTest::addColumn<bool>("reduced");
    QTest::newRow("reduced") << 1 << true;
    QTest::newRow("no preference") << 0 << false;
    QTest::newRow("unknown value") << 5 << false;
    QTest::newRow("no portal") << -1 << false;
}

void TestSystemColorScheme::followsReducedMotion()
{
    QFETCH(int, answer);
    QFETCH(bool, reduced);
    // The portal holds dark in every row, but it shows only where the portal is published; hence
    // isDark is expected to equal answer >= 0.
    m_portal->setColorScheme(1, false);
    if (answer >= 0) {
        m_portal->setReducedMotion(uint(answer), false);
        QVERIFY(m_portal->publish());
    }
    SystemColorScheme colorScheme;
    QCOMPARE(colorScheme.reducedMotion(), reduced);
    QCOMPARE(colorScheme.isDark(), answer >= 0);
    if (answer < 0)
        return;
    QSignalSpy changed(&colorScheme, &SystemColorScheme::reducedMotionChanged);
    // Moves to the opposite state: "reduced" goes from 1 to 0, while "unknown value" goes from 5
    // to 1 and has to become true.
    m_portal->setReducedMotion(reduced ? 0 : 1);
    QTRY_COMPARE(colorScheme.reducedMotion(), !reduced);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(colorScheme.colorScheme(), 1);
}

// A portal without the appearance key, as Debian 12's, answers GNOME's animations setting; where it has
// both, the newer key decides and the older one's changes are ignored.
void TestSystemColorScheme::followsGnomeAnimations_data()
{
    QTest::addColumn<bool>("hasMotionKey");
    QTest::addColumn<bool>("animations");
    QTest::addColumn<bool>("reduced");
    QTest::newRow("animations off") << false << false << true;
    QTest::newRow("animations on") << false << true << false;
    QTest::newRow("newer key present") << true << false << false;
}

void TestSystemColorScheme::followsGnomeAnimations()
{
    QFETCH(bool, hasMotionKey);
    QFETCH(bool, animations);
    QFETCH(bool, reduced);
    m_portal->setHasReducedMotion(hasMotionKey);
    // In the "newer key present" row this 0 says full motion while the animations setting is off,
    // so the expected false shows which one decides.
    m_portal->setReducedMotion(0, false);
    m_portal->setAnimationsEnabled(animations, false);
    QVERIFY(m_portal->publish());
    SystemColorScheme colorScheme;
    QCOMPARE(colorScheme.reducedMotion(), reduced);

    QSignalSpy changed(&colorScheme, &SystemColorScheme::reducedMotionChanged);
    m_portal->setAnimationsEnabled(!animations);
    if (hasMotionKey) {
        // The newer key's own change still arrives, after the ignored one.
        m_portal->setReducedMotion(1);
        QTRY_COMPARE(colorScheme.reducedMotion(), true);
    } else {
        // Reduced motion is the reverse of animations, which now stand at !animations. For
        // "animations off" it starts true, animations go on, and false is expected.
        QTRY_COMPARE(colorScheme.reducedMotion(), animations);
    }
    QCOMPARE(changed.count(), 1);
}
