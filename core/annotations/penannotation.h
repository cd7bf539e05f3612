#pragma once

#include "styledfreehandannotation.h"

class PenAnnotation : public StyledFreehandAnnotation
{
    Q_OBJECT
    QML_ELEMENT

    // The inspector metadata that differs between the stroke types; the rest is shared.
    Q_CLASSINFO("strokeWidth.tooltip", "Pen stroke size")
    Q_CLASSINFO("strokeWidth.max", "40.0")
    Q_CLASSINFO("color.tooltip", "Pen color")

public:
    explicit PenAnnotation(QObject* parent = nullptr);

    QString type() const override;
    AnnotationSpec spec() const override;
    PerfectFreehand::StrokeOptions getFreehandOptions() const override;
};
