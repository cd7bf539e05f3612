#include "settingsfileformat.h"

#include "logger.h"
#include "noticetext.h"
#include "scratchspace.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The groups under which this program keeps its settings.
const QSet<QByteArray> kKnownGroups = {"analytics", "appearance", "capture", "changelog",  "colors", "editor",
                                       "export",    "features",   "history", "legal",      "ocr",    "onboarding",
                                       "panel",     "preview",    "scanCodes", "system",   "toasts", "updates"};

// The longest value a setting has: a folder path with every character escaped.
constexpr qsizetype kMaxValueLength = 32 * 1024;
// A value Qt decodes as a type of its own ("@Variant(...)", "@ByteArray(...)") is taken only this short: a
// stored date is a few dozen characters, a stored image would be decoded whole.
constexpr qsizetype kMaxEncodedValueLength = 256;

// The most lines of the known groups decoded from one file: the program keeps about a hundred settings, and
// a file of a million keys in its groups would cost seconds at every read and write. The rest is kept as text.
constexpr int kMaxDecodedLines = 4096;

// How often a lock on the settings file is looked at while it is waited for.
constexpr int kLockPollMs = 50;

// A line kept as text, with the setting it would set when it stands in a known group.
struct KeptLine
{
    QString key;
    QByteArray text;
};

// A section header and the lines under it that are kept as text; the lines before any header have none.
struct KeptSection
{
    QByteArray header;
    bool knownGroup = false;
    QList<KeptLine> lines;
};

const QString kCategory = QStringLiteral("Settings");

// What the user is to be told of the settings file and its lock, until they have been.
QMutex s_noticeMutex;
QStringList s_noticeTexts;
bool s_noticeReset = false;

void addNotice(const QString& text, bool reset)
{
    const QMutexLocker locker(&s_noticeMutex);
    s_noticeTexts.append(text);
    s_noticeReset = s_noticeReset || reset;
}

// What is at a path, looked at without opening it: a FIFO opened for reading waits for a writer.
enum class PathKind {
    Absent,
    Regular,
    LinkToRegular,
    // Anything else: a FIFO, a device, a socket, a folder, a link to one of those or to nothing.
    Other,
};

struct PathState
{
    PathKind kind = PathKind::Absent;
    qint64 size = 0;
};

PathState inspect(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat status = {};
    if (::lstat(native.constData(), &status) != 0)
        return {};
    if (S_ISREG(status.st_mode))
        return {PathKind::Regular, qint64(status.st_size)};
    if (!S_ISLNK(status.st_mode))
        return {PathKind::Other, 0};
    if (::stat(native.constData(), &status) == 0 && S_ISREG(status.st_mode))
        return {PathKind::LinkToRegular, qint64(status.st_size)};
    return {PathKind::Other, 0};
}

QString asideName(const QString& path, const QString& why)
{
    return path + QLatin1Char('.') + why + QLatin1Char('-')
         + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

// Renames the path to the aside name; a link is moved itself, never what it points at.
bool moveAside(const QString& path, const QString& aside)
{
    if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) == 0)
        return true;
    KLOG_ERROR(kCategory, QStringLiteral("Could not move aside %1: %2")
                              .arg(Logger::quoted(path), QString::fromLocal8Bit(std::strerror(errno))));
    return false;
}

// The contents of a regular file of at most maxBytes, read through a descriptor that cannot block; empty
// when it is no longer such a file.
std::optional<QByteArray> readRegular(const QString& path, qint64 maxBytes)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0)
        return std::nullopt;
    struct stat status = {};
    QFile file;
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > maxBytes
        || !file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return std::nullopt;
    }
    return file.read(maxBytes);
}

// A link in place of the settings file: its target is copied into a regular file of the settings folder and
// the link moved aside, so that no write of the settings follows the link out of the folder.
bool replaceLink(const QString& path)
{
    const QString target = QFileInfo(path).symLinkTarget();
    const QString aside = asideName(path, QStringLiteral("link"));
    const std::optional<QByteArray> contents = readRegular(path, SettingsFileFormat::MaxFileBytes);
    if (!contents || !moveAside(path, aside))
        return false;
    QSaveFile copy(path);
    if (!copy.open(QIODevice::WriteOnly) || copy.write(*contents) != contents->size() || !copy.commit()) {
        KLOG_ERROR(kCategory, QStringLiteral("Could not copy the settings from %1 into %2")
                                  .arg(Logger::quoted(target), Logger::quoted(path)));
        return false;
    }
    KLOG_WARN(kCategory, QStringLiteral("Settings file was a link to %1; its settings were copied into a file of "
                                        "its own and the link moved aside to %2")
                             .arg(Logger::quoted(target), Logger::quoted(aside)));
    addNotice(QCoreApplication::translate("SettingsFileFormat",
                                          "Your settings file was a link to %1. Kestrelio copied your settings from "
                                          "there into a file of its own, so that it never writes outside its "
                                          "settings folder. The link was moved to %2.")
                  .arg(target, aside),
              false);
    return true;
}

