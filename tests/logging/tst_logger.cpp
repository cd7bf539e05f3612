#include "logger.h"

#include <QRegularExpression>
#include <QTest>

namespace {

struct CapturedMessage
{
    QtMsgType type;
    QString text;
    QString category;
};

QList<CapturedMessage> captured;

void captureHandler(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    captured.append({type, text, QString::fromUtf8(context.category)});
}

}

class TestLogger : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        captured.clear();
        Logger::s_logLevel = Logger::Info;
        m_previousHandler = qInstallMessageHandler(captureHandler);
    }

    void cleanup() { qInstallMessageHandler(m_previousHandler); }

    void levelName_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("name");
        QTest::newRow("debug") << 0 << "DEBUG";
        QTest::newRow("info") << 1 << "INFO ";
        QTest::newRow("warn") << 2 << "WARN ";
        QTest::newRow("error") << 3 << "ERROR";
        QTest::newRow("critical") << 4 << "CRIT ";
        QTest::newRow("above") << 5 << "UNKN ";
        QTest::newRow("negative") << -1 << "UNKN ";
    }

    void levelName()
    {
        QFETCH(int, level);
        QFETCH(QString, name);
        QCOMPARE(Logger::levelName(level), name);
    }

    void formatLineHasTimeLevelCategoryAndMessage()
    {
        const QString line = Logger::formatLine(Logger::Info, QStringLiteral("Main"), QStringLiteral("Platform: Linux"));
        const QRegularExpression pattern(QStringLiteral(R"(^\[\d\d:\d\d:\d\d\.\d{3}\] \[INFO \] \[Main\] Platform: Linux$)"));
        QVERIFY2(pattern.match(line).hasMatch(), qPrintable(line));
    }

    void formatLineKeepsPlaceholdersInText()
    {
        const QString line = Logger::formatLine(Logger::Warn, QStringLiteral("Cat %2"), QStringLiteral("100%1 done %3"));
        QVERIFY2(line.endsWith(QStringLiteral("[WARN ] [Cat %2] 100%1 done %3")), qPrintable(line));
    }

    void writeFiltersByLevelAndPicksStream_data()
    {
        QTest::addColumn<int>("processLevel");
        QTest::addColumn<int>("messageLevel");
        QTest::addColumn<bool>("written");
        QTest::addColumn<int>("type");
        QTest::newRow("debug at info") << 1 << 0 << false << int(QtDebugMsg);
        QTest::newRow("debug at debug") << 0 << 0 << true << int(QtDebugMsg);
        QTest::newRow("info at info") << 1 << 1 << true << int(QtDebugMsg);
        QTest::newRow("warn at info") << 1 << 2 << true << int(QtWarningMsg);
        QTest::newRow("warn at error") << 3 << 2 << false << int(QtWarningMsg);
        QTest::newRow("error at error") << 3 << 3 << true << int(QtCriticalMsg);
        QTest::newRow("error at debug") << 0 << 3 << true << int(QtCriticalMsg);
    }

    void writeFiltersByLevelAndPicksStream()
    {
        QFETCH(int, processLevel);
        QFETCH(int, messageLevel);
        QFETCH(bool, written);
        QFETCH(int, type);
        Logger::s_logLevel = processLevel;
        KLOG(messageLevel, QStringLiteral("Test"), QStringLiteral("hello"));
        QCOMPARE(captured.size(), written ? 1 : 0);
        if (written) {
            QCOMPARE(int(captured.first().type), type);
            QCOMPARE(captured.first().category, QStringLiteral("default"));
            QVERIFY(captured.first().text.endsWith(QStringLiteral("] [Test] hello")));
            QVERIFY(!captured.first().text.startsWith(QLatin1Char('"')));
        }
    }

    void messageIsNotBuiltBelowTheLevel()
    {
        Logger::s_logLevel = Logger::Warn;
        int built = 0;
        const auto message = [&built] {
            ++built;
            return QStringLiteral("expensive");
        };
        KLOG_INFO(QStringLiteral("Test"), message());
        QCOMPARE(built, 0);
        KLOG_WARN(QStringLiteral("Test"), message());
        QCOMPARE(built, 1);
    }

    void levelFromEnvironment_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("set");
        QTest::addColumn<int>("level");
        QTest::newRow("unset") << QByteArray() << false << 1;
        QTest::newRow("DEBUG") << QByteArray("DEBUG") << true << 0;
        QTest::newRow("INFO") << QByteArray("INFO") << true << 1;
        QTest::newRow("WARN") << QByteArray("WARN") << true << 2;
        QTest::newRow("ERROR") << QByteArray("ERROR") << true << 3;
        QTest::newRow("lower case stays info") << QByteArray("debug") << true << 1;
        QTest::newRow("unknown stays info") << QByteArray("VERBOSE") << true << 1;
        QTest::newRow("empty stays info") << QByteArray("") << true << 1;
    }

    void levelFromEnvironment()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, set);
        QFETCH(int, level);
        if (set)
            qputenv("KESTRELIO_LOG_LEVEL", value);
        else
            qunsetenv("KESTRELIO_LOG_LEVEL");
        Logger::setLevelFromEnvironment();
        qunsetenv("KESTRELIO_LOG_LEVEL");
        QCOMPARE(Logger::s_logLevel, level);
    }

private:
    QtMessageHandler m_previousHandler = nullptr;
};

QTEST_GUILESS_MAIN(TestLogger)
#include "tst_logger.moc"
