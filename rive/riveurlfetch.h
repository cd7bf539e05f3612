#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>

#include <atomic>

// Blocking fetches of http and https URLs, each a bounded download (see RiveDownload), made on a worker thread of
// their own with its own network manager and event loop while the calling thread waits without running an event
// loop: nothing of the caller's is delivered during a fetch.
class RiveUrlFetch
{
public:
    // A .riv file from the web.
    static constexpr int FileDeadlineMs = 30000;
    // One asset, and all the network assets of one import.
    static constexpr int AssetDeadlineMs = 15000;
    static constexpr int ImportDeadlineMs = 30000;

    struct Result
    {
        QByteArray bytes;
        QString error; // the reason of a failure; empty on success
        bool ok = false;
    };

    static Result get(const QUrl &url, qint64 maxBytes, int deadlineMs);
    // All at once, each within its own deadline and all within the total one. Once cancelled is set (it is read
    // every 20 ms), what is still running ends as failed.
    static QHash<QUrl, Result> getAll(const QList<QUrl> &urls, qint64 maxBytes, int eachDeadlineMs, int totalDeadlineMs,
                                      const std::atomic_bool *cancelled = nullptr);
    static bool isNetwork(const QUrl &url);
};

// What an import's asset loader takes instead of fetching: the results by URL.
using RiveFetchedAssets = QHash<QUrl, RiveUrlFetch::Result>;