// The settings file made fit to be read: absent or a regular file of at most the size limit. What is not is
// moved aside and the user told. False when something unfit is still there.
bool prepareFile(const QString& path)
{
    const PathState state = inspect(path);
    switch (state.kind) {
    case PathKind::Absent:
        return true;
    case PathKind::LinkToRegular:
        if (state.size <= SettingsFileFormat::MaxFileBytes)
            return replaceLink(path);
        break;
    case PathKind::Regular:
        if (state.size <= SettingsFileFormat::MaxFileBytes)
            return true;
        break;
    case PathKind::Other:
        return !SettingsFileFormat::setAsideUnlessRegular(path).isEmpty();
    }
    const QString aside = asideName(path, QStringLiteral("damaged"));
    if (!moveAside(path, aside))
        return false;
    KLOG_WARN(kCategory, QStringLiteral("Settings file is larger than %1 bytes; moved aside as damaged to %2, using defaults")
                             .arg(SettingsFileFormat::MaxFileBytes)
                             .arg(Logger::quoted(aside)));
    addNotice(QCoreApplication::translate("SettingsFileFormat",
                                          "Your settings file was larger than %1 MiB, which no settings of Kestrelio "
                                          "come near, so Kestrelio took it for damaged and started with its default "
                                          "settings. The file was moved to %2.")
                  .arg(SettingsFileFormat::MaxFileBytes / (1024 * 1024))
                  .arg(NoticeText::name(aside)),
              true);
    return true;
}

// Who holds a lock, as Qt's lock file names it: the process id, the application and the host.
struct LockHolder
{
    qint64 pid = 0;
    QString application;
    QString host;
};

std::optional<LockHolder> readHolder(const QString& lockPath)
{
    const std::optional<QByteArray> contents = readRegular(lockPath, 4096);
    if (!contents)
        return std::nullopt;
    const QList<QByteArray> lines = contents->split('\n');
    bool ok = false;
    LockHolder holder{lines.value(0).toLongLong(&ok), QString::fromUtf8(lines.value(1)), QString::fromUtf8(lines.value(2))};
    if (!ok || holder.pid <= 0 || lines.size() < 3)
        return std::nullopt;
    return holder;
}

// Whether the start stops waiting for a held lock.
std::atomic<bool (*)()> s_stopWaiting = nullptr;

QString holderName(const QString& lockPath)
{
    const std::optional<LockHolder> holder = readHolder(lockPath);
    return holder ? QStringLiteral("%1 (process %2)").arg(Logger::quoted(holder->application)).arg(holder->pid)
                  : QStringLiteral("a program it does not name");
}

// Qt's lock file holds native locks while its owner lives: a lock whose native locks can be taken has no
// live holder.
bool takesNativeLocks(int descriptor)
{
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0)
        return false;
    struct flock range = {};
    range.l_type = F_RDLCK;
    range.l_whence = SEEK_SET;
    return ::fcntl(descriptor, F_SETLK, &range) == 0;
}

enum class LockClaim { Gone, Removed, Held, NotRegular, Failed };

// Removes the lock when no running program holds it, while holding its native locks, as Qt removes a stale
// lock of its own: a program that holds it keeps it.
LockClaim removeUnlessHeld(const QString& lockPath)
{
    const QByteArray native = QFile::encodeName(lockPath);
    const int descriptor = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return errno == ENOENT ? LockClaim::Gone : errno == ELOOP ? LockClaim::NotRegular : LockClaim::Failed;
    struct stat status = {};
    LockClaim claim = LockClaim::Held;
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
        claim = LockClaim::NotRegular;
    else if (takesNativeLocks(descriptor))
        claim = ::unlink(native.constData()) == 0 || errno == ENOENT ? LockClaim::Removed : LockClaim::Failed;
    const int failure = errno;
    ::close(descriptor);
    errno = failure;
    return claim;
}

bool moveLockAside(const QString& lockPath)
{
    const QString aside = asideName(lockPath, QStringLiteral("not-a-file"));
    if (!moveAside(lockPath, aside))
        return false;
    KLOG_WARN(kCategory, QStringLiteral("Settings lock is not a regular file; moved aside to %1").arg(Logger::quoted(aside)));
    addNotice(QCoreApplication::translate("SettingsFileFormat",
                                          "The lock file of your settings was not a regular file, so Kestrelio "
                                          "moved it to %1.")
                  .arg(NoticeText::name(aside)),
              false);
    return true;
}

