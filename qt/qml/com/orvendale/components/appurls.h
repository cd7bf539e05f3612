#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqml.h>

// The program's fixed outside addresses, as the build configured them: website pages, documentation,
// legal texts, support, the store and newsletter endpoints and the maker's profiles. One per engine. An
// address the build does not name is empty, except the legal texts, which the program carries.
class AppUrls : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString homeUrl READ homeUrl CONSTANT)
    Q_PROPERTY(QString productUrl READ homeUrl CONSTANT)
    Q_PROPERTY(QString docsUrl READ docsUrl CONSTANT)
    Q_PROPERTY(QString faqUrl READ faqUrl CONSTANT)
    Q_PROPERTY(QString eulaUrl READ eulaUrl CONSTANT)
    Q_PROPERTY(QString termsUrl READ termsUrl CONSTANT)
    Q_PROPERTY(QString privacyUrl READ privacyUrl CONSTANT)
    Q_PROPERTY(QString supportUrl READ supportUrl CONSTANT)
    Q_PROPERTY(QString roadmapUrl READ roadmapUrl CONSTANT)
    Q_PROPERTY(QString storeApiUrl READ storeApiUrl CONSTANT)
    Q_PROPERTY(QString newsletterSignupUrl READ newsletterSignupUrl CONSTANT)
    Q_PROPERTY(QString analyticsUrl READ analyticsUrl CONSTANT)
    Q_PROPERTY(QString supportEmail READ supportEmail CONSTANT)
    Q_PROPERTY(QString xUrl READ xUrl CONSTANT)
    Q_PROPERTY(QString instagramUrl READ instagramUrl CONSTANT)
    Q_PROPERTY(QString threadsUrl READ threadsUrl CONSTANT)
    Q_PROPERTY(QString linkedInUrl READ linkedInUrl CONSTANT)
    Q_PROPERTY(QString facebookUrl READ facebookUrl CONSTANT)
    Q_PROPERTY(QVariantList socialLinks READ socialLinks CONSTANT)

public:
    // The addresses the rest derive from; each is empty when the build names none.
    struct Addresses
    {
        QString website; // ends in "/"
        QString support; // no path and no trailing "/"
        QString supportEmail;
        QString storeApi;
        QString newsletterSignup;
        QString analytics;
        QString x;
        QString instagram;
        QString threads;
        QString linkedIn;
        QString facebook;
    };

    explicit AppUrls(QObject* parent = nullptr);

    // What the build configured.
    static Addresses configured();
    // What every AppUrls made from now on gives, in place of the build's: a build configured otherwise.
    static void setAddresses(const Addresses& addresses);

    // Ends in "/".
    QString homeUrl() const;
    QString docsUrl() const;
    QString faqUrl() const;
    QString eulaUrl() const;
    QString termsUrl() const;
    QString privacyUrl() const;
    // No path and no trailing "/".
    QString supportUrl() const;
    QString roadmapUrl() const;
    // Empty when the build names no store route or sign-up endpoint.
    QString storeApiUrl() const;
    QString newsletterSignupUrl() const;
    // Empty when the build names no analytics server.
    QString analyticsUrl() const;
    QString supportEmail() const;
    QString xUrl() const;
    QString instagramUrl() const;
    QString threadsUrl() const;
    QString linkedInUrl() const;
    QString facebookUrl() const;
    // The maker's profiles the build names, in display order: each a map of "name", "icon" and "url".
    QVariantList socialLinks() const;

private:
    // A path under the website, given without its leading "/"; empty when the build names no website.
    QString onWebsite(const char* path) const;
    // The page on the website, or the document the program carries when the build names no website.
    QString onWebsiteOr(const char* path, const QUrl& bundled) const;

    const Addresses m_addresses;
};
