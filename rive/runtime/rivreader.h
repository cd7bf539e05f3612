#pragma once

#include "rivdocument.h"

#include <QByteArray>
#include <QString>

namespace riv {

enum class ImportResult : quint8 {
    Success,
    UnsupportedVersion,
    Malformed,
    // Well formed, but what its instances would make goes past a limit.
    TooManyArtboardNodes,
    TooManyPathVertices,
    TooManyGlyphs,
    TooManyGradientStops,
    TooManyViewModelInstances,
    ViewModelsTooDeep,
    TooManyViewModelSlots,
    TooManyBindings,
    TooManyImagePixels,
    ImageTooLarge,
    TooManyFontBytes,
};

// Reads a .riv file into its definitions, streaming and bounded: every claimed length is checked against the
// limits and the bytes left before anything is allocated for it, and every reference against the rules. The
// definitions read may take at most ten times the file's size (and 4 MiB) of the heap; more is malformed.
class Reader
{
public:
    // On success fills the document; otherwise leaves it as it was.
    static ImportResult read(const QByteArray &bytes, Document *document);
    // The import result as the user reads it; empty for success.
    static QString message(ImportResult result);
};

} // namespace riv
