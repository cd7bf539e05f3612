/*
 * Turns a path or link into the address to open, and opens it. Relative paths are resolved against
 * the site's base address, links to the site get campaign tags, and other addresses pass through
 * unchanged. Opening reuses the same address building, then either asks the program to show a
 * bundled document or hands the address to the system.
 */
#include "websitelinks.h"

#include "analyticsevents.h"
#include "analyticsservice.h"
#include "buildconfig.h"

#include <QDesktopServices>
#include <QUrlQuery>

namespace {

const QStringList kCampaignKeys = {QStringLiteral("utm_source"), QStringLiteral("utm_medium"),
                                   QStringLiteral("utm_campaign")};

}

WebsiteLinks::WebsiteLinks(QObject* parent)
    : WebsiteLinks(QUrl(QString::fromUtf8(BuildConfig::WebsiteUrl)), parent)
{
}

WebsiteLinks::WebsiteLinks(const QUrl& siteBase, QObject* parent)
    : QObject(parent)
    , m_siteBase(siteBase)
{
}

void WebsiteLinks::setAnalyticsService(AnalyticsService* analytics)
{
    m_analytics = analytics;
}

bool WebsiteLinks::isOwnSiteUrl(const QUrl& url) const
{
    if (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))
        return false;
    const QString host = url.host(QUrl::FullyDecoded);
    const QString siteHost = m_siteBase.host(QUrl::FullyDecoded);
    if (host != siteHost && host != QStringLiteral("www.") + siteHost)
        return false;
    return !url.path(QUrl::FullyDecoded).startsWith(QLatin1String("/api/"));
}

QUrl WebsiteLinks::website(const QString& path, const QString& source) const
{
    if (path.isEmpty())
        return {};
    QUrl url(path, QUrl::TolerantMode);
    if (url.isRelative())
        url = m_siteBase.resolved(url);
    if (!isOwnSiteUrl(url) || source.isEmpty())
        return url;

    url.setScheme(QStringLiteral("https"));
    url.setHost(m_siteBase.host(QUrl::FullyDecoded));
    QUrlQuery query(url);
    // Tags already in the link are removed first, so the new ones replace them instead of
    // appearing twice.
    for (const QString& key : kCampaignKeys)
        query.removeAllQueryItems(key);
    query.addQueryItem(kCampaignKeys.at(0), QStringLiteral("kestrelio"));
    query.addQueryItem(kCampaignKeys.at(1), QStringLiteral("app"));
    query.addQueryItem(kCampaignKeys.at(2), source);
    url.setQuery(query);
    return url;
}

bool WebsiteLinks::open(const QString& path, const QString& source)
{
    const QUrl url = website(path, source);
    if (url.scheme() == QLatin1String("qrc")) {
        emit documentRequested(url);
        return true;
    }
    const bool opened = QDesktopServices::openUrl(url);
    // A link without a source carries no tags and is not recorded either.
    if (opened && isOwnSiteUrl(url) && !source.isEmpty() && m_analytics && m_analytics->isEnabled())
        m_analytics->recordEvent(AnalyticsEvents::WebsiteLinkOpened, {{AnalyticsEvents::KeySource, source}});
    return opened;
}
