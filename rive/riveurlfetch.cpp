#include "riveurlfetch.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>

#include <memory>

RiveUrlFetch::Result RiveUrlFetch::get(const QUrl &url, qint64 maxBytes)
{
    Result result;
    std::unique_ptr<QThread> worker(QThread::create([&url, &result, maxBytes] {
        QNetworkAccessManager manager;
        std::unique_ptr<QNetworkReply> reply(manager.get(request(url)));
        bool tooLarge = false;
        limitSize(reply.get(), maxBytes, [&tooLarge] { tooLarge = true; });
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        if (!reply->isFinished())
            loop.exec();
        result.ok = reply->error() == QNetworkReply::NoError && !tooLarge;
        if (result.ok)
            result.bytes = reply->readAll();
        else
            result.error = tooLarge ? tooLargeError(maxBytes) : reply->errorString();
    }));
    worker->start();
    worker->wait();
    return result;
}

bool RiveUrlFetch::isNetwork(const QUrl &url)
{
    const QString scheme = url.scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QNetworkRequest RiveUrlFetch::request(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(TransferTimeoutMs);
    return request;
}

void RiveUrlFetch::limitSize(QNetworkReply *reply, qint64 maxBytes, const std::function<void()> &tooLarge)
{
    const auto check = [reply, maxBytes, tooLarge](qint64 received, qint64 announced) {
        if (reply->isRunning() && (received > maxBytes || announced > maxBytes)) {
            tooLarge();
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, check] {
        check(0, reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, check);
}

QString RiveUrlFetch::tooLargeError(qint64 maxBytes)
{
    return QStringLiteral("larger than %1 MiB").arg(maxBytes / (1024 * 1024));
}
