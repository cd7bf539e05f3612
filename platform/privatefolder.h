#pragma once

#include <QString>

namespace PrivateFolder {

// Makes the folder, and the folders above it that are missing, readable by the owner alone; true when it
// is a folder (not a link) afterwards.
bool make(const QString& path);
// The session's private runtime folder, made first when the session names one that is missing yet;
// empty when there is none.
QString runtime();

}
