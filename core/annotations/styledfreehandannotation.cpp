/*
 * Holds the look of a freehand stroke and turns it into the options from which its outline is
 * built. Setters for values that shape the outline discard the existing one before they signal,
 * while colour and shadow only signal.
 */
#include "styledfreehandannotation.h"

StyledFreehandAnnotation::StyledFreehandAnnotation(double strokeWidth, const QColor& color, double thinning,
                                                   bool shadowEnabled, QObject* parent)
    : FreehandAnnotation(parent)
    , m_strokeWidth(strokeWidth)
    , m_color(color)
    , m_thinning(thinning)
    , m_shadowEnabled(shadowEnabled)
{
}

void StyledFreehandAnnotation::setStrokeWidth(const double& strokeWidth)
{
    if (!assignIfChanged(m_strokeWidth, strokeWidth))
        return;
    // Must come before the signal, or a listener could still be given the outline of the old
    // width.
    invalidateOutline();
    emit strokeWidthChanged();
}

void StyledFreehandAnnotation::setColor(const QColor& color)
{
    if (assignIfChanged(m_color, color))
        emit colorChanged();
}

void StyledFreehandAnnotation::setThinning(const double& thinning)
{
    if (!assignIfChanged(m_thinning, thinning))
        return;
    invalidateOutline();
    emit thinningChanged();
}

void StyledFreehandAnnotation::setShadowEnabled(bool shadowEnabled)
{
    if (assignIfChanged(m_shadowEnabled, shadowEnabled))
        emit shadowEnabledChanged();
}

AnnotationSpec StyledFreehandAnnotation::strokeToolSpec(const QString& tooltip, const QString& icon,
                                                        const QString& defaultsGroup)
{
    AnnotationSpec toolSpec;
    toolSpec.tooltip = tooltip;
    toolSpec.icon = icon;
    toolSpec.cursor = Qt::CrossCursor;
    toolSpec.requiredPoints = 2;
    toolSpec.controlPointVisibility = int(EditorTypes::ControlPointVisibility::Hidden);
    toolSpec.showBoundingBox = true;
    toolSpec.continuousDrawing = true;
    toolSpec.defaultsGroup = defaultsGroup;
    return toolSpec;
}

PerfectFreehand::StrokeOptions StyledFreehandAnnotation::styledOptions(bool tapered) const
{
    PerfectFreehand::StrokeOptions options;
    options.size = m_strokeWidth;
    // The property is a percentage and the option a fraction: 50 becomes 0.5.
    options.thinning = m_thinning * 0.01;
    options.smoothing = 0.5;
    options.streamline = 0.5;
    options.simulatePressure = true;
    options.last = false;
    if (tapered) {
        // The taper grows with the stroke, so a width of 4 tapers over 12 at each end. Both easing
        // curves run from 0 to 1 and rise fastest at first: halfway along, the start is at 0.75
        // and the end at 0.875.
        const double taper = 3.0 * m_strokeWidth;
        options.start = {true, taper, true, [](double t) { return t * (2.0 - t); }};
        options.end = {true, taper, true, [](double t) { return (t - 1.0) * (t - 1.0) * (t - 1.0) + 1.0; }};
    } else {
        options.start = {true, 0.0, false, {}};
        options.end = {true, 0.0, false, {}};
    }
    return options;
}
