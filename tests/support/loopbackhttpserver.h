#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>

#include <functional>

class QTcpServer;
class QTcpSocket;

// An HTTP/1.1 server on 127.0.0.1 for tests, on a thread of its own so that a client may block the
// test's thread while it waits for a reply. It records every request it receives and answers each
// with the reply its handler gives (by default 200 with an empty body), after the reply's delay.
// Each connection carries one request, whose body is read by its Content-Length, and is closed
// after the reply.
class LoopbackHttpServer : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        QByteArray method;
        QByteArray target;
        QUrl url;
        // Header names in lower case.
        QHash<QByteArray, QByteArray> headers;
        QByteArray body;
        // Milliseconds since the server started listening.
        qint64 receivedAt = 0;

        QString path() const { return url.path(); }
        QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
        // The query of a GET or the form body of a POST, decoded.
        QUrlQuery form() const;
        QString formValue(const QString& key) const;
    };

    struct Reply
    {
        int status = 200;
        QByteArray body;
        QList<std::pair<QByteArray, QByteArray>> headers;
        int delayMs = 0;
        // Announced instead of the body's size; when larger, the connection stays open after the body.
        qint64 contentLength = -1;
        // The body goes one byte at a time, this many milliseconds apart.
        int trickleMs = 0;
        // The body is sent again and again, as fast as the client reads, until it goes away.
        bool endless = false;
    };
    using Handler = std::function<Reply(const Request& request)>;

    explicit LoopbackHttpServer(QObject* parent = nullptr);
    ~LoopbackHttpServer() override;

    bool listen();
    quint16 port() const;
    // "http://127.0.0.1:<port>" with no trailing slash.
    QString address() const;

    // The handler runs on the server's thread.
    void setHandler(Handler handler);
    // Every request gets this reply.
    void setReply(const Reply& reply);

    QList<Request> requests() const;
    QList<Request> requestsSince(qint64 elapsedMs) const;
    // Forgets the requests and connections seen so far.
    void clearRequests();
    qint64 elapsedMs() const { return m_clock.elapsed(); }
    int connectionCount() const;
    // Runs the event loop until this many requests have arrived in all.
    bool waitForRequests(int count, int timeoutMs = 5000);

private:
    void onNewConnection();
    void readRequest(QTcpSocket* socket);
    void sendReply(QTcpSocket* socket, const Reply& reply);
    void trickle(QTcpSocket* socket, const QByteArray& rest, int intervalMs, bool close);
    void stream(QTcpSocket* socket, const QByteArray& chunk);

    QThread m_thread;
    // Lives on m_thread with the listening server and its connections.
    QObject* m_context = nullptr;
    QTcpServer* m_server = nullptr;
    quint16 m_port = 0;
    QElapsedTimer m_clock;
    QHash<QTcpSocket*, QByteArray> m_buffers;

    mutable QMutex m_mutex;
    Handler m_handler;
    QList<Request> m_requests;
    int m_connectionCount = 0;
};
