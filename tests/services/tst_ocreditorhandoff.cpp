/*
 * Runs OCR with scripted text lines and checks how the result reaches an external text editor:
 * which program starts, what its file holds, and when that file is removed. The editors are shell
 * scripts that write their arguments to record files, and the tests wait for these because an
 * editor runs as a separate process. The scripts and a default application for plain text are
 * installed once; records, hand-off files and the configured editor are reset before each test.
 * Destroying the OCR service stands for quitting the program, and constructing one stands for
 * starting it.
 */
#include "crossplatformmanager.h"
#include "logger.h"
#include "ocrrunrecorder.h"
#include "ocrservice.h"
#include "privatefoldersmain.h"
#include "scriptedtextdetector.h"
#include "settingsmanager.h"

#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// These are the script file names and also the base of their records: "default-editor" writes
// "default-editor.args".
const QString kDefaultEditor = QStringLiteral("default-editor");
const QString kCustomEditor = QStringLiteral("custom-editor");

// A file that cannot be opened reads as empty, so a comparison with real text fails for a missing
// file as well as for wrong contents.
QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool writeText(const QString& path, const QString& text)
{
    QFile file(path);
    // write() returns -1 on error and the byte count otherwise, so writing an empty text counts as
    // success.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) >= 0;
}

// The time can be set only on an open file. ReadWrite without truncation keeps the contents.
bool setModified(const QString& path, const QDateTime& time)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.setFileTime(time, QFileDevice::FileModificationTime);
}

// Names have a resolution of one second: a run at 14:07:09 ends in "-140709.txt", and a second run
// within that second gets the same name.
QString handOffName(const QDateTime& time)
{
    return QStringLiteral("kestrelio-ocr-%1.txt").arg(time.toString(QStringLiteral("yyyyMMdd-HHmmss")));
}

// The names a hand-off starting within the next seconds can take.
QStringList upcomingHandOffNames()
{
    const QDateTime now = QDateTime::currentDateTime();
    QStringList names;
    // Twelve names, from one second back to ten seconds ahead. A hand-off that starts later than
    // that takes a name outside the list.
    for (int second = -1; second <= 10; ++second)
        names.append(handOffName(now.addSecs(second)));
    return names;
}

// The text is escaped because it contains paths and dots that must match literally, while the
// start stays open for whatever precedes the level. Qt Test fails a test whose announced message
// does not arrive, so passing this to ignoreMessage() also asserts the warning.
QRegularExpression warningLine(const QString& text)
{
    return QRegularExpression(QStringLiteral("\\[WARN \\] \\[OcrService\\] %1$").arg(QRegularExpression::escape(text)));
}

// Points the temporary folder elsewhere while it lives.
class TemporaryFolderOverride
{
public:
    // On Unix QDir::tempPath() reads TMPDIR when called, so the change takes effect at once. The
    // initializer saves the old value before the body overwrites it.
    explicit TemporaryFolderOverride(const QString& path)
        : m_previous(qgetenv("TMPDIR"))
    {
        qputenv("TMPDIR", QFile::encodeName(path));
    }
    ~TemporaryFolderOverride() { qputenv("TMPDIR", m_previous); }

private:
    // A copy would put the old value back a second time, possibly while another override is in
    // force.
    Q_DISABLE_COPY_MOVE(TemporaryFolderOverride)
    QByteArray m_previous;
};

}

