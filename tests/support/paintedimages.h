#pragma once

#include <QImage>
#include <QPoint>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Pictures that painting made, compared as another machine makes them. Qt's raster engine (antialiased edges,
// blends, premultiplied colours made straight again, smooth scaling) and Mesa's rasterisers take other code paths on
// other processors and builds, and round differently there: a few pixels of a picture come out a level or so off.
// A real change (a mark in another colour, another place or another size) changes more pixels, or changes them by
// more. Data that only travels (a lossless encode, a file written and read back, a copy) still compares exactly,
// with QCOMPARE on the images.
//
// In a test: QCOMPARE(PaintedImages::difference(actual, expected), QString());
namespace PaintedImages {

struct Tolerance
{
    // The most by which one channel of a pixel may differ, in 8-bit levels.
    int levels = 2;
    // The most pixels, as a share of all of them, that may differ at all.
    double pixelShare = 0.001;
};

namespace detail {

// Both pictures in one 32-bit format in which each channel is a stored one: the format itself when it is one,
// the straight or premultiplied 32-bit format otherwise (the same conversion for both).
inline QImage::Format comparedFormat(QImage::Format format)
{
    switch (format) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return format;
    case QImage::Format_ARGB8565_Premultiplied:
    case QImage::Format_ARGB6666_Premultiplied:
    case QImage::Format_ARGB8555_Premultiplied:
    case QImage::Format_ARGB4444_Premultiplied:
    case QImage::Format_RGBA8888_Premultiplied:
    case QImage::Format_A2BGR30_Premultiplied:
    case QImage::Format_A2RGB30_Premultiplied:
    case QImage::Format_RGBA64_Premultiplied:
    case QImage::Format_RGBA16FPx4_Premultiplied:
    case QImage::Format_RGBA32FPx4_Premultiplied:
        return QImage::Format_ARGB32_Premultiplied;
    default:
        return QImage::Format_ARGB32;
    }
}

inline int channelDifference(QRgb a, QRgb b, bool withAlpha)
{
    int most = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
    if (withAlpha)
        most = std::max(most, std::abs(qAlpha(a) - qAlpha(b)));
    return most;
}

inline QString colour(QRgb pixel)
{
    return QStringLiteral("#%1").arg(pixel, 8, 16, QLatin1Char('0'));
}

} // namespace detail

// Empty when `actual` is `expected` as painting on another machine could make it: of the same size and format,
// no channel of any pixel off by more than tolerance.levels, and no more than tolerance.pixelShare of the pixels off
// at all. Otherwise what differs, for the test's message.
inline QString difference(const QImage& actual, const QImage& expected, Tolerance tolerance = {})
{
    if (actual.isNull() || expected.isNull()) {
        if (actual.isNull() && expected.isNull())
            return {};
        return actual.isNull() ? QStringLiteral("the picture is null") : QStringLiteral("the picture is not null");
    }
    if (actual.size() != expected.size()) {
        return QStringLiteral("the picture is %1x%2, not %3x%4")
            .arg(actual.width())
            .arg(actual.height())
            .arg(expected.width())
            .arg(expected.height());
    }
    if (actual.format() != expected.format())
        return QStringLiteral("the picture is of format %1, not %2").arg(int(actual.format())).arg(int(expected.format()));

    const QImage::Format format = detail::comparedFormat(actual.format());
    const QImage a = actual.convertToFormat(format);
    const QImage b = expected.convertToFormat(format);
    const bool withAlpha = format != QImage::Format_RGB32;
    const qint64 pixels = qint64(a.width()) * a.height();
    const auto allowedPixels = qint64(std::floor(double(pixels) * tolerance.pixelShare));

    qint64 differing = 0;
    int most = 0;
    QPoint first(-1, -1), worst(-1, -1);
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (p[x] == q[x])
                continue;
            const int off = detail::channelDifference(p[x], q[x], withAlpha);
            if (off == 0)
                continue;
            if (differing++ == 0)
                first = QPoint(x, y);
            if (off > most) {
                most = off;
                worst = QPoint(x, y);
            }
        }
    }
    if (differing <= allowedPixels && most <= tolerance.levels)
        return {};
    const auto at = [&](const QPoint& point) {
        return QStringLiteral("(%1, %2) is %3, not %4")
            .arg(point.x())
            .arg(point.y())
            .arg(detail::colour(a.pixel(point)), detail::colour(b.pixel(point)));
    };
    return QStringLiteral("%1 of %2 pixels differ (at most %3 may), by up to %4 levels (at most %5 may); the first, %6; "
                          "the most, %7")
        .arg(differing)
        .arg(pixels)
        .arg(allowedPixels)
        .arg(most)
        .arg(tolerance.levels)
        .arg(at(first), at(worst));
}

} // namespace PaintedImages
