/*
 * Makes sure that one process per user's runtime folder serves as the primary, and turns the files
 * and URLs of later launches into signals there. A launch scans its arguments and sends them over
 * a local socket; if nobody answers, it takes a lock file, listens on a thread of its own and
 * becomes the primary. Requests from its own command line and from other launches meet in one
 * queue, which is held until setReady() and then emptied one request per event loop turn. The
 * queue is filled from both threads, while signals are emitted on the thread this object lives on.
 */
#include "singleinstanceprotocolhandler.h"

#include "desktopregistration.h"
#include "localrequestserver.h"
#include "logger.h"
#include "supportedfiles.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSet>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

const QString kCategory = QStringLiteral("Protocol");
// Between the requests of one launch: a character no path or URL holds.
constexpr QChar kRequestSeparator = QChar(u'\0');

bool isDocumentOrImage(const QString& path)
{
    return SupportedFiles::isDocumentPath(path) || SupportedFiles::isSupportedImagePath(path);
}

}

SingleInstanceProtocolHandler::SingleInstanceProtocolHandler(const QString& serverName, const QString& urlScheme,
                                                             QObject* parent)
    : SingleInstanceProtocolHandler(serverName, urlScheme, QCoreApplication::arguments(), parent)
{
}

// Ends in one of three states: primary, refused, or neither, which means that a running instance
// took the requests. The caller has to ask isRefused() and isPrimary() before going on, since only
// a primary has a server.
SingleInstanceProtocolHandler::SingleInstanceProtocolHandler(const QString& serverName, const QString& urlScheme,
                                                             const QStringList& arguments, QObject* parent)
    : QObject(parent)
    , m_serverName(socketPath(serverName))
    , m_urlScheme(urlScheme)
{
    const QStringList requests = scanArguments(urlScheme, arguments);
    // True when there is nothing left to do here, whether the requests were taken or refused. Only
    // NoPrimary lets the constructor go on to the lock.
    const auto handedOver = [this, &requests] {
        const HandOver outcome = forwardToRunningInstance(m_serverName, requests);
        m_refused = outcome == HandOver::NotAccepted;
        return outcome != HandOver::NoPrimary;
    };
    if (handedOver())
        return;
    // Another primary holds the lock: it is starting, ending, or cannot be reached.
    bool locked = takePrimaryLock();
    // Skipped when the lock was free. Otherwise each round first tries to hand over, for the other
    // process may be listening by now, and then tries the lock, for it may have ended instead.
    for (const QDeadlineTimer starting(kStartingPrimaryMs); !locked && !starting.hasExpired();) {
        QThread::msleep(100);
        if (handedOver())
            return;
        locked = takePrimaryLock();
    }
    if (!locked) {
        m_refused = true;
        const QString message = QStringLiteral("Kestrelio is running already, but cannot be reached through %1; "
                                               "not starting a second instance")
                                    .arg(Logger::quoted(m_serverName));
        KLOG_ERROR(kCategory, message);
        std::fprintf(stderr, "kestrelio: %s\n", qPrintable(message));
        return;
    }
    m_primary = true;
    listen();
    // These wait in the queue, since setReady() cannot have been called yet. Files were checked by
    // scanArguments(); a URL without an action, such as the bare scheme with "://", is dropped.
    for (const QString& request : requests) {
        if (!request.startsWith(urlScheme + QStringLiteral("://")))
            enqueue({Request::Kind::File, request, {}});
        else if (const ProtocolCommand command = parseUrl(request); !command.action.isEmpty())
            enqueue({Request::Kind::Command, {}, command});
    }
    registerWithDesktop();
    KLOG_INFO(kCategory, QStringLiteral("Primary instance started"));
}

SingleInstanceProtocolHandler::~SingleInstanceProtocolHandler()
{
    if (m_serverThread) {
        // The server goes as its thread ends, on that thread, where its sockets live.
        m_serverThread->quit();
        // admit() uses this object from the server thread, so the thread must have ended before
        // any member goes. A QThread must not be destroyed while it runs either.
        m_serverThread->wait();
    }
    // Set only while this process holds the lock, as takePrimaryLock() resets it after a failed
    // try. The file is removed while the lock is still held, so a launch that had opened it can
    // tell that its lock no longer counts.
    if (m_primaryLock >= 0) {
        ::unlink(QFile::encodeName(primaryLockPath()).constData());
        ::close(m_primaryLock);
    }
}

