/*
 * Turns JSON recipes into images with QPainter and per-pixel loops. Paint picks the route by the
 * recipe's name: a flat fill, a sticker shape drawn into an alpha mask, or a map of the decal
 * atlas. The atlas maps share the marks given to the constructor and place them through the same
 * path helper, so colour, roughness, glow and grooves line up. Nothing is cached, so each call
 * paints afresh.
 */
#include "mappainter.h"

#include <QJsonArray>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

// Channels run from 0 to 255; a three-element array gives an opaque colour.
QColor colorOf(const QJsonValue& value)
{
    const QJsonArray a = value.toArray();
    return QColor(a.at(0).toInt(), a.at(1).toInt(), a.at(2).toInt(), a.size() > 3 ? a.at(3).toInt() : 255);
}

QPainterPath outlinePath(const QString& shape, const QRectF& area)
{
    QPainterPath path;
    const QPointF c = area.center();
    // Half the shorter side keeps the shape undistorted and centred when the area is not square.
    const qreal r = std::min(area.width(), area.height()) / 2;
    if (shape == u"circle") {
        path.addEllipse(c, r, r);
    } else if (shape == u"heart") {
        for (int i = 0; i <= 240; ++i) {
            const double t = 2 * M_PI * i / 240;
            const double x = 16 * std::pow(std::sin(t), 3);
            const double y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
            // The curve's y runs from -17 to about 12, so adding 2 roughly centres it and dividing
            // by 17 keeps it within r. Subtracting turns it upright, since image rows run down.
            const QPointF p(c.x() + x / 17 * r, c.y() - (y + 2) / 17 * r);
            i == 0 ? path.moveTo(p) : path.lineTo(p);
        }
        path.closeSubpath();
    } else if (shape == u"trefoil") {
        // Three blades around a hub, as on a radiation sign.
        path.addEllipse(c, r * 0.18, r * 0.18);
        for (int blade = 0; blade < 3; ++blade) {
            // Qt measures arc angles in degrees counter-clockwise from three o'clock. The blades
            // start at 60, 180 and 300 and sweep 60 each, which leaves equal gaps between them.
            const double start = 90 + blade * 120 - 30;
            QPainterPath wedge;
            wedge.moveTo(c);
            wedge.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), start, 60);
            wedge.closeSubpath();
            QPainterPath hub;
            hub.addEllipse(c, r * 0.3, r * 0.3);
            // Cutting out a disc of 0.3 r leaves a clear ring around the centre dot of 0.18 r.
            path.addPath(wedge.subtracted(hub));
        }
    } else {
        // The badge: a rounded shield.
        path.moveTo(c.x() - r * 0.8, c.y() - r * 0.85);
        path.lineTo(c.x() + r * 0.8, c.y() - r * 0.85);
        path.lineTo(c.x() + r * 0.8, c.y() + r * 0.1);
        path.quadTo(c.x() + r * 0.75, c.y() + r * 0.7, c.x(), c.y() + r);
        path.quadTo(c.x() - r * 0.75, c.y() + r * 0.7, c.x() - r * 0.8, c.y() + r * 0.1);
        path.closeSubpath();
    }
    return path;
}

// A mark's rect is given in fractions of its quadrant, and quadrants count row by row from the top
// left. In a 1024 pixel wide atlas, quadrant 1 with x 0.5 starts at 512 + 256 = 768.
QRectF markRect(const QJsonObject& mark, const QSize& size)
{
    const int quadrant = mark.value(u"quadrant").toInt();
    const QJsonArray r = mark.value(u"rect").toArray();
    const qreal w = size.width() / 2.0, h = size.height() / 2.0;
    const QPointF origin((quadrant % 2) * w, (quadrant / 2) * h);
    return QRectF(origin.x() + r.at(0).toDouble() * w, origin.y() + r.at(1).toDouble() * h, r.at(2).toDouble() * w,
                  r.at(3).toDouble() * h);
}

// Any shape other than "circle" becomes a rounded rectangle, whose corner radius is 6 pixels
// whatever the atlas size. A circle fills its rect, so it is an ellipse when the rect is not
// square.
QPainterPath markPath(const QJsonObject& mark, const QSize& size)
{
    QPainterPath path;
    const QRectF rect = markRect(mark, size);
    if (mark.value(u"shape").toString() == u"circle")
        path.addEllipse(rect);
    else
        path.addRoundedRect(rect, 6, 6);
    return path;
}

QImage straightImage(const QSize& size, const QColor& fill)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(fill);
    return image;
}

} // namespace

MapPainter::MapPainter(const QList<QJsonObject>& atlasMarks)
    : m_marks(atlasMarks)
{
}

