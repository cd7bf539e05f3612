/*
 * Declares an annotation whose shape is fully given by two corners and whose look is given by
 * stroke, colour, fill and shadow. Its properties are the route by which QML reads and writes that
 * state, each with a change signal, and the class information beside them describes each one for
 * display. The overrides connect the shape to the annotation interface: control points and bounds
 * change the corners, and the two hit tests read them.
 */
#pragma once

#include "annotation.h"
#include "boxgeometry.h"

#include <QColor>
#include <QPointF>
#include <QtQml/qqmlregistration.h>

// An ellipse outline or filled ellipse inscribed in the box between two corners.
class EllipseAnnotation : public Annotation
{
    Q_OBJECT
    QML_ELEMENT

    Q_CLASSINFO("startPoint.displayName", "Start Point")
    Q_CLASSINFO("startPoint.tooltip", "First corner of the bounding box")
    Q_CLASSINFO("startPoint.icon", "")
    Q_CLASSINFO("startPoint.uiOrder", "0")
    Q_CLASSINFO("startPoint.group", "")
    Q_CLASSINFO("endPoint.displayName", "End Point")
    Q_CLASSINFO("endPoint.tooltip", "Opposite corner of the bounding box")
    Q_CLASSINFO("endPoint.icon", "")
    Q_CLASSINFO("endPoint.uiOrder", "0")
    Q_CLASSINFO("endPoint.group", "")
    Q_CLASSINFO("strokeWidth.displayName", "Width")
    Q_CLASSINFO("strokeWidth.tooltip", "Stroke width")
    Q_CLASSINFO("strokeWidth.icon", "icons/stroke_width.qml")
    Q_CLASSINFO("strokeWidth.min", "0.1")
    Q_CLASSINFO("strokeWidth.max", "40.0")
    Q_CLASSINFO("strokeWidth.uiOrder", "1")
    Q_CLASSINFO("strokeWidth.group", "")
    Q_CLASSINFO("color.displayName", "Color")
    Q_CLASSINFO("color.tooltip", "Annotation color")
    Q_CLASSINFO("color.icon", "")
    Q_CLASSINFO("color.uiOrder", "100")
    Q_CLASSINFO("color.group", "")
    Q_CLASSINFO("fillStyle.displayName", "Fill")
    Q_CLASSINFO("fillStyle.tooltip", "Annotation fill style")
    Q_CLASSINFO("fillStyle.icon", "")
    Q_CLASSINFO("fillStyle.uiOrder", "2")
    Q_CLASSINFO("fillStyle.group", "")
    Q_CLASSINFO("shadowEnabled.displayName", "Shadow")
    Q_CLASSINFO("shadowEnabled.tooltip", "Enable drop shadow")
    Q_CLASSINFO("shadowEnabled.icon", "icons/shadow.qml")
    Q_CLASSINFO("shadowEnabled.uiOrder", "90")
    Q_CLASSINFO("shadowEnabled.group", "shadow")

    Q_PROPERTY(QPointF startPoint READ startPoint WRITE setStartPoint NOTIFY startPointChanged DESIGNABLE false)
    Q_PROPERTY(QPointF endPoint READ endPoint WRITE setEndPoint NOTIFY endPointChanged DESIGNABLE false)
    Q_PROPERTY(double strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY strokeWidthChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(FillStyle fillStyle READ fillStyle WRITE setFillStyle NOTIFY fillStyleChanged)
    Q_PROPERTY(bool shadowEnabled READ shadowEnabled WRITE setShadowEnabled NOTIFY shadowEnabledChanged)

public:
    // An unscoped enumeration, so the values are written EllipseAnnotation::Open and
    // EllipseAnnotation::Filled. The choice affects containsPoint: Open is hit near the outline
    // only, Filled also in the interior.
    enum FillStyle { Open = 0, Filled = 1 };
    Q_ENUM(FillStyle)

    explicit EllipseAnnotation(QObject* parent = nullptr);

    QPointF startPoint() const { return m_startPoint; }
    // Does nothing when the point is unchanged; otherwise it also emits geometryChanged, as does
    // setEndPoint.
    void setStartPoint(const QPointF& point);
    QPointF endPoint() const { return m_endPoint; }
    void setEndPoint(const QPointF& point);
    double strokeWidth() const { return m_strokeWidth; }
    // Stores the width as given; the 0.1 and 40.0 in the class information are not enforced here.
    // The width also widens the hit area by half its value.
    void setStrokeWidth(double width);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    FillStyle fillStyle() const { return m_fillStyle; }
    void setFillStyle(FillStyle style);
    bool shadowEnabled() const { return m_shadowEnabled; }
    void setShadowEnabled(bool enabled);

    QString type() const override;
    AnnotationSpec spec() const override;
    QList<ControlPoint> getControlPoints() const override;
    bool updateControlPoint(const QString& id, const QPointF& position) override;
    // Intentionally empty in the implementation: updateControlPoint leaves no further work for it.
    void onControlPointChanged(const QString& id) override;
    bool updateFromBounds(const QRectF& bounds,
                          EditorTypes::ResizeSource source = EditorTypes::ResizeSource::None) override;
    bool containsPoint(const QPointF& point, double toleranceScale = 1.0) const override;
    bool intersectsRect(const QRectF& rect) const override;

signals:
    void startPointChanged();
    void endPointChanged();
    void strokeWidthChanged();
    void colorChanged();
    void fillStyleChanged();
    void shadowEnabledChanged();

private:
    // The BoxGeometry templates are friends so that they can reach the private corners of
    // whichever box class they are given. Their signatures must match the declarations in
    // BoxGeometry exactly, or the friendship no longer applies.
    template <typename Box>
    friend bool BoxGeometry::moveCorner(Box&, const QString&, const QPointF&);
    template <typename Box>
    friend bool BoxGeometry::setCornersFromBounds(Box&, const QRectF&);

    // Either corner may be the left or the top one, so code that needs a proper rectangle must
    // normalise first, as the hit tests do. The defaults span a box of 100 by 100.
    QPointF m_startPoint{0, 0};
    QPointF m_endPoint{100, 100};
    double m_strokeWidth = 6.0;
    QColor m_color{0xA2, 0xEA, 0xEB};
    FillStyle m_fillStyle = Open;
    bool m_shadowEnabled = true;
};
