/*
 * Logs the request and returns false on each path; the kind only decides whether a warning or an
 * info line follows.
 */
#include "x11/permissioncard.h"

#include "logger.h"

namespace {
const QString kCategory = QStringLiteral("PermissionCard");
}

bool showPermissionCard(const QString& kind, const QRectF& source)
{
    KLOG_DEBUG(kCategory, QStringLiteral("Permission card for %1 asked from %2,%3 %4x%5")
                              .arg(kind)
                              .arg(source.x(), 0, 'f', 1)
                              .arg(source.y(), 0, 'f', 1)
                              .arg(source.width(), 0, 'f', 1)
                              .arg(source.height(), 0, 'f', 1));
    // The match is exact and case-sensitive. Both known kinds skip this branch and reach the
    // message below, while other text, the empty string included, stops here.
    if (kind != QLatin1String("screen-recording") && kind != QLatin1String("accessibility")) {
        KLOG_WARN(kCategory, QStringLiteral("Unknown permission: %1").arg(kind));
        return false;
    }
    KLOG_INFO(kCategory, QStringLiteral("The %1 permission card is unavailable: this desktop has no permission list to "
                                        "add the program to")
                             .arg(kind));
    return false;
}
