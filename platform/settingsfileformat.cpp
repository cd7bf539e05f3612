#include "settingsfileformat.h"

#include "logger.h"
#include "scratchspace.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileDevice>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cerrno>
#include <fcntl.h>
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

// The notice of a settings file moved aside, until the user has been told.
QMutex s_noticeMutex;
QString s_setAsideNotice;

// Whether the path names something other than a regular file. A FIFO opened without O_NONBLOCK waits for
// a writer, so the file is opened without blocking and looked at through its descriptor; a link is followed
// to what it names, so a settings file linked from elsewhere stays in use.
bool isPresentAndNotRegular(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    const int descriptor = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    struct stat status = {};
    if (descriptor < 0) {
        // A socket cannot be opened; a link to nothing is no file at all.
        return errno != ENOENT && ::stat(native.constData(), &status) == 0 && !S_ISREG(status.st_mode);
    }
    const bool regular = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
    ::close(descriptor);
    return !regular;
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
            if (setting.decodable)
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
    splitFile(device.readAll(), &decoded, &kept);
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
    const QString setAside = setAsideUnlessRegular(path);
    if (!setAside.isEmpty()) {
        const QMutexLocker locker(&s_noticeMutex);
        s_setAsideNotice = QCoreApplication::translate("SettingsFileFormat",
                                                       "Your settings file was not a regular file, so Kestrelio "
                                                       "started with its default settings. The file was moved "
                                                       "to %1.")
                               .arg(setAside);
    } else if (isPresentAndNotRegular(path)) {
        // It could not be moved: this run keeps its settings in the private runtime folder instead.
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
                              + QStringLiteral("/kestrelio-settings.conf");
        KLOG_ERROR(kCategory, QStringLiteral("Settings are kept in %1 for this run").arg(Logger::quoted(runtime)));
        return new QSettings(runtime, format(), parent);
    }
    return new QSettings(format(), QSettings::UserScope, QCoreApplication::organizationName(),
                         QCoreApplication::applicationName(), parent);
}

QString SettingsFileFormat::storePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/')
         + QCoreApplication::organizationName() + QLatin1Char('/') + QCoreApplication::applicationName()
         + QStringLiteral(".conf");
}

QString SettingsFileFormat::setAsideUnlessRegular(const QString& path)
{
    if (!isPresentAndNotRegular(path))
        return {};
    const QString aside = path + QStringLiteral(".not-a-file-")
                        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // A link is moved itself, never what it points at.
    if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) != 0) {
        KLOG_ERROR(kCategory, QStringLiteral("Could not move aside a settings file that is not a regular file: %1")
                                  .arg(Logger::quoted(path)));
        return {};
    }
    KLOG_WARN(kCategory, QStringLiteral("Settings file is not a regular file; moved aside to %1, using defaults")
                             .arg(Logger::quoted(aside)));
    return aside;
}

QString SettingsFileFormat::takeSetAsideNotice()
{
    const QMutexLocker locker(&s_noticeMutex);
    return std::exchange(s_setAsideNotice, QString());
}
