/*
 * Joins the base, the channel's folder, the platform and the file name: base "B" or "B/" with
 * channel "beta" gives "B/latest-beta/linux/appcast.xml". A blank base gives an empty string.
 */
#include "updatefeed.h"

#include "buildconfig.h"

QString UpdateFeed::address(const QString& channel, const QString& baseAddress)
{
    const QString base = baseAddress.trimmed();
    if (base.isEmpty())
        return {};
    const QString folder = channel == QLatin1String("beta") ? QStringLiteral("latest-beta") : QStringLiteral("latest");
    const QString separator = base.endsWith(u'/') ? QString() : QStringLiteral("/");
    return base + separator + folder + u'/' + Platform + QStringLiteral("/appcast.xml");
}

QString UpdateFeed::address(const QString& channel)
{
    return address(channel, QString::fromUtf8(BuildConfig::UpdateBaseUrl));
}