QString SingleInstanceProtocolHandler::primaryLockPath() const
{
    return m_serverName + QStringLiteral(".lock");
}

QString SingleInstanceProtocolHandler::socketPath(const QString& serverName)
{
    // Qt makes a private folder when XDG_RUNTIME_DIR is unset.
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QLatin1Char('/') + serverName;
}

// Needs no instance, so a launch can call it before it creates its application object. NoPrimary
// is not final: the constructor tries again, because another launch may have become the primary in
// between.
SingleInstanceProtocolHandler::HandOver SingleInstanceProtocolHandler::handOver(const QString& serverName,
                                                                                const QString& urlScheme,
                                                                                const QStringList& arguments)
{
    return forwardToRunningInstance(socketPath(serverName), scanArguments(urlScheme, arguments));
}

QStringList SingleInstanceProtocolHandler::scanArguments(const QString& urlScheme, const QStringList& arguments)
{
    QStringList requests;
    const QString schemePrefix = urlScheme + QStringLiteral("://");
    // Starts at 1 because the first argument is the program itself. What is neither a URL of the
    // scheme nor an accepted file is left out, so options do not reach the running instance.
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
            // Made absolute here because the receiving process has its own working directory:
            // "a.png" given in /tmp must travel as "/tmp/a.png".
            requests.append(QFileInfo(path).absoluteFilePath());
            KLOG_DEBUG(kCategory, QStringLiteral("File path from argv: %1").arg(Logger::quoted(requests.last())));
        }
    }
    requests.removeDuplicates();
    return requests;
}

SingleInstanceProtocolHandler::HandOver SingleInstanceProtocolHandler::forwardToRunningInstance(
    const QString& socketPath, const QStringList& requests)
{
    const QList<QByteArray> messages = messagesOf(requests);
    // There is at least one message, empty if need be, so a launch without requests still reaches
    // the primary and can raise it.
    for (qsizetype index = 0; index < messages.size(); ++index) {
        QString reason;
        const HandOver outcome = forwardMessage(socketPath, messages.at(index), &reason);
        if (outcome == HandOver::Accepted)
            continue;
        // Only a failure at the first message may mean that there is no primary. Later on some
        // requests have been taken already, and a launch that became the primary itself would open
        // them again. If the second of three messages fails, index is 1 and the text says that the
        // first 1 of 3 was taken.
        if (outcome == HandOver::NoPrimary && index == 0)
            return HandOver::NoPrimary;
        QString message = QStringLiteral("Kestrelio is running, but did not take the request: %1").arg(reason);
        if (index > 0)
            message += QStringLiteral(" (the requests of the first %1 of %2 messages were taken)").arg(index).arg(messages.size());
        KLOG_ERROR(kCategory, message);
        std::fprintf(stderr, "kestrelio: %s\n", qPrintable(message));
        return HandOver::NotAccepted;
    }
    KLOG_INFO(kCategory, QStringLiteral("Forwarded to running instance and exiting"));
    return HandOver::Accepted;
}

