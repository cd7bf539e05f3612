/*
 * Drives the QML Logger from C++ and checks what it writes. The level is taken from an environment
 * variable, so a test sets that first, then makes an engine, then fetches the Logger through a
 * small QML object. Its functions are called by name, and a LogCollector gathers the resulting
 * lines with their Qt message types. Unsetting the variable after each test lets the next one
 * start from the default level.
 */
#include "uitestsupport.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QTest>

// The components' logger: its level from KESTRELIO_LOG_LEVEL, its line format and the console level of
// each kind of line.
class TestUiLogger : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(UiTest::usePrivateConfig(m_config)); }
    // Also runs after each data row and after a failed check, so no level reaches the "unset" row
    // or the next test.
    void cleanup() { qunsetenv("KESTRELIO_LOG_LEVEL"); }

    void levelFromEnvironment_data();
    void levelFromEnvironment();
    void lineFormat();
    void droppedCallFormatsNothing();

private:
    QObject* startLogger(QQmlEngine& engine);

    QTemporaryDir m_config;
};

// C++ gets at the Logger through a property of a throwaway QML object. Returns null if that object
// can't be created, which the callers check.
QObject* TestUiLogger::startLogger(QQmlEngine& engine)
{
    QObject* probe = UiTest::createFromQml(engine, "import QtQml\nimport com.orvendale.components\n"
                                                   "QtObject { property QtObject logger: Logger }\n");
    return probe ? probe->property("logger").value<QObject*>() : nullptr;
}

void TestUiLogger::levelFromEnvironment_data()
{
    // A QVariant lets a row say that the variable is absent, which a plain string could not tell
    // from an empty one.
    QTest::addColumn<QVariant>("value");  // null: unset
    QTest::addColumn<int>("level");
    QTest::addColumn<QStringList>("written");

    // Levels run from 0 for debug to 3 for error. Info is the default, also for a word the logger
    // does not know, such as "trace"; capitals make no difference.
    const QStringList fromInfo{"INFO", "WARN", "ERROR"};
    QTest::newRow("unset") << QVariant() << 1 << fromInfo;
    QTest::newRow("empty") << QVariant(QString()) << 1 << fromInfo;
    QTest::newRow("debug") << QVariant(QStringLiteral("debug")) << 0 << QStringList{"DEBUG", "INFO", "WARN", "ERROR"};
    QTest::newRow("DeBuG") << QVariant(QStringLiteral("DeBuG")) << 0 << QStringList{"DEBUG", "INFO", "WARN", "ERROR"};
    QTest::newRow("warn") << QVariant(QStringLiteral("warn")) << 2 << QStringList{"WARN", "ERROR"};
    QTest::newRow("warning") << QVariant(QStringLiteral("warning")) << 2 << QStringList{"WARN", "ERROR"};
    QTest::newRow("error") << QVariant(QStringLiteral("error")) << 3 << QStringList{"ERROR"};
    QTest::newRow("trace") << QVariant(QStringLiteral("trace")) << 1 << fromInfo;
}

void TestUiLogger::levelFromEnvironment()
{
    QFETCH(QVariant, value);
    QFETCH(int, level);
    QFETCH(QStringList, written);
    if (!value.isNull())
        qputenv("KESTRELIO_LOG_LEVEL", value.toString().toUtf8());

    // Made only after the variable is set, because the level comes from the environment.
    auto engine = UiTest::makeEngine();
    QObject* logger = startLogger(*engine);
    QVERIFY(logger);
    QCOMPARE(logger->property("currentLevel").toInt(), level);
    // A kind of line is enabled when the current level is not above its own number. At "warn",
    // level 2, debug (0) and info (1) are off, warn (2) and error (3) are on. No level is above 3,
    // so errors are enabled in every row.
    QCOMPARE(logger->property("debugEnabled").toBool(), level <= 0);
    QCOMPARE(logger->property("infoEnabled").toBool(), level <= 1);
    QCOMPARE(logger->property("warnEnabled").toBool(), level <= 2);
    QCOMPARE(logger->property("errorEnabled").toBool(), true);
    for (int asked = 0; asked <= 3; ++asked) {
        QVariant enabled;
        // Functions written in QML without types take and return QVariant, so the arguments have
        // to be passed as such for the call to be found.
        QVERIFY(QMetaObject::invokeMethod(logger, "isLevelEnabled", Q_RETURN_ARG(QVariant, enabled), Q_ARG(QVariant, asked)));
        QCOMPARE(enabled.toBool(), level <= asked);
    }

    UiTest::LogCollector log;
    for (const char* method : {"debug", "info", "warn", "error"})
        QVERIFY(QMetaObject::invokeMethod(logger, method, Q_ARG(QVariant, QStringLiteral("Probe")),
                                          Q_ARG(QVariant, QString::fromLatin1(method))));
    QStringList levels;
    for (const QString& line : log.linesOf(QStringLiteral("Probe")))
        levels.append(line.section(QLatin1Char(']'), 0, 0).mid(1));
    QCOMPARE(levels, written);

    // The console writes debug and info at its debug level, warnings as warnings, errors as critical.
    const QHash<QString, QtMsgType> consoleLevel{{"DEBUG", QtDebugMsg}, {"INFO", QtDebugMsg},
                                                 {"WARN", QtWarningMsg}, {"ERROR", QtCriticalMsg}};
    for (const UiTest::LogLine& line : std::as_const(log.lines)) {
        // The raw line still begins with its time stamp, so splitting at "] [" puts the stamp in
        // part 0 and the level in part 1.
        const QString name = line.text.section(QStringLiteral("] ["), 1, 1);
        QCOMPARE(line.type, consoleLevel.value(name));
    }
}

