#include "animationclockcontrol.h"
#include "fixturesetup.h"
#include "uisurfaceformat.h"
#include "x11queries.h"
#include "xdotool.h"

#include <QColor>
#include <QImage>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSet>
#include <QSurfaceFormat>
#include <QtQuickTest>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

using namespace X11TestSupport;

namespace {

// The window's pixels in the rectangle as the server shows them, read by a connection of its own; null when
// the server gives none.
QImage serverPixels(quint32 window, const QRect& rect)
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    QImage image;
    if (xcb_connection_has_error(connection) == 0) {
        xcb_get_image_reply_t* reply = xcb_get_image_reply(
            connection,
            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, int16_t(rect.x()), int16_t(rect.y()),
                          uint16_t(rect.width()), uint16_t(rect.height()), ~0u),
            nullptr);
        if (reply != nullptr && xcb_get_image_data_length(reply) >= rect.width() * rect.height() * 4) {
            image = QImage(xcb_get_image_data(reply), rect.width(), rect.height(), QImage::Format_RGB32).copy();
        }
        std::free(reply);
    }
    xcb_disconnect(connection);
    return image;
}

// The distinct colours in a rectangle of the image, outside `skipped`, and the largest channel difference from
// `reference`, with where it lies.
QVariantMap colourSpread(const QImage& image, const QRect& rect, const QColor& reference, const QRect& skipped)
{
    const QRect area = rect.intersected(image.rect());
    QSet<QRgb> distinct;
    int deviation = 0;
    int pixels = 0;
    QPoint worst;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            if (skipped.contains(x, y))
                continue;
            const QRgb pixel = line[x];
            distinct.insert(pixel);
            ++pixels;
            const int off = std::max({qAbs(qRed(pixel) - reference.red()), qAbs(qGreen(pixel) - reference.green()),
                                      qAbs(qBlue(pixel) - reference.blue())});
            if (off > deviation) {
                deviation = off;
                worst = QPoint(x, y);
            }
        }
    }
    return {{QStringLiteral("distinct"), distinct.size()}, {QStringLiteral("deviation"), deviation},
            {QStringLiteral("worst"), worst}, {QStringLiteral("pixels"), pixels}};
}

}

// The onboarding window on a real X server with the program's surface: its pixels grabbed, its windows read back through the server's
// tools, minimised and activated through the window manager, on the stepping clock where a test holds it.
class OnboardingStageFixture : public AnimationClockControl
{
    Q_OBJECT

public:
    // The program's surface, without vertical sync, before the first window.
    OnboardingStageFixture()
    {
        applyUiSurfaceFormat();
        QSurfaceFormat format = QSurfaceFormat::defaultFormat();
        format.setSwapInterval(0);
        QSurfaceFormat::setDefaultFormat(format);
    }

    void expose(QQmlEngine* engine)
    {
        m_context = engine->rootContext();
        m_context->setContextProperty(QStringLiteral("fixture"), this);
    }

    // A context property as the shell would publish it.
    Q_INVOKABLE void publish(const QString& name, const QVariant& value) { m_context->setContextProperty(name, value); }

    Q_INVOKABLE bool xdotool(const QStringList& arguments) const { return ::xdotool(arguments); }
    Q_INVOKABLE QString windowId(QWindow* window) const { return windowIdArgument(window); }
    Q_INVOKABLE QString property(QWindow* window, const QString& name) const { return xprop(window, name); }
    Q_INVOKABLE int samples(QWindow* window) const { return window->format().samples(); }
    // The window the window manager names active, as a decimal id; empty when it names none.
    Q_INVOKABLE QString activeWindow() const
    {
        const QString text
            = commandOutput(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")});
        bool ok = false;
        const uint id = text.section(QLatin1Char('#'), 1).trimmed().section(QLatin1Char(','), 0, 0).toUInt(&ok, 16);
        return ok ? QString::number(id) : QString();
    }
    // Whether the server shows the window now.
    Q_INVOKABLE bool mapped(QWindow* window) const
    {
        return commandOutput(QStringLiteral("xwininfo"), {QStringLiteral("-id"), windowIdArgument(window)})
            .contains(QStringLiteral("IsViewable"));
    }

    // How a rectangle of the window's latest frame reads: the number of distinct colours and the largest
    // channel difference from `reference`.
    Q_INVOKABLE QVariantMap colours(QQuickWindow* window, const QRect& rect, const QColor& reference) const
    {
        return colourSpread(window->grabWindow().convertToFormat(QImage::Format_RGB32), rect, reference, QRect());
    }

    // The same of the window as the server shows it, leaving out where `over` covers it: read without a
    // frame of the window's own, which would take the ticket of a frame the start-up waits for.
    Q_INVOKABLE QVariantMap shownColours(QWindow* window, const QRect& rect, const QColor& reference, QWindow* over) const
    {
        const QImage shown = serverPixels(quint32(window->winId()), QRect(QPoint(), window->size()));
        return colourSpread(shown, rect, reference, over->geometry().translated(-window->mapToGlobal(QPoint())));
    }

    // How wide the lit part of a rectangle of the window is as the server shows it, in pixels: from the first
    // to the last column with a pixel brighter than a quarter of white; 0 when none is.
    Q_INVOKABLE int shownLitWidth(QWindow* window, const QRect& rect) const
    {
        const QImage shown = serverPixels(quint32(window->winId()), rect);
        int first = -1;
        int last = -1;
        for (int x = 0; x < shown.width(); ++x) {
            for (int y = 0; y < shown.height(); ++y) {
                if (qGray(shown.pixel(x, y)) > 64) {
                    first = first < 0 ? x : first;
                    last = x;
                    break;
                }
            }
        }
        return first < 0 ? 0 : last - first + 1;
    }

    // The brightest grey level in a rectangle of the window as the server shows it.
    Q_INVOKABLE int shownBrightest(QWindow* window, const QRect& rect) const
    {
        const QImage shown = serverPixels(quint32(window->winId()), rect);
        int brightest = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x)
                brightest = std::max(brightest, qGray(shown.pixel(x, y)));
        }
        return brightest;
    }

    // The mean colour of a small square of the window's latest frame around the point.
    Q_INVOKABLE QColor meanAround(QQuickWindow* window, const QPointF& point, int radius) const
    {
        const QImage frame = window->grabWindow().convertToFormat(QImage::Format_RGB32);
        const QRect area = QRect(point.toPoint() - QPoint(radius, radius), QSize(2 * radius + 1, 2 * radius + 1))
                               .intersected(frame.rect());
        double red = 0, green = 0, blue = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRgb pixel = frame.pixel(x, y);
                red += qRed(pixel);
                green += qGreen(pixel);
                blue += qBlue(pixel);
            }
        }
        const double count = qMax(1, area.width() * area.height());
        return QColor(int(red / count), int(green / count), int(blue / count));
    }

private:
    QQmlContext* m_context = nullptr;
};

using Setup = FixtureSetup<OnboardingStageFixture>;

QUICK_TEST_MAIN_WITH_SETUP(onboardingstage, Setup)
#include "tst_onboardingstage.moc"
