/*
 * Maps plain X windows with chosen types, states and shapes over a connection of its own, then
 * checks which of them the window list reports and how a shaped one is captured. A LayeredWindow
 * waits for the server to handle its requests, but a window manager reacts in its own time, so the
 * tests poll the list until the expected window appears. The connection is a member of the test
 * class and outlives the windows, lists and captures, which are local to each test.
 */
#include "x11/xcbconnection.h"
#include "x11/xcbwindowcapture.h"
#include "x11/xcbwindowlist.h"

#include <QGuiApplication>
#include <QTest>

#include <xcb/shape.h>

#include <algorithm>
#include <optional>

// Makes the list type known to the meta-type system, which the test's data columns and QFETCH rely
// on.
Q_DECLARE_METATYPE(QList<QByteArray>)

namespace {

// A top-level window of another client, given its type and state before it is mapped, as an
// application sets them.
class LayeredWindow
{
public:
    LayeredWindow(XcbConnection* connection, const QRect& geometry, const QList<QByteArray>& types,
                  const QList<QByteArray>& states, bool overrideRedirect)
        : m_connection(connection)
    {
        xcb_connection_t* c = connection->get();
        m_window = xcb_generate_id(c);
        // Both values are always given, in the order of the mask's bits. The white background lets
        // the capture test tell the window's own pixels from cut-out ones.
        const uint32_t values[] = {connection->screen()->white_pixel, overrideRedirect ? 1u : 0u};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, m_window, connection->root(), int16_t(geometry.x()), int16_t(geometry.y()),
                          uint16_t(geometry.width()), uint16_t(geometry.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          connection->screen()->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        // Set before the window is mapped, because a window manager looks at them when it takes
        // the window over.
        setAtoms("_NET_WM_WINDOW_TYPE", types);
        setAtoms("_NET_WM_STATE", states);
        xcb_map_window(c, m_window);
        // A round trip: the server handles the requests of a connection in order, so once this
        // answer is in, the window exists and its map request has been handled. The answer itself
        // is not used.
        XcbReply<xcb_get_input_focus_reply_t>(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }

    ~LayeredWindow()
    {
        // The connection is borrowed and has to be alive here. The flush sends the request on its
        // way, but nothing waits for it to be handled.
        xcb_destroy_window(m_connection->get(), m_window);
        xcb_flush(m_connection->get());
    }

    xcb_window_t id() const { return m_window; }

    // Cuts the window down to the union of the rectangles (window pixels).
    void shapeTo(const QList<QRect>& parts)
    {
        QList<xcb_rectangle_t> rectangles;
        for (const QRect& part : parts)
            rectangles.append({int16_t(part.x()), int16_t(part.y()), uint16_t(part.width()), uint16_t(part.height())});
        xcb_connection_t* c = m_connection->get();
        // Set replaces the shape the window had before. Unsorted promises nothing about the order
        // of the rectangles, so callers may give them as they like.
        xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED, m_window, 0, 0,
                             uint32_t(rectangles.size()), rectangles.constData());
        XcbReply<xcb_get_input_focus_reply_t>(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }

private:
    void setAtoms(const char* property, const QList<QByteArray>& names)
    {
        // With no names the property is left unset instead of set to an empty list; the rows
        // without a type or state rely on that.
        if (names.isEmpty())
            return;
        QList<xcb_atom_t> atoms;
        // The order of the names is kept, as it decides the result for windows with more than one
        // type.
        for (const QByteArray& name : names)
            atoms.append(m_connection->atom(name.constData()));
        xcb_change_property(m_connection->get(), XCB_PROP_MODE_REPLACE, m_window, m_connection->atom(property), XCB_ATOM_ATOM,
                            32, uint32_t(atoms.size()), atoms.constData());
    }

    XcbConnection* m_connection;
    xcb_window_t m_window = XCB_WINDOW_NONE;
};

bool listed(const QList<XcbWindow>& windows, xcb_window_t id)
{
    return std::any_of(windows.cbegin(), windows.cend(), [id](const XcbWindow& window) { return window.window == id; });
}

}

// Runs with a window manager and without one, where the list falls back to the root's children.
class TestXcbWindowLayers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(m_connection.isValid());
    }

    void onlyTheNormalLayerIsListed_data()
    {
        QTest::addColumn<QList<QByteArray>>("types");
        QTest::addColumn<QList<QByteArray>>("states");
        QTest::addColumn<bool>("overrideRedirect");
        QTest::addColumn<bool>("expected");

        const QList<QByteArray> none;
        QTest::newRow("no type") << none << none << false << true;
        QTest::newRow("normal") << QList<QByteArray>{"_NET_WM_WINDOW_TYPE_NORMAL"} << none << false << true;
        QTest::newRow("dialog") << QList<QByteArray>{"_NET_WM_WINDOW_TYPE_DIALOG"} << none << false << true;
        QTest::newRow("utility") << QList<QByteArray>{"_NET_WM_WINDOW_TYPE_UTILITY"} << none << false << true;
        // The first type that is known decides. An unknown one in front is passed over, and a
        // popup menu after normal changes nothing, while a popup menu before normal keeps the
        // window out.
        QTest::newRow("unknown type before normal")
            << QList<QByteArray>{"_KDE_NET_WM_WINDOW_TYPE_OVERRIDE", "_NET_WM_WINDOW_TYPE_NORMAL"} << none << false << true;
        QTest::newRow("normal before popup menu")
            << QList<QByteArray>{"_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_POPUP_MENU"} << none << false << true;
        for (const char* type : {"_NET_WM_WINDOW_TYPE_DESKTOP", "_NET_WM_WINDOW_TYPE_DOCK", "_NET_WM_WINDOW_TYPE_NOTIFICATION",
                                 "_NET_WM_WINDOW_TYPE_TOOLTIP", "_NET_WM_WINDOW_TYPE_POPUP_MENU",
                                 "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_WINDOW_TYPE_DND",
                                 "_NET_WM_WINDOW_TYPE_SPLASH"})
            QTest::newRow(type) << QList<QByteArray>{type} << none << false << false;
        QTest::newRow("popup menu before normal")
            << QList<QByteArray>{"_NET_WM_WINDOW_TYPE_POPUP_MENU", "_NET_WM_WINDOW_TYPE_NORMAL"} << none << false << false;
        // Of the states, those that lift a window out of the normal layer or push it below keep it
        // off the list; being maximized does not.
        QTest::newRow("kept above") << none << QList<QByteArray>{"_NET_WM_STATE_ABOVE"} << false << false;
        QTest::newRow("kept below") << none << QList<QByteArray>{"_NET_WM_STATE_BELOW"} << false << false;
        QTest::newRow("maximized") << none << QList<QByteArray>{"_NET_WM_STATE_MAXIMIZED_VERT"} << false << true;
        QTest::newRow("override-redirect") << none << none << true << false;
    }

