/*
 * Puts windows with known pixels on a live X server and checks that grabs, stills, window captures
 * and the window list agree with what the server shows. The reference is mostly a single plain
 * GetImage of the root, taken once polling has found the expected pixels, since an exposed Qt
 * window may not be drawn yet. One connection and one window capture, made in initTestCase, are
 * shared, while each test makes its own grabber, so no still carries over. Windows made through
 * show() live in m_windows until cleanup() drops them; the others live on the test's stack. Two
 * tests also stall the server and time how long the calls wait for it.
 */
#include "colourwindow.h"
#include "x11/xcbconnection.h"
#include "x11/xcbimage.h"
#include "x11/xcbscreengrabber.h"
#include "x11/xcbwait.h"
#include "x11/xcbwindowcapture.h"
#include "x11/xcbwindowlist.h"
#include "serverstall.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QTest>

#include <memory>
#include <optional>

namespace {

// Counts the pixels of an image that are within a small tolerance of a colour.
int pixelsOfColour(const QImage& image, QColor colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Alpha has to be exactly 255, so a transparent pixel never counts, whatever its
            // colour. For a red of 220 the values 218 to 222 count.
            if (qAbs(pixel.red() - colour.red()) <= 2 && qAbs(pixel.green() - colour.green()) <= 2
                && qAbs(pixel.blue() - colour.blue()) <= 2 && pixel.alpha() == 255)
                ++count;
        }
    }
    return count;
}

// A window whose every pixel differs from its neighbours, so that a row read into the wrong place shows.
class PatternWindow : public QRasterWindow
{
public:
    explicit PatternWindow(const QRect& geometry)
    {
        // With no window manager in between, the window gets no frame and keeps the geometry asked
        // for. Placed at (0, 0), its pixel (x, y) is therefore the root's pixel (x, y), which the
        // expected values are computed from.
        setFlags(Qt::X11BypassWindowManagerHint | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint);
        setGeometry(geometry);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Built in device pixels and given the window's ratio below, so that one pixel of the
        // image falls on one pixel of the screen and nothing is scaled.
        QImage pattern(size() * devicePixelRatio(), QImage::Format_RGB32);
        // Red and green hold the low bytes of x and y, blue holds their high parts: (300, 600)
        // gives red 44, green 88 and blue 1 + 2 * 8 = 17. No two pixels are alike as long as the
        // image has at most 2048 columns and 8192 rows.
        for (int y = 0; y < pattern.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(pattern.scanLine(y));
            for (int x = 0; x < pattern.width(); ++x)
                line[x] = qRgb(x & 0xff, y & 0xff, ((x >> 8) + (y >> 8) * 8) & 0xff);
        }
        pattern.setDevicePixelRatio(devicePixelRatio());
        QPainter(this).drawImage(0, 0, pattern);
    }
};

// A window the server paints itself, with a depth-24 pixel value whose top byte is zero: the server keeps
// that byte as drawn, where Qt's pixels carry 0xff.
class ServerPaintedWindow
{
public:
    ServerPaintedWindow(XcbConnection* connection, const QRect& rect, QRgb colour)
        : m_connection(connection->get())
        , m_window(xcb_generate_id(m_connection))
    {
        // The values have to follow the order of the mask's bits: background pixel first, then
        // override-redirect. The alpha that qRgb sets is masked off, so 0xffdc1e28 becomes
        // 0x00dc1e28.
        const uint32_t values[] = {colour & 0xffffffu, 1};
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, connection->root(), int16_t(rect.x()),
                          int16_t(rect.y()), uint16_t(rect.width()), uint16_t(rect.height()), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, connection->screen()->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(m_connection, m_window);
        // Requests wait in the client's buffer until they are flushed. No paint event is needed
        // afterwards, as the server fills the window with its background pixel.
        xcb_flush(m_connection);
    }

    ~ServerPaintedWindow()
    {
        // The connection is only borrowed and has to outlive this object. Without the flush the
        // request could stay in the buffer and the window on the screen.
        xcb_destroy_window(m_connection, m_window);
        xcb_flush(m_connection);
    }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_window;
};

