#include "desktopentrycommand.h"

#include <QTemporaryDir>
#include <QTest>

namespace {
const QString kFile = QStringLiteral("/tmp/kestrelio-ocr-20260101-120000.txt");
}

class TestDesktopEntryCommand : public QObject
{
    Q_OBJECT

private slots:
    void execValueBecomesACommand_data()
    {
        QTest::addColumn<QString>("exec");
        QTest::addColumn<QStringList>("command");

        QTest::newRow("file code") << QStringLiteral("gedit %f") << QStringList{QStringLiteral("gedit"), kFile};
        QTest::newRow("file list code") << QStringLiteral("kate -b %F") << QStringList{QStringLiteral("kate"), QStringLiteral("-b"), kFile};
        QTest::newRow("address code") << QStringLiteral("code --new-window %u")
                                      << QStringList{QStringLiteral("code"), QStringLiteral("--new-window"), kFile};
        QTest::newRow("address list code") << QStringLiteral("xed %U") << QStringList{QStringLiteral("xed"), kFile};
        QTest::newRow("no file code: file appended") << QStringLiteral("mousepad") << QStringList{QStringLiteral("mousepad"), kFile};
        QTest::newRow("other codes dropped")
            << QStringLiteral("editor %i %c %k %f %d %D %n %N %v %m")
            << QStringList{QStringLiteral("editor"), kFile};
        QTest::newRow("code inside an argument") << QStringLiteral("editor --open=%f --name=%c")
                                                 << QStringList{QStringLiteral("editor"), QStringLiteral("--open=") + kFile,
                                                                QStringLiteral("--name=")};
        QTest::newRow("percent sign") << QStringLiteral("editor --zoom=100%% %f")
                                      << QStringList{QStringLiteral("editor"), QStringLiteral("--zoom=100%"), kFile};
        QTest::newRow("quoted program with a space")
            << QStringLiteral("\"/opt/My Editor/bin/editor\" %f") << QStringList{QStringLiteral("/opt/My Editor/bin/editor"), kFile};
        // In the file a backslash inside quotes is written four times: once for the value, once for the quotes.
        QTest::newRow("escapes inside quotes")
            << QStringLiteral("sh -c \"echo \\\"\\$HOME\\\" \\`x\\` a\\\\\\\\b\" %f")
            << QStringList{QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("echo \"$HOME\" `x` a\\b"), kFile};
        QTest::newRow("field code inside quotes stays") << QStringLiteral("editor \"%f\"")
                                                        << QStringList{QStringLiteral("editor"), QStringLiteral("%f"), kFile};
        QTest::newRow("empty quoted argument") << QStringLiteral("editor \"\" %f")
                                               << QStringList{QStringLiteral("editor"), QString(), kFile};
        QTest::newRow("value escapes") << QStringLiteral("editor\\s--tab\\t%f")
                                       << QStringList{QStringLiteral("editor"), QStringLiteral("--tab"), kFile};
        QTest::newRow("runs of blanks") << QStringLiteral("  editor   \t %f  ") << QStringList{QStringLiteral("editor"), kFile};
        QTest::newRow("shell characters are plain text")
            << QStringLiteral("editor ;rm -rf %f|x") << QStringList{QStringLiteral("editor"), QStringLiteral(";rm"),
                                                                   QStringLiteral("-rf"), kFile + QStringLiteral("|x")};
        QTest::newRow("unterminated quote") << QStringLiteral("editor \"%f") << QStringList();
        QTest::newRow("empty") << QString() << QStringList();
        QTest::newRow("only a dropped code") << QStringLiteral("%i") << QStringList();
        QTest::newRow("empty program") << QStringLiteral("\"\" %f") << QStringList();
    }

    void execValueBecomesACommand()
    {
        QFETCH(QString, exec);
        QFETCH(QStringList, command);
        QCOMPARE(DesktopEntryCommand::expandExec(exec, kFile), command);
    }

    void entryFileIsRead_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QStringList>("command");

        const QStringList editor = {QStringLiteral("editor"), QStringLiteral("--new"), kFile};
        QTest::newRow("plain entry") << QByteArray("[Desktop Entry]\nType=Application\nName=Editor\nExec=editor --new %f\n")
                                     << editor;
        QTest::newRow("comments, blanks and spaces round the sign")
            << QByteArray("# an editor\n\n[Desktop Entry]\n  Exec = editor --new %f  \nName=Editor\n") << editor;
        QTest::newRow("other groups ignored")
            << QByteArray("[Desktop Action new]\nExec=other %f\n[Desktop Entry]\nExec=editor --new %f\n[X-Extra]\nExec=x\n")
            << editor;
        QTest::newRow("similar keys ignored")
            << QByteArray("[Desktop Entry]\nTryExec=other\nExec[de]=other\nExecutable=other\nExec=editor --new %f\n") << editor;
        QTest::newRow("no Exec key") << QByteArray("[Desktop Entry]\nType=Application\nDBusActivatable=true\n") << QStringList();
        QTest::newRow("Exec outside the group") << QByteArray("Exec=editor\n[Desktop Entry]\nName=Editor\n") << QStringList();
        QTest::newRow("not a desktop entry") << QByteArray("\x89PNG\r\n\x1a\n") << QStringList();
    }

    void entryFileIsRead()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QStringList, command);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("editor.desktop"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
        file.close();
        QCOMPARE(DesktopEntryCommand::forFile(path, kFile), command);
    }

    void missingEntryGivesNoCommand()
    {
        QCOMPARE(DesktopEntryCommand::forFile(QStringLiteral("/nonexistent/editor.desktop"), kFile), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestDesktopEntryCommand)

#include "tst_desktopentrycommand.moc"
