/*
 * Checks that EditorRenderRehearsal draws a frame of a window without the user or the window
 * manager getting hold of it, and then destroys the window. A second X connection asks the server
 * for the window's state at the moment of the first buffer swap, and the test thread compares the
 * stored answers once the window is gone. A window that is already shown must be turned away and
 * destroyed.
 */
#include "crossplatformmanager.h"
#include "editorrenderrehearsal.h"
#include "platformcaptureengine.h"
#include "platformhotkeymanager.h"
#include "platformpermissionmanager.h"
#include "platformtextdetector.h"
#include "x11/xcbconnection.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGSimpleRectNode>
#include <QSignalSpy>
#include <QTest>

#include <xcb/shape.h>

#include <atomic>

namespace {

class RedFill : public QQuickItem
{
public:
    explicit RedFill(QQuickItem* parent)
        : QQuickItem(parent)
    {
        // Without this flag the scene graph does not call updatePaintNode and the item draws
        // nothing.
        setFlag(ItemHasContents);
        setSize(QSizeF(400, 300));
    }

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override
    {
        // The node from the previous frame is reused; the scene graph owns what is returned here.
        auto* node = old ? static_cast<QSGSimpleRectNode*>(old) : new QSGSimpleRectNode(boundingRect(), Qt::red);
        node->setRect(boundingRect());
        return node;
    }
};

// A managed window as the editor is one: the window manager would frame and show it on a map.
QQuickWindow* managedWindow()
{
    // Returned hidden and without an owner: start() disposes of it in both tests, which follow it
    // through a QPointer.
    auto* window = new QQuickWindow;
    window->setGeometry(100, 100, 400, 300);
    new RedFill(window->contentItem());
    return window;
}

// How the server held the window when a frame of it was swapped.
struct HeldAtSwap
{
    // Atomic because frameSwapped can be emitted on the render thread while the test thread reads
    // these.
    std::atomic<bool> seen{false};
    std::atomic<bool> onRoot{false};
    std::atomic<bool> overrideRedirect{false};
    std::atomic<bool> mapped{false};
    // -1 means no answer, to keep it apart from 0, an empty shape.
    std::atomic<int> shapeRectangles{-1};
};

// Waits for three server replies. A failed request gives a null reply, which leaves its fields at
// false or -1.
void readHold(xcb_connection_t* c, xcb_window_t window, HeldAtSwap* held)
{
    const XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
    const XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    const XcbReply<xcb_shape_get_rectangles_reply_t> shape(xcb_shape_get_rectangles_reply(
        c, xcb_shape_get_rectangles(c, window, XCB_SHAPE_SK_BOUNDING), nullptr));
    // A window manager that frames a window puts it inside a window of its own, so the parent
    // would no longer be the root.
    held->onRoot = tree && tree->parent == tree->root;
    held->overrideRedirect = attributes && attributes->override_redirect;
    held->mapped = attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED;
    held->shapeRectangles = shape ? int(shape->rectangles_len) : -1;
    // Written last, so whoever reads true also finds the other fields filled in.
    held->seen = true;
}

}

// The editor's start-up rehearsal: one frame drawn while nothing of the window is on screen or in the
// window manager's hands, then the window goes.
class TestEditorRenderRehearsal : public QObject
{
    Q_OBJECT

private slots:
    void rendersOnceUnseenAndGoes()
    {
        CrossPlatformManager platform(CrossPlatformManager::PlatformObjects{});
        XcbConnection x11;
        QPointer<QQuickWindow> window = managedWindow();
        // The native window must exist before its id is taken for the queries.
        window->create();
        const auto native = xcb_window_t(window->winId());
        HeldAtSwap held;
        // The direct connection runs the query during the swap itself. A queued one would come
        // later, when the window may have been changed or destroyed.
        connect(window, &QQuickWindow::frameSwapped, window, [&] {
            if (!held.seen)
                readHold(x11.get(), native, &held);
        }, Qt::DirectConnection);
        bool everVisible = false;
        connect(window, &QWindow::visibleChanged, this, [&](bool visible) { everVisible = everVisible || visible; });

        QVERIFY(EditorRenderRehearsal::start(window, &platform));
        // The rehearsal's own deadline may pass first. If it ended that way without a frame,
        // held.seen below would still be false.
        QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), EditorRenderRehearsal::kDeadlineMs + 5000);

        QVERIFY(held.seen);
        QVERIFY(held.mapped);
        QVERIFY(held.onRoot);
        QVERIFY(held.overrideRedirect);
        // Mapped with zero bounding rectangles: the server treats the window as shown, yet none of
        // it covers the screen. An unshaped window would report one rectangle.
        QCOMPARE(held.shapeRectangles.load(), 0);
        QVERIFY(!everVisible);
        const XcbReply<xcb_get_window_attributes_reply_t> after(
            xcb_get_window_attributes_reply(x11.get(), xcb_get_window_attributes(x11.get(), native), nullptr));
        // No reply means the server no longer knows the window, which counts as gone.
        QVERIFY(!after || after->map_state == XCB_MAP_STATE_UNMAPPED);
    }

    // A window already on screen is no rehearsal: it is refused and goes at once.
    void refusesAShownWindow()
    {
        CrossPlatformManager platform(CrossPlatformManager::PlatformObjects{});
        QPointer<QQuickWindow> window = managedWindow();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(!EditorRenderRehearsal::start(window, &platform));
        // No events are processed after start(), so the refused window must be deleted within the
        // call.
        QVERIFY(window.isNull());
    }
};

QTEST_MAIN(TestEditorRenderRehearsal)
#include "tst_editorrenderrehearsal.moc"
