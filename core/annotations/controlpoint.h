#pragma once

#include "controlpointresetaction.h"

#include <QMetaType>
#include <QPointF>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// One draggable handle of an annotation, in the annotation's local coordinates.
struct ControlPoint
{
    Q_GADGET
    QML_VALUE_TYPE(controlPoint)

    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QPointF position MEMBER position)
    Q_PROPERTY(int type MEMBER type)
    Q_PROPERTY(bool visible MEMBER visible)
    Q_PROPERTY(QVariantMap metadata MEMBER metadata)
    Q_PROPERTY(ControlPointResetAction resetAction MEMBER resetAction)

public:
    // Unique within its annotation.
    QString id;
    QPointF position;
    // An EditorTypes::ControlPointType value.
    int type = 0;
    bool visible = true;
    QVariantMap metadata;
    ControlPointResetAction resetAction;
};
