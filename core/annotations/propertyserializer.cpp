#include "propertyserializer.h"

#include "annotation.h"
#include "artboardrect.h"
#include "backgroundfill.h"
#include "cborserializationutils.h"
#include "shadow.h"
#include "toggleoption.h"
#include "variableaxes.h"

#include <QCborArray>
#include <QColor>
#include <QHash>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QMutex>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <optional>

namespace {

using Utils = CborSerializationUtils;

const QStringList kAnnotationExclusions = {QStringLiteral("type"), QStringLiteral("properties")};

// ---- writing ----

QString argbText(const QColor& color)
{
    return color.name(QColor::HexArgb);
}

QCborArray toggleOptionToCbor(const ToggleOption& toggle)
{
    QCborArray indices;
    for (const QVariant& index : toggle.indices)
        indices.append(index.toInt());
    return indices;
}

QCborMap variableAxesToCbor(const VariableAxes& axes)
{
    QCborMap map;
    map.insert(QStringLiteral("width"), axes.width);
    map.insert(QStringLiteral("weight"), axes.weight);
    map.insert(QStringLiteral("opticalSize"), axes.opticalSize);
    return map;
}

QCborMap artboardRectToCbor(const ArtboardRect& rect)
{
    QCborMap map;
    map.insert(QStringLiteral("x"), rect.x);
    map.insert(QStringLiteral("y"), rect.y);
    map.insert(QStringLiteral("width"), rect.width);
    map.insert(QStringLiteral("height"), rect.height);
    map.insert(QStringLiteral("locked"), rect.locked);
    map.insert(QStringLiteral("maxValue"), rect.maxValue);
    return map;
}

QCborMap shadowToCbor(const Shadow& shadow)
{
    QCborMap map;
    map.insert(QStringLiteral("opacity"), shadow.opacity);
    map.insert(QStringLiteral("angle"), shadow.angle);
    map.insert(QStringLiteral("blur"), shadow.blur);
    map.insert(QStringLiteral("distance"), shadow.distance);
    map.insert(QStringLiteral("color"), shadow.color.name(QColor::HexRgb));
    return map;
}

QCborMap backgroundFillToCbor(const BackgroundFill& fill)
{
    QCborArray stops;
    for (const QVariant& stop : fill.gradientColors)
        stops.append(argbText(stop.value<QColor>()));

    QCborMap map;
    map.insert(QStringLiteral("type"), fill.type);
    map.insert(QStringLiteral("solidColor"), argbText(fill.solidColor));
    map.insert(QStringLiteral("gradientColors"), stops);
    map.insert(QStringLiteral("noiseScale"), fill.noiseScale);
    map.insert(QStringLiteral("noiseIntensity"), fill.noiseIntensity);
    map.insert(QStringLiteral("presetIndex"), fill.presetIndex);
    map.insert(QStringLiteral("gradientGrain"), fill.gradientGrain);
    map.insert(QStringLiteral("gradientRotation"), fill.gradientRotation);
    map.insert(QStringLiteral("imageMode"), fill.imageMode);
    map.insert(QStringLiteral("imageAssetId"), fill.imageAssetId);
    return map;
}

QCborMap sizeToCbor(const QCborValue& width, const QCborValue& height)
{
    QCborMap map;
    map.insert(QStringLiteral("width"), width);
    map.insert(QStringLiteral("height"), height);
    return map;
}

QCborMap rectFToCbor(const QRectF& rect)
{
    QCborMap map;
    map.insert(QStringLiteral("x"), rect.x());
    map.insert(QStringLiteral("y"), rect.y());
    map.insert(QStringLiteral("width"), rect.width());
    map.insert(QStringLiteral("height"), rect.height());
    return map;
}

QCborValue encodeValue(const QMetaProperty& property, const QVariant& value)
{
    if (property.isEnumType())
        return value.toLongLong();

    const QByteArrayView typeName = property.typeName();
    if (typeName == "ToggleOption")
        return toggleOptionToCbor(value.value<ToggleOption>());
    if (typeName == "VariableAxes")
        return variableAxesToCbor(value.value<VariableAxes>());
    if (typeName == "ArtboardRect")
        return artboardRectToCbor(value.value<ArtboardRect>());
    if (typeName == "Shadow")
        return shadowToCbor(value.value<Shadow>());
    if (typeName == "BackgroundFill")
        return backgroundFillToCbor(value.value<BackgroundFill>());

    switch (value.metaType().id()) {
    case QMetaType::QColor:
        return argbText(value.value<QColor>());
    case QMetaType::QPointF: {
        const QPointF point = value.toPointF();
        return QCborArray{point.x(), point.y()};
    }
    case QMetaType::QSize: {
        const QSize size = value.toSize();
        return sizeToCbor(size.width(), size.height());
    }
    case QMetaType::QSizeF: {
        const QSizeF size = value.toSizeF();
        return sizeToCbor(size.width(), size.height());
    }
    case QMetaType::QRect:
        return Utils::serializeRect(value.toRect());
    case QMetaType::QRectF:
        return rectFToCbor(value.toRectF());
    case QMetaType::QTransform:
        return Utils::serializeTransform(value.value<QTransform>());
    default:
        return QCborValue::fromVariant(value);
    }
}

// ---- reading ----
// Each reader returns an invalid variant when the property must keep its value.

bool isKnownEnumValue(const QMetaEnum& metaEnum, int value)
{
    if (!metaEnum.isFlag())
        return metaEnum.valueToKey(value) != nullptr;
    int allFlags = 0;
    for (int i = 0; i < metaEnum.keyCount(); ++i)
        allFlags |= metaEnum.value(i);
    return (value & ~allFlags) == 0;
}

QVariant readEnum(const QMetaProperty& property, const QCborValue& value)
{
    const std::optional<int> number = Utils::readInt(value);
    if (!number || !isKnownEnumValue(property.enumerator(), *number))
        return {};
    return *number;
}

QVariant readColor(const QCborValue& value)
{
    if (!value.isString() || value.toString().isEmpty())
        return {};
    return QColor::fromString(value.toString());
}

QVariant readToggleOption(const QCborValue& value, const QVariant& current)
{
    ToggleOption toggle;
    toggle.options = current.value<ToggleOption>().options;
    const QCborArray array = value.toArray();
    for (const QCborValue& element : array) {
        const std::optional<int> index = Utils::readInt(element);
        if (!index)
            return {};
        toggle.indices.append(*index);
    }
    return QVariant::fromValue(toggle);
}

QVariant readVariableAxes(const QCborValue& value)
{
    VariableAxes axes;
    if (!value.isMap())
        return QVariant::fromValue(axes);
    const QCborMap map = value.toMap();
    const auto width = Utils::readDouble(map.value(QLatin1String("width")), axes.width);
    const auto weight = Utils::readDouble(map.value(QLatin1String("weight")), axes.weight);
    const auto opticalSize = Utils::readDouble(map.value(QLatin1String("opticalSize")), axes.opticalSize);
    if (!width || !weight || !opticalSize)
        return {};
    axes.width = *width;
    axes.weight = *weight;
    axes.opticalSize = *opticalSize;
    return QVariant::fromValue(axes);
}

QVariant readArtboardRect(const QCborValue& value)
{
    ArtboardRect rect;
    if (!value.isMap())
        return QVariant::fromValue(rect);
    const QCborMap map = value.toMap();
    const auto x = Utils::readInt(map.value(QLatin1String("x")));
    const auto y = Utils::readInt(map.value(QLatin1String("y")));
    const auto width = Utils::readInt(map.value(QLatin1String("width")));
    const auto height = Utils::readInt(map.value(QLatin1String("height")));
    const auto maxValue = Utils::readInt(map.value(QLatin1String("maxValue")), rect.maxValue);
    if (!x || !y || !width || !height || !maxValue)
        return {};
    rect.x = *x;
    rect.y = *y;
    rect.width = *width;
    rect.height = *height;
    rect.locked = map.value(QLatin1String("locked")).isTrue();
    rect.maxValue = *maxValue;
    return QVariant::fromValue(rect);
}

QVariant readShadow(const QCborValue& value)
{
    Shadow shadow;
    if (!value.isMap())
        return QVariant::fromValue(shadow);
    // A stored map carries its own defaults for missing keys, unlike the default value.
    const QCborMap map = value.toMap();
    const auto opacity = Utils::readInt(map.value(QLatin1String("opacity")), 20);
    const auto angle = Utils::readDouble(map.value(QLatin1String("angle")), 90.0);
    const auto blur = Utils::readDouble(map.value(QLatin1String("blur")), 20.0);
    const auto distance = Utils::readDouble(map.value(QLatin1String("distance")), 4.0);
    if (!opacity || !angle || !blur || !distance)
        return {};
    shadow.opacity = *opacity;
    shadow.angle = *angle;
    shadow.blur = *blur;
    shadow.distance = *distance;
    const QCborValue color = map.value(QLatin1String("color"));
    if (color.isString() && !color.toString().isEmpty())
        shadow.color = QColor::fromString(color.toString());
    return QVariant::fromValue(shadow);
}

bool allFinite(std::initializer_list<double> numbers)
{
    for (double number : numbers) {
        if (!std::isfinite(number))
            return false;
    }
    return true;
}

QVariant readBackgroundFill(const QCborValue& value)
{
    if (!value.isMap())
        return QVariant::fromValue(BackgroundFill());
    QVariantMap entries;
    const QCborMap map = value.toMap();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        entries.insert(it.key().toString(), it.value().toVariant());
    const BackgroundFill fill = BackgroundFill::fromVariantMap(entries);
    if (!allFinite({fill.noiseScale, fill.noiseIntensity, fill.gradientGrain, fill.gradientRotation}))
        return {};
    return QVariant::fromValue(fill);
}

QVariant readPointF(const QCborValue& value)
{
    const QCborArray array = value.toArray();
    if (!value.isArray() || array.size() != 2)
        return QPointF(0, 0);
    const auto x = Utils::readDouble(array.at(0));
    const auto y = Utils::readDouble(array.at(1));
    if (!x || !y)
        return {};
    return QPointF(*x, *y);
}

// The four or two fields of a size or rectangle map, each by the given number rule.
template <typename Number, typename Rule>
std::optional<QList<Number>> readFields(const QCborMap& map, std::initializer_list<const char*> keys, Rule rule)
{
    QList<Number> fields;
    for (const char* key : keys) {
        const std::optional<Number> field = rule(map.value(QLatin1String(key)), Number(0));
        if (!field)
            return std::nullopt;
        fields.append(*field);
    }
    return fields;
}

QVariant readSize(const QCborValue& value)
{
    if (!value.isMap())
        return QSize(-1, -1);
    const auto fields = readFields<int>(value.toMap(), {"width", "height"}, &Utils::readInt);
    return fields ? QVariant(QSize(fields->at(0), fields->at(1))) : QVariant();
}

QVariant readSizeF(const QCborValue& value)
{
    if (!value.isMap())
        return QSizeF(-1, -1);
    const auto fields = readFields<double>(value.toMap(), {"width", "height"}, &Utils::readDouble);
    return fields ? QVariant(QSizeF(fields->at(0), fields->at(1))) : QVariant();
}

QVariant readRect(const QCborValue& value)
{
    if (!value.isMap())
        return QRect();
    const auto fields = readFields<int>(value.toMap(), {"x", "y", "width", "height"}, &Utils::readInt);
    return fields ? QVariant(QRect(fields->at(0), fields->at(1), fields->at(2), fields->at(3))) : QVariant();
}

QVariant readRectF(const QCborValue& value)
{
    if (!value.isMap())
        return QRectF(0, 0, 0, 0);
    const auto fields = readFields<double>(value.toMap(), {"x", "y", "width", "height"}, &Utils::readDouble);
    return fields ? QVariant(QRectF(fields->at(0), fields->at(1), fields->at(2), fields->at(3))) : QVariant();
}

QVariant readTransform(const QCborValue& value)
{
    if (!value.isArray())
        return QTransform();
    if (Utils::containsNonFinite(value.toArray()))
        return {};
    return Utils::deserializeTransform(value.toArray());
}

template <typename Number>
QVariant fromOptional(const std::optional<Number>& number)
{
    return number ? QVariant(*number) : QVariant();
}

bool containsNonFiniteNumber(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Double:
        return !std::isfinite(value.toDouble());
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        return std::any_of(list.cbegin(), list.cend(), containsNonFiniteNumber);
    }
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        return std::any_of(map.cbegin(), map.cend(), containsNonFiniteNumber);
    }
    default:
        return false;
    }
}

