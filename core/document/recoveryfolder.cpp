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

QString placeUnder(QStandardPaths::StandardLocation location, const QString& name)
{
    const QString base = QStandardPaths::writableLocation(location);
    return base.isEmpty() ? QString() : QDir::cleanPath(base + QLatin1Char('/') + name);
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
    const QString folder = places().value(0);
    return !folder.isEmpty() && QDir().mkpath(folder) ? folder : QString();
}

QStringList places()
{
    QStringList found;
    for (const QString& place : {placeUnder(QStandardPaths::AppLocalDataLocation, QStringLiteral("recovery")),
                                 placeUnder(QStandardPaths::CacheLocation, QStringLiteral("recovery")),
                                 placeUnder(QStandardPaths::RuntimeLocation, QStringLiteral("kestrelio-recovery"))}) {
        if (!place.isEmpty() && !found.contains(place))
            found.append(place);
    }
    return found;
}

QString refusal(const QString& place)
{
    if (QDir().mkpath(place) && QFileInfo(place).isDir() && SaveFailure::canWrite(place, 0))
        return {};
    return SaveFailure::reason(SaveFailure::diagnoseFolder(place), place);
}

QString keep(const QString& target, const QString& after)
{
    QStringList candidates = places();
    if (!after.isEmpty())
        candidates = candidates.mid(candidates.indexOf(QDir::cleanPath(after)) + 1);
    const QString name = QFileInfo(target).fileName();
    for (const QString& place : std::as_const(candidates)) {
        if (!refusal(place).isEmpty())
            continue;
        const QString held = CaptureFileName::firstFree(QDir(place).filePath(name), [](const QString& taken) {
            return QFileInfo::exists(taken) || QFileInfo(taken).isSymLink() || QFileInfo::exists(notePath(taken));
        });
        QSaveFile note(notePath(held));
        if (note.open(QIODevice::WriteOnly) && note.write(QFileInfo(target).absoluteFilePath().toUtf8()) >= 0
            && note.commit())
            return held;
    }
    return {};
}

bool holds(const QString& document)
{
    return !placeOf(document).isEmpty();
}

QString placeOf(const QString& document)
{
    if (document.isEmpty())
        return {};
    const QString folder = QFileInfo(document).absolutePath();
    const QStringList all = places();
    return all.contains(folder) ? folder : QString();
}

QStringList heldDocuments()
{
    QFileInfoList found;
    for (const QString& place : places()) {
        found += QDir(place).entryInfoList({QStringLiteral("*") + KescaptureFormat::extension()}, QDir::Files);
    }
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
    const QString target = CaptureFileName::firstFree(
        intended, [](const QString& taken) { return QFileInfo::exists(taken) || QFileInfo(taken).isSymLink(); });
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

Pass moveWhereWritable(const QString& fallbackFolder, const QSet<QString>& skipped)
{
    Pass pass;
    for (const QString& held : heldDocuments()) {
        const QString intended = intendedPath(held, fallbackFolder);
        QString reason;
        const QString moved = skipped.contains(held) || !SaveFailure::canWrite(QFileInfo(intended).absolutePath(), QFileInfo(held).size())
                                  ? QString()
                                  : moveToIntended(held, fallbackFolder, &reason);
        if (moved.isEmpty())
            pass.stayed.append({held, intended, reason});
        else
            pass.moved.append({held, intended, moved});
    }
    return pass;
}

void release(const QString& held)
{
    QFile::remove(held);
    QFile::remove(notePath(held));
}

}
