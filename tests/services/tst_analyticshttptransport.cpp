/*
 * Checks the blocking HTTP call that carries analytics data: which servers it accepts, how it
 * shapes GET and POST requests, and how it turns replies into a result. A transport is built with
 * an address and optionally a timeout, then called like a function with the method choice, path
 * and encoded data. Most tests read the outcome from both sides, the returned result and what the
 * local server recorded. Expected warnings are announced before the call, since ignoreMessage also
 * fails a test whose message does not appear.
 */
#include "analyticshttptransport.h"
#include "loopbackhttpserver.h"
#include "selfsignedtlsserver.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSslSocket>
#include <QTest>
#include <QThread>
#include <QUrl>

using namespace std::chrono_literals;

class TstAnalyticsHttpTransport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_server.listen()); }
    void init() { m_server.clearRequests(); m_server.setReply({}); }

    void permittedServer_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("permitted");
        QTest::newRow("https") << "https://analytics.example.com" << true;
        QTest::newRow("https with a port") << "https://analytics.example.com:8443" << true;
        QTest::newRow("plain http") << "http://analytics.example.com" << false;
        QTest::newRow("http to a private network") << "http://10.0.0.1" << false;
        QTest::newRow("http to any address") << "http://0.0.0.0:80" << false;
        QTest::newRow("http to 127.0.0.1") << "http://127.0.0.1:8080" << true;
        QTest::newRow("http to 127.0.0.0/8") << "http://127.12.0.3" << true;
        QTest::newRow("http to ::1") << "http://[::1]:8080" << true;
        QTest::newRow("http to localhost") << "http://LocalHost:8080" << true;
        // This row and the next begin like a loopback host but are ordinary domain names, so
        // comparing just the start of the host would wrongly admit them.
        QTest::newRow("a host named after localhost") << "http://localhost.example.com" << false;
        QTest::newRow("a host named after the loopback address") << "http://127.0.0.1.example.com" << false;
        QTest::newRow("another scheme") << "ftp://127.0.0.1" << false;
        QTest::newRow("no host") << "https://" << false;
        QTest::newRow("empty") << "" << false;
    }

    void permittedServer()
    {
        QFETCH(QString, address);
        QFETCH(bool, permitted);
        QCOMPARE(AnalyticsHttpTransport::isPermittedServer(QUrl(address)), permitted);
    }

    void refusedServerIsFailureWithoutRequest()
    {
        // A plain-HTTP address that is not this computer: refused before any connection.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Refusing to send analytics to http://192.0.2.1/i"));
        QElapsedTimer clock;
        clock.start();
        const auto result = AnalyticsHttpTransport(QStringLiteral("http://192.0.2.1"), 5s)(true, "/i", "a=1");
        QVERIFY(!result.success);
        QVERIFY(result.data.isNull());
        // Far below the 5 second timeout, which tells a refusal from a connection attempt that
        // timed out.
        QVERIFY(clock.elapsed() < 1000);
    }

    void postCarriesFormBody()
    {
        // The data is already percent-encoded and must reach the body unchanged; encoding it again
        // would turn %5B into %255B.
        const auto result = AnalyticsHttpTransport(m_server.address())(true, "/i", "app_key=k&events=%5B%5D");
        QVERIFY(result.success);
        const auto requests = m_server.requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].method, "POST");
        QCOMPARE(requests[0].target, "/i");
        QCOMPARE(requests[0].header("Content-Type"), "application/x-www-form-urlencoded");
        QCOMPARE(requests[0].body, "app_key=k&events=%5B%5D");
        QCOMPARE(requests[0].formValue("events"), "[]");
    }

    void getAppendsData()
    {
        const auto result = AnalyticsHttpTransport(m_server.address())(false, "/i", "app_key=k&hour=7");
        QVERIFY(result.success);
        const auto requests = m_server.requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].method, "GET");
        QCOMPARE(requests[0].target, "/i?app_key=k&hour=7");
        QVERIFY(requests[0].body.isEmpty());
    }

    void replies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QJsonValue>("data");
        QTest::newRow("JSON object") << 200 << QByteArray(R"({"result":"Success"})") << true
                                     << QJsonValue(QJsonObject{{"result", "Success"}});
        // A successful status counts even when the body is empty or not JSON, and the data is then
        // an empty object. A failure gives a null value, even if its body was valid JSON.
        QTest::newRow("empty body") << 200 << QByteArray() << true << QJsonValue(QJsonObject());
        QTest::newRow("not JSON") << 200 << QByteArray("<html>ok</html>") << true << QJsonValue(QJsonObject());
        QTest::newRow("server error") << 500 << QByteArray(R"({"result":"Error"})") << false << QJsonValue();
        QTest::newRow("bad request") << 400 << QByteArray() << false << QJsonValue();
        QTest::newRow("not found") << 404 << QByteArray() << false << QJsonValue();
    }

    void replies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, success);
        QFETCH(QJsonValue, data);
        m_server.setReply({status, body, {}, 0});
        // Announced for the failing rows alone, because a successful request logs no such warning
        // and the unmet expectation would fail the test.
        if (!success)
            QTest::ignoreMessage(QtWarningMsg, kFailureLine);
        const auto result = AnalyticsHttpTransport(m_server.address())(true, "/i", "a=1");
        QCOMPARE(result.success, success);
        QCOMPARE(result.data, data);
    }

    void slowReplyIsAbortedAsFailure()
    {
        // The reply is held back for 3000 ms and the client gives up after 300. The limit of 2000
        // below lies between them, so it shows that the timeout ended the call and not the late
        // reply.
        m_server.setReply({200, "{}", {}, 3000});
        QTest::ignoreMessage(QtWarningMsg, kFailureLine);
        QElapsedTimer clock;
        clock.start();
        const auto result = AnalyticsHttpTransport(m_server.address(), 300ms)(true, "/i", "a=1");
        QVERIFY(!result.success);
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
        // The request did reach the server, and it was not repeated after the timeout.
        QCOMPARE(m_server.requests().size(), 1);
    }

    void worksOnThreadWithoutEventLoop()
    {
        AnalyticsClient::HttpResult result;
        // The created thread runs just this function and no event loop, so the transport has to
        // drive its own waiting. The result is read after wait() has returned, when the thread can
        // no longer write to it.
        QThread* thread = QThread::create([&] { result = AnalyticsHttpTransport(m_server.address())(true, "/i", "a=1"); });
        thread->start();
        QVERIFY(thread->wait(5000));
        delete thread;
        QVERIFY(result.success);
        QCOMPARE(m_server.requests().size(), 1);
    }

    void untrustedTlsServerGetsNoData()
    {
        SelfSignedTlsServer server;
        QVERIFY2(server.listen(), qPrintable(server.errorString()));
        QTest::ignoreMessage(QtWarningMsg, kFailureLine);
        const auto result = AnalyticsHttpTransport(server.address())(true, "/i", "app_key=secret&device_id=d");
        QVERIFY(!result.success);
        // A connection must have been made, or the absence of data would prove nothing. The
        // handshake then fails on the certificate, before the form data is written.
        QVERIFY(server.connectionCount() >= 1);
        QCOMPARE(server.encryptedConnectionCount(), 0);
        QVERIFY(server.receivedData().isEmpty());

        // The same server takes data from a peer that trusts its certificate.
        QSslSocket trusting;
        QSslConfiguration configuration = trusting.sslConfiguration();
        configuration.setCaCertificates({server.certificate()});
        trusting.setSslConfiguration(configuration);
        trusting.connectToHostEncrypted(QStringLiteral("127.0.0.1"), QUrl(server.address()).port());
        // Waiting this way runs the event loop, which the socket needs to carry out its handshake.
        QVERIFY(QTest::qWaitFor([&] { return trusting.isEncrypted(); }, 5000));
        trusting.write("GET / HTTP/1.1\r\n\r\n");
        QVERIFY(QTest::qWaitFor([&] { return !server.receivedData().isEmpty(); }, 5000));
    }

private:
    // Stops before the reason, so the same pattern matches an error status, a timeout and a TLS
    // failure.
    inline static const QRegularExpression kFailureLine{QStringLiteral("\\[WARN \\] \\[Analytics\\] HTTP request failed: ")};
    LoopbackHttpServer m_server;
};

QTEST_GUILESS_MAIN(TstAnalyticsHttpTransport)
#include "tst_analyticshttptransport.moc"
