/*
 * Declares a media item whose state is two corner points, an asset id, the original pixel size and
 * a shadow switch. Each value is a notifying Qt property, described by class info entries that
 * start with the property's name. The placement box and the original size are independent:
 * resizing changes the corners and leaves the original size as it was. Of the six properties only
 * shadowEnabled stays designable, so code that filters on that flag passes over the other five.
 */
#pragma once

#include "annotation.h"
#include "boxgeometry.h"

#include <QPointF>
#include <QString>
#include <QtQml/qqmlregistration.h>

// An imported image, held by the document's asset store, placed in the box between two corners.
class MediaAnnotation : public Annotation
{
    Q_OBJECT
    QML_ELEMENT

    Q_CLASSINFO("startPoint.displayName", "Start Point")
    Q_CLASSINFO("startPoint.tooltip", "Top-left corner of the media")
    Q_CLASSINFO("startPoint.icon", "")
    Q_CLASSINFO("startPoint.uiOrder", "0")
    Q_CLASSINFO("startPoint.group", "")
    Q_CLASSINFO("endPoint.displayName", "End Point")
    Q_CLASSINFO("endPoint.tooltip", "Bottom-right corner of the media")
    Q_CLASSINFO("endPoint.icon", "")
    Q_CLASSINFO("endPoint.uiOrder", "0")
    Q_CLASSINFO("endPoint.group", "")
    Q_CLASSINFO("assetId.displayName", "Asset ID")
    Q_CLASSINFO("assetId.tooltip", "UUID reference to media asset")
    Q_CLASSINFO("assetId.icon", "")
    Q_CLASSINFO("assetId.uiOrder", "0")
    Q_CLASSINFO("assetId.group", "")
    Q_CLASSINFO("originalWidth.displayName", "Original Width")
    Q_CLASSINFO("originalWidth.tooltip", "Original media width in pixels")
    Q_CLASSINFO("originalWidth.icon", "")
    Q_CLASSINFO("originalWidth.uiOrder", "0")
    Q_CLASSINFO("originalWidth.group", "")
    Q_CLASSINFO("originalHeight.displayName", "Original Height")
    Q_CLASSINFO("originalHeight.tooltip", "Original media height in pixels")
    Q_CLASSINFO("originalHeight.icon", "")
    Q_CLASSINFO("originalHeight.uiOrder", "0")
    Q_CLASSINFO("originalHeight.group", "")
    Q_CLASSINFO("shadowEnabled.displayName", "Shadow")
    Q_CLASSINFO("shadowEnabled.tooltip", "Enable drop shadow")
    Q_CLASSINFO("shadowEnabled.icon", "icons/shadow.qml")
    Q_CLASSINFO("shadowEnabled.uiOrder", "90")
    Q_CLASSINFO("shadowEnabled.group", "shadow")

    Q_PROPERTY(QPointF startPoint READ startPoint WRITE setStartPoint NOTIFY startPointChanged DESIGNABLE false)
    Q_PROPERTY(QPointF endPoint READ endPoint WRITE setEndPoint NOTIFY endPointChanged DESIGNABLE false)
    Q_PROPERTY(QString assetId READ assetId WRITE setAssetId NOTIFY assetIdChanged DESIGNABLE false)
    Q_PROPERTY(int originalWidth READ originalWidth WRITE setOriginalWidth NOTIFY originalWidthChanged
                   DESIGNABLE false)
    Q_PROPERTY(int originalHeight READ originalHeight WRITE setOriginalHeight NOTIFY originalHeightChanged
                   DESIGNABLE false)
    Q_PROPERTY(bool shadowEnabled READ shadowEnabled WRITE setShadowEnabled NOTIFY shadowEnabledChanged)

public:
    explicit MediaAnnotation(QObject* parent = nullptr);

    QPointF startPoint() const { return m_startPoint; }
    // The corners are stored as given and not reordered, so dragging one past the other leaves the
    // start point right of or below the end point. Code that needs a proper rectangle has to
    // normalise first.
    void setStartPoint(const QPointF& point);
    QPointF endPoint() const { return m_endPoint; }
    void setEndPoint(const QPointF& point);
    QString assetId() const { return m_assetId; }
    void setAssetId(const QString& assetId);
    int originalWidth() const { return m_originalWidth; }
    void setOriginalWidth(int width);
    int originalHeight() const { return m_originalHeight; }
    void setOriginalHeight(int height);
    bool shadowEnabled() const { return m_shadowEnabled; }
    void setShadowEnabled(bool enabled);

    // Width over height of the original image; 1 when the height is unknown.
    Q_INVOKABLE double originalAspectRatio() const;

    QString type() const override;
    AnnotationSpec spec() const override;
    QList<ControlPoint> getControlPoints() const override;
    bool updateControlPoint(const QString& id, const QPointF& position) override;
    void onControlPointChanged(const QString& id) override;
    // The source is accepted for the interface only; media resizes the same way whatever caused
    // the change.
    bool updateFromBounds(const QRectF& bounds,
                          EditorTypes::ResizeSource source = EditorTypes::ResizeSource::None) override;
    // toleranceScale has no effect for media, as the hit area is the box itself with no margin
    // around it.
    bool containsPoint(const QPointF& point, double toleranceScale = 1.0) const override;
    bool intersectsRect(const QRectF& rect) const override;
    void readStoredValues(QList<StoredAnnotation::Value>* values) const override;
    // Replaces the asset id and original size without emitting their signals, so a view already
    // bound to them is not told by this step.
    void fromCbor(const QCborMap& map) override;

signals:
    void startPointChanged();
    void endPointChanged();
    void assetIdChanged();
    void originalWidthChanged();
    void originalHeightChanged();
    void shadowEnabledChanged();

private:
    // These friend templates are instantiated with this class as Box and may reach its private
    // members. Check them before renaming or retyping the corner fields.
    template <typename Box>
    friend bool BoxGeometry::moveCorner(Box&, const QString&, const QPointF&);
    template <typename Box>
    friend bool BoxGeometry::setCornersFromBounds(Box&, const QRectF&);

    // Until corners are set or loaded, the box is 100 by 100 at the origin, so a new item already
    // has an area that can be hit.
    QPointF m_startPoint{0, 0};
    QPointF m_endPoint{100, 100};
    // Empty means that no asset is attached.
    QString m_assetId;
    // 0 stands for an unknown size, both before the setters run and after loading data without
    // one.
    int m_originalWidth = 0;
    int m_originalHeight = 0;
    bool m_shadowEnabled = true;
};
