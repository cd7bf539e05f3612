/*
 * Routes the program's openUrl calls for a fixed set of schemes to open(). That slot asks
 * canOpen(), which looks up applications by the type from handlerType(), and then either starts
 * xdg-open or emits openFailed.
 */
#include "desktopurlhandler.h"

#include "mimeapplications.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>

namespace {

// Shared by install() and the destructor, so the schemes registered are the ones released.
const QStringList kSchemes = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto"),
                              QStringLiteral("file")};

}

DesktopUrlHandler::DesktopUrlHandler(QObject* parent)
    : QObject(parent)
{
}

DesktopUrlHandler::~DesktopUrlHandler()
{
    // An instance that was never installed must not unregister the one that was.
    if (!m_installed)
        return;
    for (const QString& scheme : kSchemes)
        QDesktopServices::unsetUrlHandler(scheme);
}

void DesktopUrlHandler::install()
{
    // The slot is looked up by name at run time, so renaming open() would still compile but break
    // this.
    for (const QString& scheme : kSchemes)
        QDesktopServices::setUrlHandler(scheme, this, "open");
    m_installed = true;
}

QString DesktopUrlHandler::handlerType(const QUrl& url)
{
    // "mailto:a" gives x-scheme-handler/mailto; an address without a scheme gives an empty type,
    // which canOpen() refuses.
    if (!url.isLocalFile())
        return url.scheme().isEmpty() ? QString() : QStringLiteral("x-scheme-handler/") + url.scheme().toLower();
    const QFileInfo file(url.toLocalFile());
    if (file.isDir())
        return QStringLiteral("inode/directory");
    return QMimeDatabase().mimeTypeForFile(file).name();
}

bool DesktopUrlHandler::canOpen(const QUrl& url)
{
    if (!url.isValid() || url.isEmpty())
        return false;
    if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile()))
        return false;
    const QString scheme = url.scheme().toLower();
    // The desktop's opener takes the user's browser command for web links as well.
    if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && qEnvironmentVariableIsSet("BROWSER"))
        return true;
    const QString type = handlerType(url);
    return !type.isEmpty() && !MimeApplications::handlers(type).isEmpty();
}

void DesktopUrlHandler::open(const QUrl& url)
{
    const QString target = url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded);
    // Started detached, so only a failure to start is noticed, not xdg-open's own exit code.
    if (!canOpen(url) || !QProcess::startDetached(QStringLiteral("xdg-open"), {target}))
        emit openFailed(url);
}
