/*
 * Checks when X11ScreenLeave reports that hidden windows are gone from the X server. The watch is
 * built while the windows are still up; after one is hidden or destroyed, await() returns true to
 * say there is something to wait for, and the left signal follows later from the event loop. A
 * separate XcbConnection asks the server directly about frames and map states.
 */
#include "colourwindow.h"
#include "x11/x11screenleave.h"
#include "x11/xcbconnection.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// The root's child that holds the window: the window manager's frame, or the window itself.
xcb_window_t topLevelOf(xcb_connection_t* c, xcb_window_t window)
{
    // Climbs parent by parent: for a window in a frame under the root it returns the frame, for a
    // window directly under the root the window itself. A failed query, as for a window already
    // destroyed, gives XCB_WINDOW_NONE.
    for (xcb_window_t current = window;;) {
        const XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, current), nullptr));
        if (!tree)
            return XCB_WINDOW_NONE;
        if (tree->parent == tree->root)
            return current;
        current = tree->parent;
    }
}

// A destroyed window brings no reply and counts as not mapped; one that is mapped inside an
// unmapped parent still counts as mapped.
bool isMapped(xcb_connection_t* c, xcb_window_t window)
{
    const XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    return attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED;
}

}

// Hidden windows have left the screen only once the server has taken down what held them on it.
class TestScreenLeave : public QObject
{
    Q_OBJECT

private slots:
    void leavesOnceTheServerTookTheWindowDown_data()
    {
        QTest::addColumn<bool>("managed");
        QTest::addColumn<bool>("destroyed");
        QTest::newRow("managed, hidden") << true << false;
        QTest::newRow("bypassing the window manager, hidden") << false << false;
        QTest::newRow("managed, destroyed") << true << true;
        QTest::newRow("bypassing the window manager, destroyed") << false << true;
    }

    void leavesOnceTheServerTookTheWindowDown()
    {
        QFETCH(bool, managed);
        QFETCH(bool, destroyed);
        const Qt::WindowFlags flags = managed ? Qt::WindowFlags() : Qt::WindowFlags(Qt::X11BypassWindowManagerHint);
        auto leaving = std::make_unique<ColourWindow>(QRect(100, 100, 300, 200), Qt::red, flags);
        ColourWindow staying(QRect(600, 100, 200, 200), Qt::blue);
        leaving->show();
        staying.show();
        QVERIFY(QTest::qWaitForWindowExposed(leaving.get()));
        QVERIFY(QTest::qWaitForWindowExposed(&staying));
        XcbConnection x11;
        xcb_window_t frame = XCB_WINDOW_NONE;
        // A window manager may reparent some time after the window shows, so managed rows repeat
        // until the top level differs from the window. Unmanaged rows pass at once, with frame
        // being the window itself.
        QTRY_VERIFY((frame = topLevelOf(x11.get(), xcb_window_t(leaving->winId()))) != xcb_window_t(leaving->winId())
                    || !managed);

        X11ScreenLeave watch({leaving.get(), &staying});
        QSignalSpy left(&watch, &WindowsLeavingScreen::left);
        // Starts true, so the test fails if the handler does not run. The handler asks the server
        // at the moment of the signal, as a later look could miss a frame that came down too late.
        bool frameMappedAtLeave = true;
        connect(&watch, &WindowsLeavingScreen::left, this, [&] { frameMappedAtLeave = isMapped(x11.get(), frame); });
        if (destroyed)
            leaving.reset();
        else
            leaving->hide();

        QVERIFY(watch.await());
        QCOMPARE(left.size(), 0);
        QVERIFY(left.wait(5000));
        QVERIFY(!frameMappedAtLeave);
        QVERIFY(staying.isVisible());
        // Leaves time for a second signal, which the count would catch.
        QTest::qWait(50);
        QCOMPARE(left.size(), 1);
    }

    // A window hidden inside a frame that stays up has not left the screen: the wait ends only when the
    // frame goes, however long that takes.
    void waitsForTheFrameHoldingTheWindow()
    {
        ColourWindow window(QRect(100, 100, 300, 200), Qt::red, Qt::X11BypassWindowManagerHint);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        XcbConnection x11;
        xcb_connection_t* c = x11.get();
        const xcb_window_t frame = xcb_generate_id(c);
        const uint32_t overrideRedirect = 1;
        // Override-redirect keeps the window manager off the frame. The window goes to 20,20
        // inside a frame at 80,80, so it stays at 100,100 on the screen.
        xcb_create_window(c, XCB_COPY_FROM_PARENT, frame, x11.root(), 80, 80, 400, 300, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
        xcb_map_window(c, frame);
        xcb_reparent_window(c, xcb_window_t(window.winId()), frame, 20, 20);
        xcb_flush(c);
        QTRY_COMPARE(topLevelOf(c, xcb_window_t(window.winId())), frame);

        X11ScreenLeave watch({&window});
        QSignalSpy left(&watch, &WindowsLeavingScreen::left);
        window.hide();
        QVERIFY(watch.await());
        QVERIFY(!left.wait(300));
        xcb_unmap_window(c, frame);
        xcb_flush(c);
        QVERIFY(left.wait(5000));
        xcb_destroy_window(c, frame);
        xcb_flush(c);
    }

    // With no window hidden, await() returns false, telling the caller not to wait for a signal.
    void nothingToWaitForWhileEveryWindowStaysShown()
    {
        ColourWindow shown(QRect(100, 100, 200, 200), Qt::green);
        shown.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shown));
        X11ScreenLeave watch({&shown});
        QVERIFY(!watch.await());
    }
};

QTEST_MAIN(TestScreenLeave)
#include "tst_screenleave.moc"
