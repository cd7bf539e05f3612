/*
 * Checks that X11PermissionManager reports both permissions as granted, that opening a settings
 * pane only has to log a message, and that the process check turns a permission name into an exit
 * code. Rows are independent, as each test that needs a manager builds its own.
 */
#include "x11/x11permissionmanager.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using PaneOperation = void (X11PermissionManager::*)();
// Lets the member function pointer travel through a QVariant, which addColumn() and QFETCH need.
Q_DECLARE_METATYPE(PaneOperation)

class TestX11PermissionManager : public QObject
{
    Q_OBJECT

private slots:
    // X11 asks for neither permission: both are held whether or not the program asked.
    void statuses_data()
    {
        QTest::addColumn<bool>("requested");
        QTest::newRow("never asked") << false;
        QTest::newRow("after a request") << true;
    }

    void statuses()
    {
        QFETCH(bool, requested);
        X11PermissionManager manager;
        // Both spies exist before requestPermissions(), so a signal sent during the request would
        // be counted; none is expected, since the status does not change.
        QSignalSpy changed(&manager, &PlatformPermissionManager::permissionStatusChanged);
        QSignalSpy revoked(&manager, &PlatformPermissionManager::permissionRevoked);
        if (requested)
            manager.requestPermissions();
        QCOMPARE(int(manager.checkScreenRecording()), int(Granted));
        QCOMPARE(int(manager.checkAccessibility()), int(Granted));
        QVERIFY(manager.preflightScreenRecording());
        QVERIFY(manager.canCaptureWithoutPermission());
        QCOMPARE(changed.count(), 0);
        QCOMPARE(revoked.count(), 0);
        QVERIFY(manager.getPermissionInstructions().contains(QLatin1String("X11")));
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
        // Has to come before the call, and makes the test fail if the debug message is not logged.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("settings pane is unavailable")));
        (manager.*open)();
    }

    void checkMode_data()
    {
        QTest::addColumn<QByteArray>("name");
        // Null needs its own column because constData() of a null QByteArray points to an empty
        // string, so that row would otherwise pass "" and not nullptr.
        QTest::addColumn<bool>("isNull");
        QTest::addColumn<int>("exitCode");
        // Names must match exactly: the two known ones give 0, while an underscore, a trailing
        // blank, a capital letter or null gives 2.
        QTest::newRow("accessibility") << QByteArray("accessibility") << false << 0;
        QTest::newRow("screen recording") << QByteArray("screen-recording") << false << 0;
        QTest::newRow("underscore") << QByteArray("screen_recording") << false << 2;
        QTest::newRow("trailing blank") << QByteArray("accessibility ") << false << 2;
        QTest::newRow("capitalised") << QByteArray("Screen-recording") << false << 2;
        QTest::newRow("null") << QByteArray() << true << 2;
    }

    void checkMode()
    {
        QFETCH(QByteArray, name);
        QFETCH(bool, isNull);
        QFETCH(int, exitCode);
        QCOMPARE(X11PermissionManager::checkInThisProcess(isNull ? nullptr : name.constData()), exitCode);
    }

    void accessibilityPermissionName() { QCOMPARE(X11PermissionManager::accessibilityPermissionName(), QStringLiteral("Accessibility")); }
};

QTEST_MAIN(TestX11PermissionManager)
#include "tst_x11permissionmanager.moc"
