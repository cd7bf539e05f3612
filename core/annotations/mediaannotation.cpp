/*
 * Keeps an image's two box corners, its asset reference and its original pixel size, and hands the
 * box work to the BoxGeometry helpers. Setters signal only when the value really changes, and the
 * two corner setters also raise geometryChanged. Storing adds three values to the base class's
 * list; loading runs the base class first and then writes the asset members directly. The corners
 * may be stored in either order, so hit tests normalise the box before using it.
 */
#include "mediaannotation.h"

#include "cborserializationutils.h"
#include "editortypes.h"

MediaAnnotation::MediaAnnotation(QObject* parent)
    : Annotation(parent)
{
}

void MediaAnnotation::setStartPoint(const QPointF& point)
{
    if (!assignIfChanged(m_startPoint, point))
        return;
    emit startPointChanged();
    emit geometryChanged();
}

void MediaAnnotation::setEndPoint(const QPointF& point)
{
    if (!assignIfChanged(m_endPoint, point))
        return;
    emit endPointChanged();
    emit geometryChanged();
}

void MediaAnnotation::setAssetId(const QString& assetId)
{
    if (assignIfChanged(m_assetId, assetId))
        emit assetIdChanged();
}

// No geometryChanged here: the original size feeds only the aspect ratio and never moves the box.
void MediaAnnotation::setOriginalWidth(int width)
{
    if (assignIfChanged(m_originalWidth, width))
        emit originalWidthChanged();
}

void MediaAnnotation::setOriginalHeight(int height)
{
    if (assignIfChanged(m_originalHeight, height))
        emit originalHeightChanged();
}

void MediaAnnotation::setShadowEnabled(bool enabled)
{
    if (assignIfChanged(m_shadowEnabled, enabled))
        emit shadowEnabledChanged();
}

QString MediaAnnotation::type() const
{
    return EditorTypes::mediaType();
}

AnnotationSpec MediaAnnotation::spec() const
{
    return BoxGeometry::boxSpec(QStringLiteral("Add Media"), QStringLiteral("icons/media.qml"),
                                QStringLiteral("media"));
}

QList<ControlPoint> MediaAnnotation::getControlPoints() const
{
    return BoxGeometry::cornerControlPoints(m_startPoint, m_endPoint);
}

bool MediaAnnotation::updateControlPoint(const QString& id, const QPointF& position)
{
    return BoxGeometry::moveCorner(*this, id, position);
}

// Nothing to follow up: updateControlPoint has already passed the move to BoxGeometry.
void MediaAnnotation::onControlPointChanged(const QString&)
{
}

bool MediaAnnotation::updateFromBounds(const QRectF& bounds, EditorTypes::ResizeSource)
{
    return BoxGeometry::setCornersFromBounds(*this, bounds);
}

bool MediaAnnotation::containsPoint(const QPointF& point, double) const
{
    // Media is hit only inside its box, at any zoom.
    const QRectF box = BoxGeometry::normalizedBox(m_startPoint, m_endPoint);
    // A box without area, such as two corners on one vertical line, cannot be hit, even by a point
    // exactly on it.
    if (box.width() <= 0 || box.height() <= 0)
        return false;
    return BoxGeometry::isInside(box, point);
}

bool MediaAnnotation::intersectsRect(const QRectF& rect) const
{
    return BoxGeometry::overlaps(BoxGeometry::normalizedBox(m_startPoint, m_endPoint), rect);
}

// Plain invokable without a change signal, so a QML binding that calls it must also read
// originalWidth or originalHeight to be re-evaluated.
double MediaAnnotation::originalAspectRatio() const
{
    if (m_originalHeight < 1)
        return 1.0;
    // The cast avoids integer division: 1920 by 1080 gives about 1.78, not 1.
    return static_cast<double>(m_originalWidth) / m_originalHeight;
}

void MediaAnnotation::readStoredValues(QList<StoredAnnotation::Value>* values) const
{
    Annotation::readStoredValues(values);
    values->append({QStringLiteral("assetId"), {}, {}, QCborValue(m_assetId)});
    values->append({QStringLiteral("originalWidth"), {}, {}, QCborValue(m_originalWidth)});
    values->append({QStringLiteral("originalHeight"), {}, {}, QCborValue(m_originalHeight)});
}

void MediaAnnotation::fromCbor(const QCborMap& map)
{
    Annotation::fromCbor(map);
    // The asset fields are read once more, directly and without change signals: a form that
    // lacks them leaves the annotation without an asset.
    m_assetId = map.value(QLatin1String("assetId")).toString();
    // A missing or unreadable size becomes 0, which originalAspectRatio answers with 1 when it is
    // the height.
    const auto storedSize = [&map](QLatin1String key) {
        return CborSerializationUtils::readInt(map.value(key)).value_or(0);
    };
    m_originalWidth = storedSize(QLatin1String("originalWidth"));
    m_originalHeight = storedSize(QLatin1String("originalHeight"));
}
