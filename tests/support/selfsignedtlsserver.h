#pragma once

#include <QByteArray>
#include <QObject>
#include <QSslCertificate>
#include <QSslServer>
#include <QString>
#include <QTemporaryDir>

// A TLS server on 127.0.0.1 with a self-signed certificate for 127.0.0.1 that openssl makes for
// it: a peer that checks certificates must refuse it. It records the application data that gets
// through and answers a complete HTTP request with "200 OK", or with the response set.
class SelfSignedTlsServer : public QObject
{
    Q_OBJECT

public:
    explicit SelfSignedTlsServer(QObject* parent = nullptr);

    // Makes the certificate and listens; false with errorString() set when either fails.
    bool listen();
    QString errorString() const { return m_error; }
    QString address() const;
    QSslCertificate certificate() const { return m_certificate; }
    // The whole HTTP response to every request, status line and headers included.
    void setResponse(const QByteArray& response) { m_response = response; }

    QByteArray receivedData() const { return m_received; }
    int encryptedConnectionCount() const { return m_encryptedCount; }
    int connectionCount() const { return m_connectionCount; }

private:
    bool makeCertificate();
    void onConnection();

    QTemporaryDir m_folder;
    QSslServer m_server;
    QSslCertificate m_certificate;
    QString m_error;
    QByteArray m_received;
    QByteArray m_response = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}";
    int m_connectionCount = 0;
    int m_encryptedCount = 0;
};