QVariant readGeneric(const QCborValue& value)
{
    QVariant variant = value.toVariant();
    if (containsNonFiniteNumber(variant))
        return {};
    return variant;
}

// The write narrows the number, so one beyond float range would arrive as an infinity.
QVariant readFloat(const QCborValue& value)
{
    const std::optional<double> number = Utils::readDouble(value);
    if (!number || std::abs(*number) > double(std::numeric_limits<float>::max()))
        return {};
    return *number;
}

QVariant decodeValue(const QMetaProperty& property, const QCborValue& value, const QObject* object)
{
    if (property.isEnumType())
        return readEnum(property, value);

    const QByteArrayView typeName = property.typeName();
    if (typeName == "QColor")
        return readColor(value);
    if (typeName == "ToggleOption")
        return readToggleOption(value, property.read(object));
    if (typeName == "VariableAxes")
        return readVariableAxes(value);
    if (typeName == "ArtboardRect")
        return readArtboardRect(value);
    if (typeName == "Shadow")
        return readShadow(value);
    if (typeName == "BackgroundFill")
        return readBackgroundFill(value);
    if (typeName == "QPointF")
        return readPointF(value);
    if (typeName == "QSize")
        return readSize(value);
    if (typeName == "QSizeF")
        return readSizeF(value);
    if (typeName == "QRect")
        return readRect(value);
    if (typeName == "QRectF")
        return readRectF(value);
    if (typeName == "QTransform")
        return readTransform(value);
    if (typeName == "qreal" || typeName == "double")
        return fromOptional(Utils::readDouble(value));
    if (typeName == "float")
        return readFloat(value);
    if (typeName == "bool")
        return value.isTrue();
    if (typeName == "int")
        return fromOptional(Utils::readInt(value));
    if (typeName == "QString")
        return value.isString() ? value.toString() : QString();
    return readGeneric(value);
}

