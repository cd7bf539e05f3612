/*
 * Gathers chunks while a running total stays within the limit; once it is passed, the body stays
 * empty and later reads do nothing.
 */
#include "boundedreplybody.h"

#include <QNetworkReply>

BoundedReplyBody::BoundedReplyBody(QNetworkReply* reply, qint64 limit)
    : QObject(reply)
    , m_reply(reply)
    , m_limit(limit)
{
    connect(reply, &QIODevice::readyRead, this, &BoundedReplyBody::read);
}

void BoundedReplyBody::finish()
{
    read();
}

void BoundedReplyBody::read()
{
    if (m_exceeded)
        return;
    const QByteArray chunk = m_reply->readAll();
    m_received += chunk.size();
    // A body of exactly the limit is still accepted.
    if (m_received > m_limit) {
        // Set before the abort, whose finished signal can lead straight back here through
        // finish().
        m_exceeded = true;
        m_body.clear();
        // Abort finishes the reply at once; nothing here may touch it afterwards.
        if (!m_reply->isFinished())
            m_reply->abort();
        return;
    }
    m_body += chunk;
}
