/*
 * Drives PlatformFactory through changes to the process environment and checks which concrete
 * classes come back. QTest runs init() before every data row, so a row starts from the saved
 * DISPLAY with the other three variables unset. Rows apply their changes before they ask the
 * factory for anything, and since they share one process, the factory has to look at the
 * environment on each call for them to pass. The checks go by dynamic_cast on the returned objects
 * and by the reason texts that the null backends hand on.
 */
#include "linux/tesseracttextdetector.h"
#include "null/nullcaptureengine.h"
#include "null/nullhotkeymanager.h"
#include "null/nullpermissionmanager.h"
#include "null/nulltextdetector.h"
#include "platformfactory.h"
#include "x11/x11captureengine.h"
#include "x11/x11hotkeymanager.h"
#include "x11/x11permissionmanager.h"

#include <QTest>

// The factory's choice of backends, from the environment of a run under Xvfb.
class TestPlatformFactory : public QObject
{
    Q_OBJECT

private slots:
    // Keeps the display given at the start, since rows unset or replace DISPLAY later. QTest runs
    // no test slot when this one fails, so an empty DISPLAY stops the tests here.
    void initTestCase()
    {
        m_display = qgetenv("DISPLAY");
        QVERIFY2(!m_display.isEmpty(), "runs under Xvfb");
    }

