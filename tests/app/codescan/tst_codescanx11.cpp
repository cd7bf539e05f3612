/*
 * Checks how the overlays behave towards other clients of an X server, which needs real focus,
 * real key events and a running window manager. Each test gets a new engine, platform facade and
 * fixture, starts a scripted session and then acts from outside through xdotool, a second client's
 * window or a dock. The effects arrive asynchronously, so the tests poll for what should happen
 * and wait a fixed time where nothing should.
 */
#include "codescanfixture.h"
#include "crossplatformmanager.h"
#include "platformcaptureengine.h"
#include "platformhotkeymanager.h"
#include "platformpermissionmanager.h"
#include "platformtextdetector.h"
#include "otherclientwindow.h"
#include "uisurfaceformat.h"
#include "uitestsupport.h"
#include "x11/xcbconnection.h"

#include <QQuickItem>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// The window manager and the X server answer late while the machine is busy running other tests.
constexpr int kTimeoutMs = 15000;

// Only reports that xdotool ran and exited with 0; a missing program gives false as well. The
// focus change itself arrives later through the event loop, so callers poll for it.
bool focusWithXdotool(QWindow* window)
{
    return QProcess::execute(QStringLiteral("xdotool"),
                             {QStringLiteral("windowfocus"), QString::number(window->winId())}) == 0;
}

// Names no window, so the key goes wherever the server sends keyboard input at that moment: to the
// holder of a grab, otherwise to the focused window.
bool pressWithXdotool(const QString& key)
{
    return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), key}) == 0;
}

// A dock of another client along the bottom of the screen, reserving its height through the struts
// that the window manager reads into the work area.
class BottomDock
{
public:
    // QRect::bottom() is the last row inside the rectangle, hence the + 1: on a 1920x1080 screen
    // at 0,0 a height of 60 puts the dock's top at 1079 + 1 - 60 = 1020.
    BottomDock(const QRect& screen, int height)
    {
        xcb_connection_t* connection = m_connection.get();
        m_window = xcb_generate_id(connection);
        const uint32_t values[] = {m_connection.screen()->black_pixel};
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, m_window, m_connection.root(), int16_t(screen.x()),
                          int16_t(screen.bottom() + 1 - height), uint16_t(screen.width()), uint16_t(height), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, m_connection.screen()->root_visual, XCB_CW_BACK_PIXEL,
                          values);
        const xcb_atom_t dockType = m_connection.atom("_NET_WM_WINDOW_TYPE_DOCK");
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, m_window, m_connection.atom("_NET_WM_WINDOW_TYPE"),
                            XCB_ATOM_ATOM, 32, 1, &dockType);
        // The order is left, right, top, bottom, then a start and end pair for each edge. Only the
        // bottom is reserved, from the screen's first to its last column, 0 to 1919 on a screen
        // 1920 wide.
        const uint32_t strut[] = {0, 0, 0, uint32_t(height), 0, 0, 0, 0, 0, 0,
                                  uint32_t(screen.x()), uint32_t(screen.right())};
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, m_window, m_connection.atom("_NET_WM_STRUT_PARTIAL"),
                            XCB_ATOM_CARDINAL, 32, 12, strut);
        // The older property takes just the first four values of the same array.
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, m_window, m_connection.atom("_NET_WM_STRUT"),
                            XCB_ATOM_CARDINAL, 32, 4, strut);
        // Mapped after the properties are set, so the window manager finds the type and struts
        // when it takes the window on. The flush is needed because xcb otherwise keeps the
        // requests in its buffer.
        xcb_map_window(connection, m_window);
        xcb_flush(connection);
    }

    ~BottomDock()
    {
        xcb_destroy_window(m_connection.get(), m_window);
        xcb_flush(m_connection.get());
    }

private:
    XcbConnection m_connection;
    xcb_window_t m_window = XCB_WINDOW_NONE;
};

QQuickItem* namedItem(QWindow* overlay, const char* name)
{
    return overlay->findChild<QQuickItem*>(QLatin1String(name));
}

