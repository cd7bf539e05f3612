#pragma once

#include <QStringList>

// Moves each path, in order, to the freedesktop Trash and returns the paths that failed, in input order.
// At the first failure a still empty *error receives one user-facing text. Touches no shared state, so
// it may run on a worker thread.
QStringList moveFilesToTrash(const QStringList& paths, QString* error);
