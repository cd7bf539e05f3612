#pragma once

#include "rivdocument.h"

#include <QByteArray>

namespace riv {

// Writes a document as a .riv file. The bytes depend only on the document, so writing one twice gives the
// same file.
class Writer
{
public:
    static QByteArray write(const Document &document);
    // With other version numbers in the container, as a newer or older writer would put them.
    static QByteArray write(const Document &document, quint64 majorVersion, quint64 minorVersion);
};

} // namespace riv
