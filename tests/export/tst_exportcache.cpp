/*
 * Asks a document's render cache for images and files of a live window's item and checks what
 * arrives through callbacks, the busyChanged signal and the disk. A fresh document and window are
 * made before each test row, and the window is painted red at its top left. Tests repaint that
 * corner yellow once an entry is stored, so the colour of the next result tells a cached image
 * (red) from a new render (yellow). Requests answer later, from the event loop, so the helpers at
 * the end of the class spin that loop for up to five seconds and hand back the result.
 */
#include "documenttestsupport.h"
#include "exportcache.h"
#include "framecounter.h"
#include "logger.h"
#include "renderwindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <memory>

using Key = ExportCache::ImageKey;

namespace {

// Gathers what the callbacks deliver. The callbacks hold a reference to it, so it must stay in
// scope for as long as a request can still answer.
struct Received
{
    QList<QImage> images;
    QStringList errors;
    QStringList paths;
};

// The lambda captures the caller's object by reference, not a copy; a test reads the lists while
// the cache fills them.
ExportCache::ImageCallback collectImage(Received& received)
{
    return [&received](const QImage& image) { received.images.append(image); };
}

ExportCache::ErrorCallback collectError(Received& received)
{
    return [&received](const QString& message) { received.errors.append(message); };
}

// A file request fills both lists, one path and one image for each call, so the entries at the
// same index belong together.
ExportCache::FileCallback collectFile(Received& received)
{
    return [&received](const QString& path, const QImage& image) {
        received.paths.append(path);
        received.images.append(image);
    };
}

// Whether anything listens to a signal of the object: a grab listens to its window until it is done.
bool isConnected(const QObject* object, const QMetaMethod& signal)
{
    // isSignalConnected is protected in QObject, and the using-declaration makes it nameable from
    // outside.
    struct Access : QObject
    {
        using QObject::isSignalConnected;
    };
    // The pointer still has the type of a QObject member, since the using-declaration adds no new
    // function. It can therefore be applied to an object of another class without a cast.
    const auto connected = &Access::isSignalConnected;
    return (object->*connected)(signal);
}

// Samples the middle of the top-left quarter, which keeps the point valid at each render size:
// (100, 75) in a 400x300 image and (200, 150) in an 800x600 one.
QColor topLeftOf(const QImage& image)
{
    return image.pixelColor(image.width() / 4, image.height() / 4);
}

}

