/*
 * Runs the desktop registration in throwaway XDG folders and checks what it leaves there, both by
 * reading the files and by asking tools such as xdg-mime, gio and desktop-file-validate. The
 * helpers pass those tools' answers on as plain strings, which the tests compare. Before each test
 * the XDG variables are pointed at a new folder, and child processes inherit them, so the folders
 * have to be ready before a registration or a query runs. The last test starts the built program
 * itself and sends it a URL through xdg-open.
 */
#include "desktopentry.h"
#include "desktopentryexec.h"
#include "desktopregistration.h"
#include "tumblersession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <sys/stat.h>

namespace {

const QString kScheme = QStringLiteral("kestrelio");

// Blocks until the tool has ended and gives its standard output without surrounding white space,
// so an answer such as "viewer.desktop" with a line break compares equal to the bare name.
// Standard error is not part of the result.
QString runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // waitForFinished() also returns false when the program could not be started, so this text
    // stands for that case too. It can't be mistaken for an empty answer, which several tests
    // expect as success.
    if (!process.waitForFinished(10000))
        return QStringLiteral("<timeout>");
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QString defaultFor(const QString& mimeType)
{
    return runTool(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mimeType});
}

QString schemeHandler()
{
    return defaultFor(QStringLiteral("x-scheme-handler/kestrelio"));
}

// What GLib (and so GNOME's and XFCE's file managers) would open the type with.
QString glibDefaultFor(const QString& mimeType)
{
    // The first line ends in the default, as in Default application for image/png: viewer.desktop,
    // and the part after the first ": " is kept. A line without that separator gives an empty
    // string.
    const QString answer = runTool(QStringLiteral("gio"), {QStringLiteral("mime"), mimeType});
    return answer.section(QLatin1Char('\n'), 0, 0).section(QStringLiteral(": "), 1);
}

// Makes the parent folders first, since QFile::open() creates none. A failed mkpath() is not
// checked on its own because open() then fails as well, and a short write counts as failure too.
bool writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QString kViewer = QStringLiteral("viewer.desktop");

