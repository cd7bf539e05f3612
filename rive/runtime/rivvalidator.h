#pragma once

#include "rivdocument.h"

#include <QString>

namespace riv {

// The rules between definitions that the file's structure alone does not hold: references point at earlier
// entries of the right kind, values match their properties, frames rise, sizes stay in range.
class Validator
{
public:
    // Where the first broken rule is and why ("artboards[0].nodes[3].parent: not an earlier node"), or empty.
    static QString check(const Document &document);
};

} // namespace riv
