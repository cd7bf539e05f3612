#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class AnalyticsService;

// Opens outside links with the system's handler. Links to the maker's own website carry campaign tags
// naming the place in the UI they came from, and opening one is recorded in the usage analytics.
class WebsiteLinks : public QObject
{
    Q_OBJECT

public:
    explicit WebsiteLinks(QObject* parent = nullptr);
    // A website of another root, for tests.
    explicit WebsiteLinks(const QUrl& siteBase, QObject* parent = nullptr);

    // The address to open for a path or a link, tagged when it leads to the website.
    Q_INVOKABLE QUrl website(const QString& path, const QString& source) const;
    // Opens that address: a document the program carries (a qrc: address) in a window of the program, any
    // other through the system; whether it was accepted.
    Q_INVOKABLE bool open(const QString& path, const QString& source);

    void setAnalyticsService(AnalyticsService* analytics);

signals:
    void documentRequested(const QUrl& document);

private:
    bool isOwnSiteUrl(const QUrl& url) const;

    QUrl m_siteBase;
    QPointer<AnalyticsService> m_analytics;
};
