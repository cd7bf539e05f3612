/*
 * Declares an annotation that is defined by two corners and a shape, and exposes them to QML as
 * properties. The corners are marked as not designable, while the shape is left designable. The
 * overrides answer the Annotation interface from these three values alone, so there is no derived
 * state to keep in step when one of them changes.
 */
#pragma once

#include "annotation.h"
#include "boxgeometry.h"

#include <QPointF>
#include <QtQml/qqmlregistration.h>

// A cut-out that leaves the area between two corners bright and darkens the rest.
class SpotlightAnnotation : public Annotation
{
    Q_OBJECT
    QML_ELEMENT

    Q_CLASSINFO("startPoint.displayName", "Start Point")
    Q_CLASSINFO("startPoint.tooltip", "First corner of the spotlight area")
    Q_CLASSINFO("startPoint.icon", "")
    Q_CLASSINFO("startPoint.uiOrder", "0")
    Q_CLASSINFO("startPoint.group", "")
    Q_CLASSINFO("endPoint.displayName", "End Point")
    Q_CLASSINFO("endPoint.tooltip", "Opposite corner of the spotlight area")
    Q_CLASSINFO("endPoint.icon", "")
    Q_CLASSINFO("endPoint.uiOrder", "0")
    Q_CLASSINFO("endPoint.group", "")
    Q_CLASSINFO("shape.displayName", "Shape")
    Q_CLASSINFO("shape.tooltip", "Spotlight cutout shape")
    Q_CLASSINFO("shape.icon", "")
    Q_CLASSINFO("shape.uiOrder", "1")
    Q_CLASSINFO("shape.group", "spotlight")

    Q_PROPERTY(QPointF startPoint READ startPoint WRITE setStartPoint NOTIFY startPointChanged DESIGNABLE false)
    Q_PROPERTY(QPointF endPoint READ endPoint WRITE setEndPoint NOTIFY endPointChanged DESIGNABLE false)
    Q_PROPERTY(Shape shape READ shape WRITE setShape NOTIFY shapeChanged)

public:
    // The values are explicit, so reordering the names does not change the numbers that QML sees.
    enum class Shape { Ellipse = 0, Rectangle = 1 };
    Q_ENUM(Shape)

    explicit SpotlightAnnotation(QObject* parent = nullptr);

    QPointF startPoint() const { return m_startPoint; }
    void setStartPoint(const QPointF& point);
    QPointF endPoint() const { return m_endPoint; }
    void setEndPoint(const QPointF& point);
    Shape shape() const { return m_shape; }
    void setShape(Shape shape);

    QString type() const override;
    AnnotationSpec spec() const override;
    QList<ControlPoint> getControlPoints() const override;
    bool updateControlPoint(const QString& id, const QPointF& position) override;
    void onControlPointChanged(const QString& id) override;
    bool updateFromBounds(const QRectF& bounds,
                          EditorTypes::ResizeSource source = EditorTypes::ResizeSource::None) override;
    // The scale adjusts the margin around the shape within which a point still counts as a hit.
    bool containsPoint(const QPointF& point, double toleranceScale = 1.0) const override;
    bool intersectsRect(const QRectF& rect) const override;

signals:
    void startPointChanged();
    void endPointChanged();
    void shapeChanged();

private:
    // These two BoxGeometry templates take the annotation itself and need access to its private
    // members; no other function there is given it.
    template <typename Box>
    friend bool BoxGeometry::moveCorner(Box&, const QString&, const QPointF&);
    template <typename Box>
    friend bool BoxGeometry::setCornersFromBounds(Box&, const QRectF&);

    // The corners are stored as given, so the start may lie to the right of or below the end; the
    // hit tests go through normalizedBox first.
    QPointF m_startPoint{0, 0};
    QPointF m_endPoint{100, 100};
    Shape m_shape = Shape::Ellipse;
};
