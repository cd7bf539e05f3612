/*
 * Rejects an address that strict parsing finds malformed before the shared rules judge it.
 */
#include "networkaccess.h"

#include "networkaccessrules.h"

#include <QUrl>

bool NetworkAccess::isPermitted(const QString& address) const
{
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && NetworkAccessRules::isPermitted(url);
}
