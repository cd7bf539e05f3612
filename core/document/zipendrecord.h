#pragma once

#include <QString>
#include <QtGlobal>

class QIODevice;

// The end record of a zip file's central directory, read from the file's last bytes: what tells why a
// file does not open as an archive, and where a directory ends that lists 65,535 entries or more
// without the zip64 records that count them.
class ZipEndRecord
{
public:
    // Reads the device from its start and its end; its position is left where the reads end.
    static ZipEndRecord read(QIODevice& device);

    bool isFound() const { return m_found; }
    // Where the central directory ends, from the start of the file.
    quint64 directoryEnd() const { return m_directoryOffset + m_directorySize; }
    // Why a file with this end record is no archive that can be read, in the words a user reads:
    // "it is not a zip archive", "the archive is cut short" and the like.
    QString failure() const;

private:
    qint64 m_fileSize = 0;
    bool m_startsAsArchive = false;
    bool m_found = false;
    bool m_split = false;
    bool m_zip64 = false;
    quint64 m_position = 0;
    quint64 m_directoryOffset = 0;
    quint64 m_directorySize = 0;
};
