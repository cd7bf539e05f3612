#pragma once

#include "localrequestserver.h"
#include "openrequestqueue.h"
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
// refuses to start. A launch that hands over waits for the primary's answer: the primary takes its requests
// into a queue of at most kMaxQueuedRequests, the same request once, and says so, or says why not. Queued
// requests are delivered one per turn of the event loop, all of them only after setReady().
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

    enum class HandOver {
        NoPrimary,
        Accepted,
        // Refused, or not answered in time; said on stderr.
        NotAccepted,
    };
    // Hands the request on `arguments` (the program name first) to the instance already running. Needs no
    // application object, so a second launch can end before it makes one.
    static HandOver handOver(const QString& serverName, const QString& urlScheme, const QStringList& arguments);

    bool isPrimary() const { return m_primary; }
    // Another instance runs but cannot be reached, or did not take the request: this one must not start.
    bool isRefused() const { return m_refused; }
    // Delivers the held requests, commands first, and lets later ones through.
    void setReady();

    bool eventFilter(QObject* watched, QEvent* event) override;

    // The socket's path for a server name: owner-only, in the runtime folder.
    static QString socketPath(const QString& serverName);

    static constexpr int kConnectTimeoutMs = 500;
    // How long a launch waits for the primary to take its request.
    static constexpr int kAnswerTimeoutMs = 5000;
    // How long a launch that finds the primary's lock taken tries to reach its server, which a primary
    // starting at the same time opens a moment after it takes the lock.
    static constexpr int kStartingPrimaryMs = 2000;
    // A request longer than this, or a connection open longer than this, is dropped.
    static constexpr qsizetype kMaxMessageBytes = LocalRequestServer::kMaxMessageBytes;
    static constexpr int kMaxConnectionMs = LocalRequestServer::kMaxConnectionMs;
    // The most requests that wait to be delivered; a message that does not fit is refused whole.
    static constexpr int kMaxQueuedRequests = 1024;

signals:
    void commandReceived(const ProtocolCommand& command);
    void fileOpenRequested(const QString& filePath);
    void raiseRequested();
    // Requests that did not fit in the queue, for the user to be told; a launch that waits is told too.
    void requestsRefused(const QString& reason);

private:
    using Request = OpenRequestQueue::Request;

    // What the command line asks for, in its order: URLs of the scheme and absolute paths of accepted files.
    static QStringList scanArguments(const QString& urlScheme, const QStringList& arguments);
    // Sends the requests in order, in as few messages as hold them (none: one empty message, which raises),
    // each taken before the next goes.
    static HandOver forwardToRunningInstance(const QString& socketPath, const QStringList& requests);
    // Sends one message on a connection of its own and waits for the answer; why it was not taken, if so.
    static HandOver forwardMessage(const QString& socketPath, const QByteArray& message, QString* reason);
    static QList<QByteArray> messagesOf(const QStringList& requests);
    // Takes the lock that a primary holds for its life, beside the socket; false when another process holds it.
    bool takePrimaryLock();
    QString primaryLockPath() const;
    void listen();
    void registerWithDesktop();
    ProtocolCommand parseUrl(const QString& text) const;
    // A document or image path that names an existing regular file; others are logged.
    static bool isAcceptedFile(const QString& path);
    // On the server's thread: queues a message's requests once the sender has been told.
    QString admit(const QByteArray& message, const std::function<bool()>& acknowledge);
    QList<Request> requestsOf(const QByteArray& message) const;
    Request classify(const QString& text) const;
    void enqueue(const Request& request);
    void scheduleDelivery();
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
    OpenRequestQueue m_queue{kMaxQueuedRequests};
};
