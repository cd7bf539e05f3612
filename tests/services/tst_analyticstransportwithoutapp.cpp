#include "analyticshttptransport.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTest>

// Before the application object exists (or after it is gone) a request fails at once and opens no
// connection.
class TstAnalyticsTransportWithoutApp : public QObject
{
    Q_OBJECT

private slots:
    void failsWithoutConnecting()
    {
        QVERIFY(!QCoreApplication::instance());
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        const AnalyticsHttpTransport transport(QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()));
        const auto result = transport(true, QStringLiteral("/i"), QStringLiteral("app_key=k"));
        QVERIFY(!result.success);
        QVERIFY(result.data.isNull());
        QVERIFY(!server.waitForNewConnection(300));
    }
};

QTEST_APPLESS_MAIN(TstAnalyticsTransportWithoutApp)
#include "tst_analyticstransportwithoutapp.moc"
