#include "capturerenderrehearsal.h"
#include "crossplatformmanager.h"
#include "fakecaptureengine.h"

#include "x11/xcbconnection.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSGSimpleRectNode>
#include <QScreen>
#include <QTest>

#include <xcb/shape.h>

#include <atomic>
#include <thread>

namespace {

const QRgb kBeneath = qRgb(0, 160, 0);
const QRgb kOwnDrawing = qRgb(255, 0, 0);
// Probes on the root: the middle of the screen and a point on the band a mask row leaves.
constexpr QPoint kMiddle(960, 540);
constexpr QPoint kOnTheBand(2, 540);
const QRegion kBandMask = QRegion(0, 0, 1920, 8) + QRegion(0, 0, 8, 1080);

const QRgb kEarlierDrawing = qRgb(0, 0, 255);

class RedFill : public QQuickItem
{
public:
    explicit RedFill(QQuickItem* parent)
        : QQuickItem(parent)
    {
        setFlag(ItemHasContents);
    }

    void setColour(QRgb colour)
    {
        m_colour = colour;
        update();
    }

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override
    {
        auto* node = old ? static_cast<QSGSimpleRectNode*>(old) : new QSGSimpleRectNode(boundingRect(), m_colour);
        node->setRect(boundingRect());
        node->setColor(QColor(m_colour));
        return node;
    }

private:
    QRgb m_colour = kOwnDrawing;
};

QRgb rootPixel(XcbConnection& x, QPoint at)
{
    const XcbReply<xcb_get_image_reply_t> image(xcb_get_image_reply(
        x.get(), xcb_get_image(x.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, x.root(), int16_t(at.x()), int16_t(at.y()), 1, 1, ~0u),
        nullptr));
    if (!image || xcb_get_image_data_length(image.get()) < 4)
        return 0;
    const uint8_t* bytes = xcb_get_image_data(image.get());
    return qRgb(bytes[2], bytes[1], bytes[0]);
}

// Reads one root pixel as often as the server answers, on a thread and connection of its own (the GUI
// thread waits while a frame is synchronized), until the window's own drawing has stood for a while.
class RootWatch
{
public:
    explicit RootWatch(QPoint probe)
        : m_thread([this, probe] {
            XcbConnection x;
            while (m_ownReads < 500 && !m_deadline.hasExpired()) {
                const QRgb seen = rootPixel(x, probe);
                if (seen == kOwnDrawing)
                    ++m_ownReads;
                if (seen != kOwnDrawing && seen != kBeneath && m_unexpected == 0)
                    m_unexpected = seen | 0xff000000;
            }
        })
    {
    }

    ~RootWatch() { m_thread.join(); }

