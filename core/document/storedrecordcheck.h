#pragma once

#include <QCborMap>

class Annotation;

// Whether the parts of a stored annotation record are read as they stand: what a load does not take whole
// (a field of another kind than the one written for it) the next save would drop or replace.
namespace StoredRecordCheck {

// Every field of the map that the annotation's type writes is of the kind written for it (any number for a
// number); the others are kept as read.
bool isAnnotationReadWhole(const Annotation* annotation, const QCborMap& map);
// Every field of the map that a composition writes reads back as the value it holds; the others are kept
// as read.
bool isCompositionReadWhole(const QCborMap& map);

}
