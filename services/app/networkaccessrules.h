#pragma once

#include <QString>

#include <chrono>

class QNetworkReply;
class QNetworkRequest;
class QUrl;

// Where the services may fetch from: HTTPS with the system's certificate checks, or plain HTTP to
// this computer. Redirects follow the same rule and never lead from HTTPS to HTTP.
class NetworkAccessRules
{
public:
    static bool isPermitted(const QUrl& url);

    // A GET request that gives up after the timeout without transfer.
    static QNetworkRequest request(const QUrl& url, std::chrono::milliseconds transferTimeout);

    // Lets the reply of request() follow a redirect only to a permitted address; any other ends
    // the reply with an error and a warning under the category.
    static void guardRedirects(QNetworkReply* reply, const QString& category);
};
