/*
 * Runs the X11 capture engine against real windows on the test's X server and judges the images by
 * the share of pixels in known flat colours. The tests share one engine, made in initTestCase;
 * show() opens coloured windows and keeps them until cleanup, which also stops the stream and
 * resets the settings. Overlays are marked as left out of captures over a separate connection, so
 * many checks retry until the engine sees the mark. Stalls are made with ServerStall, while the
 * loss of the server is tried on a private Xvfb so that the test's own display survives.
 */
#include "colourwindow.h"
#include "x11/xcbconnection.h"
#include "x11/xcbwindowlist.h"
#include "x11/x11captureengine.h"
#include "serverstall.h"
#include "settingsmanager.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QProcess>
#include <QRasterWindow>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

namespace {

// Allows each channel to be off by 2 but wants full opacity: for kRed a red value of 218 passes
// and 217 does not.
bool isColour(QRgb pixel, QColor colour)
{
    return qAbs(qRed(pixel) - colour.red()) <= 2 && qAbs(qGreen(pixel) - colour.green()) <= 2
        && qAbs(qBlue(pixel) - colour.blue()) <= 2 && qAlpha(pixel) == 255;
}

// The share of an image's pixels that have the colour, in percent.
int percentOfColour(const QImage& image, QColor colour)
{
    // A null image gives -1, which equals neither 0 nor 100, so a failed capture cannot pass as
    // one free of a colour, and the division below never meets a zero size.
    if (image.isNull())
        return -1;
    qint64 count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += isColour(image.pixel(x, y), colour);
    }
    // The division rounds down, so 100 means that every pixel matches, while 0 may still hide a
    // few: 1 pixel of 200 gives 100 / 200 = 0.
    return int(count * 100 / (qint64(image.width()) * image.height()));
}

// The four colours differ by far more than the tolerance of isColour, so a pixel never counts for
// two of them.
const QColor kRed(220, 30, 40);
const QColor kBlue(30, 60, 210);
const QColor kOverlay(250, 200, 20);
const QColor kWallpaper(90, 160, 90);

// What wallpaper setters do: a pixmap of the root's size, named by _XROOTPMAP_ID on the root.
void setWallpaper(XcbConnection* connection, QColor colour)
{
    xcb_connection_t* c = connection->get();
    const xcb_screen_t* screen = connection->screen();
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, screen->root_depth, pixmap, screen->root, screen->width_in_pixels, screen->height_in_pixels);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    // Drops the alpha byte and leaves the plain red, green and blue value: kWallpaper (90, 160,
    // 90) becomes 0x5aa05a.
    const uint32_t foreground = colour.rgb() & 0xffffff;
    xcb_create_gc(c, gc, pixmap, XCB_GC_FOREGROUND, &foreground);
    const xcb_rectangle_t all{0, 0, screen->width_in_pixels, screen->height_in_pixels};
    xcb_poly_fill_rectangle(c, pixmap, gc, 1, &all);
    // The property is set only after the pixmap is filled, so a client that follows it finds the
    // finished picture.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, screen->root, connection->atom("_XROOTPMAP_ID"), XCB_ATOM_PIXMAP, 32, 1, &pixmap);
    // The pixmap must outlive this connection, as a wallpaper setter's does.
    xcb_set_close_down_mode(c, XCB_CLOSE_DOWN_RETAIN_PERMANENT);
    // The close-down mode keeps whatever this client still owns, so the graphics context has to be
    // freed by hand or it would stay on the server too.
    xcb_free_gc(c, gc);
    // A round trip: the server has applied all of the above before another client looks.
    XcbReply<xcb_get_input_focus_reply_t>(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// An X server of the test's own, which the test can take away from an engine.
class PrivateXServer
{
public:
    PrivateXServer()
    {
        // With -displayfd 1 the server picks a free display number itself and writes it to
        // standard output once it is ready, so parallel runs do not clash over a number.
        m_process.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                                 QStringLiteral("0"), QStringLiteral("320x240x24"), QStringLiteral("-nolisten"),
                                                 QStringLiteral("tcp"), QStringLiteral("+extension"), QStringLiteral("Composite")});
        // Output may arrive in pieces, so this waits for a whole line. It ends early when nothing
        // comes for 10 seconds or the process has ended, and the number is then empty.
        while (!m_process.canReadLine() && m_process.waitForReadyRead(10000)) {
        }
        const QByteArray number = m_process.readLine().trimmed();
        // A line of "7" gives the display name ":7". Without a number the name stays empty and
        // isRunning() reports false.
        if (!number.isEmpty())
            m_display = ":" + number;
    }

    ~PrivateXServer() { kill(); }

    bool isRunning() const { return !m_display.isEmpty() && m_process.state() == QProcess::Running; }

    // An engine that reads this server instead of the test's own.
    std::unique_ptr<X11CaptureEngine> engine() const
    {
        // The variable belongs to the whole process, so it is changed only around the constructor
        // and put back before anything else can open a display.
        const QByteArray display = qgetenv("DISPLAY");
        qputenv("DISPLAY", m_display);
        auto engine = std::make_unique<X11CaptureEngine>();
        qputenv("DISPLAY", display);
        return engine;
    }

    // Ended as a session's server ends, so that it takes its socket and lock file with it.
    void kill()
    {
        // SIGTERM lets the server clean up, and SIGKILL follows only if it has not ended within 5
        // seconds. The destructor calls this again after an explicit kill(), which then finds no
        // process to end.
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

private:
    QProcess m_process;
    QByteArray m_display;
};

}

