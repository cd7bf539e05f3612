/*
 * Compares argument lists only: an Exec value goes in, and the program with its arguments comes
 * out, or an empty list when the value cannot be run. Most cases are rows of one table that go
 * through the same comparison and share one entry. Two further tests vary the call itself, with
 * paths in place of addresses and with no entry passed. The last one quotes a list and parses the
 * result again, so both directions have to agree on their escapes.
 */
#include "desktopentryexec.h"

#include <QTest>

namespace {
// The same file as a path and as an address; change both together, since the rows with %u and %U
// pass kFile and expect kUrl. No test creates the file.
const QString kFile = QStringLiteral("/tmp/kestrelio-ocr-20260101-120000.txt");
const QString kUrl = QStringLiteral("file:///tmp/kestrelio-ocr-20260101-120000.txt");
const DesktopEntryExec::Entry kEntry{QStringLiteral("Image Viewer"), QStringLiteral("viewer-icon"),
                                     QStringLiteral("/usr/share/applications/viewer.desktop")};
}

// Exec values, their string escapes already undone, as the commands they run.
class TestDesktopEntryExec : public QObject
{
    Q_OBJECT

private slots:
    void execValueBecomesACommand_data()
    {
        QTest::addColumn<QString>("exec");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("command");

        QTest::newRow("file code") << "gedit %f" << kFile << QStringList{"gedit", kFile};
        QTest::newRow("file list code") << "kate -b %F" << kFile << QStringList{"kate", "-b", kFile};
        QTest::newRow("address code") << "code --new-window %u" << kFile << QStringList{"code", "--new-window", kUrl};
        QTest::newRow("address list code") << "xed %U" << kFile << QStringList{"xed", kUrl};
        // In the address the space becomes %20 and the double quote %22, while the apostrophe
        // stays as it is.
        QTest::newRow("address of a path with spaces and quotes")
            << "viewer %U" << "/tmp/a b\"c'.png" << QStringList{"viewer", "file:///tmp/a%20b%22c'.png"};
        QTest::newRow("path with spaces and quotes is one argument")
            << "viewer %f" << "/tmp/a b\"c'.png" << QStringList{"viewer", "/tmp/a b\"c'.png"};
        // Without a file code the file becomes the last argument, so "mousepad" yields two
        // arguments.
        QTest::newRow("no file code: file appended") << "mousepad" << kFile << QStringList{"mousepad", kFile};
        QTest::newRow("no file: nothing appended") << "mousepad %U" << "" << QStringList{"mousepad"};
        // %i expands to two arguments, "--icon" and the icon's name, while %c stays one argument
        // although the name holds a space.
        QTest::newRow("icon, name and location")
            << "viewer %i --class %c %k %f" << kFile
            << QStringList{"viewer", "--icon", "viewer-icon", "--class", "Image Viewer",
                           "/usr/share/applications/viewer.desktop", kFile};
        QTest::newRow("deprecated and unknown codes dropped")
            << "editor %d %D %n %N %v %m %x %f" << kFile << QStringList{"editor", kFile};
        QTest::newRow("code inside an argument") << "editor --open=%f --name=%c" << kFile
                                                 << QStringList{"editor", "--open=" + kFile, "--name=Image Viewer"};
        QTest::newRow("percent sign") << "editor --zoom=100%% %f" << kFile
                                      << QStringList{"editor", "--zoom=100%", kFile};
        QTest::newRow("percent sign inside quotes") << "\"/opt/100 %%/editor\"" << "" << QStringList{"/opt/100 %/editor"};
        // The lone percent leaves nothing of its argument, so no empty string follows the program.
        QTest::newRow("trailing percent dropped") << "editor %" << "" << QStringList{"editor"};
        QTest::newRow("quoted program with a space")
            << "\"/opt/My Editor/bin/editor\" %f" << kFile << QStringList{"/opt/My Editor/bin/editor", kFile};
        // Without the C++ escapes the quoted part reads echo \"\$HOME\" \`x\` a\\b, and each
        // backslash there is removed while the character after it is kept.
        QTest::newRow("escapes inside quotes")
            << "sh -c \"echo \\\"\\$HOME\\\" \\`x\\` a\\\\b\" %f" << kFile
            << QStringList{"sh", "-c", "echo \"$HOME\" `x` a\\b", kFile};
        // A quoted %f is plain text and does not count as a file code, so the file is appended as
        // well.
        QTest::newRow("field code inside quotes stays") << "editor \"%f\"" << kFile
                                                        << QStringList{"editor", "%f", kFile};
        // Quotes make an empty argument count, unlike a code that expands to nothing.
        QTest::newRow("empty quoted argument") << "editor \"\" %f" << kFile << QStringList{"editor", QString(), kFile};
        QTest::newRow("runs of blanks") << "  editor   \t %f  " << kFile << QStringList{"editor", kFile};
        QTest::newRow("shell characters are plain text")
            << "editor ;rm -rf %f|x" << kFile << QStringList{"editor", ";rm", "-rf", kFile + "|x"};
        // A malformed value is refused as a whole; the part before the open quote is not returned.
        QTest::newRow("unterminated quote") << "editor \"%f" << kFile << QStringList();
        QTest::newRow("backslash ending a quote") << "editor \"a\\" << kFile << QStringList();
        QTest::newRow("empty") << "" << kFile << QStringList();
        // Once %d is dropped no program is left, and the file must not be appended, or it would
        // itself become the program.
        QTest::newRow("only a dropped code") << "%d" << kFile << QStringList();
        QTest::newRow("empty program") << "\"\" %f" << kFile << QStringList();
    }

    void execValueBecomesACommand()
    {
        QFETCH(QString, exec);
        QFETCH(QString, file);
        QFETCH(QStringList, command);
        QCOMPARE(DesktopEntryExec::command(exec, file, kEntry), command);
    }

    void addressCodesCanPassThePath()
    {
        // Both codes expand on their own, so the path is expected twice.
        QCOMPARE(DesktopEntryExec::command(QStringLiteral("viewer %u %U"), kFile, kEntry, DesktopEntryExec::UrlCode::Path),
                 (QStringList{"viewer", kFile, kFile}));
    }

    void codesWithoutAnEntryExpandToNothing()
    {
        // Standing alone, the three codes vanish with their arguments; inside "--name=%c" only the
        // code goes and "--name=" remains.
        QCOMPARE(DesktopEntryExec::command(QStringLiteral("viewer %i %c %k --name=%c %f"), kFile),
                 (QStringList{"viewer", "--name=", kFile}));
    }

    void quotedArgumentsReadBack_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("plain") << QStringList{"/usr/bin/kestrelio", "--flag"};
        QTest::newRow("reserved characters") << QStringList{"/home/a b/x", "$HOME", "`id`", "a\\b", "q\"q", "x;y|z"};
        // Read unquoted, "%f" would turn into the file and "%%" into a single percent sign, so
        // quoting has to keep them apart from field codes.
        QTest::newRow("percent signs and codes") << QStringList{"100%", "%f", "%%"};
        QTest::newRow("empty argument") << QStringList{"prog", ""};
    }

    void quotedArgumentsReadBack()
    {
        QFETCH(QStringList, arguments);
        // The quoted value carries no file code, so parsing appends kFile; that is why the
        // expected list is one longer than the arguments.
        QCOMPARE(DesktopEntryExec::command(DesktopEntryExec::quote(arguments), kFile), arguments + QStringList{kFile});
    }
};

QTEST_GUILESS_MAIN(TestDesktopEntryExec)

#include "tst_desktopentryexec.moc"
