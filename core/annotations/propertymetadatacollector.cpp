/*
 * Turns an object's Qt properties into a map of descriptors from which an editing interface can be
 * built. The two public collectors differ only in the filter they pass to a shared walk over the
 * meta-object. For each accepted property, the walk reads the current value, derives a type label
 * with type-specific fields, and adds the class info entries named "property.key". Nothing is
 * cached, so a result is a snapshot of the values at the time of the call.
 */
#include "propertymetadatacollector.h"

#include "artboardrect.h"
#include "shadow.h"
#include "toggleoption.h"

#include <QMetaEnum>
#include <QObject>

#include <array>

namespace {

// Given to properties without a uiOrder entry, so they sort after those with smaller numbers.
constexpr int kDefaultUiOrder = 999;

QVariantList enumOptions(const QMetaEnum& metaEnum)
{
    QVariantList options;
    for (int i = 0; i < metaEnum.keyCount(); ++i) {
        options.append(QVariantMap{{QStringLiteral("label"), QString::fromLatin1(metaEnum.key(i))},
                                   {QStringLiteral("value"), metaEnum.value(i)}});
    }
    return options;
}

// Flattens the toggle into plain lists and maps, so a reader of the descriptor needs no knowledge
// of ToggleOption. currentValue holds the selected indices as ints, separate from the available
// options.
void addToggleGroupFields(QVariantMap& descriptor, const QVariant& value)
{
    const ToggleOption toggle = value.value<ToggleOption>();
    QVariantList currentValue;
    for (const QVariant& index : toggle.indices)
        currentValue.append(index.toInt());
    QVariantList options;
    for (const OptionItem& item : toggle.options) {
        options.append(QVariantMap{{QStringLiteral("label"), item.label},
                                   {QStringLiteral("icon"), item.icon},
                                   {QStringLiteral("group"), item.group}});
    }
    descriptor.insert(QStringLiteral("currentValue"), currentValue);
    descriptor.insert(QStringLiteral("options"), options);
}

void addArtboardRectFields(QVariantMap& descriptor, const QVariant& value)
{
    // A value of another type falls back to a default-constructed rectangle, so the six keys are
    // present in either case.
    const ArtboardRect rect = value.canConvert<ArtboardRect>() ? value.value<ArtboardRect>() : ArtboardRect();
    descriptor.insert(QStringLiteral("x"), rect.x);
    descriptor.insert(QStringLiteral("y"), rect.y);
    descriptor.insert(QStringLiteral("width"), rect.width);
    descriptor.insert(QStringLiteral("height"), rect.height);
    descriptor.insert(QStringLiteral("locked"), rect.locked);
    descriptor.insert(QStringLiteral("maxValue"), rect.maxValue);
}

void addShadowFields(QVariantMap& descriptor, const QVariant& value)
{
    const Shadow shadow = value.canConvert<Shadow>() ? value.value<Shadow>() : Shadow();
    descriptor.insert(QStringLiteral("opacity"), shadow.opacity);
    descriptor.insert(QStringLiteral("angle"), shadow.angle);
    descriptor.insert(QStringLiteral("blur"), shadow.blur);
    descriptor.insert(QStringLiteral("distance"), shadow.distance);
    // Written as #rrggbb, which drops the colour's alpha; opacity has its own key.
    descriptor.insert(QStringLiteral("color"), shadow.color.name(QColor::HexRgb));
}

// Compares the type name as text. Whole and fractional numbers both become "number", so the
// difference is lost here, and a name not listed becomes "variant".
QString descriptorType(const QByteArray& typeName)
{
    if (typeName == "qreal" || typeName == "double" || typeName == "float" || typeName == "int")
        return QStringLiteral("number");
    if (typeName == "bool")
        return QStringLiteral("bool");
    if (typeName == "QColor")
        return QStringLiteral("color");
    if (typeName == "QString")
        return QStringLiteral("string");
    if (typeName == "QPointF")
        return QStringLiteral("point");
    return QStringLiteral("variant");
}

} // namespace

QVariantMap PropertyMetadataCollector::collectDesignableProperties(const QObject* object,
                                                                   const QMetaObject* stopMetaObject)
{
    return collectPropertiesInternal(object, stopMetaObject,
                                     [](const QMetaProperty& property, const QMetaObject*) {
                                         return property.isDesignable();
                                     });
}

QVariantMap PropertyMetadataCollector::collectPropertiesByGroup(const QObject* object, const QString& group,
                                                                const QMetaObject* stopMetaObject)
{
    // A property without a group entry reads as an empty group, so an empty request would
    // otherwise match all the ungrouped ones.
    if (group.isEmpty())
        return {};
    // Capturing group by reference is sound because the filter is used only during this call.
    return collectPropertiesInternal(
        object, stopMetaObject, [&group](const QMetaProperty& property, const QMetaObject* metaObject) {
            return property.isDesignable()
                && getClassInfo(metaObject, QString::fromLatin1(property.name()) + QStringLiteral(".group"))
                == group;
        });
}

