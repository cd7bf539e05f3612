#pragma once

#include <QByteArray>
#include <QtGlobal>

class QIODevice;

// The records of a zip file around entries whose bytes are made already: each local header with the
// entry's final CRC and sizes, then its bytes as they are, and at the end the central directory and the
// end records, every field as minizip's writer sets it. Entries go to the device at once, without a copy
// or a second pass over their bytes. One instance belongs to one thread at a time.
class ZipWriter
{
public:
    // The device is written from its current position, which counts as the start of the archive.
    explicit ZipWriter(QIODevice* device);

    struct Entry
    {
        QByteArray name; // UTF-8
        int level = 0;   // 0: stored, otherwise deflated at this level
        quint32 crc = 0;
        qint64 compressedSize = 0;
        qint64 size = 0;
        quint32 dosTime = 0;
    };
    // The entry's local header and its compressedSize bytes of data.
    bool add(const Entry& entry, const char* data);
    // Writes the central directory and the end records; the archive is complete only after it succeeds.
    bool finish();
    bool hasFailed() const { return m_failed; }
    // The system's error code of the write that failed; 0 where the device gave none.
    int errorCode() const { return m_errorCode; }

    // The zip format's date and time of a moment in local time, to the even second.
    static quint32 dosTime(int year, int month, int day, int hour, int minute, int second);

private:
    bool write(const char* data, qint64 length);

    QIODevice* m_device;
    QByteArray m_directory;
    quint64 m_offset = 0;
    quint64 m_count = 0;
    bool m_failed = false;
    int m_errorCode = 0;
};
