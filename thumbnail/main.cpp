#include "logger.h"
#include "processlimits.h"
#include "thumbnailprovider.h"

#include <QFile>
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
// the read, and checked on the open descriptor.
bool openDocument(const QString& path, QFile* file)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat status{};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)
        || !file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

// OUTPUT is the only file the program writes; a write that fails leaves nothing behind, and a link at
// OUTPUT is refused, never written through.
bool writeOutput(const QString& path, const QByteArray& bytes)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0666);
    if (fd < 0)
        return false;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            break;
        done += written;
    }
    const bool complete = ::close(fd) == 0 && done == bytes.size();
    if (!complete)
        ::unlink(name.constData());
    return complete;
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
    if (!openDocument(request.input, &document)) {
        KLOG_ERROR(kCategory, QStringLiteral("Failed to read ZIP file"));
        return ThumbnailProvider::failure(ThumbnailProvider::NoThumbnail).error;
    }
    const ThumbnailProvider provider;
    const ThumbnailProvider::Reply reply = provider.provide(&document, request.input, QSize(request.size, request.size));
    if (reply.error != ThumbnailProvider::NoError)
        return reply.error;
    const QByteArray png = ThumbnailProvider::toPng(reply.image);
    if (png.isEmpty())
        return ThumbnailProvider::failure(ThumbnailProvider::DecodeFailed).error;

    ProcessLimits::cancelAlarm();
    if (!writeOutput(request.output, png)) {
        KLOG_ERROR(kCategory, QStringLiteral("Cannot write %1").arg(request.output));
        return CannotCreate;
    }
    return 0;
}
