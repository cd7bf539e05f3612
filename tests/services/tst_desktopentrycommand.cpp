/*
 * Writes small desktop entry files and checks the argument list that
 * DesktopEntryCommand::forFile() makes of their Exec line for a given file. Each row pairs the
 * bytes of an entry with the expected program and arguments; an empty list means that no command
 * could be found.
 */
#include "desktopentrycommand.h"

#include <QTemporaryDir>
#include <QTest>

namespace {
// No test creates this file: only its path is put into the command.
const QString kFile = QStringLiteral("/tmp/kestrelio-ocr-20260101-120000.txt");
}

class TestDesktopEntryCommand : public QObject
{
    Q_OBJECT

private slots:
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
        // The key must match exactly: neither a longer name, nor a localized Exec[de], nor TryExec
        // may stand in for Exec, even when it comes first.
        QTest::newRow("similar keys ignored")
            << QByteArray("[Desktop Entry]\nTryExec=other\nExec[de]=other\nExecutable=other\nExec=editor --new %f\n") << editor;
        QTest::newRow("no Exec key") << QByteArray("[Desktop Entry]\nType=Application\nDBusActivatable=true\n") << QStringList();
        QTest::newRow("Exec outside the group") << QByteArray("Exec=editor\n[Desktop Entry]\nName=Editor\n") << QStringList();
        // Two layers are undone in turn. The eight backslashes in this literal are four in the
        // file, two after the string escapes and one after the quoting rules. \s and \t become a
        // space and a tab first, so the tab separates arguments while the quoted space does not.
        QTest::newRow("string escapes, then the quoting rules")
            << QByteArray("[Desktop Entry]\nExec=\"/opt/My\\sEditor/editor\"\\s--new\\t%f \"a\\\\\\\\b\"\n")
            << QStringList{QStringLiteral("/opt/My Editor/editor"), QStringLiteral("--new"), kFile, QStringLiteral("a\\b")};
        // %i grows into two arguments, --icon and the icon name, and %U gives a plain path here
        // instead of a URL.
        QTest::newRow("name, icon, entry location and the file as a path")
            << QByteArray("[Desktop Entry]\nName=Editor\nIcon=ed\nExec=editor %c %i %k %U\n")
            << QStringList{QStringLiteral("editor"), QStringLiteral("Editor"), QStringLiteral("--icon"), QStringLiteral("ed"),
                           QStringLiteral("@ENTRY@"), kFile};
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
        // Closing flushes the buffered bytes, so forFile() reads the complete entry.
        file.close();
        // The location of the entry is known only once the temporary folder exists, so the marker
        // in the expected list is replaced here.
        command.replaceInStrings(QStringLiteral("@ENTRY@"), path);
        QCOMPARE(DesktopEntryCommand::forFile(path, kFile), command);
    }

    void missingEntryGivesNoCommand()
    {
        QCOMPARE(DesktopEntryCommand::forFile(QStringLiteral("/nonexistent/editor.desktop"), kFile), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestDesktopEntryCommand)

#include "tst_desktopentrycommand.moc"
