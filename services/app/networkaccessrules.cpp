/*
 * Applies one address rule to the first request and to each redirect after it. request() sets a
 * policy under which a redirect waits for approval, and guardRedirects() gives that approval or
 * aborts, so a reply made from request() needs guardRedirects() to follow a redirect at all.
 */
#include "networkaccessrules.h"

#include "analyticshttptransport.h"
#include "logger.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <memory>

bool NetworkAccessRules::isPermitted(const QUrl& url)
{
    return AnalyticsHttpTransport::isPermittedServer(url);
}

QNetworkRequest NetworkAccessRules::request(const QUrl& url, std::chrono::milliseconds transferTimeout)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setTransferTimeout(int(transferTimeout.count()));
    return request;
}

void NetworkAccessRules::guardRedirects(QNetworkReply* reply, const QString& category)
{
    // Shared because the handler is a const lambda that must remember the last hop: each redirect
    // is compared with the address before it, not with the first one.
    auto current = std::make_shared<QUrl>(reply->url());
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, current, category](const QUrl& target) {
        // Needed beside isPermitted(), which also accepts plain HTTP to this computer.
        const bool lessSafe = current->scheme() == QLatin1String("https") && target.scheme() != QLatin1String("https");
        if (lessSafe || !isPermitted(target)) {
            KLOG_WARN(category, QStringLiteral("Refusing the redirect from %1 to %2")
                                    .arg(current->toDisplayString(QUrl::RemoveUserInfo),
                                         target.toDisplayString(QUrl::RemoveUserInfo)));
            reply->abort();
            return;
        }
        *current = target;
        emit reply->redirectAllowed();
    });
}
