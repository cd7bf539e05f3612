#pragma once

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>

class QLocalSocket;
class QSocketNotifier;

// Listens on a Unix socket that only its owner may use and reads each accepted connection's message: the
// bytes sent until the sender closes it, at most kMaxMessageBytes within kMaxConnectionMs. It may run on a
// thread of its own, so that a message is read whole while the thread it is handed to is busy. It holds at
// most kMaxHeldConnections at once, the rest waiting in the listening socket's backlog, and survives running
// out of file descriptors: a connection it cannot take is accepted on a descriptor kept in reserve and
// closed, so the listening socket stays. At most
// kMaxWaitingMessages wait to be taken; one the same as a message waiting is not handed over again, and more
// are refused. Each run of dropped connections or refused messages is logged once. The socket file is
// removed when the server goes.
class LocalRequestServer : public QObject
{
    Q_OBJECT

public:
    explicit LocalRequestServer(QObject* parent = nullptr);
    ~LocalRequestServer() override;

    bool listen(const QString& path);
    bool isListening() const { return m_listener >= 0; }
    QString errorString() const { return m_error; }

    // From any thread: the message was taken, so one like it is handed over again.
    void messageTaken(const QByteArray& message);

    static constexpr int kMaxHeldConnections = 64;
    static constexpr int kMaxWaitingMessages = 64;
    static constexpr qsizetype kMaxMessageBytes = 64 * 1024;
    static constexpr int kMaxConnectionMs = 5000;

signals:
    void messageReceived(const QByteArray& message);

private:
    void acceptPending();
    void take(int descriptor);
    void read(QLocalSocket* socket);
    void handOver(const QByteArray& message);
    // Accepts the next waiting connection on the reserve descriptor and closes it.
    bool dropOnReserve();
    void noteDropped(const QString& reason);
    void pause();
    void close();

    QString m_path;
    QString m_error;
    int m_listener = -1;
    int m_reserve = -1;
    int m_held = 0;
    bool m_dropping = false;
    QSocketNotifier* m_notifier = nullptr;
    QMutex m_waitingMutex;
    QSet<QByteArray> m_waiting;
    bool m_refusing = false;
};
