#pragma once

#include <QByteArray>
#include <QObject>

class QNetworkReply;

// Collects a reply's body as it arrives and aborts the reply as soon as more than the limit has
// arrived, so an oversized body is never held whole. A child of the reply.
class BoundedReplyBody : public QObject
{
    Q_OBJECT

public:
    BoundedReplyBody(QNetworkReply* reply, qint64 limit);

    // Reads what is left; call when the reply has finished.
    void finish();

    QByteArray body() const { return m_body; }
    qint64 receivedBytes() const { return m_received; }
    bool exceeded() const { return m_exceeded; }

private:
    void read();

    QNetworkReply* m_reply;
    qint64 m_limit;
    QByteArray m_body;
    qint64 m_received = 0;
    bool m_exceeded = false;
};
