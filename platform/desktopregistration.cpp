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

namespace {

const QString kCategory = QStringLiteral("Protocol");
// A killed tool is reaped at once; the bound only guards a process the kernel is slow to end.
constexpr int kKillWaitMs = 200;

// Listed so the desktop offers the program for them; never made their default.
const QStringList kImageMimeTypes = {
    QStringLiteral("image/png"), QStringLiteral("image/jpeg"), QStringLiteral("image/tiff"),
    QStringLiteral("image/gif"), QStringLiteral("image/bmp"), QStringLiteral("image/webp"),
};

QString dataHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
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
        process->disconnect(this);
        process->kill();
        process->waitForFinished(kKillWaitMs);
    }
}

QString DesktopRegistration::desktopEntryPath()
{
    return dataHome() + QStringLiteral("/applications/") + DesktopFileName;
}

QString DesktopRegistration::mimePackagePath()
{
    return dataHome() + QStringLiteral("/mime/packages/kestrelio.xml");
}

QString DesktopRegistration::schemeMimeType() const
{
    return QStringLiteral("x-scheme-handler/") + m_urlScheme;
}

QString DesktopRegistration::desktopEntryText() const
{
    const QStringList mimeTypes = QStringList{schemeMimeType(), DocumentMimeType} + kImageMimeTypes;
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Kestrelio\n"
                          "Comment=Capture, annotate and share screenshots\n")
        + QLatin1String("Exec=") + DesktopEntry::escape(DesktopEntryExec::quote({m_program})) + QLatin1String(" %U\n")
        + QLatin1String("Terminal=false\n"
                        "Categories=Graphics;\n")
        + QLatin1String("MimeType=") + mimeTypes.join(QLatin1Char(';')) + QLatin1String(";\n");
}

QByteArray DesktopRegistration::mimePackageText()
{
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                             "  <mime-type type=\"application/x-kescapture\">\n"
                             "    <comment>Kestrelio capture</comment>\n"
                             "    <sub-class-of type=\"application/zip\"/>\n"
                             "    <glob pattern=\"*.kescapture\"/>\n"
                             "  </mime-type>\n"
                             "</mime-info>\n");
}

bool DesktopRegistration::writeIfChanged(const QString& path, const QByteArray& content)
{
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == content)
        return false;
    existing.close();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        KLOG_WARN(kCategory, QStringLiteral("Cannot create %1").arg(QFileInfo(path).absolutePath()));
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
        KLOG_WARN(kCategory, QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

void DesktopRegistration::run()
{
    // Asked before the caches are refreshed: the refreshed cache would name this program already.
    runTool(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), schemeMimeType()},
            [this](const QString& currentHandler) {
        const bool handlerSet = !currentHandler.trimmed().isEmpty();
        m_entryChanged = writeIfChanged(desktopEntryPath(), desktopEntryText().toUtf8());
        m_packageChanged = writeIfChanged(mimePackagePath(), mimePackageText());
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
            runTool(QStringLiteral("update-mime-database"), {dataHome() + QStringLiteral("/mime")}, setHandler);
        };
        if (!m_entryChanged) {
            refreshTypes(QString());
            return;
        }
        runTool(QStringLiteral("update-desktop-database"), {dataHome() + QStringLiteral("/applications")},
                refreshTypes);
    });
}

void DesktopRegistration::runTool(const QString& tool, const QStringList& arguments,
                                  const std::function<void(QString)>& next)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) {
        KLOG_INFO(kCategory, QStringLiteral("%1 not found, skipping desktop registration step").arg(tool));
        next(QString());
        return;
    }
    auto* process = new QProcess(this);
    process->setProgram(program);
    process->setArguments(arguments);
    process->setStandardErrorFile(QProcess::nullDevice());
    connect(process, &QProcess::finished, this, [process, next] {
        process->deleteLater();
        next(QString::fromUtf8(process->readAllStandardOutput()));
    });
    connect(process, &QProcess::errorOccurred, this, [process, next, tool](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        KLOG_INFO(kCategory, QStringLiteral("%1 could not be started, skipping desktop registration step").arg(tool));
        process->deleteLater();
        next(QString());
    });
    process->start();
}
