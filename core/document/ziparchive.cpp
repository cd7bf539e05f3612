#include "ziparchive.h"

#include "logger.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unzip.h>
#include <zip.h>

#include <limits>

namespace {

const QString kCategory = QStringLiteral("ZipArchive");

// zipOpen64 and unzOpen64 answer only with a null handle, so their failure is reported with this code.
constexpr int kOpenFailedCode = Z_ERRNO;

constexpr unsigned long kUtf8NameFlag = 0x0800;
constexpr qint64 kMaxBufferedSize = std::numeric_limits<qint32>::max();
constexpr int kChunkSize = 65536;

zip_fileinfo fileInfoForNow()
{
    const QDateTime now = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
    const QDate date = now.date();
    const QTime time = now.time();
    zip_fileinfo info{};
    info.tmz_date.tm_sec = uInt(time.second());
    info.tmz_date.tm_min = uInt(time.minute());
    info.tmz_date.tm_hour = uInt(time.hour());
    info.tmz_date.tm_mday = uInt(date.day());
    info.tmz_date.tm_mon = uInt(date.month() - 1);
    info.tmz_date.tm_year = uInt(date.year());
    return info;
}

}

ZipArchive::~ZipArchive()
{
    close();
}

bool ZipArchive::openForWriting(const QString& path)
{
    close();
    const QByteArray encodedPath = path.toUtf8();
    m_handle = zipOpen64(encodedPath.constData(), APPEND_STATUS_CREATE);
    if (m_handle == nullptr) {
        KLOG_ERROR(kCategory, QStringLiteral("Failed to open for writing: %1 (err=%2)").arg(path).arg(kOpenFailedCode));
        return false;
    }
    m_writing = true;
    return true;
}

bool ZipArchive::openForReading(const QString& path)
{
    close();
    const QByteArray encodedPath = path.toUtf8();
    m_handle = unzOpen64(encodedPath.constData());
    if (m_handle == nullptr) {
        KLOG_ERROR(kCategory, QStringLiteral("Failed to open for reading: %1 (err=%2)").arg(path).arg(kOpenFailedCode));
        return false;
    }
    m_writing = false;
    return true;
}

bool ZipArchive::close()
{
    if (m_handle == nullptr)
        return true;
    const int result = m_writing ? zipClose(m_handle, nullptr) : unzClose(m_handle);
    m_handle = nullptr;
    m_writing = false;
    if (result != ZIP_OK) {
        KLOG_ERROR(kCategory, QStringLiteral("Failed to finalize archive (err=%1)").arg(result));
        return false;
    }
    return true;
}

bool ZipArchive::addEntry(const QString& name, const QByteArray& data, bool compress)
{
    if (m_handle == nullptr || !m_writing)
        return false;
    // The reader buffers an entry whole and refuses anything larger, so such an entry is never written.
    if (data.size() > kMaxBufferedSize) {
        KLOG_ERROR(kCategory, QStringLiteral("Entry is too large to add: %1").arg(name));
        return false;
    }
    const QByteArray encodedName = name.toUtf8();
    const zip_fileinfo info = fileInfoForNow();
    int result = zipOpenNewFileInZip4_64(m_handle, encodedName.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                         compress ? Z_DEFLATED : 0, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS,
                                         DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0, kUtf8NameFlag, 0);
    if (result == ZIP_OK && !data.isEmpty())
        result = zipWriteInFileInZip(m_handle, data.constData(), unsigned(data.size()));
    if (result == ZIP_OK)
        result = zipCloseFileInZip(m_handle);
    if (result != ZIP_OK) {
        KLOG_ERROR(kCategory, QStringLiteral("Failed to add entry: %1 (err=%2)").arg(name).arg(result));
        return false;
    }
    return true;
}

bool ZipArchive::locate(const QString& name)
{
    const QByteArray encodedName = name.toUtf8();
    constexpr int caseSensitive = 1;
    return unzLocateFile(m_handle, encodedName.constData(), caseSensitive) == UNZ_OK;
}