    // Waits for the end; the first colour read that was neither what lies beneath nor the window's own.
    QRgb unexpectedColour()
    {
        while (m_ownReads < 500 && !m_deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return m_unexpected;
    }
    bool sawOwnDrawing() const { return m_ownReads >= 500; }

private:
    QDeadlineTimer m_deadline{10000};
    std::atomic<int> m_ownReads = 0;
    std::atomic<QRgb> m_unexpected = 0;
    std::thread m_thread;
};

// What the X server tells about a window, seen from another connection.
struct NativeState
{
    bool mapped = false;
    bool overrideRedirect = false;
    bool shaped = false;
    QRegion shape;
    bool managed = false;
};

class Server
{
public:
    Server()
    {
        m_beneath = xcb_generate_id(m_x.get());
        const uint32_t values[] = {kBeneath & 0xffffff, 1};
        xcb_create_window(m_x.get(), XCB_COPY_FROM_PARENT, m_beneath, m_x.root(), 0, 0, m_x.screen()->width_in_pixels,
                          m_x.screen()->height_in_pixels, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, m_x.screen()->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(m_x.get(), m_beneath);
        sync();
    }

    ~Server() { xcb_destroy_window(m_x.get(), m_beneath), sync(); }

    QRgb rootPixel(QPoint at) { return ::rootPixel(m_x, at); }

    // Takes the compositing manager's selection, as one that starts does.
    void ownCompositingSelection()
    {
        const xcb_window_t owner = xcb_generate_id(m_x.get());
        xcb_create_window(m_x.get(), XCB_COPY_FROM_PARENT, owner, m_x.root(), -10, -10, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_set_selection_owner(m_x.get(), owner, m_x.atom("_NET_WM_CM_S0"), XCB_CURRENT_TIME);
        sync();
    }

    // The top-level window a click at the point would reach.
    xcb_window_t windowUnder(QPoint at)
    {
        xcb_warp_pointer(m_x.get(), XCB_WINDOW_NONE, m_x.root(), 0, 0, 0, 0, int16_t(at.x()), int16_t(at.y()));
        const XcbReply<xcb_query_pointer_reply_t> pointer(
            xcb_query_pointer_reply(m_x.get(), xcb_query_pointer(m_x.get(), m_x.root()), nullptr));
        return pointer ? pointer->child : xcb_window_t(XCB_WINDOW_NONE);
    }

    xcb_window_t beneath() const { return m_beneath; }

    NativeState state(xcb_window_t window)
    {
        NativeState state;
        const XcbReply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(m_x.get(), xcb_get_window_attributes(m_x.get(), window), nullptr));
        if (attributes) {
            state.mapped = attributes->map_state != XCB_MAP_STATE_UNMAPPED;
            state.overrideRedirect = attributes->override_redirect;
        }
        const XcbReply<xcb_shape_query_extents_reply_t> extents(
            xcb_shape_query_extents_reply(m_x.get(), xcb_shape_query_extents(m_x.get(), window), nullptr));
        state.shaped = extents && extents->bounding_shaped;
        const XcbReply<xcb_shape_get_rectangles_reply_t> rectangles(xcb_shape_get_rectangles_reply(
            m_x.get(), xcb_shape_get_rectangles(m_x.get(), window, XCB_SHAPE_SK_BOUNDING), nullptr));
        if (state.shaped && rectangles) {
            const xcb_rectangle_t* parts = xcb_shape_get_rectangles_rectangles(rectangles.get());
            for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(rectangles.get()); ++i)
                state.shape += QRect(parts[i].x, parts[i].y, parts[i].width, parts[i].height);
        }
        const QByteArray clients = m_x.property(m_x.root(), m_x.atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
        const auto* ids = reinterpret_cast<const xcb_window_t*>(clients.constData());
        state.managed = std::find(ids, ids + clients.size() / qsizetype(sizeof(xcb_window_t)), window)
            != ids + clients.size() / qsizetype(sizeof(xcb_window_t));
        return state;
    }

private:
    void sync()
    {
        XcbReply<xcb_get_input_focus_reply_t>(xcb_get_input_focus_reply(m_x.get(), xcb_get_input_focus(m_x.get()), nullptr));
    }

    XcbConnection m_x;
    xcb_window_t m_beneath = XCB_WINDOW_NONE;
};

// A full-screen transparent window set up as the shell sets up the capture overlay, drawing red, with
// the rehearsal above its drawing (so that a rehearsed frame that showed would show black).
struct OverlayStage
{
    explicit OverlayStage(bool bypassesWindowManager = true)
        : facade(new FakeCaptureEngine)
    {
        window.setColor(Qt::transparent);
        window.setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        window.setGeometry(QGuiApplication::primaryScreen()->geometry());
        window.create();
        if (bypassesWindowManager)
            facade.setWindowAboveFullScreenWindows(&window, true);
        drawing = new RedFill(window.contentItem());
        drawing->setSize(window.size());
        rehearsal = new CaptureRenderRehearsal(window.contentItem());
        rehearsal->setSize(window.size());
        rehearsal->setZ(1);
        rehearsal->setPlatform(&facade);
        QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [this] { ++frames; }, Qt::DirectConnection);
        QObject::connect(&window, &QWindow::visibleChanged, &window, [this] { ++visibilityChanges; });
    }