class TestOcrEditorHandOff : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_tools.isValid());
        // The scripts write their records into this folder and do not create it themselves.
        QVERIFY(QDir(m_tools.path()).mkpath(QStringLiteral("records")));
        QVERIFY(writeEditor(kDefaultEditor));
        QVERIFY(writeEditor(kCustomEditor));

        // The desktop's default application for plain text is the default editor above.
        const QString applications = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications");
        // XDG_DATA_HOME and XDG_CONFIG_HOME must already point to private folders, since an
        // application entry and a list of default applications are written there. With an empty
        // variable the paths would start at the root folder.
        QVERIFY(QDir().mkpath(applications));
        QVERIFY(writeText(applications + QStringLiteral("/kestrelio-test-editor.desktop"),
                          QStringLiteral("[Desktop Entry]\nType=Application\nName=Test editor\nExec=%1 %f\nMimeType=text/plain;\n")
                              .arg(editorPath(kDefaultEditor))));
        // The list refers to the entry by its file name in the applications folder, so the two
        // names must stay the same.
        QVERIFY(writeText(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/mimeapps.list"),
                          QStringLiteral("[Default Applications]\ntext/plain=kestrelio-test-editor.desktop\n")));
        // Openers such as xdg-open recognise the desktop by these variables and may pass the file
        // to that desktop's own tool. A generic desktop makes them go by the MIME list written
        // above, whatever session the tests run in.
        qputenv("XDG_CURRENT_DESKTOP", "X-Generic");
        for (const char* variable : {"KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID", "DESKTOP_SESSION"})
            qunsetenv(variable);

        m_settings.setOcrOpenEditorAfterCopy(true);
        m_settings.setOcrRemoveLineBreaks(false);
    }

    void init()
    {
        // An empty path means that no editor is configured, so the system default is used.
        m_settings.setOcrTextEditorPath(QString());
        QDir records(recordsFolder());
        for (const QString& name : records.entryList(QDir::Files))
            records.remove(name);
        QDir temporary(QDir::tempPath());
        // QDir::System also lists links whose target is gone, which QDir::Files alone leaves out;
        // tests in this class plant links under these names.
        for (const QString& name : temporary.entryList({QStringLiteral("kestrelio-ocr-*")}, QDir::Files | QDir::System))
            temporary.remove(name);
        // Known text makes a run that copies nothing visible, as the clipboard would still read
        // "before".
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    }

    void handOffFileHoldsTheClipboardText()
    {
        Run run(&m_settings, {textLine(0, 0, 50, 20, QStringLiteral("naïve café")), textLine(0, 40, 50, 20, QStringLiteral("second"))});
        // The name drops fractions of a second, so a run at 14:07:09.8 is stamped 14:07:09.0,
        // before it began. Moving the lower bound back by one second allows for this.
        const QDateTime before = QDateTime::currentDateTime().addMSecs(-1000);
        QVERIFY(run.start());
        const QDateTime after = QDateTime::currentDateTime();

        const QStringList arguments = waitForRecord(kDefaultEditor);
        QCOMPARE(arguments.size(), 1);
        const QString path = arguments.first();
        const QRegularExpression name(QStringLiteral("^%1/kestrelio-ocr-(\\d{8}-\\d{6})\\.txt$")
                                          .arg(QRegularExpression::escape(QDir::tempPath())));
        const QRegularExpressionMatch match = name.match(path);
        QVERIFY2(match.hasMatch(), qPrintable(path));
        const QDateTime stamp = QDateTime::fromString(match.captured(1), QStringLiteral("yyyyMMdd-HHmmss"));
        QVERIFY(stamp >= before && stamp <= after);
        // The regions lie at heights 0 and 40 and become two lines. The accented letters show that
        // the file is written as UTF-8.
        QCOMPARE(readText(path), QStringLiteral("naïve café\nsecond"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("naïve café\nsecond"));
        QCOMPARE(run.editorLaunched(), QStringLiteral("true"));
        QVERIFY(!waitForRecord(kCustomEditor, 200).size());
    }

    // A region of blanks counts as no text. The run is reported as failed with the reason
    // "no_text", yet under the tray label the editor still opens, on a file that holds the
    // placeholder.
    void trayCaptureWithoutTextHandsOffThePlaceholder()
    {
        Run run(&m_settings, {textLine(0, 0, 50, 20, QStringLiteral("   "))});
        QVERIFY(run.start(OcrService::TrayCaptureLabel));

        const QStringList arguments = waitForRecord(kDefaultEditor);
        QCOMPARE(arguments.size(), 1);
        QCOMPARE(readText(arguments.first()), QStringLiteral("<KESTRELIO OCR: NO TEXT FOUND>"));
        QCOMPARE(run.recorder.outcomes.first().signal, QStringLiteral("failed"));
        QCOMPARE(run.recorder.analytics.last().value(QStringLiteral("reason")), QVariant(QStringLiteral("no_text")));
        QCOMPARE(run.editorLaunched(), QStringLiteral("true"));
    }

    void configuredEditorGetsTheFile_data()
    {
        QTest::addColumn<QString>("entryName"); // empty: the executable itself is configured
        QTest::addColumn<QString>("exec");
        QTest::addColumn<QStringList>("leadingArguments");

        QTest::newRow("executable file") << QString() << QString() << QStringList();
        // In the Exec texts %1 is replaced by the script's path, while %U and %i are field codes
        // of the desktop entry format. Neither code may reach the editor as an argument: "--wait"
        // and the file must be all it gets.
        QTest::newRow("desktop entry") << QStringLiteral("custom.desktop") << QStringLiteral("%1 --wait %U %i")
                                       << QStringList{QStringLiteral("--wait")};
        // This command has no field code for a file, yet the file must still arrive as the last
        // argument. The program path is quoted and has to be unquoted before the start.
        QTest::newRow("desktop entry, upper-case ending") << QStringLiteral("custom.DESKTOP") << QStringLiteral("\"%1\" -n")
                                                          << QStringList{QStringLiteral("-n")};
    }

    void configuredEditorGetsTheFile()
    {
        QFETCH(QString, entryName);
        QFETCH(QString, exec);
        QFETCH(QStringList, leadingArguments);

        QString configured = editorPath(kCustomEditor);
        if (!entryName.isEmpty()) {
            configured = m_tools.filePath(entryName);
            // The inner arg() puts the script's path into the command and the outer one puts the
            // command into the entry, so field codes such as %U are written unchanged.
            QVERIFY(writeText(configured, QStringLiteral("[Desktop Entry]\nType=Application\nName=Custom\nExec=%1\n")
                                              .arg(exec.arg(editorPath(kCustomEditor)))));
        }
        m_settings.setOcrTextEditorPath(configured);
        Run run(&m_settings, {textLine(0, 0, 50, 20, QStringLiteral("for the custom editor"))});
        QVERIFY(run.start());

        const QStringList arguments = waitForRecord(kCustomEditor);
        QCOMPARE(arguments.mid(0, leadingArguments.size()), leadingArguments);
        // One argument more than the leading ones: the file. For the plain executable that makes
        // it the only argument.
        QCOMPARE(arguments.size(), leadingArguments.size() + 1);
        QCOMPARE(readText(arguments.last()), QStringLiteral("for the custom editor"));
        QCOMPARE(run.editorLaunched(), QStringLiteral("true"));
        // Also rules out that the default editor is started in addition. When all is well this
        // waits the full half second.
        QVERIFY(!waitForRecord(kDefaultEditor, 500).size());
    }

    void unusableEditorFallsBackToTheDefault_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("contents"); // empty: nothing is created
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("warning");

        // The expected warning depends on the path: if nothing exists there the editor is "not
        // found", and if something exists but cannot be started it "failed to launch".
        const QString notFound = QStringLiteral("Configured OCR editor not found, using system default: %1");
        const QString failed = QStringLiteral("Configured OCR editor failed to launch, falling back to default: %1");
        QTest::newRow("missing") << QStringLiteral("missing-editor") << QString() << 0 << notFound;
        QTest::newRow("missing desktop entry") << QStringLiteral("missing.desktop") << QString() << 0 << notFound;
        QTest::newRow("file that is not executable") << QStringLiteral("notes") << QStringLiteral("#!/bin/sh\n") << 0644 << failed;
        // The literal is split because a hexadecimal escape takes every hex digit that follows, so
        // "\x7fE" would read the E as part of the number.
        QTest::newRow("executable that cannot run") << QStringLiteral("broken-editor") << QStringLiteral("\x7f""ELF garbage")
                                                    << 0755 << failed;
        // Contents of a single slash tell the test to create a folder. It has its execute bits
        // set, but it is not a program.
        QTest::newRow("folder") << QStringLiteral("folder") << QStringLiteral("/") << 0755 << failed;
        QTest::newRow("desktop entry without Exec") << QStringLiteral("noexec.desktop")
                                                    << QStringLiteral("[Desktop Entry]\nType=Application\nName=x\n") << 0644
                                                    << failed;
        QTest::newRow("desktop entry of a missing program")
            << QStringLiteral("gone.desktop") << QStringLiteral("[Desktop Entry]\nExec=/nonexistent/editor %f\n") << 0644 << failed;
    }

    void unusableEditorFallsBackToTheDefault()
    {
        QFETCH(QString, name);
        QFETCH(QString, contents);
        QFETCH(int, mode);
        QFETCH(QString, warning);

        const QString configured = m_tools.filePath(name);
        if (contents == QStringLiteral("/")) {
            QVERIFY(QDir().mkpath(configured));
        } else if (!contents.isEmpty()) {
            QVERIFY(writeText(configured, contents));
            // Sets the exact mode, whatever the umask gave the new file; the rows differ in
            // whether the execute bits are set.
            QCOMPARE(::chmod(QFile::encodeName(configured).constData(), mode_t(mode)), 0);
        }
        m_settings.setOcrTextEditorPath(configured);
        Run run(&m_settings, {textLine(0, 0, 50, 20, QStringLiteral("fallback"))});
        // The message must be announced before the run that logs it.
        QTest::ignoreMessage(QtWarningMsg, warningLine(warning.arg(configured)));
        QVERIFY(run.start());

        const QStringList arguments = waitForRecord(kDefaultEditor);
        QCOMPARE(arguments.size(), 1);
        QCOMPARE(readText(arguments.first()), QStringLiteral("fallback"));
        QCOMPARE(run.editorLaunched(), QStringLiteral("true"));
    }

    void editorThatNeverStartsStillCompletes()
    {
        const QString missing = m_tools.filePath(QStringLiteral("missing-editor"));
        m_settings.setOcrTextEditorPath(missing);
        QTemporaryDir emptyPath;
        const QByteArray path = qgetenv("PATH");
        // A PATH with just an empty folder keeps the default opener from being found, so the
        // fallback fails as well as the configured editor.
        qputenv("PATH", QFile::encodeName(emptyPath.path()));
        Run run(&m_settings, {textLine(0, 0, 50, 20, QStringLiteral("stays on the clipboard"))});
        QTest::ignoreMessage(QtWarningMsg, warningLine(QStringLiteral("Configured OCR editor not found, using system default: %1").arg(missing)));
        QTest::ignoreMessage(QtWarningMsg, warningLine(QStringLiteral("Failed to launch text editor; text is in clipboard")));
        // The result is kept and checked after PATH is back, since a failing QVERIFY returns at
        // once and would leave later tests without their programs.
        const bool started = run.start();
        qputenv("PATH", path);
        QVERIFY(started);

        // A failed editor does not fail the run: it completes, with the text on the clipboard.
        QCOMPARE(run.recorder.outcomes.first().signal, QStringLiteral("completed"));
        QCOMPARE(run.editorLaunched(), QStringLiteral("false"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("stays on the clipboard"));
        // No editor has the file: it is not left behind.
        QCOMPARE(QDir(QDir::tempPath()).entryList({QStringLiteral("kestrelio-ocr-*")}, QDir::Files), QStringList());
    }

    // The files handed to an editor stay while the program runs and go when it quits; a link planted
    // under a name in the meantime stays, and so does what it points to.
    void handOffFilesGoAtQuit()
    {
        const QDir temporary(QDir::tempPath());
        QStringList handedOff;
        {
            Run run(&m_settings, {textLine(0, 0, 50, 20, QStringLiteral("first"))});
            for (int turn = 0; turn < 2; ++turn) {
                QVERIFY(run.start());
                // value(0) gives an empty string when no editor ran in time, so the next check
                // fails instead of reading past the end of the list.
                handedOff.append(waitForRecord(kDefaultEditor).value(0));
                QVERIFY(QFileInfo(handedOff.last()).isFile());
                // Without this the second turn would find the first turn's record at once and not
                // wait for its own editor.
                QVERIFY(QFile::remove(QDir(recordsFolder()).filePath(kDefaultEditor + QStringLiteral(".args"))));
                // Longer than the one-second resolution of the names, so the second file gets its
                // own name and the count below reaches two.
                QTest::qWait(1100);
            }
            QCOMPARE(temporary.entryList({QStringLiteral("kestrelio-ocr-*.txt")}, QDir::Files).size(), 2);
            QVERIFY(QFile::remove(handedOff.last()));
            // The second hand-off file is swapped for a link while the service still lives. The
            // end of this block destroys the service, which must remove the first file and leave
            // both the link and its target.
            QVERIFY(QFile::link(m_tools.filePath(QStringLiteral("kept.txt")), handedOff.last()));
            QVERIFY(writeText(m_tools.filePath(QStringLiteral("kept.txt")), QStringLiteral("kept")));
        }
        QVERIFY(!QFileInfo::exists(handedOff.first()));
        QVERIFY(QFileInfo(handedOff.last()).isSymLink());
        QCOMPARE(readText(m_tools.filePath(QStringLiteral("kept.txt"))), QStringLiteral("kept"));
        QVERIFY(QFile::remove(handedOff.last()));
    }

    void plantedLinkIsReplacedNotWrittenThrough()
    {
        const QString victim = m_tools.filePath(QStringLiteral("victim.txt"));
        QVERIFY(writeText(victim, QStringLiteral("the user's own file")));
        const QDir temporary(QDir::tempPath());
        const QStringList planted = upcomingHandOffNames();
        // Links to the user's file wait under each name the run can take, so writing through one
        // would overwrite that file.
        for (const QString& name : planted)
            QVERIFY(QFile::link(victim, temporary.filePath(name)));

        Run run(&m_settings, {textLine(0, 0, 50, 20, QStringLiteral("recognised text"))});
        QVERIFY(run.start());
        const QStringList arguments = waitForRecord(kDefaultEditor);

        QCOMPARE(readText(victim), QStringLiteral("the user's own file"));
        QCOMPARE(arguments.size(), 1);
        // Proves that the run did meet a planted link; with another name the checks on the file
        // would say nothing about links.
        QVERIFY(planted.contains(QFileInfo(arguments.first()).fileName()));
        const QFileInfo written(arguments.first());
        QVERIFY(!written.isSymLink());
        QVERIFY(written.isFile());
        QCOMPARE(readText(arguments.first()), QStringLiteral("recognised text"));
        // Only the link under the name used is replaced; the others must still be links.
        for (const QString& name : planted) {
            if (name != written.fileName())
                QVERIFY(QFileInfo(temporary.filePath(name)).isSymLink());
        }
    }

    void nameHeldByAnotherUserFails()
    {
        if (::geteuid() != 0)
            QSKIP("Needs root, to act as another user towards root's files");
        const passwd* nobody = ::getpwnam("nobody");
        QVERIFY(nobody);

        // A sticky folder every user writes to, like /tmp, where root already holds the names.
        const QString root = QFileInfo(QDir::tempPath()).absolutePath();
        QTemporaryDir shared(QDir::tempPath() + QStringLiteral("/shared-XXXXXX"));
        QVERIFY(shared.isValid());
        // The other user must be able to pass through the parent folders. Mode 0711 allows that
        // without letting that user list them.
        for (const QString& folder : {root, QDir::tempPath()})
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0711), 0);
        // With the sticky bit, an ordinary user cannot delete or rename entries owned by someone
        // else, so the names held by root cannot be replaced.
        QCOMPARE(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
        const QStringList held = upcomingHandOffNames();
        for (const QString& name : held)
            QVERIFY(writeText(QDir(shared.path()).filePath(name), QStringLiteral("root's file")));

        // The service is built while TMPDIR still names the usual folder. Its constructor sweeps
        // left-over hand-off files, and with root's rights in the shared folder it would remove
        // the very files that hold the names.
        Run run(&m_settings, {textLine(0, 0, 50, 20, QStringLiteral("held name"))});
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression(QStringLiteral("\\[ERROR\\] \\[OcrService\\] Failed to write temp OCR file: .+$")));
        bool started = false;
        {
            const TemporaryFolderOverride folder(shared.path());
            // Only the effective user changes, so the process can return to root straight after
            // the run. The result is checked later, when both the user and the temporary folder
            // are restored.
            QCOMPARE(::seteuid(nobody->pw_uid), 0);
            started = run.start();
            QCOMPARE(::seteuid(0), 0);
        }
        QVERIFY(started);

        QCOMPARE(run.recorder.outcomes.first().signal, QStringLiteral("completed"));
        QCOMPARE(run.editorLaunched(), QStringLiteral("false"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("held name"));
        for (const QString& name : held)
            QCOMPARE(readText(QDir(shared.path()).filePath(name)), QStringLiteral("root's file"));
        // An unchanged count shows that the failed write left no additional file behind.
        QCOMPARE(QDir(shared.path()).entryList(QDir::Files).size(), held.size());
        QVERIFY(!waitForRecord(kDefaultEditor, 500).size());
    }

    void startUpSweep_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("ageHours");
        QTest::addColumn<QString>("kind"); // "file", "folder" or "link" (to a file as old)
        QTest::addColumn<bool>("kept");

        // The first two rows show that age does not matter: a matching regular file goes whether
        // it is 25 hours old or new. The rest are kept for their name or because they are a folder
        // or a link.
        QTest::newRow("hand-off file 25 hours old") << QStringLiteral("kestrelio-ocr-20250101-101010.txt") << 25 << QStringLiteral("file") << false;
        QTest::newRow("hand-off file of a run just before") << QStringLiteral("kestrelio-ocr-20250101-101010.txt") << 0 << QStringLiteral("file") << false;
        QTest::newRow("other name") << QStringLiteral("notes.txt") << 25 << QStringLiteral("file") << true;
        QTest::newRow("other ending") << QStringLiteral("kestrelio-ocr-20250101-101010.log") << 25 << QStringLiteral("file") << true;
        QTest::newRow("folder of that name") << QStringLiteral("kestrelio-ocr-old.txt") << 25 << QStringLiteral("folder") << true;
        QTest::newRow("symbolic link") << QStringLiteral("kestrelio-ocr-20250101-101010.txt") << 25 << QStringLiteral("link") << true;
    }

    void startUpSweep()
    {
        QFETCH(QString, name);
        QFETCH(int, ageHours);
        QFETCH(QString, kind);
        QFETCH(bool, kept);

        QTemporaryDir folder;
        const QString path = folder.filePath(name);
        // An age of 25 hours moves the time back by 90000 seconds.
        const QDateTime modified = QDateTime::currentDateTime().addSecs(-ageHours * 3600);
        const QString target = folder.filePath(QStringLiteral("target.dat"));
        if (kind == QStringLiteral("folder")) {
            QVERIFY(QDir().mkpath(path));
        } else if (kind == QStringLiteral("link")) {
            QVERIFY(writeText(target, QStringLiteral("target")));
            QVERIFY(setModified(target, modified));
            QVERIFY(QFile::link(target, path));
        } else {
            QVERIFY(writeText(path, QStringLiteral("old text")));
            QVERIFY(setModified(path, modified));
        }

        // The level is static and shared by the whole program, so it is saved and put back. The
        // sweep reports at debug level, and the expected message needs that level to appear.
        const int level = Logger::s_logLevel;
        Logger::s_logLevel = Logger::Debug;
        if (!kept)
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("\\[OcrService\\] Removed 1 left-over OCR temp file\\(s\\)$")));
        {
            // Constructing the service performs the sweep, so the override has to come first. It
            // is also destroyed last, after the service.
            const TemporaryFolderOverride temporary(folder.path());
            OcrService service(nullptr, &m_settings);
        }
        Logger::s_logLevel = level;

        // exists() follows links and is false for one whose target is gone, so isSymLink() is
        // needed to see that the link itself remains. The target is then checked separately.
        QCOMPARE(QFileInfo(path).exists() || QFileInfo(path).isSymLink(), kept);
        if (kind == QStringLiteral("link"))
            QVERIFY(QFileInfo::exists(target));
    }