// A property that does not exist reads as a null rectangle, not as an error.
QRectF rectProperty(QObject* object, const char* name)
{
    return object->property(name).toRectF();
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
        // The UI logger writes the overlays' show lines at this level only.
        qputenv("KESTRELIO_LOG_LEVEL", "DEBUG");
        applyUiSurfaceFormat();
    }

    void init()
    {
        // The facade is given to both sides before any overlay is created: to QML through
        // attach(), in place of the recording one, and to the window manager.
        m_engine = UiTest::makeEngine();
        m_platform = std::make_unique<CrossPlatformManager>(CrossPlatformManager::PlatformObjects{});
        m_fixture = std::make_unique<CodeScanFixture>();
        m_fixture->attach(m_engine.get(), m_platform.get());
        m_fixture->manager().setPlatformManager(m_platform.get());
    }

    void cleanup()
    {
        // The engine goes first because the overlays are its children and their bindings still
        // point into the fixture and the facade. The facade goes last, as the fixture's window
        // manager was given a pointer to it.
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
        // No wait is needed here: the fixture hides the windows in the same slot that raises the
        // count.
        for (QWindow* overlay : std::as_const(overlays))
            QVERIFY(!overlay->isVisible());
        // Shows that Escape went to the overlays alone, although the other client had been given
        // the focus.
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
        // Read while the overlay is active, after the check above found none active, so it is the
        // focus from xdotool that set it.
        QVERIFY(overlays.at(1)->property("_everActivated").toBool());
        QVERIFY(focusWithXdotool(overlays.at(2)));
        QTRY_VERIFY_WITH_TIMEOUT(overlays.at(2)->isActive(), kTimeoutMs);
        // A missing dismissal cannot be polled for; the pause gives a late one time to show up
        // before the count is compared.
        QTest::qWait(300);
        QCOMPARE(m_fixture->dismissals(), 0);
        QVERIFY(overlays.at(0)->isVisible());

        other.takeFocus();
        QTRY_COMPARE_WITH_TIMEOUT(m_fixture->dismissals(), 1, kTimeoutMs);
        for (QWindow* overlay : std::as_const(overlays))
            QVERIFY(!overlay->isVisible());
    }

    void everyShowLogsScreenWindowAndPixelRatio()
    {
        // Created before the session starts, so that the lines written while the overlays are
        // shown are collected.
        UiTest::LogCollector log;
        m_fixture->startSession(2, 0);
        QTRY_COMPARE_WITH_TIMEOUT(log.linesOf(QStringLiteral("CodeScan")).size(), 2, kTimeoutMs);
        // Both overlays must report the same 1920x1080 geometry at 0,0, so the test needs a server
        // of that size with a pixel ratio of 1. The window's own position may be negative.
        const QRegularExpression line(QStringLiteral(
            "^\\[DEBUG\\] \\[CodeScan\\] shown: screen [01] geometry 0,0 1920x1080 window -?\\d+,-?\\d+ \\d+x\\d+ dpr 1$"));
        for (const QString& shown : log.linesOf(QStringLiteral("CodeScan")))
            QVERIFY2(line.match(shown).hasMatch(), qPrintable(shown));
    }

    void pillAndCardsStayAboveABottomDock()
    {
        QScreen* screen = QGuiApplication::primaryScreen();
        const QRect geometry = screen->geometry();
        BottomDock dock(geometry, 60);
        // The session starts only after the window manager has taken the dock into the work area,
        // so the overlay is laid out with it in place.
        QTRY_COMPARE_WITH_TIMEOUT(screen->availableGeometry().bottom(), geometry.bottom() - 60, kTimeoutMs);
        m_fixture->startSession(1, 0);
        QWindow* overlay = qobject_cast<QWindow*>(m_fixture->overlay(0));
        QVERIFY(QTest::qWaitForWindowExposed(overlay));
        // Tall enough that a card below its box would reach over the dock.
        m_fixture->scriptedSession().deliverResults(
            0, {QVariantMap{{QStringLiteral("text"), QStringLiteral("tall")}, {QStringLiteral("format"), QStringLiteral("Code 128")},
                            {QStringLiteral("rect"), QRectF(200, 20, 40, geometry.height() - 90)}}});
        // On a 1920x1080 screen the dock's top is 1020. The code's box runs from 20 to 1010, which
        // leaves 10 pixels for a card below it, and the pill has to end at 1020 - 40 = 980.
        const int dockTop = geometry.bottom() + 1 - 60;
        QQuickItem* pill = namedItem(overlay, "pill");
        QVERIFY(pill);
        const int pillMargin = 40;
        QTRY_COMPARE_WITH_TIMEOUT(overlay->y() + int(pill->y() + pill->height()), dockTop - pillMargin, kTimeoutMs);
        QObject* repeater = namedItem(overlay, "calloutRepeater");
        QQuickItem* callout = nullptr;
        QVERIFY(QMetaObject::invokeMethod(repeater, "itemAt", Q_RETURN_ARG(QQuickItem*, callout), Q_ARG(int, 0)));
        QVERIFY(callout);
        const QRectF card = rectProperty(callout, "cardRect");
        const QRectF box = rectProperty(callout, "boxRect");
        QVERIFY2(overlay->y() + card.bottom() <= dockTop, qPrintable(QStringLiteral("card bottom %1").arg(card.bottom())));
        // With no room below, the card sits inside the box, 4 pixels under its top edge.
        QCOMPARE(card.y(), box.y() + 4);
    }

private:
    bool keyboardHeld() const { return m_platform->isKeyboardGrabHeld(); }

    QTemporaryDir m_config;
    // Reset by hand in cleanup(), since plain member destruction would take the fixture before the
    // engine.
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<CrossPlatformManager> m_platform;
    std::unique_ptr<CodeScanFixture> m_fixture;
};

QTEST_MAIN(TestCodeScanX11)
#include "tst_codescanx11.moc"
