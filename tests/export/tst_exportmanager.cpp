/*
 * Drives ExportManager from a shown RenderWindow through its asynchronous exports and judges the
 * outcome by signals, written files and returned images. QtTest calls init() and cleanup() around
 * each data row, so folder, manager, document and window are new each time and a changed export
 * DPI or a filled cache never reaches the next row. A test takes the cached path only after
 * handing the document to setActiveDocument(). Most results arrive through the event loop, hence
 * the waiting QTRY macros; a plain QCOMPARE on a signal count right after a call checks that the
 * signal was emitted before the call returned.
 */
#include "documenttestsupport.h"
#include "exportmanager.h"
#include "logger.h"
#include "renderwindow.h"

#include <QImageReader>
#include <QProcess>
#include <QQmlComponent>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <cmath>
#include <limits>
#include <memory>

#include <unistd.h>

// Statically linked QML plugins have to be imported by name, otherwise the import in
// singletonIsFetchedByTypeId() finds no module.
Q_IMPORT_QML_PLUGIN(com_orvendale_documentPlugin)
Q_IMPORT_QML_PLUGIN(com_orvendale_exportPlugin)

namespace {

// 144 dots per inch on the 96-DPI screen.
const int kStampAtDpi2 = 7559;

// A file that cannot be opened reads as empty, so compare the result only with contents that are
// not empty.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool mountTmpfs(const QString& folder)
{
    // QProcess::execute returns a negative value when the program cannot be started, so a system
    // without mount counts as a failure too. The 1 MB limit is what makes the full-disk row fail.
    return QProcess::execute(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=1m", "tmpfs", folder}) == 0;
}

}

// Renders through the export manager, with and without the active document's cache, written to files.
class tst_ExportManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        Logger::s_logLevel = Logger::Warn;
        QVERIFY(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    }

    void init()
    {
        // Replacing the pointer deletes the folder of the previous row, which cleanup() leaves in
        // place.
        m_folder = std::make_unique<QTemporaryDir>();
        m_manager = std::make_unique<ExportManager>();
        m_document = DocumentTestSupport::makeDocument();
        m_window = std::make_unique<RenderWindow>();
        QVERIFY(m_window->show());
        QVERIFY(m_window->rendersWithOpenGL());
        // The expected sizes and stamps hold only for a pixel ratio of 1 and a 96-DPI screen, so
        // another setup stops here and not with a puzzling size.
        QCOMPARE(m_window->window()->devicePixelRatio(), 1.0);
        QCOMPARE(m_window->window()->screen()->logicalDotsPerInch(), 96.0);
    }

    void cleanup()
    {
        // The window goes first and the manager last, so the manager still exists when the
        // document it may hold as active is destroyed.
        m_window.reset();
        m_document.reset();
        m_manager.reset();
    }

