#include "ziparchive.h"

#include "logger.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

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
// The fastest level: CBOR entries of long strokes run to megabytes, and a save must stay well under a second.
constexpr int kDeflateLevel = Z_BEST_SPEED;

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

// minizip's file functions over an open QIODevice; the "path" minizip hands to open is the device.
voidpf ZCALLBACK deviceOpen(voidpf, const void* device, int)
{
    return const_cast<void*>(device);
}

uLong ZCALLBACK deviceRead(voidpf, voidpf stream, void* buffer, uLong size)
{
    const qint64 read = static_cast<QIODevice*>(stream)->read(static_cast<char*>(buffer), qint64(size));
    return read < 0 ? 0 : uLong(read);
}

uLong ZCALLBACK deviceWrite(voidpf, voidpf stream, const void* buffer, uLong size)
{
    const qint64 written = static_cast<QIODevice*>(stream)->write(static_cast<const char*>(buffer), qint64(size));
    return written < 0 ? 0 : uLong(written);
}

ZPOS64_T ZCALLBACK deviceTell(voidpf, voidpf stream)
{
    return ZPOS64_T(static_cast<QIODevice*>(stream)->pos());
}

long ZCALLBACK deviceSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* device = static_cast<QIODevice*>(stream);
    qint64 target = qint64(offset);
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        target += device->pos();
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        target += device->size();
    return device->seek(target) ? 0 : -1;
}

// The device stays open for its owner; buffered bytes must reach the file for the close to succeed.
int ZCALLBACK deviceClose(voidpf, voidpf stream)
{
    auto* file = qobject_cast<QFileDevice*>(static_cast<QIODevice*>(stream));
    return file && !file->flush() ? -1 : 0;
}

int ZCALLBACK deviceError(voidpf, voidpf stream)
{
    auto* file = qobject_cast<QFileDevice*>(static_cast<QIODevice*>(stream));
    return file && file->error() != QFileDevice::NoError ? -1 : 0;
}

zlib_filefunc64_def deviceFunctions()
{
    zlib_filefunc64_def functions{};
    functions.zopen64_file = deviceOpen;
    functions.zread_file = deviceRead;
    functions.zwrite_file = deviceWrite;
    functions.ztell64_file = deviceTell;
    functions.zseek64_file = deviceSeek;
    functions.zclose_file = deviceClose;
    functions.zerror_file = deviceError;
    return functions;
}

QString deviceName(QIODevice* device)
{
    auto* file = qobject_cast<QFileDevice*>(device);
    return file ? file->fileName() : QStringLiteral("(device)");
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

bool ZipArchive::openForWriting(QIODevice* device)
{
    close();
    if (device == nullptr || !device->isWritable() || !device->seek(0)) {
        KLOG_ERROR(kCategory, QStringLiteral("Failed to open for writing: %1 (err=%2)")
                                  .arg(device ? deviceName(device) : QStringLiteral("(no device)"))
                                  .arg(kOpenFailedCode));
        return false;
    }
    zlib_filefunc64_def functions = deviceFunctions();
    m_handle = zipOpen2_64(device, APPEND_STATUS_CREATE, nullptr, &functions);
    if (m_handle == nullptr) {
        KLOG_ERROR(kCategory,
                   QStringLiteral("Failed to open for writing: %1 (err=%2)").arg(deviceName(device)).arg(kOpenFailedCode));
        return false;
    }
    m_writing = true;
    return true;
}

bool ZipArchive::openForReading(QIODevice* device)
{
    close();
    if (device == nullptr || !device->isReadable() || !device->seek(0)) {
        KLOG_ERROR(kCategory, QStringLiteral("Failed to open for reading: %1 (err=%2)")
                                  .arg(device ? deviceName(device) : QStringLiteral("(no device)"))
                                  .arg(kOpenFailedCode));
        return false;
    }
    zlib_filefunc64_def functions = deviceFunctions();
    m_handle = unzOpen2_64(device, &functions);
    if (m_handle == nullptr) {
        KLOG_ERROR(kCategory,
                   QStringLiteral("Failed to open for reading: %1 (err=%2)").arg(deviceName(device)).arg(kOpenFailedCode));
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
    m_totalRead = 0;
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
    if (!isSafeEntryName(name)) {
        KLOG_ERROR(kCategory, QStringLiteral("Refusing unsafe entry name: %1").arg(name));
        return false;
    }
    // The reader buffers an entry whole and refuses anything larger, so such an entry is never written.
    if (data.size() > kMaxBufferedSize) {
        KLOG_ERROR(kCategory, QStringLiteral("Entry is too large to add: %1").arg(name));
        return false;
    }
    const QByteArray encodedName = name.toUtf8();
    const zip_fileinfo info = fileInfoForNow();
    int result = zipOpenNewFileInZip4_64(m_handle, encodedName.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                         compress ? Z_DEFLATED : 0, kDeflateLevel, 0, -MAX_WBITS,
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
    // A declared size is only a claim: the read itself stops at the same cap.
    const qint64 allowedSize = qMin(qMin(m_maxEntrySize, kMaxBufferedSize), m_maxTotalSize - m_totalRead);
    if (declaredSize > allowedSize) {
        KLOG_ERROR(kCategory, QStringLiteral("Entry is too large to buffer: %1").arg(name));
        unzCloseCurrentFile(m_handle);
        return {};
    }
    const QByteArray data = readCurrentEntry(name, declaredSize, allowedSize);
    // Closing checks the CRC once the whole entry has been consumed.
    const int closeResult = unzCloseCurrentFile(m_handle);
    if (data.isNull())
        return {};
    if (closeResult != UNZ_OK) {
        KLOG_ERROR(kCategory, QStringLiteral("Entry integrity check failed: %1 (err=%2)").arg(name).arg(closeResult));
        return {};
    }
    m_totalRead += data.size();
    return data;
}

// Reads the open entry whole; a null array means the read failed (and was logged).
QByteArray ZipArchive::readCurrentEntry(const QString& name, qint64 declaredSize, qint64 allowedSize)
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
        if (data.size() + result > allowedSize) {
            KLOG_ERROR(kCategory, QStringLiteral("Entry is too large to buffer: %1").arg(name));
            return QByteArray();
        }
        data.append(chunk, result);
    }
}

bool ZipArchive::extractEntry(const QString& name, const QString& targetPath)
{
    if (!isReading())
        return false;
    if (!isSafeEntryName(name)) {
        KLOG_ERROR(kCategory, QStringLiteral("Refusing unsafe entry name: %1").arg(name));
        return false;
    }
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

bool ZipArchive::isSafeEntryName(const QString& name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)))
        return false;
    const QStringList parts = name.split(QLatin1Char('/'));
    for (const QString& part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    }
    return true;
}

void ZipArchive::setReadLimits(qint64 maxEntrySize, qint64 maxTotalSize)
{
    m_maxEntrySize = maxEntrySize;
    m_maxTotalSize = maxTotalSize;
}
