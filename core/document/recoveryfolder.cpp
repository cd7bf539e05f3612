#include "recoveryfolder.h"

#include "capturefilename.h"
#include "kescaptureformat.h"
#include "savefailure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kNoteSuffix = QStringLiteral(".target");
constexpr qint64 kCopyChunk = 4 * 1024 * 1024;

QString notePath(const QString& held)
{
    return held + kNoteSuffix;
}

bool syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// Copies through a temporary beside the target, synced before it takes the target's name; the error
// code of the step that failed, 0 on success.
int copyInto(const QString& source, const QString& target)
{
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly))
        return ENOENT;
    QTemporaryFile output(target + QStringLiteral(".tmp.XXXXXX"));
    errno = 0;
    if (!output.open())
        return errno != 0 ? errno : EACCES;
    // Held as a save holds its temporary: a save's clean-up of its folder leaves the file alone.
    ::flock(output.handle(), LOCK_EX | LOCK_NB);
    ::fchmod(output.handle(), 0644);
    while (!input.atEnd()) {
        const QByteArray chunk = input.read(kCopyChunk);
        errno = 0;
        if (chunk.isEmpty() || output.write(chunk) != chunk.size() || !output.flush())
            return errno != 0 ? errno : EIO;
    }
    if (::fsync(output.handle()) != 0)
        return errno;
    if (::rename(QFile::encodeName(output.fileName()).constData(), QFile::encodeName(target).constData()) != 0)
        return errno;
    output.setAutoRemove(false);
    syncFolder(QFileInfo(target).absolutePath());
    return 0;
}

}

namespace RecoveryFolder {

QString path()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (base.isEmpty())
        return {};
    const QString folder = base + QStringLiteral("/recovery");
    return QDir().mkpath(folder) ? folder : QString();
}

QString keep(const QString& target)
{
    const QString folder = path();
    if (folder.isEmpty())
        return {};
    const QString name = QFileInfo(target).fileName();
    const QString held = CaptureFileName::firstFree(QDir(folder).filePath(name), [](const QString& taken) {
        return QFileInfo::exists(taken) || QFileInfo::exists(notePath(taken));
    });
    QSaveFile note(notePath(held));
    if (note.open(QIODevice::WriteOnly)) {
        note.write(QFileInfo(target).absoluteFilePath().toUtf8());
        note.commit();
    }
    return held;
}

bool holds(const QString& document)
{
    if (document.isEmpty())
        return false;
    const QString base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    return !base.isEmpty()
           && QFileInfo(document).absolutePath() == QDir::cleanPath(base + QStringLiteral("/recovery"));
}

QStringList heldDocuments()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (base.isEmpty())
        return {};
    QFileInfoList found = QDir(base + QStringLiteral("/recovery"))
                              .entryInfoList({QStringLiteral("*") + KescaptureFormat::extension()}, QDir::Files);
    std::sort(found.begin(), found.end(),
              [](const QFileInfo& a, const QFileInfo& b) { return a.lastModified() < b.lastModified(); });
    QStringList documents;
    for (const QFileInfo& info : std::as_const(found))
        documents.append(info.absoluteFilePath());
    return documents;
}

QString intendedPath(const QString& held, const QString& fallbackFolder)
{
    QFile note(notePath(held));
    if (note.open(QIODevice::ReadOnly)) {
        const QString target = QString::fromUtf8(note.read(64 * 1024)).trimmed();
        if (QFileInfo(target).isAbsolute() && target.endsWith(KescaptureFormat::extension()))
            return QDir::cleanPath(target);
    }
    return QDir(fallbackFolder).filePath(QFileInfo(held).fileName());
}

QString moveToIntended(const QString& held, const QString& fallbackFolder, QString* reason)
{
    const QString intended = intendedPath(held, fallbackFolder);
    const QString folder = QFileInfo(intended).absolutePath();
    if (!QDir().mkpath(folder)) {
        *reason = SaveFailure::reason(SaveFailure::diagnoseFolder(folder), folder);
        return {};
    }
    // A file that came to the path meanwhile stays; the document goes beside it.
    const QString target =
        CaptureFileName::firstFree(intended, [](const QString& taken) { return QFileInfo::exists(taken); });
    int error = 0;
    if (::rename(QFile::encodeName(held).constData(), QFile::encodeName(target).constData()) == 0)
        syncFolder(folder);
    else
        error = errno == EXDEV ? copyInto(held, target) : errno;
    if (error != 0) {
        *reason = SaveFailure::reason(SaveFailure::causeOf(error, folder), folder);
        return {};
    }
    release(held);
    return target;
}

void release(const QString& held)
{
    QFile::remove(held);
    QFile::remove(notePath(held));
}

}