// The file's inode and modification time in nanoseconds: a save file's rename changes the first.
QPair<quint64, qint64> identity(const QString& path)
{
    struct stat info {};
    // A failed stat gives {0, 0}. Two missing files would therefore compare equal, so a caller has
    // to check that the inode isn't 0 before it relies on a comparison.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    // Seconds are widened to 64 bits before the multiplication; 2 s and 5 ns become 2000000005.
    return {quint64(info.st_ino), qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

}

// The desktop registration under private XDG folders, read back with the freedesktop tools.
class TestDesktopRegistration : public QObject
{
    Q_OBJECT

private:
    // Runs a registration and waits until its last tool has ended.
    static bool registerProgram(const QString& program)
    {
        DesktopRegistration registration(program, kScheme);
        // The spy is connected before run(), so a finish emitted during run() is still recorded.
        // wait() counts only signals that arrive while it waits, which is why the recorded size is
        // looked at as well. The registration is destroyed on return, so the wait also keeps it
        // alive while its tools run.
        QSignalSpy finished(&registration, &DesktopRegistration::finished);
        registration.run();
        return finished.wait(15000) || finished.size() == 1;
    }

    // Private user folders, and a system folder whose image viewer is the default for PNG images.
    void freshFolders()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        // The tools started later inherit these values. XDG_DATA_DIRS is replaced, not extended,
        // so entries installed on the machine can't answer a query.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_folder->filePath(QStringLiteral("data"))));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_folder->filePath(QStringLiteral("config"))));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(systemFolder()));
        QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("config")));
        QVERIFY(writeFile(systemFolder() + QStringLiteral("/applications/") + kViewer,
                          "[Desktop Entry]\nType=Application\nName=Viewer\nExec=/bin/true %U\nMimeType=image/png;\n"));
        // The default for a type is looked up through the cache this tool builds, so it has to run
        // after the entry is written and before the query below. It prints nothing on success.
        QCOMPARE(runTool(QStringLiteral("update-desktop-database"), {systemFolder() + QStringLiteral("/applications")}),
                 QString());
        QCOMPARE(defaultFor(QStringLiteral("image/png")), kViewer);
    }

    QString systemFolder() const { return m_folder->filePath(QStringLiteral("system")); }

    // A folder holding a program and, when asked, an executable thumbnailer beside it.
    QString programIn(const QString& name, bool withThumbnailer) const
    {
        // Only the program's path is made up. No file is created there, since a registration
        // succeeds without one.
        const QString folder = m_folder->filePath(name);
        QDir().mkpath(folder);
        if (withThumbnailer) {
            const QString thumbnailer = folder + QStringLiteral("/kestrelio-thumbnailer");
            writeFile(thumbnailer, "#!/bin/sh\n");
            QFile::setPermissions(thumbnailer, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        return folder + QStringLiteral("/kestrelio");
    }

private slots:
    // Qt Test calls this before each test function and each data row, so no row sees files from
    // another. When a check in freshFolders() fails, the test function is skipped.
    void init() { freshFolders(); }

    void theEntryAndTheTypeAreRegistered()
    {
        const QString program = QStringLiteral("/opt/kestrelio/bin/kestrelio");
        QVERIFY(registerProgram(program));
        const DesktopEntry entry(DesktopRegistration::desktopEntryPath());
        QCOMPARE(DesktopRegistration::desktopEntryPath(),
                 m_folder->filePath(QStringLiteral("data/applications/kestrelio.desktop")));
        QCOMPARE(entry.value(QStringLiteral("Exec")), QStringLiteral("/opt/kestrelio/bin/kestrelio %U"));
        QCOMPARE(entry.value(QStringLiteral("TryExec")), program);
        QCOMPARE(entry.value(QStringLiteral("Icon")), QStringLiteral("kestrelio"));
        QVERIFY(!entry.value(QStringLiteral("GenericName")).isEmpty());
        QVERIFY(entry.list(QStringLiteral("Keywords")).contains(QStringLiteral("screenshot")));
        // Only what is the program's own: images keep the viewer they had.
        QCOMPARE(entry.list(QStringLiteral("MimeType")),
                 (QStringList{QStringLiteral("x-scheme-handler/kestrelio"), QStringLiteral("application/x-kescapture")}));
        QCOMPARE(defaultFor(QStringLiteral("image/png")), kViewer);
        QCOMPARE(glibDefaultFor(QStringLiteral("image/png")), kViewer);
        QCOMPARE(runTool(QStringLiteral("desktop-file-validate"), {DesktopRegistration::desktopEntryPath()}), QString());
        QCOMPARE(schemeHandler(), QStringLiteral("kestrelio.desktop"));

        // The document type is known to the database, as a kind of zip archive.
        QVERIFY(QFileInfo::exists(m_folder->filePath(QStringLiteral("data/mime/packages/kestrelio.xml"))));
        // update-mime-database generates subclasses and globs2 from the package file, so finding
        // the type there shows that the tool ran after the package was written. A line of
        // subclasses is the type followed by its parent.
        QFile types(m_folder->filePath(QStringLiteral("data/mime/subclasses")));
        QVERIFY(types.open(QIODevice::ReadOnly));
        QVERIFY(types.readAll().contains("application/x-kescapture application/zip"));
        QFile globs(m_folder->filePath(QStringLiteral("data/mime/globs2")));
        QVERIFY(globs.open(QIODevice::ReadOnly));
        // A globs2 line starts with a weight, as in 50:application/x-kescapture:*.kescapture; the
        // search leaves the weight open.
        QVERIFY(globs.readAll().contains("application/x-kescapture:*.kescapture"));
        // Images are offered, never made the program's by default.
        QFile choices(m_folder->filePath(QStringLiteral("config/mimeapps.list")));
        QVERIFY(choices.open(QIODevice::ReadOnly));
        const QByteArray chosen = choices.readAll();
        QVERIFY(chosen.contains("x-scheme-handler/kestrelio=kestrelio.desktop"));
        QVERIFY2(!chosen.contains("image/") && !chosen.contains("application/x-kescapture"), chosen.constData());
    }

    // A package's copy in $XDG_DATA_DIRS wins: none is written for the user, and one written earlier goes.
    void installedCopiesAreLeftToThePackage_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("desktop entry") << QStringLiteral("applications/kestrelio.desktop");
        QTest::newRow("MIME package") << QStringLiteral("mime/packages/kestrelio.xml");
        QTest::newRow("thumbnailer entry") << QStringLiteral("thumbnailers/kestrelio.thumbnailer");
    }

    void installedCopiesAreLeftToThePackage()
    {
        QFETCH(QString, file);
        // The thumbnailer is needed here: without one beside the program no thumbnailer entry is
        // written, and the checks for it would fail.
        const QString program = programIn(QStringLiteral("bin"), true);
        const QString own = m_folder->filePath(QStringLiteral("data/") + file);
        QVERIFY(registerProgram(program));
        QVERIFY(QFileInfo::exists(own));

        // The system copy gets the very bytes the registration wrote, so a difference in content
        // can't be what makes the user's copy go.
        const QByteArray installed = readFile(own);
        QVERIFY(writeFile(systemFolder() + QLatin1Char('/') + file, installed));
        // This run removes the user's copy; the next one finds none and must not write it back.
        QVERIFY(registerProgram(program));
        QVERIFY(!QFileInfo::exists(own));
        QVERIFY(registerProgram(program));
        QVERIFY(!QFileInfo::exists(own));
        // The other files are still the user's.
        for (const QString& other : {DesktopRegistration::desktopEntryPath(), DesktopRegistration::mimePackagePath(),
                                     DesktopRegistration::thumbnailerEntryPath()}) {
            if (other != own)
                QVERIFY2(QFileInfo::exists(other), qPrintable(other));
        }
        QCOMPARE(schemeHandler(), QStringLiteral("kestrelio.desktop"));
    }

    // A file of the same name that the program did not write stays; one an earlier version wrote is replaced.
    void filesOfOthersStay_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("kept");
        QTest::newRow("entry made by hand")
            << QStringLiteral("applications/kestrelio.desktop")
            << QByteArray("[Desktop Entry]\nType=Application\nName=Mine\nExec=/usr/local/bin/kestrelio --x %U\n") << true;
        QTest::newRow("thumbnailer entry made by hand")
            << QStringLiteral("thumbnailers/kestrelio.thumbnailer")
            << QByteArray("[Thumbnailer Entry]\nExec=/usr/local/bin/other -s %s %u %o\nMimeType=application/x-kescapture;\n")
            << true;
        QTest::newRow("entry an earlier version wrote")
            << QStringLiteral("applications/kestrelio.desktop")
            << QByteArray("[Desktop Entry]\nType=Application\nName=Kestrelio\nComment=Capture, annotate and share screenshots\n"
                          "Exec=/old/kestrelio %U\nTerminal=false\nCategories=Graphics;\n"
                          "MimeType=x-scheme-handler/kestrelio;application/x-kescapture;image/png;\n")
            << false;
    }

    void filesOfOthersStay()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(bool, kept);
        const QString path = m_folder->filePath(QStringLiteral("data/") + file);
        QVERIFY(writeFile(path, content));
        QVERIFY(registerProgram(programIn(QStringLiteral("bin"), true)));
        // Both directions in one check: with kept true the bytes must match, with kept false they
        // must differ. The existence check after it is needed because a deleted file would read as
        // empty and so pass as replaced.
        QCOMPARE(readFile(path) == content, kept);
        QVERIFY(QFileInfo::exists(path));
        if (!kept)
            QCOMPARE(defaultFor(QStringLiteral("image/png")), kViewer);
    }

    // The entry names the thumbnailer beside the program that registered last, and goes with it.
    void theThumbnailerBesideTheProgramIsRegistered()
    {
        const QString entryPath = DesktopRegistration::thumbnailerEntryPath();
        const QString first = programIn(QStringLiteral("first"), true);
        QVERIFY(registerProgram(first));
        // TryExec, Exec and MimeType, read as the thumbnail services read them.
        const auto entryOf = [&entryPath] {
            const QStringList lines = QString::fromUtf8(readFile(entryPath)).split(QLatin1Char('\n'));
            QStringList values;
            for (const QString& key : {QStringLiteral("TryExec="), QStringLiteral("Exec="), QStringLiteral("MimeType=")}) {
                // Matching at the start of the line keeps Exec= from hitting TryExec=. A missing
                // key adds an empty string, so the positions stay fixed: 0 is TryExec, 1 is Exec
                // and 2 is MimeType.
                const auto line = std::find_if(lines.cbegin(), lines.cend(),
                                               [&key](const QString& l) { return l.startsWith(key); });
                values.append(line == lines.cend() ? QString() : DesktopEntry::unescape(line->mid(key.size())));
            }
            return values;
        };
        // The header and its line break are exactly 20 bytes, so the group has to open the file.
        QCOMPARE(readFile(entryPath).left(20), QByteArray("[Thumbnailer Entry]\n"));
        const QString firstThumbnailer = QFileInfo(first).absolutePath() + QStringLiteral("/kestrelio-thumbnailer");
        QCOMPARE(entryOf(), (QStringList{firstThumbnailer, firstThumbnailer + QStringLiteral(" -s %s %u %o"),
                                         QStringLiteral("application/x-kescapture;")}));

        // The space in the folder name makes quoting necessary in Exec but not in TryExec, so Exec
        // is compared after command() has split it.
        const QString second = programIn(QStringLiteral("second dir"), true);
        QVERIFY(registerProgram(second));
        const QString secondThumbnailer = QFileInfo(second).absolutePath() + QStringLiteral("/kestrelio-thumbnailer");
        QCOMPARE(entryOf().first(), secondThumbnailer);
        QCOMPARE(DesktopEntryExec::command(entryOf().at(1)).first(), secondThumbnailer);

        // Registering a program with no thumbnailer beside it removes the entry, although the
        // second program's thumbnailer still exists.
        QVERIFY(registerProgram(programIn(QStringLiteral("alone"), false)));
        QVERIFY(!QFileInfo::exists(entryPath));
    }

    // The Exec value runs exactly the program, whatever its path holds.
    void theProgramPathIsQuoted_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("plain") << QStringLiteral("/usr/bin/kestrelio");
        QTest::newRow("space") << QStringLiteral("/home/a b/kestrelio");
        // Double quote, dollar, backslash and backtick need a backslash inside a quoted Exec
        // argument, and the entry's string escaping adds a second layer on top.
        QTest::newRow("quote and dollar") << QStringLiteral("/home/\"q\"/$HOME/kestrelio");
        QTest::newRow("backslash and backtick") << QStringLiteral("/home/back\\slash/`x`/kestrelio");
        // A percent sign starts a field code in Exec, so a literal one has to be doubled: 100% is
        // written 100%%.
        QTest::newRow("percent") << QStringLiteral("/home/100%/kestrelio");
    }

    void theProgramPathIsQuoted()
    {
        QFETCH(QString, program);
        QVERIFY(registerProgram(program));
        const DesktopEntry entry(DesktopRegistration::desktopEntryPath());
        const QString file = QStringLiteral("/tmp/a b.png");
        // command() undoes the quoting and puts the file in place of %U. Exactly two arguments
        // must come out, so a space in either path may not split it.
        QCOMPARE(DesktopEntryExec::command(entry.value(QStringLiteral("Exec")), file, {},
                                           DesktopEntryExec::UrlCode::Path),
                 (QStringList{program, file}));
        QCOMPARE(runTool(QStringLiteral("desktop-file-validate"), {DesktopRegistration::desktopEntryPath()}), QString());
    }

    void anExistingChoiceStays()
    {
        QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("data/applications")));
        QFile other(m_folder->filePath(QStringLiteral("data/applications/other.desktop")));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("[Desktop Entry]\nType=Application\nName=Other\nExec=/bin/true %U\nMimeType=x-scheme-handler/kestrelio;\n");
        // Closing flushes the buffered text, so that the tools started by the registration can
        // read it.
        other.close();
        QFile choices(m_folder->filePath(QStringLiteral("config/mimeapps.list")));
        QVERIFY(choices.open(QIODevice::WriteOnly));
        choices.write("[Default Applications]\nx-scheme-handler/kestrelio=other.desktop\n");
        choices.close();
        QVERIFY(registerProgram(QStringLiteral("/usr/bin/kestrelio")));
        QCOMPARE(schemeHandler(), QStringLiteral("other.desktop"));
    }

    void identicalFilesAreNotRewritten()
    {
        QVERIFY(registerProgram(QStringLiteral("/usr/bin/kestrelio")));
        const QString entry = DesktopRegistration::desktopEntryPath();
        const QString package = DesktopRegistration::mimePackagePath();
        const auto entryBefore = identity(entry);
        const auto packageBefore = identity(package);
        // Without this, two files that were never written would both give {0, 0} and pass as
        // unchanged.
        QVERIFY(entryBefore.first != 0 && packageBefore.first != 0);
        QVERIFY(registerProgram(QStringLiteral("/usr/bin/kestrelio")));
        QCOMPARE(identity(entry), entryBefore);
        QCOMPARE(identity(package), packageBefore);

        // A moved program rewrites the entry only.
        QVERIFY(registerProgram(QStringLiteral("/opt/kestrelio")));
        QVERIFY(identity(entry) != entryBefore);
        QCOMPARE(identity(package), packageBefore);
        QCOMPARE(DesktopEntry(entry).value(QStringLiteral("Exec")), QStringLiteral("/opt/kestrelio %U"));
    }

    void missingToolsAreSkipped()
    {
        const QByteArray path = qgetenv("PATH");
        const QTemporaryDir emptyBin;
        // The variable belongs to the whole test process. With only an empty folder in it, none of
        // the tools can be found by name.
        qputenv("PATH", QFile::encodeName(emptyBin.path()));
        const bool done = registerProgram(QStringLiteral("/usr/bin/kestrelio"));
        // PATH is put back before any check, because a failing QVERIFY returns at once and would
        // leave later tests without tools.
        qputenv("PATH", path);
        QVERIFY(done);
        QVERIFY(QFileInfo::exists(DesktopRegistration::desktopEntryPath()));
        QVERIFY(QFileInfo::exists(DesktopRegistration::mimePackagePath()));
        // The entry and the package are there without help from the tools. These three files
        // depend on the tools, so their absence shows that none ran.
        QVERIFY(!QFileInfo::exists(m_folder->filePath(QStringLiteral("config/mimeapps.list"))));
        QVERIFY(!QFileInfo::exists(m_folder->filePath(QStringLiteral("data/applications/mimeinfo.cache"))));
        QVERIFY(!QFileInfo::exists(m_folder->filePath(QStringLiteral("data/mime/mime.cache"))));
    }

    // The running program registers itself; the desktop's opener (which wants a display) then hands a
    // URL of the scheme to it through a second launch.
    void theDesktopOpenerReachesTheRunningProgram()
    {
        QVERIFY(QDir(m_folder->path()).mkpath(QStringLiteral("runtime")));
        QVERIFY(QFile::setPermissions(m_folder->filePath(QStringLiteral("runtime")),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        // A copy of this process's environment, so the XDG folders set in freshFolders() are in it
        // too. The program and the opener both get it and so share the registration and the
        // runtime folder.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("HOME"), m_folder->path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_folder->filePath(QStringLiteral("runtime")));
        environment.insert(QStringLiteral("KESTRELIO_LOG_LEVEL"), QStringLiteral("DEBUG"));
        QProcess primary;
        primary.setProcessEnvironment(environment);
        primary.setProcessChannelMode(QProcess::MergedChannels);
        primary.start(QStringLiteral(KESTRELIO_EXECUTABLE), {});
        QByteArray output;
        // readAll() empties the process's buffer, so the text is collected in output; a line that
        // came in during an earlier wait is still found.
        const auto waitFor = [&](const QByteArray& text, int timeoutMs) {
            return QTest::qWaitFor([&] {
                output += primary.readAll();
                return output.contains(text);
            }, timeoutMs);
        };
        QVERIFY2(waitFor("Primary instance started", 20000), output.constData());
        // The start message doesn't mean that the registration has ended, so the answer is asked
        // for repeatedly.
        QTRY_COMPARE_WITH_TIMEOUT(schemeHandler(), QStringLiteral("kestrelio.desktop"), 15000);
        QVERIFY(DesktopEntry(DesktopRegistration::desktopEntryPath()).value(QStringLiteral("Exec"))
                    .startsWith(QFileInfo(QStringLiteral(KESTRELIO_EXECUTABLE)).absoluteFilePath()));
        QCOMPARE(defaultFor(QStringLiteral("image/png")), kViewer);
        // The file manager's thumbnail service finds the built thumbnailer without an install. The scheme's
        // handler can show before this entry is written: the desktop's query also finds the desktop entry itself.
        QTRY_VERIFY_WITH_TIMEOUT(
            readFile(DesktopRegistration::thumbnailerEntryPath())
                .contains("TryExec=" + QFile::encodeName(QFileInfo(QStringLiteral(THUMBNAILER_PATH)).absoluteFilePath())),
            15000);
        TumblerSession tumbler(m_folder->filePath(QStringLiteral("no prefix")), m_folder->filePath(QStringLiteral("data")));
        QString error;
        QVERIFY2(tumbler.start(&error), qPrintable(error));
        QVERIFY(tumbler.supportedMimeTypes().contains(DesktopRegistration::DocumentMimeType));

        QProcess opener;
        opener.setProcessEnvironment(environment);
        opener.setProcessChannelMode(QProcess::MergedChannels);
        opener.start(QStringLiteral("xdg-open"), {QStringLiteral("kestrelio://anything?from=desktop")});
        QVERIFY2(waitFor("Received URL via IPC: \"anything\"", 15000), output.constData());
        // The hand-over can end the opener before the primary's line is read.
        QVERIFY2(opener.state() == QProcess::NotRunning || opener.waitForFinished(10000), opener.readAll().constData());
        QCOMPARE(opener.exitStatus(), QProcess::NormalExit);
        QCOMPARE(opener.exitCode(), 0);
        // Gives an unwanted reaction to the URL time to reach the log, since the check below is
        // for lines that must not appear.
        QTest::qWait(300);
        output += primary.readAll();
        QVERIFY2(!output.contains("Starting capture session") && !output.contains("Legal terms not accepted"), output.constData());
        // The program is still running at this point. It is ended and waited for before the
        // temporary folder it works in is removed.
        primary.kill();
        primary.waitForFinished(5000);
    }

private:
    std::unique_ptr<QTemporaryDir> m_folder;
};

QTEST_GUILESS_MAIN(TestDesktopRegistration)
#include "tst_desktopregistration.moc"
