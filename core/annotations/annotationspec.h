#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// What the editor needs to know about an annotation type before and while drawing it.
struct AnnotationSpec
{
    Q_GADGET
    QML_VALUE_TYPE(annotationSpec)

    Q_PROPERTY(QString tooltip MEMBER tooltip)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(int cursor MEMBER cursor)
    Q_PROPERTY(int requiredPoints MEMBER requiredPoints)
    Q_PROPERTY(int controlPointVisibility MEMBER controlPointVisibility)
    Q_PROPERTY(bool showBoundingBox MEMBER showBoundingBox)
    Q_PROPERTY(bool editable MEMBER editable)
    Q_PROPERTY(QStringList boundsChangedProperties MEMBER boundsChangedProperties)
    Q_PROPERTY(bool continuousDrawing MEMBER continuousDrawing)
    Q_PROPERTY(bool needsKeyboardFocus MEMBER needsKeyboardFocus)
    Q_PROPERTY(QString defaultsGroup MEMBER defaultsGroup)
    Q_PROPERTY(bool alwaysConstrained MEMBER alwaysConstrained)

public:
    QString tooltip;
    // Icon component path relative to the UI module root.
    QString icon;
    // A Qt cursor shape.
    int cursor = 0;
    // 1: placed by a click; 2: drawn by a drag from a start to an end point.
    int requiredPoints = 1;
    // An EditorTypes::ControlPointVisibility value.
    int controlPointVisibility = 1;
    bool showBoundingBox = false;
    bool editable = false;
    QStringList boundsChangedProperties;
    bool continuousDrawing = false;
    bool needsKeyboardFocus = false;
    QString defaultsGroup;
    bool alwaysConstrained = false;
};
