#include "recoveryfolder.h"

#include "capturefilename.h"
#include "kescaptureformat.h"
#include "savefailure.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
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

RecoveryFolder::MoveStageObserver moveStageObserver;

QString notePath(const QString& held)
{
    return held + kNoteSuffix;
}

// The marks that start a line of their own or reorder how a name is shown.
bool isUnsafeInName(QChar character)
{
    const char16_t code = character.unicode();
    return character.category() == QChar::Other_Control || character.category() == QChar::Separator_Line
        || character.category() == QChar::Separator_Paragraph || code == 0x061c || code == 0x200e || code == 0x200f
        || (code >= 0x202a && code <= 0x202e) || (code >= 0x2066 && code <= 0x2069);
}

bool hasUnsafeCharacters(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), isUnsafeInName);
}

// The name with each such mark replaced, as a file of the program is never named with one.
QString safeFileName(QString name)
{
    std::replace_if(name.begin(), name.end(), isUnsafeInName, QLatin1Char('_'));
    return name;
}

// A regular file, looked at without following a link.
bool isRegularFile(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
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

// The file a copy was taken from, as it was then.
struct Source
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified {};
};

bool sameFile(const struct stat& info, const Source& source)
{
    return info.st_dev == source.device && info.st_ino == source.inode && info.st_size == source.size
        && info.st_mtim.tv_sec == source.modified.tv_sec && info.st_mtim.tv_nsec == source.modified.tv_nsec;
}

// Copies through a temporary beside the target, synced before it takes the target's name; the error
// code of the step that failed, 0 on success, and in *copied the file it copied.
int copyInto(const QString& source, const QString& target, Source* copied)
{
    // Never through a link, and never waiting on what is not a regular file.
    const int fd = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno;
    struct stat info {};
    QFile input;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)
        || !input.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return EINVAL;
    }
    *copied = {info.st_dev, info.st_ino, info.st_size, info.st_mtim};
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

// Copies across file systems; the source goes only while it is still the file copied. A newer file
// that took its name meanwhile is copied over the first, so that the target ends with the last one.
int copyAcross(const QString& source, const QString& target)
{
    constexpr int kTries = 3;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        Source copied;
        if (const int error = copyInto(source, target, &copied); error != 0)
            return error;
        if (moveStageObserver)
            moveStageObserver(RecoveryFolder::MoveStage::Arrived, source);
        struct stat now {};
        if (::lstat(QFile::encodeName(source).constData(), &now) != 0)
            return 0;
        if (sameFile(now, copied))
            return ::unlink(QFile::encodeName(source).constData()) == 0 || errno == ENOENT ? 0 : errno;
    }
    // Still changing: it stays whole where it is, and goes with a later look.
    QFile::remove(target);
    return EBUSY;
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
        const QFileInfoList entries = QDir(place).entryInfoList({QStringLiteral("*") + KescaptureFormat::extension()},
                                                               QDir::Files | QDir::NoSymLinks | QDir::Hidden);
        for (const QFileInfo& info : entries) {
            if (isRegularFile(info.absoluteFilePath()))
                found.append(info);
        }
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
    if (isRegularFile(note.fileName()) && note.open(QIODevice::ReadOnly)) {
        const QString target = QString::fromUtf8(note.read(64 * 1024)).trimmed();
        if (QFileInfo(target).isAbsolute() && target.endsWith(KescaptureFormat::extension())
            && !hasUnsafeCharacters(target))
            return QDir::cleanPath(target);
    }
    return QDir(fallbackFolder).filePath(safeFileName(QFileInfo(held).fileName()));
}

QString moveToIntended(const QString& held, const QString& fallbackFolder, QString* reason)
{
    const QString intended = intendedPath(held, fallbackFolder);
    const QString folder = QFileInfo(intended).absolutePath();
    if (!isRegularFile(held)) {
        *reason = QCoreApplication::translate("RecoveryFolder", "\u201c%1\u201d is not a regular file")
                      .arg(QDir::toNativeSeparators(held));
        return {};
    }
    if (!QDir().mkpath(folder)) {
        *reason = SaveFailure::reason(SaveFailure::diagnoseFolder(folder), folder);
        return {};
    }
    // A file that came to the path meanwhile stays; the document goes beside it.
    const QString target = CaptureFileName::firstFree(
        intended, [](const QString& taken) { return QFileInfo::exists(taken) || QFileInfo(taken).isSymLink(); });
    if (moveStageObserver)
        moveStageObserver(MoveStage::Starting, held);
    int error = 0;
    if (::rename(QFile::encodeName(held).constData(), QFile::encodeName(target).constData()) == 0) {
        syncFolder(folder);
        if (moveStageObserver)
            moveStageObserver(MoveStage::Arrived, held);
    } else {
        error = errno == EXDEV ? copyAcross(held, target) : errno;
    }
    if (error != 0) {
        *reason = SaveFailure::reason(SaveFailure::causeOf(error, folder), folder);
        return {};
    }
    // Only the note: a save that gave the held name a newer file meanwhile keeps it.
    QFile::remove(notePath(held));
    return target;
}

Pass moveWhereWritable(const QString& fallbackFolder, const QSet<QString>& skipped, const std::atomic_bool& cancelled)
{
    Pass pass;
    // A folder that refuses one document refuses the others of this look too.
    QHash<QString, bool> writable;
    for (const QString& held : heldDocuments()) {
        if (cancelled)
            break;
        const QString intended = intendedPath(held, fallbackFolder);
        const QString folder = QFileInfo(intended).absolutePath();
        auto known = writable.find(folder);
        if (known == writable.end())
            known = writable.insert(folder, SaveFailure::canWrite(folder, 0));
        QString reason;
        const QString moved = skipped.contains(held) || !*known ? QString() : moveToIntended(held, fallbackFolder, &reason);
        if (moved.isEmpty())
            pass.stayed.append({held, intended, reason});
        else
            pass.moved.append({held, intended, moved});
        if (!reason.isEmpty())
            *known = false;
    }
    return pass;
}

bool replace(const QString& newer, const QString& older)
{
    if (!isRegularFile(newer))
        return true;
    const QString folder = QFileInfo(older).absolutePath();
    if (::rename(QFile::encodeName(newer).constData(), QFile::encodeName(older).constData()) == 0) {
        syncFolder(folder);
        return true;
    }
    return errno == EXDEV && copyAcross(newer, older) == 0;
}

void setMoveStageObserver(MoveStageObserver observer)
{
    moveStageObserver = std::move(observer);
}

void release(const QString& held)
{
    QFile::remove(held);
    QFile::remove(notePath(held));
}

}
