#pragma once

#include "freehandannotation.h"

#include <QColor>

// The visible properties that pen and highlighter strokes share, with the inspector metadata that
// is the same for both. Defaults, tooltips and size limits belong to each concrete type.
class StyledFreehandAnnotation : public FreehandAnnotation
{
    Q_OBJECT
    QML_ANONYMOUS

    Q_CLASSINFO("strokeWidth.displayName", "Size")
    Q_CLASSINFO("strokeWidth.icon", "icons/stroke_width.qml")
    Q_CLASSINFO("strokeWidth.min", "0.5")
    Q_CLASSINFO("strokeWidth.uiOrder", "1")
    Q_CLASSINFO("strokeWidth.group", "")
    Q_CLASSINFO("color.displayName", "Color")
    Q_CLASSINFO("color.icon", "")
    Q_CLASSINFO("color.uiOrder", "100")
    Q_CLASSINFO("color.group", "")
    Q_CLASSINFO("thinning.displayName", "Pressure")
    Q_CLASSINFO("thinning.tooltip", "How much velocity affects stroke width")
    Q_CLASSINFO("thinning.icon", "icons/pressure.qml")
    Q_CLASSINFO("thinning.min", "0")
    Q_CLASSINFO("thinning.max", "100")
    Q_CLASSINFO("thinning.uiOrder", "2")
    Q_CLASSINFO("thinning.group", "")
    Q_CLASSINFO("shadowEnabled.displayName", "Shadow")
    Q_CLASSINFO("shadowEnabled.tooltip", "Enable drop shadow")
    Q_CLASSINFO("shadowEnabled.icon", "icons/shadow.qml")
    Q_CLASSINFO("shadowEnabled.uiOrder", "90")
    Q_CLASSINFO("shadowEnabled.group", "shadow")

    Q_PROPERTY(double strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY strokeWidthChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(double thinning READ thinning WRITE setThinning NOTIFY thinningChanged)
    Q_PROPERTY(bool shadowEnabled READ shadowEnabled WRITE setShadowEnabled NOTIFY shadowEnabledChanged)

public:
    double strokeWidth() const { return m_strokeWidth; }
    void setStrokeWidth(const double& strokeWidth);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    // A percentage.
    double thinning() const { return m_thinning; }
    void setThinning(const double& thinning);
    bool shadowEnabled() const { return m_shadowEnabled; }
    void setShadowEnabled(bool shadowEnabled);

signals:
    void strokeWidthChanged();
    void colorChanged();
    void thinningChanged();
    void shadowEnabledChanged();

protected:
    StyledFreehandAnnotation(double strokeWidth, const QColor& color, double thinning, bool shadowEnabled,
                             QObject* parent);

    // The tool description shared by the stroke tools: drawn by dragging, points hidden, box shown.
    static AnnotationSpec strokeToolSpec(const QString& tooltip, const QString& icon, const QString& defaultsGroup);
    // The outline options of this stroke, tapering both ends over three times its size when tapered.
    PerfectFreehand::StrokeOptions styledOptions(bool tapered) const;

private:
    double m_strokeWidth;
    QColor m_color;
    double m_thinning;
    bool m_shadowEnabled;
};