void TestUiLogger::lineFormat()
{
    auto engine = UiTest::makeEngine();
    QObject* logger = startLogger(*engine);
    QVERIFY(logger);

    UiTest::LogCollector log;
    // One millisecond is added at both ends, so that a stamp cut to whole milliseconds can't fall
    // just outside the range.
    const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);
    QVERIFY(QMetaObject::invokeMethod(logger, "warn", Q_ARG(QVariant, QStringLiteral("Theme")), Q_ARG(QVariant, QStringLiteral("x"))));
    const QDateTime after = QDateTime::currentDateTimeUtc().addMSecs(1);
    QCOMPARE(log.lines.size(), 1);

    // The pattern is anchored at both ends, so nothing may stand around the line; the group
    // captures the stamp for parsing.
    static const QRegularExpression pattern(QStringLiteral(R"(^\[(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)\] \[WARN\] \[Theme\] x$)"));
    const QRegularExpressionMatch match = pattern.match(log.lines.constFirst().text);
    QVERIFY2(match.hasMatch(), qPrintable(log.lines.constFirst().text));
    const QDateTime stamp = QDateTime::fromString(match.captured(1), Qt::ISODateWithMs);
    // The trailing Z has to be read as UTC, or the comparison with the two UTC times would be off
    // by the local offset.
    QCOMPARE(stamp.timeSpec(), Qt::UTC);
    QVERIFY2(stamp >= before && stamp <= after, qPrintable(stamp.toString(Qt::ISODateWithMs)));

    QVariant formatted;
    // The component comes before the level in the arguments but after it in the line. Only the end
    // is compared, since the stamp differs on each call.
    QVERIFY(QMetaObject::invokeMethod(logger, "formatMessage", Q_RETURN_ARG(QVariant, formatted),
                                      Q_ARG(QVariant, QStringLiteral("Editor")), Q_ARG(QVariant, QStringLiteral("INFO")),
                                      Q_ARG(QVariant, QStringLiteral("saved"))));
    QVERIFY(formatted.toString().endsWith(QLatin1String("Z] [INFO] [Editor] saved")));
}

// The message is an object whose toString() counts its calls, so the counter shows whether the
// logger built a text. A debug line that was formatted and then dropped would look the same in the
// log but raise the count to 2.
void TestUiLogger::droppedCallFormatsNothing()
{
    auto engine = UiTest::makeEngine();
    QObject* probe = UiTest::createFromQml(*engine, R"(
import QtQml
import com.orvendale.components
QtObject {
    property int formatted: 0
    readonly property var levels: [Logger.Debug, Logger.Info, Logger.Warning, Logger.Error]
    readonly property var message: ({ toString: () => { ++formatted; return "costly" } })
    function logAll() {
        Logger.debug("Probe", message)
        Logger.info("Probe", message)
    }
}
)");
    QVERIFY(probe);
    // Ties the Logger's named levels to the numbers that levelFromEnvironment() uses.
    QCOMPARE(probe->property("levels").toList(), QVariantList({0, 1, 2, 3}));
    UiTest::LogCollector log;
    QVERIFY(QMetaObject::invokeMethod(probe, "logAll"));
    // At the default level the debug line is dropped unformatted; the info line is built once.
    QCOMPARE(probe->property("formatted").toInt(), 1);
    QCOMPARE(log.linesOf(QStringLiteral("Probe")), QStringList{QStringLiteral("[INFO] [Probe] costly")});
}

QTEST_MAIN(TestUiLogger)
#include "tst_uilogger.moc"
