#include "highlighterannotation.h"

#include "annotationfactory.h"

HighlighterAnnotation::HighlighterAnnotation(QObject* parent)
    : FreehandAnnotation(parent)
{
}

void HighlighterAnnotation::registerType()
{
    AnnotationFactory::instance()->registerAnnotationType(QStringLiteral("highlight"),
                                                          [] { return new HighlighterAnnotation; });
}

QString HighlighterAnnotation::type() const
{
    return QStringLiteral("highlight");
}

AnnotationSpec HighlighterAnnotation::spec() const
{
    AnnotationSpec toolSpec;
    toolSpec.tooltip = QStringLiteral("Highlighter");
    toolSpec.icon = QStringLiteral("icons/highlight.qml");
    toolSpec.cursor = Qt::CrossCursor;
    toolSpec.requiredPoints = 2;
    toolSpec.controlPointVisibility = int(EditorTypes::ControlPointVisibility::Hidden);
    toolSpec.showBoundingBox = true;
    toolSpec.continuousDrawing = true;
    toolSpec.defaultsGroup = QStringLiteral("highlighter");
    return toolSpec;
}

PerfectFreehand::StrokeOptions HighlighterAnnotation::getFreehandOptions() const
{
    return strokeOptions(m_strokeWidth, m_thinning, false);
}

void HighlighterAnnotation::setStrokeWidth(const double& strokeWidth)
{
    if (assignOutlineInput(m_strokeWidth, strokeWidth))
        emit strokeWidthChanged();
}

void HighlighterAnnotation::setColor(const QColor& color)
{
    if (assignIfChanged(m_color, color))
        emit colorChanged();
}

void HighlighterAnnotation::setThinning(const double& thinning)
{
    if (assignOutlineInput(m_thinning, thinning))
        emit thinningChanged();
}

void HighlighterAnnotation::setShadowEnabled(bool shadowEnabled)
{
    if (assignIfChanged(m_shadowEnabled, shadowEnabled))
        emit shadowEnabledChanged();
}
