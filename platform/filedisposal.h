#pragma once

#include <QString>
#include <QStringList>

// Moves files to the desktop's Trash.
class FileDisposal
{
public:
    // Returns the paths that could not be moved, in input order. On the first failure `error`, when
    // given and still empty, receives one message for the whole call.
    static QStringList moveToTrash(const QStringList& paths, QString* error);
};
