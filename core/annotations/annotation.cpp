/*
 * Holds the behaviour that annotation types share. For writing, toCbor() goes through
 * readStored(), which gathers the values with readStoredValues() and hands them on with the type
 * and the kept fields. For reading, fromCbor() fills the properties, and keepStoredFields() must
 * follow it with the same map. connectAllPropertySignals() joins the notify signals into
 * anyPropertyChanged. Subclasses adapt single steps by overriding the virtual methods.
 */
#include "annotation.h"

#include "logger.h"
#include "propertymetadatacollector.h"
#include "propertyserializer.h"

#include <QMetaMethod>
#include <QMetaProperty>

#include <algorithm>

Annotation::Annotation(QObject* parent)
    : QObject(parent)
{
}

void Annotation::setResizing(bool resizing)
{
    if (m_resizing == resizing)
        return;
    m_resizing = resizing;
    emit resizingChanged();
}

void Annotation::finalizeCreation()
{
    connectAllPropertySignals();
}

QVariantMap Annotation::properties() const
{
    const AnnotationSpec toolSpec = spec();
    return {
        {QStringLiteral("tooltip"), toolSpec.tooltip},
        {QStringLiteral("icon"), toolSpec.icon},
        {QStringLiteral("cursor"), toolSpec.cursor},
        {QStringLiteral("requiredPoints"), toolSpec.requiredPoints},
        {QStringLiteral("controlPointVisibility"), toolSpec.controlPointVisibility},
        {QStringLiteral("showBoundingBox"), toolSpec.showBoundingBox},
        {QStringLiteral("editable"), toolSpec.editable},
        {QStringLiteral("continuousDrawing"), toolSpec.continuousDrawing},
        {QStringLiteral("defaultsGroup"), toolSpec.defaultsGroup},
        {QStringLiteral("configurableProperties"),
         PropertyMetadataCollector::collectDesignableProperties(this, &Annotation::staticMetaObject)},
    };
}

bool Annotation::updateControlPoint(const QString& id, const QPointF& position)
{
    const QList<ControlPoint> points = getControlPoints();
    const bool known = std::any_of(points.cbegin(), points.cend(),
                                   [&id](const ControlPoint& point) { return point.id == id; });
    if (!known)
        return false;
    // The hook gets only the id and the position goes out with the signal, so a type that places
    // its points from the position overrides the whole method, as ArrowAnnotation does.
    onControlPointChanged(id);
    emit controlPointUpdated(id, position);
    return true;
}

bool Annotation::updateFromBounds(const QRectF&, EditorTypes::ResizeSource)
{
    // The default for types that take no new size from their bounds: nothing changes and no signal
    // is sent.
    return false;
}

QRectF Annotation::localBoundingRect() const
{
    const QList<ControlPoint> points = getControlPoints();
    // first() needs a non-empty list, so this check must stay ahead of it.
    if (points.isEmpty())
        return QRectF(0, 0, 0, 0);

    QPointF topLeft = points.first().position;
    QPointF bottomRight = topLeft;
    // Points at (10, 40) and (30, 5) give the top left (10, 5) and a size of 20 by 35. Only the
    // control points count, so a stroke's width adds nothing.
    for (const ControlPoint& point : points) {
        topLeft.setX(std::min(topLeft.x(), point.position.x()));
        topLeft.setY(std::min(topLeft.y(), point.position.y()));
        bottomRight.setX(std::max(bottomRight.x(), point.position.x()));
        bottomRight.setY(std::max(bottomRight.y(), point.position.y()));
    }
    return QRectF(topLeft, bottomRight);
}

QCborMap Annotation::toCbor() const
{
    return readStored()->map();
}

std::shared_ptr<const StoredAnnotation> Annotation::readStored() const
{
    QList<StoredAnnotation::Value> values;
    // The count takes in inherited properties and ones that are not stored, so it is only an
    // estimate of the list's size.
    values.reserve(metaObject()->propertyCount());
    readStoredValues(&values);
    return std::make_shared<const StoredAnnotation>(type(), std::move(values), m_storedFields);
}

void Annotation::readStoredValues(QList<StoredAnnotation::Value>* values) const
{
    PropertySerializer::readAnnotation(this, values);
}

std::optional<QCborValue> Annotation::encodeStoredProperty(const QMetaProperty&) const
{
    return std::nullopt;
}

void Annotation::fromCbor(const QCborMap& map)
{
    const QString storedType = map.value(QStringLiteral("type")).toString();
    // A different type is only logged; the properties are read from the map all the same.
    if (storedType != type())
        KLOG_INFO(QStringLiteral("Annotation"), QStringLiteral("Type mismatch: expected \"%1\" got \"%2\"").arg(type(), storedType));
    PropertySerializer::deserializeAnnotation(this, map);
}

void Annotation::keepStoredFields(const QCborMap& read)
{
    // Compared with what the annotation writes of its own, nothing kept from an earlier read.
    m_storedFields = StoredFields();
    m_storedFields = StoredFields(read, toCbor(), olderStoredFields());
}

QCborMap Annotation::withTextCut(const QCborMap& map, qsizetype count)
{
    const QString key = QStringLiteral("text");
    const QString whole = map.value(key).toString();
    // A map without a text gives an empty string here and is returned as it is.
    if (whole.size() <= count)
        return map;
    // With a count of 5 and a surrogate pair at indexes 4 and 5, the unit at 4 is a high
    // surrogate, so 4 units are kept and the pair goes as a whole.
    const qsizetype kept = count > 0 && whole.at(count - 1).isHighSurrogate() ? count - 1 : count;
    KLOG_WARN(QStringLiteral("Annotation"), QStringLiteral("Text of %1 characters cut to %2").arg(whole.size()).arg(kept));
    QCborMap cut = map;
    cut.insert(key, whole.left(kept));
    return cut;
}

void Annotation::connectAllPropertySignals()
{
    const QMetaObject* meta = metaObject();
    // Looked up by its text signature, which must follow any renaming of the signal; otherwise the
    // method returns here and connects nothing.
    const int signalIndex = meta->indexOfSignal("anyPropertyChanged()");
    if (signalIndex < 0)
        return;
    const QMetaMethod anyChanged = meta->method(signalIndex);
    // Runs from index 0, so the base's own properties, such as resizing, also raise
    // anyPropertyChanged. The unique connections let the method run again without doubling any.
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        // Several properties may share one signal (the geometry's): it stands for one change.
        if (property.hasNotifySignal())
            connect(this, property.notifySignal(), this, anyChanged, Qt::UniqueConnection);
    }
}

double Annotation::getScaledTolerance(double baseTolerance, double toleranceScale) const
{
    return baseTolerance * toleranceScale;
}

bool Annotation::assignIfChanged(double& field, double value)
{
    // The tolerance is relative to the values, so it gives no slack around zero: a step from 0.0
    // to 1e-15 counts as a change. NaN compares unequal to everything and so always counts as one.
    if (qFuzzyCompare(field, value))
        return false;
    field = value;
    return true;
}

bool Annotation::assignIfChanged(QPointF& field, const QPointF& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}
