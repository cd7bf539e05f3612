#pragma once

#include "localrequestserver.h"
#include "protocolcommand.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QThread;

// Keeps the program a single instance. At construction it reads the command line for URLs of the
// program's scheme and documents or images, then either hands those requests over to the instance already
// running, through a local socket in the user's runtime folder, or becomes that instance: it takes the
// primary's lock beside the socket, listens for later launches on a thread of its own, registers the program
// with the desktop and turns every request (from its own command line, the socket or the system's file-open
// events) into one of three signals. A launch that reaches no server while another holds the primary's lock
// refuses to start. Requests from the socket wait in a queue of at most kMaxQueuedRequests, the same request
// once, and are delivered one per turn of the event loop, all of them only after setReady().
class SingleInstanceProtocolHandler : public QObject
{
    Q_OBJECT

public:
    // Reads the application's arguments.
    SingleInstanceProtocolHandler(const QString& serverName, const QString& urlScheme, QObject* parent = nullptr);
    // Reads `arguments` (the program name first) in place of the application's.
    SingleInstanceProtocolHandler(const QString& serverName, const QString& urlScheme, const QStringList& arguments,
                                  QObject* parent = nullptr);
    ~SingleInstanceProtocolHandler() override;

    // Hands the request on `arguments` (the program name first) to the instance already running; false
    // when none answers. Needs no application object, so a second launch can end before it makes one.
    static bool handOver(const QString& serverName, const QString& urlScheme, const QStringList& arguments);

    bool isPrimary() const { return m_primary; }
    // Another instance runs but cannot be reached: this one must not start.
    bool isRefused() const { return m_refused; }
    // Delivers the held requests, commands first, and lets later ones through.
    void setReady();

    bool eventFilter(QObject* watched, QEvent* event) override;

    // The socket's path for a server name: owner-only, in the runtime folder.
    static QString socketPath(const QString& serverName);

    static constexpr int kConnectTimeoutMs = 500;
    static constexpr int kWriteTimeoutMs = 1000;
    // How long a launch that finds the primary's lock taken tries to reach its server, which a primary
    // starting at the same time opens a moment after it takes the lock.
    static constexpr int kStartingPrimaryMs = 2000;
    // A request longer than this, or a connection open longer than this, is dropped.
    static constexpr qsizetype kMaxMessageBytes = LocalRequestServer::kMaxMessageBytes;
    static constexpr int kMaxConnectionMs = LocalRequestServer::kMaxConnectionMs;
    // The most requests taken from one message, the same request counted once; the rest are refused.
    static constexpr int kMaxRequestsPerMessage = 64;
    // The most requests that wait to be delivered; more are refused.
    static constexpr int kMaxQueuedRequests = 64;

signals:
    void commandReceived(const ProtocolCommand& command);
    void fileOpenRequested(const QString& filePath);
    void raiseRequested();

private:
    struct Request
    {
        enum class Kind { File, Command, Raise };
        Kind kind = Kind::Raise;
        QString path;
        ProtocolCommand command;
    };

    // What the command line asks for, in its order: URLs of the scheme and absolute paths of accepted files.
    static QStringList scanArguments(const QString& urlScheme, const QStringList& arguments);
    // Sends the requests in order on one connection (none: a bare connection, which raises).
    static bool forwardToRunningInstance(const QString& socketPath, const QStringList& requests);
    // Takes the lock that a primary holds for its life, beside the socket; false when another process holds it.
    bool takePrimaryLock();
    QString primaryLockPath() const;
    void listen();
    void registerWithDesktop();
    ProtocolCommand parseUrl(const QString& text) const;
    // A document or image path that names an existing regular file; others are logged.
    static bool isAcceptedFile(const QString& path);
    void handleMessage(const QByteArray& message);
    void classifyMessage(const QString& text);
    void enqueue(const Request& request);
    void deliver(const Request& request);
    // A file-open event's request: at once when ready.
    void deliverNowOrHold(const Request& request);
    void deliverNext();

    QString m_serverName;
    QString m_urlScheme;
    LocalRequestServer* m_server = nullptr;
    QThread* m_serverThread = nullptr;
    int m_primaryLock = -1;
    bool m_primary = false;
    bool m_refused = false;
    bool m_ready = false;
    bool m_deliveryScheduled = false;
    QList<Request> m_queue;
};
