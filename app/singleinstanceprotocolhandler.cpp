#include "singleinstanceprotocolhandler.h"

#include "desktopregistration.h"
#include "localrequestserver.h"
#include "logger.h"
#include "supportedfiles.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <memory>
#include <utility>

namespace {

const QString kCategory = QStringLiteral("Protocol");
// Between the requests of one launch: a character no path or URL holds.
constexpr QChar kRequestSeparator = QChar(u'\0');

bool isDocumentOrImage(const QString& path)
{
    return SupportedFiles::isDocumentPath(path) || SupportedFiles::isSupportedImagePath(path);
}

// What one accepted connection has sent so far.
struct Incoming
{
    QByteArray message;
    bool handled = false;
};

}

SingleInstanceProtocolHandler::SingleInstanceProtocolHandler(const QString& serverName, const QString& urlScheme,
                                                             QObject* parent)
    : SingleInstanceProtocolHandler(serverName, urlScheme, QCoreApplication::arguments(), parent)
{
}

SingleInstanceProtocolHandler::SingleInstanceProtocolHandler(const QString& serverName, const QString& urlScheme,
                                                             const QStringList& arguments, QObject* parent)
    : QObject(parent)
    , m_serverName(socketPath(serverName))
    , m_urlScheme(urlScheme)
{
    const QStringList requests = scanArguments(urlScheme, arguments);
    if (forwardToRunningInstance(m_serverName, requests))
        return;
    m_primary = true;
    listen();
    for (const QString& request : requests) {
        if (!request.startsWith(urlScheme + QStringLiteral("://")))
            m_pendingFiles.append(request);
        else if (const ProtocolCommand command = parseUrl(request); !command.action.isEmpty())
            m_pendingCommands.append(command);
    }
    registerWithDesktop();
    KLOG_INFO(kCategory, QStringLiteral("Primary instance started"));
}

QString SingleInstanceProtocolHandler::socketPath(const QString& serverName)
{
    // Qt makes a private folder when XDG_RUNTIME_DIR is unset.
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QLatin1Char('/') + serverName;
}

bool SingleInstanceProtocolHandler::handOver(const QString& serverName, const QString& urlScheme,
                                             const QStringList& arguments)
{
    return forwardToRunningInstance(socketPath(serverName), scanArguments(urlScheme, arguments));
}

QStringList SingleInstanceProtocolHandler::scanArguments(const QString& urlScheme, const QStringList& arguments)
{
    QStringList requests;
    const QString schemePrefix = urlScheme + QStringLiteral("://");
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument.startsWith(schemePrefix)) {
            requests.append(argument);
            continue;
        }
        // The desktop entry's %U hands files over as file:// URLs.
        const QUrl url(argument);
        const QString path = url.isLocalFile() ? url.toLocalFile() : argument;
        if (isAcceptedFile(path)) {
            requests.append(QFileInfo(path).absoluteFilePath());
            KLOG_DEBUG(kCategory, QStringLiteral("File path from argv: %1").arg(Logger::quoted(requests.last())));
        }
    }
    return requests;
}

bool SingleInstanceProtocolHandler::forwardToRunningInstance(const QString& socketPath, const QStringList& requests)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath, QIODevice::ReadWrite);
    if (!socket.waitForConnected(kConnectTimeoutMs))
        return false;
    socket.write(requests.join(kRequestSeparator).toUtf8());
    socket.flush();
    socket.waitForBytesWritten(kWriteTimeoutMs);
    socket.disconnectFromServer();
    KLOG_INFO(kCategory, QStringLiteral("Forwarded to running instance and exiting"));
    return true;
}

void SingleInstanceProtocolHandler::listen()
{
    // Nobody answered: a socket file left there belongs to an instance that has gone.
    QLocalServer::removeServer(m_serverName);
    m_server = new LocalRequestServer(this);
    if (!m_server->listen(m_serverName)) {
        KLOG_WARN(kCategory, QStringLiteral("Server listen failed (%1), retrying after force remove")
                                 .arg(m_server->errorString()));
        QLocalServer::removeServer(m_serverName);
        if (!m_server->listen(m_serverName))
            KLOG_ERROR(kCategory, QStringLiteral("Server listen failed on retry: %1").arg(m_server->errorString()));
    }
    connect(m_server, &LocalRequestServer::connectionAccepted, this,
            &SingleInstanceProtocolHandler::handleIncomingConnection);
}

void SingleInstanceProtocolHandler::registerWithDesktop()
{
    auto* registration = new DesktopRegistration(QCoreApplication::applicationFilePath(), m_urlScheme, this);
    registration->run();
}

ProtocolCommand SingleInstanceProtocolHandler::parseUrl(const QString& text) const
{
    ProtocolCommand command;
    command.url = text;
    const QUrl url(text, QUrl::TolerantMode);
    if (!url.isValid() || url.scheme() != m_urlScheme)
        return command;
    command.action = url.host(QUrl::FullyDecoded);
    const QUrlQuery query(url);
    for (const auto& [key, value] : query.queryItems(QUrl::PrettyDecoded))
        command.params.insert(key, value);
    return command;
}

