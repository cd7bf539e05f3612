/*
 * Downloads a set of URLs in parallel while the caller blocks. One worker thread owns the network
 * manager, the event loop and the downloads; the loop ends when the count of running downloads
 * reaches zero, whether they succeeded, failed, ran out of time or were cancelled. The results are
 * then copied into a map that the caller reads after the thread has ended.
 */
#include "riveurlfetch.h"

#include "rivedownload.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QThread>
#include <QTimer>

#include <memory>

namespace {

constexpr int CancelCheckMs = 20;

} // namespace

RiveUrlFetch::Result RiveUrlFetch::get(const QUrl &url, qint64 maxBytes, int deadlineMs)
{
    return getAll({ url }, maxBytes, deadlineMs, deadlineMs).value(url);
}

QHash<QUrl, RiveUrlFetch::Result> RiveUrlFetch::getAll(const QList<QUrl> &urls, qint64 maxBytes, int eachDeadlineMs,
                                                       int totalDeadlineMs, const std::atomic_bool *cancelled)
{
    QHash<QUrl, Result> results;
    if (urls.isEmpty())
        return results;
    // The lambda captures the arguments and the results by reference, which holds because this
    // function waits for the thread before it returns. The same wait makes a lock around the
    // results unnecessary.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        QNetworkAccessManager manager;
        QEventLoop loop;
        QList<RiveDownload *> downloads;
        int running = 0;
        for (const QUrl &url : urls) {
            if (results.contains(url))
                continue;
            // The empty entry marks the URL as taken, so a URL listed twice is downloaded once.
            results.insert(url, Result{});
            auto *download = new RiveDownload(&manager, url, maxBytes, eachDeadlineMs);
            downloads.append(download);
            ++running;
            QObject::connect(download, &RiveDownload::finished, &loop, [&running, &loop] {
                if (--running == 0)
                    loop.quit();
            });
        }
        const auto failAll = [&downloads](const QString &reason) {
            for (RiveDownload *download : std::as_const(downloads))
                download->fail(reason);
        };
        QTimer total;
        total.setSingleShot(true);
        QObject::connect(&total, &QTimer::timeout, &loop, [&] {
            // The division by 1000.0 keeps fractions: 1500 ms reads as "1.5 s".
            failAll(QStringLiteral("not finished within %1 s").arg(totalDeadlineMs / 1000.0));
        });
        total.start(totalDeadlineMs);
        QTimer cancelCheck;
        if (cancelled) {
            QObject::connect(&cancelCheck, &QTimer::timeout, &loop, [&] {
                if (cancelled->load())
                    failAll(QStringLiteral("cancelled"));
            });
            cancelCheck.start(CancelCheckMs);
        }
        if (running > 0)
            loop.exec();
        for (RiveDownload *download : std::as_const(downloads)) {
            // Results are found by the download's own URL, which has to equal the one inserted
            // above.
            Result &result = results[download->url()];
            result.error = download->error();
            result.ok = result.error.isEmpty();
            result.bytes = download->takeBytes();
        }
        qDeleteAll(downloads);
        // The replies handed to deleteLater go before their manager.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }));
    worker->start();
    worker->wait();
    return results;
}

bool RiveUrlFetch::isNetwork(const QUrl &url)
{
    const QString scheme = url.scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}
