#include "x11/permissioncard.h"

#include "logger.h"

namespace {
const QString kCategory = QStringLiteral("PermissionCard");
}

bool showPermissionCard(const QString& kind, const QRectF& source)
{
    Q_UNUSED(source)
    if (kind != QLatin1String("screen-recording") && kind != QLatin1String("accessibility")) {
        KLOG_WARN(kCategory, QStringLiteral("Unknown permission: %1").arg(kind));
        return false;
    }
    KLOG_INFO(kCategory, QStringLiteral("The %1 permission card is unavailable: this desktop has no permission list to "
                                        "add the program to")
                             .arg(kind));
    return false;
}