QByteArray ZipArchive::readEntry(const QString& name)
{
    if (!isReading())
        return {};
    if (!locate(name)) {
        KLOG_WARN(kCategory, QStringLiteral("Entry not found: %1").arg(name));
        return {};
    }
    const int openResult = unzOpenCurrentFile(m_handle);
    if (openResult != UNZ_OK) {
        KLOG_ERROR(kCategory, QStringLiteral("Failed to open entry: %1 (err=%2)").arg(name).arg(openResult));
        return {};
    }
    unz_file_info64 info{};
    const bool hasInfo = unzGetCurrentFileInfo64(m_handle, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK;
    const qint64 declaredSize = hasInfo ? qint64(info.uncompressed_size) : 0;
    if (declaredSize > kMaxBufferedSize) {
        KLOG_ERROR(kCategory, QStringLiteral("Entry is too large to buffer: %1").arg(name));
        unzCloseCurrentFile(m_handle);
        return {};
    }
    const QByteArray data = readCurrentEntry(name, declaredSize);
    // Closing checks the CRC once the whole entry has been consumed.
    const int closeResult = unzCloseCurrentFile(m_handle);
    if (data.isNull())
        return {};
    if (closeResult != UNZ_OK) {
        KLOG_ERROR(kCategory, QStringLiteral("Entry integrity check failed: %1 (err=%2)").arg(name).arg(closeResult));
        return {};
    }
    return data;
}

// Reads the open entry whole; a null array means the read failed (and was logged).
QByteArray ZipArchive::readCurrentEntry(const QString& name, qint64 declaredSize)
{
    if (declaredSize > 0) {
        QByteArray data(declaredSize, Qt::Uninitialized);
        qint64 done = 0;
        while (done < declaredSize) {
            const int result = unzReadCurrentFile(m_handle, data.data() + done, unsigned(declaredSize - done));
            if (result <= 0) {
                KLOG_ERROR(kCategory, QStringLiteral("Failed to read complete entry: %1 (read=%2 of %3, err=%4)")
                                          .arg(name)
                                          .arg(done)
                                          .arg(declaredSize)
                                          .arg(result));
                return QByteArray();
            }
            done += result;
        }
        return data;
    }
    QByteArray data("");
    char chunk[kChunkSize];
    for (;;) {
        const int result = unzReadCurrentFile(m_handle, chunk, kChunkSize);
        if (result == 0)
            return data;
        if (result < 0) {
            KLOG_ERROR(kCategory, QStringLiteral("Failed to read entry: %1 (err=%2)").arg(name).arg(result));
            return QByteArray();
        }
        data.append(chunk, result);
    }
}

bool ZipArchive::extractEntry(const QString& name, const QString& targetPath)
{
    const QByteArray data = readEntry(name);
    if (data.isEmpty())
        return false;
    QDir().mkpath(QFileInfo(targetPath).absolutePath());
    QFile file(targetPath);
    if (!file.open(QIODevice::WriteOnly)) {
        KLOG_ERROR(kCategory, QStringLiteral("Failed to create file: %1").arg(targetPath));
        return false;
    }
    const qint64 written = file.write(data);
    file.close();
    return written == data.size() && file.error() == QFileDevice::NoError;
}

qint64 ZipArchive::entryUncompressedSize(const QString& name)
{
    if (!isReading() || !locate(name))
        return -1;
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(m_handle, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return -1;
    return qint64(info.uncompressed_size);
}

QStringList ZipArchive::entryNames()
{
    QStringList names;
    if (!isReading())
        return names;
    for (int result = unzGoToFirstFile(m_handle); result == UNZ_OK; result = unzGoToNextFile(m_handle)) {
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(m_handle, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            continue;
        QByteArray name(qsizetype(info.size_filename), Qt::Uninitialized);
        if (unzGetCurrentFileInfo64(m_handle, nullptr, name.data(), uLong(name.size()), nullptr, 0, nullptr, 0) != UNZ_OK)
            continue;
        names.append(QString::fromUtf8(name));
    }
    return names;
}
