#include "highlighterannotation.h"

#include "annotationfactory.h"

HighlighterAnnotation::HighlighterAnnotation(QObject* parent)
    : StyledFreehandAnnotation(45.0, QColor(255, 240, 31, 102), 25.0, false, parent)
{
}

void HighlighterAnnotation::registerType()
{
    AnnotationFactory::instance()->registerAnnotationType(QStringLiteral("highlight"), [] { return new HighlighterAnnotation; });
}

QString HighlighterAnnotation::type() const
{
    return QStringLiteral("highlight");
}

AnnotationSpec HighlighterAnnotation::spec() const
{
    return strokeToolSpec(QStringLiteral("Highlighter"), QStringLiteral("icons/highlight.qml"), QStringLiteral("highlighter"));
}

PerfectFreehand::StrokeOptions HighlighterAnnotation::getFreehandOptions() const
{
    return styledOptions(false);
}
