#pragma once

#include "analyticsclient.h"

#include <QString>

#include <chrono>

class QUrl;

// Sends one analytics request and waits for its reply on the calling thread, which needs no event
// loop of its own. Only HTTPS with the system's certificate checks, or plain HTTP to this computer.
class AnalyticsHttpTransport
{
public:
    explicit AnalyticsHttpTransport(const QString& serverAddress,
                                    std::chrono::milliseconds timeout = AnalyticsClient::DefaultRequestTimeout);

    // A POST carries the data as a form body; a GET appends "?" and the data to the address.
    // Success unless the request fails, gets an HTTP error status or outlasts the time-out; the
    // data is the reply's JSON, or an empty object when the body is not JSON.
    AnalyticsClient::HttpResult operator()(bool post, const QString& path, const QString& data) const;

    // An "https" address, or an "http" one whose host is a loopback address or "localhost".
    static bool isPermittedServer(const QUrl& url);

private:
    QString m_serverAddress;
    std::chrono::milliseconds m_timeout;
};
