#include "localrequestserver.h"

#include "logger.h"

#include <QFile>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QString kCategory = QStringLiteral("Protocol");

// How long accepting rests after an error that waiting is the only cure for.
constexpr int kPauseMs = 100;

int openReserve()
{
    return ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

int acceptConnection(int listener)
{
    return ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
}

// What one accepted connection has sent so far.
struct Incoming
{
    QByteArray message;
    bool dropped = false;
};

}

LocalRequestServer::LocalRequestServer(QObject* parent)
    : QObject(parent)
{
}

LocalRequestServer::~LocalRequestServer()
{
    // The sockets go first, while their count can still be kept.
    qDeleteAll(findChildren<QLocalSocket*>(Qt::FindDirectChildrenOnly));
    close();
}

bool LocalRequestServer::listen(const QString& path)
{
    close();
    const QByteArray encoded = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (encoded.isEmpty() || size_t(encoded.size()) >= sizeof(address.sun_path)) {
        m_error = QStringLiteral("Socket path is empty or too long: %1").arg(path);
        return false;
    }
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    // The mode set before bind is the one the socket file is created with: never open to others.
    const bool listening = listener >= 0 && ::fchmod(listener, S_IRUSR | S_IWUSR) == 0
                           && ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0
                           && ::listen(listener, SOMAXCONN) == 0;
    if (!listening) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        if (listener >= 0)
            ::close(listener);
        return false;
    }
    m_listener = listener;
    m_path = path;
    m_reserve = openReserve();
    m_notifier = new QSocketNotifier(qintptr(m_listener), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &LocalRequestServer::acceptPending);
    return true;
}

// Takes connections while it holds fewer than its most and has descriptors for them; the rest wait in the
// listening socket's backlog until a held one ends, so a burst of messages is read in turn instead of
// dropped. Only with no connection held and no descriptor left is a connection dropped.
void LocalRequestServer::acceptPending()
{
    while (m_held < kMaxHeldConnections) {
        const int descriptor = acceptConnection(m_listener);
        if (descriptor >= 0) {
            take(descriptor);
            continue;
        }
        if (errno == EINTR || errno == ECONNABORTED)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return;
        if (errno == EMFILE || errno == ENFILE) {
            // A held connection gives its descriptor back when it ends; until then the rest wait.
            if (m_held > 0)
                break;
            noteDropped(QStringLiteral("out of file descriptors"));
            if (dropOnReserve())
                continue;
        } else {
            KLOG_WARN(kCategory, QStringLiteral("Accepting a connection failed: %1").arg(std::strerror(errno)));
        }
        pause();
        return;
    }
    m_notifier->setEnabled(false);
}

void LocalRequestServer::take(int descriptor)
{
    auto* socket = new QLocalSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        ::close(descriptor);
        delete socket;
        return;
    }
    ++m_held;
    connect(socket, &QObject::destroyed, this, [this] {
        if (--m_held == 0)
            m_dropping = false;
        if (m_notifier != nullptr)
            m_notifier->setEnabled(true);
    });
    read(socket);
}

// The message ends at its end mark, or when the sender closes the connection; a long or slow one is dropped.
void LocalRequestServer::read(QLocalSocket* socket)
{
    auto incoming = std::make_shared<Incoming>();
    const auto drop = [socket, incoming](const QString& reason) {
        KLOG_WARN(kCategory, QStringLiteral("Second instance request dropped: %1").arg(reason));
        incoming->dropped = true;
        socket->abort();
    };
    const auto take = [this, socket, incoming, drop] {
        if (incoming->dropped)
            return;
        incoming->message += socket->readAll();
        if (const qsizetype end = incoming->message.indexOf(kEndOfMessage); end >= 0 && end <= kMaxMessageBytes) {
            incoming->dropped = true;
            answer(socket, incoming->message.first(end));
        } else if (incoming->message.size() > kMaxMessageBytes) {
            drop(QStringLiteral("longer than %1 bytes").arg(kMaxMessageBytes));
        }
    };
    auto* deadline = new QTimer(socket);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, socket, [drop] {
        drop(QStringLiteral("connection open longer than %1 ms").arg(kMaxConnectionMs));
    });
    deadline->start(kMaxConnectionMs);
    connect(socket, &QLocalSocket::readyRead, socket, take);
    connect(socket, &QLocalSocket::disconnected, this, [this, socket, incoming, take] {
        take();
        socket->deleteLater();
        if (!std::exchange(incoming->dropped, true))
            admit(incoming->message);
    });
}

// A sender that closed without waiting can be told nothing.
void LocalRequestServer::admit(const QByteArray& message)
{
    if (m_admission)
        m_admission(message, [] { return true; });
}

// Written at once and whole, or not at all: a sender that has gone gets nothing, and its message is not taken.
void LocalRequestServer::answer(QLocalSocket* socket, const QByteArray& message)
{
    const int descriptor = int(socket->socketDescriptor());
    const auto send = [descriptor](const QByteArray& text) {
        return ::send(descriptor, text.constData(), size_t(text.size()), MSG_NOSIGNAL | MSG_DONTWAIT) == text.size();
    };
    bool acknowledged = false;
    const QString refusal = m_admission ? m_admission(message, [&] { return acknowledged = send(kAccepted.toByteArray()); })
                                        : QStringLiteral("not taking requests");
    if (!refusal.isEmpty() && !acknowledged)
        send(kRefused.toByteArray() + refusal.toUtf8() + '\n');
    socket->abort();
    socket->deleteLater();
}

bool LocalRequestServer::dropOnReserve()
{
    if (m_reserve < 0)
        m_reserve = openReserve();
    if (m_reserve < 0)
        return false;
    ::close(m_reserve);
    const int excess = acceptConnection(m_listener);
    if (excess >= 0)
        ::close(excess);
    m_reserve = openReserve();
    return excess >= 0;
}

void LocalRequestServer::noteDropped(const QString& reason)
{
    if (m_dropping)
        return;
    m_dropping = true;
    KLOG_WARN(kCategory, QStringLiteral("Dropping second instance connections: %1").arg(reason));
}

// Accepting again at once would fail the same way and spin: the listening socket stays, unwatched a while.
void LocalRequestServer::pause()
{
    m_notifier->setEnabled(false);
    QTimer::singleShot(kPauseMs, m_notifier, [notifier = m_notifier] { notifier->setEnabled(true); });
}

void LocalRequestServer::close()
{
    delete m_notifier;
    m_notifier = nullptr;
    if (m_listener >= 0) {
        ::close(m_listener);
        QFile::remove(m_path);
    }
    m_listener = -1;
    if (m_reserve >= 0)
        ::close(m_reserve);
    m_reserve = -1;
}
