/*
 * Finds out why a write to a folder failed and puts it into a sentence for the user. causeOf()
 * trusts a telling errno first and otherwise has diagnoseFolder() look at the nearest existing
 * folder. canWrite() runs similar checks ahead of a save, with the file's size added.
 */
#include "savefailure.h"

#include "noticetext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// Room kept free beyond a file's own size: the archive's records, the directory entry, the file system's own.
constexpr qint64 kSpareBytes = 256 * 1024;

QString translated(const char* text)
{
    return QCoreApplication::translate("SaveFailure", text);
}

// The folder, or the nearest of its parents that exists: where a new folder would be made. A link to
// nowhere stands in the way as a file does.
QString nearestExisting(const QString& folder)
{
    // Cleaning the path drops a trailing slash, with which path() would return the same folder
    // again instead of its parent. If just /a exists, /a/b/c climbs through /a/b to /a.
    QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    while (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) {
        const QString parent = QFileInfo(path).path();
        // The root is its own parent, so this ends the climb.
        if (parent == path)
            return {};
        path = parent;
    }
    return path;
}

// False can also mean that statvfs failed, so callers query again before they use the block
// counts.
bool isReadOnlyFileSystem(const QByteArray& path, struct statvfs* info)
{
    return ::statvfs(path.constData(), info) == 0 && (info->f_flag & ST_RDONLY) != 0;
}

}

namespace SaveFailure {

Cause causeOfError(int errorCode)
{
    switch (errorCode) {
    case ENOSPC:
        return Cause::DiskFull;
    case EDQUOT:
        return Cause::QuotaFull;
    case EROFS:
    case EACCES:
    case EPERM:
        return Cause::NotWritable;
    case EFBIG:
        return Cause::TooLarge;
    case ENOENT:
    case ENOTDIR:
        return Cause::FolderMissing;
    case EIO:
        return Cause::DeviceError;
    default:
        return Cause::Unknown;
    }
}

Cause diagnoseFolder(const QString& folder)
{
    const QString existing = nearestExisting(folder);
    // A file where a folder of the path should be.
    if (existing.isEmpty() || !QFileInfo(existing).isDir())
        return Cause::FolderMissing;
    const QByteArray encoded = QFile::encodeName(existing);
    struct statvfs info {};
    // Making a file in a folder takes both write and search permission on it.
    if (isReadOnlyFileSystem(encoded, &info) || ::access(encoded.constData(), W_OK | X_OK) != 0)
        return Cause::NotWritable;
    // Widened to 64 bits before multiplying. With 4096-byte fragments, 63 available give 258048
    // bytes, under the 262144 to spare, and count as full; 64 do not. A failed query is not taken
    // for a full disk.
    if (::statvfs(encoded.constData(), &info) == 0 && qint64(info.f_bavail) * qint64(info.f_frsize) < kSpareBytes)
        return Cause::DiskFull;
    return Cause::Unknown;
}

Cause causeOf(int errorCode, const QString& folder)
{
    const Cause named = causeOfError(errorCode);
    // The error code goes first because a used-up quota, a file too large or a device error cannot
    // be told from the folder's state.
    return named != Cause::Unknown ? named : diagnoseFolder(folder);
}

QString reason(Cause cause, const QString& folder)
{
    const QString shown = NoticeText::name(QDir::toNativeSeparators(folder));
    switch (cause) {
    case Cause::DiskFull:
        return translated("The disk is full");
    case Cause::QuotaFull:
        return translated("The disk quota is used up");
    case Cause::NotWritable:
        return translated("The folder \u201c%1\u201d cannot be written").arg(shown);
    case Cause::TooLarge:
        return translated("The file is too large for the folder \u201c%1\u201d").arg(shown);
    case Cause::FolderMissing:
        return translated("The folder \u201c%1\u201d does not exist").arg(shown);
    case Cause::DeviceError:
        return translated("The disk reported an error");
    case Cause::Unknown:
        break;
    }
    return translated("The file could not be written to the folder \u201c%1\u201d").arg(shown);
}

bool canWrite(const QString& folder, qint64 bytes)
{
    if (!QFileInfo(folder).isDir())
        return diagnoseFolder(folder) == Cause::Unknown;
    const QByteArray encoded = QFile::encodeName(folder);
    struct statvfs info {};
    if (isReadOnlyFileSystem(encoded, &info) || ::access(encoded.constData(), W_OK | X_OK) != 0)
        return false;
    // Here a failed query means no. A file of 1048576 bytes needs 1310720 available.
    return ::statvfs(encoded.constData(), &info) == 0
           && qint64(info.f_bavail) * qint64(info.f_frsize) >= bytes + kSpareBytes;
}

}
