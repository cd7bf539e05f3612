/*
 * Reads a whole file or resource into memory under a size limit and reports a failure as text in
 * the result. regularFile checks the type both before and after opening; insideFolder resolves
 * links and compares folders first, then hands over to it. regularFile and resource both end in
 * readAtMost, which enforces the limit while reading.
 */
#include "rivelocalread.h"

#include "rivedownload.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

RiveLocalRead::Result failure(const QString &error)
{
    return { {}, error };
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Refuses what is no regular file by its mode, so that a device or FIFO is never opened.
QString notRegular(const struct stat &status)
{
    if (S_ISREG(status.st_mode))
        return {};
    if (S_ISFIFO(status.st_mode))
        return QStringLiteral("a FIFO, not a regular file");
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        return QStringLiteral("a device, not a regular file");
    if (S_ISDIR(status.st_mode))
        return QStringLiteral("a folder, not a regular file");
    return QStringLiteral("not a regular file");
}

// One byte past the limit is enough to refuse a file that grew; read in chunks, as one read of the limit would
// reserve all of it.
RiveLocalRead::Result readAtMost(QFile *file, qint64 maxBytes)
{
    constexpr qint64 Chunk = 64 * 1024;
    QByteArray bytes;
    bytes.reserve(std::min(file->size(), maxBytes));
    // With a limit of 100000, the reads ask for 65536 and then 34465 bytes. A file of exactly
    // 100000 gives 34464 on the second read and nothing on the third, so it passes; one more byte
    // makes 100001 and is refused.
    while (bytes.size() <= maxBytes) {
        const QByteArray chunk = file->read(std::min(Chunk, maxBytes + 1 - bytes.size()));
        if (chunk.isEmpty())
            break;
        bytes += chunk;
    }
    if (bytes.size() > maxBytes)
        return failure(RiveDownload::tooLargeError(maxBytes));
    return { bytes, {} };
}

QString withSlash(const QString &folder)
{
    // The slash keeps a sibling with the same beginning out: "/a/doc" is a prefix of "/a/docs/x",
    // "/a/doc/" is not.
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

RiveLocalRead::Result RiveLocalRead::regularFile(const QString &path, qint64 maxBytes)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status = {};
    if (::stat(name.constData(), &status) != 0)
        return failure(systemError());
    if (const QString refused = notRegular(status); !refused.isEmpty())
        return failure(refused);
    // The path may have been swapped for something else since: the descriptor is checked again.
    const int descriptor = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0)
        return failure(systemError());
    if (::fstat(descriptor, &status) != 0 || !notRegular(status).isEmpty()) {
        const QString refused = notRegular(status);
        ::close(descriptor);
        return failure(refused.isEmpty() ? systemError() : refused);
    }
    // Refuses a large file before reading any of it; readAtMost still catches one that grows after
    // this check.
    if (status.st_size > maxBytes) {
        ::close(descriptor);
        return failure(RiveDownload::tooLargeError(maxBytes));
    }
    QFile file;
    // From a successful open on, the QFile closes the descriptor; until then each early return has
    // to close it itself.
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return failure(file.errorString());
    }
    return readAtMost(&file, maxBytes);
}

RiveLocalRead::Result RiveLocalRead::insideFolder(const QString &path, const QString &folder, qint64 maxBytes)
{
    const QString resolved = QFileInfo(path).canonicalFilePath();
    if (resolved.isEmpty())
        return regularFile(path, maxBytes);
    const QString resolvedFolder = QFileInfo(folder).canonicalFilePath();
    // A folder that cannot be resolved refuses the read, as there is nothing to compare with.
    if (resolvedFolder.isEmpty() || !resolved.startsWith(withSlash(resolvedFolder)))
        return failure(QStringLiteral("resolves to %1, outside the document's folder").arg(resolved));
    // Opens the resolved path, the one that was compared with the folder, instead of following the
    // given path's links again.
    return regularFile(resolved, maxBytes);
}

RiveLocalRead::Result RiveLocalRead::resource(const QString &path, qint64 maxBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(file.errorString());
    return readAtMost(&file, maxBytes);
}
