#include "clipboardimagewriter.h"
#include "exportmanager.h"
#include "logger.h"
#include "renderwindow.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <cstdlib>
#include <memory>

#include <unistd.h>
#include <xcb/xcb.h>

namespace {

// Another X client's view of the clipboard; the event loop runs meanwhile, so this process can answer.
QByteArray paste(const QString& target)
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {"-selection", "clipboard", "-t", target, "-o"});
    // Blocking in waitForFinished() here would stop the event loop, and xclip would wait for data
    // this process could not send.
    if (!QTest::qWaitFor([&] { return xclip.state() == QProcess::NotRunning; }, 60000)) {
        xclip.kill();
        xclip.waitForFinished();
        return {};
    }
    // A failed xclip gives an empty array, just as a timeout does, so callers see "nothing pasted"
    // in one form.
    return xclip.exitCode() == 0 ? xclip.readAllStandardOutput() : QByteArray();
}

QStringList pastedTargets()
{
    // TARGETS is the X selection target that asks the owner which formats it offers. xclip prints
    // one name per line, and a failed paste ends up as an empty list.
    return QString::fromLatin1(paste(QStringLiteral("TARGETS"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QImage pastedImage()
{
    const QByteArray png = paste(QStringLiteral("image/png"));
    // Anything without the PNG signature becomes a null image, which fails a comparison with a
    // real one and lets a QTRY_COMPARE try again.
    return png.startsWith("\x89PNG") ? QImage::fromData(png, "PNG") : QImage();
}

// Compared premultiplied, where the PNG round trip is exact.
QImage comparable(const QImage& image)
{
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage filled(const QColor& color)
{
    QImage image(300, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

QImage noise(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    // The fixed seed gives the same pixels in every run.
    QRandomGenerator random(11);
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
        // Format_RGB32 expects 0xff in its top byte, hence the OR on the random value.
        for (int x = 0; x < size.width(); ++x)
            row[x] = random.generate() | 0xff000000u;
    }
    return image;
}

}

// Copies read back by xclip, a separate X client, as a paste in another application would.
class tst_ClipboardCopy : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The variables are set before the first copy, so the files it writes land in temporary
        // folders and not in the user's session. The folders are members because they have to
        // outlast every case.
        Logger::s_logLevel = Logger::Warn;
        QVERIFY(m_config.isValid());
        QVERIFY(m_runtime.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    }

    void cleanup()
    {
        // The order matters: once the workers are done, the short wait turns the event loop so the
        // handlers they queued run now and not in the next case.
        QThreadPool::globalInstance()->waitForDone();
        QTest::qWait(20);
        // Set again here because a failed check returns from backgroundCopies() before it restores
        // the level.
        Logger::s_logLevel = Logger::Warn;
        stopClipboardManager();
    }

    void copyOffersThePngAndItsFile()
    {
        RenderWindow window;
        QVERIFY(window.show());
        QVERIFY(window.rendersWithOpenGL());
        ExportManager manager;
        manager.setExportDPI(1.0);
        QImage rendered;
        // The expected picture comes from the exporter itself at the same scale, so the comparison
        // does not depend on how the scene is rasterised. The callback fills the local variable,
        // which stays null until then.
        manager.contentToImage(window.item(), 1.0, QStringLiteral("clipboard"),
                               [&rendered](const QImage& image) { rendered = image; });
        QTRY_VERIFY(!rendered.isNull());

        // The spy is made after the reference render, so the count of one belongs to the copy.
        QSignalSpy completed(&manager, &ExportManager::exportCompleted);
        manager.copyToClipboard(window.item(), 1.0);
        QTRY_COMPARE(completed.count(), 1);
        QCOMPARE(completed.first().first().toString(), QStringLiteral("clipboard"));
        QVERIFY(!manager.isExporting());

        const QStringList targets = pastedTargets();
        for (const char* target : {"image/png", "text/uri-list", "x-special/gnome-copied-files"})
            QVERIFY2(targets.contains(QLatin1String(target)), qPrintable(targets.join(QLatin1Char(' '))));
        QCOMPARE(comparable(pastedImage()), comparable(rendered));

        const QStringList files = ClipboardImageWriter::clipboardFiles();
        QCOMPARE(files.size(), 1);
        const QByteArray url = QUrl::fromLocalFile(files.first()).toEncoded();
        QCOMPARE(paste(QStringLiteral("text/uri-list")).trimmed(), url);
        QCOMPARE(paste(QStringLiteral("x-special/gnome-copied-files")), "copy\n" + url);
        QCOMPARE(comparable(QImage(files.first())), comparable(rendered));
        // Every text target offered gives the file's path, as a file manager's copy does.
        QVERIFY(targets.contains(QStringLiteral("UTF8_STRING")));
        // UTF8_STRING is required above; the other names are checked just when offered.
        for (const char* target : {"text/plain", "UTF8_STRING", "STRING", "TEXT", "text/plain;charset=utf-8"}) {
            if (targets.contains(QLatin1String(target)))
                QCOMPARE(paste(QLatin1String(target)), QFile::encodeName(files.first()));
        }
    }

    // A copy whose capture is then saved names the saved file, whether the save comes before or after
    // the copy's encode is done; its own file goes. A save of an older copy changes nothing.
    void savedCaptureNamesTheSavedFile_data()
    {
        QTest::addColumn<bool>("savedWhileEncoding");
        QTest::addColumn<bool>("olderCopy");
        QTest::newRow("saved after the copy landed") << false << false;
        QTest::newRow("saved while the copy is encoded") << true << false;
        QTest::newRow("saved capture of an older copy") << false << true;
    }

    void savedCaptureNamesTheSavedFile()
    {
        QFETCH(bool, savedWhileEncoding);
        QFETCH(bool, olderCopy);
        QTemporaryDir captures;
        const QString saved = captures.filePath(QStringLiteral("Capture 1.kescapture"));
        // An empty file will do, as the test looks at its path and its existence and not at its
        // content.
        QFile file(saved);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const QImage image = filled(Qt::darkCyan);
        // The returned number identifies this copy, and pointClipboardAtSavedFile() takes it to
        // tell which copy was saved.
        quint64 copy = ExportManager::copyImageToClipboardAsync(image);
        // The event loop has not turned since the copy began, so its handler has not run yet, even
        // if the worker is already done.
        if (savedWhileEncoding)
            ExportManager::pointClipboardAtSavedFile(copy, saved);
        QThreadPool::globalInstance()->waitForDone();
        QTRY_COMPARE(comparable(pastedImage()), comparable(image));
        // A second copy makes the first number stale. Both files exist until the second copy lands
        // and the first file goes, so a count of one shows the change is complete.
        if (olderCopy) {
            const quint64 older = copy;
            copy = ExportManager::copyImageToClipboardAsync(image);
            QThreadPool::globalInstance()->waitForDone();
            QTRY_COMPARE(ClipboardImageWriter::clipboardFiles().size(), 1);
            ExportManager::pointClipboardAtSavedFile(older, saved);
        } else if (!savedWhileEncoding) {
            ExportManager::pointClipboardAtSavedFile(copy, saved);
        }

        // With a stale number the clipboard must still name the second copy's own file. value(0)
        // gives an empty string for an empty list, which the next check reports.
        const QString named = olderCopy ? ClipboardImageWriter::clipboardFiles().value(0) : saved;
        QVERIFY(!named.isEmpty());
        QCOMPARE(paste(QStringLiteral("text/uri-list")).trimmed(), QUrl::fromLocalFile(named).toEncoded());
        QCOMPARE(paste(QStringLiteral("x-special/gnome-copied-files")), "copy\n" + QUrl::fromLocalFile(named).toEncoded());
        QCOMPARE(paste(QStringLiteral("UTF8_STRING")), QFile::encodeName(named));
        QCOMPARE(comparable(pastedImage()), comparable(image));
        // Once the saved file is named, the copy's own file is gone, so none is left; the stale
        // save leaves the one it found.
        QCOMPARE(ClipboardImageWriter::clipboardFiles().size(), olderCopy ? 1 : 0);

        // The quit removes the program's own files, never the saved capture.
        QVERIFY(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
        // The signal was raised through a direct connection, so its handlers have finished by now
        // while the application keeps running.
        QVERIFY(QFileInfo::exists(saved));
        QCOMPARE(ClipboardImageWriter::clipboardFiles(), QStringList());
    }

    void copyImageFileOfAJpegPastesPng()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("photo.jpg"));
        QVERIFY(filled(QColor(30, 120, 200)).save(path, "JPEG"));
        ExportManager manager;
        QSignalSpy completed(&manager, &ExportManager::exportCompleted);
        manager.copyImageFile(path);
        // The count is read without waiting, so this also requires copyImageFile() to report
        // before it returns.
        QCOMPARE(completed.count(), 1);
        const QByteArray png = paste(QStringLiteral("image/png"));
        QVERIFY(png.startsWith("\x89PNG\r\n\x1a\n"));
        // JPEG is lossy, so the expected pixels are read back from the file and not taken from the
        // image that was saved.
        QCOMPARE(comparable(QImage::fromData(png, "PNG")), comparable(QImage(path)));
    }

    void copyImageFileFailures_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty path") << "" << "No file path specified";
        QTest::newRow("no image") << "notes.txt" << "Failed to load image file";
    }

    void copyImageFileFailures()
    {
        QFETCH(QString, file);
        QFETCH(QString, error);
        QTemporaryDir folder;
        QString path;
        // The empty row leaves the path empty and makes no file. In the other row the end of this
        // block closes the file, which flushes the text before the copy reads it.
        if (!file.isEmpty()) {
            path = folder.filePath(file);
            QFile text(path);
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write("not an image");
        }
        // This has to come before the call. It also makes the message compulsory, since Qt Test
        // fails a case whose ignored message does not arrive.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("copyImageFile: ")));
        ExportManager manager;
        QSignalSpy failed(&manager, &ExportManager::exportFailed);
        manager.copyImageFile(path);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.first().first().toString(), error);
    }

    // Only the newest background copy lands, in the clipboard and the file; a synchronous copy is no newer one.
    void backgroundCopies_data()
    {
        // A step is either a way of copying and a colour, as in "async red", or "workers done",
        // which waits for the thread pool.
        QTest::addColumn<QStringList>("copies");
        QTest::addColumn<QString>("landed");
        QTest::addColumn<QString>("log");
        QTest::newRow("second async copy before the first's worker")
            << QStringList{"async red", "async blue"} << "blue" << "superseded by a newer copy, discarding";
        // The first worker has written its file when the second copy starts; its handler still runs later.
        QTest::newRow("second async copy after the first's worker, before its handler")
            << QStringList{"async red", "workers done", "async blue"} << "blue" << "superseded by a newer copy, discarding";
        // Red wins although blue was copied later: the synchronous copy does not supersede the
        // pending one, whose handler then replaces it.
        QTest::newRow("sync copy after an async one") << QStringList{"async red", "sync blue"} << "red" << "";
        // The null image is refused with a warning and does not count as a newer copy, so red
        // still lands.
        QTest::newRow("async copy of a null image after an async one")
            << QStringList{"async red", "async null"} << "red" << "copyImageToClipboardAsync: null image";
    }

    void backgroundCopies()
    {
        QFETCH(QStringList, copies);
        QFETCH(QString, landed);
        QFETCH(QString, log);
        Logger::s_logLevel = Logger::Info;
        // The text is escaped to match literally, and anchored at the end so that a prefix may
        // stand before it. The row without a text expects no message.
        if (!log.isEmpty())
            QTest::ignoreMessage(log.contains(QLatin1String("null")) ? QtWarningMsg : QtDebugMsg,
                                 QRegularExpression(QRegularExpression::escape(log) + QStringLiteral("$")));
        // Nothing in this loop turns the event loop, so the handlers of earlier copies stay queued
        // while later copies start. Waiting for the pool blocks this thread and does not run them
        // either.
        for (const QString& copy : copies) {
            if (copy == QLatin1String("workers done")) {
                QThreadPool::globalInstance()->waitForDone();
                continue;
            }
            // Takes what follows the first space, so "async red" gives "red".
            const QString color = copy.section(QLatin1Char(' '), 1);
            const QImage image = color == QLatin1String("null") ? QImage() : filled(QColor(color));
            if (copy.startsWith(QLatin1String("async")))
                ExportManager::copyImageToClipboardAsync(image);
            else
                QVERIFY(ExportManager::copyImageToClipboard(image));
        }
        // The workers come first, then the event loop for their handlers; the other way round, the
        // wait could end before a worker had queued its result.
        QThreadPool::globalInstance()->waitForDone();
        QTest::qWait(50);
        Logger::s_logLevel = Logger::Warn;

        const QImage expected = comparable(filled(QColor(landed)));
        QCOMPARE(comparable(pastedImage()), expected);
        // Only the landed copy's file is left.
        const QStringList files = QDir(m_runtime.path()).entryList(QDir::Files);
        // The whole folder is counted, so in the synchronous row this also shows that blue's file
        // went when red took its place.
        QCOMPARE(files.size(), 1);
        QCOMPARE(comparable(QImage(m_runtime.filePath(files.first()))), expected);
        QCOMPARE(paste(QStringLiteral("text/uri-list")).trimmed(),
                 QUrl::fromLocalFile(m_runtime.filePath(files.first())).toEncoded());
    }

    // Each copy has its own file. Without a clipboard manager a file goes once its copy has left the
    // clipboard; with one, whose history holds the older copies, the newest few stay. All go at quit.
    void eachCopyHasItsOwnFile_data()
    {
        QTest::addColumn<bool>("manager");
        QTest::addColumn<int>("copies");
        QTest::addColumn<int>("kept");
        // Without a manager the second copy pushes out the first one's file, so two copies leave
        // one.
        QTest::newRow("no manager") << false << 2 << 1;
        QTest::newRow("manager holding the first") << true << 2 << 2;
        QTest::newRow("manager, more copies than it keeps")
            << true << ClipboardImageWriter::kKeptForHistory + 3 << ClipboardImageWriter::kKeptForHistory;
    }

    void eachCopyHasItsOwnFile()
    {
        QFETCH(bool, manager);
        QFETCH(int, copies);
        QFETCH(int, kept);
        if (manager)
            QVERIFY(startClipboardManager());
        QStringList urls;
        for (int i = 0; i < copies; ++i) {
            // Hue steps of 25 (0, 25, 50 and so on) give the copies different colours, so a file
            // holding another copy's picture is noticed.
            const QImage image = filled(QColor::fromHsv(i * 25, 255, 255));
            QVERIFY(ExportManager::copyImageToClipboard(image));
            // The URL and its file are read at once, because the next copy may remove the file.
            urls.append(QString::fromUtf8(paste(QStringLiteral("text/uri-list")).trimmed()));
            QCOMPARE(comparable(QImage(QUrl(urls.last()).toLocalFile())), comparable(image));
            // The manager takes the copy over, as clipboard managers do once it is made.
            if (manager && i == 0)
                QVERIFY(holdInManager(urls.first()));
        }
        // A set drops duplicates, so its size matches the number of copies just when no two shared
        // a file.
        QCOMPARE(QSet<QString>(urls.cbegin(), urls.cend()).size(), copies);
        const QStringList files = ClipboardImageWriter::clipboardFiles();
        QCOMPARE(files.size(), kept);
        // The list runs from oldest to newest: its last entry belongs to the last copy, and its
        // first to the first copy if none was dropped.
        QCOMPARE(files.last(), QUrl(urls.last()).toLocalFile());
        if (manager && kept == copies)
            QCOMPARE(files.first(), QUrl(urls.first()).toLocalFile());

        // Another program takes the clipboard: with no manager nothing is left.
        QProcess other;
        // With -quiet xclip stays in the foreground, so this process object is the selection's
        // owner and killing it ends the ownership. Otherwise xclip would carry on in a background
        // process.
        other.start(QStringLiteral("xclip"), {"-quiet", "-selection", "clipboard", "-i"});
        other.write("text of another program");
        // xclip reads its input to the end before it takes the selection.
        other.closeWriteChannel();
        // The loss of ownership arrives as an X event, so it is polled with the event loop
        // running, and the files are checked after it.
        QTRY_VERIFY(!QGuiApplication::clipboard()->ownsClipboard());
        QTRY_COMPARE(ClipboardImageWriter::clipboardFiles().size(), manager ? kept : 0);
        other.kill();
        other.waitForFinished(5000);

        // The quit.
        QVERIFY(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
        QCOMPARE(ClipboardImageWriter::clipboardFiles(), QStringList());
    }

    // What a run that did not quit left, and the one file earlier versions replaced, go at the next start.
    void leftoversAreRemoved()
    {
        // Earlier cases may have left clipboard files in the shared folder, which would upset the
        // count of two below.
        ClipboardImageWriter::removeClipboardFiles();
        for (const char* name : {"kestrelio_clipboard.png", "kestrelio-clipboard-abc123.png"}) {
            QFile file(m_runtime.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // A PNG under an unrelated name has to survive, which shows that removal goes by file name
        // and not by type.
        QFile other(m_runtime.filePath(QStringLiteral("other.png")));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.close();
        QCOMPARE(ClipboardImageWriter::clipboardFiles().size(), 2);
        ClipboardImageWriter::removeClipboardFiles();
        QCOMPARE(QDir(m_runtime.path()).entryList(QDir::Files), QStringList{QStringLiteral("other.png")});
        QVERIFY(other.remove());
    }

    void largeImageCrossesInIncrements()
    {
        // Noise hardly compresses, so the PNG stays near three bytes a pixel, about 24.9 MB for
        // 3840 x 2160, and has to cross in pieces.
        const QImage image = noise(QSize(3840, 2160));
        QVERIFY(ExportManager::copyImageToClipboard(image));
        // No conversion is needed: an opaque RGB PNG is read back in the format the image was made
        // in.
        QCOMPARE(pastedImage(), image);
    }

    // The folder the clipboard file goes into is made, private, when the session has not made it yet.
    void missingRuntimeFolderIsMadeForTheFile()
    {
        QTemporaryDir parent;
        // Two levels are absent here, so the parent folder has to be made as well.
        const QString folder = parent.filePath(QStringLiteral("user/runtime"));
        // The guard puts the variable back even when a failed check returns early; later cases
        // rely on the shared folder.
        const auto restore = qScopeGuard([&] { qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path())); });
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));

        QVERIFY(ExportManager::copyImageToClipboard(filled(Qt::green)));
        const QString file = QUrl::fromEncoded(paste(QStringLiteral("text/uri-list")).trimmed()).toLocalFile();
        QCOMPARE(QFileInfo(file).absolutePath(), QFileInfo(folder).absoluteFilePath());
        QCOMPARE(comparable(QImage(file)), comparable(filled(Qt::green)));
        // The mask keeps the read bits of group and others, so an empty result means neither may
        // read the folder.
        QCOMPARE(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    }

    void noFileIsOfferedWhenItCannotBeWritten()
    {
        // Root passes over permission bits, so removing write permission would not stop the write;
        // a read-only mount does.
        if (::geteuid() != 0)
            QSKIP("an unwritable runtime folder needs a read-only mount, which needs root");
        QTemporaryDir parent;
        const QString folder = parent.filePath(QStringLiteral("runtime"));
        QVERIFY(QDir().mkpath(folder));
        if (QProcess::execute(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "ro,mode=0700,size=64k", "tmpfs", folder}) != 0)
            QSKIP("tmpfs could not be mounted");
        // Made after the mount succeeded, so there is something to unmount. It is declared after
        // the temporary folder and so runs before that folder is deleted, which could not work
        // with the mount still in place.
        const auto restore = qScopeGuard([&] {
            QProcess::execute(QStringLiteral("umount"), {folder});
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
        });
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));

        // The copy still counts as a success: without a file the image is offered alone, and the
        // targets naming a file are left out.
        QVERIFY(ExportManager::copyImageToClipboard(filled(Qt::green)));
        const QStringList targets = pastedTargets();
        QVERIFY(targets.contains(QStringLiteral("image/png")));
        QVERIFY(!targets.contains(QStringLiteral("text/uri-list")));
        QVERIFY(!targets.contains(QStringLiteral("x-special/gnome-copied-files")));
        QCOMPARE(comparable(pastedImage()), comparable(filled(Qt::green)));
    }