// What is done to the screen between two stills in stillReadsOnlyWhatChanged.
enum class ScreenChange { None, WindowDrawnAnew, WindowMapped, WindowMoved, WindowUnmapped };

// The rectangle of the root read with a single plain GetImage.
QImage plainRead(XcbConnection* connection, const QRect& rect)
{
    xcb_connection_t* c = connection->get();
    // The server refuses a rectangle of the root that reaches past its edge, and the caller then
    // gets a null image. Rectangles that may do so are clipped to the root first.
    const XcbReply<xcb_get_image_reply_t> reply(xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, connection->root(), int16_t(rect.x()), int16_t(rect.y()),
                         uint16_t(rect.width()), uint16_t(rect.height()), ~0u), nullptr));
    if (!reply)
        return {};
    // The row length comes from the reply's data, so padding is accounted for: 300 by 200 pixels
    // of four bytes give 240000 / 200 = 1200 bytes a row.
    return XcbImage::fromZPixmap(xcb_get_image_data(reply.get()), rect.width(), rect.height(),
                                 xcb_get_image_data_length(reply.get()) / rect.height(), false);
}

// A read of the root's part of a rectangle on a transparent image of the whole rectangle.
QImage placedOnRoot(const QImage& part, const QRect& rect)
{
    if (part.size() == rect.size())
        return part;
    QImage image(rect.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // Only a negative x or y moves the part: for a rectangle at (-5, 100) it lands at (5, 0) and
    // leaves five transparent columns at the left. Source mode writes the pixels as they are
    // instead of blending them.
    painter.drawImage(QPoint(qMax(0, -rect.x()), qMax(0, -rect.y())), part);
    return image;
}

// Qt counts in device-independent pixels, the server in device pixels. At a ratio of 2, a client
// area of 300 by 200 at (100, 100) becomes one of 600 by 400 at (200, 200).
QRect clientRectOnRoot(QWindow* window)
{
    return QRect(window->mapToGlobal(QPoint(0, 0)) * window->devicePixelRatio(), window->size() * window->devicePixelRatio());
}

}

