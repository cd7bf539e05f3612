/*
 * Tests ShareManager alone and then behind ExportManager::shareImage, using real desktop entries
 * and small shell scripts in place of installed programs. initTestCase() builds a private set of
 * XDG folders and points the environment at them, so the list of handlers is the same on each
 * machine. A test opens the panel, picks an entry by its position and reads back the arguments the
 * started script recorded. Completion, failure and cancellation are counted apart, because exactly
 * one of them should answer a panel. init() removes the old record, so its presence means that a
 * program ran in the current row.
 */
#include "documenttestsupport.h"
#include "exportmanager.h"
#include "logger.h"
#include "renderwindow.h"
#include "sharemanager.h"

#include <QApplication>
#include <QImageReader>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QPoint kAnchor(600, 500);

// Missing parent folders are created first, and a short write counts as a failure.
bool writeFile(const QString& path, const QByteArray& contents, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
        return false;
    file.close();
    // The owner's execute bit is added to the existing permissions, so the other bits stay as they
    // are.
    return !executable || file.setPermissions(file.permissions() | QFile::ExeOwner);
}

QStringList recordedArguments(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The script ends each argument with a NUL, so splitting leaves one empty string at the end:
    // "editor", NUL, path, NUL gives three parts, and the last is dropped. NUL is the one byte an
    // argument cannot contain, which keeps spaces and quotes intact.
    QStringList arguments = QString::fromUtf8(file.readAll()).split(QLatin1Char('\0'));
    arguments.removeLast();
    return arguments;
}

}

