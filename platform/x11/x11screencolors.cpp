#include "x11/x11screencolors.h"

#include "colorsampler.h"
#include "x11/qtx11connection.h"
#include "x11/xcbconnection.h"
#include "x11/xcbscreengrabber.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <qpa/qplatformscreen.h>

#include <cmath>
#include <memory>

namespace {

XcbScreenGrabber* grabber()
{
    if (QtX11Connection::connection() == nullptr)
        return nullptr;
    static const std::unique_ptr<XcbConnection> connection = std::make_unique<XcbConnection>();
    static const std::unique_ptr<XcbScreenGrabber> grabber =
        connection->isValid() ? std::make_unique<XcbScreenGrabber>(connection.get()) : nullptr;
    return grabber.get();
}

// A global logical rectangle in root pixels, through the screen that holds `point`.
QRect toRootPixels(const QRect& logical, const QPoint& point)
{
    QScreen* screen = QGuiApplication::screenAt(point);
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen == nullptr || screen->handle() == nullptr)
        return logical;
    const qreal ratio = screen->devicePixelRatio();
    const QPoint origin = screen->handle()->geometry().topLeft();
    const QPointF offset = QPointF(logical.topLeft() - screen->geometry().topLeft()) * ratio;
    return QRect(origin + offset.toPoint(), QSize(qRound(logical.width() * ratio), qRound(logical.height() * ratio)));
}

// Back to one pixel per point, keeping the top-left pixel of each block.
QImage toPointGrid(const QImage& image, int side)
{
    const int scale = qMax(1, int(std::lround(double(image.width()) / side)));
    if (scale == 1)
        return image;
    QImage reduced(image.width() / scale, image.height() / scale, QImage::Format_RGB32);
    for (int ty = 0; ty < reduced.height(); ++ty) {
        for (int tx = 0; tx < reduced.width(); ++tx)
            reduced.setPixel(tx, ty, image.pixel(tx * scale, ty * scale));
    }
    return reduced;
}

}

QVariantList X11ScreenColors::sample(int x, int y, int radius)
{
    if (radius < 0)
        return {};
    XcbScreenGrabber* screenGrabber = grabber();
    if (screenGrabber == nullptr)
        return {};
    const int r1 = radius + 1;
    const int side = 2 * radius + 2;
    // Parts of the square beyond the screen come back transparent, so the grid stays centred on the
    // point even at an edge, and they read as black once made opaque.
    const QImage grabbed = screenGrabber->grab(toRootPixels(QRect(x - r1, y - r1, side, side), QPoint(x, y)), false);
    if (grabbed.isNull())
        return {};
    const QImage opaque = grabbed.convertToFormat(QImage::Format_RGB32);
    QVariantList names;
    const QStringList sampled = ColorSampler::sampleFromImage(toPointGrid(opaque, side), r1, r1, radius);
    names.reserve(sampled.size());
    for (const QString& name : sampled)
        names.append(name);
    return names;
}