    void writtenFileHasTheExportResolution_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<double>("exportDpi");
        QTest::addColumn<bool>("cached");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("dotsPerMeter");
        QTest::addColumn<QByteArray>("written");
        // The stamp is the export DPI times the screen's 96 dots per inch, per meter: 2 * 96 /
        // 0.0254 = 7559.06, stored as 7559. The 400 x 300 item doubles to 800 x 600.
        QTest::newRow("PNG at DPI 2") << "PNG" << 2.0 << false << QSize(800, 600) << 7559 << QByteArray("png");
        QTest::newRow("PNG at DPI 2 through the cache") << "PNG" << 2.0 << true << QSize(800, 600) << 7559
                                                        << QByteArray("png");
        // 96 / 0.0254 = 3779.53 rounds up to 3780 in a PNG. The lower-case name checks that case
        // does not matter.
        QTest::newRow("PNG at DPI 1") << "png" << 1.0 << false << QSize(400, 300) << 3780 << QByteArray("png");
        QTest::newRow("JPEG at DPI 2 through the cache") << "jpg" << 2.0 << true << QSize(800, 600) << 7559
                                                         << QByteArray("jpeg");
        // JPEG keeps whole dots per inch (96); Qt reads them back as 3779.5 truncated.
        QTest::newRow("JPEG at DPI 1") << "JPEG" << 1.0 << false << QSize(400, 300) << 3779 << QByteArray("jpeg");
    }

    void writtenFileHasTheExportResolution()
    {
        QFETCH(QString, format);
        QFETCH(double, exportDpi);
        QFETCH(bool, cached);
        QFETCH(QSize, size);
        QFETCH(int, dotsPerMeter);
        QFETCH(QByteArray, written);
        // Without an active document the render bypasses the cache; both ways must give the same
        // size and stamp.
        if (cached)
            m_manager->setActiveDocument(m_document.get());
        m_manager->setExportDPI(exportDpi);
        const QString path = m_folder->filePath(QStringLiteral("export.") + format);
        QSignalSpy completed(m_manager.get(), &ExportManager::exportCompleted);
        QSignalSpy started(m_manager.get(), &ExportManager::exportStarted);
        m_manager->exportToFile(m_window->item(), 1.0, format, QUrl::fromLocalFile(path));
        QTRY_COMPARE(completed.count(), 1);
        // The target was passed as a file URL, but the signal reports the plain local path.
        QCOMPARE(completed.first().first().toString(), path);
        QCOMPARE(started.count(), 1);
        QVERIFY(!m_manager->isExporting());

        QImageReader reader(path);
        QCOMPARE(reader.format(), written);
        const QImage image = reader.read();
        QCOMPARE(image.size(), size);
        QCOMPARE(image.dotsPerMeterX(), dotsPerMeter);
        QCOMPARE(image.dotsPerMeterY(), dotsPerMeter);
    }

    // A first export on a fresh account names the save folder before anything has made it.
    void exportMakesTheFolderItWritesInto_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("error");
        // Neither Pictures nor kestrelio exists in the new temporary folder, so the export has to
        // create both levels.
        QTest::newRow("save folder missing") << "Pictures/kestrelio/shot.png" << "";
        QTest::newRow("folder in place of a file") << "plain-file/kestrelio/shot.png" << "Failed to create folder: ";
    }

    void exportMakesTheFolderItWritesInto()
    {
        QFETCH(QString, relative);
        QFETCH(QString, error);
        QFile plain(m_folder->filePath(QStringLiteral("plain-file")));
        // The empty file is made in both rows, but only the second row's path runs through it,
        // where no folder can be created.
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        const QString path = m_folder->filePath(relative);
        QSignalSpy completed(m_manager.get(), &ExportManager::exportCompleted);
        QSignalSpy failed(m_manager.get(), &ExportManager::exportFailed);
        // ignoreMessage also demands the message: the test fails if the critical log line never
        // comes.
        if (!error.isEmpty())
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("Failed to create folder")));
        m_manager->exportToFile(m_window->item(), 1.0, QStringLiteral("PNG"), path);
        // Waiting for the sum ends the wait on either outcome, so a wrong one does not run into
        // the timeout.
        QTRY_COMPARE(completed.count() + failed.count(), 1);
        if (error.isEmpty()) {
            QCOMPARE(completed.first().first().toString(), path);
            QVERIFY(!QImageReader(path).read().isNull());
        } else {
            QVERIFY2(failed.first().first().toString().startsWith(error), qPrintable(failed.first().first().toString()));
            QVERIFY(!QFileInfo::exists(path));
        }
        QVERIFY(!m_manager->isExporting());
    }

    void kindSetsMultiplierAndStamp_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("stamped");
        // No export DPI is set here, so the manager's initial 2.0 applies: 400 x 300 becomes 800 x
        // 600.
        QTest::newRow("clipboard") << "clipboard" << QSize(800, 600) << true;
        QTest::newRow("drag") << "drag" << QSize(800, 600) << true;
        // A pin ignores the export DPI, renders at multiplier 1 and keeps the resolution the grab
        // came with.
        QTest::newRow("pin") << "pin" << QSize(400, 300) << false;
    }

    void kindSetsMultiplierAndStamp()
    {
        QFETCH(QString, kind);
        QFETCH(QSize, size);
        QFETCH(bool, stamped);
        QImage raw;
        // A bare grab supplies the reference for the unstamped case, since its resolution depends
        // on the platform and cannot be written down as a number.
        m_manager->performGrab(m_window->item(), 1.0, 1.0, [&raw](const QImage& image) { raw = image; });
        QTRY_VERIFY(!raw.isNull());
        // If the bare grab already carried the stamp, the comparison below could not tell stamped
        // from unstamped.
        QVERIFY(raw.dotsPerMeterX() != kStampAtDpi2);

        QImage rendered;
        m_manager->contentToImage(m_window->item(), 1.0, kind, [&rendered](const QImage& image) { rendered = image; });
        QTRY_VERIFY(!rendered.isNull());
        QCOMPARE(rendered.size(), size);
        QCOMPARE(rendered.dotsPerMeterX(), stamped ? kStampAtDpi2 : raw.dotsPerMeterX());
    }

    void contentWithoutAreaFailsAtOnce_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("error");
        QTest::newRow("no item") << "null" << "No content to export";
        QTest::newRow("zero width") << "zero width" << "Invalid content dimensions";
        QTest::newRow("zero height") << "zero height" << "Invalid content dimensions";
    }

    void contentWithoutAreaFailsAtOnce()
    {
        QFETCH(QString, content);
        QFETCH(QString, error);
        // Each row spoils one thing: the pointer is null, or one side of a real item is 0 while
        // the other keeps its length.
        QQuickItem* item = content == QLatin1String("null") ? nullptr : m_window->item();
        if (content == QLatin1String("zero width"))
            item->setWidth(0);
        else if (content == QLatin1String("zero height"))
            item->setHeight(0);
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("exportableContent")));
        QSignalSpy started(m_manager.get(), &ExportManager::exportStarted);
        QSignalSpy busy(m_manager.get(), &ExportManager::isExportingChanged);
        QSignalSpy failed(m_manager.get(), &ExportManager::exportFailed);
        m_manager->exportToFile(item, 1.0, QStringLiteral("PNG"), m_folder->filePath(QStringLiteral("a.png")));
        // No events run between the call and this check, so the refusal has to be reported before
        // exportToFile() returns.
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.first().first().toString(), error);
        QCOMPARE(started.count(), 0);
        // The flag must not even flicker: raising and lowering it would give two change signals
        // and still leave isExporting() false.
        QCOMPARE(busy.count(), 0);
        QVERIFY(!m_manager->isExporting());
    }

    void secondExportOfUnchangedContentRaisesNoBusyState()
    {
        // The cache belongs to the active document; without one the second export would render
        // again and raise the busy state.
        m_manager->setActiveDocument(m_document.get());
        QSignalSpy completed(m_manager.get(), &ExportManager::exportCompleted);
        m_manager->exportToFile(m_window->item(), 1.0, QStringLiteral("PNG"), m_folder->filePath(QStringLiteral("a.png")));
        QTRY_COMPARE(completed.count(), 1);

        QSignalSpy started(m_manager.get(), &ExportManager::exportStarted);
        QSignalSpy busy(m_manager.get(), &ExportManager::isExportingChanged);
        m_manager->exportToFile(m_window->item(), 1.0, QStringLiteral("PNG"), m_folder->filePath(QStringLiteral("b.png")));
        // Still one completion: even a cached result is announced later through the event loop, so
        // a caller may connect or update its state after the call.
        QCOMPARE(completed.count(), 1);
        QTRY_COMPARE(completed.count(), 2);
        QCOMPARE(started.count(), 0);
        QCOMPARE(busy.count(), 0);
    }

    // The events processed before the render may close the item or the document.
    void closedWhileTheSceneCatchesUp_data()
    {
        QTest::addColumn<QString>("closed");
        QTest::addColumn<QString>("error");
        QTest::newRow("item") << "item" << "No content to export";
        QTest::newRow("document") << "document" << "";
    }

    void closedWhileTheSceneCatchesUp()
    {
        QFETCH(QString, closed);
        QFETCH(QString, error);
        m_manager->setActiveDocument(m_document.get());
        // exportStarted marks the moment before the manager processes events. The queued call runs
        // during that processing and not inside the signal handler, which places the deletion
        // between start and render.
        connect(m_manager.get(), &ExportManager::exportStarted, this, [this, closed] {
            QMetaObject::invokeMethod(
                this,
                [this, closed] {
                    if (closed == QLatin1String("item"))
                        delete m_window->item();
                    else
                        m_document.reset();
                },
                Qt::QueuedConnection);
        });
        if (!error.isEmpty())
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("exportableContent is null")));
        QSignalSpy completed(m_manager.get(), &ExportManager::exportCompleted);
        QSignalSpy failed(m_manager.get(), &ExportManager::exportFailed);
        const QString path = m_folder->filePath(QStringLiteral("a.png"));
        m_manager->exportToFile(m_window->item(), 1.0, QStringLiteral("PNG"), path);
        if (error.isEmpty()) {
            // Losing the document costs only the cache: the item is still there, so the export
            // completes at the full 800 x 600.
            QTRY_COMPARE(completed.count(), 1);
            QCOMPARE(QImage(path).size(), QSize(800, 600));
        } else {
            // No waiting is needed, because the events that delete the item run inside
            // exportToFile() and the failure follows before it returns.
            QCOMPARE(failed.count(), 1);
            QCOMPARE(failed.first().first().toString(), error);
        }
        QVERIFY(!m_manager->isExporting());
    }

    void documentClosedBeforeTheGrabLandsLowersTheBusyState()
    {
        m_manager->setActiveDocument(m_document.get());
        QSignalSpy failed(m_manager.get(), &ExportManager::exportFailed);
        m_manager->copyToClipboard(m_window->item(), 1.0);
        QVERIFY(m_manager->isExporting());
        // No events are processed between this reset and the checks, so the document's destruction
        // itself has to end the pending copy and report it once.
        m_document.reset();
        QVERIFY(!m_manager->isExporting());
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.first().first().toString(), QStringLiteral("No content to export"));
    }

    void exportToFileFailures_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty path") << "empty" << "No file path specified";
        QTest::newRow("URL that is no local file") << "remote" << "No file path specified";
        // Rows give only the beginning of the message, as the rest varies with the path or system
        // error.
        QTest::newRow("folder that cannot be written") << "unwritable" << "Failed to open file: ";
        // 1.4 MB of BMP on a 1 MB file system.
        QTest::newRow("full disk") << "full" << "Failed to write file: ";
    }

    void exportToFileFailures()
    {
        QFETCH(QString, target);
        QFETCH(QString, error);
        const QString folder = m_folder->filePath(QStringLiteral("locked"));
        const QString path = folder + QStringLiteral("/old.png");
        // Root writes into folders without write permission, but not into a read-only mount.
        const bool full = target == QLatin1String("full");
        // Three setups follow from this: an ordinary user gets a folder without write permission,
        // root gets a tmpfs remounted read-only, and the full-disk row gets a small writable
        // tmpfs.
        const bool mounted = (target == QLatin1String("unwritable") && ::geteuid() == 0) || full;
        // The BMP takes about 800 * 600 * 3 = 1,440,000 bytes, more than the 1,048,576 the file
        // system holds.
        if (full && ::geteuid() != 0)
            QSKIP("mounting a small tmpfs for the full-disk case needs root");
        QVERIFY(QDir().mkpath(folder));
        if (mounted && !mountTmpfs(folder))
            QSKIP("tmpfs could not be mounted");
        // Set up before the first check that can leave the function, so a failed comparison still
        // unmounts the folder; a mounted folder could not be removed with the temporary directory.
        const auto unmount = qScopeGuard([&] {
            if (mounted)
                QProcess::execute(QStringLiteral("umount"), {folder});
        });
        // The old file has to be written before the folder is locked or remounted read-only, since
        // afterwards nothing can be created in it.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the user's old file");
        old.close();
        if (mounted && !full)
            QCOMPARE(QProcess::execute(QStringLiteral("mount"), {"-o", "remount,ro", folder}), 0);
        else if (!mounted)
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));

        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression(QStringLiteral("filePath is empty|Failed to open file|Failed to write file")));
        QSignalSpy failed(m_manager.get(), &ExportManager::exportFailed);
        if (target == QLatin1String("empty"))
            m_manager->exportToFile(m_window->item(), 1.0, QStringLiteral("PNG"), QString());
        else if (target == QLatin1String("remote"))
            m_manager->exportToFile(m_window->item(), 1.0, QStringLiteral("PNG"), QUrl(QStringLiteral("https://example.org/a.png")));
        else
            m_manager->exportToFile(m_window->item(), 1.0, full ? QStringLiteral("BMP") : QStringLiteral("PNG"), path);
        // Bad paths and failed writes may be reported at different times, so this waits and covers
        // both.
        QTRY_COMPARE(failed.count(), 1);
        QVERIFY2(failed.first().first().toString().startsWith(error), qPrintable(failed.first().first().toString()));
        QVERIFY(!m_manager->isExporting());
        // A failed export must leave the earlier file as it was, also when the disk fills up
        // halfway through the write.
        QCOMPARE(fileBytes(path), QByteArray("the user's old file"));
        // No partly written file may be listed beside the old one.
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("old.png")});
        // Write permission has to come back, or the temporary directory could not delete the old
        // file inside.
        if (!mounted)
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    void exportDpiRefusesValuesWithoutAResolution_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("kept");
        QTest::addColumn<int>("changes");
        QTest::addColumn<QString>("log");
        // The initial value is 2.0, so setting 1.0 is a real change: one signal and one log line.
        QTest::newRow("one") << 1.0 << 1.0 << 1 << "Export DPI changed to 1";
        // qFuzzyCompare calls doubles equal when they differ by no more than about one part in
        // 10^12. Here the difference is 1e-13 on a value of 2, so neither signal nor log line is
        // expected.
        QTest::newRow("within the fuzzy tolerance") << 2.0 + 1e-13 << 2.0 << 0 << "";
        QTest::newRow("zero") << 0.0 << 2.0 << 0 << "Invalid export DPI 0";
        QTest::newRow("negative") << -1.0 << 2.0 << 0 << "Invalid export DPI -1";
        // NaN answers false to every ordered comparison, so a check for value <= 0 alone would let
        // it through.
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 2.0 << 0 << "Invalid export DPI nan";
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 2.0 << 0 << "Invalid export DPI inf";
    }

    void exportDpiRefusesValuesWithoutAResolution()
    {
        QFETCH(double, value);
        QFETCH(double, kept);
        QFETCH(int, changes);
        QFETCH(QString, log);
        // The change message is logged below the Warn level used elsewhere, so the level is
        // lowered for this test; the guard restores it even when a check fails.
        Logger::s_logLevel = Logger::Info;
        const auto restore = qScopeGuard([] { Logger::s_logLevel = Logger::Warn; });
        // The expected text is escaped and tied to the end of the line, so "changed to 1" does not
        // accept "changed to 10".
        if (log.isEmpty())
            QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        else
            QTest::ignoreMessage(log.startsWith(QLatin1String("Invalid")) ? QtWarningMsg : QtDebugMsg,
                                 QRegularExpression(QRegularExpression::escape(log) + QStringLiteral("$")));
        QSignalSpy changed(m_manager.get(), &ExportManager::exportDPIChanged);
        m_manager->setExportDPI(value);
        QCOMPARE(m_manager->exportDPI(), kept);
        QCOMPARE(changed.count(), changes);
    }

    // The user interface's singleton, as the shell fetches it: Qt 6.4 looks it up by type id only.
    void singletonIsFetchedByTypeId()
    {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import QtQml\nimport com.orvendale.export\n"
                          "QtObject { property real dpi: ExportManager.exportDPI; property bool busy: ExportManager.isExporting }\n",
                          QUrl(QStringLiteral("qrc:/singleton.qml")));
        // The component imports the module and binds to the singleton first, so the lookup by id
        // has to find the instance QML already uses.
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        const int id = qmlTypeId("com.orvendale.export", 1, 0, "ExportManager");
        // qmlTypeId returns -1 when the type is not registered.
        QVERIFY(id >= 0);
        auto* manager = engine.singletonInstance<ExportManager*>(id);
        QVERIFY(manager);
        QCOMPARE(engine.singletonInstance<ExportManager*>(id), manager);
        QCOMPARE(object->property("dpi").toDouble(), 2.0);
        QCOMPARE(object->property("busy").toBool(), false);
        // The change is made in C++ and read through the QML binding, which proves both sides hold
        // the same object and that the change signal reaches QML.
        manager->setExportDPI(1.0);
        QCOMPARE(object->property("dpi").toDouble(), 1.0);
    }

private:
    // Kept for the whole run, because the environment variable points into it, unlike m_folder,
    // which changes with each row.
    QTemporaryDir m_config;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<ExportManager> m_manager;
    std::unique_ptr<Document> m_document;
    std::unique_ptr<RenderWindow> m_window;
};

QTEST_MAIN(tst_ExportManager)
#include "tst_exportmanager.moc"