    // Undoes the previous row: without it, DISPLAY=:4711 from one row of choice() would decide the
    // next.
    void init()
    {
        qputenv("DISPLAY", m_display);
        for (const char* name : {"WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "KESTRELIO_PLATFORM"})
            qunsetenv(name);
    }

    // The last row leaves KESTRELIO_PLATFORM=null behind, so the same reset runs once more at the
    // end.
    void cleanupTestCase() { init(); }

    // Each row changes the environment: "NAME=value" sets, "-NAME" removes.
    void choice_data()
    {
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<bool>("x11");
        QTest::addColumn<QString>("reason");
        QTest::newRow("X server on DISPLAY") << QStringList{} << true << QString();
        // The reason names Wayland even though DISPLAY is missing as well.
        QTest::newRow("WAYLAND_DISPLAY without DISPLAY")
            << QStringList{"-DISPLAY", "WAYLAND_DISPLAY=wayland-0"} << false << "this session is Wayland";
        QTest::newRow("Wayland session with Xwayland")
            << QStringList{"XDG_SESSION_TYPE=wayland", "WAYLAND_DISPLAY=wayland-0"} << false << "this session is Wayland";
        QTest::newRow("no display at all") << QStringList{"-DISPLAY"} << false << "no X display is open";
        QTest::newRow("DISPLAY with no server behind it") << QStringList{"DISPLAY=:4711"} << false << "no X display is open";
        // Nothing but the override stands in the way here, so the text says turned off. The next
        // two rows combine it with a real obstacle, and then the obstacle is the reason given.
        QTest::newRow("override picks null under X11") << QStringList{"KESTRELIO_PLATFORM=null"} << false
                                                       << "turned off for this session";
        QTest::newRow("override picks null on Wayland")
            << QStringList{"KESTRELIO_PLATFORM=null", "XDG_SESSION_TYPE=wayland"} << false << "this session is Wayland";
        QTest::newRow("override picks null without a display")
            << QStringList{"KESTRELIO_PLATFORM=null", "-DISPLAY"} << false << "no X display is open";
        // DISPLAY still points at the X server, so the override can win against the session type.
        QTest::newRow("override picks X11 on Wayland")
            << QStringList{"KESTRELIO_PLATFORM=x11", "XDG_SESSION_TYPE=wayland"} << true << QString();
        QTest::newRow("unknown override value is ignored") << QStringList{"KESTRELIO_PLATFORM=cocoa"} << true << QString();
    }

    void choice()
    {
        QFETCH(QStringList, environment);
        QFETCH(bool, x11);
        QFETCH(QString, reason);
        // For "WAYLAND_DISPLAY=wayland-0", the part before the first equals sign is the name and
        // all after it the value, so a value may itself hold that sign; "-DISPLAY" loses its dash
        // and is unset.
        for (const QString& change : std::as_const(environment)) {
            if (change.startsWith(QLatin1Char('-')))
                qunsetenv(qPrintable(change.mid(1)));
            else
                qputenv(qPrintable(change.section(QLatin1Char('='), 0, 0)), change.section(QLatin1Char('='), 1).toUtf8());
        }

        QCOMPARE(PlatformFactory::backend() == PlatformFactory::Backend::X11, x11);
        const auto engine = PlatformFactory::createCaptureEngine();
        const auto hotkeys = PlatformFactory::createHotkeyManager();
        const auto permissions = PlatformFactory::createPermissionManager();
        if (x11) {
            QVERIFY(PlatformFactory::unavailableReason().isEmpty());
            QVERIFY(dynamic_cast<X11CaptureEngine*>(engine.get()));
            QVERIFY(dynamic_cast<X11HotkeyManager*>(hotkeys.get()));
            QVERIFY(dynamic_cast<X11PermissionManager*>(permissions.get()));
            return;
        }
        QVERIFY(PlatformFactory::unavailableReason().startsWith(QStringLiteral("Screen capture ")));
        QVERIFY(PlatformFactory::unavailableReason().contains(reason));
        // The reason must not mention the variable, even in the rows that set it.
        QVERIFY(!PlatformFactory::unavailableReason().contains(QStringLiteral("KESTRELIO_PLATFORM")));
        // Null here means the factory chose another class; the combined check must come before the
        // pointers are used below.
        auto* nullEngine = dynamic_cast<NullCaptureEngine*>(engine.get());
        auto* nullHotkeys = dynamic_cast<NullHotkeyManager*>(hotkeys.get());
        auto* nullPermissions = dynamic_cast<NullPermissionManager*>(permissions.get());
        QVERIFY(nullEngine && nullHotkeys && nullPermissions);
        // Engine and permission manager repeat the factory's sentence word for word, while the
        // hotkey manager has a sentence of its own that names the same cause.
        QCOMPARE(nullEngine->reason(), PlatformFactory::unavailableReason());
        QCOMPARE(nullPermissions->getPermissionInstructions(), PlatformFactory::unavailableReason());
        QVERIFY(nullHotkeys->unavailableReason().startsWith(QStringLiteral("Global hotkeys ")));
        QVERIFY(nullHotkeys->unavailableReason().contains(reason));
        QVERIFY(!nullHotkeys->unavailableReason().contains(QStringLiteral("KESTRELIO_PLATFORM")));
    }

    // Tesseract needs no display: only the override turns text detection off.
    void textDetector_data()
    {
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QByteArray>("override");
        QTest::addColumn<bool>("tesseract");
        QTest::newRow("X11") << m_display << QByteArray() << true;
        QTest::newRow("no display") << QByteArray() << QByteArray() << true;
        QTest::newRow("override") << m_display << QByteArray("null") << false;
    }

    void textDetector()
    {
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, override);
        QFETCH(bool, tesseract);
        if (display.isEmpty())
            qunsetenv("DISPLAY");
        if (!override.isEmpty())
            qputenv("KESTRELIO_PLATFORM", override);
        const auto detector = PlatformFactory::createTextDetector();
        // Two casts rather than one: a null pointer from the factory would pass the first
        // comparison in the "override" row, but fail the second, where false meets true.
        QCOMPARE(dynamic_cast<TesseractTextDetector*>(detector.get()) != nullptr, tesseract);
        QCOMPARE(dynamic_cast<NullTextDetector*>(detector.get()) != nullptr, !tesseract);
    }

    // Expected status: 0 when the permission is there, 1 when the backend lacks it and gives a
    // reason, 2 for a name it does not know, with the reason left empty.
    void checkMode_data()
    {
        QTest::addColumn<QByteArray>("override");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("reason");
        QTest::newRow("X11: screen recording") << QByteArray() << QByteArray("screen-recording") << 0 << QString();
        QTest::newRow("X11: accessibility") << QByteArray() << QByteArray("accessibility") << 0 << QString();
        QTest::newRow("null: screen recording") << QByteArray("null") << QByteArray("screen-recording") << 1
                                                << "Screen capture is turned off for this session.";
        QTest::newRow("null: accessibility") << QByteArray("null") << QByteArray("accessibility") << 1
                                             << "Global hotkeys are turned off for this session.";
        QTest::newRow("null: unknown name") << QByteArray("null") << QByteArray("camera") << 2 << QString();
    }

    void checkMode()
    {
        QFETCH(QByteArray, override);
        QFETCH(QByteArray, name);
        QFETCH(int, status);
        QFETCH(QString, reason);
        if (!override.isEmpty())
            qputenv("KESTRELIO_PLATFORM", override);
        QString given;
        QCOMPARE(PlatformFactory::checkPermissionInThisProcess(name.constData(), &given), status);
        QCOMPARE(given, reason);
    }

private:
    QByteArray m_display;
};

QTEST_MAIN(TestPlatformFactory)
#include "tst_platformfactory.moc"
