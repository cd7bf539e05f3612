#pragma once

#include "rivdocument.h"

#include <QDir>
#include <QString>

#include <optional>

namespace riv {

// Compiles a readable JSON description into the definitions of a .riv file. References are by name, colours
// "#RRGGBB" or "#AARRGGBB", shape outlines boxes, ellipses, vertices or SVG path data; image, font and bytecode
// files are named relative to the description's folder.
class Compiler
{
public:
    // The definitions, or nothing with the JSON path and the reason
    // ("artboards[0].nodes[3].parent: no node named \"lid\"").
    static std::optional<Document> compile(const QByteArray &description, const QDir &folder, QString *error);
};

} // namespace riv
