/*
 * Drives real X windows through stacking, geometry, mapping, type and tag changes and checks after
 * each step that two ways of listing them agree. A data row holds text steps; the test creates
 * three windows, sends the steps over m_connection and compares one long-lived XcbWindowStack with
 * an XcbWindowList. Rows come in an override-redirect and a managed kind; in the second a window
 * manager may act late, hence the comparisons that retry.
 */
#include "x11/xcbconnection.h"
#include "x11/xcbwindowlist.h"
#include "x11/xcbwindowstack.h"

#include <QGuiApplication>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The part of a stacked frame on which both views must agree; a difference elsewhere in
// XcbStackedFrame would not fail the test.
struct Layer
{
    xcb_window_t frame;
    QRect bounds;
    bool excluded;
    bool desktopOrDock;
    bool operator==(const Layer& other) const
    {
        return frame == other.frame && bounds == other.bounds && excluded == other.excluded
            && desktopOrDock == other.desktopOrDock;
    }
};

// Keeps the bottom to top order, so equal lists mean equal stacking too.
QList<Layer> layers(const QList<XcbStackedFrame>& frames)
{
    QList<Layer> result;
    for (const XcbStackedFrame& frame : frames)
        result.append({frame.frame, frame.bounds, frame.excludedFromCapture, frame.desktopOrDock});
    return result;
}

}

// The stack kept from events must always agree with a fresh walk of the tree.
class TestXcbWindowStack : public QObject
{
    Q_OBJECT

private slots:
    void stackFollowsTheServer_data()
    {
        QTest::addColumn<bool>("managed");
        // A step is a verb and an index into the test's windows, 0 being the first created; "type"
        // adds an atom name, and "create" takes an optional atom name in place of the index.
        QTest::addColumn<QStringList>("steps");
        for (const bool managed : {false, true}) {
            const QByteArray kind = managed ? "managed: " : "override-redirect: ";
            QTest::newRow(kind + "as created") << managed << QStringList();
            QTest::newRow(kind + "bottom raised") << managed << QStringList{"raise 0"};
            QTest::newRow(kind + "top lowered") << managed << QStringList{"lower 2"};
            QTest::newRow(kind + "moved and resized") << managed << QStringList{"move 1"};
            QTest::newRow(kind + "unmapped, mapped again") << managed << QStringList{"unmap 1", "map 1"};
            QTest::newRow(kind + "unmapped") << managed << QStringList{"unmap 0"};
            QTest::newRow(kind + "destroyed") << managed << QStringList{"destroy 1"};
            QTest::newRow(kind + "tagged") << managed << QStringList{"tag 2"};
            // Only windows outside the window manager are mapped unseen.
            if (!managed)
                QTest::newRow(kind + "mapped unseen") << managed << QStringList{"unseen 2"};
            QTest::newRow(kind + "typed as a dock") << managed << QStringList{"type 1 _NET_WM_WINDOW_TYPE_DOCK"};
            QTest::newRow(kind + "dock typed back to normal")
                << managed << QStringList{"type 1 _NET_WM_WINDOW_TYPE_DOCK", "type 1 _NET_WM_WINDOW_TYPE_NORMAL"};
            QTest::newRow(kind + "created as a desktop") << managed << QStringList{"create _NET_WM_WINDOW_TYPE_DESKTOP"};
            QTest::newRow(kind + "created later, raised, moved")
                << managed << QStringList{"create", "raise 1", "move 3", "lower 3"};
        }
    }

