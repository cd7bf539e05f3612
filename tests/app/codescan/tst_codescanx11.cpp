#include "codescanfixture.h"
#include "crossplatformmanager.h"
#include "platformcaptureengine.h"
#include "platformhotkeymanager.h"
#include "platformpermissionmanager.h"
#include "platformtextdetector.h"
#include "otherclientwindow.h"
#include "uisurfaceformat.h"
#include "uitestsupport.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// The window manager and the X server answer late while the machine is busy running other tests.
constexpr int kTimeoutMs = 15000;

bool focusWithXdotool(QWindow* window)
{
    return QProcess::execute(QStringLiteral("xdotool"),
                             {QStringLiteral("windowfocus"), QString::number(window->winId())}) == 0;
}

bool pressWithXdotool(const QString& key)
{
    return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), key}) == 0;
}

}

// The scan-codes overlays on a real X server under openbox, with the real platform facade: the keyboard
// grab that brings Escape to them while another client has the focus, and dismissal on focus loss.
class TestCodeScanX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(UiTest::usePrivateConfig(m_config));
        applyUiSurfaceFormat();
    }

    void init()
    {
        m_engine = UiTest::makeEngine();
        m_platform = std::make_unique<CrossPlatformManager>(CrossPlatformManager::PlatformObjects{});
        m_fixture = std::make_unique<CodeScanFixture>();
        m_fixture->attach(m_engine.get(), m_platform.get());
        m_fixture->manager().setPlatformManager(m_platform.get());
    }

    void cleanup()
    {
        m_engine.reset();
        m_fixture.reset();
        m_platform.reset();
    }

    void escapeWhileAnotherClientHasTheFocus_data()
    {
        QTest::addColumn<int>("pointerSlot");
        for (int slot = 0; slot < 3; ++slot)
            QTest::addRow("pointer over overlay %d", slot) << slot;
    }

    void escapeWhileAnotherClientHasTheFocus()
    {
        QFETCH(int, pointerSlot);
        OtherClientWindow other(QRect(20, 20, 200, 150));
        QVERIFY(other.isValid());
        m_fixture->startSession(3, pointerSlot);
        QList<QWindow*> overlays;
        for (int slot = 0; slot < 3; ++slot) {
            overlays.append(qobject_cast<QWindow*>(m_fixture->overlay(slot)));
            QVERIFY(QTest::qWaitForWindowExposed(overlays.last()));
        }
        other.takeFocus();
        // The grab is taken once the window under the pointer can be seen.
        QTRY_VERIFY_WITH_TIMEOUT(keyboardHeld(), kTimeoutMs);
        QVERIFY(pressWithXdotool(QStringLiteral("Escape")));
        QTRY_COMPARE_WITH_TIMEOUT(m_fixture->dismissals(), 1, kTimeoutMs);
        for (QWindow* overlay : std::as_const(overlays))
            QVERIFY(!overlay->isVisible());
        QCOMPARE(other.keys(), 0);

        // The keyboard is given back with the overlays.
        other.takeFocus();
        QVERIFY(pressWithXdotool(QStringLiteral("a")));
        QTRY_VERIFY_WITH_TIMEOUT(other.keys() > 0, kTimeoutMs);
    }

    void focusMovingBetweenOverlaysKeepsTheScan()
    {
        OtherClientWindow other(QRect(20, 20, 200, 150));
        QVERIFY(other.isValid());
        m_fixture->startSession(3, 0);
        QList<QWindow*> overlays;
        for (int slot = 0; slot < 3; ++slot) {
            overlays.append(qobject_cast<QWindow*>(m_fixture->overlay(slot)));
            QVERIFY(QTest::qWaitForWindowExposed(overlays.last()));
        }
        QTRY_VERIFY_WITH_TIMEOUT(keyboardHeld(), kTimeoutMs);
        // The grab's own focus change activates nothing.
        QTest::qWait(300);
        QVERIFY(!m_fixture->isAnyOverlayActive());

        QVERIFY(focusWithXdotool(overlays.at(1)));
        QTRY_VERIFY_WITH_TIMEOUT(overlays.at(1)->isActive(), kTimeoutMs);
        QVERIFY(overlays.at(1)->property("_everActivated").toBool());
        QVERIFY(focusWithXdotool(overlays.at(2)));
        QTRY_VERIFY_WITH_TIMEOUT(overlays.at(2)->isActive(), kTimeoutMs);
        QTest::qWait(300);
        QCOMPARE(m_fixture->dismissals(), 0);
        QVERIFY(overlays.at(0)->isVisible());

        other.takeFocus();
        QTRY_COMPARE_WITH_TIMEOUT(m_fixture->dismissals(), 1, kTimeoutMs);
        for (QWindow* overlay : std::as_const(overlays))
            QVERIFY(!overlay->isVisible());
    }

private:
    bool keyboardHeld() const { return m_platform->isKeyboardGrabHeld(); }

    QTemporaryDir m_config;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<CrossPlatformManager> m_platform;
    std::unique_ptr<CodeScanFixture> m_fixture;
};

QTEST_MAIN(TestCodeScanX11)
#include "tst_codescanx11.moc"
