#pragma once

#include <QObject>
#include <QPointF>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// Where the colour selector's swatch arcs put their slots, and which slot a pointer hovers. An arc runs
// along a circle from startAngle towards endAngle (degrees, y downwards: 0 right, 90 down, 180 left, 270
// up); its first slot lies padding degrees in from the start, the next ones spacing degrees apart.
class ColorArcGeometry : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // The one instance, for every engine; the engine never deletes it.
    static ColorArcGeometry* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

    // The angle in degrees between slots whose centres lie slotSize + gap apart on the circle.
    Q_INVOKABLE double slotSpacing(double slotSize, double gap, double radius) const;
    // The centre of slot index of count on the arc; (0, 0) when count is not positive.
    Q_INVOKABLE QPointF slotPosition(double centerX, double centerY, double radius, double startAngle,
                                     double endAngle, int index, int count, double padding, double spacing) const;
    // The point moved distance further out along the ray from the centre through it.
    Q_INVOKABLE QPointF pushedOutwards(const QPointF& point, double centerX, double centerY, double distance) const;
    // The slot of count whose centre is nearest to the pointer, lowest index first in a tie; -1 when the
    // pointer is more than bandWidth off the radius or more than reach from every slot centre.
    Q_INVOKABLE int slotAt(const QPointF& pointer, double centerX, double centerY, double radius, double startAngle,
                           double endAngle, int count, double padding, double spacing, double bandWidth,
                           double reach) const;

private:
    using QObject::QObject;
};
