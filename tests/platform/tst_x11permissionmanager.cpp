#include "x11/x11permissionmanager.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using PaneOperation = void (X11PermissionManager::*)();
Q_DECLARE_METATYPE(PaneOperation)

namespace {

// The session type is the only thing the permissions depend on.
void setSession(const QString& type)
{
    qputenv("XDG_SESSION_TYPE", type.toUtf8());
}

}

class TestX11PermissionManager : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { setSession(QStringLiteral("x11")); }

    void statuses_data()
    {
        QTest::addColumn<QString>("session");
        QTest::addColumn<bool>("requested");
        QTest::addColumn<int>("screenRecording");
        QTest::addColumn<int>("accessibility");
        QTest::addColumn<bool>("preflight");
        QTest::newRow("x11") << "x11" << false << int(Granted) << int(Granted) << true;
        QTest::newRow("x11 after a request") << "x11" << true << int(Granted) << int(Granted) << true;
        QTest::newRow("wayland, never asked") << "wayland" << false << int(NotDetermined) << int(Granted) << false;
        QTest::newRow("wayland after a request") << "wayland" << true << int(Denied) << int(Granted) << false;
    }

    void statuses()
    {
        QFETCH(QString, session);
        QFETCH(bool, requested);
        QFETCH(int, screenRecording);
        QFETCH(int, accessibility);
        QFETCH(bool, preflight);
        setSession(session);
        X11PermissionManager manager;
        if (requested)
            manager.requestPermissions();
        QCOMPARE(int(manager.checkScreenRecording()), screenRecording);
        QCOMPARE(int(manager.checkAccessibility()), accessibility);
        QCOMPARE(manager.preflightScreenRecording(), preflight);
        QCOMPARE(manager.canCaptureWithoutPermission(), preflight);
    }

    void changesAreSignalled_data()
    {
        QTest::addColumn<QString>("startSession");
        QTest::addColumn<bool>("requested");
        QTest::addColumn<QString>("endSession");
        QTest::addColumn<QList<int>>("changes");
        QTest::addColumn<int>("granted");
        QTest::addColumn<int>("revoked");
        QTest::newRow("granted to not determined") << "x11" << false << "wayland" << QList<int>{NotDetermined} << 0 << 0;
        QTest::newRow("not determined to denied") << "wayland" << true << "wayland" << QList<int>{Denied} << 0 << 1;
        QTest::newRow("granted to denied") << "x11" << true << "wayland" << QList<int>{Denied} << 0 << 1;
        QTest::newRow("not determined to granted") << "wayland" << false << "x11" << QList<int>{Granted} << 1 << 0;
        QTest::newRow("no change") << "x11" << true << "x11" << QList<int>{} << 0 << 0;
    }

    void changesAreSignalled()
    {
        QFETCH(QString, startSession);
        QFETCH(bool, requested);
        QFETCH(QString, endSession);
        QFETCH(QList<int>, changes);
        QFETCH(int, granted);
        QFETCH(int, revoked);
        setSession(startSession);
        X11PermissionManager manager;
        QSignalSpy changed(&manager, &PlatformPermissionManager::permissionStatusChanged);
        QSignalSpy grantedSpy(&manager, &PlatformPermissionManager::permissionGranted);
        QSignalSpy revokedSpy(&manager, &PlatformPermissionManager::permissionRevoked);
        if (requested)
            manager.requestScreenRecording();
        setSession(endSession);

        // Only the status refresh signals; the checks themselves never do.
        manager.checkScreenRecording();
        manager.checkAccessibility();
        QCOMPARE(changed.count(), 0);

        manager.checkPermissionStatus();
        QList<int> seen;
        for (const QList<QVariant>& arguments : std::as_const(changed))
            seen << int(arguments.first().value<PermissionStatus>());
        QCOMPARE(seen, changes);
        QCOMPARE(grantedSpy.count(), granted);
        QCOMPARE(revokedSpy.count(), revoked);

        manager.checkPermissionStatus();
        QCOMPARE(changed.count(), changes.size());
    }

    void instructionsFollowTheSession()
    {
        X11PermissionManager manager;
        const QString onX11 = manager.getPermissionInstructions();
        setSession(QStringLiteral("wayland"));
        const QString onWayland = manager.getPermissionInstructions();
        QVERIFY(onWayland.contains(QLatin1String("X11")));
        QVERIFY(onX11 != onWayland);
    }

    void settingsPanesAreReportedUnavailable_data()
    {
        QTest::addColumn<PaneOperation>("open");
        QTest::newRow("screen recording") << &X11PermissionManager::openSystemPreferences;
        QTest::newRow("accessibility") << &X11PermissionManager::openAccessibilitySettings;
        QTest::newRow("extensions") << &X11PermissionManager::openExtensionsSettings;
        QTest::newRow("keyboard shortcuts") << &X11PermissionManager::openKeyboardShortcutsSettings;
    }

    void settingsPanesAreReportedUnavailable()
    {
        QFETCH(PaneOperation, open);
        X11PermissionManager manager;
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("settings pane is unavailable")));
        (manager.*open)();
    }

    void checkMode_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("isNull");
        QTest::addColumn<QString>("session");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("accessibility") << QByteArray("accessibility") << false << "x11" << 0;
        QTest::newRow("screen recording") << QByteArray("screen-recording") << false << "x11" << 0;
        QTest::newRow("screen recording on wayland") << QByteArray("screen-recording") << false << "wayland" << 1;
        QTest::newRow("underscore") << QByteArray("screen_recording") << false << "x11" << 2;
        QTest::newRow("trailing blank") << QByteArray("accessibility ") << false << "x11" << 2;
        QTest::newRow("capitalised") << QByteArray("Screen-recording") << false << "x11" << 2;
        QTest::newRow("null") << QByteArray() << true << "x11" << 2;
    }

    void checkMode()
    {
        QFETCH(QByteArray, name);
        QFETCH(bool, isNull);
        QFETCH(QString, session);
        QFETCH(int, exitCode);
        setSession(session);
        QCOMPARE(X11PermissionManager::checkInThisProcess(isNull ? nullptr : name.constData()), exitCode);
    }

    void accessibilityPermissionName() { QCOMPARE(X11PermissionManager::accessibilityPermissionName(), QStringLiteral("Accessibility")); }
};

QTEST_MAIN(TestX11PermissionManager)
#include "tst_x11permissionmanager.moc"
