/*
 * Supplies the application's web addresses, built from one process-wide set that starts with the
 * build configuration and that setAddresses can replace. Pages on the website are put together
 * from its address and a path. An address that is not configured gives an empty string, except for
 * the legal pages, which fall back to the bundled documents.
 */
#include "appurls.h"

#include "buildconfig.h"
#include "bundleddocumentwindow.h"

#include <QVariantMap>

#include <utility>

namespace {

AppUrls::Addresses& currentAddresses()
{
    // Filled from the build configuration on first use; the reference returned lets setAddresses
    // overwrite it in place.
    static AppUrls::Addresses addresses = AppUrls::configured();
    return addresses;
}

}

AppUrls::AppUrls(QObject* parent)
    : QObject(parent)
    , m_addresses(currentAddresses())
{
}

// The values are matched to the fields of Addresses by position. All are strings, so two in the
// wrong order would still compile.
AppUrls::Addresses AppUrls::configured()
{
    return Addresses{QString::fromUtf8(BuildConfig::WebsiteUrl),      QString::fromUtf8(BuildConfig::SupportUrl),
                     QString::fromUtf8(BuildConfig::SupportEmail),    QString::fromUtf8(BuildConfig::StoreApiUrl),
                     QString::fromUtf8(BuildConfig::NewsletterSignupUrl), QString::fromUtf8(BuildConfig::AnalyticsServer),
                     QString::fromUtf8(BuildConfig::XUrl),            QString::fromUtf8(BuildConfig::InstagramUrl),
                     QString::fromUtf8(BuildConfig::ThreadsUrl),      QString::fromUtf8(BuildConfig::LinkedInUrl),
                     QString::fromUtf8(BuildConfig::FacebookUrl)};
}

// Changes the set that objects constructed afterwards start from.
void AppUrls::setAddresses(const Addresses& addresses)
{
    currentAddresses() = addresses;
}

QString AppUrls::onWebsite(const char* path) const
{
    // The path is appended without a slash, so the website's address has to end in one. An empty
    // address gives an empty string and not a bare path.
    return m_addresses.website.isEmpty() ? QString() : m_addresses.website + QLatin1String(path);
}

QString AppUrls::onWebsiteOr(const char* path, const QUrl& bundled) const
{
    const QString page = onWebsite(path);
    return page.isEmpty() ? bundled.toString() : page;
}

QString AppUrls::homeUrl() const { return m_addresses.website; }
QString AppUrls::docsUrl() const { return onWebsite("docs/kestrelio"); }
QString AppUrls::faqUrl() const { return onWebsite("docs/kestrelio/faq"); }
QString AppUrls::eulaUrl() const { return onWebsiteOr("docs/legal/eula", BundledDocumentWindow::eulaUrl()); }
QString AppUrls::termsUrl() const { return onWebsiteOr("docs/legal/terms", BundledDocumentWindow::termsUrl()); }
QString AppUrls::privacyUrl() const { return onWebsiteOr("docs/legal/privacy", BundledDocumentWindow::privacyUrl()); }
QString AppUrls::supportUrl() const { return m_addresses.support; }
QString AppUrls::roadmapUrl() const
{
    // Here the slash is part of the suffix, so the support address is expected without one at its
    // end.
    return m_addresses.support.isEmpty() ? QString() : m_addresses.support + QStringLiteral("/roadmap");
}
QString AppUrls::storeApiUrl() const { return m_addresses.storeApi; }
QString AppUrls::newsletterSignupUrl() const { return m_addresses.newsletterSignup; }
QString AppUrls::analyticsUrl() const { return m_addresses.analytics; }
QString AppUrls::supportEmail() const { return m_addresses.supportEmail; }
QString AppUrls::xUrl() const { return m_addresses.x; }
QString AppUrls::instagramUrl() const { return m_addresses.instagram; }
QString AppUrls::threadsUrl() const { return m_addresses.threads; }
QString AppUrls::linkedInUrl() const { return m_addresses.linkedIn; }
QString AppUrls::facebookUrl() const { return m_addresses.facebook; }

QVariantList AppUrls::socialLinks() const
{
    // The order of this table is the order of the links. The pointers refer to members of this
    // object and are used just during the call.
    const std::pair<const char*, const QString*> profiles[] = {
        {"X", &m_addresses.x}, {"Instagram", &m_addresses.instagram}, {"Threads", &m_addresses.threads},
        {"LinkedIn", &m_addresses.linkedIn}, {"Facebook", &m_addresses.facebook}};
    QVariantList links;
    for (const auto& [name, url] : profiles) {
        // A profile without an address gets no entry, so the list may be empty.
        if (url->isEmpty())
            continue;
        const QString label = QString::fromLatin1(name);
        // The icon's name is derived from the label: Threads gives social_threads. Renaming a
        // label therefore also changes the icon asked for.
        links.append(QVariantMap{{QStringLiteral("name"), label},
                                 {QStringLiteral("icon"), QStringLiteral("social_") + label.toLower()},
                                 {QStringLiteral("url"), *url}});
    }
    return links;
}
