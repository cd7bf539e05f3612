#pragma once

#include "annotation.h"

#include <QCborMap>
#include <QMetaProperty>
#include <QVariantMap>

#include <initializer_list>
#include <utility>

namespace AnnotationTestHelpers {

// A CBOR map with its keys in the order given.
inline QCborMap cborMap(std::initializer_list<std::pair<QString, QCborValue>> entries)
{
    QCborMap result;
    for (const auto& [key, value] : entries)
        result.insert(key, value);
    return result;
}

// The values of the annotation's own properties, those after the base class's, by name.
inline QVariantMap storedValues(const Annotation& annotation)
{
    QVariantMap values;
    const QMetaObject* meta = annotation.metaObject();
    for (int i = Annotation::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i)
        values.insert(QString::fromLatin1(meta->property(i).name()), meta->property(i).read(&annotation));
    return values;
}

} // namespace AnnotationTestHelpers
