/*
 * Sets up the shared styled stroke with the highlighter's own defaults, among them a yellow whose
 * alpha of 102 out of 255 makes it 40 % opaque, and its tool metadata.
 */
#include "highlighterannotation.h"

#include "editortypes.h"

HighlighterAnnotation::HighlighterAnnotation(QObject* parent)
    : StyledFreehandAnnotation(45.0, QColor(255, 240, 31, 102), 25.0, false, parent)
{
}

QString HighlighterAnnotation::type() const
{
    return EditorTypes::highlightType();
}

AnnotationSpec HighlighterAnnotation::spec() const
{
    return strokeToolSpec(QStringLiteral("Highlighter"), QStringLiteral("icons/highlight.qml"), QStringLiteral("highlighter"));
}

PerfectFreehand::StrokeOptions HighlighterAnnotation::getFreehandOptions() const
{
    return styledOptions(false);
}
