#pragma once

#include "x11queries.h"

#include <QImage>
#include <QLineF>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QTest>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <optional>

// The editor's colour wheel found on the screen by the colours it draws.
namespace WheelOnScreen {

// The colour wheel as drawn in the frame: its centre of curvature, and the distance from it at which the
// hue quarter's green and blue lie, found from where those two hues are drawn (about 30 and 60 degrees up
// from the left end of the hue arc); nothing while too little of it is drawn.
struct DrawnWheel
{
    QPointF centre;
    double reach = 0;
};

inline std::optional<DrawnWheel> drawnWheel(const QImage& screen, const QRect& frame)
{
    // Medians, which the few such pixels of the colour chips elsewhere in the window leave where they are.
    const auto median = [](QList<int>& values) {
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        return values.at(values.size() / 2);
    };
    QList<int> greenX;
    QList<int> greenY;
    QList<int> blueX;
    QList<int> blueY;
    const QRect area = frame.intersected(screen.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = screen.pixel(x, y);
            if (qGreen(pixel) > 190 && qRed(pixel) < 70 && qBlue(pixel) < 70) {
                greenX.append(x);
                greenY.append(y);
            } else if (qBlue(pixel) > 190 && qRed(pixel) < 70 && qGreen(pixel) < 70) {
                blueX.append(x);
                blueY.append(y);
            }
        }
    }
    if (greenX.size() < 20 || blueX.size() < 20)
        return std::nullopt;
    const QPointF green(median(greenX), median(greenY));
    const QPointF blue(median(blueX), median(blueY));
    // The hue arc runs from 182 to 268 degrees (y pointing down): green a third of the way, blue two thirds.
    const auto direction = [](double degrees) {
        const double radians = qDegreesToRadians(degrees);
        return QPointF(std::cos(radians), std::sin(radians));
    };
    const QPointF greenDirection = direction(182 + 86.0 / 3);
    const QPointF blueDirection = direction(182 + 2 * 86.0 / 3);
    const QPointF chord = greenDirection - blueDirection;
    const double reach = QLineF(green, blue).length() / std::hypot(chord.x(), chord.y());
    return DrawnWheel{green - greenDirection * reach, reach};
}

// The screen as the X server shows it.
inline QImage screen()
{
    return QImage::fromData(X11TestSupport::commandBytes(QStringLiteral("import"),
                                                         {QStringLiteral("-window"), QStringLiteral("root"),
                                                          QStringLiteral("png:-")}),
                            "PNG");
}

// The wheel once it has slid into place: found at the same place in three screens taken 200 ms apart,
// longer than a stalled frame of its slide lasts on a busy machine.
inline std::optional<DrawnWheel> settledWheel(const QRect& frame)
{
    std::optional<DrawnWheel> previous;
    int still = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::optional<DrawnWheel> found = drawnWheel(screen(), frame);
        still = found && previous && QLineF(found->centre, previous->centre).length() < 1 ? still + 1 : 0;
        if (still == 2)
            return found;
        previous = found;
        QTest::qWait(200);
    }
    return std::nullopt;
}

} // namespace WheelOnScreen
