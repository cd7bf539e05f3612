/*
 * Sets up the shared styled freehand stroke as the pen tool, passing its defaults to the base
 * constructor and building its spec and stroke options through base helpers.
 */
#include "penannotation.h"

#include "editortypes.h"

PenAnnotation::PenAnnotation(QObject* parent)
    : StyledFreehandAnnotation(15.0, QColor(0x00, 0xbf, 0xff), 70.0, true, parent)
{
}

QString PenAnnotation::type() const
{
    return EditorTypes::penType();
}

AnnotationSpec PenAnnotation::spec() const
{
    return strokeToolSpec(QStringLiteral("Pen"), QStringLiteral("icons/pen.qml"), QStringLiteral("pen"));
}

PerfectFreehand::StrokeOptions PenAnnotation::getFreehandOptions() const
{
    return styledOptions(true);
}
