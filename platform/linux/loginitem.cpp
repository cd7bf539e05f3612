#include "linux/loginitem.h"

#include "linux/xdgautostart.h"
#include "logger.h"

#include <QCoreApplication>

namespace {

const QString kCategory = QStringLiteral("LoginItem");

XdgAutostart entry()
{
    return XdgAutostart(QStringLiteral("kestrelio"));
}

}

void LoginItem::setStartupEnabled(bool enabled)
{
    QString error;
    if (enabled) {
        if (entry().install(QStringLiteral("kestrelio"), QCoreApplication::applicationFilePath(), &error))
            KLOG_INFO(kCategory, QStringLiteral("Registered as login item via %1").arg(entry().entryPath()));
        else
            KLOG_ERROR(kCategory, QStringLiteral("Autostart entry register failed: %1").arg(error));
    } else {
        if (entry().remove(&error))
            KLOG_INFO(kCategory, QStringLiteral("Unregistered as login item via %1").arg(entry().entryPath()));
        else
            KLOG_WARN(kCategory, QStringLiteral("Autostart entry unregister failed: %1").arg(error));
    }
}

bool LoginItem::isStartupEnabled()
{
    return entry().isEnabledFor(QCoreApplication::applicationFilePath());
}