// Shares through desktop entries under private XDG folders, whose programs record their arguments.
class tst_ExportShare : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        Logger::s_logLevel = Logger::Warn;
        QVERIFY(m_root.isValid());
        const QString record = m_root.filePath("bin/record");
        // The script writes to a .tmp name and renames it when done, so a test that waits for this
        // path to exist never reads half a record.
        m_recorded = m_root.filePath("recorded");
        // Each program writes its arguments, NUL-separated, where the test reads them.
        QVERIFY(writeFile(record, "#!/bin/sh\nprintf '%s\\0' \"$@\" > " + QFile::encodeName(m_recorded) + ".tmp && mv "
                                      + QFile::encodeName(m_recorded) + ".tmp " + QFile::encodeName(m_recorded) + "\n",
                          true));
        // Passes its arguments on to the recording script, so the Email entry can be checked like
        // the others. It is found through PATH, which is set further down.
        QVERIFY(writeFile(m_root.filePath("bin/xdg-email"), "#!/bin/sh\nexec " + QFile::encodeName(record) + " \"$@\"\n", true));
        const QByteArray exec = QFile::encodeName(record);
        // In a desktop entry %U stands for a list of URLs and %c for the translated name, so this
        // program is expected to receive an encoded URL and "Viewer".
        QVERIFY(writeFile(m_root.filePath("data/applications/viewer.desktop"),
                          "[Desktop Entry]\nType=Application\nName=Viewer\nIcon=viewer\nExec=" + exec
                              + " viewer %U --title %c\nMimeType=image/png;image/jpeg;\n"));
        // %f stands for a single local path, not a URL. The first word, "editor", tells the record
        // apart from the viewer's.
        QVERIFY(writeFile(m_root.filePath("data/applications/editor.desktop"),
                          "[Desktop Entry]\nType=Application\nName=Editor\nExec=" + exec
                              + " editor %f\nMimeType=image/png;image/jpeg;\n"));
        // Declared for PNG only, so it is offered for the shared PNG but not for a JPEG, and its
        // program does not exist.
        QVERIFY(writeFile(m_root.filePath("data/applications/broken.desktop"),
                          "[Desktop Entry]\nType=Application\nName=Broken\nExec=/nonexistent/program %f\n"
                          "MimeType=image/png;\n"));
        // Names a default for PNG, which puts Editor ahead of the alphabetical order.
        QVERIFY(writeFile(m_root.filePath("config/mimeapps.list"), "[Default Applications]\nimage/png=editor.desktop\n"));
        // The MIME database is found through the data folders too.
        QVERIFY(QDir().mkpath(m_root.filePath("system")));
        // Only the MIME database is linked in. Naming the real system data folder would also bring
        // in the machine's own desktop entries.
        QVERIFY(QFile::link(QStringLiteral("/usr/share/mime"), m_root.filePath("system/mime")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_root.filePath("config")));
        // This folder is never created, so no system-wide default applications mix into the list.
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(m_root.filePath("sysconfig")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_root.filePath("data")));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(m_root.filePath("system")));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_root.filePath("runtime")));
        QVERIFY(QDir().mkpath(m_root.filePath("runtime")));
        // The runtime folder has to be accessible to its owner alone, as the XDG base directory
        // specification demands.
        QFile::setPermissions(m_root.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The private folder comes first so that its xdg-email wins; the system folders stay
        // because the script needs mv.
        qputenv("PATH", QFile::encodeName(m_root.filePath("bin")) + ":/usr/bin:/bin");
        // The space and both kinds of quotes would break a command line that is split or quoted
        // wrongly on its way to the program.
        m_shared = m_root.filePath("a b \"quoted\" 'x'.png");
        QImage image(60, 40, QImage::Format_RGB32);
        image.fill(Qt::magenta);
        QVERIFY(image.save(m_shared));
    }

    void init()
    {
        // Without this, a record left by the previous row would end the wait at once and supply
        // the wrong arguments.
        QFile::remove(m_recorded);
        m_anchorWindow = std::make_unique<QWindow>();
        m_anchorWindow->setGeometry(100, 100, 300, 200);
        m_anchorWindow->show();
        // The panel needs a window that is really on the screen to anchor to.
        QVERIFY(QTest::qWaitForWindowExposed(m_anchorWindow.get()));
    }

    void cleanup()
    {
        m_anchorWindow.reset();
    }

    void shareIsAvailable()
    {
        QVERIFY(ShareManager().isShareAvailable());
    }

    // No widget menu of its own: the window that asked draws the entries.
    void panelAsksForTheHandlersAtTheAnchor()
    {
        ShareManager share;
        QSignalSpy requested(&share, &ShareManager::panelRequested);
        share.showSharePanel(m_shared, m_anchorWindow.get(), kAnchor);
        QCOMPARE(requested.count(), 1);
        // The default handler comes first, the others follow by name, and Email closes the list.
        const QStringList entries{"Editor", "Broken", "Viewer", "Email"};
        QCOMPARE(requested.first().at(0).toStringList(), entries);
        QCOMPARE(requested.first().at(1).value<QWindow*>(), m_anchorWindow.get());
        QCOMPARE(requested.first().at(2).toPoint(), kAnchor);
        QCOMPARE(share.entries(), entries);
        QVERIFY(!QApplication::activePopupWidget());
    }

    void chosenEntryReceivesItsArguments_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<QStringList>("arguments");
        // initTestCase() runs before the data functions, so m_shared is already set. The encoded
        // form writes the space as %20.
        const QString url = QString::fromUtf8(QUrl::fromLocalFile(m_shared).toEncoded());
        QTest::newRow("file URL and name") << "Viewer" << QStringList{"viewer", url, "--title", "Viewer"};
        QTest::newRow("file path") << "Editor" << QStringList{"editor", m_shared};
        // Email has no desktop entry here; the file is passed to xdg-email with --attach.
        QTest::newRow("Email") << "Email" << QStringList{"--attach", m_shared};
    }

    void chosenEntryReceivesItsArguments()
    {
        QFETCH(QString, service);
        QFETCH(QStringList, arguments);
        ShareManager share;
        QSignalSpy completed(&share, &ShareManager::shareCompleted);
        QSignalSpy failed(&share, &ShareManager::shareFailed);
        QSignalSpy cancelled(&share, &ShareManager::shareCancelled);
        share.showSharePanel(m_shared, m_anchorWindow.get(), kAnchor);
        choose(share, service);
        QTRY_COMPARE(completed.count(), 1);
        QCOMPARE(completed.first().first().toString(), service);
        // Completion reports that the program was started, not that it finished, so the record is
        // waited for separately.
        QTRY_VERIFY(QFile::exists(m_recorded));
        QCOMPARE(recordedArguments(m_recorded), arguments);
        // Gives a late failure or cancellation time to arrive before both counts are expected to
        // be zero.
        QTest::qWait(50);
        QCOMPARE(failed.count(), 0);
        QCOMPARE(cancelled.count(), 0);
        QVERIFY(share.entries().isEmpty());
        // The list is empty after the choice, so row 0 no longer exists and a second click must
        // not start the program again.
        share.choose(0);
        QTest::qWait(50);
        QCOMPARE(completed.count(), 1);
    }

    void programThatCannotStartFails()
    {
        ShareManager share;
        QSignalSpy completed(&share, &ShareManager::shareCompleted);
        QSignalSpy failed(&share, &ShareManager::shareFailed);
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("Share failed: /nonexistent/program")));
        share.showSharePanel(m_shared, m_anchorWindow.get(), kAnchor);
        choose(share, QStringLiteral("Broken"));
        QTRY_COMPARE(failed.count(), 1);
        // The user sees the entry's name, while the log line names the program's path.
        QCOMPARE(failed.first().first().toString(), QStringLiteral("Could not open Broken"));
        QCOMPARE(completed.count(), 0);
    }

    // Rows: what the menu reports, in order; a menu reports its closing before the entry that closed it.
    void closingTheMenu_data()
    {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<int>("completions");
        QTest::addColumn<int>("cancellations");
        // Closing without a choice is one cancellation, and the next row expects the same for a
        // repeated close.
        QTest::newRow("closed") << QStringList{"close"} << 0 << 1;
        QTest::newRow("closed twice") << QStringList{"close", "close"} << 0 << 1;
        // The close arrives first but must not count as a cancellation yet, because the choice
        // that caused it follows.
        QTest::newRow("closed, then the entry") << QStringList{"close", "Editor"} << 1 << 0;
        QTest::newRow("the entry, then closed") << QStringList{"Editor", "close"} << 1 << 0;
        // An index beyond the list is ignored without a failure, so the panel stays open and the
        // close still cancels it.
        QTest::newRow("a row that is not there") << QStringList{"99", "close"} << 0 << 1;
    }

    void closingTheMenu()
    {
        QFETCH(QStringList, answers);
        QFETCH(int, completions);
        QFETCH(int, cancellations);
        ShareManager share;
        QSignalSpy completed(&share, &ShareManager::shareCompleted);
        QSignalSpy failed(&share, &ShareManager::shareFailed);
        QSignalSpy cancelled(&share, &ShareManager::shareCancelled);
        share.showSharePanel(m_shared, m_anchorWindow.get(), kAnchor);
        // The answers follow each other without a return to the event loop, as a menu would send
        // them, so a postponed cancellation is still pending when the next one arrives.
        for (const QString& answer : answers) {
            if (answer == QLatin1String("close"))
                share.cancel();
            else if (answer == QLatin1String("99"))
                share.choose(99);
            else
                choose(share, answer);
        }
        // A fixed wait and not a QTRY, because zero counts would satisfy a QTRY before any
        // postponed signal was delivered.
        QTest::qWait(50);
        QCOMPARE(completed.count(), completions);
        QCOMPARE(cancelled.count(), cancellations);
        QCOMPARE(failed.count(), 0);
    }

    // The close of the first menu, reported late, cancels nothing of the second.
    void secondPanelReplacesTheFirst()
    {
        ShareManager share;
        QSignalSpy completed(&share, &ShareManager::shareCompleted);
        QSignalSpy cancelled(&share, &ShareManager::shareCancelled);
        share.showSharePanel(m_shared, m_anchorWindow.get(), kAnchor);
        share.cancel();
        // Opened before events run, so the first panel's cancellation is still pending and has to
        // be dropped.
        share.showSharePanel(m_shared, m_anchorWindow.get(), kAnchor + QPoint(50, 0));
        QTest::qWait(50);
        QCOMPARE(cancelled.count(), 0);
        // The second panel must still be usable after the dropped cancellation.
        choose(share, QStringLiteral("Editor"));
        QTRY_COMPARE(completed.count(), 1);
        QTest::qWait(50);
        QCOMPARE(completed.count(), 1);
        QCOMPARE(cancelled.count(), 0);
    }

    void panelRefused_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("window");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty path") << "" << true << "No file to share";
        // Both arguments are bad here; the path's message shows that the path is checked before
        // the window.
        QTest::newRow("empty path and no window") << "" << false << "No file to share";
        QTest::newRow("no window") << "shared" << false << "No window to anchor share panel";
        QTest::newRow("missing file") << "missing" << true << "File does not exist for sharing";
    }

    void panelRefused()
    {
        QFETCH(QString, file);
        QFETCH(bool, window);
        QFETCH(QString, error);
        // "shared" selects the existing picture, an empty text gives an empty path, and anything
        // else gives a name that is never created.
        const QString path = file == QLatin1String("shared") ? m_shared
            : file.isEmpty()                                 ? QString()
                                                             : m_root.filePath(QStringLiteral("deleted.png"));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("filePath is empty|window is null|File does not exist")));
        ShareManager share;
        QSignalSpy failed(&share, &ShareManager::shareFailed);
        share.showSharePanel(path, window ? m_anchorWindow.get() : nullptr, kAnchor);
        // Checked with no events in between, so a refusal is reported before showSharePanel()
        // returns.
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.first().first().toString(), error);
        QVERIFY(share.entries().isEmpty());
    }

    void shareImageHandsTheRenderedFileOver_data()
    {
        QTest::addColumn<bool>("withDocument");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("no document, JPEG") << false << "JPEG" << "Shot.jpg" << QByteArray("jpeg");
        // Only the last part of the name may be used: "../../Shot.png" has to end up as Shot.png
        // in the share folder, not two levels above it.
        QTest::newRow("no document, a name with folders") << false << "PNG" << "../../Shot.png" << QByteArray("png");
        QTest::newRow("document, PNG") << true << "PNG" << "Shot.png" << QByteArray("png");
    }

    void shareImageHandsTheRenderedFileOver()
    {
        QFETCH(bool, withDocument);
        QFETCH(QString, format);
        QFETCH(QString, fileName);
        QFETCH(QByteArray, written);
        RenderWindow window;
        QVERIFY(window.show());
        ExportManager manager;
        // At DPI 1 the shared file has the item's own size, 400 x 300.
        manager.setExportDPI(1.0);
        QSignalSpy requested(&manager, &ExportManager::sharePanelRequested);
        std::unique_ptr<Document> document;
        if (withDocument) {
            // The document is declared after the manager, so it is destroyed before it when the
            // test ends.
            document = DocumentTestSupport::makeDocument();
            manager.setActiveDocument(document.get());
        }
        QSignalSpy failed(&manager, &ExportManager::exportFailed);
        QSignalSpy completed(&manager, &ExportManager::exportCompleted);
        manager.shareImage(window.item(), 1.0, format, m_anchorWindow.get(), kAnchor, fileName);
        QTRY_COMPARE(requested.count(), 1);
        const QStringList entries = requested.first().at(0).toStringList();
        // PNG and JPEG have different handler lists, since Broken takes only PNG, so only what
        // both have in common is checked.
        QVERIFY2(entries.contains(QStringLiteral("Editor")) && entries.last() == QLatin1String("Email"),
                 qPrintable(entries.join(QLatin1Char(','))));
        QCOMPARE(requested.first().at(1).value<QWindow*>(), m_anchorWindow.get());
        QCOMPARE(requested.first().at(2).toPoint(), kAnchor);
        // The ShareManager is a child of the export manager. The QPointer turns null when it is
        // deleted, which the end of the test waits for.
        const QPointer<ShareManager> guarded(manager.findChild<ShareManager*>());
        QVERIFY(guarded);
        // The busy state covers the render only and is over while the menu waits for an answer.
        QVERIFY(!manager.isExporting());
        manager.chooseShareEntry(int(entries.indexOf(QStringLiteral("Editor"))));
        QTRY_VERIFY(QFile::exists(m_recorded));
        const QStringList arguments = recordedArguments(m_recorded);
        QCOMPARE(arguments.size(), 2);
        // With a document the file lies in the folder of its export cache, otherwise in
        // kestrelio-share under the runtime folder.
        const QString folder = withDocument ? document->exportCache()->folderPath() : m_root.filePath("runtime/kestrelio-share");
        QVERIFY2(arguments.at(1).startsWith(folder + QLatin1Char('/')), qPrintable(arguments.at(1)));
        // The name is taken as given, apart from its folders, because the receiving program may
        // show it to the user.
        QCOMPARE(QFileInfo(arguments.at(1)).fileName(), QFileInfo(fileName).fileName());
        QImageReader reader(arguments.at(1));
        QCOMPARE(reader.format(), written);
        QCOMPARE(reader.read().size(), QSize(400, 300));
        // The helper has to go away by itself once the share is done, or each share would leave
        // one behind.
        QTRY_VERIFY(!guarded);
        QCOMPARE(failed.count(), 0);
        // A share is not reported as an export, so exportCompleted stays silent.
        QCOMPARE(completed.count(), 0);
    }

    void shareImageFailures_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("error");
        QTest::newRow("no content") << "no content" << "No content to share";
        QTest::newRow("no window") << "no window" << "No window for share panel";
        QTest::newRow("window closed during the render") << "closed" << "Window closed before share could complete";
    }

    void shareImageFailures()
    {
        QFETCH(QString, situation);
        QFETCH(QString, error);
        RenderWindow window;
        QVERIFY(window.show());
        ExportManager manager;
        QSignalSpy failed(&manager, &ExportManager::exportFailed);
        // A window that disappears is logged as a warning, while a missing item or window is a
        // critical message.
        if (situation == QLatin1String("closed"))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Window was destroyed")));
        else
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("shareImage: ")));
        manager.shareImage(situation == QLatin1String("no content") ? nullptr : window.item(), 1.0, QStringLiteral("PNG"),
                           situation == QLatin1String("no window") ? nullptr : m_anchorWindow.get(), kAnchor,
                           QStringLiteral("Shot.png"));
        // shareImage() has returned but no events have run, so the window disappears while the
        // render is still under way.
        if (situation == QLatin1String("closed"))
            m_anchorWindow.reset();
        QTRY_COMPARE(failed.count(), 1);
        QCOMPARE(failed.first().first().toString(), error);
        // A failed share must not leave a helper behind under the manager.
        QVERIFY(!manager.findChild<ShareManager*>());
        QVERIFY(!manager.isExporting());
    }

private:
    // Finds the row by its text, because the position differs between lists. An unknown text fails
    // the test and returns before an index of -1 is passed on.
    static void choose(ShareManager& share, const QString& text)
    {
        const int index = int(share.entries().indexOf(text));
        QVERIFY2(index >= 0, qPrintable(QStringLiteral("no entry %1").arg(text)));
        share.choose(index);
    }

    QTemporaryDir m_root;
    QString m_recorded;
    QString m_shared;
    std::unique_ptr<QWindow> m_anchorWindow;
};

QTEST_MAIN(tst_ExportShare)
#include "tst_exportshare.moc"