class TestXcbCapture : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // On another platform plugin the Qt windows would not be windows of this X server, and
        // neither their pixels nor their winId could be found there.
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        m_connection = std::make_unique<XcbConnection>();
        QVERIFY(m_connection->isValid());
        m_windowCapture = std::make_unique<XcbWindowCapture>(m_connection.get());
        QVERIFY(m_windowCapture->isAvailable());
    }

    // Runs after each test function and each data row, also when a check has failed and left the
    // function early, so no window covers the screen of the next one.
    void cleanup() { m_windows.clear(); }

    void screenGrabHasTheWindowsPixels()
    {
        ColourWindow* red = show(QStringLiteral("Red window"), QColor(220, 30, 40), QRect(200, 150, 300, 200));
        QVERIFY(red);
        XcbScreenGrabber grabber(m_connection.get());
        QVERIFY(grabber.usesSharedMemory());
        const QRect rect = clientRectOnRoot(red);
        // Grabs anew on each try, because the window can be exposed before its pixels have reached
        // the server.
        QTRY_COMPARE(pixelsOfColour(grabber.grab(rect, false), QColor(220, 30, 40)), rect.width() * rect.height());
    }

    // Large rectangles are read in bands through two alternating segments; small ones in one piece.
    void grabEqualsAPlainRead_data()
    {
        QTest::addColumn<QRect>("rect");
        QTest::newRow("one piece") << QRect(10, 20, 300, 200);
        // A null rectangle stands for the whole root, whose size is known only when the test runs.
        QTest::newRow("the whole root, a short last band") << QRect();
        // These rectangles go to plainRead unclipped, so this row needs a root of at least 1914 by
        // 1078 pixels.
        QTest::newRow("odd offset and size") << QRect(3, 7, 1911, 1071);
        QTest::newRow("one row more than a band") << QRect(0, 0, 1024, 513);
    }

    void grabEqualsAPlainRead()
    {
        QFETCH(QRect, rect);
        XcbScreenGrabber grabber(m_connection.get());
        const QRect root = grabber.rootGeometry();
        if (rect.isNull())
            rect = root;
        // The window's geometry is device-independent, so the root's size is divided by the ratio
        // to cover the root exactly.
        PatternWindow pattern(QRect(QPoint(0, 0), root.size() / qApp->devicePixelRatio()));
        pattern.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pattern));
        // Waits for a pixel close to the bottom right corner, computed with the formula of
        // PatternWindow::paintEvent. Reading the reference earlier could catch a half-drawn
        // screen.
        QTRY_COMPARE(plainRead(m_connection.get(), QRect(root.width() - 2, root.height() - 2, 1, 1)).pixel(0, 0),
                     qRgb((root.width() - 2) & 0xff, (root.height() - 2) & 0xff, (((root.width() - 2) >> 8) + ((root.height() - 2) >> 8) * 8) & 0xff));
        const QImage plain = plainRead(m_connection.get(), rect);
        QCOMPARE(plain.size(), rect.size());
        // Twice, so that the second grab reuses the segments of the first.
        for (int i = 0; i < 2; ++i)
            QCOMPARE(grabber.grab(rect, false), plain);
    }

    // A still is written into a segment of its own in bands once that is prepared, and copied before;
    // rectangles it cannot take whole, and a server without shared memory, give an ordinary grab.
    void stillEqualsAPlainRead_data()
    {
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<bool>("sharedMemory");
        QTest::newRow("the whole root") << QRect() << true;
        QTest::newRow("odd offset and size") << QRect(3, 7, 1911, 1071) << true;
        QTest::newRow("one row more than a band") << QRect(0, 0, 1024, 257) << true;
        QTest::newRow("partly outside the root") << QRect(-5, 100, 300, 200) << true;
        QTest::newRow("without shared memory") << QRect() << false;
    }

    void stillEqualsAPlainRead()
    {
        QFETCH(QRect, rect);
        QFETCH(bool, sharedMemory);
        // Declared before the grabber that holds a pointer to it, so it is destroyed after it.
        XcbConnection connection;
        std::optional<XcbScreenGrabber> grabber;
        if (sharedMemory) {
            grabber.emplace(&connection);
        } else {
            // The grabber is set up while the server gives no answer and goes on without shared
            // memory. The stall ends with this block, so the reads below are answered.
            ServerStall stall;
            grabber.emplace(&connection);
        }
        QCOMPARE(grabber->usesSharedMemory(), sharedMemory);
        const QRect root = grabber->rootGeometry();
        if (rect.isNull())
            rect = root;
        PatternWindow pattern(QRect(QPoint(0, 0), root.size() / qApp->devicePixelRatio()));
        QVERIFY(showPattern(&pattern, root));
        const QRgb red = qRgb(220, 30, 40);
        // Reaches into every rectangle of the data. Its pixels carry a zero top byte on the server
        // and still have to come out opaque, which Qt's own windows would not show.
        const ServerPaintedWindow painted(m_connection.get(), QRect(0, 100, 100, 100), red);
        QTRY_COMPARE(plainRead(m_connection.get(), QRect(50, 150, 1, 1)).pixel(0, 0), red);
        // For the row at (-5, 100) the plain read covers (0, 100) with 295 by 200 pixels, and the
        // five columns outside the root are expected to be transparent.
        const QImage plain = placedOnRoot(plainRead(m_connection.get(), rect.intersected(root)), rect);
        QCOMPARE(grabber->grabStill(rect), plain);
        // The same picture is expected before and after this call, also in the rows where no
        // segment can be used for the still.
        grabber->prepareStill();
        // Twice, so that the second still takes the segment of the first.
        for (int i = 0; i < 2; ++i)
            QCOMPARE(grabber->grabStill(rect), plain);
    }

    // The fault to catch: a still taken while the image of the one before is held must not write over it.
    // Once that image is gone, the next still of its size lies over the same memory again.
    void heldStillKeepsItsPixels()
    {
        XcbScreenGrabber grabber(m_connection.get());
        const QRect root = grabber.rootGeometry();
        PatternWindow pattern(QRect(QPoint(0, 0), root.size() / qApp->devicePixelRatio()));
        QVERIFY(showPattern(&pattern, root));
        const QImage before = plainRead(m_connection.get(), root);
        QCOMPARE(grabber.grabStill(root), before);
        grabber.prepareStill();
        QImage first = grabber.grabStill(root);
        QCOMPARE(first, before);
        // constBits() does not detach, so this is the address of the still's own pixels; bits() on
        // a shared image would make a copy first.
        const uchar* firstPixels = first.constBits();

        ColourWindow red(QRect(200, 150, 300, 200), QColor(220, 30, 40),
                         Qt::X11BypassWindowManagerHint | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint);
        red.show();
        QVERIFY(QTest::qWaitForWindowExposed(&red));
        const QRect redRect = clientRectOnRoot(&red);
        // The screen has to differ from the first still before the second is taken, or an
        // overwritten first image would go unnoticed.
        QTRY_COMPARE(pixelsOfColour(plainRead(m_connection.get(), redRect), QColor(220, 30, 40)), redRect.width() * redRect.height());
        const QImage after = plainRead(m_connection.get(), root);
        const QImage second = grabber.grabStill(root);
        QCOMPARE(second, after);
        QCOMPARE(first, before);

        // Drops the last reference to the first still's pixels. From here on firstPixels is only
        // an address to compare with and must not be read through.
        first = QImage();
        const QImage third = grabber.grabStill(root);
        QCOMPARE(third, after);
        QCOMPARE(third.constBits(), firstPixels);
        // Another size takes another segment; the held image keeps its memory and its pixels.
        QCOMPARE(pixelsOfColour(grabber.grabStill(redRect), QColor(220, 30, 40)), redRect.width() * redRect.height());
        grabber.prepareStill();
        const QImage smaller = grabber.grabStill(redRect);
        QCOMPARE(pixelsOfColour(smaller, QColor(220, 30, 40)), redRect.width() * redRect.height());
        // The third image is still held while the smaller stills are taken, so it must not have
        // changed.
        QCOMPARE(third, after);
    }

    void stillReadsOnlyWhatChanged_data()
    {
        QTest::addColumn<ScreenChange>("change");
        QTest::addColumn<bool>("refreshedBefore");
        QTest::newRow("nothing") << ScreenChange::None << false;
        QTest::newRow("a window drawn anew") << ScreenChange::WindowDrawnAnew << false;
        QTest::newRow("a window drawn anew, refreshed before") << ScreenChange::WindowDrawnAnew << true;
        QTest::newRow("a window mapped") << ScreenChange::WindowMapped << false;
        QTest::newRow("a window moved") << ScreenChange::WindowMoved << false;
        QTest::newRow("a window unmapped, refreshed before") << ScreenChange::WindowUnmapped << true;
    }

    // A still of the rectangle the segment held before reads again what was drawn on the screen since and
    // what its taker reported drawing over, nothing else: a mark drawn into the image and not reported
    // stays, in rows nothing else touched. A refresh leaves a held image alone.
    void stillReadsOnlyWhatChanged()
    {
        QFETCH(ScreenChange, change);
        QFETCH(bool, refreshedBefore);
        XcbScreenGrabber grabber(m_connection.get());
        const QRect root = grabber.rootGeometry();
        // Keeps the marks below all that changes: with 720 rows they start at row 620, while the
        // red window, once moved, ends at 150 + 150 + 200 = 500.
        QVERIFY(root.height() >= 720);
        QCursor::setPos(QPoint(20, 20));
        PatternWindow pattern(QRect(QPoint(0, 0), root.size() / qApp->devicePixelRatio()));
        QVERIFY(showPattern(&pattern, root));
        const QColor redColour(220, 30, 40);
        ColourWindow red(QRect(200, 150, 300, 200), redColour,
                         Qt::X11BypassWindowManagerHint | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint);
        red.show();
        QVERIFY(QTest::qWaitForWindowExposed(&red));
        const QRect redRect = clientRectOnRoot(&red);
        QTRY_COMPARE(pixelsOfColour(plainRead(m_connection.get(), redRect), redColour), redRect.width() * redRect.height());
        QCOMPARE(grabber.grabStill(root), plainRead(m_connection.get(), root));
        grabber.prepareStill();
        QImage first = grabber.grabStill(root);
        QCOMPARE(first, plainRead(m_connection.get(), root));

        // Marks in rows below all that changes, drawn into the segment itself.
        const uchar* pixels = first.constBits();
        const QRect reported(40, root.height() - 100, 16, 16);
        // The two marks share no rows. With 720 rows the reported one covers rows 620 to 635 and
        // this one 680 to 695, so reading the first again does not touch the second.
        const QRect unreported(root.width() - 56, root.height() - 40, 16, 16);
        {
            QPainter painter(&first);
            painter.fillRect(reported, Qt::magenta);
            painter.fillRect(unreported, Qt::magenta);
        }
        // Painting on a shared image would have detached it, and the marks would be in a copy
        // instead of the segment.
        QCOMPARE(first.constBits(), pixels);
        grabber.stillOverdrawn(reported);
        // A deep copy. A plain assignment would share the pixels, keep the segment held after
        // first is dropped, and make the comparison below pass whatever happened to them.
        const QImage held = first.copy();

        const auto redArea = [&](QColor colour) {
            return pixelsOfColour(plainRead(m_connection.get(), redRect), colour);
        };
        // Covered by the red window at first and bare once it has moved by (300, 150) or is
        // hidden: with a ratio of 1 it is (210, 160), and the moved window starts at (500, 300).
        const QPoint uncovered = redRect.topLeft() + QPoint(10, 10);
        const auto patternShowsAt = [&](QPoint point) {
            return plainRead(m_connection.get(), QRect(point, QSize(1, 1))).pixel(0, 0)
                == qRgb(point.x() & 0xff, point.y() & 0xff, ((point.x() >> 8) + (point.y() >> 8) * 8) & 0xff);
        };
        const QRgb green = qRgb(20, 200, 60);
        // Declared outside the switch so that the mapped window stays on the screen until the last
        // still has been compared.
        std::optional<ServerPaintedWindow> mapped;
        switch (change) {
        case ScreenChange::None:
            break;
        case ScreenChange::WindowDrawnAnew:
            red.setColour(QColor(30, 60, 210));
            QTRY_COMPARE(redArea(QColor(30, 60, 210)), redRect.width() * redRect.height());
            break;
        case ScreenChange::WindowMapped:
            mapped.emplace(m_connection.get(), QRect(700, 200, 100, 100), green);
            QTRY_COMPARE(plainRead(m_connection.get(), QRect(750, 250, 1, 1)).pixel(0, 0), green);
            break;
        case ScreenChange::WindowMoved:
            red.setPosition(red.position() + QPoint(300, 150));
            // Both ends of the move have to be drawn: the pattern where the window was, repainted
            // by Qt's event loop, and the red window at its new place. Otherwise the screen could
            // change between the still and its reference.
            QTRY_VERIFY(patternShowsAt(uncovered));
            QTRY_COMPARE(pixelsOfColour(plainRead(m_connection.get(), clientRectOnRoot(&red)), redColour),
                         redRect.width() * redRect.height());
            break;
        case ScreenChange::WindowUnmapped:
            red.hide();
            QTRY_VERIFY(patternShowsAt(uncovered));
            break;
        }
        // The image is still held here, so the refresh must leave its pixels alone, although the
        // screen has changed in most rows of the data.
        grabber.refreshStill();
        QCOMPARE(first, held);
        // Gives the segment up, so that the refresh that may follow and the next still can write
        // into it.
        first = QImage();
        if (refreshedBefore)
            grabber.refreshStill();

        QImage expected = plainRead(m_connection.get(), root);
        // The plain read holds neither mark. Only the unreported one is added, so the comparison
        // fails if its rows were read again, and also if the reported mark was left in place. The
        // temporary painter ends with this statement, before the image is compared.
        QPainter(&expected).fillRect(unreported, Qt::magenta);
        const QImage second = grabber.grabStill(root);
        // The same address shows that the still lies in the segment with the marks, not in a fresh
        // one where everything had to be read.
        QCOMPARE(second.constBits(), pixels);
        QCOMPARE(second, expected);
    }

    void cursorIsDrawnOnlyWhenAsked()
    {
        QCursor::setPos(QPoint(1500, 900));
        XcbScreenGrabber grabber(m_connection.get());
        const QRect aroundCursor(1480, 880, 60, 60);
        QTRY_COMPARE(QCursor::pos(), QPoint(1500, 900));
        const QImage plain = grabber.grab(aroundCursor, false);
        QCOMPARE(plain.size(), aroundCursor.size());
        // Two equal grabs show that the screen stands still, so the difference in the next line
        // can only come from the cursor.
        QCOMPARE(grabber.grab(aroundCursor, false), plain);
        QVERIFY(grabber.grab(aroundCursor, true) != plain);
    }

    void grabOutsideTheRootIsTransparent()
    {
        XcbScreenGrabber grabber(m_connection.get());
        const QRect root = grabber.rootGeometry();
        // right() is the last column inside the root, so ten columns lie inside and ten outside.
        // On a root 1920 wide the rectangle starts at 1910: column 5 is on the screen, column 15
        // is not.
        const QImage image = grabber.grab(QRect(root.right() - 9, 0, 20, 10), false);
        QCOMPARE(image.size(), QSize(20, 10));
        QCOMPARE(image.format(), QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(qAlpha(image.pixel(5, 5)), 255);
        QCOMPARE(qAlpha(image.pixel(15, 5)), 0);
        // A rectangle wholly outside the root gives a null image, not a transparent one.
        QVERIFY(grabber.grab(QRect(root.right() + 10, 0, 20, 10), false).isNull());
    }

    void windowListIsFrontToBackWithTitlesAndFrames()
    {
        ColourWindow* red = show(QStringLiteral("Red window"), Qt::red, QRect(100, 100, 400, 300));
        QVERIFY(red);
        ColourWindow* blue = show(QStringLiteral("Blue window ✓"), Qt::blue, QRect(300, 200, 400, 300));
        QVERIFY(blue);
        blue->raise();
        XcbWindowList list(m_connection.get());
        QList<XcbWindow> windows;
        // The list is assigned inside the condition, so the checks below look at the very list
        // that met it. The window manager may take some time to map and restack the windows.
        QTRY_VERIFY((windows = ours(list.windowsFrontToBack())).size() == 2 && windows.first().window == blue->winId());
        QCOMPARE(windows[0].title, QStringLiteral("Blue window ✓"));
        QCOMPARE(windows[1].window, red->winId());
        QCOMPARE(windows[1].appName, QStringLiteral("tst_xcbcapture"));
        for (const XcbWindow& window : windows) {
            // ours() lets through only the two windows of this test, so what is not red is blue.
            ColourWindow* qtWindow = window.window == red->winId() ? red : blue;
            QVERIFY2(window.bounds.contains(clientRectOnRoot(qtWindow)), "the frame holds the client area");
        }

        red->raise();
        red->requestActivate();
        QTRY_VERIFY(ours(list.windowsFrontToBack()).first().window == red->winId());

        // The change is waited for in both directions, as the list need not show it at once.
        list.setExcludedFromCapture(blue->winId(), true);
        QTRY_COMPARE(ours(list.windowsFrontToBack()).size(), 1);
        list.setExcludedFromCapture(blue->winId(), false);
        QTRY_COMPARE(ours(list.windowsFrontToBack()).size(), 2);

        blue->hide();
        QTRY_COMPARE(ours(list.windowsFrontToBack()).size(), 1);
    }

    void coveredWindowIsCapturedWhole()
    {
        ColourWindow* green = show(QStringLiteral("Green window"), QColor(20, 200, 60), QRect(100, 100, 300, 200));
        QVERIFY(green);
        ColourWindow* cover = show(QStringLiteral("Cover"), Qt::black, QRect(150, 120, 300, 200));
        QVERIFY(cover);
        cover->raise();
        XcbWindowList list(m_connection.get());
        // The list may still be empty on the first tries, and first() must not be called on an
        // empty list.
        QTRY_VERIFY(!ours(list.windowsFrontToBack()).isEmpty() && ours(list.windowsFrontToBack()).first().window == cover->winId());
        const XcbWindow greenInfo = ours(list.windowsFrontToBack()).last();
        QCOMPARE(greenInfo.window, green->winId());

        // Capture is given the frame, not the client window, so the image also holds the
        // decorations and is as large as bounds.
        const QImage image = m_windowCapture->capture(greenInfo.frame);
        QCOMPARE(image.size(), greenInfo.bounds.size());
        // The image starts at the frame's top left corner, so the client's place on the root less
        // that corner is its place in the image. Counting every client pixel as green proves that
        // the part under the cover was captured too.
        const QRect client(clientRectOnRoot(green).topLeft() - greenInfo.bounds.topLeft(), clientRectOnRoot(green).size());
        QCOMPARE(pixelsOfColour(image.copy(client), QColor(20, 200, 60)), client.width() * client.height());
    }

    void goneWindowGivesANullImage()
    {
        QVERIFY(m_windowCapture->capture(0x7ffffff).isNull());
    }

    void waitsForTheServerEndAtTheirDeadline()
    {
        xcb_connection_t* c = m_connection->get();
        const xcb_window_t noWindow = 0x7ffffff;
        XcbScreenGrabber grabber(m_connection.get());
        const QRect still(0, 0, 64, 64);
        // Taken and prepared while the server still answers, so that the stall below meets a
        // grabber that is fully set up.
        QVERIFY(!grabber.grabStill(still).isNull());
        grabber.prepareStill();
        QElapsedTimer waiting;
        {
            ServerStall stall;
            waiting.start();
            QVERIFY(!XcbWait::reply<xcb_get_geometry_reply_t>(c, xcb_get_geometry(c, m_connection->root()), QDeadlineTimer(300)));
            // A null result does not prove success: check() gives it here, where no answer came in
            // time, and also at the end of this test, where the server accepts the request.
            QVERIFY(!XcbWait::check(c, xcb_map_window_checked(c, noWindow), QDeadlineTimer(200)));
            const qint64 elapsed = waiting.elapsed();
            // The two waits add up to 300 + 200 = 500 ms. The lower bound allows for coarse timers
            // and proves that both were waited out; the upper one leaves a second for a slow
            // machine.
            QVERIFY2(elapsed >= 480 && elapsed < 1500, qPrintable(QString::number(elapsed)));

            waiting.restart();
            // The deadline covers the whole call, cursor included, and a grab that misses it gives
            // a null image instead of a partial one.
            QVERIFY(grabber.grab(QRect(0, 0, 64, 64), true, QDeadlineTimer(300)).isNull());
            QVERIFY(waiting.elapsed() < 1300);
            waiting.restart();
            QVERIFY(grabber.grabStill(still, QDeadlineTimer(300)).isNull());
            QVERIFY(waiting.elapsed() < 1300);
        }
        // A still that ran out of time must not spoil the grabber: the same rectangle works again
        // once the stall is over.
        QVERIFY(!grabber.grabStill(still, QDeadlineTimer(2000)).isNull());

        // The late answers are dropped; later requests get their own.
        const XcbReply<xcb_get_geometry_reply_t> geometry =
            XcbWait::reply<xcb_get_geometry_reply_t>(c, xcb_get_geometry(c, m_connection->root()), QDeadlineTimer(2000));
        QVERIFY(geometry);
        QCOMPARE(int(geometry->width), m_connection->screen()->width_in_pixels);
        xcb_generic_error_t* error = nullptr;
        QVERIFY(!XcbWait::reply<xcb_get_geometry_reply_t>(c, xcb_get_geometry(c, noWindow), QDeadlineTimer(2000), &error));
        QVERIFY(error);
        QCOMPARE(int(error->error_code), int(XCB_DRAWABLE));
        // The error is handed over to the caller, who has to free it.
        std::free(error);
        const XcbReply<xcb_generic_error_t> refused = XcbWait::check(c, xcb_map_window_checked(c, noWindow), QDeadlineTimer(2000));
        QVERIFY(refused);
        QCOMPARE(int(refused->error_code), int(XCB_WINDOW));
        QVERIFY(!XcbWait::check(c, xcb_map_window_checked(c, m_connection->root()), QDeadlineTimer(2000)));
    }

    void creationEndsInTimeWhileTheServerStalls()
    {
        // A connection that has not yet asked for any extension.
        XcbConnection fresh;
        QVERIFY(fresh.isValid());
        QElapsedTimer waiting;
        {
            ServerStall stall;
            waiting.start();
            // Both objects are made during the stall, and their constructors have to return
            // without what they asked for instead of blocking.
            const XcbScreenGrabber grabber(&fresh);
            QVERIFY(!grabber.usesSharedMemory());
            const XcbWindowCapture windowCapture(&fresh);
            QVERIFY(!windowCapture.isAvailable());
            const qint64 elapsed = waiting.elapsed();
            // Each constructor may use up its own setup timeout, so the bound is their sum and a
            // second to spare.
            QVERIFY2(elapsed < XcbScreenGrabber::kSetupTimeoutMs + XcbWindowCapture::kSetupTimeoutMs + 1000,
                     qPrintable(QString::number(elapsed)));
        }
        // Once the server answers again, the same connection sets up in full.
        const XcbWindowCapture windowCapture(&fresh);
        QVERIFY(windowCapture.isAvailable());
        QVERIFY(XcbScreenGrabber(&fresh).usesSharedMemory());
    }

private:
    // Shows the pattern over the whole root and waits until the server has drawn its last pixel.
    bool showPattern(PatternWindow* pattern, const QRect& root)
    {
        pattern->show();
        if (!QTest::qWaitForWindowExposed(pattern))
            return false;
        // On a root of 1920 by 1080 this is (1918, 1078), where the pattern has red 126, green 54
        // and blue 7 + 4 * 8 = 39.
        const QPoint last(root.width() - 2, root.height() - 2);
        const QRgb wanted = qRgb(last.x() & 0xff, last.y() & 0xff, ((last.x() >> 8) + (last.y() >> 8) * 8) & 0xff);
        // qWaitFor runs the event loop between its tries, so Qt can go on painting while this
        // waits.
        return QTest::qWaitFor([&] { return plainRead(m_connection.get(), QRect(last, QSize(1, 1))).pixel(0, 0) == wanted; });
    }

    // The window belongs to m_windows and the pointer is valid until cleanup(). If the window is
    // not exposed within 15 seconds it is destroyed and the result is null, so callers check it
    // before use.
    ColourWindow* show(const QString& title, QColor colour, const QRect& geometry)
    {
        auto window = std::make_unique<ColourWindow>(title, colour, geometry);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get(), 15000))
            return nullptr;
        QTest::qWait(100);
        m_windows.push_back(std::move(window));
        return m_windows.back().get();
    }

    // Keeps the order of the list it is given, so first() is the frontmost window of this test and
    // last() the rearmost. Windows of other programs are dropped, and so are those not made
    // through show().
    QList<XcbWindow> ours(const QList<XcbWindow>& windows) const
    {
        QList<XcbWindow> result;
        for (const XcbWindow& window : windows) {
            for (const auto& own : m_windows) {
                if (window.window == own->winId())
                    result.append(window);
            }
        }
        return result;
    }

    // Declared first and so destroyed last, as the window capture holds a pointer to it.
    std::unique_ptr<XcbConnection> m_connection;
    std::unique_ptr<XcbWindowCapture> m_windowCapture;
    std::vector<std::unique_ptr<ColourWindow>> m_windows;
};

QTEST_MAIN(TestXcbCapture)
#include "tst_xcbcapture.moc"
