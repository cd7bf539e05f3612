#pragma once

#include "protocolcommand.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class LocalRequestServer;
class QLocalSocket;

// Keeps the program a single instance. At construction it reads the command line for URLs of the
// program's scheme and documents or images, then either hands those requests over to the instance already
// running, through a local socket in the user's runtime folder, or becomes that instance: it listens for
// later launches, registers the program with the desktop and turns every request (from its own command
// line, the socket or the system's file-open events) into one of three signals. File and URL requests
// made before setReady() are held until then.
class SingleInstanceProtocolHandler : public QObject
{
    Q_OBJECT

public:
    // Reads the application's arguments.
    SingleInstanceProtocolHandler(const QString& serverName, const QString& urlScheme, QObject* parent = nullptr);
    // Reads `arguments` (the program name first) in place of the application's.
    SingleInstanceProtocolHandler(const QString& serverName, const QString& urlScheme, const QStringList& arguments,
                                  QObject* parent = nullptr);

    // Hands the request on `arguments` (the program name first) to the instance already running; false
    // when none answers. Needs no application object, so a second launch can end before it makes one.
    static bool handOver(const QString& serverName, const QString& urlScheme, const QStringList& arguments);

    bool isPrimary() const { return m_primary; }
    // Delivers the held requests, commands first, and lets later ones through at once.
    void setReady();

    bool eventFilter(QObject* watched, QEvent* event) override;

    // The socket's path for a server name: owner-only, in the runtime folder.
    static QString socketPath(const QString& serverName);

    static constexpr int kConnectTimeoutMs = 500;
    static constexpr int kWriteTimeoutMs = 1000;
    // A request longer than this, or a connection open longer than this, is dropped.
    static constexpr qsizetype kMaxMessageBytes = 64 * 1024;
    static constexpr int kMaxConnectionMs = 5000;

signals:
    void commandReceived(const ProtocolCommand& command);
    void fileOpenRequested(const QString& filePath);
    void raiseRequested();

private slots:
    void handleIncomingConnection(QLocalSocket* socket);

private:
    // What the command line asks for, in its order: URLs of the scheme and absolute paths of accepted files.
    static QStringList scanArguments(const QString& urlScheme, const QStringList& arguments);
    // Sends the requests in order on one connection (none: a bare connection, which raises).
    static bool forwardToRunningInstance(const QString& socketPath, const QStringList& requests);
    void listen();
    void registerWithDesktop();
    ProtocolCommand parseUrl(const QString& text) const;
    // A document or image path that names an existing regular file; others are logged.
    static bool isAcceptedFile(const QString& path);
    void classifyMessage(const QString& text);
    void deliverCommand(const ProtocolCommand& command);
    void deliverFile(const QString& filePath);

    QString m_serverName;
    QString m_urlScheme;
    LocalRequestServer* m_server = nullptr;
    bool m_primary = false;
    bool m_ready = false;
    QList<ProtocolCommand> m_pendingCommands;
    QStringList m_pendingFiles;
};
