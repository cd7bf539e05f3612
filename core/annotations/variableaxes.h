/*
 * Holds three font axis values as a QML value type whose properties read and write the members
 * directly; equality compares the doubles exactly, so a rounding difference makes two values
 * unequal.
 */
#pragma once

#include <QMetaType>
#include <QtQml/qqmlregistration.h>

// The variable-font axes of a text.
struct VariableAxes
{
    Q_GADGET
    QML_VALUE_TYPE(variableAxes)

    Q_PROPERTY(double width MEMBER width)
    Q_PROPERTY(double weight MEMBER weight)
    Q_PROPERTY(double opticalSize MEMBER opticalSize)

public:
    double width = 100.0;
    double weight = 400.0;
    double opticalSize = 30.0;

    friend bool operator==(const VariableAxes& a, const VariableAxes& b)
    {
        return a.width == b.width && a.weight == b.weight && a.opticalSize == b.opticalSize;
    }
};
