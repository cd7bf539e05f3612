#include "logger.h"
#include "processlimits.h"
#include "thumbnailprovider.h"

#include <QFile>
#include <QSaveFile>
#include <QUrl>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kCategory = QStringLiteral("thumbnail");

enum ExitStatus { Usage = 64, CannotCreate = 73 };

// The stored picture is never larger, and this bounds the output.
constexpr int kMaxSize = 2048;

struct Request
{
    int size = 0;
    QString input;
    QString output;
};

int usage(const char* message)
{
    std::fprintf(stderr, "kestrelio-thumbnailer: %s\nUsage: kestrelio-thumbnailer -s SIZE INPUT OUTPUT\n", message);
    return Usage;
}

// A positive decimal integer, digits only; anything above the largest size is that size.
int parseSize(const QString& text)
{
    if (text.isEmpty())
        return 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return 0;
    }
    qsizetype first = 0;
    while (first < text.size() && text.at(first) == u'0')
        ++first;
    const QString digits = text.mid(first);
    if (digits.isEmpty())
        return 0;
    if (digits.size() > 4)
        return kMaxSize;
    return std::min(digits.toInt(), kMaxSize);
}

// A local path, given as itself or as a file:// URL; empty for any other scheme.
QString inputPath(const QString& input)
{
    if (input.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QUrl url(input, QUrl::StrictMode);
        if (!url.isValid() || !url.isLocalFile())
            return QString();
        QUrl local = url;
        if (local.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
            local.setHost(QString());
        if (!local.host().isEmpty())
            return QString();
        return local.toLocalFile();
    }
    if (input.contains(QLatin1String("://")))
        return QString();
    return input;
}

// Regular files only: opened without blocking, so that a FIFO or a device can neither stall nor feed
// the read, and checked on the open descriptor, whose identity lands in status.
bool openDocument(const QString& path, QFile* file, struct stat* status)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    if (::fstat(fd, status) != 0 || !S_ISREG(status->st_mode)
        || !file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

enum class Output { Writable, NotARegularFile, TheDocument };

// What stands at OUTPUT, looked at without opening it or following a link: nothing or a regular file may be
// replaced; a link, a FIFO, a directory or a device may not, nor the document itself under another name. A path
// that cannot be looked at is left to the write, which reports it.
Output outputKind(const QString& path, const struct stat& document)
{
    struct stat status{};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return Output::Writable;
    if (!S_ISREG(status.st_mode))
        return Output::NotARegularFile;
    if (status.st_dev == document.st_dev && status.st_ino == document.st_ino)
        return Output::TheDocument;
    return Output::Writable;
}

// An empty regular file standing at OUTPUT, opened for writing without following a link or waiting on a FIFO;
// -1 for anything else.
int openPlaceholder(const QByteArray& name)
{
    const int fd = ::open(name.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    struct stat status{};
    if (fd >= 0 && (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size != 0)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

// OUTPUT is the only file the program writes: into a temporary file beside it that is renamed over it once
// complete, so that OUTPUT is at any moment what it was or the whole new picture. A caller may instead read the
// picture from an empty file it made at OUTPUT and holds open (tumbler does): once the rename has left that file
// without a name anywhere, the picture is written into it as well.
bool writeOutput(const QString& path, const QByteArray& bytes)
{
    const int placeholder = openPlaceholder(QFile::encodeName(path));
    QSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    if (placeholder >= 0) {
        struct stat status{};
        if (written && ::fstat(placeholder, &status) == 0 && status.st_nlink == 0)
            written = writeAll(placeholder, bytes);
        ::close(placeholder);
    }
    return written;
}

} // namespace

int main(int argc, char* argv[])
{
    ProcessLimits::apply();
    // The lines that carry the document's path are INFO: written only when asked for.
    Logger::s_logLevel = Logger::Warn;
    if (qEnvironmentVariableIsSet("KESTRELIO_LOG_LEVEL"))
        Logger::setLevelFromEnvironment();

    if (argc != 5 || qstrcmp(argv[1], "-s") != 0)
        return usage("expected -s SIZE INPUT OUTPUT");
    Request request;
    request.size = parseSize(QString::fromLocal8Bit(argv[2]));
    if (request.size <= 0)
        return usage("SIZE must be a positive integer");
    request.input = inputPath(QFile::decodeName(argv[3]));
    if (request.input.isEmpty())
        return usage("INPUT must be a local path or a file:// URL");
    request.output = QFile::decodeName(argv[4]);
    if (request.output.isEmpty())
        return usage("OUTPUT must be a path");

    QFile document;
    struct stat documentStatus{};
    if (!openDocument(request.input, &document, &documentStatus)) {
        KLOG_ERROR(kCategory, QStringLiteral("Failed to read ZIP file"));
        return ThumbnailProvider::failure(ThumbnailProvider::NoThumbnail).error;
    }
    switch (outputKind(request.output, documentStatus)) {
    case Output::Writable:
        break;
    case Output::NotARegularFile:
        KLOG_ERROR(kCategory,
                   QStringLiteral("Not writing %1: not a regular file").arg(Logger::quoted(request.output)));
        return CannotCreate;
    case Output::TheDocument:
        KLOG_ERROR(kCategory,
                   QStringLiteral("Not writing %1: it is the document").arg(Logger::quoted(request.output)));
        return CannotCreate;
    }
    const ThumbnailProvider provider;
    const ThumbnailProvider::Reply reply = provider.provide(&document, request.input, QSize(request.size, request.size));
    if (reply.error != ThumbnailProvider::NoError)
        return reply.error;
    const QByteArray png = ThumbnailProvider::toPng(reply.image);
    if (png.isEmpty())
        return ThumbnailProvider::failure(ThumbnailProvider::DecodeFailed).error;

    if (!writeOutput(request.output, png)) {
        KLOG_ERROR(kCategory, QStringLiteral("Cannot write %1").arg(Logger::quoted(request.output)));
        return CannotCreate;
    }
    return 0;
}