// The settings lock made fit for Qt, which would wait for good on one that is no regular file: such a lock
// is moved aside; one that no running program holds goes at once; one a running program holds is waited
// for, as Qt waits, and never removed. False when something is still in the way.
bool prepareLock(const QString& lockPath)
{
    bool waiting = false;
    for (;;) {
        const PathState state = inspect(lockPath);
        if (state.kind == PathKind::Absent)
            return true;
        if (state.kind != PathKind::Regular)
            return moveLockAside(lockPath);
        switch (removeUnlessHeld(lockPath)) {
        case LockClaim::Gone:
            return true;
        case LockClaim::Removed:
            KLOG_INFO(kCategory, QStringLiteral("Settings lock %1 was held by no running program; removed")
                                     .arg(Logger::quoted(lockPath)));
            return true;
        case LockClaim::NotRegular:
            continue;
        case LockClaim::Failed:
            KLOG_ERROR(kCategory, QStringLiteral("Could not remove the settings lock %1: %2")
                                      .arg(Logger::quoted(lockPath), QString::fromLocal8Bit(std::strerror(errno))));
            return false;
        case LockClaim::Held:
            break;
        }
        if (!std::exchange(waiting, true))
            KLOG_INFO(kCategory, QStringLiteral("Settings lock %1 is held by %2; waiting for it")
                                     .arg(Logger::quoted(lockPath), holderName(lockPath)));
        if (bool (*stop)() = s_stopWaiting.load(); stop && stop()) {
            KLOG_INFO(kCategory, QStringLiteral("Stopped waiting for the settings lock"));
            return false;
        }
        QThread::msleep(kLockPollMs);
    }
}

// What a file held besides the settings Qt decoded, by file name, from its last read to its next write.
QMutex s_keptMutex;
QHash<QString, QList<KeptSection>> s_kept;

QString fileNameOf(QIODevice& device)
{
    const auto* file = qobject_cast<QFileDevice*>(&device);
    return file ? file->fileName() : QString();
}

// The physical lines, a line ending in a backslash joined with the ones it continues onto.
QList<QByteArray> logicalLines(const QByteArray& text)
{
    QList<QByteArray> lines;
    bool continues = false;
    for (QByteArray line : text.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (continues)
            lines.last() += '\n' + line;
        else
            lines.append(line);
        continues = line.endsWith('\\');
    }
    return lines;
}

// The setting a line sets, and whether Qt may decode it: only a key of a known group at most one level
// deeper (a suppressed toast's), with a value of a setting's length. A line of a known group that names a setting but is not decoded still gives way
// when the program writes that setting.
struct LineSetting
{
    QString key;
    bool decodable = false;
};

LineSetting settingOf(const QByteArray& group, const QByteArray& line)
{
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_.%-]+(\\\\[A-Za-z0-9_.%-]+)?$"));
    const qsizetype equals = line.indexOf('=');
    if (group.isEmpty() || equals < 0 || line.contains('\n') || line.startsWith(';') || line.startsWith('#'))
        return {};
    const QString name = QString::fromUtf8(line.left(equals).trimmed());
    if (!plainName.match(name).hasMatch())
        return {};
    const QByteArray value = line.mid(equals + 1).trimmed();
    const qsizetype limit = value.startsWith('@') ? kMaxEncodedValueLength : kMaxValueLength;
    return {QString::fromLatin1(group) + QLatin1Char('/') + QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')),
            value.size() <= limit};
}

// Splits the file into the INI text of the settings Qt is to decode and the sections kept as text.
void splitFile(const QByteArray& text, QByteArray* decoded, QList<KeptSection>* kept)
{
    kept->append(KeptSection());
    QByteArray group;
    int decodedLines = 0;
    for (const QByteArray& line : logicalLines(text)) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.startsWith('[')) {
            group = trimmed.endsWith(']') ? trimmed.mid(1, trimmed.size() - 2) : QByteArray();
            if (!kKnownGroups.contains(group))
                group.clear();
            kept->append(KeptSection{line, !group.isEmpty(), {}});
            if (!group.isEmpty())
                *decoded += '[' + group + "]\n";
        } else if (!trimmed.isEmpty()) {
            const LineSetting setting = settingOf(group, trimmed);
            if (setting.decodable && decodedLines++ < kMaxDecodedLines)
                *decoded += trimmed + '\n';
            else
                kept->last().lines.append(KeptLine{setting.key, line});
        }
    }
}

// A private temporary file of this process, in the session's runtime folder: a later start removes one that a
// kill left behind.
QString iniFileTemplate()
{
    return ScratchSpace::nameTemplate(QStringLiteral("settings"), ScratchSpace::Place::Runtime);
}

