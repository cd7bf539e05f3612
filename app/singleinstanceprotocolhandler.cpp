#include "singleinstanceprotocolhandler.h"

#include "logger.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {

const QString kCategory = QStringLiteral("Protocol");

}

SingleInstanceProtocolHandler::SingleInstanceProtocolHandler(const QString& serverName, const QString& urlScheme,
                                                             QObject* parent)
    : QObject(parent)
    , m_serverName(socketPath(serverName))
    , m_urlScheme(urlScheme)
{
    // An empty message asks the running instance to come to the front.
    if (forwardToRunningInstance(QByteArray())) {
        KLOG_INFO(kCategory, QStringLiteral("Forwarded to running instance and exiting"));
        return;
    }
    m_primary = true;
    listen();
}

QString SingleInstanceProtocolHandler::socketPath(const QString& serverName)
{
    // Qt makes a private folder when XDG_RUNTIME_DIR is unset.
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QLatin1Char('/') + serverName;
}

bool SingleInstanceProtocolHandler::forwardToRunningInstance(const QByteArray& message)
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName, QIODevice::ReadWrite);
    if (!socket.waitForConnected(kConnectTimeoutMs))
        return false;
    socket.write(message);
    socket.flush();
    socket.waitForBytesWritten(kWriteTimeoutMs);
    socket.disconnectFromServer();
    return true;
}

void SingleInstanceProtocolHandler::listen()
{
    // Nobody answered: a socket file left there belongs to an instance that has gone.
    QLocalServer::removeServer(m_serverName);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_serverName)) {
        KLOG_WARN(kCategory, QStringLiteral("Server listen failed (%1), retrying after force remove")
                                 .arg(m_server->errorString()));
        QLocalServer::removeServer(m_serverName);
        if (!m_server->listen(m_serverName))
            KLOG_ERROR(kCategory, QStringLiteral("Server listen failed on retry: %1").arg(m_server->errorString()));
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstanceProtocolHandler::handleIncomingConnection);
}

void SingleInstanceProtocolHandler::handleIncomingConnection()
{
    // Later launches are only kept from starting a second instance so far; their requests are dropped.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (socket->state() != QLocalSocket::ConnectedState)
            socket->deleteLater();
    }
}
