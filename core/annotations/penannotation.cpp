#include "penannotation.h"

#include "annotationfactory.h"

PenAnnotation::PenAnnotation(QObject* parent)
    : StyledFreehandAnnotation(15.0, QColor(0x00, 0xbf, 0xff), 70.0, true, parent)
{
}

void PenAnnotation::registerType()
{
    AnnotationFactory::instance()->registerAnnotationType(QStringLiteral("pen"), [] { return new PenAnnotation; });
}

QString PenAnnotation::type() const
{
    return QStringLiteral("pen");
}

AnnotationSpec PenAnnotation::spec() const
{
    return strokeToolSpec(QStringLiteral("Pen"), QStringLiteral("icons/pen.qml"), QStringLiteral("pen"));
}

PerfectFreehand::StrokeOptions PenAnnotation::getFreehandOptions() const
{
    return styledOptions(true);
}