QImage MapPainter::paint(const QJsonObject& recipe, const QSize& size) const
{
    const QString kind = recipe.value(u"recipe").toString();
    if (kind == u"constant")
        return straightImage(size, colorOf(recipe.value(u"color")));
    if (kind == u"outline")
        return outline(recipe, size);
    if (kind == u"atlasNormal")
        return atlasNormal(size);
    // Names not matched above end up here, and atlasLayer paints those it doesn't know as base
    // colour.
    return atlasLayer(kind, size);
}

QImage MapPainter::outline(const QJsonObject& recipe, const QSize& size) const
{
    // The shape is drawn into alpha alone: every pixel keeps the sticker's colour.
    QImage mask(size, QImage::Format_Alpha8);
    // A new QImage holds uninitialised pixels, so it has to be cleared before anything is drawn
    // over it.
    mask.fill(0);
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        // The margin keeps the antialiased edge off the image border; a 500 pixel image gets 20
        // pixels on each side.
        const qreal margin = std::min(size.width(), size.height()) * 0.04;
        painter.fillPath(outlinePath(recipe.value(u"outline").toString(), QRectF(QPointF(0, 0), size).adjusted(margin, margin, -margin, -margin)),
                         Qt::black);
    }
    const QColor color = colorOf(recipe.value(u"color"));
    QImage image = straightImage(size, color);
    for (int y = 0; y < size.height(); ++y) {
        const uchar* alpha = mask.constScanLine(y);
        auto* pixel = reinterpret_cast<QRgb*>(image.scanLine(y));
        // The mask replaces the alpha of the recipe's colour, so a fourth colour element has no
        // effect here.
        for (int x = 0; x < size.width(); ++x)
            pixel[x] = qRgba(color.red(), color.green(), color.blue(), alpha[x]);
    }
    return image;
}

QImage MapPainter::atlasLayer(const QString& recipe, const QSize& size) const
{
    // Colour and emission fade in with the marks; metalness and roughness are opaque everywhere.
    const bool metalRough = recipe == u"atlasMetalnessRoughness";
    // QPainter blends in premultiplied form, and the conversion at the end brings back straight
    // alpha.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(metalRough ? QColor(0, 0, 0, 255) : QColor(0, 0, 0, 0));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const QJsonObject& mark : m_marks) {
        QColor fill;
        if (metalRough) {
            // Roughness goes into green and metalness into blue: 0.5 for both gives 96 and 128.
            fill = QColor(0, qRound(mark.value(u"roughness").toDouble() * 192), qRound(mark.value(u"metalness").toDouble() * 255));
        } else if (recipe == u"atlasEmissive") {
            // A mark that doesn't glow is skipped, so it leaves the layer untouched even where it
            // overlaps a glowing one.
            if (!mark.contains(u"emissive"))
                continue;
            fill = QColor(mark.value(u"emissive").toString());
        } else {
            fill = QColor(mark.value(u"color").toString());
        }
        // Marks are painted in list order, so a later one covers an earlier one where they
        // overlap.
        painter.fillPath(markPath(mark, size), fill);
    }
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

QImage MapPainter::atlasNormal(const QSize& size) const
{
    // Grooves along the outlines of the marks, as a height field turned into tangent-space normals.
    QImage height(size, QImage::Format_Grayscale8);
    height.fill(255);
    {
        QPainter painter(&height);
        painter.setRenderHint(QPainter::Antialiasing);
        // The pen is centred on the outline, so a groove reaches about 3.5 pixels to either side
        // of it.
        painter.setPen(QPen(QColor(40, 40, 40), 7));
        for (const QJsonObject& mark : m_marks) {
            if (mark.value(u"groove").toBool())
                painter.drawPath(markPath(mark, size));
        }
    }
    QImage image(size, QImage::Format_ARGB32);
    const auto at = [&](int x, int y) {
        // Clamping repeats the border pixels, so the neighbours of an edge pixel are never read
        // from outside the image.
        return height.constScanLine(std::clamp(y, 0, size.height() - 1))[std::clamp(x, 0, size.width() - 1)] / 255.0;
    };
    for (int y = 0; y < size.height(); ++y) {
        auto* pixel = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // Image rows run down while the texture's v runs up.
            const double dx = (at(x + 1, y) - at(x - 1, y)) * 2;
            const double dy = (at(x, y - 1) - at(x, y + 1)) * 2;
            // Flat ground has no slope and gives the normal (0, 0, 1), stored as 128, 128, 255.
            // With 255 on the left and 40 on the right, dx is about -1.69 and red becomes 237,
            // leaning towards the groove.
            const double length = std::sqrt(dx * dx + dy * dy + 1);
            const auto channel = [](double v) { return std::clamp(qRound((v * 0.5 + 0.5) * 255), 0, 255); };
            pixel[x] = qRgba(channel(-dx / length), channel(-dy / length), channel(1 / length), 255);
        }
    }
    return image;
}
