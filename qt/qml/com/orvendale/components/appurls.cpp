#include "appurls.h"

#include "buildconfig.h"

AppUrls::AppUrls(QObject* parent)
    : QObject(parent)
{
}

QString AppUrls::onWebsite(const char* path)
{
    return QString::fromUtf8(BuildConfig::WebsiteUrl) + QLatin1String(path);
}

QString AppUrls::homeUrl() const { return QString::fromUtf8(BuildConfig::WebsiteUrl); }
QString AppUrls::docsUrl() const { return QString::fromUtf8(BuildConfig::DocsUrl); }
QString AppUrls::faqUrl() const { return onWebsite("docs/kestrelio/faq"); }
QString AppUrls::eulaUrl() const { return onWebsite("docs/legal/eula"); }
QString AppUrls::termsUrl() const { return onWebsite("docs/legal/terms"); }
QString AppUrls::privacyUrl() const { return onWebsite("docs/legal/privacy"); }
QString AppUrls::supportUrl() const { return QString::fromUtf8(BuildConfig::SupportUrl); }
QString AppUrls::roadmapUrl() const { return QString::fromUtf8(BuildConfig::RoadmapUrl); }
QString AppUrls::storeApiUrl() const { return QString::fromUtf8(BuildConfig::StoreApiUrl); }
QString AppUrls::newsletterSignupUrl() const { return QString::fromUtf8(BuildConfig::NewsletterSignupUrl); }
QString AppUrls::analyticsUrl() const { return QString::fromUtf8(BuildConfig::AnalyticsServer); }
QString AppUrls::supportEmail() const { return QString::fromUtf8(BuildConfig::SupportEmail); }
QString AppUrls::xUrl() const { return QString::fromUtf8(BuildConfig::XUrl); }
QString AppUrls::instagramUrl() const { return QString::fromUtf8(BuildConfig::InstagramUrl); }
QString AppUrls::threadsUrl() const { return QString::fromUtf8(BuildConfig::ThreadsUrl); }
QString AppUrls::linkedInUrl() const { return QString::fromUtf8(BuildConfig::LinkedInUrl); }
QString AppUrls::facebookUrl() const { return QString::fromUtf8(BuildConfig::FacebookUrl); }
