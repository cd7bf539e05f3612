#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// Keeps the program a single instance. At construction it either hands this launch over to the
// instance already running, through a local socket in the user's runtime folder, or becomes that
// instance and listens for later launches.
class SingleInstanceProtocolHandler : public QObject
{
    Q_OBJECT

public:
    SingleInstanceProtocolHandler(const QString& serverName, const QString& urlScheme, QObject* parent = nullptr);

    bool isPrimary() const { return m_primary; }

    // The socket's path for a server name: owner-only, in the runtime folder.
    static QString socketPath(const QString& serverName);

    static constexpr int kConnectTimeoutMs = 500;
    static constexpr int kWriteTimeoutMs = 1000;

private slots:
    void handleIncomingConnection();

private:
    bool forwardToRunningInstance(const QByteArray& message);
    void listen();

    QString m_serverName;
    QString m_urlScheme;
    QLocalServer* m_server = nullptr;
    bool m_primary = false;
};