int firstPropertyIndex(const QMetaObject* base)
{
    return base ? base->propertyCount() : 0;
}

// The stored properties an annotation type's serializeAnnotation walks, found once per type: any thread.
const QList<QMetaProperty>& storedAnnotationProperties(const QMetaObject* metaObject)
{
    static QMutex mutex;
    static QHash<const QMetaObject*, QList<QMetaProperty>> propertiesOf;
    const QMutexLocker locker(&mutex);
    const auto found = propertiesOf.constFind(metaObject);
    if (found != propertiesOf.cend())
        return *found;
    QList<QMetaProperty> properties;
    for (int i = firstPropertyIndex(&QObject::staticMetaObject); i < metaObject->propertyCount(); ++i) {
        const QMetaProperty property = metaObject->property(i);
        if (property.isStored() && !kAnnotationExclusions.contains(QLatin1StringView(property.name())))
            properties.append(property);
    }
    return *propertiesOf.insert(metaObject, properties);
}

// An annotation, when given, is asked first for each value it encodes itself.
QCborMap serializeProperties(const QObject* object, const QMetaObject* base, const QStringList& excluded,
                             const Annotation* annotation)
{
    QCborMap map;
    if (!object)
        return map;
    const QMetaObject* metaObject = object->metaObject();
    for (int i = firstPropertyIndex(base); i < metaObject->propertyCount(); ++i) {
        const QMetaProperty property = metaObject->property(i);
        const QString name = QString::fromLatin1(property.name());
        if (!property.isStored() || excluded.contains(name))
            continue;
        std::optional<QCborValue> value = annotation ? annotation->encodeStoredProperty(property) : std::nullopt;
        map.insert(name, value ? *std::move(value) : encodeValue(property, property.read(object)));
    }
    return map;
}

} // namespace

