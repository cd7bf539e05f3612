/*
 * Declares a line whose whole geometry is three points, with width, cap, colour and shadow as
 * style beside them. The points can change through the property setters or through handle ids
 * passed to updateControlPoint, and either way geometryChanged is emitted last, after the signals
 * of the points that changed. Moving an end can therefore change the control point too. The hit
 * tests derive the curve from the points when called, so there is no cached path to refresh.
 */
#pragma once

#include "annotation.h"

#include <QColor>
#include <QPointF>

// A stroked line from a start to an end point, optionally bent into a quadratic curve through its
// control point.
class LineAnnotation : public Annotation
{
    Q_OBJECT
    QML_ELEMENT

    Q_CLASSINFO("startPoint.displayName", "Start Point")
    Q_CLASSINFO("startPoint.tooltip", "Starting point of the line")
    Q_CLASSINFO("startPoint.icon", "")
    Q_CLASSINFO("startPoint.uiOrder", "0")
    Q_CLASSINFO("startPoint.group", "")
    Q_CLASSINFO("endPoint.displayName", "End Point")
    Q_CLASSINFO("endPoint.tooltip", "Ending point of the line")
    Q_CLASSINFO("endPoint.icon", "")
    Q_CLASSINFO("endPoint.uiOrder", "0")
    Q_CLASSINFO("endPoint.group", "")
    Q_CLASSINFO("controlPoint.displayName", "Control Point")
    Q_CLASSINFO("controlPoint.tooltip", "Control point for curved line")
    Q_CLASSINFO("controlPoint.icon", "")
    Q_CLASSINFO("controlPoint.uiOrder", "0")
    Q_CLASSINFO("controlPoint.group", "")
    Q_CLASSINFO("strokeWidth.displayName", "Width")
    Q_CLASSINFO("strokeWidth.tooltip", "Stroke width")
    Q_CLASSINFO("strokeWidth.icon", "icons/stroke_width.qml")
    Q_CLASSINFO("strokeWidth.min", "0.1")
    Q_CLASSINFO("strokeWidth.max", "40.0")
    Q_CLASSINFO("strokeWidth.uiOrder", "1")
    Q_CLASSINFO("strokeWidth.group", "")
    Q_CLASSINFO("capStyle.displayName", "Cap")
    Q_CLASSINFO("capStyle.tooltip", "Line cap style")
    Q_CLASSINFO("capStyle.icon", "")
    Q_CLASSINFO("capStyle.uiOrder", "2")
    Q_CLASSINFO("capStyle.group", "")
    Q_CLASSINFO("color.displayName", "Color")
    Q_CLASSINFO("color.tooltip", "Annotation color")
    Q_CLASSINFO("color.icon", "")
    Q_CLASSINFO("color.uiOrder", "100")
    Q_CLASSINFO("color.group", "")
    Q_CLASSINFO("shadowEnabled.displayName", "Shadow")
    Q_CLASSINFO("shadowEnabled.tooltip", "Enable drop shadow")
    Q_CLASSINFO("shadowEnabled.icon", "icons/shadow.qml")
    Q_CLASSINFO("shadowEnabled.uiOrder", "90")
    Q_CLASSINFO("shadowEnabled.group", "shadow")

    Q_PROPERTY(QPointF startPoint READ startPoint WRITE setStartPoint NOTIFY startPointChanged DESIGNABLE false)
    Q_PROPERTY(QPointF endPoint READ endPoint WRITE setEndPoint NOTIFY endPointChanged DESIGNABLE false)
    Q_PROPERTY(QPointF controlPoint READ controlPoint WRITE setControlPoint NOTIFY controlPointChanged
                   DESIGNABLE false)
    Q_PROPERTY(double strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY strokeWidthChanged)
    Q_PROPERTY(CapStyle capStyle READ capStyle WRITE setCapStyle NOTIFY capStyleChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(bool shadowEnabled READ shadowEnabled WRITE setShadowEnabled NOTIFY shadowEnabledChanged)

public:
    // The numbers are what an integer from QML or the property system is matched against, so
    // renumbering changes its meaning.
    enum CapStyle { Round = 0, Square = 1 };
    Q_ENUM(CapStyle)

    explicit LineAnnotation(QObject* parent = nullptr);

    QPointF startPoint() const { return m_startPoint; }
    // Setting the point it already has does nothing; otherwise a straight line stays straight
    // because its control point follows.
    void setStartPoint(const QPointF& point);
    QPointF endPoint() const { return m_endPoint; }
    void setEndPoint(const QPointF& point);
    QPointF controlPoint() const { return m_controlPoint; }
    // Leaves both ends alone. Code that sets all three points should set this one last, as either
    // end setter may overwrite it.
    void setControlPoint(const QPointF& point);
    double strokeWidth() const { return m_strokeWidth; }
    void setStrokeWidth(double width);
    CapStyle capStyle() const { return m_capStyle; }
    void setCapStyle(CapStyle style);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    bool shadowEnabled() const { return m_shadowEnabled; }
    void setShadowEnabled(bool enabled);

    QString type() const override;
    AnnotationSpec spec() const override;
    // Gives the handles "start", "end" and "control"; the last one's position generally differs
    // from controlPoint().
    QList<ControlPoint> getControlPoints() const override;
    bool updateControlPoint(const QString& id, const QPointF& position) override;
    // Has nothing left to do, since updateControlPoint already stores the points and emits their
    // signals.
    void onControlPointChanged(const QString& id) override;
    // Measures to the drawn curve itself, so a point anywhere along the stroke hits.
    bool containsPoint(const QPointF& point, double toleranceScale = 1.0) const override;
    // True when the marquee touches any part of the drawn curve.
    bool intersectsRect(const QRectF& rect) const override;
    void fromCbor(const QCborMap& map) override;

signals:
    void startPointChanged();
    void endPointChanged();
    // Also emitted when moving an end recentres the control point, even if only that end was set.
    void controlPointChanged();
    void strokeWidthChanged();
    void capStyleChanged();
    void colorChanged();
    void shadowEnabledChanged();

private:
    // The centre line as a list of points, without the stroke's width; callers add that as a
    // distance.
    QList<QPointF> drawnPath() const;
    // The field must be m_startPoint or m_endPoint, because the new mid-chord is computed from
    // those members after the write, and the signal must be the one belonging to that field.
    void moveEnd(QPointF& field, const QPointF& point, void (LineAnnotation::*changed)());
    // Unlike moveEnd it has no early return for an unchanged position, and it straightens a slight
    // bend within the snap distance. A larger bend keeps its control point where it is while the
    // end moves.
    void dragEnd(QPointF& field, const QString& id, const QPointF& position, void (LineAnnotation::*changed)());
    // Takes the handle's position on the curve, whereas setControlPoint takes the control point
    // itself.
    void dragControl(const QString& id, const QPointF& position);

    QPointF m_startPoint;
    QPointF m_endPoint {100.0, 0.0};
    // Starts on the start point, which getControlPoints and dragEnd treat as a straight line; the
    // first move of an end by dragging puts it at mid-chord.
    QPointF m_controlPoint;
    double m_strokeWidth = 12.0;
    CapStyle m_capStyle = Round;
    QColor m_color {0xA2, 0xEA, 0xEB};
    bool m_shadowEnabled = true;
};
