#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Whole-entry access to a zip file: the only code of the program that touches the zip container of
// documents. Failures are logged under "ZipArchive" and reported as false, empty, -1 or an empty list;
// nothing throws. One instance belongs to one thread at a time.
class ZipArchive
{
public:
    ZipArchive() = default;
    ~ZipArchive();

    bool openForWriting(const QString& path);
    bool openForReading(const QString& path);
    // For a writer this writes the central directory: the file is complete only after it succeeds.
    bool close();

    bool addEntry(const QString& name, const QByteArray& data, bool compress);

    // The whole entry with its CRC checked; empty on any failure and for an empty entry.
    QByteArray readEntry(const QString& name);
    bool extractEntry(const QString& name, const QString& targetPath);
    qint64 entryUncompressedSize(const QString& name);
    QStringList entryNames();

private:
    Q_DISABLE_COPY_MOVE(ZipArchive)

    bool isReading() const { return m_handle != nullptr && !m_writing; }
    bool locate(const QString& name);
    QByteArray readCurrentEntry(const QString& name, qint64 declaredSize);

    void* m_handle = nullptr;
    bool m_writing = false;
};