// Sends one message and blocks until a line comes back, the connection closes or the time is up.
// The reason is filled in for each outcome but Accepted, and must not be null.
SingleInstanceProtocolHandler::HandOver SingleInstanceProtocolHandler::forwardMessage(const QString& socketPath,
                                                                                      const QByteArray& message,
                                                                                      QString* reason)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath, QIODevice::ReadWrite);
    if (!socket.waitForConnected(kConnectTimeoutMs)) {
        *reason = QStringLiteral("it could not be reached");
        return HandOver::NoPrimary;
    }
    socket.write(message + LocalRequestServer::kEndOfMessage.toByteArray());
    QByteArray answer;
    for (const QDeadlineTimer deadline(kAnswerTimeoutMs); !answer.contains('\n') && !deadline.hasExpired();) {
        // At least 1 ms, since the deadline can pass between the check and this call. A wait that
        // fails while the socket is still connected is just a timeout, and the loop condition then
        // ends it; a lost connection ends it at once.
        if (!socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())))
            && socket.state() != QLocalSocket::ConnectedState)
            break;
        answer += socket.readAll();
    }
    // Picks up what arrived just before the connection closed, so that an answer followed by an
    // immediate close still counts.
    answer += socket.readAll();
    if (answer.startsWith(LocalRequestServer::kAccepted))
        return HandOver::Accepted;
    if (answer.startsWith(LocalRequestServer::kRefused))
        *reason = QString::fromUtf8(answer.sliced(LocalRequestServer::kRefused.size()).trimmed());
    else if (socket.state() == QLocalSocket::ConnectedState)
        *reason = QStringLiteral("it did not answer within %1 ms").arg(kAnswerTimeoutMs);
    else
        *reason = QStringLiteral("it closed the connection without an answer");
    return HandOver::NotAccepted;
}

// Whole requests in each message, as many as fit; a request is never longer than a message.
QList<QByteArray> SingleInstanceProtocolHandler::messagesOf(const QStringList& requests)
{
    QList<QByteArray> messages{QByteArray()};
    for (const QString& request : requests) {
        const QByteArray encoded = request.toUtf8();
        // Counts UTF-8 bytes and one for the separator. Were the limit 10, a message of 6 bytes
        // would take a request of 3 (6 + 1 + 3 = 10), but one of 4 would make 11 and start a new
        // message. An empty message takes its first request without this check.
        if (!messages.last().isEmpty() && messages.last().size() + 1 + encoded.size() > kMaxMessageBytes)
            messages.append(QByteArray());
        QByteArray& message = messages.last();
        if (!message.isEmpty())
            message += kRequestSeparator.toLatin1();
        message += encoded;
    }
    return messages;
}