// The document's render cache on a real command stack and real scene-graph grabs.
class tst_ExportCache : public QObject
{
    Q_OBJECT

private slots:
    // The environment has to be set before a document or cache looks up its standard paths, or the
    // test would write into the user's own folders. The cache folder lies inside the config
    // folder, so one temporary directory cleans up both.
    void initTestCase()
    {
        Logger::s_logLevel = Logger::Warn;
        QVERIFY(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_config.filePath(QStringLiteral("cache"))));
    }

    // A grab needs a shown window whose scene graph renders. If a check here fails, Qt Test skips
    // the test function instead of letting its requests time out.
    void init()
    {
        m_document = DocumentTestSupport::makeDocument();
        m_window = std::make_unique<RenderWindow>();
        QVERIFY(m_window->show());
        QVERIFY(m_window->rendersWithOpenGL());
    }

    // Some tests reset the document themselves; resetting an empty pointer again does nothing.
    void cleanup()
    {
        m_window.reset();
        m_document.reset();
    }

    // The second request comes before the event loop has turned, so the first grab is still
    // running and the second can only wait for it.
    void overlappingRequestsShareOneGrab()
    {
        ExportCache* cache = m_document->exportCache();
        QSignalSpy busy(cache, &ExportCache::busyChanged);
        QList<int> order;
        QList<QImage> images;
        cache->requestImage(m_window->item(), {1.0, 1.0}, [&](const QImage& image) {
            order.append(1);
            images.append(image);
        });
        cache->requestImage(m_window->item(), {1.0, 1.0}, [&](const QImage& image) {
            order.append(2);
            images.append(image);
        });
        // Read before the loop turns: the first request made the cache busy and the second changed
        // nothing.
        QCOMPARE(busy.count(), 1);
        QTRY_COMPARE(order.size(), 2);
        // Waiters are answered in the order in which they asked.
        QCOMPARE(order, (QList<int>{1, 2}));
        QCOMPARE(images.at(0).size(), QSize(400, 300));
        QCOMPARE(images.at(0), images.at(1));
        // The second change is the return to idle. A second grab of its own would show up here as
        // further changes.
        QCOMPARE(busy.count(), 2);
        QVERIFY(cache->hasValidImage({1.0, 1.0}));
    }

    void hitArrivesOnTheNextTurnWithoutAGrab()
    {
        ExportCache* cache = m_document->exportCache();
        const QImage first = render(cache, {1.0, 2.0});
        // Scale 1.0 and multiplier 2.0 turn the 400x300 item into 800x600 pixels.
        QCOMPARE(first.size(), QSize(800, 600));
        QCOMPARE(topLeftOf(first), QColor(Qt::red));

        // From here on a new grab would come out yellow, so an image equal to the first can only
        // be the stored one.
        m_window->setTopLeftColor(Qt::yellow);
        QSignalSpy busy(cache, &ExportCache::busyChanged);
        Received received;
        cache->requestImage(m_window->item(), {1.0, 2.0}, collectImage(received));
        // Even a stored image must not be delivered from inside the request; callers may rely on
        // the callback running after the call returns.
        QVERIFY(received.images.isEmpty());
        QTRY_COMPARE(received.images.size(), 1);
        QCOMPARE(received.images.first(), first);
        QCOMPARE(busy.count(), 0);
    }

    // The kept column says whether the stored entry survives the edit: selection changes leave the
    // rendered content alone, title changes do not.
    void entryAfterAnEdit_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<bool>("kept");
        QTest::newRow("selection change") << "selection" << true;
        QTest::newRow("selection change undone") << "selection undone" << true;
        QTest::newRow("title change") << "title" << false;
        QTest::newRow("title change merged into the top one") << "merged title" << false;
        // The undo brings the stack back to the index at which the image was stored, yet the entry
        // stays dropped. An index alone therefore does not identify the content.
        QTest::newRow("title change undone to the stored index") << "title undone" << false;
    }

    void entryAfterAnEdit()
    {
        QFETCH(QString, edit);
        QFETCH(bool, kept);
        DocumentCommandStack* stack = m_document->commandStack();
        ExportCache* cache = m_document->exportCache();
        // These edits must come before the image is stored: the later title needs a top command to
        // merge into, and the undo needs a selection change to take back.
        if (edit == QLatin1String("merged title"))
            stack->setTitle(QStringLiteral("First"));
        if (edit == QLatin1String("selection undone"))
            stack->changeSelection({}, {QStringLiteral("a")});
        const int indexBefore = stack->undoStack()->index();
        const int revisionBefore = stack->contentVersion();
        // Going through a file request stores the image and writes the file together, so both can
        // be checked after the edit.
        const QString file = writeFile(cache, {1.0, 1.0}, QStringLiteral("Shot.png"));
        QVERIFY(QFileInfo::exists(file));
        m_window->setTopLeftColor(Qt::yellow);

        if (edit == QLatin1String("selection"))
            stack->changeSelection({}, {QStringLiteral("a")});
        else if (edit == QLatin1String("selection undone"))
            stack->undo();
        else if (edit == QLatin1String("title"))
            stack->setTitle(QStringLiteral("Second"));
        else if (edit == QLatin1String("merged title")) {
            stack->setTitle(QStringLiteral("Second"));
            // A merged command leaves the index where it was, and only the content version moves.
            // This row would keep a stale image if validity hung on the index.
            QCOMPARE(stack->undoStack()->index(), indexBefore);
            QVERIFY(stack->contentVersion() > revisionBefore);
        } else if (edit == QLatin1String("title undone")) {
            stack->setTitle(QStringLiteral("Second"));
            stack->undo();
            QCOMPARE(stack->undoStack()->index(), indexBefore);
        }

        QCOMPARE(cache->hasValidImage({1.0, 1.0}), kept);
        // The file shares the fate of its entry: once the entry is invalid, the file is gone from
        // the disk too.
        QCOMPARE(QFileInfo::exists(file), kept);
        const QImage next = render(cache, {1.0, 1.0});
        // A kept entry answers with the old red image, a dropped one with a new yellow render.
        QCOMPARE(topLeftOf(next), kept ? QColor(Qt::red) : QColor(Qt::yellow));
    }

    // The rows bracket the tolerance: a relative difference of 1e-14 still counts as the same key,
    // while 2.0 against 2.0001, a relative 5e-5, does not.
    void keysMatchUnderFuzzyComparison_data()
    {
        QTest::addColumn<Key>("stored");
        QTest::addColumn<Key>("asked");
        QTest::addColumn<bool>("match");
        QTest::newRow("equal") << Key{1.0, 2.0} << Key{1.0, 2.0} << true;
        QTest::newRow("scale within 1e-14") << Key{1.0, 2.0} << Key{1.0 + 1e-14, 2.0} << true;
        QTest::newRow("multiplier 1e-4 apart") << Key{1.0, 2.0} << Key{1.0, 2.0001} << false;
        QTest::newRow("other scale") << Key{1.0, 2.0} << Key{2.0, 2.0} << false;
    }

    void keysMatchUnderFuzzyComparison()
    {
        QFETCH(Key, stored);
        QFETCH(Key, asked);
        QFETCH(bool, match);
        ExportCache* cache = m_document->exportCache();
        // Only the stored key is rendered; the asked key is looked up without a request, which
        // would otherwise create the entry it looks for.
        render(cache, stored);
        QCOMPARE(cache->hasValidImage(asked), match);
    }

    void fileIsWrittenOnceAndRewrittenWhenDeleted()
    {
        ExportCache* cache = m_document->exportCache();
        const QString path = writeFile(cache, {1.0, 1.0}, QStringLiteral("Shot.png"));
        QVERIFY(path.startsWith(cache->folderPath() + QLatin1Char('/')));
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("Shot.png"));
        // A byte of our own at the end shows whether the file was written again.
        QFile marked(path);
        QVERIFY(marked.open(QIODevice::Append));
        marked.write("!");
        marked.close();
        // Measured after the close, so that the buffered marker byte has reached the file and is
        // counted.
        const qint64 markedSize = QFileInfo(path).size();

        QSignalSpy busy(cache, &ExportCache::busyChanged);
        Received again;
        cache->requestFilePath(m_window->item(), {1.0, 1.0}, QStringLiteral("png"), -1, QStringLiteral("Shot.png"),
                               collectFile(again), collectError(again));
        // A file that is already there is also reported on a later turn of the loop, not within
        // the call.
        QVERIFY(again.paths.isEmpty());
        QTRY_COMPARE(again.paths, QStringList{path});
        // The marker byte is still there, so the file was handed out as it was. Writing it again
        // would have cut the size by one.
        QCOMPARE(QFileInfo(path).size(), markedSize);

        // With the window yellow and the file gone, a red file can only have been written from the
        // image held in the cache.
        m_window->setTopLeftColor(Qt::yellow);
        QVERIFY(QFile::remove(path));
        QCOMPARE(writeFile(cache, {1.0, 1.0}, QStringLiteral("Shot.png")), path);
        QCOMPARE(topLeftOf(QImage(path)), QColor(Qt::red));
        // The spy has watched both requests since the marker was added: neither one, nor the
        // rewriting of the deleted file, started a grab.
        QCOMPARE(busy.count(), 0);
    }

    // Each entry writes into its own folder: a second key's file of the same name never replaces the first's.
    void sameNameFromTwoKeysIsTwoFiles()
    {
        ExportCache* cache = m_document->exportCache();
        const QString small = writeFile(cache, {1.0, 1.0}, QStringLiteral("Shot.png"));
        const QString large = writeFile(cache, {2.0, 1.0}, QStringLiteral("Shot.png"));
        QVERIFY(small != large);
        QCOMPARE(QFileInfo(large).fileName(), QStringLiteral("Shot.png"));
        // Asking for the first key again after the second has written must give the first path
        // back, with the size of the first render still in it.
        QCOMPARE(writeFile(cache, {1.0, 1.0}, QStringLiteral("Shot.png")), small);
        QCOMPARE(QImage(small).size(), QSize(400, 300));
        QCOMPARE(QImage(large).size(), QSize(800, 600));
    }

    // A render shows the content of its request; an edit made while it runs keeps it from being stored.
    void editDuringTheGrab_data()
    {
        QTest::addColumn<bool>("selectionOnly");
        QTest::addColumn<bool>("stored");
        QTest::newRow("title change") << false << false;
        QTest::newRow("selection change") << true << true;
    }

    void editDuringTheGrab()
    {
        QFETCH(bool, selectionOnly);
        QFETCH(bool, stored);
        ExportCache* cache = m_document->exportCache();
        Received received;
        cache->requestImage(m_window->item(), {1.0, 1.0}, collectImage(received));
        if (selectionOnly)
            m_document->commandStack()->changeSelection({}, {QStringLiteral("a")});
        else
            m_document->commandStack()->setTitle(QStringLiteral("Edited"));
        // Nothing has arrived yet, which proves that the edit fell between the request and its
        // result.
        QVERIFY(received.images.isEmpty());
        QTRY_COMPARE(received.images.size(), 1);
        QCOMPARE(received.images.first().size(), QSize(400, 300));
        // The image is delivered in both rows; only whether it stays in the cache depends on the
        // kind of edit.
        QCOMPARE(cache->hasValidImage({1.0, 1.0}), stored);
    }

    // The busyChanges column tells where a request fails. Bad input is refused before the cache
    // turns busy (0), while a grab that cannot start turns it busy and idle again (2).
    void failuresReachEveryWaiter_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("busyChanges");
        QTest::newRow("no item") << "null" << "No source item" << 0;
        QTest::newRow("zero width") << "zero width" << "Invalid item dimensions" << 0;
        QTest::newRow("zero height") << "zero height" << "Invalid item dimensions" << 0;
        QTest::newRow("item in no window") << "windowless" << "grabToImage returned null" << 2;
    }

    void failuresReachEveryWaiter()
    {
        QFETCH(QString, item);
        QFETCH(QString, error);
        QFETCH(int, busyChanges);
        // It has a valid size, so it passes the check of the dimensions and fails only at the
        // grab, for want of a window.
        QQuickItem windowless;
        windowless.setSize(QSizeF(400, 300));
        QQuickItem* source = m_window->item();
        if (item == QLatin1String("null"))
            source = nullptr;
        else if (item == QLatin1String("zero width"))
            source->setWidth(0);
        else if (item == QLatin1String("zero height"))
            source->setHeight(0);
        else
            source = &windowless;
        // An expected message that never comes fails the test, so these are registered for the one
        // row that logs them.
        if (item == QLatin1String("windowless")) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not attached to a window")));
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("grabToImage returned null")));
        }
        ExportCache* cache = m_document->exportCache();
        QSignalSpy busy(cache, &ExportCache::busyChanged);
        Received received;
        cache->requestImage(source, {1.0, 1.0}, collectImage(received), collectError(received));
        // Compared without turning the event loop: these errors are reported before requestImage
        // returns, unlike images.
        QCOMPARE(received.errors, QStringList{error});
        QCOMPARE(busy.count(), busyChanges);
        // Leaves time for a late callback, so that the checks below mean more than not having
        // waited.
        QTest::qWait(50);
        QVERIFY(received.images.isEmpty());
        QVERIFY(!cache->hasValidImage({1.0, 1.0}));
    }

    // A document that never exports makes no folder; the first use makes its own in the cache folder, named after the
    // process, and none in the temporary folder.
    void theFolderIsMadeOnFirstUse()
    {
        const QTemporaryDir temporary;
        const QByteArray previous = qgetenv("TMPDIR");
        // Redirected into an empty directory, so that anything created in the temporary folder
        // shows up as an entry there.
        qputenv("TMPDIR", QFile::encodeName(temporary.path()));
        const QDir cache(QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
        const QString own = QCoreApplication::applicationName() + QStringLiteral("-exportcache-*");
        const auto document = DocumentTestSupport::makeDocument();
        // Listed before the first folderPath call. It is empty only if creating a document makes
        // no folder and the documents of earlier tests have removed theirs.
        const QStringList before = cache.entryList({own}, QDir::Dirs);
        const QString folder = document->exportCache()->folderPath();
        // The variable is put back before the first check, since a failing QCOMPARE returns at
        // once and would leave later tests with a deleted directory.
        if (previous.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", previous);
        QCOMPARE(before, QStringList());
        QCOMPARE(QFileInfo(folder).absolutePath(), cache.absolutePath());
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }

    void destroyingTheDocumentMidRenderCallsNothingAndRemovesItsFolder()
    {
        ExportCache* cache = m_document->exportCache();
        const QString folder = cache->folderPath();
        // The last six characters are cut off and not compared; what precedes them must be the
        // application name, the marker and the process id.
        QCOMPARE(QFileInfo(folder).fileName().chopped(6),
                 QStringLiteral("%1-exportcache-%2-").arg(QCoreApplication::applicationName()).arg(QCoreApplication::applicationPid()));
        // Puts a file into the folder, so that its removal has to deal with content too.
        writeFile(cache, {2.0, 1.0}, QStringLiteral("Shot.png"));
        Received received;
        cache->requestImage(m_window->item(), {1.0, 1.0}, collectImage(received), collectError(received));
        // The loop has not turned since the request, so the render cannot have been delivered yet.
        m_document.reset();
        QVERIFY(!QFileInfo::exists(folder));
        // Forces another frame, giving a grab that is still pending the chance to finish and call
        // back if it were going to.
        m_window->item()->update();
        QVERIFY(m_window->frames()->waitFrames(1, 5000));
        QTest::qWait(50);
        QVERIFY(received.images.isEmpty());
        QVERIFY(received.errors.isEmpty());
    }

    // The scene graph renders into a grab straight from its render thread while the GUI thread runs
    // on, so a grab whose document closes before it is done goes on until it is; nothing is called.
    void aGrabOutlivesItsDocumentUntilItIsDone()
    {
        const QMetaMethod rendered = QMetaMethod::fromSignal(&QQuickWindow::afterRendering);
        // The baseline: with another listener on this signal, the checks below could not tell when
        // the grab has let go.
        QVERIFY(!isConnected(m_window->window(), rendered));
        Received received;
        m_document->exportCache()->requestImage(m_window->item(), {1.0, 1.0}, collectImage(received),
                                                collectError(received));
        QVERIFY(isConnected(m_window->window(), rendered));
        m_document.reset();
        // The document and its cache are gone, but the grab still listens to the window.
        QVERIFY(isConnected(m_window->window(), rendered));
        QTRY_VERIFY(!isConnected(m_window->window(), rendered));
        QTest::qWait(50);
        QVERIFY(received.images.isEmpty());
        QVERIFY(received.errors.isEmpty());
    }

    void prewarmAfterInvalidateAllDoesNothing()
    {
        ExportCache* cache = m_document->exportCache();
        QSignalSpy busy(cache, &ExportCache::busyChanged);
        // Without a multiplier argument the prewarm renders for the key {1.0, 2.0}, the one
        // awaited below.
        cache->prewarm(m_window->item());
        QCOMPARE(busy.count(), 1);
        QTRY_VERIFY(cache->hasValidImage({1.0, 2.0}));
        cache->invalidateAll();
        QVERIFY(!cache->hasValidImage({1.0, 2.0}));
        cache->prewarm(m_window->item());
        // Still the start and the end of the first prewarm, so the second one began nothing. An
        // ordinary request still renders, as the yellow image below shows.
        QCOMPARE(busy.count(), 2);
        m_window->setTopLeftColor(Qt::yellow);
        QCOMPARE(topLeftOf(render(cache, {1.0, 2.0})), QColor(Qt::yellow));
    }

    // A render far larger than a screen is not made ahead of an export that may never come.
    void prewarmLeavesOutAHugeRender_data()
    {
        // At 2x the render is 800x600 pixels; at 12x it would be 4800x3600, which the prewarm
        // skips.
        QTest::addColumn<double>("dpiMultiplier");
        QTest::addColumn<bool>("rendered");
        QTest::newRow("400x300 at 2x") << 2.0 << true;
        QTest::newRow("400x300 at 12x") << 12.0 << false;
    }

    void prewarmLeavesOutAHugeRender()
    {
        QFETCH(double, dpiMultiplier);
        QFETCH(bool, rendered);
        ExportCache* cache = m_document->exportCache();
        QSignalSpy busy(cache, &ExportCache::busyChanged);
        cache->prewarm(m_window->item(), dpiMultiplier);
        // A prewarm turns the cache busy within the call, so the count can be read at once to tell
        // whether a render began.
        QCOMPARE(busy.count(), rendered ? 1 : 0);
        if (rendered)
            QTRY_VERIFY(cache->hasValidImage({1.0, dpiMultiplier}));
    }

private:
    // Turns an asynchronous request into a blocking one. An error or a timeout gives a null image,
    // which then fails the caller's comparison of size or colour.
    QImage render(ExportCache* cache, const Key& key)
    {
        Received received;
        cache->requestImage(m_window->item(), key, collectImage(received), collectError(received));
        if (!QTest::qWaitFor([&] { return !received.images.isEmpty() || !received.errors.isEmpty(); }, 5000))
            return {};
        return received.images.value(0);
    }

    // The same for files: an error or a timeout gives an empty string, so a caller that needs the
    // file has to check the path.
    QString writeFile(ExportCache* cache, const Key& key, const QString& name)
    {
        Received received;
        cache->requestFilePath(m_window->item(), key, QStringLiteral("png"), -1, name, collectFile(received),
                               collectError(received));
        if (!QTest::qWaitFor([&] { return !received.paths.isEmpty() || !received.errors.isEmpty(); }, 5000))
            return {};
        return received.paths.value(0);
    }

    // Lives as long as the test object, because the environment variables point into it for the
    // whole run.
    QTemporaryDir m_config;
    std::unique_ptr<Document> m_document;
    std::unique_ptr<RenderWindow> m_window;
};

QTEST_MAIN(tst_ExportCache)
#include "tst_exportcache.moc"
