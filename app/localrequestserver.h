#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QString>

#include <functional>

class QLocalSocket;
class QSocketNotifier;

// Listens on a Unix socket that only its owner may use and reads each accepted connection's message: the
// bytes sent until kEndOfMessage, after which the sender waits for an answer, or until the sender closes
// the connection; at most kMaxMessageBytes within kMaxConnectionMs. Each whole message goes to the
// admission on the server's thread, which may be a thread of its own, so that a message is read and
// answered while the rest of the program is busy: kAccepted, or kRefused and the reason. It holds at most
// kMaxHeldConnections at once, the rest waiting in the listening socket's backlog, and survives running out
// of file descriptors: a connection it cannot take is accepted on a descriptor kept in reserve and closed,
// so the listening socket stays. Each run of dropped connections is logged once. The socket file is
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

    // Decides on one whole message: returns why it is refused, or an empty text when it is taken. A sender
    // that waits for the answer is told kAccepted by `acknowledge`, which returns whether that reached it;
    // the admission takes the message only then. For a sender that did not wait it returns true.
    using Admission = std::function<QString(const QByteArray& message, const std::function<bool()>& acknowledge)>;
    // Before the server moves to its thread.
    void setAdmission(Admission admission) { m_admission = std::move(admission); }

    static constexpr int kMaxHeldConnections = 64;
    static constexpr qsizetype kMaxMessageBytes = 64 * 1024;
    static constexpr int kMaxConnectionMs = 5000;
    // Ends a message whose sender waits for the answer; no request holds two NULs in a row.
    static constexpr QByteArrayView kEndOfMessage{"\0\0", 2};
    static constexpr QByteArrayView kAccepted{"accepted\n"};
    static constexpr QByteArrayView kRefused{"refused: "};

private:
    void acceptPending();
    void take(int descriptor);
    void read(QLocalSocket* socket);
    void admit(const QByteArray& message);
    void answer(QLocalSocket* socket, const QByteArray& message);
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
    Admission m_admission;
};