bool SingleInstanceProtocolHandler::takePrimaryLock()
{
    const QString path = primaryLockPath();
    // O_CLOEXEC matters for the lock: a child process that inherited the descriptor would keep it
    // held after the primary has gone. O_NOFOLLOW refuses a symbolic link at this path, and
    // O_NONBLOCK keeps the open from hanging on a pipe.
    m_primaryLock = ::open(QFile::encodeName(path).constData(),
                           O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
    if (m_primaryLock < 0) {
        // Nothing to tell by: the server alone decides, as when the runtime folder takes no file.
        KLOG_WARN(kCategory, QStringLiteral("No primary lock at %1: %2")
                                 .arg(Logger::quoted(path), QString::fromLocal8Bit(std::strerror(errno))));
        return true;
    }
    // A primary ending removes the file before it lets go: the lock counts only while the file is there.
    struct stat held = {};
    struct stat named = {};
    // Compares the file that was locked with the one now at the path. Say this process opened
    // inode 7, the ending primary removed it, and a third launch created inode 9: the lock on 7
    // succeeds but excludes nobody, so 7 against 9 counts as not locked. The device is compared
    // too, as inode numbers are unique only within one.
    if (::flock(m_primaryLock, LOCK_EX | LOCK_NB) == 0 && ::fstat(m_primaryLock, &held) == 0
        && ::stat(QFile::encodeName(path).constData(), &named) == 0 && held.st_dev == named.st_dev
        && held.st_ino == named.st_ino)
        return true;
    ::close(m_primaryLock);
    // Keeps the destructor from removing a lock file that belongs to another process.
    m_primaryLock = -1;
    return false;
}

void SingleInstanceProtocolHandler::listen()
{
    // Nobody answered and this process holds the primary's lock: a socket file left there belongs to an
    // instance that has gone.
    QLocalServer::removeServer(m_serverName);
    // Without a parent, because an object that has one cannot be moved to another thread; the
    // finished signal below deletes it instead.
    m_server = new LocalRequestServer;
    if (!m_server->listen(m_serverName)) {
        KLOG_WARN(kCategory, QStringLiteral("Server listen failed (%1), retrying after force remove")
                                 .arg(m_server->errorString()));
        QLocalServer::removeServer(m_serverName);
        if (!m_server->listen(m_serverName))
            KLOG_ERROR(kCategory, QStringLiteral("Server listen failed on retry: %1").arg(m_server->errorString()));
    }
    // Set before the thread starts, so that no message is handled without it. From then on admit()
    // is called on the server's thread.
    m_server->setAdmission([this](const QByteArray& message, const std::function<bool()>& acknowledge) {
        return admit(message, acknowledge);
    });
    m_serverThread = new QThread(this);
    m_serverThread->setObjectName(QStringLiteral("Second instance requests"));
    m_server->moveToThread(m_serverThread);
    connect(m_serverThread, &QThread::finished, m_server, &QObject::deleteLater);
    m_serverThread->start();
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
    // Names of other types are passed over silently, as any argument may come through here. Only a
    // name of a supported type that is no regular file is worth a warning.
    if (path.isEmpty() || !isDocumentOrImage(path))
        return false;
    if (!SupportedFiles::isRegularFile(path)) {
        KLOG_WARN(kCategory, QStringLiteral("Not an existing regular file, ignored: %1").arg(Logger::quoted(path)));
        return false;
    }
    return true;
}

// Runs on the server thread and returns an empty string when the message is taken, otherwise the
// reason for the refusal. Everything beyond the queue is posted to this object's own thread.
QString SingleInstanceProtocolHandler::admit(const QByteArray& message, const std::function<bool()>& acknowledge)
{
    const QList<Request> requests = requestsOf(message);
    switch (m_queue.add(requests, acknowledge)) {
    case OpenRequestQueue::Outcome::Added:
        // Posted because the delivery flag and the timer belong to this object's thread.
        QMetaObject::invokeMethod(this, [this] { scheduleDelivery(); }, Qt::QueuedConnection);
        return {};
    case OpenRequestQueue::Outcome::NotConfirmed:
        KLOG_WARN(kCategory, QStringLiteral("Second instance went before its request was taken"));
        return QStringLiteral("the launch went");
    case OpenRequestQueue::Outcome::Full:
        break;
    }
    // The verb is part of this piece, so that both forms fit the next line: "the request does" or
    // "the 3 requests do", followed by "not fit among ...".
    const QString what = requests.size() == 1 ? QStringLiteral("the request does")
                                               : QStringLiteral("the %1 requests do").arg(requests.size());
    const QString reason = QStringLiteral("%1 not fit among the at most %2 that wait to be opened").arg(what).arg(kMaxQueuedRequests);
    KLOG_WARN(kCategory, QStringLiteral("Second instance request refused: %1").arg(reason));
    QMetaObject::invokeMethod(this, [this, reason] { emit requestsRefused(reason); }, Qt::QueuedConnection);
    return reason;
}

QList<SingleInstanceProtocolHandler::Request> SingleInstanceProtocolHandler::requestsOf(const QByteArray& message) const
{
    QList<Request> requests;
    QSet<QString> seen;
    for (const QString& part : QString::fromUtf8(message).split(kRequestSeparator)) {
        const QString text = part.trimmed();
        if (text.isEmpty() || seen.contains(text))
            continue;
        seen.insert(text);
        requests.append(classify(text));
    }
    // A launch without arguments sends an empty message, which leaves nothing after the split; it
    // becomes a single request to raise the program.
    if (requests.isEmpty()) {
        KLOG_INFO(kCategory, QStringLiteral("Second instance connected with no command, raising"));
        requests.append(Request{});
    }
    return requests;
}

// Checks the path again, since the text comes from another process and the file may have gone
// since. A path that is relative or names no regular file falls through to the end, so the launch
// still raises the program although its file is ignored.
SingleInstanceProtocolHandler::Request SingleInstanceProtocolHandler::classify(const QString& text) const
{
    if (isDocumentOrImage(text)) {
        if (QFileInfo(text).isAbsolute() && isAcceptedFile(text)) {
            KLOG_INFO(kCategory, QStringLiteral("Received file path via IPC: %1").arg(Logger::quoted(text)));
            return {Request::Kind::File, text, {}};
        }
        if (!QFileInfo(text).isAbsolute())
            KLOG_WARN(kCategory, QStringLiteral("Not an absolute path, ignored: %1").arg(Logger::quoted(text)));
    } else if (const ProtocolCommand command = parseUrl(text); !command.action.isEmpty()) {
        KLOG_INFO(kCategory, QStringLiteral("Received URL via IPC: %1").arg(Logger::quoted(command.action)));
        return {Request::Kind::Command, {}, command};
    }
    KLOG_INFO(kCategory, QStringLiteral("Second instance sent an unrecognized payload, raising"));
    return {};
}

// A request the same as one waiting is not queued again.
void SingleInstanceProtocolHandler::enqueue(const Request& request)
{
    if (m_queue.add({request}) == OpenRequestQueue::Outcome::Full) {
        const QString reason = QStringLiteral("%1 does not fit among the at most %2 requests that wait to be opened")
                                   .arg(Logger::quoted(request.kind == Request::Kind::File ? request.path : request.command.url))
                                   .arg(kMaxQueuedRequests);
        KLOG_WARN(kCategory, QStringLiteral("Request refused: %1").arg(reason));
        // Requests from the constructor are refused before anyone can have connected to the
        // signal, so the terminal is told as well.
        if (!m_ready)
            std::fprintf(stderr, "kestrelio: %s\n", qPrintable(reason));
        emit requestsRefused(reason);
        return;
    }
    scheduleDelivery();
}

void SingleInstanceProtocolHandler::scheduleDelivery()
{
    // Before setReady() the first test returns and leaves the flag untouched. Afterwards the flag
    // allows one pending timer: three requests in a row start one, and deliverNext() starts the
    // next.
    if (!m_ready || std::exchange(m_deliveryScheduled, true))
        return;
    QTimer::singleShot(0, this, &SingleInstanceProtocolHandler::deliverNext);
}

void SingleInstanceProtocolHandler::deliver(const Request& request)
{
    switch (request.kind) {
    case Request::Kind::File:
        emit fileOpenRequested(request.path);
        break;
    case Request::Kind::Command:
        KLOG_INFO(kCategory, QStringLiteral("Running URL command: %1").arg(Logger::quoted(request.command.action)));
        emit commandReceived(request.command);
        break;
    case Request::Kind::Raise:
        emit raiseRequested();
        break;
    }
}

// Once ready, an event is delivered at once, ahead of requests still waiting in the queue.
void SingleInstanceProtocolHandler::deliverNowOrHold(const Request& request)
{
    if (m_ready)
        deliver(request);
    else
        enqueue(request);
}

// One request per turn, so that the event loop runs between documents opened.
void SingleInstanceProtocolHandler::deliverNext()
{
    // Reset first, or scheduleDelivery() below would take this turn for one still to come and the
    // rest of the queue would stay put.
    m_deliveryScheduled = false;
    // The queue can be empty here: a request added by the server thread just before setReady() is
    // taken there, while its posted scheduleDelivery() still starts a timer.
    const std::optional<Request> request = m_queue.takeFirst();
    if (!request)
        return;
    // Arranged before delivering, so that the queue moves on even if a receiver runs an event loop
    // of its own, as a dialog does.
    if (!m_queue.isEmpty())
        scheduleDelivery();
    deliver(*request);
}

void SingleInstanceProtocolHandler::setReady()
{
    // Set before the loop, so that requests arriving while receivers run are scheduled rather than
    // held. The receivers must be connected by now: what is waiting is delivered here in one go,
    // not one per turn.
    m_ready = true;
    for (const Request& request : m_queue.takeAllCommandsFirst())
        deliver(request);
}

// Works once installed on the application object. The URL is tried first; one without an action
// falls through to the file check. Returning true ends the event's handling, and what is not
// recognized goes on to the base class.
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
            deliverNowOrHold({Request::Kind::Command, {}, command});
            return true;
        }
    }
    const QString file = fileOpen->file();
    if (isAcceptedFile(file)) {
        KLOG_INFO(kCategory, QStringLiteral("Received file open event: %1").arg(Logger::quoted(file)));
        deliverNowOrHold({Request::Kind::File, file, {}});
        return true;
    }
    return QObject::eventFilter(watched, event);
}