private:
    // One OCR run over a scripted detector.
    struct Run
    {
        Run(SettingsManager* settings, QList<TextLineRegion> lines)
            : facade(facadeWithDetector(std::make_unique<ScriptedTextDetector>(std::move(lines))))
            , service(facade.get(), settings)
            , recorder(&service)
        {
        }

        // Runs OCR on a blank image and waits for its outcome.
        bool start(const QString& label = QStringLiteral("editor_artboard"))
        {
            // The contents do not matter, as the recognised lines come from the scripted detector.
            QImage image(64, 64, QImage::Format_RGB32);
            image.fill(Qt::white);
            service.performOcr(image, label);
            return recorder.waitForOutcome();
        }

        // Gives "true" or "false" from the last analytics event, or a null string when there was
        // none, so a comparison with "false" does not pass merely because nothing was recorded.
        QString editorLaunched() const
        {
            return recorder.analytics.isEmpty()
                ? QString()
                : recorder.analytics.last().value(QStringLiteral("editor_launched")).toString();
        }

        // The order of these members matters: the service takes the facade's pointer and the
        // recorder the service's, so they are built in this order and destroyed in reverse.
        std::unique_ptr<CrossPlatformManager> facade;
        OcrService service;
        OcrRunRecorder recorder;
    };

    QString recordsFolder() const { return m_tools.filePath(QStringLiteral("records")); }
    QString editorPath(const QString& name) const { return m_tools.filePath(name); }

    // A script that writes its arguments, one a line, to its record once it has run.
    bool writeEditor(const QString& name)
    {
        const QString record = QDir(recordsFolder()).filePath(name + QStringLiteral(".args"));
        // The script writes to a ".part" file and then renames it. A rename within one folder
        // happens in one step, so a record that exists is complete.
        const QString script = QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.part' && mv '%1.part' '%1'\n").arg(record);
        return writeText(editorPath(name), script)
            && ::chmod(QFile::encodeName(editorPath(name)).constData(), 0755) == 0;
    }

    // The arguments the editor was started with, once it has run; empty when it has not within the time.
    QStringList waitForRecord(const QString& name, int timeoutMs = 15000) const
    {
        const QString record = QDir(recordsFolder()).filePath(name + QStringLiteral(".args"));
        // Returns as soon as the record exists and keeps the event loop running meanwhile. A
        // caller that expects no record waits out the whole timeout, so those calls pass a short
        // one.
        if (!QTest::qWaitFor([&] { return QFileInfo::exists(record); }, timeoutMs))
            return {};
        QStringList lines = readText(record).split(QLatin1Char('\n'));
        // The last argument also ends in a line break, so splitting leaves an empty element at the
        // end: "a\n" gives "a" and "".
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    // Holds the scripts, their records and the files that tests create beside them, and is removed
    // along with the test object.
    QTemporaryDir m_tools;
    SettingsManager m_settings;
};

// The tests use the clipboard and images but no widgets, so a QGuiApplication is enough.
KESTRELIO_PRIVATE_FOLDERS_MAIN(QGuiApplication, TestOcrEditorHandOff)

#include "tst_ocreditorhandoff.moc"
