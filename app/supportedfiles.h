#pragma once

#include <QString>

// What the program opens from outside: its documents and the image formats it imports.
namespace SupportedFiles {

// A document path ends with ".kescapture", compared case-sensitively.
bool isDocumentPath(const QString& path);
// The suffix after the last dot of the file name, lower-cased, is one the program imports.
bool isSupportedImagePath(const QString& path);
// An existing regular file after following links; a FIFO, a device or a folder is none.
bool isRegularFile(const QString& path);

}
