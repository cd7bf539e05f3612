/*
 * Checks how Logger lays out lines, filters by level, quotes outside text and reads its level from
 * the environment. Around each test row, init installs a handler that collects Qt's messages in a
 * shared list, and cleanup puts the previous handler back. The level is a static shared by the
 * whole process, so init also resets it to Info; tests that need another level set it themselves
 * after that.
 */
#include "logger.h"

#include <QRegularExpression>
#include <QTest>

namespace {

struct CapturedMessage
{
    QtMsgType type;
    QString text;
    // Held as a string of its own, since the context and its pointers are lent to the handler just
    // for the call.
    QString category;
};

// A Qt message handler is a plain function with no user data, so what it collects has to sit
// outside the test class.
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
        // The handler returned here must be restored in cleanup, as captureHandler prints nothing
        // and passes nothing on.
        m_previousHandler = qInstallMessageHandler(captureHandler);
    }

    void cleanup() { qInstallMessageHandler(m_previousHandler); }

    void levelName_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("name");
        // Names are padded to five characters so that the text after them lines up. Numbers
        // outside 0 to 4, on either side, share one name.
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
        // The time differs on each run, so its shape alone is matched; the padded level and the
        // rest are matched exactly.
        const QRegularExpression pattern(QStringLiteral(R"(^\[\d\d:\d\d:\d\d\.\d{3}\] \[INFO \] \[Main\] Platform: Linux$)"));
        QVERIFY2(pattern.match(line).hasMatch(), qPrintable(line));
    }

    void formatLineKeepsPlaceholdersInText()
    {
        // Filling a template with one arg() call after another would treat the %2 in the category
        // as a place for the next value. Markers in the caller's text must come out unchanged.
        const QString line = Logger::formatLine(Logger::Warn, QStringLiteral("Cat %2"), QStringLiteral("100%1 done %3"));
        QVERIFY2(line.endsWith(QStringLiteral("[WARN ] [Cat %2] 100%1 done %3")), qPrintable(line));
    }

    void writeFiltersByLevelAndPicksStream_data()
    {
        QTest::addColumn<int>("processLevel");
        QTest::addColumn<int>("messageLevel");
        QTest::addColumn<bool>("written");
        QTest::addColumn<int>("type");
        // A message is written when its level is at least the process level: 0 at level 1 is
        // dropped, 1 at level 1 passes. Info shares Qt's debug type, and warnings and errors have
        // their own. The type is not checked in rows where nothing is written.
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
            // Streaming a QString into qDebug() puts quotes around it by default; the log line
            // must arrive without them.
            QVERIFY(!captured.first().text.startsWith(QLatin1Char('"')));
        }
    }

    // A name or title from a file or another process stays on one line, with nothing to tell it from the
    // program's own text, and a long one is cut with its length named.
    void quotedKeepsANameOnOneLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("plain") << "shot.kescapture" << "\"shot.kescapture\"";
        // The line break becomes a backslash and an n, so the imitated log prefix stays inside the
        // quotes on the same line.
        QTest::newRow("forged line") << "a\n[12:00:00.000] [INFO ] [Main] b"
                                     << "\"a\\n[12:00:00.000] [INFO ] [Main] b\"";
        QTest::newRow("carriage return and tab") << "a\rb\tc" << "\"a\\u000db\\u0009c\"";
        QTest::newRow("line and paragraph separators") << QString::fromUtf16(u"a\u2028b\u2029c")
                                                       << "\"a\\u2028b\\u2029c\"";
        // These characters are invisible and can reorder the text shown around them, so they
        // appear as lower-case hex escapes.
        QTest::newRow("bidirectional controls")
            << QString::fromUtf16(u"a\u202Eb\u200Ec\u200Fd\u202Ae\u2066f\u2069g\u061Ch")
            << "\"a\\u202eb\\u200ec\\u200fd\\u202ae\\u2066f\\u2069g\\u061ch\"";
        // Escaping the quotes keeps the end of the text recognisable, and escaping backslashes
        // tells a typed \n from a real line break.
        QTest::newRow("quotes and backslashes") << "say \"hi\" \\ bye" << "\"say \\\"hi\\\" \\\\ bye\"";
        // Exactly 200 characters fit uncut; one more brings the cut and the full length. Lengths
        // count UTF-16 units, so 199 letters, a surrogate pair and a final letter make 202, and
        // the cut at 200 moves back to 199 to keep from halving the pair.
        const QString shown = QLatin1Char('"') + QString(200, u'x') + QLatin1Char('"');
        QTest::newRow("200 characters") << QString(200, u'x') << shown;
        QTest::newRow("201 characters") << QString(201, u'x') << shown + QStringLiteral("... (201 characters)");
        // The cut falls inside a surrogate pair, which goes whole.
        QTest::newRow("a pair not split")
            << QString(199, u'x') + QString::fromUtf16(u"\U0001F600") + QStringLiteral("y")
            << QLatin1Char('"') + QString(199, u'x') + QStringLiteral("\"... (202 characters)");
    }

    void quotedKeepsANameOnOneLine()
    {
        QFETCH(QString, text);
        QFETCH(QString, quoted);
        QCOMPARE(Logger::quoted(text), quoted);
    }

    void quotedCutsAHugeTitleAtOnce()
    {
        // Six characters repeated 4,000,000 times give the 24,000,000 named at the end. The result
        // needs about 227 characters: 200 of text, two quotes and the note of the length.
        const QString title = QStringLiteral("Title ").repeated(4000000);
        const QString quoted = Logger::quoted(title);
        QVERIFY(quoted.size() < 250);
        QVERIFY(quoted.endsWith(QStringLiteral("... (24000000 characters)")));
    }

    void messageIsNotBuiltBelowTheLevel()
    {
        Logger::s_logLevel = Logger::Warn;
        int built = 0;
        // Counts how often the message expression runs. The macros must test the level before
        // evaluating it, which an ordinary function could not do, as its arguments are evaluated
        // before the call.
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
        // Keeps a variable that is not set apart from one set to nothing; the byte array alone
        // would look empty in both cases.
        QTest::addColumn<bool>("set");
        QTest::addColumn<int>("level");
        QTest::newRow("unset") << QByteArray() << false << 1;
        QTest::newRow("DEBUG") << QByteArray("DEBUG") << true << 0;
        QTest::newRow("INFO") << QByteArray("INFO") << true << 1;
        QTest::newRow("WARN") << QByteArray("WARN") << true << 2;
        QTest::newRow("ERROR") << QByteArray("ERROR") << true << 3;
        // Names match in upper case only, and anything else gives Info, which is 1.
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
        // Cleared before the comparison, because a failing QCOMPARE returns from the function and
        // would leave the variable set for later tests.
        qunsetenv("KESTRELIO_LOG_LEVEL");
        QCOMPARE(Logger::s_logLevel, level);
    }

private:
    QtMessageHandler m_previousHandler = nullptr;
};

QTEST_GUILESS_MAIN(TestLogger)
#include "tst_logger.moc"
