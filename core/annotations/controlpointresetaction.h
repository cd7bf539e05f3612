#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The property update a double-click on a control point requests; an empty property means none.
struct ControlPointResetAction
{
    Q_GADGET
    QML_VALUE_TYPE(controlPointResetAction)

    Q_PROPERTY(QString property MEMBER property)
    Q_PROPERTY(QVariant value MEMBER value)

public:
    QString property;
    QVariant value;

    friend bool operator==(const ControlPointResetAction& a, const ControlPointResetAction& b)
    {
        return a.property == b.property && a.value == b.value;
    }
};