    xcb_window_t native() { return xcb_window_t(window.winId()); }

    QOpenGLContext* renderingContext()
    {
        return static_cast<QOpenGLContext*>(
            window.rendererInterface()->getResource(&window, QSGRendererInterface::OpenGLContextResource));
    }

    bool showAndWaitForFrame()
    {
        const int before = frames;
        window.show();
        return QTest::qWaitFor([&] { return frames > before; }, 10000);
    }

    CrossPlatformManager facade;
    QQuickWindow window;
    RedFill* drawing = nullptr;
    CaptureRenderRehearsal* rehearsal = nullptr;
    std::atomic<int> frames = 0;
    int visibilityChanges = 0;
};

}

// The capture overlay's window rendered once ahead of its first show, where nobody sees it.
class TestCaptureRenderRehearsal : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCOMPARE(QQuickWindow::graphicsApi(), QSGRendererInterface::OpenGL);
        QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1920, 1080));
    }

    // Rendered in its own context without a show; the screen and the window manager never see it, and
    // the first show draws the window's own frame in that context.
    void rehearsalRendersUnseen()
    {
        Server server;
        OverlayStage stage;
        QVERIFY(stage.rehearsal->rehearse());
        QVERIFY(stage.rehearsal->isRehearsing());
        int mappedTurns = 0;
        while (stage.rehearsal->isRehearsing()) {
            const NativeState state = server.state(stage.native());
            if (state.mapped) {
                ++mappedTurns;
                QVERIFY(state.overrideRedirect);
                QVERIFY(state.shaped);
                QVERIFY2(state.shape.isEmpty(), "mapped with something of it on the screen");
            }
            QVERIFY(!state.managed);
            QCOMPARE(server.rootPixel(kMiddle), kBeneath);
            QTest::qWait(1);
        }
        QVERIFY(mappedTurns > 0);
        QVERIFY(stage.frames >= 2);
        QVERIFY(stage.window.isSceneGraphInitialized());
        QCOMPARE(stage.visibilityChanges, 0);
        QVERIFY(!stage.window.isVisible());
        QVERIFY(QTest::qWaitFor([&] { return !stage.window.isExposed(); }));
        const NativeState after = server.state(stage.native());
        QVERIFY(!after.mapped);
        QVERIFY2(!after.shaped, "the window's own shape was not given back");
        QVERIFY(!after.managed);
        QCOMPARE(server.rootPixel(kMiddle), kBeneath);
        // Ended once: a second call does nothing.
        QVERIFY(!stage.rehearsal->rehearse());

        QOpenGLContext* rehearsed = stage.renderingContext();
        QVERIFY(rehearsed);
        QVERIFY(stage.showAndWaitForFrame());
        QCOMPARE(stage.renderingContext(), rehearsed);
        QVERIFY(QTest::qWaitFor([&] { return server.rootPixel(kMiddle) == kOwnDrawing; }, 5000));
        QVERIFY(!server.state(stage.native()).managed);
    }

    // A show that comes before the rehearsal has ended: the window shows its own frame (never a
    // rehearsed one), stays shown with its own shape, and the rehearsal ends.
    void aShowDuringTheRehearsalShowsTheWindowsOwnFrame_data()
    {
        QTest::addColumn<bool>("afterDrawnFrame");
        QTest::addColumn<bool>("masked");
        QTest::newRow("before its first frame") << false << false;
        QTest::newRow("after its drawn frame") << true << false;
        QTest::newRow("masked as it shows") << true << true;
    }

    void aShowDuringTheRehearsalShowsTheWindowsOwnFrame()
    {
        QFETCH(bool, afterDrawnFrame);
        QFETCH(bool, masked);
        Server server;
        OverlayStage stage;
        if (masked) {
            QObject::connect(&stage.window, &QWindow::visibleChanged, &stage.window, [&stage](bool visible) {
                if (visible)
                    stage.window.setMask(kBandMask);
            });
        }
        QVERIFY(stage.rehearsal->rehearse());
        if (afterDrawnFrame)
            QVERIFY(QTest::qWaitFor([&stage] { return stage.frames > 0; }, 10000));
        const QPoint probe = masked ? kOnTheBand : kMiddle;
        RootWatch watch(probe);
        stage.window.show();
        QVERIFY(!stage.rehearsal->isRehearsing());
        QCOMPARE(watch.unexpectedColour(), QRgb(0));
        QVERIFY(watch.sawOwnDrawing());
        QVERIFY(stage.window.isVisible());
        const NativeState state = server.state(stage.native());
        QVERIFY(state.mapped);
        QVERIFY(!state.managed);
        QCOMPARE(state.shaped, masked);
        if (masked) {
            QCOMPARE(state.shape, kBandMask);
            QCOMPARE(server.rootPixel(kMiddle), kBeneath);
        }
        stage.window.hide();
        QVERIFY(QTest::qWaitFor([&] { return server.rootPixel(probe) == kBeneath; }, 5000));
    }

    // Kept mapped while hidden, after a hide or at the rehearsal's end: nothing of it on the screen and
    // nothing clickable, and its drawing since comes onto the screen at its next show without what it
    // drew before; not while a compositing manager runs, and not once it is no longer asked.
    void aWindowKeptMappedWhileHidden_data()
    {
        QTest::addColumn<bool>("rehearsed");
        QTest::addColumn<bool>("compositing");
        QTest::newRow("after a show") << false << false;
        QTest::newRow("after the rehearsal") << true << false;
        QTest::newRow("after a show, a compositor running") << false << true;
        QTest::newRow("after the rehearsal, a compositor running") << true << true;
    }

    void aWindowKeptMappedWhileHidden()
    {
        QFETCH(bool, rehearsed);
        QFETCH(bool, compositing);
        Server server;
        if (compositing)
            server.ownCompositingSelection();
        OverlayStage stage;
        stage.facade.setWindowMappedWhileHidden(&stage.window, true);
        if (rehearsed) {
            QVERIFY(stage.rehearsal->rehearse());
            QVERIFY(QTest::qWaitFor([&] { return !stage.rehearsal->isRehearsing(); }, 10000));
        } else {
            QVERIFY(stage.showAndWaitForFrame());
            QVERIFY(QTest::qWaitFor([&] { return server.rootPixel(kMiddle) == kOwnDrawing; }, 5000));
            stage.window.hide();
        }
        // Mapped half a second after a hide; the last frame of its mapping drawn.
        QTest::qWait(1000);
        const NativeState hidden = server.state(stage.native());
        QCOMPARE(hidden.mapped, !compositing);
        QVERIFY(!hidden.managed);
        if (!compositing) {
            QVERIFY(hidden.overrideRedirect);
            QVERIFY(hidden.shaped);
            QVERIFY2(hidden.shape.isEmpty(), "mapped with something of it on the screen");
            // It draws nothing more until something in it changes.
            const int frames = stage.frames;
            QTest::qWait(300);
            QCOMPARE(stage.frames, frames);
        }
        QCOMPARE(server.rootPixel(kMiddle), kBeneath);
        QCOMPARE(server.windowUnder(kMiddle), server.beneath());

        // What it drew while hidden must not show: a window that showed it would flash blue.
        stage.drawing->setColour(kEarlierDrawing);
        QTest::qWait(300);
        QObject::connect(&stage.window, &QWindow::visibleChanged, stage.drawing,
                         [&stage] { stage.drawing->setColour(kOwnDrawing); }, Qt::SingleShotConnection);
        {
            RootWatch watch(kMiddle);
            stage.window.show();
            QCOMPARE(watch.unexpectedColour(), QRgb(0));
            QVERIFY(watch.sawOwnDrawing());
        }
        const NativeState shown = server.state(stage.native());
        QVERIFY(shown.mapped);
        QVERIFY2(!shown.shaped, "the window's own shape was not given back");
        QVERIFY(!shown.managed);
        QCOMPARE(server.windowUnder(kMiddle), stage.native());

        // No longer asked: hidden, it is unmapped at once.
        stage.window.hide();
        QTest::qWait(1000);
        QCOMPARE(server.state(stage.native()).mapped, !compositing);
        stage.facade.setWindowMappedWhileHidden(&stage.window, false);
        QVERIFY(QTest::qWaitFor([&] { return !server.state(stage.native()).mapped; }, 5000));
        QVERIFY(!server.state(stage.native()).shaped);
    }

    // Nothing is mapped for a window that has been shown, that the window manager would manage, or
    // that is already being rehearsed.
    void refusals_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("shown before") << QStringLiteral("shown");
        QTest::newRow("managed by the window manager") << QStringLiteral("managed");
        QTest::newRow("without a platform") << QStringLiteral("no platform");
    }

    void refusals()
    {
        QFETCH(QString, kind);
        Server server;
        OverlayStage stage(kind != QLatin1String("managed"));
        if (kind == QLatin1String("shown")) {
            QVERIFY(stage.showAndWaitForFrame());
            stage.window.hide();
            QVERIFY(QTest::qWaitFor([&] { return !server.state(stage.native()).mapped; }));
        } else if (kind == QLatin1String("no platform")) {
            stage.rehearsal->setPlatform(nullptr);
        }
        const int frames = stage.frames;
        QVERIFY(!stage.rehearsal->rehearse());
        QVERIFY(!stage.rehearsal->isRehearsing());
        QTest::qWait(100);
        QVERIFY(!server.state(stage.native()).mapped);
        QCOMPARE(stage.frames, frames);
    }

    // A window the window manager manages is mapped unseen only when asked for as such (as the editor
    // asks): past the window manager with nothing of it to see, then unmapped and handed back to the
    // window manager, which manages it once it shows. A window that bypasses it is not asked so.
    void aManagedWindowMapsUnseenOnlyWhenAskedAsSuch()
    {
        Server server;
        OverlayStage bypassing;
        QVERIFY(!bypassing.facade.mapManagedWindowUnseen(&bypassing.window));
        OverlayStage stage(false);
        QVERIFY(!stage.facade.mapWindowUnseen(&stage.window));
        QTest::qWait(100);
        QVERIFY(!server.state(bypassing.native()).mapped);
        QVERIFY(!server.state(stage.native()).mapped);

        QVERIFY(stage.facade.mapManagedWindowUnseen(&stage.window));
        QVERIFY(QTest::qWaitFor([&] { return server.state(stage.native()).mapped; }));
        const NativeState unseen = server.state(stage.native());
        QVERIFY(unseen.overrideRedirect);
        QVERIFY(unseen.shaped);
        QVERIFY2(unseen.shape.isEmpty(), "mapped with something of it on the screen");
        QVERIFY(!unseen.managed);
        QCOMPARE(server.rootPixel(kMiddle), kBeneath);

        stage.facade.endUnseenMapping(&stage.window);
        QVERIFY(QTest::qWaitFor([&] { return !server.state(stage.native()).mapped; }));
        const NativeState after = server.state(stage.native());
        QVERIFY(!after.overrideRedirect);
        QVERIFY2(!after.shaped, "the window's own shape was not given back");
        QVERIFY(stage.showAndWaitForFrame());
        QVERIFY(QTest::qWaitFor([&] { return server.state(stage.native()).managed; }, 10000));
    }
};

QTEST_MAIN(TestCaptureRenderRehearsal)
#include "tst_capturerenderrehearsal.moc"
