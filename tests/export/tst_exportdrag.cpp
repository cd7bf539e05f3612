/*
 * Drags from a window of this process into a separate X11 program and checks what that program
 * received. xdotool plays the pointer from a process of its own, because the drag runs a nested
 * event loop here; a press on the window starts the operation, and a timer inside that loop
 * records what the drag looks like. The target writes each format it gets into a file of a
 * per-test folder, which the tests read back afterwards. Positions on the screen are fixed, so the
 * source window must sit at the origin and the target must have reported ready before a script
 * starts.
 */
#include "documenttestsupport.h"
#include "exportmanager.h"
#include "logger.h"
#include "renderwindow.h"

#include <QDir>
#include <QDirIterator>
#include <QDrag>
#include <QMouseEvent>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// The window stands at (0, 0) and its content is 400x300, so this is the middle of it.
const QPoint kSourcePoint(200, 150);
// Lies to the right of the 400 pixel wide window, so the two do not overlap. Its centre, where
// drops end, is (949, 249), since QRect's right and bottom edges are 1099 and 399.
const QRect kTargetArea(800, 100, 300, 300);
// Outside both the source and the target; the screen must be larger than 1600x900 for the pointer
// to get there.
const QPoint kBareRoot(1600, 900);

QStringList s_log;
QtMessageHandler s_previousHandler = nullptr;

// Passes each message on to the handler that was there before, so that Qt Test still sees the
// messages its ignoreMessage calls wait for.
void recordMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    s_log.append(message);
    s_previousHandler(type, context, message);
}

// A missing file reads as empty, so a format that was never dropped fails the comparison with the
// expected bytes.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QImage compares images of different formats as unequal, and a decoded PNG need not have the
// format of the image that was encoded. Both sides go through this before they are compared.
QImage comparable(const QImage& image)
{
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Where the pointer is released, and whether Escape is pressed before.
enum class Ending { Drop, BareRoot, Escape };

// Press on the source, move in steps, end; xdotool runs on its own while the drag's event loop turns.
QStringList dragScript(Ending ending)
{
    // An Escape drag travels the same way as one released over the root; only the key press before
    // the release differs.
    const QPoint end = ending == Ending::Drop ? kTargetArea.center() : kBareRoot;
    QStringList script{"mousemove", QString::number(kSourcePoint.x()), QString::number(kSourcePoint.y()),
                       "sleep", "0.2", "mousedown", "1", "sleep", "0.5"};
    // The pointer moves in small steps, so that the drag gets a run of move events rather than one
    // jump.
    const int steps = 12;
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing makes the last step land exactly on the end. For a drop the
        // way is (749, 99): step 1 is at (262, 158), step 12 at (949, 249).
        const QPoint at = kSourcePoint + (end - kSourcePoint) * i / steps;
        script << "mousemove" << QString::number(at.x()) << QString::number(at.y()) << "sleep" << "0.05";
    }
    // The key is sent while the button is still held, so it cancels a running drag; the release
    // then follows with nothing left to drop.
    if (ending == Ending::Escape)
        script << "key" << "Escape" << "sleep" << "0.2";
    script << "mouseup" << "1";
    return script;
}

// Calls the operation when the source window is pressed, as the editor's press handler does.
class PressHandler : public QObject
{
public:
    // The window is not owned. The filter goes away with this object, so the handler has to live
    // until the press has come.
    PressHandler(QWindow* window, std::function<void()> operation)
        : m_operation(std::move(operation))
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        // The operation is taken out of the member before it is called. It may run the drag's
        // nested event loop, and a second press arriving there must not start it again.
        if (event->type() == QEvent::MouseButtonPress && m_operation)
            std::exchange(m_operation, nullptr)();
        // The press is not consumed and goes on to the window as usual.
        return false;
    }

private:
    std::function<void()> m_operation;
};

// What a drag looked like while it ran.
struct DragObservation
{
    // Filled in by samples taken during the drag. The size and the hot spot mean something only
    // when sawDrag is true; sourceVisible starts true and is cleared by the first sample that
    // finds the window hidden.
    QSize pixmapSize;
    QPoint hotSpot;
    bool sourceVisible = true;
    bool sawDrag = false;
};

}

