#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkReply;
class QNetworkRequest;

// Fetches one http or https URL on a worker thread of its own, with its own network manager and event loop,
// while the calling thread waits without running an event loop: nothing of the caller's is delivered during the
// fetch. Redirects are followed unless they go from https to http; a transfer that stalls for the time-out ends
// as a network error, and one that announces or delivers more than its limit is ended there.
class RiveUrlFetch
{
public:
    static constexpr int TransferTimeoutMs = 5000;

    struct Result
    {
        QByteArray bytes;
        QString error; // the reply's error string; empty on success
        bool ok = false;
    };

    static Result get(const QUrl &url, qint64 maxBytes);
    static bool isNetwork(const QUrl &url);

    // A GET of the URL with the redirect policy and the stall time-out above.
    static QNetworkRequest request(const QUrl &url);
    // Aborts the reply as soon as it announces or has received more than maxBytes, calling tooLarge first.
    static void limitSize(QNetworkReply *reply, qint64 maxBytes, const std::function<void()> &tooLarge);
    // The reason given for a reply ended so.
    static QString tooLargeError(qint64 maxBytes);
};
