#include "scratchspace.h"

#include "privatefolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace ScratchSpace {

namespace {

QString prefix()
{
    const QString name = QCoreApplication::applicationName();
    return (name.isEmpty() ? QStringLiteral("kestrelio") : name) + QLatin1Char('-');
}

QString cacheFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
}

// Only a runtime folder the session names: without one Qt would answer with a folder in the temporary folder.
QString runtimeFolder()
{
    return qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") ? QString() : PrivateFolder::runtime();
}

QStringList placesFor(Place place)
{
    QStringList folders;
    for (const QString& folder : place == Place::Cache ? QStringList{cacheFolder(), runtimeFolder()}
                                                       : QStringList{runtimeFolder(), cacheFolder()}) {
        if (!folder.isEmpty() && !folders.contains(folder))
            folders.append(folder);
    }
    const QString temporary = QDir::tempPath();
    if (!folders.contains(temporary))
        folders.append(temporary);
    return folders;
}

QString templateIn(const QString& folder, const QString& use)
{
    return folder + QLatin1Char('/') + prefix() + use + QLatin1Char('-') + QString::number(QCoreApplication::applicationPid())
        + QStringLiteral("-XXXXXX");
}

// A process that is gone: no process holds its id any more.
bool isGone(qint64 pid)
{
    return pid > 0 && pid != QCoreApplication::applicationPid() && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

}

QString nameTemplate(const QString& use, Place place)
{
    const QStringList folders = placesFor(place);
    for (const QString& folder : folders) {
        if (QDir().mkpath(folder))
            return templateIn(folder, use);
    }
    return templateIn(folders.last(), use);
}

std::unique_ptr<QTemporaryDir> makeFolder(const QString& use, Place place)
{
    for (const QString& folder : placesFor(place)) {
        if (!QDir().mkpath(folder))
            continue;
        auto made = std::make_unique<QTemporaryDir>(templateIn(folder, use));
        if (made->isValid())
            return made;
    }
    return nullptr;
}

QStringList places()
{
    return placesFor(Place::Cache);
}

void removeAbandoned()
{
    // Exactly the names made above: a folder or file of another program, or one of this program's own under another
    // name (the clipboard's files, the text handed to an editor), never matches.
    const QRegularExpression name(QStringLiteral("^%1[a-z0-9]+-([0-9]+)-[A-Za-z0-9]{6}$").arg(QRegularExpression::escape(prefix())),
                                  QRegularExpression::CaseInsensitiveOption);
    for (const QString& place : places()) {
        if (!QFileInfo(place).isDir())
            continue;
        const QFileInfoList entries = QDir(place).entryInfoList({prefix() + QLatin1Char('*')},
                                                                QDir::Dirs | QDir::Files | QDir::Hidden | QDir::System
                                                                    | QDir::NoDotAndDotDot | QDir::NoSymLinks);
        for (const QFileInfo& entry : entries) {
            const QRegularExpressionMatch match = name.match(entry.fileName());
            // Another user's, in a folder every user writes to, stays.
            if (!match.hasMatch() || entry.isSymLink() || entry.ownerId() != ::getuid() || !isGone(match.captured(1).toLongLong()))
                continue;
            if (entry.isDir())
                QDir(entry.absoluteFilePath()).removeRecursively();
            else
                QFile::remove(entry.absoluteFilePath());
        }
    }
}

}
