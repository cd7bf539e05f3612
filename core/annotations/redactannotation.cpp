/*
 * Keeps a redaction box as two corners, an effect type and an intensity, and hands the box
 * arithmetic to BoxGeometry and the effect's strength to RedactStrength. Each setter emits only on
 * a real change, and the corner setters follow their own signal with geometryChanged. The
 * constructor turns geometryChanged and intensityChanged into strengthChanged, since blurSigma and
 * blockSize are worked out from both on each read and are never stored.
 */
#include "redactannotation.h"

#include "editortypes.h"
#include "redactstrength.h"

namespace {

constexpr double kBaseTolerance = 5.0;

} // namespace

RedactAnnotation::RedactAnnotation(QObject* parent)
    : Annotation(parent)
{
    connect(this, &RedactAnnotation::geometryChanged, this, &RedactAnnotation::strengthChanged);
    connect(this, &RedactAnnotation::intensityChanged, this, &RedactAnnotation::strengthChanged);
}

void RedactAnnotation::setStartPoint(const QPointF& point)
{
    if (!assignIfChanged(m_startPoint, point))
        return;
    emit startPointChanged();
    emit geometryChanged();
}

void RedactAnnotation::setEndPoint(const QPointF& point)
{
    if (!assignIfChanged(m_endPoint, point))
        return;
    emit endPointChanged();
    emit geometryChanged();
}

void RedactAnnotation::setEffectType(EffectType effectType)
{
    if (assignIfChanged(m_effectType, effectType))
        emit effectTypeChanged();
}

void RedactAnnotation::setIntensity(double intensity)
{
    if (assignIfChanged(m_intensity, intensity))
        emit intensityChanged();
}

double RedactAnnotation::blurSigma() const
{
    return RedactStrength::blurSigma(m_intensity, BoxGeometry::normalizedBox(m_startPoint, m_endPoint).size());
}

// At intensity 10, a region of 300 by 60 gives 10 from the intensity and 60 / 3 = 20 from the
// region; the larger, 20, wins.
double RedactAnnotation::blockSize() const
{
    return RedactStrength::blockSize(m_intensity, BoxGeometry::normalizedBox(m_startPoint, m_endPoint).size());
}

QString RedactAnnotation::type() const
{
    return EditorTypes::redactType();
}

AnnotationSpec RedactAnnotation::spec() const
{
    return BoxGeometry::boxSpec(QStringLiteral("Redact Region"), QStringLiteral("icons/redact.qml"),
                                QStringLiteral("redact"));
}

QList<ControlPoint> RedactAnnotation::getControlPoints() const
{
    return BoxGeometry::cornerControlPoints(m_startPoint, m_endPoint);
}

bool RedactAnnotation::updateControlPoint(const QString& id, const QPointF& position)
{
    return BoxGeometry::moveCorner(*this, id, position);
}

void RedactAnnotation::onControlPointChanged(const QString&)
{
}

bool RedactAnnotation::updateFromBounds(const QRectF& bounds, EditorTypes::ResizeSource)
{
    return BoxGeometry::setCornersFromBounds(*this, bounds);
}

// The box grows by the scaled tolerance first, so a click slightly outside its edge still hits.
bool RedactAnnotation::containsPoint(const QPointF& point, double toleranceScale) const
{
    return BoxGeometry::isInsideGrown(BoxGeometry::normalizedBox(m_startPoint, m_endPoint), point,
                                      getScaledTolerance(kBaseTolerance, toleranceScale));
}

bool RedactAnnotation::intersectsRect(const QRectF& rect) const
{
    return BoxGeometry::overlaps(BoxGeometry::normalizedBox(m_startPoint, m_endPoint), rect);
}
