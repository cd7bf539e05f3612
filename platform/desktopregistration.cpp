/*
 * Places per-user copies of three built-in files in the data folder, then runs the desktop's tools
 * as a chain of callbacks. run() first queries the scheme's handler, then places the files,
 * refreshes the caches for a changed entry or package, and sets the handler if the query named
 * none. place() decides between writing, leaving and removing, and relies on the mark that
 * perUserEntry() adds and isOurs() looks for. runTool() calls the next step even when a tool is
 * missing or fails, so the chain still reaches finished().
 */
#include "desktopregistration.h"

#include "desktopentry.h"
#include "desktopentryexec.h"
#include "logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

namespace {

const QString kCategory = QStringLiteral("Protocol");
// A killed tool is reaped at once; the bound only guards a process the kernel is slow to end.
constexpr int kKillWaitMs = 200;
// The files the registration places, relative to a data folder; the installed ones lie in the resources
// under their file names.
const QString kEntryFile = QStringLiteral("applications/kestrelio.desktop");
const QString kPackageFile = QStringLiteral("mime/packages/kestrelio.xml");
const QString kThumbnailerFile = QStringLiteral("thumbnailers/kestrelio.thumbnailer");
// Looked for in the program's own folder, see thumbnailerPath().
const QString kThumbnailerName = QStringLiteral("kestrelio-thumbnailer");
// How every entry earlier versions wrote for the user began; they carried no mark of their own.
const QByteArray kEarlierEntryStart = QByteArrayLiteral("[Desktop Entry]\nType=Application\nName=Kestrelio\n"
                                                        "Comment=Capture, annotate and share screenshots\nExec=");

QString dataHome()
{
    // This is $XDG_DATA_HOME, or ~/.local/share when that is unset.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString inDataHome(const QString& relativePath)
{
    return dataHome() + QLatin1Char('/') + relativePath;
}

QByteArray installedText(const QString& relativePath)
{
    // Only the file name counts in the resources: applications/kestrelio.desktop is read from
    // :/desktop/kestrelio.desktop. A missing one ends the program, so callers need not handle it.
    QFile file(QStringLiteral(":/desktop/") + QFileInfo(relativePath).fileName());
    if (!file.open(QIODevice::ReadOnly))
        qFatal("The installed file %s is missing from the resources", qPrintable(relativePath));
    return file.readAll();
}

// The installed entry made to run `program`: TryExec names it and Exec runs it with the installed
// arguments; the mark tells later starts that the program wrote it.
QString perUserEntry(const QString& installed, const QString& program)
{
    // Dropping empty parts also drops the one after the final newline, so the mark appended below
    // directly follows the last line.
    QStringList lines = installed.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString& line : lines) {
        if (line.startsWith(QLatin1String("TryExec="))) {
            // TryExec holds a bare path and needs string escapes only; the Exec value is split
            // into arguments and needs quoting as well.
            line = QLatin1String("TryExec=") + DesktopEntry::escape(program);
        } else if (line.startsWith(QLatin1String("Exec="))) {
            // Keeps everything from the first space on, the space included: "Exec=name --open %u"
            // leaves " --open %u", field codes untouched. This relies on the installed program
            // name having no space in it.
            const qsizetype space = line.indexOf(QLatin1Char(' '));
            const QString arguments = space < 0 ? QString() : line.mid(space);
            // Quoted first and escaped second, because a reader undoes the string escapes before
            // it splits the arguments.
            line = QLatin1String("Exec=") + DesktopEntry::escape(DesktopEntryExec::quote({program})) + arguments;
        }
    }
    lines.append(DesktopRegistration::PerUserKey + QLatin1String("=true"));
    // The closing newline matters: isOurs() matches the mark as a whole line, with a newline on
    // both sides.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Whether the file at `path` is one the program wrote: `content` itself, marked as the program's, or
// written by an earlier version.
bool isOurs(const QString& path, const QByteArray& content)
{
    // A file that cannot be read counts as someone else's and is left alone.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray existing = file.readAll();
    return existing == content || existing.contains('\n' + DesktopRegistration::PerUserKey.toUtf8() + "=true\n")
        || existing.startsWith(kEarlierEntryStart);
}

// Whether a folder of $XDG_DATA_DIRS holds the file, as a package installs it.
bool isInstalled(const QString& relativePath)
{
    // The search below covers the user's own data folder too, so that copy has to be told apart.
    // Both sides are cleaned, so a doubled slash does not make it look like an installed one.
    const QString own = QDir::cleanPath(inDataHome(relativePath));
    const QStringList found = QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, relativePath);
    return std::any_of(found.cbegin(), found.cend(),
                       [&own](const QString& path) { return QDir::cleanPath(path) != own; });
}

}

DesktopRegistration::DesktopRegistration(const QString& program, const QString& urlScheme, QObject* parent)
    : QObject(parent)
    , m_program(program)
    , m_urlScheme(urlScheme)
{
}

DesktopRegistration::~DesktopRegistration()
{
    for (QProcess* process : findChildren<QProcess*>()) {
        // Disconnected before the kill; otherwise the finished signal sent during the wait would
        // run the next step and start another tool from an object being destroyed.
        process->disconnect(this);
        process->kill();
        process->waitForFinished(kKillWaitMs);
    }
}

QString DesktopRegistration::desktopEntryPath()
{
    return inDataHome(kEntryFile);
}

QString DesktopRegistration::mimePackagePath()
{
    return inDataHome(kPackageFile);
}

QString DesktopRegistration::thumbnailerEntryPath()
{
    return inDataHome(kThumbnailerFile);
}

QString DesktopRegistration::schemeMimeType() const
{
    return QStringLiteral("x-scheme-handler/") + m_urlScheme;
}

