#pragma once

#include "storedfields.h"

#include <QCborMap>
#include <QCborValue>
#include <QList>
#include <QMetaProperty>
#include <QString>
#include <QVariant>

#include <mutex>
#include <optional>

// An annotation's stored form as read on its thread: its type and its stored values, copies that share
// their data, each a property's value or a value encoded already, and what its stored record held that
// they do not say. The map, the one the annotation's toCbor gives, is made from them the first time any
// thread asks, once: reading is cheap, encoding is not.
class StoredAnnotation
{
public:
    struct Value
    {
        // Empty for a property's value: the property's name.
        QString name;
        QMetaProperty property;
        QVariant value;
        std::optional<QCborValue> encoded;
    };

    StoredAnnotation(QString type, QList<Value> values, StoredFields kept = {});
    // A map as it stands: an annotation of a type this version does not know.
    explicit StoredAnnotation(QCborMap map);
    StoredAnnotation(const StoredAnnotation&) = delete;
    StoredAnnotation& operator=(const StoredAnnotation&) = delete;

    const QCborMap& map() const;

private:
    QString m_type;
    mutable QList<Value> m_values;
    const StoredFields m_kept;
    mutable std::once_flag m_made;
    mutable QCborMap m_map;
};
