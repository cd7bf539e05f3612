#include "null/nullcaptureengine.h"
#include "null/nullhotkeymanager.h"
#include "null/nullpermissionmanager.h"
#include "null/nulltextdetector.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace {
// The capture and permission tests hand this text in and expect it back unchanged.
const QString kReason = QStringLiteral("Screen capture needs an X11 session; this is Wayland.");
}

// The backends of a session without X11: each refuses with its reason and never pretends to work.
class TestNullBackends : public QObject
{
    Q_OBJECT

private slots:
    void everyGrabIsRefusedWithTheReason()
    {
        NullCaptureEngine engine(kReason);
        // The spy has to be connected before the calls, or it would miss their signals.
        QSignalSpy errors(&engine, &PlatformCaptureEngine::captureError);
        QVERIFY(engine.captureScreen(0).isNull());
        // A valid area is refused as well, so the refusal does not depend on the arguments.
        QVERIFY(engine.captureArea(QRect(0, 0, 10, 10), false, nullptr).isNull());
        QVERIFY(engine.captureWindow(1).isNull());
        QVERIFY(engine.captureDesktop(0).isNull());
        // Four grabs, four errors: one signal per call, next to the null image it returns.
        QCOMPARE(errors.count(), 4);
        for (const QList<QVariant>& error : std::as_const(errors))
            QCOMPARE(error.first().toString(), kReason);
        QVERIFY(engine.getCapabilities().requiresPermission);
    }

    // The capture thread polls for frames on every tick: those stay silent.
    void framePollsAreSilent()
    {
        NullCaptureEngine engine(kReason);
        QSignalSpy errors(&engine, &PlatformCaptureEngine::captureError);
        // Preparing a screen and warming up the stream are also part of the silent group, as the
        // count at the end shows.
        engine.prepareForScreen(0);
        engine.warmupStream();
        QVERIFY(engine.captureFrameImage().isNull());
        QVERIFY(engine.getLatestFrame().isNull());
        QVERIFY(engine.latestFrameThumbnail(64).isNull());
        QVERIFY(!engine.switchToScreen(1));
        QVERIFY(engine.listWindows().isEmpty());
        // Window ID 0 stands for no window found.
        QCOMPARE(engine.getWindowAtPoint(QPoint(5, 5)).windowId, 0);
        QCOMPARE(errors.count(), 0);
    }

    // Nobody can grant screen recording: it is not determined until asked for, then denied, once.
    void screenRecordingIsNeverGranted()
    {
        NullPermissionManager manager(kReason);
        QSignalSpy changed(&manager, &PlatformPermissionManager::permissionStatusChanged);
        QSignalSpy granted(&manager, &PlatformPermissionManager::permissionGranted);
        QSignalSpy revoked(&manager, &PlatformPermissionManager::permissionRevoked);
        // Before any request the state is open, although the preflight check already says that
        // capture is not possible.
        QCOMPARE(manager.checkScreenRecording(), NotDetermined);
        QVERIFY(!manager.preflightScreenRecording());
        QVERIFY(!manager.canCaptureWithoutPermission());
        QCOMPARE(manager.getPermissionInstructions(), kReason);

        // Two requests in a row: the first moves the state from NotDetermined to Denied and emits
        // the signals, and the second finds nothing to change.
        manager.requestPermissions();
        manager.requestScreenRecording();
        QCOMPARE(manager.checkScreenRecording(), Denied);
        // Accessibility is denied as well, without a signal of its own.
        QCOMPARE(manager.checkAccessibility(), Denied);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().value<PermissionStatus>(), Denied);
        // Denial is announced as a revocation even though nothing had been granted before.
        QCOMPARE(revoked.count(), 1);
        QCOMPARE(granted.count(), 0);
    }

    void checkMode_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("isNull");
        QTest::addColumn<int>("exitCode");
        // Exit code 1 means a known permission that is not granted, and 2 a name that is not
        // known. Names are compared with case, so the capitalised one falls under 2.
        QTest::newRow("screen recording") << QByteArray("screen-recording") << false << 1;
        QTest::newRow("accessibility") << QByteArray("accessibility") << false << 1;
        QTest::newRow("capitalised") << QByteArray("Screen-recording") << false << 2;
        QTest::newRow("null") << QByteArray() << true << 2;
    }

    void checkMode()
    {
        QFETCH(QByteArray, name);
        QFETCH(bool, isNull);
        QFETCH(int, exitCode);
        // The separate flag is needed because constData() of a null QByteArray points to an empty
        // string, so a null pointer has to be passed explicitly.
        QCOMPARE(NullPermissionManager::checkInThisProcess(isNull ? nullptr : name.constData()), exitCode);
    }

    void hotkeysCannotBeRegistered()
    {
        NullHotkeyManager manager(QStringLiteral("Global hotkeys need an X11 session; this is Wayland."));
        // The pattern ties the log line to both the combination and the reason. The plus and the
        // full stop are escaped to match literally, and the dollar sign allows no text after the
        // reason.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
            "\\[NullHotkeyManager\\] Cannot register Meta\\+1: Global hotkeys need an X11 session; this is Wayland\\.$")));
        QVERIFY(!manager.registerHotkey(QKeySequence(QStringLiteral("Meta+1"))));
        QVERIFY(!manager.isHotkeyRegistered());
        // With no way to register a hotkey, there are no conflicts to report and no alternatives
        // to offer.
        QVERIFY(!manager.conflictsWithSystemShortcut(QKeySequence(QStringLiteral("Meta+Q"))));
        QVERIFY(manager.getConflictingApps(QKeySequence(QStringLiteral("Meta+Q"))).isEmpty());
        QVERIFY(manager.suggestAlternatives(QKeySequence(QStringLiteral("Meta+Q"))).isEmpty());
        // Key recording still names combinations, so settings stay editable.
        QCOMPARE(manager.keyToDisplayText(Qt::Key_A, 0, Qt::MetaModifier), QStringLiteral("A"));
    }

    void textDetectionIsUnavailable()
    {
        NullTextDetector detector(QStringLiteral("Text recognition is off."));
        QVERIFY(!detector.isAvailable());
        // Calling the detector although it is unavailable is allowed, and a valid image then gives
        // an empty list.
        QVERIFY(detector.detectTextLines(QImage(16, 16, QImage::Format_RGB32), true).isEmpty());
    }
};

// Runs without a display; the images and key sequences used here need no QGuiApplication.
QTEST_GUILESS_MAIN(TestNullBackends)
#include "tst_nullbackends.moc"
