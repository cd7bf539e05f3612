#pragma once

#include <QMetaObject>
#include <QMetaProperty>
#include <QString>
#include <QVariantMap>

#include <functional>

class QObject;

// Builds the inspector descriptors of an object's properties from their types and from the
// class information entries named "<property>.<key>".
class PropertyMetadataCollector
{
public:
    using PropertyFilter = std::function<bool(const QMetaProperty&, const QMetaObject*)>;

    // One descriptor per designable property from the stop class on, keyed by property name.
    static QVariantMap collectDesignableProperties(const QObject* object, const QMetaObject* stopMetaObject);
    // The same, restricted to the properties whose "group" entry equals the group.
    static QVariantMap collectPropertiesByGroup(const QObject* object, const QString& group,
                                                const QMetaObject* stopMetaObject);
    static QVariantMap collectPropertiesInternal(const QObject* object, const QMetaObject* stopMetaObject,
                                                 const PropertyFilter& filter);
    static QVariantMap extractPropertyMetadata(const QMetaProperty& property, const QMetaObject* metaObject,
                                               const QObject* object);
    // The value of the first class information entry with that name, base classes first.
    static QString getClassInfo(const QMetaObject* metaObject, const QString& name);
};