QString DesktopRegistration::desktopEntryText() const
{
    return perUserEntry(QString::fromUtf8(installedText(kEntryFile)), m_program);
}

QByteArray DesktopRegistration::mimePackageText()
{
    return installedText(kPackageFile);
}

QString DesktopRegistration::thumbnailerPath() const
{
    return QFileInfo(m_program).absoluteDir().filePath(kThumbnailerName);
}

QString DesktopRegistration::thumbnailerEntryText() const
{
    const QString thumbnailer = thumbnailerPath();
    // An empty text tells place() that no entry is wanted, so one written while the thumbnailer
    // was there gets removed.
    if (!QFileInfo(thumbnailer).isExecutable())
        return QString();
    return perUserEntry(QString::fromUtf8(installedText(kThumbnailerFile)), thumbnailer);
}

bool DesktopRegistration::place(const QString& relativePath, const QByteArray& content)
{
    const QString path = inDataHome(relativePath);
    // Nothing is there yet: write only if there is content and no installed copy.
    if (!QFileInfo::exists(path))
        return !content.isEmpty() && !isInstalled(relativePath) && writeIfChanged(path, content);
    // Stands before both the overwrite and the removal, so neither touches a file the program did
    // not write.
    if (!isOurs(path, content))
        return false;
    if (!content.isEmpty() && !isInstalled(relativePath))
        return writeIfChanged(path, content);
    // Only the program's own file gets here, either shadowing an installed copy or no longer
    // wanted.
    if (!QFile::remove(path)) {
        KLOG_WARN(kCategory, QStringLiteral("Cannot remove %1").arg(Logger::quoted(path)));
        return false;
    }
    KLOG_INFO(kCategory, QStringLiteral("Removed %1, an installed copy or none is wanted").arg(Logger::quoted(path)));
    // A removal counts as a change, so run() refreshes the cache for it as well.
    return true;
}

bool DesktopRegistration::writeIfChanged(const QString& path, const QByteArray& content)
{
    QFile existing(path);
    // False for equal content keeps an ordinary start from refreshing the caches again.
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == content)
        return false;
    existing.close();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        KLOG_WARN(kCategory, QStringLiteral("Cannot create %1").arg(QFileInfo(path).absolutePath()));
        return false;
    }
    // The data goes to a temporary file that replaces the old one on commit, so a failed write
    // leaves the old file whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
        KLOG_WARN(kCategory, QStringLiteral("Cannot write %1: %2").arg(Logger::quoted(path), file.errorString()));
        return false;
    }
    return true;
}

void DesktopRegistration::run()
{
    // Asked before the caches are refreshed: the refreshed cache would name this program already.
    runTool(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), schemeMimeType()},
            [this](const QString& currentHandler) {
        // The output ends in a newline even when a handler is named, hence the trim. Without
        // xdg-mime the output is empty too, but then the step that sets the handler is skipped as
        // well.
        const bool handlerSet = !currentHandler.trimmed().isEmpty();
        m_entryChanged = place(kEntryFile, desktopEntryText().toUtf8());
        m_packageChanged = place(kPackageFile, mimePackageText());
        // The result is not kept, as no cache refresh follows from the thumbnailer entry.
        place(kThumbnailerFile, thumbnailerEntryText().toUtf8());
        // The steps are defined last to first, since each names its successor; they run as
        // refreshTypes, setHandler, finished(). They capture by value because they can run after
        // this callback has returned. If only the entry changed, update-desktop-database runs, the
        // MIME refresh is passed over and setHandler follows.
        const auto setHandler = [this, handlerSet](const QString&) {
            if (handlerSet) {
                emit finished();
                return;
            }
            runTool(QStringLiteral("xdg-mime"), {QStringLiteral("default"), DesktopFileName, schemeMimeType()},
                    [this](const QString&) { emit finished(); });
        };
        const auto refreshTypes = [this, setHandler](const QString&) {
            if (!m_packageChanged) {
                setHandler(QString());
                return;
            }
            runTool(QStringLiteral("update-mime-database"), {inDataHome(QStringLiteral("mime"))}, setHandler);
        };
        if (!m_entryChanged) {
            refreshTypes(QString());
            return;
        }
        runTool(QStringLiteral("update-desktop-database"), {inDataHome(QStringLiteral("applications"))},
                refreshTypes);
    });
}

void DesktopRegistration::runTool(const QString& tool, const QStringList& arguments,
                                  const std::function<void(QString)>& next)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) {
        KLOG_INFO(kCategory, QStringLiteral("%1 not found, skipping desktop registration step").arg(tool));
        // Called directly, not from the event loop: with none of the tools present the whole
        // chain, finished() included, completes inside run(). Connect to finished() before calling
        // run().
        next(QString());
        return;
    }
    auto* process = new QProcess(this);
    process->setProgram(program);
    process->setArguments(arguments);
    process->setStandardErrorFile(QProcess::nullDevice());
    // The exit code is not looked at; a tool that fails or crashes still hands on what it printed.
    connect(process, &QProcess::finished, this, [process, next] {
        process->deleteLater();
        next(QString::fromUtf8(process->readAllStandardOutput()));
    });
    connect(process, &QProcess::errorOccurred, this, [process, next, tool](QProcess::ProcessError error) {
        // A failed start is the one error that finished() does not follow. Acting on a crash here
        // as well would run next twice.
        if (error != QProcess::FailedToStart)
            return;
        KLOG_INFO(kCategory, QStringLiteral("%1 could not be started, skipping desktop registration step").arg(tool));
        process->deleteLater();
        next(QString());
    });
    // Started after both connections are made, since a failed start may be reported from within
    // this call.
    process->start();
}
