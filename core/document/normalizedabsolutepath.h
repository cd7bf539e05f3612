#pragma once

#include <QString>

// The cleaned absolute form of a file path, the form in which document paths are compared: relative
// paths are taken against the current folder, "." and ".." parts and doubled separators go. Symbolic
// links are not resolved. An empty path stays empty. Pure: any thread.
QString normalizedAbsolutePath(const QString& path);
