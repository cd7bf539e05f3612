#include "linux/xdgautostart.h"
#include "linux/loginitem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The login item is the autostart entry under a private XDG_CONFIG_HOME.
class TestLoginItem : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_config = std::make_unique<QTemporaryDir>();
        QVERIFY(m_config->isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config->path()));
    }

    void registersAndUnregisters()
    {
        const QString entry = m_config->filePath(QStringLiteral("autostart/kestrelio.desktop"));
        QVERIFY(!LoginItem::isStartupEnabled());
        LoginItem::setStartupEnabled(true);
        QVERIFY(QFile::exists(entry));
        QVERIFY(LoginItem::isStartupEnabled());
        QCOMPARE(valueOf(entry, "Exec"), XdgAutostart::execValue({QCoreApplication::applicationFilePath()}));
        LoginItem::setStartupEnabled(true);
        QVERIFY(LoginItem::isStartupEnabled());
        LoginItem::setStartupEnabled(false);
        QVERIFY(!QFile::exists(entry));
        QVERIFY(!LoginItem::isStartupEnabled());
        // Unregistering what is not registered is no failure.
        LoginItem::setStartupEnabled(false);
        QVERIFY(!LoginItem::isStartupEnabled());
    }

    void readsBackWhatTheSessionWouldStart_data()
    {
        QTest::addColumn<QByteArray>("extraLines");
        QTest::addColumn<bool>("ownProgram");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("as written") << QByteArray() << true << true;
        QTest::newRow("hidden by the user") << QByteArray("Hidden=true\n") << true << false;
        QTest::newRow("switched off in GNOME") << QByteArray("X-GNOME-Autostart-enabled=false\n") << true << false;
        QTest::newRow("another program") << QByteArray() << false << false;
    }

    void readsBackWhatTheSessionWouldStart()
    {
        QFETCH(QByteArray, extraLines);
        QFETCH(bool, ownProgram);
        QFETCH(bool, enabled);
        const QString program = ownProgram ? QCoreApplication::applicationFilePath() : QStringLiteral("/opt/other/kestrelio");
        QVERIFY(QDir(m_config->path()).mkpath(QStringLiteral("autostart")));
        QFile file(m_config->filePath(QStringLiteral("autostart/kestrelio.desktop")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("# written by hand\n[Desktop Entry]\nType=Application\nName=kestrelio\nExec="
                   + XdgAutostart::execValue({program}).toUtf8() + " %U\n" + extraLines
                   + "[Desktop Action other]\nExec=/usr/bin/true\n");
        file.close();
        QCOMPARE(LoginItem::isStartupEnabled(), enabled);
    }

    void unwritableFolder()
    {
        // A file where the autostart folder belongs.
        QFile blocker(m_config->filePath(QStringLiteral("autostart")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("Autostart entry register failed")));
        LoginItem::setStartupEnabled(true);
        QVERIFY(!LoginItem::isStartupEnabled());
    }

    void execArguments_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << "/usr/bin/kestrelio" << "/usr/bin/kestrelio";
        QTest::newRow("space") << "/home/a b/kestrelio" << "\"/home/a b/kestrelio\"";
        QTest::newRow("quote dollar backquote backslash")
            << "/x/\"q\"$HOME`id`\\n" << "\"/x/\\\"q\\\"\\$HOME\\`id\\`\\\\n\"";
        QTest::newRow("percent") << "/opt/100%/kestrelio" << "/opt/100%%/kestrelio";
        QTest::newRow("percent quoted") << "/opt/100 %/kestrelio" << "\"/opt/100 %%/kestrelio\"";
    }

    // Whatever the install path, the entry runs exactly that program and nothing else.
    void execArguments()
    {
        QFETCH(QString, program);
        QFETCH(QString, exec);
        QCOMPARE(XdgAutostart::execValue({program}), exec);
        QCOMPARE(XdgAutostart::parseExecValue(exec), QStringList{program});
        QString error;
        QVERIFY(XdgAutostart(QStringLiteral("roundtrip")).install(QStringLiteral("kestrelio"), program, &error));
        QVERIFY(XdgAutostart(QStringLiteral("roundtrip")).isEnabledFor(program));
    }

    void malformedExec_data()
    {
        QTest::addColumn<QString>("exec");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("unterminated quote") << "\"/usr/bin/kestrelio" << QStringList();
        QTest::newRow("field codes dropped") << "/usr/bin/kestrelio %U %f" << QStringList{"/usr/bin/kestrelio"};
        QTest::newRow("empty") << "" << QStringList();
    }

    void malformedExec()
    {
        QFETCH(QString, exec);
        QFETCH(QStringList, arguments);
        QCOMPARE(XdgAutostart::parseExecValue(exec), arguments);
    }

private:
    static QString valueOf(const QString& path, const char* key)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray prefix = QByteArray(key) + '=';
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (line.startsWith(prefix))
                return QString::fromUtf8(line.mid(prefix.size()));
        }
        return {};
    }

    std::unique_ptr<QTemporaryDir> m_config;
};

QTEST_GUILESS_MAIN(TestLoginItem)
#include "tst_loginitem.moc"
