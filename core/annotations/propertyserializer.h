#pragma once

#include <QCborMap>
#include <QMetaObject>
#include <QStringList>

#include "storedannotation.h"

class Annotation;
class QObject;

// Writes an object's stored properties to a CBOR map and applies such a map back, with one fixed
// CBOR shape per value type. Damaged values fall back per type and never abort a read.
class PropertySerializer
{
public:
    static QCborMap serializeAnnotation(const Annotation* annotation);
    // The values serializeAnnotation encodes, in its order, read without encoding them.
    static void readAnnotation(const Annotation* annotation, QList<StoredAnnotation::Value>* values);
    // One value in the fixed CBOR shape of its property's type; any thread.
    static QCborValue encodeProperty(const QMetaProperty& property, const QVariant& value);
    static void deserializeAnnotation(Annotation* annotation, const QCborMap& map);

    // Walks the properties after those of base (all of them without a base), skipping the ones
    // that are not stored or whose name is excluded.
    static QCborMap serializeStoredProperties(const QObject* object, const QMetaObject* base,
                                              const QStringList& excluded);
    // Writes each walked property that the map names, through the property so setters run.
    // A value that would leave the object with a non-finite number or an enumeration value
    // outside its enumeration leaves the property unchanged.
    static void deserializeStoredProperties(QObject* object, const QCborMap& map, const QMetaObject* base,
                                            const QStringList& excluded);
};