class TestX11CaptureEngine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        // Windows and the engine's rectangles use logical points while images use device pixels,
        // so image positions are multiplied by this: at a ratio of 2, point 100 is pixel 200.
        m_ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
        m_engine = std::make_unique<X11CaptureEngine>();
        QVERIFY(m_engine->screenPermissionCurrentlyGranted());
        QVERIFY(!m_engine->getCapabilities().requiresPermission);
    }

    void cleanup()
    {
        // Runs after each test and each data row, even one that returned early on a failed check,
        // so no setting, stream or window reaches the next. The stream stops before the windows it
        // films are destroyed.
        m_engine->clearPreviewCallback();
        m_engine->stopCapture();
        m_engine->showCursor = false;
        SettingsManager::instance()->setIncludeCaptureUi(false);
        m_windows.clear();
    }

    void screenCaptureIsInDevicePixels()
    {
        ColourWindow* red = show(QStringLiteral("Red"), kRed, QRect(100, 100, 200, 150));
        QVERIFY(red);
        const QImage screen = m_engine->captureScreen(0);
        QCOMPARE(screen.size(), QGuiApplication::primaryScreen()->geometry().size() * m_ratio);
        QCOMPARE(screen.format(), QImage::Format_ARGB32_Premultiplied);
        const QPoint inside = red->mapToGlobal(QPoint(100, 75)) * m_ratio;
        QVERIFY(isColour(screen.pixel(inside), kRed));
        // A point 30 to the left of the client area lies outside the window, which shows that the
        // picture is not simply red throughout.
        QVERIFY(!isColour(screen.pixel(red->mapToGlobal(QPoint(-30, 75)) * m_ratio), kRed));
    }

    void areaCaptureTakesLogicalRectangles()
    {
        ColourWindow* red = show(QStringLiteral("Red"), kRed, QRect(300, 200, 240, 160));
        QVERIFY(red);
        const QRect client(red->mapToGlobal(QPoint(0, 0)), red->size());
        const QImage area = m_engine->captureArea(client, false, nullptr);
        QCOMPARE(area.size(), client.size() * m_ratio);
        QCOMPARE(percentOfColour(area, kRed), 100);

        QSignalSpy errors(m_engine.get(), &PlatformCaptureEngine::captureError);
        // A QRect from corner (10, 10) to corner (9, 40) is 9 - 10 + 1 = 0 wide. An empty area
        // gives a null image without an error signal.
        QVERIFY(m_engine->captureArea(QRect(QPoint(10, 10), QPoint(9, 40)), false, nullptr).isNull());
        QCOMPARE(errors.count(), 0);
    }

    void ownOverlaysAreLeftOutUnlessAsked()
    {
        ColourWindow* red = show(QStringLiteral("Red"), kRed, QRect(200, 200, 300, 200));
        QVERIFY(red);
        const QRect client(red->mapToGlobal(QPoint(0, 0)), red->size());
        // The overlay is inset by 50 on each side, so it covers 200 x 100 of 300 x 200 points, a
        // third of the area. That is why the checks below ask for more than 20 percent.
        ColourWindow* overlay = show(QStringLiteral("Overlay"), kOverlay, client.adjusted(50, 50, -50, -50),
                                     Qt::X11BypassWindowManagerHint | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint);
        QVERIFY(overlay);
        XcbConnection connection;
        XcbWindowList(&connection).setExcludedFromCapture(xcb_window_t(overlay->winId()), true);

        // The mark was set over another connection, so the first captures may still show the
        // overlay; once one comes out wholly red, captureStill is checked without a retry.
        QTRY_COMPARE(percentOfColour(m_engine->captureArea(client, false, nullptr), kRed), 100);
        QCOMPARE(percentOfColour(m_engine->captureStill(client), kRed), 100);
        SettingsManager::instance()->setIncludeCaptureUi(true);
        QTRY_VERIFY(percentOfColour(m_engine->captureArea(client, false, nullptr), kOverlay) > 20);
        QVERIFY(percentOfColour(m_engine->captureStill(client), kOverlay) > 20);

        // The window-list path with a window of ours takes only what lies below it.
        QCOMPARE(percentOfColour(m_engine->captureArea(client, true, overlay), kRed), 100);
        // With no window given, the same path takes the overlay in, since capturing our own
        // interface is switched on by now.
        QVERIFY(percentOfColour(m_engine->captureArea(client, true, nullptr), kOverlay) > 20);
    }

    void stillReadsAgainWhatTheEngineDrewOver_data()
    {
        QTest::addColumn<bool>("pointer");
        QTest::newRow("the pointer, moved after") << true;
        QTest::newRow("a window left out, then taken in") << false;
    }

    // A still lies over memory kept for the next one, and the engine draws the pointer and what lies
    // under windows left out into it: the next still shows the screen as it is then.
    void stillReadsAgainWhatTheEngineDrewOver()
    {
        QFETCH(bool, pointer);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const Qt::WindowFlags above = Qt::X11BypassWindowManagerHint | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint;
        QVERIFY(show(QStringLiteral("Red"), kRed, screen, above));
        const QRect overlayRect(300, 200, 400, 300);
        ColourWindow* overlay = pointer ? nullptr : show(QStringLiteral("Overlay"), kOverlay, overlayRect, above);
        QVERIFY(overlay || pointer);
        XcbConnection connection;
        if (overlay)
            XcbWindowList(&connection).setExcludedFromCapture(xcb_window_t(overlay->winId()), true);
        // A square of 48 device pixels centred on a logical point, large enough to hold the drawn
        // pointer.
        const auto around = [this](QPoint point) { return QRect(point * m_ratio - QPoint(24, 24), QSize(48, 48)); };
        const QPoint before(100, 100);
        const QPoint after(600, 400);
        QCursor::setPos(before);
        QTRY_COMPARE(QCursor::pos(), before);
        m_engine->showCursor = pointer;

        // The first still of a size only asks for memory of its own, which the stop then makes.
        QVERIFY(!m_engine->captureStill(screen).isNull());
        m_engine->stopCapture();
        QImage first = m_engine->captureStill(screen);
        // Only the address is kept, to be compared later. constBits() does not detach, so it is
        // the address of the engine's own memory and not of a copy.
        const uchar* pixels = first.constBits();
        if (pointer)
            QVERIFY(percentOfColour(first.copy(around(before)), kRed) < 100);
        else
            QCOMPARE(percentOfColour(first, kRed), 100);
        // As long as this image holds the memory, the engine cannot use it for the next still.
        // From here pixels is only compared, never read through.
        first = QImage();

        if (pointer) {
            QCursor::setPos(after);
            QTRY_COMPARE(QCursor::pos(), after);
        } else {
            SettingsManager::instance()->setIncludeCaptureUi(true);
        }
        const QImage second = m_engine->captureStill(screen);
        m_engine->showCursor = false;
        // The same address proves that the second still lies over the first one's memory. Without
        // this the colour checks below could pass on fresh memory and show nothing about the
        // repeated read.
        QCOMPARE(second.constBits(), pixels);
        if (pointer) {
            // The pointer drawn into the first still must be gone from its old place, and the next
            // line finds it at the new one.
            QCOMPARE(percentOfColour(second.copy(around(before)), kRed), 100);
            QVERIFY(percentOfColour(second.copy(around(after)), kRed) < 100);
        } else {
            QCOMPARE(percentOfColour(second.copy(QRect(overlayRect.topLeft() * m_ratio, overlayRect.size() * m_ratio)), kOverlay), 100);
        }
    }

    // A full-screen overlay of ours: the screen is rebuilt from what lies below it alone.
    void fullScreenOverlayIsLeftOut_data()
    {
        QTest::addColumn<bool>("screenCovered");
        QTest::newRow("a window covers the screen below a smaller one") << true;
        QTest::newRow("windows cover part of the screen") << false;
    }

    void fullScreenOverlayIsLeftOut()
    {
        QFETCH(bool, screenCovered);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const Qt::WindowFlags above = Qt::X11BypassWindowManagerHint | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint;
        // Made before the small window and the overlay, so that it lies below both. In the other
        // row it is absent and the rest of the screen has to come from elsewhere.
        ColourWindow* red = screenCovered ? show(QStringLiteral("Covering"), kRed, screen, above) : nullptr;
        QVERIFY(red || !screenCovered);
        ColourWindow* blue = show(QStringLiteral("Small"), kBlue, QRect(300, 200, 200, 150), above);
        QVERIFY(blue);
        ColourWindow* overlay = show(QStringLiteral("Overlay"), kOverlay, screen, above);
        QVERIFY(overlay);
        XcbConnection connection;
        XcbWindowList(&connection).setExcludedFromCapture(xcb_window_t(overlay->winId()), true);

        QImage image;
        // The comma keeps the image that passed, so the checks below look at that one. A null
        // image counts as -1 and is tried again.
        QTRY_VERIFY((image = m_engine->captureScreen(0), percentOfColour(image, kOverlay) == 0));
        QCOMPARE(image.size(), screen.size() * m_ratio);
        QVERIFY(isColour(image.pixel(blue->mapToGlobal(QPoint(100, 75)) * m_ratio), kBlue));
        // The point near the bottom left corner lies outside the small window, so it is red
        // exactly when the covering window exists.
        QCOMPARE(isColour(image.pixel(QPoint(20, screen.height() - 20) * m_ratio), kRed), screenCovered);
        XcbWindowList(&connection).setExcludedFromCapture(xcb_window_t(overlay->winId()), false);
    }

    void coveredWindowIsCapturedWhole()
    {
        ColourWindow* red = show(QStringLiteral("Covered"), kRed, QRect(100, 100, 300, 200));
        // As placed, this window hides x 150 to 400 and y 130 to 300 of the red one, so a capture
        // taken from the visible screen would hold blue there.
        ColourWindow* blue = show(QStringLiteral("Cover"), kBlue, QRect(150, 130, 300, 200));
        QVERIFY(red && blue);
        blue->raise();
        WindowInfo covered;
        // find() gives an id of 0 while the window is not yet listed, so this waits for its entry
        // and keeps it.
        QTRY_VERIFY((covered = find(red)).windowId != 0);
        const QImage image = m_engine->captureWindow(covered.windowId);
        // Logical bounds are truncated, so the pixel size may exceed them by less than one point.
        QVERIFY(qAbs(image.width() - covered.bounds.width() * m_ratio) < m_ratio);
        QVERIFY(qAbs(image.height() - covered.bounds.height() * m_ratio) < m_ratio);
        // The client area less a point's margin for the truncation of the frame's origin.
        const QRect client = QRect(red->mapToGlobal(QPoint(0, 0)) - covered.bounds.topLeft(), red->size()).adjusted(1, 1, -1, -1);
        // The image starts at the window's frame, so the client area was taken relative to the
        // bounds before being scaled to pixels. Wholly red means nothing of the covering window
        // got in.
        QCOMPARE(percentOfColour(image.copy(QRect(client.topLeft() * m_ratio, client.size() * m_ratio)), kRed), 100);
        QVERIFY(m_engine->captureWindow(0x7fffff).isNull());
    }

    void windowListHitTestAndVisibleRegion()
    {
        // The tick in the title checks that characters beyond ASCII come through the window list
        // unharmed.
        ColourWindow* back = show(QStringLiteral("Back ✓"), kRed, QRect(100, 100, 400, 300));
        ColourWindow* front = show(QStringLiteral("Front"), kBlue, QRect(350, 150, 400, 300));
        QVERIFY(back && front);
        front->raise();
        // The list runs from the topmost window down, so the raised window has to come first
        // before the order is relied on below.
        QTRY_VERIFY(!ownWindows().isEmpty() && ownWindows().first().windowId == qint64(front->winId()));
        const QList<WindowInfo> windows = ownWindows();
        QCOMPARE(windows.size(), 2);
        const WindowInfo backInfo = windows[1];
        QCOMPARE(backInfo.title, QStringLiteral("Back ✓"));
        QCOMPARE(backInfo.appName, QStringLiteral("tst_x11captureengine"));
        QVERIFY(backInfo.bounds.contains(QRect(back->mapToGlobal(QPoint(0, 0)), back->size())));

        // Some 10 points inside the front window, which lies over the back one here, so the
        // topmost of the two must be found.
        const QPoint inBoth = front->mapToGlobal(QPoint(10, 10));
        QCOMPARE(m_engine->getWindowAtPoint(inBoth).windowId, qint64(front->winId()));
        const QPoint onlyBack = back->mapToGlobal(QPoint(20, 20));
        QCOMPARE(m_engine->getWindowAtPoint(onlyBack).windowId, qint64(back->winId()));
        // One past the last column: bounds from x 100 with a width of 400 cover 100 to 499, so x
        // 500 must no longer hit the window.
        const QPoint rightEdge(backInfo.bounds.x() + backInfo.bounds.width(), backInfo.bounds.y() + 5);
        QVERIFY(m_engine->getWindowAtPoint(rightEdge).windowId != qint64(back->winId()));

        // What is visible of the back window is its bounds less those of the front one. Joining
        // the engine's rectangles into a region makes the comparison independent of how it cuts
        // them.
        QRegion expected(backInfo.bounds);
        expected -= windows[0].bounds;
        QRegion visible;
        for (const QRect& rect : m_engine->getVisibleRegion(backInfo.windowId))
            visible += rect;
        QCOMPARE(visible, expected);
        QCOMPARE(m_engine->getVisibleRegion(windows[0].windowId), QList<QRect>{windows[0].bounds});
        QVERIFY(m_engine->getVisibleRegion(0x7fffff).isEmpty());
    }

    void visibleRegionOfAWindowLeftOutOfTheList()
    {
        ColourWindow* back = show(QStringLiteral("Back"), kRed, QRect(100, 100, 400, 300));
        ColourWindow* tagged = show(QStringLiteral("Tagged"), kBlue, QRect(350, 150, 400, 300));
        QVERIFY(back && tagged);
        tagged->raise();
        QTRY_VERIFY(ownWindows().size() == 2 && ownWindows().first().windowId == qint64(tagged->winId()));
        const WindowInfo backInfo = find(back);
        XcbConnection connection;
        XcbWindowList(&connection).setExcludedFromCapture(xcb_window_t(tagged->winId()), true);
        // The mark takes the window off the list, which is how the test knows that the engine has
        // seen it.
        QTRY_COMPARE(ownWindows().size(), 1);

        // It covers no other window, yet has a visible region of its own.
        QCOMPARE(m_engine->getVisibleRegion(backInfo.windowId), QList<QRect>{backInfo.bounds});
        // Asked for by id, the marked window is still found, and as nothing lies over it the
        // answer is a single rectangle.
        const QList<QRect> region = m_engine->getVisibleRegion(qint64(tagged->winId()));
        QCOMPARE(region.size(), 1);
        QVERIFY(region.first().contains(QRect(tagged->mapToGlobal(QPoint(0, 0)), tagged->size())));
        // The point lies in both windows, but the hit test passes through the marked one to the
        // window below.
        QCOMPARE(m_engine->getWindowAtPoint(tagged->mapToGlobal(QPoint(10, 10))).windowId, backInfo.windowId);
    }

    void streamKeepsTheLatestFrame()
    {
        ColourWindow* window = show(QStringLiteral("Changing"), kRed, QRect(200, 200, 200, 200));
        QVERIFY(window);
        QVERIFY(m_engine->switchToScreen(0));
        QCOMPARE(m_engine->currentScreen(), 0);
        // Switching to the screen that is already streamed succeeds as well.
        QVERIFY(m_engine->switchToScreen(0));
        const QPoint centre = window->mapToGlobal(QPoint(100, 100)) * m_ratio;
        QTRY_VERIFY(isColour(m_engine->getLatestFrame().pixel(centre), kRed));
        window->setColour(kBlue);
        QTRY_VERIFY(isColour(m_engine->getLatestFrame().pixel(centre), kBlue));

        QElapsedTimer stopping;
        stopping.start();
        m_engine->stopCapture();
        QVERIFY2(stopping.elapsed() < 1000, "a stop waits at most a second for the stream");
        // A stop drops the latest frame and leaves nothing to grab from, yet the number of the
        // current screen stays.
        QVERIFY(m_engine->getLatestFrame().isNull());
        QVERIFY(m_engine->captureFrameImage().isNull());
        QCOMPARE(m_engine->currentScreen(), 0);
    }

    // The stream reads the screen again only after something on it changed, hidden under our own
    // overlay or not; otherwise it keeps the frame it has.
    void streamReadsOnlyChangedScreens_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("underOverlay");
        QTest::newRow("nothing drawn") << "none" << false;
        QTest::newRow("nothing drawn under our overlay") << "none" << true;
        QTest::newRow("a window draws") << "draw" << false;
        QTest::newRow("a window draws under our overlay") << "draw" << true;
        QTest::newRow("a window moves under our overlay") << "move" << true;
        QTest::newRow("a window appears under our overlay") << "map" << true;
    }

    void streamReadsOnlyChangedScreens()
    {
        QFETCH(QString, change);
        QFETCH(bool, underOverlay);
        const Qt::WindowFlags above = Qt::X11BypassWindowManagerHint | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint;
        ColourWindow* window = show(QStringLiteral("Drawn"), kRed, QRect(200, 200, 200, 150));
        QVERIFY(window);
        XcbConnection connection;
        ColourWindow* overlay = nullptr;
        if (underOverlay) {
            overlay = show(QStringLiteral("Overlay"), kOverlay, QGuiApplication::primaryScreen()->geometry(), above);
            QVERIFY(overlay);
            XcbWindowList(&connection).setExcludedFromCapture(xcb_window_t(overlay->winId()), true);
        }
        QVERIFY(m_engine->switchToScreen(0));
        const QPoint centre = window->mapToGlobal(QPoint(100, 75)) * m_ratio;
        QTRY_VERIFY(isColour(m_engine->getLatestFrame().pixel(centre), kRed));
        // Opening the windows changes the screen for a while. The frame must first stay the same
        // for 400 ms, or a late repaint would be taken for the change under test.
        QVERIFY2(frameStaysFor(400, 8000), "an unchanged screen is read again");

        // The key stays the same for copies of one image and differs for a new one, so it tells a
        // kept frame from a fresh one with equal pixels.
        const qint64 settled = m_engine->getLatestFrame().cacheKey();
        const QPoint elsewhere = QPoint(600, 300) * m_ratio;
        // Made for each row but shown only in the last branch. It is not in m_windows, so it goes
        // away when this function ends.
        auto appeared = std::make_unique<ColourWindow>(QStringLiteral("Appeared"), kBlue, QRect(550, 250, 100, 100));
        if (change == QStringLiteral("none")) {
            QTest::qWait(400);
            QCOMPARE(m_engine->getLatestFrame().cacheKey(), settled);
        } else if (change == QStringLiteral("draw")) {
            window->setColour(kBlue);
            QTRY_VERIFY(isColour(m_engine->getLatestFrame().pixel(centre), kBlue));
        } else if (change == QStringLiteral("move")) {
            // Moves the window from (200, 200) to (550, 250), where its 200 x 150 points cover the
            // watched point (600, 300).
            window->setPosition(window->position() + QPoint(350, 50));
            QTRY_VERIFY(isColour(m_engine->getLatestFrame().pixel(elsewhere), kRed));
        } else {
            appeared->show();
            QVERIFY(QTest::qWaitForWindowExposed(appeared.get(), 15000));
            QTRY_VERIFY(isColour(m_engine->getLatestFrame().pixel(elsewhere), kBlue));
        }
        if (overlay) {
            // The overlay fills the screen, so a frame without its colour was built from the
            // windows below it, as the change was seen there.
            QCOMPARE(percentOfColour(m_engine->getLatestFrame(), kOverlay), 0);
            XcbWindowList(&connection).setExcludedFromCapture(xcb_window_t(overlay->winId()), false);
        }
    }

    void preparedGrabAndThumbnail()
    {
        // cleanup stopped the engine after the test before, so there is no frame yet to shrink.
        QVERIFY(m_engine->latestFrameThumbnail(256).isNull());
        m_engine->prepareForScreen(-1);
        const QImage frame = m_engine->captureFrameImage();
        QCOMPARE(frame.size(), QGuiApplication::primaryScreen()->geometry().size() * m_ratio);
        // A direct grab also becomes the latest frame, which the thumbnail is then made from.
        QCOMPARE(m_engine->getLatestFrame(), frame);
        const QImage thumbnail = m_engine->latestFrameThumbnail(256);
        // The size given is the width and the height follows the frame's shape: 1280 x 720 gives
        // 256 * 720 / 1280 = 144.
        QCOMPARE(thumbnail.size(), QSize(256, std::lround(256.0 * frame.height() / frame.width())));
        QVERIFY(m_engine->latestFrameThumbnail(0).isNull());
    }

    void previewsAreThrottledAndScaled()
    {
        // The callback may run on another thread than the test, so the counters are atomic.
        std::atomic<int> deliveries{0};
        std::atomic<int> width{0};
        m_engine->setPreviewCallback([&](const QImage& image) {
            ++deliveries;
            width = image.width();
        }, 200, 0.5f);
        QVERIFY(m_engine->switchToScreen(0));
        QTRY_VERIFY(deliveries >= 1);
        // The factor applies to device pixels: a screen 1920 pixels wide gives previews 960 wide.
        QCOMPARE(width.load(), int(std::lround(QGuiApplication::primaryScreen()->geometry().width() * m_ratio * 0.5)));
        QTest::qWait(600);
        // At one preview per 200 ms the wait of 600 ms adds about three to the first, so 5 leaves
        // room for one more.
        QVERIFY2(deliveries <= 5, qPrintable(QString::number(deliveries)));
        m_engine->clearPreviewCallback();
        const int afterClear = deliveries;
        QTest::qWait(300);
        // A delivery already under way when the callback is cleared may still arrive, but no more
        // than that one.
        QVERIFY(deliveries <= afterClear + 1);
    }

    void desktopCaptureShowsTheWallpaperOnly()
    {
        ColourWindow* red = show(QStringLiteral("Red"), kRed, QRect(100, 100, 300, 300));
        QVERIFY(red);
        const QPoint centre = red->mapToGlobal(QPoint(150, 150)) * m_ratio;
        // Without a wallpaper or a desktop window there is nothing but the full screen to give.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("Desktop-only capture not available, falling back to full screen capture")));
        // Needs a root window without a wallpaper, so it comes before setWallpaper, whose pixmap
        // and property stay on the server after the connection closes.
        QVERIFY(isColour(m_engine->captureDesktop(0).pixel(centre), kRed));

        XcbConnection connection;
        setWallpaper(&connection, kWallpaper);
        const QImage desktop = m_engine->captureDesktop(0);
        QCOMPARE(desktop.size(), QGuiApplication::primaryScreen()->geometry().size() * m_ratio);
        QVERIFY(isColour(desktop.pixel(centre), kWallpaper));
        // The red window is still open over the wallpaper, so a desktop capture of one colour
        // shows that windows are left out.
        QCOMPARE(percentOfColour(desktop, kWallpaper), 100);
    }

    void capturesGiveUpWhenTheServerStalls_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("message");
        // How long the operation may wait for the server. An empty message marks an operation that
        // gives up without an error signal.
        QTest::addColumn<int>("budgetMs");
        QTest::newRow("area") << "area" << "Area capture timed out" << 2000;
        QTest::newRow("still") << "still" << "Area capture timed out" << 2000;
        QTest::newRow("window") << "window" << "Window capture timed out" << 2000;
        QTest::newRow("desktop") << "desktop" << QString() << 2000;
        QTest::newRow("prepared frame") << "frame" << QString() << 2000;
        QTest::newRow("hit test") << "hit test" << QString() << 2000;
        QTest::newRow("visible region") << "visible region" << QString() << 2000;
        // A stream start that gets no frame, then a direct grab.
        QTest::newRow("screen") << "screen" << "Screen capture failed: no image of the screen could be taken" << 4000;
    }

    void capturesGiveUpWhenTheServerStalls()
    {
        QFETCH(QString, operation);
        QFETCH(QString, message);
        QFETCH(int, budgetMs);
        ColourWindow* red = show(QStringLiteral("Red"), kRed, QRect(200, 200, 240, 160));
        QVERIFY(red);
        WindowInfo window;
        QTRY_VERIFY((window = find(red)).windowId != 0);
        const QRect client(red->mapToGlobal(QPoint(0, 0)), red->size());
        m_engine->prepareForScreen(0);
        // Each entry says whether its operation came back empty. The keys must match the names in
        // the data rows, since a missing one gives an empty function that throws when called.
        const QHash<QString, std::function<bool()>> givesNothing = {
            {QStringLiteral("area"), [&] { return m_engine->captureArea(client, false, nullptr).isNull(); }},
            {QStringLiteral("still"), [&] { return m_engine->captureStill(client).isNull(); }},
            {QStringLiteral("window"), [&] { return m_engine->captureWindow(window.windowId).isNull(); }},
            {QStringLiteral("desktop"), [&] { return m_engine->captureDesktop(0).isNull(); }},
            {QStringLiteral("frame"), [&] { return m_engine->captureFrameImage().isNull(); }},
            {QStringLiteral("hit test"), [&] { return m_engine->getWindowAtPoint(client.center()).windowId == 0; }},
            {QStringLiteral("visible region"), [&] { return m_engine->getVisibleRegion(window.windowId).isEmpty(); }},
            {QStringLiteral("screen"), [&] { return m_engine->captureScreen(0).isNull(); }},
        };
        // The operation must work while the server answers, otherwise an empty result during the
        // stall would prove nothing.
        QVERIFY(!givesNothing[operation]());
        // Without a running stream, so that the full-screen capture has to ask the server.
        m_engine->stopCapture();
        // The stop also forgets the prepared screen, which the prepared frame row needs again.
        m_engine->prepareForScreen(0);

        QSignalSpy errors(m_engine.get(), &PlatformCaptureEngine::captureError);
        QElapsedTimer waiting;
        bool gaveNothing = false;
        {
            // The stall lasts for this scope only. The result is stored here and checked once the
            // server answers again.
            ServerStall stall;
            waiting.start();
            gaveNothing = givesNothing[operation]();
        }
        const qint64 elapsed = waiting.elapsed();
        QVERIFY(gaveNothing);
        // For a budget of 2000 ms this accepts 1900 to 2999. The lower bound shows that the
        // operation really waited and did not fail at once for another reason.
        QVERIFY2(elapsed >= budgetMs - 100 && elapsed < budgetMs + 1000, qPrintable(QString::number(elapsed)));
        if (message.isEmpty()) {
            QCOMPARE(errors.count(), 0);
        } else {
            QCOMPARE(errors.count(), 1);
            QCOMPARE(errors.first().first().toString(), message);
        }
        // The answers that came too late are dropped: the engine works on as before.
        QTRY_VERIFY(!givesNothing[operation]());
        // A wholly red area shows that the engine matches new requests with their own answers and
        // not with one left over from the stall.
        QCOMPARE(percentOfColour(m_engine->captureArea(client, false, nullptr), kRed), 100);
    }

    void streamStopsInTimeWhileTheServerStalls()
    {
        QVERIFY(m_engine->switchToScreen(0));
        ServerStall stall;
        // Long enough for the stream's next grab to be waiting for the server.
        QThread::msleep(100);
        QElapsedTimer stopping;
        stopping.start();
        // The stall lasts until the function returns, so the stop has to end without any answer
        // from the server.
        m_engine->stopCapture();
        QVERIFY2(stopping.elapsed() < 1000, qPrintable(QString::number(stopping.elapsed())));
    }

    void lostConnectionIsOneRevocation()
    {
        PrivateXServer server;
        QVERIFY(server.isRunning());
        // Declared after the server, so the engine is destroyed first. The shared engine cannot be
        // used here, because killing its server would take the test's own windows along.
        const std::unique_ptr<X11CaptureEngine> engine = server.engine();
        QVERIFY(engine->screenPermissionCurrentlyGranted());
        const QRect area(0, 0, 16, 16);
        QVERIFY(!engine->captureArea(area, false, nullptr).isNull());
        QSignalSpy revoked(engine.get(), &PlatformCaptureEngine::screenRecordingPermissionRevoked);
        QSignalSpy restored(engine.get(), &PlatformCaptureEngine::screenRecordingPermissionRestored);
        QSignalSpy errors(engine.get(), &PlatformCaptureEngine::captureError);

        // Probes while the permission holds report nothing.
        engine->probeScreenRecordingPermission();
        engine->probeScreenRecordingPermission();
        // Lets signals that are delivered through the event loop arrive before they are counted.
        QTest::qWait(50);
        QCOMPARE(restored.count(), 0);

        server.kill();
        // The capture that meets the lost connection gives nothing and records the revocation.
        QVERIFY(engine->captureArea(area, false, nullptr).isNull());
        QCOMPARE(revoked.count(), 1);
        QCOMPARE(errors.count(), 0);

        // Every capture after it is refused with the reason, without a second revocation.
        QVERIFY(engine->captureScreen(0).isNull());
        QVERIFY(engine->captureWindow(1).isNull());
        QVERIFY(engine->captureArea(area, false, nullptr).isNull());
        QVERIFY(engine->captureDesktop(0).isNull());
        // One error for each of the four captures above. The capture that met the loss is not
        // among them, since it reported a revocation instead.
        QCOMPARE(errors.count(), 4);
        for (const QList<QVariant>& error : std::as_const(errors))
            QCOMPARE(error.first().toString(), QStringLiteral("Screen capture is not available: cannot connect to the X server."));
        QCOMPARE(revoked.count(), 1);

        // A probe finds the connection still gone: no restoration, captures stay refused.
        engine->probeScreenRecordingPermission();
        QTest::qWait(50);
        QCOMPARE(restored.count(), 0);
        QVERIFY(!engine->screenPermissionCurrentlyGranted());
        QVERIFY(engine->captureArea(area, false, nullptr).isNull());
        // The probe changed nothing, so this capture is refused like the four before it and makes
        // the fifth error.
        QCOMPARE(errors.count(), 5);
        QCOMPARE(revoked.count(), 1);
    }

