/*
 * Serves scripted HTTP replies from a thread of its own and keeps a record of the requests. A
 * connection's bytes gather in m_buffers until one request is complete; the handler then picks the
 * reply, which goes out whole, byte by byte or endlessly. The sockets and buffers are used on the
 * server's thread alone, so they need no lock, while the handler, the request list and the
 * connection count are shared with the test under m_mutex. listen() has to come before address()
 * is of use, as the port is unknown until then.
 */
#include "loopbackhttpserver.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

}

QUrlQuery LoopbackHttpServer::Request::form() const
{
    // Form encoding writes spaces as "+"; QUrlQuery reads them literally.
    QByteArray encoded = method == "POST" ? body : url.query(QUrl::FullyEncoded).toUtf8();
    // A real plus sign arrives as %2B and is left alone: "a+b%2Bc" turns into "a%20b%2Bc", which
    // formValue() decodes to "a b+c".
    encoded.replace('+', "%20");
    return QUrlQuery(QString::fromUtf8(encoded));
}

QString LoopbackHttpServer::Request::formValue(const QString& key) const
{
    return form().queryItemValue(key, QUrl::FullyDecoded);
}

LoopbackHttpServer::LoopbackHttpServer(QObject* parent)
    : QObject(parent)
    , m_context(new QObject)
    , m_handler([](const Request&) { return Reply(); })
{
    m_thread.setObjectName(QStringLiteral("LoopbackHttpServer"));
    // Possible only because m_context has no parent; the destructor therefore deletes it by hand.
    m_context->moveToThread(&m_thread);
    m_thread.start();
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // Sockets must be deleted on the thread they live on, and the blocking call makes sure this is
    // done before that thread stops. Each child is disconnected first, as deleting an open socket
    // emits disconnected(), whose slot would touch the buffers and schedule a second deletion.
    // From the server's own thread this call would deadlock.
    QMetaObject::invokeMethod(
        m_context,
        [this] {
            const QObjectList children = m_context->children();
            for (QObject* child : children) {
                child->disconnect();
                delete child;
            }
        },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    delete m_context;
}

bool LoopbackHttpServer::listen()
{
    m_clock.start();
    bool listening = false;
    QMetaObject::invokeMethod(
        m_context,
        [this, &listening] {
            m_server = new QTcpServer(m_context);
            QObject::connect(m_server, &QTcpServer::newConnection, m_context, [this] { onNewConnection(); });
            // No port is given, so the system picks a free one, which is read back on the next
            // line. The caller blocks meanwhile, which keeps the reference to its local variable
            // valid.
            listening = m_server->listen(QHostAddress::LocalHost);
            m_port = m_server->serverPort();
        },
        Qt::BlockingQueuedConnection);
    return listening;
}

quint16 LoopbackHttpServer::port() const
{
    return m_port;
}

QString LoopbackHttpServer::address() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void LoopbackHttpServer::setHandler(Handler handler)
{
    const QMutexLocker locker(&m_mutex);
    m_handler = std::move(handler);
}

void LoopbackHttpServer::setReply(const Reply& reply)
{
    setHandler([reply](const Request&) { return reply; });
}

QList<LoopbackHttpServer::Request> LoopbackHttpServer::requests() const
{
    const QMutexLocker locker(&m_mutex);
    return m_requests;
}

void LoopbackHttpServer::clearRequests()
{
    const QMutexLocker locker(&m_mutex);
    m_requests.clear();
    m_connectionCount = 0;
}

int LoopbackHttpServer::connectionCount() const
{
    const QMutexLocker locker(&m_mutex);
    return m_connectionCount;
}

QList<LoopbackHttpServer::Request> LoopbackHttpServer::requestsSince(qint64 elapsedMs) const
{
    const QMutexLocker locker(&m_mutex);
    QList<Request> later;
    for (const Request& request : m_requests) {
        // The bound is inclusive: with requests at 100 and 250, asking from 250 returns the
        // second.
        if (request.receivedAt >= elapsedMs)
            later.append(request);
    }
    return later;
}

bool LoopbackHttpServer::waitForRequests(int count, int timeoutMs)
{
    return QTest::qWaitFor([&] { return requests().size() >= count; }, timeoutMs);
}

void LoopbackHttpServer::onNewConnection()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        {
            const QMutexLocker locker(&m_mutex);
            ++m_connectionCount;
        }
        // Moves the socket from the listening server to m_context, where the destructor finds and
        // disconnects it as a direct child.
        socket->setParent(m_context);
        m_buffers.insert(socket, {});
        QObject::connect(socket, &QTcpSocket::readyRead, m_context, [this, socket] { readRequest(socket); });
        QObject::connect(socket, &QTcpSocket::disconnected, m_context, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

// Runs for each piece that arrives and parses from the start again until headers and body are
// complete. Once the request is taken its buffer is gone, so later bytes on the connection are
// ignored.
void LoopbackHttpServer::readRequest(QTcpSocket* socket)
{
    auto buffer = m_buffers.find(socket);
    if (buffer == m_buffers.end())
        return;
    buffer->append(socket->readAll());
    const qsizetype headerEnd = buffer->indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;

    Request request;
    const QList<QByteArray> lines = buffer->left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    const qsizetype length = request.headers.value("content-length").toLongLong();
    // The 4 is the blank line's "\r\n\r\n": with headerEnd at 50 and a length of 10, the body
    // starts at 54 and 64 bytes are needed. A missing Content-Length reads as 0.
    if (buffer->size() < headerEnd + 4 + length)
        return;
    request.body = buffer->mid(headerEnd + 4, length);
    request.url = QUrl(address() + QString::fromUtf8(request.target));
    request.receivedAt = m_clock.elapsed();
    m_buffers.erase(buffer);

    Handler handler;
    {
        const QMutexLocker locker(&m_mutex);
        // Copied so that it runs without the mutex and may itself call requests() or setHandler().
        handler = m_handler;
    }
    const Reply reply = handler(request);
    {
        const QMutexLocker locker(&m_mutex);
        // Recorded after the handler has returned but before the reply is sent, so a client that
        // has its answer can count on finding the request in requests().
        m_requests.append(request);
    }
    if (reply.delayMs > 0) {
        // The socket is the timer's context, so a delayed reply is dropped if the socket is
        // deleted first.
        QTimer::singleShot(reply.delayMs, socket, [this, socket, reply] { sendReply(socket, reply); });
    } else {
        sendReply(socket, reply);
    }
}

void LoopbackHttpServer::sendReply(QTcpSocket* socket, const Reply& reply)
{
    if (socket->state() != QAbstractSocket::ConnectedState)
        return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    const qint64 length = reply.contentLength >= 0 ? reply.contentLength : reply.body.size();
    // Without a length, the body ends with the connection.
    if (!reply.endless)
        head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    head += "Connection: close\r\n";
    for (const auto& [name, value] : reply.headers)
        head += name + ": " + value + "\r\n";
    if (reply.endless) {
        socket->write(head + "\r\n");
        stream(socket, reply.body);
        return;
    }
    if (reply.trickleMs > 0) {
        socket->write(head + "\r\n");
        trickle(socket, reply.body, reply.trickleMs, length <= reply.body.size());
        return;
    }
    socket->write(head + "\r\n" + reply.body);
    // A body of 10 bytes announced as 100 leaves the connection open, and the client waits for the
    // rest. Otherwise the close takes effect once the pending bytes are written.
    if (length <= reply.body.size())
        socket->disconnectFromHost();
}

// Sends one byte and schedules itself with the remainder: "abc" at 50 ms goes out at about 0, 50
// and 100 ms, and the close follows at 150.
void LoopbackHttpServer::trickle(QTcpSocket* socket, const QByteArray& rest, int intervalMs, bool close)
{
    if (socket->state() != QAbstractSocket::ConnectedState)
        return;
    if (rest.isEmpty()) {
        if (close)
            socket->disconnectFromHost();
        return;
    }
    socket->write(rest.first(1));
    QTimer::singleShot(intervalMs, socket, [this, socket, rest, intervalMs, close] {
        trickle(socket, rest.sliced(1), intervalMs, close);
    });
}

void LoopbackHttpServer::stream(QTcpSocket* socket, const QByteArray& chunk)
{
    // A little ahead of the client: written again each time the socket has sent what it had.
    const auto topUp = [socket, chunk] {
        // Keeps about four chunks queued, so memory stays bounded when the client reads slowly. An
        // empty chunk writes nothing, because 0 is not below 0, and the loop ends at once.
        while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 4 * chunk.size())
            socket->write(chunk);
    };
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, topUp);
    topUp();
}
