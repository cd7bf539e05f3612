#pragma once

#include <QString>

// Replaces every file path inside a text with "<path>": absolute paths, paths under the home
// folder ("~/") and file URLs, so that a message can leave the machine without naming the user's
// folders or files. A path may hold spaces where the words after them still look like parts of
// a path; punctuation that ends a sentence or introduces a reason stays outside.
namespace PathRedaction {

inline const QString Placeholder = QStringLiteral("<path>");

QString redact(const QString& text);

}
