#pragma once

#include <QByteArray>
#include <QString>

// Reads of local files that never block: only a regular file is opened, through a descriptor that cannot wait on
// a writer, and for a read confined to a folder only one whose resolved path lies inside that folder.
class RiveLocalRead
{
public:
    struct Result
    {
        QByteArray bytes;
        QString error; // empty on success
    };

    // The contents of the regular file at that path, of at most maxBytes.
    static Result regularFile(const QString &path, qint64 maxBytes);
    // The contents of a Qt resource (":/…"), which is never a FIFO or a device, of at most maxBytes.
    static Result resource(const QString &path, qint64 maxBytes);
    // The same as regularFile for a path whose links all resolve to a file inside the folder.
    static Result insideFolder(const QString &path, const QString &folder, qint64 maxBytes);
};