    void stackFollowsTheServer()
    {
        QFETCH(bool, managed);
        QFETCH(QStringList, steps);
        XcbWindowStack stack;
        QVERIFY(stack.isValid());
        std::vector<xcb_window_t> windows;
        // The rectangles start at (40,30), (100,70) and (160,110) and measure 200 by 150, so each
        // overlaps the other two.
        for (int i = 0; i < 3; ++i)
            windows.push_back(create(QRect(40 + 60 * i, 30 + 40 * i, 200, 150), managed));
        XcbWindowList walk(&m_connection);
        // Both sides are evaluated again on each try, for up to 5 s. Agreement here ties a later
        // mismatch to a step.
        QTRY_COMPARE_WITH_TIMEOUT(layers(stack.framesBottomToTop(QDeadlineTimer(2000))),
                                  layers(walk.framesBottomToTop(QDeadlineTimer(2000))), 5000);
        for (const QString& step : std::as_const(steps)) {
            const QStringList parts = step.split(QLatin1Char(' '));
            // Looked up before the verb is known: in "create _NET_WM_WINDOW_TYPE_DESKTOP" the
            // second word is no number, so toInt() gives 0 and picks windows[0], which the create
            // branch ignores.
            const xcb_window_t window = parts.size() > 1 ? windows[size_t(parts[1].toInt())] : xcb_window_t(XCB_WINDOW_NONE);
            xcb_connection_t* c = m_connection.get();
            if (parts[0] == QLatin1String("create")) {
                windows.push_back(create(QRect(300, 200, 120, 90), managed, parts.value(1).toLatin1()));
            } else if (parts[0] == QLatin1String("type")) {
                setType(window, parts[2].toLatin1());
            } else if (parts[0] == QLatin1String("raise") || parts[0] == QLatin1String("lower")) {
                const uint32_t mode = parts[0] == QLatin1String("raise") ? XCB_STACK_MODE_ABOVE : XCB_STACK_MODE_BELOW;
                xcb_configure_window(c, window, XCB_CONFIG_WINDOW_STACK_MODE, &mode);
            } else if (parts[0] == QLatin1String("move")) {
                // X reads the values in the order of the mask bits, lowest first: x, y, width,
                // height.
                const uint32_t values[] = {500, 400, 260, 120};
                xcb_configure_window(c, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH
                                         | XCB_CONFIG_WINDOW_HEIGHT, values);
            } else if (parts[0] == QLatin1String("unmap")) {
                xcb_unmap_window(c, window);
            } else if (parts[0] == QLatin1String("map")) {
                xcb_map_window(c, window);
            } else if (parts[0] == QLatin1String("destroy")) {
                xcb_destroy_window(c, window);
            } else if (parts[0] == QLatin1String("tag")) {
                XcbWindowList(&m_connection).setExcludedFromCapture(window, true);
            } else if (parts[0] == QLatin1String("unseen")) {
                XcbWindowList::setMappedUnseen(window, true);
            }
            // xcb buffers requests; without the flush the server might not see the step before the
            // comparison.
            xcb_flush(c);
            QTest::qWait(50);
            // Asked after every step, so that each change must come from the events.
            QTRY_COMPARE_WITH_TIMEOUT(layers(stack.framesBottomToTop(QDeadlineTimer(2000))),
                                      layers(walk.framesBottomToTop(QDeadlineTimer(2000))), 5000);
        }

        // A window manager acts on the requests a moment later; then both views must agree.
        QTRY_COMPARE_WITH_TIMEOUT(layers(stack.framesBottomToTop(QDeadlineTimer(2000))),
                                  layers(walk.framesBottomToTop(QDeadlineTimer(2000))), 5000);
        // Two empty lists would also compare equal, so agreement alone is not enough.
        QVERIFY(!stack.framesBottomToTop(QDeadlineTimer(2000)).isEmpty());
        if (steps.contains(QStringLiteral("tag 2"))) {
            const QList<XcbStackedFrame> frames = stack.framesBottomToTop(QDeadlineTimer(2000));
            QCOMPARE(std::count_if(frames.cbegin(), frames.cend(), [](const XcbStackedFrame& frame) { return frame.excludedFromCapture; }), 1);
            XcbWindowList(&m_connection).setExcludedFromCapture(windows[2], false);
        }
        if (steps.contains(QStringLiteral("unseen 2"))) {
            // It covers nothing, so no view lists it.
            const auto lists = [&](xcb_window_t window) {
                const QList<XcbStackedFrame> frames = stack.framesBottomToTop(QDeadlineTimer(2000));
                return std::any_of(frames.cbegin(), frames.cend(), [window](const XcbStackedFrame& frame) {
                    return frame.frame == window;
                });
            };
            // These rows use override-redirect windows, which window managers leave unframed, so
            // the frame's id is the window's own. Finding windows[1] rules out an empty list as
            // the reason windows[2] is absent.
            QVERIFY(!lists(windows[2]));
            QVERIFY(lists(windows[1]));
            XcbWindowList::setMappedUnseen(windows[2], false);
            // Asked once, with no retry: lifting the mark must show in the very next list.
            QVERIFY(lists(windows[2]));
        }
        for (const xcb_window_t window : windows)
            xcb_destroy_window(m_connection.get(), window);
        xcb_flush(m_connection.get());
    }

private:
    // A window of that type from its start when one is given.
    xcb_window_t create(const QRect& geometry, bool managed, const QByteArray& type = {})
    {
        xcb_connection_t* c = m_connection.get();
        const xcb_window_t window = xcb_generate_id(c);
        // Ordered by mask bit as well: background pixel, then override-redirect. 0 leaves the
        // window to the window manager, 1 keeps it out.
        const uint32_t values[] = {m_connection.screen()->white_pixel, managed ? 0u : 1u};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, m_connection.root(), int16_t(geometry.x()), int16_t(geometry.y()),
                          uint16_t(geometry.width()), uint16_t(geometry.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          m_connection.screen()->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        // Set before the map request, so that a window manager finds the type when it first
        // handles the window.
        if (!type.isEmpty())
            setType(window, type);
        xcb_map_window(c, window);
        // The server handles a connection's requests in order, so this reply means it has
        // processed the creation and the map request. A window manager may still have work to do
        // on a managed window, hence the short wait.
        XcbReply<xcb_get_input_focus_reply_t>(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        QTest::qWait(50);
        return window;
    }

    // Replaces the whole property with one atom, so a second call leaves only the newer type.
    // Flushing is left to the caller.
    void setType(xcb_window_t window, const QByteArray& type)
    {
        const xcb_atom_t value = m_connection.atom(type.constData());
        xcb_change_property(m_connection.get(), XCB_PROP_MODE_REPLACE, window, m_connection.atom("_NET_WM_WINDOW_TYPE"),
                            XCB_ATOM_ATOM, 32, 1, &value);
    }

    XcbConnection m_connection;
};

QTEST_MAIN(TestXcbWindowStack)
#include "tst_xcbwindowstack.moc"