bool SingleInstanceProtocolHandler::isAcceptedFile(const QString& path)
{
    if (path.isEmpty() || !isDocumentOrImage(path))
        return false;
    if (!SupportedFiles::isRegularFile(path)) {
        KLOG_WARN(kCategory, QStringLiteral("Not an existing regular file, ignored: %1").arg(Logger::quoted(path)));
        return false;
    }
    return true;
}

void SingleInstanceProtocolHandler::handleIncomingConnection(QLocalSocket* socket)
{
    auto incoming = std::make_shared<Incoming>();
    // The request ends when the sender closes the connection; a long or slow one is dropped.
    const auto drop = [socket, incoming](const QString& reason) {
        KLOG_WARN(kCategory, QStringLiteral("Second instance request dropped: %1").arg(reason));
        incoming->handled = true;
        socket->abort();
    };
    const auto take = [socket, incoming, drop] {
        if (incoming->handled)
            return;
        incoming->message += socket->readAll();
        if (incoming->message.size() > kMaxMessageBytes)
            drop(QStringLiteral("longer than %1 bytes").arg(kMaxMessageBytes));
    };
    auto* deadline = new QTimer(socket);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, this, [drop] {
        drop(QStringLiteral("connection open longer than %1 ms").arg(kMaxConnectionMs));
    });
    deadline->start(kMaxConnectionMs);
    connect(socket, &QLocalSocket::readyRead, this, take);
    connect(socket, &QLocalSocket::disconnected, this, [this, socket, incoming, take] {
        take();
        socket->deleteLater();
        if (incoming->handled)
            return;
        incoming->handled = true;
        const QStringList requests = QString::fromUtf8(incoming->message).split(kRequestSeparator);
        bool empty = true;
        for (const QString& request : requests) {
            if (request.trimmed().isEmpty())
                continue;
            empty = false;
            classifyMessage(request.trimmed());
        }
        if (empty) {
            KLOG_INFO(kCategory, QStringLiteral("Second instance connected with no command, raising"));
            emit raiseRequested();
        }
    });
}

void SingleInstanceProtocolHandler::classifyMessage(const QString& text)
{
    if (isDocumentOrImage(text)) {
        if (QFileInfo(text).isAbsolute() && isAcceptedFile(text)) {
            KLOG_INFO(kCategory, QStringLiteral("Received file path via IPC: %1").arg(Logger::quoted(text)));
            deliverFile(text);
            return;
        }
        if (!QFileInfo(text).isAbsolute())
            KLOG_WARN(kCategory, QStringLiteral("Not an absolute path, ignored: %1").arg(Logger::quoted(text)));
    } else if (const ProtocolCommand command = parseUrl(text); !command.action.isEmpty()) {
        KLOG_INFO(kCategory, QStringLiteral("Received URL via IPC: %1").arg(Logger::quoted(command.action)));
        deliverCommand(command);
        return;
    }
    KLOG_INFO(kCategory, QStringLiteral("Second instance sent an unrecognized payload, raising"));
    emit raiseRequested();
}

void SingleInstanceProtocolHandler::deliverCommand(const ProtocolCommand& command)
{
    if (m_ready)
        emit commandReceived(command);
    else
        m_pendingCommands.append(command);
}

void SingleInstanceProtocolHandler::deliverFile(const QString& filePath)
{
    if (m_ready)
        emit fileOpenRequested(filePath);
    else
        m_pendingFiles.append(filePath);
}

void SingleInstanceProtocolHandler::setReady()
{
    m_ready = true;
    const QList<ProtocolCommand> commands = std::exchange(m_pendingCommands, {});
    for (const ProtocolCommand& command : commands)
        emit commandReceived(command);
    const QStringList files = std::exchange(m_pendingFiles, {});
    for (const QString& file : files)
        emit fileOpenRequested(file);
}

bool SingleInstanceProtocolHandler::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::FileOpen)
        return QObject::eventFilter(watched, event);
    const auto* fileOpen = static_cast<QFileOpenEvent*>(event);
    const QUrl url = fileOpen->url();
    if (!url.isEmpty() && url.scheme() == m_urlScheme) {
        const ProtocolCommand command = parseUrl(url.toString());
        if (!command.action.isEmpty()) {
            KLOG_INFO(kCategory, QStringLiteral("Received URL via file open event: %1")
                                     .arg(Logger::quoted(command.action)));
            deliverCommand(command);
            return true;
        }
    }
    const QString file = fileOpen->file();
    if (isAcceptedFile(file)) {
        KLOG_INFO(kCategory, QStringLiteral("Received file open event: %1").arg(Logger::quoted(file)));
        deliverFile(file);
        return true;
    }
    return QObject::eventFilter(watched, event);
}
