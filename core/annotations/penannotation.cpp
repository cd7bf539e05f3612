#include "penannotation.h"

#include "annotationfactory.h"

PenAnnotation::PenAnnotation(QObject* parent)
    : FreehandAnnotation(parent)
{
}

void PenAnnotation::registerType()
{
    AnnotationFactory::instance()->registerAnnotationType(QStringLiteral("pen"),
                                                          [] { return new PenAnnotation; });
}

QString PenAnnotation::type() const
{
    return QStringLiteral("pen");
}

AnnotationSpec PenAnnotation::spec() const
{
    AnnotationSpec toolSpec;
    toolSpec.tooltip = QStringLiteral("Pen");
    toolSpec.icon = QStringLiteral("icons/pen.qml");
    toolSpec.cursor = Qt::CrossCursor;
    toolSpec.requiredPoints = 2;
    toolSpec.controlPointVisibility = int(EditorTypes::ControlPointVisibility::Hidden);
    toolSpec.showBoundingBox = true;
    toolSpec.continuousDrawing = true;
    toolSpec.defaultsGroup = QStringLiteral("pen");
    return toolSpec;
}

PerfectFreehand::StrokeOptions PenAnnotation::getFreehandOptions() const
{
    return strokeOptions(m_strokeWidth, m_thinning, true);
}

void PenAnnotation::setStrokeWidth(const double& strokeWidth)
{
    if (assignOutlineInput(m_strokeWidth, strokeWidth))
        emit strokeWidthChanged();
}

void PenAnnotation::setColor(const QColor& color)
{
    if (assignIfChanged(m_color, color))
        emit colorChanged();
}

void PenAnnotation::setThinning(const double& thinning)
{
    if (assignOutlineInput(m_thinning, thinning))
        emit thinningChanged();
}

void PenAnnotation::setShadowEnabled(bool shadowEnabled)
{
    if (assignIfChanged(m_shadowEnabled, shadowEnabled))
        emit shadowEnabledChanged();
}