// stopMetaObject names the topmost class whose own properties are still included. It should be the
// object's class or one of its ancestors, since only its property count is used to find the start.
QVariantMap PropertyMetadataCollector::collectPropertiesInternal(const QObject* object,
                                                                 const QMetaObject* stopMetaObject,
                                                                 const PropertyFilter& filter)
{
    if (!object || !stopMetaObject)
        return {};
    const QMetaObject* metaObject = object->metaObject();
    const QMetaObject* stopBase = stopMetaObject->superClass();
    // Property indexes run from the base class down, so the parent's count is the index of the
    // stop class's first own property. If the parent is QObject, the count is 1 and objectName is
    // skipped; QObject itself has no parent and starts at 0.
    const int first = stopBase ? stopBase->propertyCount() : 0;

    QVariantMap descriptors;
    for (int i = first; i < metaObject->propertyCount(); ++i) {
        const QMetaProperty property = metaObject->property(i);
        // The map is sorted by property name, not by declaration, so display order has to come
        // from uiOrder. The object's own meta-object is passed on, which lets a subclass describe
        // an inherited property, as PenAnnotation does for strokeWidth.
        if (filter(property, metaObject))
            descriptors.insert(QString::fromLatin1(property.name()),
                               extractPropertyMetadata(property, metaObject, object));
    }
    return descriptors;
}

QVariantMap PropertyMetadataCollector::extractPropertyMetadata(const QMetaProperty& property,
                                                               const QMetaObject* metaObject,
                                                               const QObject* object)
{
    const QByteArray typeName = property.typeName();
    const QVariant value = property.read(object);

    QVariantMap descriptor;
    // Checked before the type names, because an enum property's type name is that of its enum and
    // would end up as "variant".
    if (property.isEnumType()) {
        descriptor.insert(QStringLiteral("type"), QStringLiteral("enum"));
        descriptor.insert(QStringLiteral("options"), enumOptions(property.enumerator()));
    } else if (typeName == "ToggleOption") {
        descriptor.insert(QStringLiteral("type"), QStringLiteral("toggleGroup"));
        addToggleGroupFields(descriptor, value);
    } else if (typeName == "ArtboardRect") {
        descriptor.insert(QStringLiteral("type"), QStringLiteral("artboardRect"));
        addArtboardRectFields(descriptor, value);
    } else if (typeName == "Shadow") {
        descriptor.insert(QStringLiteral("type"), QStringLiteral("shadow"));
        addShadowFields(descriptor, value);
    } else if (typeName == "BackgroundFill") {
        // Adds no fields of its own; the fill is available only through the value stored below.
        descriptor.insert(QStringLiteral("type"), QStringLiteral("backgroundFill"));
    } else {
        descriptor.insert(QStringLiteral("type"), descriptorType(typeName));
    }
    // This is the value the object holds now, not the one it was constructed with.
    descriptor.insert(QStringLiteral("default"), value);

    const QString prefix = QString::fromLatin1(property.name()) + QLatin1Char('.');
    const std::array<QString, 8> keys = {
        QStringLiteral("displayName"), QStringLiteral("tooltip"), QStringLiteral("min"),
        QStringLiteral("max"),         QStringLiteral("icon"),    QStringLiteral("uiOrder"),
        QStringLiteral("group"),       QStringLiteral("handler"),
    };
    for (const QString& key : keys) {
        const QString text = getClassInfo(metaObject, prefix + key);
        // An empty entry counts as absent, so a property declared with an empty icon gets no icon
        // key.
        if (text.isEmpty())
            continue;
        // Class info is always text, so numeric keys are converted: "40.0" becomes 40.0 and a
        // uiOrder of "90" becomes 90. Text that is not a number becomes 0.
        if (key == QLatin1String("min") || key == QLatin1String("max"))
            descriptor.insert(key, text.toDouble());
        else if (key == QLatin1String("uiOrder"))
            descriptor.insert(key, text.toInt());
        else
            descriptor.insert(key, text);
    }
    // Tests for the key and not for its value, so an explicit uiOrder of "0" stays 0.
    if (!descriptor.contains(QStringLiteral("uiOrder")))
        descriptor.insert(QStringLiteral("uiOrder"), kDefaultUiOrder);
    return descriptor;
}

// Returns an empty string both for a missing entry and for one with empty text, so callers cannot
// tell them apart. classInfoCount covers the base classes too, so inherited entries are found.
QString PropertyMetadataCollector::getClassInfo(const QMetaObject* metaObject, const QString& name)
{
    if (!metaObject)
        return {};
    const QByteArray wanted = name.toUtf8();
    for (int i = 0; i < metaObject->classInfoCount(); ++i) {
        const QMetaClassInfo info = metaObject->classInfo(i);
        if (wanted == info.name())
            return QString::fromUtf8(info.value());
    }
    return {};
}