// Drags out of this process into a second X client, driven by xdotool.
class tst_ExportDrag : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_config.isValid());
        QVERIFY(m_runtime.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
        // A runtime directory has to belong to its user alone; Qt checks its permissions when it
        // looks the location up.
        QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        s_previousHandler = qInstallMessageHandler(recordMessage);
    }

    void init()
    {
        // The completion test searches the log for a message about the end of the drag, so the
        // level is set to Info here and put back in cleanup.
        Logger::s_logLevel = Logger::Info;
        s_log.clear();
        m_received = std::make_unique<QTemporaryDir>();
        m_target = std::make_unique<QProcess>();
        m_target->start(QStringLiteral(X11_DROP_TARGET),
                        {m_received->path(), QString::number(kTargetArea.x()), QString::number(kTargetArea.y()),
                         QString::number(kTargetArea.width()), QString::number(kTargetArea.height())});
        QVERIFY(m_target->waitForStarted());
        // The target prints its line once it can take drops. A drag started earlier could find
        // nothing under the pointer.
        QTRY_VERIFY_WITH_TIMEOUT(m_target->canReadLine(), 10000);
        QCOMPARE(m_target->readLine().trimmed(), QByteArray("ready"));
        m_manager = std::make_unique<ExportManager>();
        // At 1.0 an exported image has as many pixels as the item has units: 400x300.
        m_manager->setExportDPI(1.0);
        m_window = std::make_unique<RenderWindow>();
        m_window->window()->setPosition(0, 0);
        QVERIFY(m_window->show());
        QVERIFY(m_window->rendersWithOpenGL());
        // Activated before the test begins, because one test requires the window to be active
        // again after it was hidden.
        m_window->window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_window->window()));
    }

    void cleanup()
    {
        m_window.reset();
        m_document.reset();
        m_manager.reset();
        // The target does not end by itself when a test is done, so it is killed and then waited
        // for before its QProcess is replaced.
        m_target->kill();
        m_target->waitForFinished();
        Logger::s_logLevel = Logger::Warn;
    }

    // The longer side becomes 128 and the other follows: for 800x600 the factor is 0.16, which
    // gives 128x96. Small images are enlarged to the same bound.
    void thumbnailKeepsTheAspectRatio_data()
    {
        QTest::addColumn<QSize>("image");
        QTest::addColumn<QSize>("thumbnail");
        QTest::newRow("landscape") << QSize(800, 600) << QSize(128, 96);
        QTest::newRow("portrait") << QSize(600, 800) << QSize(96, 128);
        QTest::newRow("small square scaled up") << QSize(64, 64) << QSize(128, 128);
    }

    void thumbnailKeepsTheAspectRatio()
    {
        QFETCH(QSize, image);
        QFETCH(QSize, thumbnail);
        QImage picture(image, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::red);
        QCOMPARE(ExportManager::dragThumbnail(picture).size(), thumbnail);
    }

    // Only a release over the target counts as dropped. The rows with priorTransparent begin with
    // a window that already takes no input, so that the flag can be checked against both starting
    // values.
    void nativeDragIntoAnotherClient_data()
    {
        QTest::addColumn<Ending>("ending");
        QTest::addColumn<bool>("withPath");
        QTest::addColumn<bool>("priorTransparent");
        QTest::addColumn<bool>("dropped");
        QTest::newRow("drop with a file") << Ending::Drop << true << false << true;
        QTest::newRow("drop without a file") << Ending::Drop << false << false << true;
        QTest::newRow("drop from a window taking no input") << Ending::Drop << true << true << true;
        QTest::newRow("release over the bare root") << Ending::BareRoot << true << false << false;
        QTest::newRow("release over the bare root, window taking no input") << Ending::BareRoot << true << true << false;
        QTest::newRow("Escape") << Ending::Escape << true << false << false;
    }

    void nativeDragIntoAnotherClient()
    {
        QFETCH(Ending, ending);
        QFETCH(bool, withPath);
        QFETCH(bool, priorTransparent);
        QFETCH(bool, dropped);
        QImage image(320, 200, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(20, 140, 220));
        // The space in the name makes the URL check meaningful, as the path has to arrive
        // percent-encoded.
        const QString path = withPath ? m_received->filePath(QStringLiteral("source file.png")) : QString();
        QWindow* source = m_window->window();
        // The flag only decides what the pointer hits; the press reaches the window through the test's own event.
        source->setFlag(Qt::WindowTransparentForInput, priorTransparent);

        QList<bool> outcomes;
        bool endedBeforeCompletion = false;
        const auto operation = [&] {
            ExportManager::startNativeDragFromView(source, image, path, [&](bool result) {
                outcomes.append(result);
                // Looked up inside the callback, because afterwards the message would be in the
                // log in either order. Requiring exactly one also catches a drag that ends twice.
                endedBeforeCompletion = s_log.filter(QStringLiteral("Native drag ended")).size() == 1;
            });
        };
        const DragObservation seen = runDrag(ending, operation, priorTransparent);

        QTRY_COMPARE(outcomes.size(), 1);
        // Gives a second, wrong completion time to arrive before the list is compared.
        QTest::qWait(100);
        QCOMPARE(outcomes, QList<bool>{dropped});
        QVERIFY(endedBeforeCompletion);
        // Whatever happens to the flag during the drag, it must end with the value it had before,
        // set or not.
        QCOMPARE(source->flags().testFlag(Qt::WindowTransparentForInput), priorTransparent);
        QVERIFY(seen.sawDrag);
        // 320x200 scaled to a longer side of 128 is 128x80, and the hot spot below is its middle,
        // so the picture hangs centred on the pointer.
        QCOMPARE(seen.pixmapSize, QSize(128, 80));
        QCOMPARE(seen.hotSpot, QPoint(64, 40));
        if (!dropped) {
            // The target leaves this list only after a drop, so its absence shows that nothing was
            // delivered.
            QVERIFY(!QFile::exists(m_received->filePath(QStringLiteral("formats"))));
            return;
        }
        const QStringList formats = QString::fromUtf8(fileBytes(m_received->filePath(QStringLiteral("formats")))).split('\n');
        QVERIFY2(formats.contains(QStringLiteral("image/png")), qPrintable(formats.join(' ')));
        // The target names its files after the formats with the slash turned into an underscore:
        // image/png arrives as image_png.
        QCOMPARE(comparable(QImage::fromData(fileBytes(m_received->filePath(QStringLiteral("image_png"))), "PNG")),
                 comparable(image));
        QCOMPARE(formats.contains(QStringLiteral("text/uri-list")), withPath);
        // A URI list ends its lines with a line break, which is trimmed off before comparing.
        if (withPath)
            QCOMPARE(fileBytes(m_received->filePath(QStringLiteral("text_uri-list"))).trimmed(),
                     QUrl::fromLocalFile(path).toEncoded());
    }

    void nullWindowFailsAtOnce()
    {
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("startNativeDragFromView: view is null")));
        QList<bool> outcomes;
        ExportManager::startNativeDragFromView(nullptr, QImage(10, 10, QImage::Format_RGB32), QString(),
                                               [&](bool result) { outcomes.append(result); });
        // Compared without turning the event loop: the callback has already run with false when
        // the call returns.
        QCOMPARE(outcomes, QList<bool>{false});
    }

    void dragToExternalHidesTheWindowMeanwhile_data()
    {
        QTest::addColumn<bool>("withDocument");
        QTest::addColumn<Ending>("ending");
        QTest::newRow("document, dropped") << true << Ending::Drop;
        QTest::newRow("document, released over the root") << true << Ending::BareRoot;
        QTest::newRow("no document, dropped") << false << Ending::Drop;
        QTest::newRow("no document, released over the root") << false << Ending::BareRoot;
    }

    void dragToExternalHidesTheWindowMeanwhile()
    {
        QFETCH(bool, withDocument);
        QFETCH(Ending, ending);
        // An active document puts the file into its cache folder; without one it goes into a
        // private folder of the runtime directory.
        if (withDocument) {
            m_document = DocumentTestSupport::makeDocument();
            m_manager->setActiveDocument(m_document.get());
        }
        QSignalSpy completed(m_manager.get(), &ExportManager::dragCompleted);
        QSignalSpy failed(m_manager.get(), &ExportManager::exportFailed);
        // Only the base name counts: the file stays in its folder.
        const DragObservation seen = runDrag(ending, [&] {
            m_manager->dragToExternal(m_window->item(), 1.0, QStringLiteral("../Capture.png"));
        });
        QTRY_COMPARE(completed.count(), 1);
        QCOMPARE(failed.count(), 0);
        // A drag released over the root is still a completed one, reported with false; it is not a
        // failed export.
        QCOMPARE(completed.first().first().toBool(), ending == Ending::Drop);
        QVERIFY(seen.sawDrag);
        // Seen hidden by a sample taken while the drag ran. Afterwards the window must be visible
        // and active again.
        QVERIFY(!seen.sourceVisible);
        QVERIFY(m_window->window()->isVisible());
        QTRY_VERIFY(m_window->window()->isActive());
        if (ending != Ending::Drop)
            return;
        const QString folder = withDocument ? m_document->exportCache()->folderPath()
                                            : m_runtime.filePath(QStringLiteral("kestrelio-share"));
        const QString path = QUrl::fromEncoded(fileBytes(m_received->filePath(QStringLiteral("text_uri-list"))).trimmed())
                                 .toLocalFile();
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("Capture.png"));
        QVERIFY2(path.startsWith(folder + QLatin1Char('/')), qPrintable(path));
        QCOMPARE(QImage(path).size(), QSize(400, 300));
        // The mask keeps the user, group and other bits and drops the separate owner bits that Qt
        // reports as well. What remains must be 0700, readable by nobody else.
        if (!withDocument)
            QCOMPARE(QFileInfo(folder).permissions() & 0x0777, QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    }

    // Without a cache each drag rewrites the private file of its name.
    void secondDragOverwritesThePrivateFile()
    {
        const QString path = m_runtime.filePath(QStringLiteral("kestrelio-share/Same.png"));
        QSignalSpy completed(m_manager.get(), &ExportManager::dragCompleted);
        // Where the drag ends does not matter here, only the file it wrote, so the simple release
        // over the root will do.
        runDrag(Ending::BareRoot, [&] { m_manager->dragToExternal(m_window->item(), 1.0, QStringLiteral("Same.png")); });
        QTRY_COMPARE(completed.count(), 1);
        QCOMPARE(QImage(path).pixelColor(10, 10), QColor(Qt::red));
        m_window->setTopLeftColor(Qt::yellow);
        // Lets the new colour reach the screen before the next drag renders the item.
        QTest::qWait(100);
        runDrag(Ending::BareRoot, [&] { m_manager->dragToExternal(m_window->item(), 1.0, QStringLiteral("Same.png")); });
        QTRY_COMPARE(completed.count(), 2);
        // The path is the same as before; yellow shows that the second drag replaced the content
        // instead of reusing the file or picking another name.
        QCOMPARE(QImage(path).pixelColor(10, 10), QColor(Qt::yellow));
    }

    // The drag's own event loop may close the window it started from.
    void sourceWindowClosedDuringTheDrag()
    {
        QImage image(320, 200, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::darkCyan);
        QList<bool> outcomes;
        bool closed = false;
        QTimer closer;
        // Runs from within the drag's nested event loop, the only place where the window can be
        // closed while the drag is still going.
        connect(&closer, &QTimer::timeout, this, [&] {
            // The drag object is a direct child of the application. As a child of the window it
            // would be deleted along with it in the middle of the drag.
            if (!closed && QCoreApplication::instance()->findChild<QDrag*>(QString(), Qt::FindDirectChildrenOnly)) {
                closed = true;
                m_window.reset();
            }
        });
        closer.start(30);
        // This plain pointer is read when the press starts the drag. The closer deletes the window
        // only after a drag object exists, so the pointer is still valid at that moment.
        QWindow* source = m_window->window();
        PressHandler handler(source, [&] {
            ExportManager::startNativeDragFromView(source, image, QString(), [&](bool result) { outcomes.append(result); });
        });
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"), dragScript(Ending::Drop));
        QTRY_COMPARE_WITH_TIMEOUT(outcomes.size(), 1, 20000);
        QVERIFY(closed);
        // The script must have ended before the next test, or its pointer moves would disturb that
        // one.
        QVERIFY(QTest::qWaitFor([&] { return xdotool.state() == QProcess::NotRunning; }, 20000));
        // Closing the source does not cancel the drag: the drop goes through and is reported
        // exactly once.
        QCOMPARE(outcomes, QList<bool>{true});
    }

    // Without a written file the drop carries the image alone, never a URL to a file that is not there.
    void dragWithoutAWrittenFileCarriesTheImageAlone()
    {
        const QString blocker = m_runtime.filePath(QStringLiteral("kestrelio-share"));
        // The runtime directory is shared by all tests of the run, so an earlier one may have left
        // the folder here.
        QDir(blocker).removeRecursively();
        // A plain file now holds the folder's name, so the folder cannot be created and no image
        // can be written into it.
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // Runs on an early return from a failed check too. Otherwise the blocker would stay and
        // break each later drag that needs the folder.
        const auto unblock = qScopeGuard([&] { QFile::remove(blocker); });
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("dragging the image data alone")));
        QSignalSpy completed(m_manager.get(), &ExportManager::dragCompleted);
        runDrag(Ending::Drop, [&] { m_manager->dragToExternal(m_window->item(), 1.0, QStringLiteral("Capture.png")); });
        QTRY_COMPARE(completed.count(), 1);
        QCOMPARE(completed.first().first().toBool(), true);
        const QStringList formats = QString::fromUtf8(fileBytes(m_received->filePath(QStringLiteral("formats")))).split('\n');
        QVERIFY2(formats.contains(QStringLiteral("image/png")), qPrintable(formats.join(' ')));
        QVERIFY(!formats.contains(QStringLiteral("text/uri-list")));
        QCOMPARE(QImage::fromData(fileBytes(m_received->filePath(QStringLiteral("image_png"))), "PNG").size(), QSize(400, 300));
    }

    void windowDestroyedDuringTheRender()
    {
        m_document = DocumentTestSupport::makeDocument();
        m_manager->setActiveDocument(m_document.get());
        QQuickItem* item = m_window->item();
        // The item outlives its window, as the editor's content can while its window closes.
        item->setParent(nullptr);
        // Cutting the parent link above keeps the window's destruction from deleting the item, so
        // from here on this pointer has to do it.
        const std::unique_ptr<QQuickItem> content(item);
        QImage rendered;
        // Renders once at the same scale while the window still exists, so that the drag below
        // gets as far as looking for its window.
        m_manager->contentToImage(item, 1.0, QStringLiteral("drag"), [&](const QImage& image) { rendered = image; });
        QTRY_VERIFY(!rendered.isNull());

        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("window is null, cannot start native drag")));
        QSignalSpy failed(m_manager.get(), &ExportManager::exportFailed);
        QSignalSpy completed(m_manager.get(), &ExportManager::dragCompleted);
        m_manager->dragToExternal(item, 1.0, QStringLiteral("Capture.png"));
        // Destroyed before the event loop turns, that is, after the request and before the drag
        // can start.
        m_window.reset();
        QTRY_COMPARE(failed.count(), 1);
        QCOMPARE(failed.first().first().toString(), QStringLiteral("No window for drag"));
        // A drag that never began reports a failure only, and no completion beside it.
        QCOMPARE(completed.count(), 0);
    }

    // Content that shows another document leaves the active document's cache empty.
    void prewarmFillsOnlyTheCacheOfTheDocumentShown()
    {
        m_document = DocumentTestSupport::makeDocument();
        m_manager->setActiveDocument(m_document.get());
        // With this value a prewarm for the active document would fill the key {1.0, 2.0}, the one
        // both checks look up.
        m_manager->setExportDPI(2.0);
        const auto shown = DocumentTestSupport::makeDocument();
        m_manager->prewarmCache(m_window->item(), shown.get());
        // Nothing signals that a render was left out, so the test waits long enough for one to
        // have finished.
        QTest::qWait(300);
        QVERIFY(!m_document->exportCache()->hasValidImage({1.0, 2.0}));
        QVERIFY(!shown->exportCache()->hasValidImage({1.0, 2.0}));
    }

    void prewarmServesTheFirstDrag()
    {
        m_document = DocumentTestSupport::makeDocument();
        m_manager->setActiveDocument(m_document.get());
        m_manager->setExportDPI(2.0);
        m_manager->prewarmCache(m_window->item(), m_document.get());
        QTRY_VERIFY(m_document->exportCache()->hasValidImage({1.0, 2.0}));
        // Created after the prewarm has finished, so it counts only what the drag itself starts.
        // Zero means that the drag rendered nothing.
        QSignalSpy started(m_manager.get(), &ExportManager::exportStarted);
        QSignalSpy completed(m_manager.get(), &ExportManager::dragCompleted);
        runDrag(Ending::BareRoot, [&] { m_manager->dragToExternal(m_window->item(), 1.0, QStringLiteral("Warm.png")); });
        QTRY_COMPARE(completed.count(), 1);
        QCOMPARE(started.count(), 0);
        // Searches the subfolders because each cache entry writes into a folder of its own.
        QDirIterator written(m_document->exportCache()->folderPath(), {QStringLiteral("Warm.png")}, QDir::Files,
                             QDirIterator::Subdirectories);
        QVERIFY(written.hasNext());
        // 800x600 is the 400x300 item at scale 1.0 and multiplier 2.0, the size that was
        // prewarmed.
        QCOMPARE(QImage(written.next()).size(), QSize(800, 600));
    }

    void dragImageFileKeepsItsWindow()
    {
        const QString path = m_received->filePath(QStringLiteral("card.png"));
        QImage card(200, 100, QImage::Format_RGB32);
        card.fill(Qt::darkGreen);
        QVERIFY(card.save(path));
        QSignalSpy completed(m_manager.get(), &ExportManager::dragCompleted);
        const DragObservation seen = runDrag(Ending::Drop, [&] { m_manager->dragImageFile(path, m_window->window()); });
        QTRY_COMPARE(completed.count(), 1);
        QCOMPARE(completed.first().first().toBool(), true);
        // Unlike a drag of rendered content, a drag of an existing file leaves its window on the
        // screen.
        QVERIFY(seen.sourceVisible);
        QCOMPARE(fileBytes(m_received->filePath(QStringLiteral("text_uri-list"))).trimmed(),
                 QUrl::fromLocalFile(path).toEncoded());
    }

    void dragImageFileFailures_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty path") << "" << "No file path specified";
        QTest::newRow("not an image") << "notes.txt" << "Failed to load image file";
        // The image itself is valid here, so the load succeeds and only the missing window can
        // stop the drag.
        QTest::newRow("no window and no focus window") << "card.png" << "No window for drag";
    }

    void dragImageFileFailures()
    {
        QFETCH(QString, file);
        QFETCH(QString, error);
        QString path;
        // For the empty name the path stays empty as well, and no file is made.
        if (!file.isEmpty()) {
            path = m_received->filePath(file);
            QFile written(path);
            QVERIFY(written.open(QIODevice::WriteOnly));
            if (file.endsWith(QLatin1String(".png")))
                QVERIFY(QImage(20, 20, QImage::Format_RGB32).save(&written, "PNG"));
            else
                written.write("not an image");
        }
        // With no window passed below, a focus window could serve as the source. Hiding the only
        // one and waiting for the focus to go rules that out.
        m_window->window()->hide();
        QTRY_VERIFY(!QGuiApplication::focusWindow());
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("dragImageFile: ")));
        QSignalSpy failed(m_manager.get(), &ExportManager::exportFailed);
        m_manager->dragImageFile(path);
        // These failures are signalled before the call returns, so no waiting is needed.
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.first().first().toString(), error);
    }

