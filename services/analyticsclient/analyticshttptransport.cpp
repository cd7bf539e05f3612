/*
 * Turns one analytics request into a blocking call: the address is built and checked, the request
 * sent, and a local event loop run until the reply finishes or a timer aborts it. Only the server
 * address and the time-out outlive a call, since the manager, reply, timer and loop are locals. A
 * refused address returns the default result before anything is sent.
 */
#include "analyticshttptransport.h"

#include "logger.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace {

const QString kCategory = QStringLiteral("Analytics");

// A malformed body parses to a null document, neither object nor array, so it ends as an empty
// object and the request still counts as a success.
QJsonValue replyData(const QByteArray& body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (document.isObject())
        return document.object();
    if (document.isArray())
        return document.array();
    return QJsonObject();
}

}

AnalyticsHttpTransport::AnalyticsHttpTransport(const QString& serverAddress, std::chrono::milliseconds timeout)
    : m_serverAddress(serverAddress)
    , m_timeout(timeout)
{
}

AnalyticsClient::HttpResult AnalyticsHttpTransport::operator()(bool post, const QString& path,
                                                               const QString& data) const
{
    if (!QCoreApplication::instance())
        return {};
    QString address = m_serverAddress + path;
    // The data is joined on as it stands, so its "=" and "&" must already be in place.
    if (!post)
        address += u'?' + data;
    const QUrl url(address, QUrl::TolerantMode);
    if (!isPermittedServer(url)) {
        KLOG_WARN(kCategory, QStringLiteral("Refusing to send analytics to %1: only HTTPS, or HTTP to this computer")
                                 .arg(url.toDisplayString(QUrl::RemoveQuery | QUrl::RemoveUserInfo)));
        return {};
    }

    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    // A redirect must not lead the data to another host, nor from HTTPS to plain HTTP.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    // Declared after the manager so that it is destroyed first; the manager is the reply's parent
    // and would otherwise delete it a second time.
    std::unique_ptr<QNetworkReply> reply;
    if (post) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        reply.reset(manager.post(request, data.toUtf8()));
    } else {
        reply.reset(manager.get(request));
    }

    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    // Aborting also emits finished, so a time-out leaves the loop by the usual way and shows up as
    // a reply error.
    QObject::connect(&timeout, &QTimer::timeout, reply.get(), &QNetworkReply::abort);
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timeout.start(m_timeout);
    // A quit that comes before exec() is lost, so waiting on a finished reply would never end.
    if (!reply->isFinished())
        loop.exec();

    AnalyticsClient::HttpResult result;
    if (reply->error() == QNetworkReply::NoError) {
        result.success = true;
        result.data = replyData(reply->readAll());
    } else {
        KLOG_WARN(kCategory, QStringLiteral("HTTP request failed: %1").arg(reply->errorString()));
    }
    return result;
}

bool AnalyticsHttpTransport::isPermittedServer(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    if (url.scheme() != QLatin1String("http"))
        return false;
    if (url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress host(url.host());
    return !host.isNull() && host.isLoopback();
}
