#pragma once

#include <QString>

// A document's title as windows, tabs, menus, the tray and notifications show it: whole when it is short
// enough to read, else cut on a grapheme boundary with an ellipsis. The stored title is never changed.
namespace DisplayTitle {

inline constexpr qsizetype MaxLength = 256;

QString elided(const QString& title);

}
