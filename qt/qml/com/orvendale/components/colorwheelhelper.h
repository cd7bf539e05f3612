#pragma once

#include <QColor>
#include <QObject>
#include <QPointF>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The colour wheel's geometry and colour maths on the CPU, matching what its shader draws. The wheel is
// the upper half of a disc whose centre lies on the canvas's bottom edge: the left quarter picks the hue,
// the right quarter how light, dark or grey the colour of the selected hue is. Coordinates are the wheel
// canvas's own pixels, y downwards; hues are fractions of the colour circle.
class ColorWheelHelper : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum Quarter { NoQuarter = -1, HueQuarter = 0, ToneQuarter = 1 };
    Q_ENUM(Quarter)

    // The one instance, for every engine; the engine never deletes it.
    static ColorWheelHelper* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

    // The quarter a point hits. Between radius and extendedLeftRadius (when positive) a point still hits
    // the hue quarter, so a press on the ring around the drawn wheel picks a hue.
    Q_INVOKABLE int getQuarterAt(double x, double y, double centerX, double centerY, double radius,
                                 double extendedLeftRadius = -1) const;
    // The colour under a point: an invalid colour on no quarter. The outer 2 px fade to transparent.
    Q_INVOKABLE QColor getWheelColorAt(double x, double y, double centerX, double centerY, double radius,
                                       double selectedHue, double huePadding = 0) const;
    // Where a colour lies on the tone quarter for the selected hue; the colour's alpha is ignored.
    Q_INVOKABLE QPointF getWheelPositionForColor(const QColor& color, double centerX, double centerY, double radius,
                                                 double selectedHue) const;

private:
    using QObject::QObject;
};
