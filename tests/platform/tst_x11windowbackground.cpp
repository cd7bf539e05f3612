#include "x11/x11windowbackground.h"

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QWindow>

// The background a window shows before it draws: the pixel value of a colour in the visuals X servers
// offer, and a window that maps without ever drawing showing the colour on the screen.
class X11WindowBackgroundTest : public QObject
{
    Q_OBJECT

private slots:
    void pixelOf_data();
    void pixelOf();
    void anUndrawnWindowShowsItsBackground();
};

void X11WindowBackgroundTest::pixelOf_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<quint32>("redMask");
    QTest::addColumn<quint32>("greenMask");
    QTest::addColumn<quint32>("blueMask");
    QTest::addColumn<int>("depth");
    QTest::addColumn<quint32>("pixel");

    QTest::newRow("24-bit") << QColor(0x1c, 0x1c, 0x1b) << 0xff0000u << 0xff00u << 0xffu << 24 << 0x1c1c1bu;
    QTest::newRow("32-bit, alpha opaque") << QColor(0x1c, 0x1c, 0x1b) << 0xff0000u << 0xff00u << 0xffu << 32
                                          << 0xff1c1c1bu;
    QTest::newRow("32-bit white") << QColor(Qt::white) << 0xff0000u << 0xff00u << 0xffu << 32 << 0xffffffffu;
    QTest::newRow("16-bit 565") << QColor(0xff, 0x80, 0x00) << 0xf800u << 0x07e0u << 0x001fu << 16 << 0xfc00u;
    QTest::newRow("blue first") << QColor(0x10, 0x20, 0x30) << 0xffu << 0xff00u << 0xff0000u << 24 << 0x302010u;
}

void X11WindowBackgroundTest::pixelOf()
{
    QFETCH(QColor, colour);
    QFETCH(quint32, redMask);
    QFETCH(quint32, greenMask);
    QFETCH(quint32, blueMask);
    QFETCH(int, depth);
    QFETCH(quint32, pixel);
    QCOMPARE(X11WindowBackground::pixelOf(colour, redMask, greenMask, blueMask, depth), pixel);
}

// A window with no backing store never draws: all the screen shows of it is what the server fills it with.
void X11WindowBackgroundTest::anUndrawnWindowShowsItsBackground()
{
    const QColor colour(0x1c, 0x80, 0xe0);
    QWindow window;
    window.setFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    window.setGeometry(100, 100, 120, 80);
    X11WindowBackground::set(&window, colour);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const auto coloured = [&] {
        const QImage shown = window.screen()->grabWindow(0, 100, 100, 120, 80).toImage();
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                const QColor pixel = shown.pixelColor(x, y);
                if (qAbs(pixel.red() - colour.red()) > 8 || qAbs(pixel.green() - colour.green()) > 8
                    || qAbs(pixel.blue() - colour.blue()) > 8)
                    return false;
            }
        }
        return true;
    };
    QTRY_VERIFY(coloured());
}

QTEST_MAIN(X11WindowBackgroundTest)
#include "tst_x11windowbackground.moc"