QCborMap PropertySerializer::serializeAnnotation(const Annotation* annotation)
{
    return serializeProperties(annotation, &QObject::staticMetaObject, kAnnotationExclusions, annotation);
}

void PropertySerializer::readAnnotation(const Annotation* annotation, QList<StoredAnnotation::Value>* values)
{
    for (const QMetaProperty& property : storedAnnotationProperties(annotation->metaObject())) {
        std::optional<QCborValue> encoded = annotation->encodeStoredProperty(property);
        const QVariant value = encoded ? QVariant() : property.read(annotation);
        values->append({QString(), property, value, std::move(encoded)});
    }
}

QCborValue PropertySerializer::encodeProperty(const QMetaProperty& property, const QVariant& value)
{
    return encodeValue(property, value);
}

void PropertySerializer::deserializeAnnotation(Annotation* annotation, const QCborMap& map)
{
    deserializeStoredProperties(annotation, map, &QObject::staticMetaObject, kAnnotationExclusions);
}

QCborMap PropertySerializer::serializeStoredProperties(const QObject* object, const QMetaObject* base,
                                                       const QStringList& excluded)
{
    return serializeProperties(object, base, excluded, nullptr);
}

void PropertySerializer::deserializeStoredProperties(QObject* object, const QCborMap& map, const QMetaObject* base,
                                                     const QStringList& excluded)
{
    if (!object)
        return;
    const QMetaObject* metaObject = object->metaObject();
    for (int i = firstPropertyIndex(base); i < metaObject->propertyCount(); ++i) {
        const QMetaProperty property = metaObject->property(i);
        const QString name = QString::fromLatin1(property.name());
        if (!property.isStored() || excluded.contains(name) || !map.contains(name))
            continue;
        const QVariant value = decodeValue(property, map.value(name), object);
        if (value.isValid())
            property.write(object, value);
    }
}
