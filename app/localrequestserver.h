#pragma once

#include <QObject>
#include <QString>

class QLocalSocket;
class QSocketNotifier;

// Listens on a Unix socket that only its owner may use and hands each accepted connection over as a
// QLocalSocket it owns. It holds at most kMaxHeldConnections at once and survives running out of file
// descriptors: a connection it cannot take is accepted on a descriptor kept in reserve and closed, so
// the listening socket stays. Each run of dropped connections is logged once. The socket file is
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
    int heldConnections() const { return m_held; }

    static constexpr int kMaxHeldConnections = 64;

signals:
    void connectionAccepted(QLocalSocket* socket);

private:
    void acceptPending();
    void take(int descriptor);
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
};
