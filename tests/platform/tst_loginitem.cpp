/*
 * Exercises the login item on Linux against real files: registering, unregistering, reading back
 * entries written by hand, and updating an entry after the program has moved. LoginItem is tested
 * for the program's own entry, XdgAutostart for the quoting of the Exec line and for parsing it. A
 * fresh configuration folder is set up before each run, so rows do not see one another's entries.
 * writeEntry() plants a file for the code to read, and valueOf() looks at a written file without
 * going through the code under test.
 */
#include "linux/xdgautostart.h"
#include "linux/loginitem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

// The login item is the autostart entry under a private XDG_CONFIG_HOME.
class TestLoginItem : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before each test function and again for each data row. Pointing
    // XDG_CONFIG_HOME at the new folder keeps the autostart entries of the person running the
    // tests out of reach. Assigning m_config deletes the folder of the run before.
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
        // The expected value goes through execValue() because the build folder may hold a space or
        // another character that needs quoting.
        QCOMPARE(valueOf(entry, "Exec"), XdgAutostart::execValue({QCoreApplication::applicationFilePath()}));
        QCOMPARE(valueOf(entry, "Name"), QStringLiteral("Kestrelio"));
        // Registering twice must leave the item enabled.
        LoginItem::setStartupEnabled(true);
        QVERIFY(LoginItem::isStartupEnabled());
        LoginItem::setStartupEnabled(false);
        // Switching off deletes the file; it does not leave a disabled entry behind.
        QVERIFY(!QFile::exists(entry));
        QVERIFY(!LoginItem::isStartupEnabled());
        // Unregistering what is not registered is no failure.
        LoginItem::setStartupEnabled(false);
        QVERIFY(!LoginItem::isStartupEnabled());
    }

    void readsBackWhatTheSessionWouldStart_data()
    {
        QTest::addColumn<QByteArray>("extraLines");
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("enabled");
        // "@" is this executable's path.
        QTest::newRow("as written") << QByteArray() << "@" << true;
        // The file is there and names the right program, yet a switch inside it turns it off, so
        // the file's existence alone does not decide.
        QTest::newRow("hidden by the user") << QByteArray("Hidden=true\n") << "@" << false;
        QTest::newRow("switched off in GNOME") << QByteArray("X-GNOME-Autostart-enabled=false\n") << "@" << false;
        // The entry has our file name but starts a program called kestrelio, while this executable
        // is tst_loginitem, so it does not count as ours.
        QTest::newRow("another program") << QByteArray() << "/opt/other/kestrelio" << false;
        // The folder is ignored and the file name decides, so an entry from before a move still
        // counts as enabled. These rows rely on the test executable being named tst_loginitem.
        QTest::newRow("the program at another path") << QByteArray() << "/opt/old/tst_loginitem" << true;
        QTest::newRow("the program by name") << QByteArray() << "tst_loginitem" << true;
    }

    void readsBackWhatTheSessionWouldStart()
    {
        QFETCH(QByteArray, extraLines);
        QFETCH(QString, program);
        QFETCH(bool, enabled);
        writeEntry(program == QLatin1String("@") ? QCoreApplication::applicationFilePath() : program, extraLines);
        QCOMPARE(LoginItem::isStartupEnabled(), enabled);
    }

    // A moved program updates its entry, by name when PATH finds it, and leaves others' entries alone.
    void theEntryFollowsTheProgram_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("onPath");
        QTest::addColumn<QString>("expected");
        const QString own = QCoreApplication::applicationFilePath();
        QTest::newRow("old path, not on PATH") << "/opt/old/tst_loginitem" << false << own;
        // The bare name wins whenever PATH finds the program: /opt/old/tst_loginitem becomes
        // tst_loginitem. Without PATH, as in the row above, the entry gets the full current path.
        QTest::newRow("old path, on PATH") << "/opt/old/tst_loginitem" << true << "tst_loginitem";
        QTest::newRow("by name, no longer on PATH") << "tst_loginitem" << false << own;
        // Even a correct full path is replaced by the name once PATH finds the program.
        QTest::newRow("own path, now on PATH") << own << true << "tst_loginitem";
        QTest::newRow("another program stays") << "/opt/other/kestrelio" << true << "/opt/other/kestrelio";
    }

    void theEntryFollowsTheProgram()
    {
        QFETCH(QString, written);
        QFETCH(bool, onPath);
        QFETCH(QString, expected);
        const QByteArray path = qgetenv("PATH");
        // Puts PATH back on each way out, including the early return of a failed QVERIFY. The
        // guard refers to path, so path must be declared first to outlive it.
        const auto restore = qScopeGuard([&path] { qputenv("PATH", path); });
        QTemporaryDir bin;
        // A link with the program's name gives PATH something to find that leads to this very
        // executable.
        QVERIFY(QFile::link(QCoreApplication::applicationFilePath(), bin.filePath(QStringLiteral("tst_loginitem"))));
        // For the negative case PATH still names an existing folder, but m_config holds no
        // program, so the lookup fails.
        qputenv("PATH", QFile::encodeName(onPath ? bin.path() : m_config->path()));
        writeEntry(written, QByteArray());
        LoginItem::followProgram();
        QCOMPARE(XdgAutostart(QStringLiteral("kestrelio")).program(), expected);
        // An entry left alone because it belongs to another program must not be reported as our
        // login item either.
        QCOMPARE(LoginItem::isStartupEnabled(), expected != QLatin1String("/opt/other/kestrelio"));
    }

    void unwritableFolder()
    {
        // A file where the autostart folder belongs.
        QFile blocker(m_config->filePath(QStringLiteral("autostart")));
        // Opening creates the file. With a plain file in its place the folder cannot be made,
        // which works even for a root user, whom folder permissions would not stop.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The expected message has to be announced before the call that logs it, and the test
        // fails if it does not come.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("Autostart entry register failed")));
        LoginItem::setStartupEnabled(true);
        QVERIFY(!LoginItem::isStartupEnabled());
    }

    void execArguments_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << "/usr/bin/kestrelio" << "/usr/bin/kestrelio";
        // One space is enough to put the whole argument in double quotes.
        QTest::newRow("space") << "/home/a b/kestrelio" << "\"/home/a b/kestrelio\"";
        // Inside the quotes a backslash goes before each double quote, dollar, backquote and
        // backslash. The path ends in a backslash and the letter n, not a line break, and comes
        // out with two backslashes.
        QTest::newRow("quote dollar backquote backslash")
            << "/x/\"q\"$HOME`id`\\n" << "\"/x/\\\"q\\\"\\$HOME\\`id\\`\\\\n\"";
        // A percent sign starts a field code in Exec, so a literal one is doubled. That alone
        // needs no quotes; the next row needs both.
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
        // Repeats the round trip through a file, under an entry name of its own, to show that the
        // escaping also survives writing and reading the entry.
        QVERIFY(XdgAutostart(QStringLiteral("roundtrip")).install(QStringLiteral("kestrelio"), program, &error));
        QVERIFY(XdgAutostart(QStringLiteral("roundtrip")).isEnabledFor(program));
    }

    void malformedExec_data()
    {
        QTest::addColumn<QString>("exec");
        QTest::addColumn<QStringList>("arguments");
        // A quote that is not closed refuses the whole value rather than giving a guessed program.
        QTest::newRow("unterminated quote") << "\"/usr/bin/kestrelio" << QStringList();
        // Field codes are places for files to open, not arguments, so the program is all that
        // remains.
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
    // Plants an entry with things a reader must cope with: a comment line, a field code after the
    // program, and a second group with its own Exec that must not be taken for the entry's.
    // extraLines lands inside the first group and must end in a line break, or the next group
    // header would be joined to it.
    void writeEntry(const QString& program, const QByteArray& extraLines) const
    {
        QVERIFY(QDir(m_config->path()).mkpath(QStringLiteral("autostart")));
        QFile file(m_config->filePath(QStringLiteral("autostart/kestrelio.desktop")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("# written by hand\n[Desktop Entry]\nType=Application\nName=kestrelio\nExec="
                   + XdgAutostart::execValue({program}).toUtf8() + " %U\n" + extraLines
                   + "[Desktop Action other]\nExec=/usr/bin/true\n");
    }

    // Returns the raw text after the first line that starts with the key and an equals sign,
    // whatever its group and without undoing any escapes. A missing file or key gives a null
    // string.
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

// Creates a QCoreApplication, which applicationFilePath() needs, but asks for no display.
QTEST_GUILESS_MAIN(TestLoginItem)
#include "tst_loginitem.moc"
