#pragma once

#include "freehandannotation.h"
#include "strokevertex.h"

#include <QColor>
#include <QList>
#include <QMatrix4x4>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QSGGeometry>

#include <optional>

// Draws one freehand annotation on the GPU as a list of tapered capsules, two triangles per segment.
// While a stroke is drawn only the new points are turned into geometry; any other change rebuilds
// the finished outline, of a bounded number of segments however many points it has; a resize scales the
// existing geometry by a matrix until it ends.
// The leading segments, in whole chunks of settledChunkSegments, form the settled part, which a
// StrokeSettledPart can draw once into a texture while tailOnly leaves only the rest to this item.
class StrokeRenderer : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(FreehandAnnotation* annotation READ annotation WRITE setAnnotation NOTIFY annotationChanged)
    Q_PROPERTY(QColor strokeColor READ strokeColor WRITE setStrokeColor NOTIFY strokeColorChanged)
    Q_PROPERTY(QRectF strokeBounds READ strokeBounds NOTIFY strokeBoundsChanged)
    Q_PROPERTY(bool tailOnly READ tailOnly WRITE setTailOnly NOTIFY tailOnlyChanged)
    Q_PROPERTY(int settledVertexCount READ settledVertexCount NOTIFY settledChanged)
    Q_PROPERTY(QRectF settledBounds READ settledBounds NOTIFY settledChanged)

public:
    static const QSGGeometry::Attribute StrokeAttributes[5];
    static const QSGGeometry::AttributeSet StrokeAttributeSet;
    static constexpr int settledChunkSegments = 128;

    explicit StrokeRenderer(QQuickItem* parent = nullptr);

    FreehandAnnotation* annotation() const { return m_annotation; }
    void setAnnotation(FreehandAnnotation* annotation);
    QColor strokeColor() const { return m_strokeColor; }
    void setStrokeColor(const QColor& color);
    // The area the geometry covers, in annotation coordinates.
    QRectF strokeBounds() const { return m_strokeBounds; }
    // Whether this item draws only the segments past the settled part.
    bool tailOnly() const { return m_tailOnly; }
    void setTailOnly(bool tailOnly);
    // The leading vertices that make whole chunks, and the whole pixels they cover, in annotation
    // coordinates; empty with no settled vertex.
    int settledVertexCount() const { return m_settledVertexCount; }
    QRectF settledBounds() const { return m_settledBounds; }

    // The triangles built so far, six vertices per segment.
    const QList<StrokeVertex>& vertices() const { return m_vertices; }

signals:
    void annotationChanged();
    void strokeColorChanged();
    void strokeBoundsChanged();
    void tailOnlyChanged();
    // The settled vertices or their colour changed.
    void settledChanged();

public slots:
    void onStrokeDataChanged();
    void onResizingChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;

private:
    void rebuildFullGeometry();
    void appendLiveVertices(int from, int to);
    void syncLiveState();
    void handleResizeUpdate();
    static void thinToSegmentBudget(QList<QPointF>& centres, QList<double>& radii);
    void subdivideCatmullRom(const QList<QPointF>& points, const QList<double>& radii, int segments,
                             QList<QPointF>& outPoints, QList<double>& outRadii) const;
    void appendCapsuleQuad(const QPointF& a, double ra, const QPointF& b, double rb);
    struct LiveStep
    {
        QPointF position;
        double radius = 0.0;
        double pressure = 0.0;
        double length = 0.0;
    };
    // The smoothed step of the live state towards a sample; none when it is too short to count.
    std::optional<LiveStep> nextLiveStep(const StrokePoint& sample, const PerfectFreehand::StrokeOptions& options) const;
    void commitLiveStep(const LiveStep& step);
    void resetLiveState();
    void forceFullRebuild();
    void clearGeometry();
    void updateItemSize();
    // Called after every change of the vertices; rebuilt tells that the leading ones changed too.
    void updateSettledPart(bool rebuilt);

    QPointer<FreehandAnnotation> m_annotation;
    QColor m_strokeColor;
    QPointF m_liveLastPoint;
    double m_livePressure = 0.5;
    double m_liveLength = 0.0;
    QPointF m_liveQuadEnd;
    double m_liveRadius = 0.0;
    bool m_liveHasRadius = false;
    int m_lastProcessedCount = 0;
    bool m_needsFullRebuild = true;
    QList<StrokeVertex> m_vertices;
    int m_uploadedVertexCount = 0;
    // The first vertex the node holds; the vertices before it are not drawn here.
    int m_uploadedFirstVertex = 0;
    bool m_tailOnly = false;
    int m_settledVertexCount = 0;
    QRectF m_settledBounds;
    QRectF m_strokeBounds;
    bool m_hasStrokeBounds = false;
    bool m_resizeActive = false;
    QRectF m_boundsAtResizeStart;
    QRectF m_pointBoundsAtResizeStart;
    QMatrix4x4 m_resizeTransform;
    int m_resizeFrameCount = 0;
    // The annotation's stroke revision the geometry was built from; another revision means the
    // stroke was replaced rather than extended.
    quint64 m_builtRevision = 0;
};
