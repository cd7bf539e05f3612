#pragma once

#include "annotation.h"
#include "perfectfreehand.h"
#include "strokepoint.h"

#include <QCborArray>
#include <QList>
#include <QRectF>
#include <QVariantList>

// The abstract base of pen and highlighter strokes: an ordered list of points with pressures that
// is simplified when a stroke is finished, scaled on resize and drawn by the stroke renderer.
class FreehandAnnotation : public Annotation
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("FreehandAnnotation is an abstract base class")

    Q_PROPERTY(QVariantList strokeData READ strokeDataVariant WRITE setStrokeDataVariant NOTIFY strokeDataChanged
                   DESIGNABLE false)
    Q_PROPERTY(int pointCount READ pointCount NOTIFY strokeDataChanged DESIGNABLE false)
    Q_PROPERTY(QRectF pointBounds READ computeBounds NOTIFY geometryChanged DESIGNABLE false)
    Q_PROPERTY(bool constrained READ constrained WRITE setConstrained NOTIFY constrainedChanged DESIGNABLE false)

public:
    explicit FreehandAnnotation(QObject* parent = nullptr);

    void setResizing(bool resizing) override;
    void finalizeCreation() override;
    QList<ControlPoint> getControlPoints() const override;
    bool updateControlPoint(const QString& id, const QPointF& position) override;
    void onControlPointChanged(const QString& id) override;
    bool updateFromBounds(const QRectF& bounds, EditorTypes::ResizeSource source) override;
    bool containsPoint(const QPointF& point, double toleranceScale) const override;
    bool intersectsRect(const QRectF& rect) const override;
    QRectF localBoundingRect() const override;
    std::optional<QCborValue> encodeStoredProperty(const QMetaProperty& property) const override;
    // A stored stroke keeps at most MaxLoadedPoints points; the rest of a longer one is dropped with a warning.
    void fromCbor(const QCborMap& map) override;
    static constexpr qsizetype MaxLoadedPoints = 250000;
    virtual PerfectFreehand::StrokeOptions getFreehandOptions() const = 0;

    // Three numbers per point: x, y and pressure.
    QVariantList strokeDataVariant() const;
    // Replaces the stroke; a list that is not a whole number of points is refused.
    void setStrokeDataVariant(const QVariantList& data);

    const QList<StrokePoint>& points() const { return m_points; }
    int pointCount() const { return int(m_points.size()); }
    void addPoint(double x, double y, double pressure);
    Q_INVOKABLE void setStrokeEndpoints(double x1, double y1, double x2, double y2);

    bool constrained() const { return m_constrained; }
    void setConstrained(bool constrained);

    // Counts the changes of the stroke that appending points cannot express, so that a renderer
    // can tell a replaced stroke from a longer one.
    quint64 strokeRevision() const { return m_strokeRevision; }

    // Announces a change of an input of the outline (width, thinning).
    void invalidateOutline();

    // Removes points that lie within tolerance of the path through their neighbours, measuring a
    // change of pressure as distance too.
    void simplifyPath(double tolerance);
    void rdpSimplify(const QList<StrokePoint>& points, double tolerance, qsizetype start, qsizetype end,
                     QList<bool>& keep) const;

    // The pending resize target while one is held, else the box around the points.
    QRectF computeBounds() const;

signals:
    void strokeDataChanged();
    void constrainedChanged();

private:
    QRectF pointsBoundingRect() const;
    // Maps every point from the old box into the target; an axis thinner than 0.001 keeps its scale.
    void mapPoints(const QRectF& from, const QRectF& to);
    void applyPendingBounds();
    void emitStrokeReplaced();
    // For edits that change points other than by appending.
    void pointsReplaced();
    QList<QPointF> pathPositions() const;

    QList<StrokePoint> m_points;
    // The stored form of the points, kept up to date while points are appended and rebuilt on the
    // next save after any other change, so that a save does not encode every stroke anew.
    mutable QCborArray m_encodedStroke;
    mutable bool m_encodedStrokeValid = true;
    bool m_constrained = false;
    QRectF m_pendingBounds;
    bool m_hasPendingBounds = false;
    quint64 m_strokeRevision = 0;
};