private:
    // Waits until the stream's frame stays the same object for that long.
    bool frameStaysFor(int stableMs, int timeoutMs) const
    {
        // Two clocks run: one limits the whole wait, the other restarts with each new frame. With
        // 400 ms wanted and a new frame at 300 ms, the answer comes at about 700 ms. No frame at
        // all counts as an unchanging one, so callers wait for a first frame beforehand.
        QElapsedTimer total;
        total.start();
        QElapsedTimer stable;
        stable.start();
        qint64 key = m_engine->getLatestFrame().cacheKey();
        while (total.elapsed() < timeoutMs) {
            QTest::qWait(20);
            const qint64 now = m_engine->getLatestFrame().cacheKey();
            if (now != key) {
                key = now;
                stable.restart();
            } else if (stable.elapsed() >= stableMs) {
                return true;
            }
        }
        return false;
    }

    ColourWindow* show(const QString& title, QColor colour, const QRect& geometry, Qt::WindowFlags flags = {})
    {
        auto window = std::make_unique<ColourWindow>(title, colour, geometry, flags);
        window->show();
        // Gives null when the window is not exposed within 15 seconds, and the window is destroyed
        // with the local pointer, so callers check the result before use.
        if (!QTest::qWaitForWindowExposed(window.get(), 15000))
            return nullptr;
        // Exposure can come before the window has been placed and painted for good, so positions
        // and colours are read only after a short pause.
        QTest::qWait(150);
        m_windows.push_back(std::move(window));
        // The test keeps ownership, and the pointer holds until cleanup clears the list. Growing
        // the vector moves the owning pointers and not the windows, so earlier results stay valid.
        return m_windows.back().get();
    }

    QList<WindowInfo> ownWindows() const
    {
        QList<WindowInfo> result;
        // The engine's list is the outer loop, so the result keeps its order from top to bottom.
        // Windows of other programs on the display are dropped.
        for (const WindowInfo& info : m_engine->listWindows()) {
            for (const auto& window : m_windows) {
                if (info.windowId == qint64(window->winId()))
                    result.append(info);
            }
        }
        return result;
    }

    WindowInfo find(QWindow* window) const
    {
        for (const WindowInfo& info : m_engine->listWindows()) {
            if (info.windowId == qint64(window->winId()))
                return info;
        }
        // A window that is not listed gives a default entry, which callers recognise by its id of
        // 0.
        return {};
    }

    qreal m_ratio = 1.0;
    std::unique_ptr<X11CaptureEngine> m_engine;
    std::vector<std::unique_ptr<ColourWindow>> m_windows;
};

int main(int argc, char* argv[])
{
    // The tests change settings, so they get a configuration directory of their own. It must be
    // set before the application and the settings are created, and being declared first it is
    // removed last.
    QTemporaryDir configuration;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configuration.path()));
    QGuiApplication app(argc, argv);
    // Declared after the application, so the engine and any windows left are destroyed while it
    // still exists.
    TestX11CaptureEngine test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_x11captureengine.moc"
