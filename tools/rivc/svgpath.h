#pragma once

#include "rivdocument.h"

#include <QString>

namespace riv {

// SVG path data (M, L, H, V, C, S, Q, T and Z, absolute and relative) as the format's paths: one path per
// subpath, each segment's control points on the vertices at its ends.
class SvgPath
{
public:
    // The paths, or an empty list with the reason ("unsupported path command A").
    static QList<Path> parse(const QString &data, QString *error);
};

} // namespace riv
