#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// Fetches one http or https URL on a worker thread of its own, with its own network manager and event loop,
// while the calling thread waits without running an event loop: nothing of the caller's is delivered during the
// fetch. Redirects are followed unless they go from https to http; a transfer that stalls for the time-out ends
// as a network error.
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

    static Result get(const QUrl &url);
    static bool isNetwork(const QUrl &url);
};
