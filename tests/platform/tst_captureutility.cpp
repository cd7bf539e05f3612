/*
 * Checks CaptureUtility's crosshair and camera cursors at three levels: the pixmaps it draws, Qt's
 * override cursor stack, and the image the X server really shows. The tests share the
 * CaptureUtility singleton, so cleanup() takes its cursor down between them. The last test goes
 * furthest: it puts the pointer over another client's window, sets a cursor for a capture window
 * and reads the shown image back through a separate xcb connection. That part needs a running X
 * server with XFixes, which initTestCase() checks first.
 */
#include "captureutility.h"
#include "logcapture.h"
#include "x11/capturesession.h"
#include "otherclientwindow.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QRegularExpression>
#include <QTest>

#include <xcb/xfixes.h>

#include <cmath>
#include <memory>

namespace {

// The window handed to the cursor setters as their capture window. It is frameless, so its content
// sits at the requested place without decorations, and it paints itself so that it has content to
// expose.
class CaptureWindow : public QRasterWindow
{
public:
    CaptureWindow()
    {
        setFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        setGeometry(QRect(20, 20, 300, 200));
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(QRect(QPoint(), size()), Qt::darkCyan); }
};

// The cursor the X server shows at present, as XFixes reports it, in root pixels.
struct ShownCursor
{
    QSize size;
    QPoint hotSpot;
    QImage image;
};

// Makes a blocking round trip to the server. A failed request gives an empty ShownCursor with a
// null image, which a size comparison then reports as a mismatch.
ShownCursor shownCursor(xcb_connection_t* connection)
{
    const XcbReply<xcb_xfixes_get_cursor_image_reply_t> reply(
        xcb_xfixes_get_cursor_image_reply(connection, xcb_xfixes_get_cursor_image(connection), nullptr));
    if (!reply)
        return {};
    // XFixes delivers premultiplied 32-bit ARGB, so the rows need no padding and no explicit
    // stride.
    const QImage image(reinterpret_cast<const uchar*>(xcb_xfixes_get_cursor_image_cursor_image(reply.get())),
                       reply->width, reply->height, QImage::Format_ARGB32_Premultiplied);
    // The QImage above only borrows the reply's buffer. copy() gives the result its own pixels,
    // which outlive the reply.
    return {QSize(reply->width, reply->height), QPoint(reply->xhot, reply->yhot), image.copy()};
}

// Rounds halves away from zero: 10 logical pixels at ratio 1.25 are 12.5 and become 13.
int devicePixels(double logical, double ratio)
{
    return int(std::lround(logical * ratio));
}

// Truncates to the pixel that contains the logical point: 10.1 at ratio 1.25 is 12.625 and reads
// column 12.
int alphaAt(const QImage& image, QPointF logical, double ratio)
{
    return qAlpha(image.pixel(int(logical.x() * ratio), int(logical.y() * ratio)));
}

}

