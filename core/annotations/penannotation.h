#pragma once

#include "freehandannotation.h"

#include <QColor>

class PenAnnotation : public FreehandAnnotation
{
    Q_OBJECT
    QML_ELEMENT

    Q_CLASSINFO("strokeWidth.displayName", "Size")
    Q_CLASSINFO("strokeWidth.tooltip", "Pen stroke size")
    Q_CLASSINFO("strokeWidth.icon", "icons/stroke_width.qml")
    Q_CLASSINFO("strokeWidth.min", "0.5")
    Q_CLASSINFO("strokeWidth.max", "40.0")
    Q_CLASSINFO("strokeWidth.uiOrder", "1")
    Q_CLASSINFO("strokeWidth.group", "")
    Q_CLASSINFO("color.displayName", "Color")
    Q_CLASSINFO("color.tooltip", "Pen color")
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
    explicit PenAnnotation(QObject* parent = nullptr);

    static void registerType();

    QString type() const override;
    AnnotationSpec spec() const override;
    PerfectFreehand::StrokeOptions getFreehandOptions() const override;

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

private:
    double m_strokeWidth = 15.0;
    QColor m_color = QColor(0x00, 0xbf, 0xff);
    double m_thinning = 70.0;
    bool m_shadowEnabled = true;
};