    void onlyTheNormalLayerIsListed()
    {
        QFETCH(QList<QByteArray>, types);
        QFETCH(QList<QByteArray>, states);
        QFETCH(bool, overrideRedirect);
        QFETCH(bool, expected);

        LayeredWindow window(&m_connection, QRect(100, 100, 200, 150), types, states, overrideRedirect);
        // A plain window mapped after it: once that one is listed, the first was handled too.
        LayeredWindow marker(&m_connection, QRect(400, 300, 120, 90), {}, {}, false);
        XcbWindowList list(&m_connection);
        // Each listing may take up to 2 seconds, and the polling goes on for up to 10.
        QTRY_VERIFY_WITH_TIMEOUT(listed(list.windowsFrontToBack(QDeadlineTimer(2000)), marker.id()), 10000);
        // Read once, without polling: for a row that expects false, a retrying check could pass
        // merely because the window had not been handled yet.
        QCOMPARE(listed(list.windowsFrontToBack(QDeadlineTimer(2000)), window.id()), expected);

        // Hit tests and occlusion read the same mark on every window of the walk.
        std::optional<bool> ordinary;
        list.walkFrontToBack([&](const XcbWindow& visited) {
            if (visited.window == window.id())
                ordinary = visited.ordinary;
            // Tests whether a value is there, not what it is. The walk goes on until the window
            // has been met and then stops, also when its mark is false.
            return !ordinary;
        }, QDeadlineTimer(2000));
        // Under a window manager an override-redirect window is not among its clients at all.
        QVERIFY(ordinary || !expected);
        // A window the walk never met counts as not ordinary.
        QCOMPARE(ordinary.value_or(false), expected);
    }

    // An L-shaped window: its capture is opaque on the L and transparent in the cut-out corner.
    void shapedWindowIsTransparentOutsideItsShape()
    {
        XcbWindowCapture capture(&m_connection);
        QVERIFY(capture.isAvailable());
        LayeredWindow window(&m_connection, QRect(120, 90, 200, 160), {}, {}, false);
        // The upper half in full width and the left half below it. What is cut out are the columns
        // 100 to 199 in the rows 80 to 159.
        window.shapeTo({QRect(0, 0, 200, 80), QRect(0, 80, 100, 80)});
        XcbWindowList list(&m_connection);
        XcbWindow found;
        QTRY_VERIFY_WITH_TIMEOUT([&] {
            const QList<XcbWindow> windows = list.windowsFrontToBack(QDeadlineTimer(2000));
            const auto it = std::find_if(windows.cbegin(), windows.cend(),
                                         [&](const XcbWindow& listed) { return listed.window == window.id(); });
            // Reset on each try, so an earlier find cannot outlast a listing without the window.
            found = it == windows.cend() ? XcbWindow() : *it;
            return found.window != XCB_WINDOW_NONE;
        }(), 10000);

        xcb_connection_t* c = m_connection.get();
        // The capture is of the frame, so the client's origin is translated into the frame's
        // coordinates; each point below is given from there.
        const XcbReply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
            c, xcb_translate_coordinates(c, window.id(), found.frame, 0, 0), nullptr));
        QVERIFY(origin);
        const QPoint client(origin->dst_x, origin->dst_y);
        // The window manager shapes its frame after the client a moment later.
        QImage image;
        // The comma operator takes a new capture on each try before testing it. The null check has
        // to come before pixel(), which needs a valid image.
        QTRY_VERIFY_WITH_TIMEOUT((image = capture.capture(found.frame, QDeadlineTimer(2000)),
                                  !image.isNull() && qAlpha(image.pixel(client + QPoint(150, 120))) == 0),
                                 10000);
        // One point in each of the three quarters that belong to the L, all in the window's white
        // background.
        QCOMPARE(image.pixel(client + QPoint(50, 40)), qRgb(255, 255, 255));
        QCOMPARE(image.pixel(client + QPoint(150, 40)), qRgb(255, 255, 255));
        QCOMPARE(image.pixel(client + QPoint(50, 120)), qRgb(255, 255, 255));
        // One pixel inside the inner corner at (100, 80), so a shape that is off by a few pixels
        // shows here and not at the point polled above.
        QCOMPARE(qAlpha(image.pixel(client + QPoint(101, 81))), 0);
    }

private:
    XcbConnection m_connection;
};

QTEST_MAIN(TestXcbWindowLayers)
#include "tst_xcbwindowlayers.moc"