class TestCaptureUtility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // On another platform plugin there is no X cursor to read. A failure here makes Qt Test
        // skip the remaining tests.
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(m_connection.isValid());
        // XFixes wants the version negotiated on a connection before other requests, so
        // shownCursor() depends on this call.
        const XcbReply<xcb_xfixes_query_version_reply_t> version(xcb_xfixes_query_version_reply(
            m_connection.get(), xcb_xfixes_query_version(m_connection.get(), 4, 0), nullptr));
        QVERIFY(version && version->major_version >= 2);
    }

    // Runs after each test function and data row, also after a failed one, so a cursor left set by
    // an early return does not reach the next test.
    void cleanup() { CaptureUtility::instance()->restoreDefaultCursor(); }

    void cursorsAreDrawnAtTheRatio_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<int>("crosshairSide");
        QTest::addColumn<int>("cameraSide");
        // The sides are 20 and 24 logical pixels times the ratio, for example 20 * 1.5 = 30 and 24
        // * 1.5 = 36.
        QTest::newRow("1") << 1.0 << 20 << 24;
        QTest::newRow("1.5") << 1.5 << 30 << 36;
        QTest::newRow("2") << 2.0 << 40 << 48;
        QTest::newRow("1.25") << 1.25 << 25 << 30;
    }

    void cursorsAreDrawnAtTheRatio()
    {
        QFETCH(double, ratio);
        QFETCH(int, crosshairSide);
        QFETCH(int, cameraSide);
        CaptureUtility* utility = CaptureUtility::instance();

        const QImage crosshair = utility->generateCrosshairCursor(ratio).toImage();
        QCOMPARE(crosshair.size(), QSize(crosshairSide, crosshairSide));
        QCOMPARE(crosshair.devicePixelRatio(), ratio);
        // Three points on the arms must be nearly opaque. The corner and two points on the
        // diagonal must be fully transparent, which shows that the background is not filled.
        QVERIFY(alphaAt(crosshair, {10.1, 3}, ratio) >= 205);
        QVERIFY(alphaAt(crosshair, {10.1, 17}, ratio) >= 205);
        QVERIFY(alphaAt(crosshair, {3, 10.1}, ratio) >= 205);
        QCOMPARE(alphaAt(crosshair, {0, 0}, ratio), 0);
        QCOMPARE(alphaAt(crosshair, {4, 4}, ratio), 0);
        QCOMPARE(alphaAt(crosshair, {16, 16}, ratio), 0);

        const QImage camera = utility->generateCameraCursor(ratio).toImage();
        QCOMPARE(camera.size(), QSize(cameraSide, cameraSide));
        QCOMPARE(camera.devicePixelRatio(), ratio);
        QVERIFY(alphaAt(camera, {3, 13}, ratio) > 200);
        QVERIFY(alphaAt(camera, {12.1, 9.6}, ratio) > 200);
        // This point lies between opaque parts of the drawing: (3, 13) at the same height is
        // opaque, yet here the image must be clear.
        QCOMPARE(alphaAt(camera, {12, 13}, ratio), 0);
        QCOMPARE(alphaAt(camera, {1, 1}, ratio), 0);
        QCOMPARE(alphaAt(camera, {12, 22}, ratio), 0);

        // X takes the hot spot in the image's own pixels: the drawing's centre at every ratio.
        utility->setCrosshairCursor(ratio);
        // At ratio 1.25 the crosshair's centre is 12.5 and must be reported as 13, while the
        // camera's is exactly 15.
        QCOMPARE(QGuiApplication::overrideCursor()->hotSpot(), QPoint(devicePixels(10, ratio), devicePixels(10, ratio)));
        utility->setCameraCursor(ratio);
        QCOMPARE(QGuiApplication::overrideCursor()->hotSpot(), QPoint(devicePixels(12, ratio), devicePixels(12, ratio)));
    }

    void overrideCursorIsNeverStackedTwice()
    {
        CaptureUtility* utility = CaptureUtility::instance();
        // A foreign override cursor lies at the bottom of the stack. Restoring while the utility
        // has set none must not pop it.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        utility->restoreDefaultCursor();
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);

        // Three sets in a row must leave one entry, the last one: 24 * 2 = 48 pixels. A single
        // restore then uncovers the wait cursor again, and a second restore changes nothing.
        utility->setCrosshairCursor(1.0);
        utility->setCameraCursor(1.0);
        utility->setCameraCursor(2.0);
        QCOMPARE(QGuiApplication::overrideCursor()->pixmap().size(), QSize(48, 48));

        utility->restoreDefaultCursor();
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        utility->restoreDefaultCursor();
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        QGuiApplication::restoreOverrideCursor();
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // The cursor changes are written in the program's own line format, and only at its debug level.
    void cursorChangesAreLoggedInTheProgramsFormat_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QStringList>("lines");
        // The lines stand in the order of the three calls made by the test.
        QTest::newRow("debug") << int(Logger::Debug)
                               << QStringList{"Crosshair cursor set (dpr: 1.5)", "Camera cursor set (dpr: 2)",
                                              "Default cursor restored"};
        QTest::newRow("info") << int(Logger::Info) << QStringList();
    }

    void cursorChangesAreLoggedInTheProgramsFormat()
    {
        QFETCH(int, level);
        QFETCH(QStringList, lines);
        CaptureUtility* utility = CaptureUtility::instance();
        QStringList written;
        {
            const LogCapture log(level);
            utility->setCrosshairCursor(1.5);
            utility->setCameraCursor(2.0);
            utility->restoreDefaultCursor();
            // Each expected line contains this word, so it filters out unrelated log output.
            written = log.linesWith(QStringLiteral("cursor"));
        }
        // Must come before the loop, which indexes written by the positions of lines.
        QCOMPARE(written.size(), lines.size());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // The expected text holds parentheses and dots, as in "(dpr: 1.5)", so it is escaped
            // before it goes into the pattern.
            const QRegularExpression format(QStringLiteral(R"(^\[\d\d:\d\d:\d\d\.\d{3}\] \[DEBUG\] \[CaptureUtility\] %1$)")
                                                .arg(QRegularExpression::escape(lines.at(i))));
            QVERIFY2(format.match(written.at(i)).hasMatch(), qPrintable(written.at(i)));
        }
    }

    void captureCursorIsShownOverOtherClientsAtTheScreensRatio()
    {
        OtherClientWindow other(QRect(900, 500, 400, 300));
        QVERIFY(other.isValid());
        CaptureWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The point (1000, 600) lies inside the other client's rectangle, so a cursor set merely
        // on the test's own window would not show there.
        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("1000"), QStringLiteral("600")}));
        // Taken before any cursor is set, as the reference for the final comparison.
        const ShownCursor before = shownCursor(m_connection.get());
        const double ratio = window.devicePixelRatio();
        CaptureUtility* utility = CaptureUtility::instance();

        utility->setCrosshairCursor(ratio, &window);
        // The capture input and the server's cursor follow with some delay, hence the retrying
        // checks.
        QTRY_VERIFY(window.property("nativeCaptureInputActive").toBool());
        QTRY_COMPARE(shownCursor(m_connection.get()).size, QSize(devicePixels(20, ratio), devicePixels(20, ratio)));
        QCOMPARE(shownCursor(m_connection.get()).hotSpot, QPoint(devicePixels(10, ratio), devicePixels(10, ratio)));

        utility->setCameraCursor(ratio, &window);
        // The size differs from the crosshair's, 24 against 20 logical pixels, so reaching it
        // proves that the camera cursor has replaced the crosshair.
        QTRY_COMPARE(shownCursor(m_connection.get()).size, QSize(devicePixels(24, ratio), devicePixels(24, ratio)));
        const ShownCursor camera = shownCursor(m_connection.get());
        QCOMPARE(camera.hotSpot, QPoint(devicePixels(12, ratio), devicePixels(12, ratio)));
        // Brought to the format and ratio of the server's image, so that the comparison comes down
        // to the pixels.
        QImage drawn = utility->generateCameraCursor(ratio).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        drawn.setDevicePixelRatio(1);
        QCOMPARE(camera.image, drawn);

        utility->restoreDefaultCursor();
        // The session, the property and the override cursor must be gone as soon as the call
        // returns; just the server's image may lag behind.
        QVERIFY(!CaptureSession::active());
        QVERIFY(!window.property("nativeCaptureInputActive").toBool());
        QVERIFY(!QGuiApplication::overrideCursor());
        QTRY_COMPARE(shownCursor(m_connection.get()).image, before.image);
    }

private:
    // Separate from the connection Qt uses, so the cursor is read from the server and not from
    // Qt's own state.
    XcbConnection m_connection;
};

QTEST_MAIN(TestCaptureUtility)
#include "tst_captureutility.moc"