private:
    // Plays one whole drag and returns what was seen of it. It ends when the script does, which
    // need not be when the completion is reported, so callers still wait for that themselves.
    DragObservation runDrag(Ending ending, const std::function<void()>& operation, bool pressThroughEvent = false)
    {
        DragObservation seen;
        QWindow* source = m_window->window();
        // The window may go away while the timer is still sampling; the guarded pointer then turns
        // null instead of dangling.
        QPointer<QWindow> guarded(source);
        QTimer watcher;
        watcher.setInterval(30);
        // The timer fires inside the drag's nested loop as well, which is how the drag can be
        // watched while the code that started it is blocked.
        connect(&watcher, &QTimer::timeout, this, [&] {
            if (QDrag* drag = QCoreApplication::instance()->findChild<QDrag*>(QString(), Qt::FindDirectChildrenOnly)) {
                seen.sawDrag = true;
                seen.pixmapSize = drag->pixmap().size();
                seen.hotSpot = drag->hotSpot();
                if (guarded && !guarded->isVisible())
                    seen.sourceVisible = false;
            }
        });
        watcher.start();
        PressHandler handler(source, operation);
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"), dragScript(ending));
        if (pressThroughEvent) {
            // A window that takes no input gets no press from the server; the press arrives as an event.
            QTest::qWait(250);
            // Timed by the script: xdotool presses the button after 0.2 seconds and starts to move
            // 0.5 seconds later. After 250 ms the button is thus already down on the server and
            // the pointer still at rest.
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(kSourcePoint), QPointF(kSourcePoint), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(source, &press);
        }
        if (!QTest::qWaitFor([&] { return xdotool.state() == QProcess::NotRunning; }, 30000))
            xdotool.kill();
        // Leaves the target and a late completion some time to finish after the release.
        QTest::qWait(200);
        return seen;
    }

    QTemporaryDir m_config;
    // Kept for the whole run, so files in it pass from one test to the next, unlike the received
    // folder, which is new for each test.
    QTemporaryDir m_runtime;
    std::unique_ptr<QTemporaryDir> m_received;
    std::unique_ptr<QProcess> m_target;
    std::unique_ptr<ExportManager> m_manager;
    std::unique_ptr<Document> m_document;
    std::unique_ptr<RenderWindow> m_window;
};

QTEST_MAIN(tst_ExportDrag)
#include "tst_exportdrag.moc"