private:
    // A clipboard manager as the desktop sees one: an X client of its own owning CLIPBOARD_MANAGER.
    bool startClipboardManager()
    {
        // A connection apart from Qt's makes this a different client to the X server. It is kept
        // in the member even on failure, as xcb wants a failed connection disconnected too, which
        // stopClipboardManager() does.
        m_manager = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_manager))
            return false;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_manager)).data->root;
        const xcb_window_t window = xcb_generate_id(m_manager);
        // A selection is owned by a window, so a 1 x 1 input-only one is made; it need not be
        // mapped.
        xcb_create_window(m_manager, XCB_COPY_FROM_PARENT, window, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        const char name[] = "CLIPBOARD_MANAGER";
        // The 0 asks for the atom to be created if it does not exist. The length leaves out the
        // terminating null: 18 bytes of array, 17 of name.
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(m_manager, xcb_intern_atom(m_manager, 0, sizeof(name) - 1, name), nullptr);
        if (atom == nullptr)
            return false;
        xcb_set_selection_owner(m_manager, window, atom->atom, XCB_CURRENT_TIME);
        std::free(atom);
        // xcb buffers requests, so without the flush the server might not learn of the new owner
        // before the copies begin.
        return xcb_flush(m_manager) > 0;
    }

    void stopClipboardManager()
    {
        // This runs after each case, so it has to cope with a manager that was not started.
        // Disconnecting destroys the window, and the selection loses its owner with it.
        if (m_manager != nullptr)
            xcb_disconnect(m_manager);
        m_manager = nullptr;
        // The process object is used again by the next row, and QProcess cannot start while its
        // last program still runs.
        if (m_managerCopy.state() != QProcess::NotRunning) {
            m_managerCopy.kill();
            m_managerCopy.waitForFinished(5000);
        }
        QTest::qWait(50);
    }

    // The manager serves the copy from its history, as the clipboard's new owner.
    bool holdInManager(const QString& url)
    {
        m_managerCopy.start(QStringLiteral("xclip"), {"-quiet", "-selection", "clipboard", "-t", "text/uri-list", "-i"});
        // Lines of a URI list end in CR LF.
        m_managerCopy.write(url.toUtf8() + "\r\n");
        m_managerCopy.closeWriteChannel();
        // The takeover is complete once this process has lost the clipboard; going on earlier
        // would let the next copy race with xclip.
        return QTest::qWaitFor([] { return !QGuiApplication::clipboard()->ownsClipboard(); }, 5000);
    }

    QTemporaryDir m_config;
    QTemporaryDir m_runtime;
    xcb_connection_t* m_manager = nullptr;
    // Holds the xclip that owns the clipboard after holdInManager(); it runs on past that call and
    // is ended by stopClipboardManager().
    QProcess m_managerCopy;
};

QTEST_MAIN(tst_ClipboardCopy)
#include "tst_clipboardcopy.moc"