// Qt's own reading and writing of INI text, through a private temporary file.
bool decodeIni(const QByteArray& text, QSettings::SettingsMap* map)
{
    QTemporaryFile file(iniFileTemplate());
    if (!file.open() || file.write(text) != text.size() || !file.flush())
        return false;
    const QSettings ini(file.fileName(), QSettings::IniFormat);
    for (const QString& key : ini.allKeys())
        map->insert(key, ini.value(key));
    return ini.status() == QSettings::NoError;
}

QByteArray encodeIni(const QSettings::SettingsMap& map)
{
    QTemporaryFile file(iniFileTemplate());
    if (!file.open())
        return {};
    {
        QSettings ini(file.fileName(), QSettings::IniFormat);
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            ini.setValue(it.key(), it.value());
        ini.sync();
    }
    // The store replaced the file under its name.
    QFile written(file.fileName());
    return written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
}

bool readSettings(QIODevice& device, QSettings::SettingsMap& map)
{
    QByteArray decoded;
    QList<KeptSection> kept;
    // A file that grew past the limit since the start is not read whole.
    const QByteArray text = device.read(SettingsFileFormat::MaxFileBytes + 1);
    if (text.size() > SettingsFileFormat::MaxFileBytes) {
        KLOG_ERROR(kCategory, QStringLiteral("Settings file %1 is larger than %2 bytes; not read")
                                  .arg(Logger::quoted(fileNameOf(device)))
                                  .arg(SettingsFileFormat::MaxFileBytes));
        return false;
    }
    splitFile(text, &decoded, &kept);
    {
        const QMutexLocker locker(&s_keptMutex);
        s_kept.insert(fileNameOf(device), kept);
    }
    return decodeIni(decoded, &map);
}

// The settings as Qt writes them, with the kept text around them: the lines before any header first,
// where they still belong to no section, and the kept sections after. A kept line for a setting that the
// settings now hold gives way to it.
bool writeSettings(QIODevice& device, const QSettings::SettingsMap& map)
{
    QList<KeptSection> kept;
    {
        const QMutexLocker locker(&s_keptMutex);
        kept = s_kept.value(fileNameOf(device));
    }
    QByteArray preamble;
    QByteArray trailer;
    for (const KeptSection& section : std::as_const(kept)) {
        QByteArray lines;
        for (const KeptLine& line : section.lines) {
            if (line.key.isEmpty() || !map.contains(line.key))
                lines += line.text + '\n';
        }
        if (section.header.isEmpty())
            preamble += lines;
        else if (!lines.isEmpty() || !section.knownGroup)
            trailer += section.header + '\n' + lines;
    }
    const QByteArray text = preamble + encodeIni(map) + trailer;
    return device.write(text) == text.size();
}

}

QSettings::Format SettingsFileFormat::format()
{
    static const QSettings::Format registered =
        QSettings::registerFormat(QStringLiteral("conf"), readSettings, writeSettings);
    return registered;
}

QSettings* SettingsFileFormat::openStore(QObject* parent)
{
    const QString path = storePath();
    // The lock goes first: a settings file moved aside is not written back, but Qt locks before every write.
    if (!prepareLock(path + QStringLiteral(".lock")) || !prepareFile(path)) {
        // It could not be made fit: this run keeps its settings in the private runtime folder instead.
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
                              + QStringLiteral("/kestrelio-settings.conf");
        KLOG_ERROR(kCategory, QStringLiteral("Settings are kept in %1 for this run").arg(Logger::quoted(runtime)));
        return new QSettings(runtime, format(), parent);
    }
    return new QSettings(format(), QSettings::UserScope, QCoreApplication::organizationName(),
                         QCoreApplication::applicationName(), parent);
}

void SettingsFileFormat::setStopWaiting(bool (*stop)())
{
    s_stopWaiting.store(stop);
}

QString SettingsFileFormat::storePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/')
         + QCoreApplication::organizationName() + QLatin1Char('/') + QCoreApplication::applicationName()
         + QStringLiteral(".conf");
}

QString SettingsFileFormat::setAsideUnlessRegular(const QString& path)
{
    if (inspect(path).kind != PathKind::Other)
        return {};
    const QString aside = asideName(path, QStringLiteral("not-a-file"));
    if (!moveAside(path, aside))
        return {};
    KLOG_WARN(kCategory, QStringLiteral("Settings file is not a regular file; moved aside to %1, using defaults")
                             .arg(Logger::quoted(aside)));
    addNotice(QCoreApplication::translate("SettingsFileFormat",
                                          "Your settings file was not a regular file, so Kestrelio started with its "
                                          "default settings. The file was moved to %1.")
                  .arg(NoticeText::name(aside)),
              true);
    return aside;
}

SettingsFileFormat::Notice SettingsFileFormat::takeNotice()
{
    const QMutexLocker locker(&s_noticeMutex);
    Notice notice{std::exchange(s_noticeReset, false), std::exchange(s_noticeTexts, {}).join(QStringLiteral("\n\n"))};
    return notice;
}
