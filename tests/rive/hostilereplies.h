#pragma once

#include "loopbackhttpserver.h"

#include <QByteArray>
#include <QString>

// Replies that never end on their own: "stalled" (a byte of a kilobyte announced), "trickle" (a byte every 4 s),
// "redirects" (to the next address every 4.5 s) and "endless" (data without end, with no length announced).
inline LoopbackHttpServer::Reply hostileReply(const QString &kind, const LoopbackHttpServer::Request &request)
{
    LoopbackHttpServer::Reply reply;
    reply.body = QByteArray(1024, 'x');
    if (kind == QLatin1String("stalled")) {
        reply.body = "x";
        reply.contentLength = 1024;
    } else if (kind == QLatin1String("trickle")) {
        reply.trickleMs = 4000;
    } else if (kind == QLatin1String("redirects")) {
        reply.status = 302;
        reply.body.clear();
        reply.delayMs = 4500;
        reply.headers = { { "Location", request.target + "r" } };
    } else if (kind == QLatin1String("endless")) {
        reply.endless = true;
        reply.body = QByteArray(64 * 1024, 'x');
    }
    return reply;
}
