#pragma once

#include "styledfreehandannotation.h"

class HighlighterAnnotation : public StyledFreehandAnnotation
{
    Q_OBJECT
    QML_ELEMENT

    // The inspector metadata that differs between the stroke types; the rest is shared.
    Q_CLASSINFO("strokeWidth.tooltip", "Highlighter stroke size")
    Q_CLASSINFO("strokeWidth.max", "120.0")
    Q_CLASSINFO("color.tooltip", "Highlighter color")

public:
    explicit HighlighterAnnotation(QObject* parent = nullptr);

    QString type() const override;
    AnnotationSpec spec() const override;
    PerfectFreehand::StrokeOptions getFreehandOptions() const override;
};
