#pragma once

#include <QCborMap>

class Annotation;

// Whether the parts of a stored annotation record are read as they stand: what a load does not take whole
// (a field of another kind than the one written for it, or one no version of the type wrote) the next save
// would drop or replace.
namespace StoredRecordCheck {

// Every field of the map is one the annotation's type writes, of the kind written for it (any number for a
// number), or an older one the type still reads.
bool isAnnotationReadWhole(const Annotation* annotation, const QCborMap& map);
// Every field of the map reads back as the value it holds.
bool isCompositionReadWhole(const QCborMap& map);

}
