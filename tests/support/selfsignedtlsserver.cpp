/*
 * Runs a local HTTPS endpoint whose certificate is made afresh by the openssl tool. listen() makes
 * the key and certificate in the temporary folder, loads both into the TLS configuration and then
 * opens the port. After that the event loop drives everything: a finished handshake leads to
 * onConnection(), which gathers the bytes and answers.
 */
#include "selfsignedtlsserver.h"

#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QStandardPaths>

SelfSignedTlsServer::SelfSignedTlsServer(QObject* parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, &SelfSignedTlsServer::onConnection);
    // Counted when a handshake starts, before the peer has judged the certificate. A peer that
    // refuses it raises this count but not m_encryptedCount.
    connect(&m_server, &QSslServer::startedEncryptionHandshake, this, [this] { ++m_connectionCount; });
}

bool SelfSignedTlsServer::listen()
{
    // Must come first: it writes key.pem and fills m_certificate, which the steps below load.
    if (!makeCertificate())
        return false;
    QFile keyFile(m_folder.filePath(QStringLiteral("key.pem")));
    if (!keyFile.open(QIODevice::ReadOnly)) {
        m_error = keyFile.errorString();
        return false;
    }
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(m_certificate);
    // The algorithm has to match the rsa:2048 key that makeCertificate() asks for.
    configuration.setPrivateKey(QSslKey(&keyFile, QSsl::Rsa));
    // Concerns only the client's certificate, which isn't asked for; the client still checks this
    // server's.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server.setSslConfiguration(configuration);
    // With no port given the system picks a free one, so address() is useful only after this
    // succeeds.
    if (!m_server.listen(QHostAddress::LocalHost)) {
        m_error = m_server.errorString();
        return false;
    }
    return true;
}

QString SelfSignedTlsServer::address() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(m_server.serverPort());
}

bool SelfSignedTlsServer::makeCertificate()
{
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (openssl.isEmpty() || !m_folder.isValid()) {
        m_error = QStringLiteral("openssl or a temporary folder is missing");
        return false;
    }
    QProcess process;
    // openssl reports its errors on standard error; merging lets readAll() below put them into
    // m_error.
    process.setProcessChannelMode(QProcess::MergedChannels);
    // -nodes leaves the key unencrypted, so it loads without a passphrase. The subjectAltName
    // matches the IP in address(), so a peer has no host name mismatch to object to.
    process.start(openssl, {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                            QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                            QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                            QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
                            QStringLiteral("-keyout"), m_folder.filePath(QStringLiteral("key.pem")),
                            QStringLiteral("-out"), m_folder.filePath(QStringLiteral("cert.pem"))});
    if (!process.waitForFinished(30000) || process.exitCode() != 0) {
        m_error = QString::fromLocal8Bit(process.readAll());
        return false;
    }
    const QList<QSslCertificate> certificates =
        QSslCertificate::fromPath(m_folder.filePath(QStringLiteral("cert.pem")));
    if (certificates.isEmpty()) {
        m_error = QStringLiteral("openssl wrote no certificate");
        return false;
    }
    m_certificate = certificates.first();
    return true;
}

void SelfSignedTlsServer::onConnection()
{
    while (QTcpSocket* next = m_server.nextPendingConnection()) {
        auto* socket = qobject_cast<QSslSocket*>(next);
        ++m_encryptedCount;
        connect(socket, &QSslSocket::readyRead, this, [this, socket] {
            // A request can arrive in pieces, so bytes are gathered until the blank line that ends
            // the headers shows up.
            m_received += socket->readAll();
            if (m_received.contains("\r\n\r\n")) {
                socket->write(m_response);
                // Closes only after the pending response has been written.
                socket->disconnectFromHost();
            }
        });
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    }
}
