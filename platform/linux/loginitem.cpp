#include "linux/loginitem.h"

#include "linux/xdgautostart.h"
#include "logger.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString kCategory = QStringLiteral("LoginItem");
const QString kDisplayName = QStringLiteral("Kestrelio");

XdgAutostart entry()
{
    return XdgAutostart(QStringLiteral("kestrelio"));
}

QString programName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

bool install()
{
    QString error;
    if (entry().install(kDisplayName, LoginItem::command(), &error)) {
        KLOG_INFO(kCategory, QStringLiteral("Registered as login item via %1").arg(entry().entryPath()));
        return true;
    }
    KLOG_ERROR(kCategory, QStringLiteral("Autostart entry register failed: %1").arg(error));
    return false;
}

}

QString LoginItem::command()
{
    const QString program = QCoreApplication::applicationFilePath();
    const QString found = QStandardPaths::findExecutable(programName());
    const bool onPath = !found.isEmpty() && QFileInfo(found).canonicalFilePath() == QFileInfo(program).canonicalFilePath();
    return onPath ? programName() : program;
}

void LoginItem::setStartupEnabled(bool enabled)
{
    if (enabled) {
        install();
        return;
    }
    QString error;
    if (entry().remove(&error))
        KLOG_INFO(kCategory, QStringLiteral("Unregistered as login item via %1").arg(entry().entryPath()));
    else
        KLOG_WARN(kCategory, QStringLiteral("Autostart entry unregister failed: %1").arg(error));
}

bool LoginItem::isStartupEnabled()
{
    const XdgAutostart autostart = entry();
    return autostart.isEnabled() && QFileInfo(autostart.program()).fileName() == programName();
}

void LoginItem::followProgram()
{
    if (!isStartupEnabled() || entry().program() == command())
        return;
    KLOG_INFO(kCategory, QStringLiteral("Login item ran %1, now runs %2").arg(entry().program(), command()));
    install();
}
