#include "riveurlfetch.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>

#include <memory>

RiveUrlFetch::Result RiveUrlFetch::get(const QUrl &url)
{
    Result result;
    std::unique_ptr<QThread> worker(QThread::create([&url, &result] {
        QNetworkAccessManager manager;
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setTransferTimeout(TransferTimeoutMs);
        std::unique_ptr<QNetworkReply> reply(manager.get(request));
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        if (!reply->isFinished())
            loop.exec();
        result.bytes = reply->readAll();
        result.ok = reply->error() == QNetworkReply::NoError;
        if (!result.ok)
            result.error = reply->errorString();
    }));
    worker->start();
    worker->wait();
    if (!result.ok)
        result.bytes.clear();
    return result;
}

bool RiveUrlFetch::isNetwork(const QUrl &url)
{
    const QString scheme = url.scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}
