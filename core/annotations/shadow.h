/*
 * Groups the settings of a drop shadow in a value type whose fields QML reads and writes as
 * properties, and which compares by value.
 */
#pragma once

#include <QColor>
#include <QMetaType>
#include <QtQml/qqmlregistration.h>

// Drop-shadow settings.
struct Shadow
{
    Q_GADGET
    QML_VALUE_TYPE(shadow)

    Q_PROPERTY(int opacity MEMBER opacity)
    Q_PROPERTY(double angle MEMBER angle)
    Q_PROPERTY(double blur MEMBER blur)
    Q_PROPERTY(double distance MEMBER distance)
    Q_PROPERTY(QColor color MEMBER color)

public:
    // Percent.
    int opacity = 35;
    // Degrees.
    double angle = 90.0;
    double blur = 90.0;
    // Pixels.
    double distance = 15.0;
    QColor color = Qt::black;

    // Doubles are compared exactly, so blurs of 90.0 and 90.001 make two shadows differ.
    friend bool operator==(const Shadow& a, const Shadow& b)
    {
        return a.opacity == b.opacity && a.angle == b.angle && a.blur == b.blur
            && a.distance == b.distance && a.color == b.color;
    }
};
