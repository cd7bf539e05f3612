/*
 * Drives a document's asynchronous save from the request to the written archive: how the path is
 * chosen, when a request is refused or put off, which signals come in which order, and what
 * picture and frames end up on disk. Most cases are table driven, a _data slot declaring columns
 * and rows that the slot of the same name fetches by column name. A typical case builds a document
 * on a small frame file, attaches its signal spies before asking for the save, waits for
 * documentSaveCompleted, which closes failed saves as well as good ones, and then reads the
 * document's state or opens the archive. Rows share one temporary folder and one private home, so
 * a file left by one row is still there for the next.
 */
#include "annotationfactory.h"
#include "captureimageprovider.h"
#include "capturestorage.h"
#include "capturetestsetup.h"
#include "crossplatformmanager.h"
#include "document.h"
#include "documentcommandstack.h"
#include "documentserializer.h"
#include "documentmanager.h"
#include "documenttestsupport.h"
#include "fakecaptureengine.h"
#include "logger.h"
#include "privateuserfolders.h"
#include "screenlikeimage.h"
#include "settingsmanager.h"
#include "storagepoolblocker.h"
#include "ziparchive.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <memory>

namespace {

// Holds a number of milliseconds by which a save is kept back. Rows set it to be sure that
// something happens while the first save is still running, and cleanup() takes it away again.
const char kDelayVariable[] = "KESTRELIO_DEBUG_POSTCAPTURE_DELAY_MS";
// Past the size up to which an image opened as a document is decoded at once.
const QSize kLargeImage(5000, 4000);

// A document around one 64 x 48 frame whose file exists, all of it selected.
std::unique_ptr<Document> documentWithFrameFile()
{
    // The size is given twice, here for the frame's record and below for its pixels, and the two
    // must agree. The file is named 0.png because this is the frame at index 0.
    CaptureModel* capture = DocumentTestSupport::makeCapture({QSize(64, 48)}, QRect(0, 0, 64, 48));
    QImage frame(64, 48, QImage::Format_RGB32);
    frame.fill(Qt::darkGreen);
    frame.save(capture->ensureTempFramesDir() + QStringLiteral("/0.png"));
    // The document is handed the raw capture pointer and no other handle to it is kept here;
    // callers reach it through captureModel().
    return std::make_unique<Document>(capture);
}

// The save signals of one document in the order they came, from whichever thread emitted them.
class SaveLog
{
public:
    // The connected lambdas hold this, so a log must stay where it was built and live for as long
    // as the document can still emit. Build it just before the save under test, or signals from
    // the setup land in the list too.
    explicit SaveLog(Document* document)
    {
        // The slot takes no arguments, which lets signals of different signatures share this one
        // lambda.
        const auto record = [this, document](auto signal, const char* name) {
            // With the document as context an automatic connection would queue whatever another
            // thread emits, and the entry would be appended late or out of order. A direct
            // connection appends at the moment of emission, which the row that saves from a worker
            // thread depends on.
            QObject::connect(document, signal, document, [this, name] { events.append(QLatin1String(name)); },
                             Qt::DirectConnection);
        };
        record(&Document::isWritingFileChanged, "writing");
        record(&Document::isSavingChanged, "saving");
        record(&Document::isSavedChanged, "saved state");
        record(&Document::documentSaveStarted, "started");
        record(&Document::documentSaved, "saved");
        record(&Document::documentSaveCompleted, "completed");
        // Errors are connected apart from the rest because their text is part of what is compared.
        // Passing both strings to one arg() call fills them in a single pass, so a percent sign
        // and digit inside a message is not taken for a placeholder.
        QObject::connect(
            document, &Document::documentSaveError, document,
            [this](const QString& message, const QString& context) {
                events.append(QStringLiteral("error %1: %2").arg(context, message));
            },
            Qt::DirectConnection);
    }

    QStringList events;
};

// Shows the window on the first screen that gives it this device pixel ratio.
bool showOnScreenOfRatio(QQuickWindow& window, qreal devicePixelRatio)
{
    // The ratio is read after the window is exposed, when it really sits on the screen asked for.
    // A screen that does not fit gets the window hidden again before the next is tried. On success
    // the window stays shown, as grabbing an item needs; with no match the caller decides whether
    // to skip or fail.
    for (QScreen* screen : QGuiApplication::screens()) {
        window.setScreen(screen);
        window.setGeometry(QRect(screen->geometry().topLeft(), QSize(200, 150)));
        window.show();
        if (QTest::qWaitForWindowExposed(&window) && qFuzzyCompare(window.devicePixelRatio(), devicePixelRatio))
            return true;
        window.hide();
    }
    return false;
}

// Call this before the code that logs. QtTest then drops one matching message from the output and
// fails the test if none arrives, so each call is an assertion as well. The pattern is a regular
// expression, which is why callers escape the brackets around a class name.
void expectLogLine(QtMsgType type, const QString& pattern)
{
    QTest::ignoreMessage(type, QRegularExpression(pattern));
}

// The count is the total since the spy was made, not the number still to come: after one finished
// save, waiting for a second means asking for 2. A count of 0 returns at once. QSignalSpy::wait()
// would not do here, since it waits for a further signal and would time out if the one wanted had
// already arrived.
bool waitForCompletion(QSignalSpy& completed, int count = 1)
{
    return completed.count() >= count || QTest::qWaitFor([&] { return completed.count() >= count; }, 10000);
}

}

// One object runs all the rows, so whatever a row leaves in the environment, in the settings
// singleton or in the folders is seen by the rows after it. init() and cleanup() run around each
// row, initTestCase() once before them all.
class TestDocumentSave : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Must come before the first window is created. Software rendering lets the thumbnail rows
        // show and grab items on machines without a usable graphics device.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        QVERIFY(usePrivateUserFolders(m_home));
        // Points the data folder into the private home, so that a save without a path lands there
        // and defaultSavePath() can predict the folder.
        qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("data")).toUtf8());
        AnnotationFactory::initialize();
        QVERIFY(m_dir.isValid());
    }

    // A message that is filtered out by level would count as missing for expectLogLine() and fail
    // the row, so the level is set afresh each time.
    void init() { Logger::s_logLevel = Logger::Info; }

    // QtTest runs this after a failed row too, so a delay set by one row cannot slow down or
    // reorder the saves of the next.
    void cleanup() { qunsetenv(kDelayVariable); }

    // Together the rows say that a requested path wins over the document's own and that the result
    // ends in .kescapture. Only the suffix of the last path component is replaced: /shots/a.png
    // becomes /shots/a.kescapture, while /shots.old/a keeps its folder name and gains a suffix.
    void savePathRules_data()
    {
        QTest::addColumn<QString>("requested");
        QTest::addColumn<QString>("filePath");
        QTest::addColumn<QString>("expected");
        QTest::newRow("image suffix replaced") << "/shots/a.png" << "" << "/shots/a.kescapture";
        QTest::newRow("no suffix") << "/shots/a" << "" << "/shots/a.kescapture";
        QTest::newRow("dot in a folder name") << "/shots.old/a" << "" << "/shots.old/a.kescapture";
        QTest::newRow("upper-case format suffix") << "/shots/a.KESCAPTURE" << "" << "/shots/a.kescapture";
        QTest::newRow("format suffix") << "/shots/a.kescapture" << "" << "/shots/a.kescapture";
        QTest::newRow("own file path") << "" << "/shots/own.kescapture" << "/shots/own.kescapture";
        QTest::newRow("request before own path") << "/shots/b" << "/shots/own.kescapture" << "/shots/b.kescapture";
    }

    void savePathRules()
    {
        QFETCH(QString, requested);
        QFETCH(QString, filePath);
        QFETCH(QString, expected);
        // No capture is needed to work out a path, and nothing is written, so the folders named in
        // the rows need not exist.
        Document document(nullptr);
        document.setFilePath(filePath);
        QCOMPARE(document.prepareSavePath(requested), expected);
    }

    // Without any path a save goes to the default folder, or to the bare name when that folder cannot be made.
    void defaultSavePath_data()
    {
        QTest::addColumn<bool>("folderUsable");
        QTest::newRow("default folder") << true;
        QTest::newRow("folder cannot be made") << false;
    }

    void defaultSavePath()
    {
        QFETCH(bool, folderUsable);
        const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
        // A guard rather than a last statement, because a failing QVERIFY returns from the middle
        // of the function and the changed variable would then reach the slots that follow.
        const auto restore = qScopeGuard([&] { qputenv("XDG_DATA_HOME", dataHome); });
        // A plain file stands where a parent folder would have to be, so creating the captures
        // folder beneath it fails whatever rights the user has. Taking away write permission would
        // not stop a test run as root.
        if (!folderUsable) {
            const QString blocker = m_dir.filePath(QStringLiteral("data-blocker"));
            QFile file(blocker);
            QVERIFY(file.open(QIODevice::WriteOnly));
            qputenv("XDG_DATA_HOME", (blocker + QStringLiteral("/data")).toUtf8());
            expectLogLine(QtCriticalMsg, QStringLiteral("Failed to create captures directory"));
        }
        Document document(nullptr);
        // Built from the document's own creation time, not from the clock, so the comparison holds
        // even if a second passes in between. The time is written with hyphens, since a colon is
        // not allowed in file names everywhere.
        const QString name = QStringLiteral("kestrelio %1.kescapture")
                                 .arg(document.createdAt().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss")));
        // Uses the value saved before the variable was changed. The middle part is the application
        // name, which Qt takes from the executable when none is set, so renaming the test binary
        // changes this path.
        const QString folder = QString::fromUtf8(dataHome) + QStringLiteral("/tst_documentsave/captures/");
        const QString expected = folderUsable ? folder + name : name;
        QCOMPARE(document.prepareSavePath(QString()), expected);
    }

    // Which requests a save refuses, and with which signal; a refused request starts nothing.
    void refusedRequests_data()
    {
        // The last column counts all saves that start, including the one a writing row begins
        // first. For the imported image without a path while writing, the first save runs and the
        // second request asks for a path: one saveAsNeeded, no saveAlreadyInProgress, one save.
        QTest::addColumn<bool>("imported");
        QTest::addColumn<bool>("writing");
        QTest::addColumn<bool>("withThumbnail");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("saveAsNeeded");
        QTest::addColumn<int>("alreadyInProgress");
        QTest::addColumn<int>("saves");
        QTest::newRow("imported image without a path") << true << false << false << "" << 1 << 0 << 0;
        QTest::newRow("imported image, thumbnail save without a path") << true << false << true << "" << 1 << 0 << 0;
        QTest::newRow("imported image with a path") << true << false << false << "image" << 0 << 0 << 1;
        QTest::newRow("second save while writing") << false << true << false << "second" << 0 << 1 << 1;
        QTest::newRow("thumbnail save while writing") << false << true << true << "second" << 0 << 1 << 1;
        // saveAsync asks for a path first; the thumbnail save refuses a running save first.
        QTest::newRow("imported image without a path while writing") << true << true << false << "" << 1 << 0 << 1;
        QTest::newRow("imported image, thumbnail save while writing") << true << true << true << "" << 0 << 1 << 1;
    }

    void refusedRequests()
    {
        QFETCH(bool, imported);
        QFETCH(bool, writing);
        QFETCH(bool, withThumbnail);
        QFETCH(QString, path);
        QFETCH(int, saveAsNeeded);
        QFETCH(int, alreadyInProgress);
        QFETCH(int, saves);
        auto document = documentWithFrameFile();
        document->setIsImportedImage(imported);
        QSignalSpy started(document.get(), &Document::documentSaveStarted);
        QSignalSpy completed(document.get(), &Document::documentSaveCompleted);
        QSignalSpy asNeeded(document.get(), &Document::saveAsNeeded);
        QSignalSpy inProgress(document.get(), &Document::saveAlreadyInProgress);
        // No event loop turns between this save and the request below, so that request meets a
        // save still under way.
        if (writing)
            document->saveAsync(m_dir.filePath(QStringLiteral("first.kescapture")));
        // Of the two ways to save, saveAsync() is the one expected to log its refusal; the
        // thumbnail save answers by signal. Expecting the line for both would fail the thumbnail
        // rows.
        if (alreadyInProgress && !withThumbnail)
            expectLogLine(QtWarningMsg, QStringLiteral("Save already in progress, ignoring duplicate request"));
        const QString requested = path.isEmpty() ? QString() : m_dir.filePath(path);
        if (withThumbnail)
            document->saveWithThumbnailAsync(nullptr, requested);
        else
            document->saveAsync(requested);
        // Checked before any waiting: a refusal has to be reported within the call itself.
        QCOMPARE(asNeeded.count(), saveAsNeeded);
        QCOMPARE(inProgress.count(), alreadyInProgress);
        QVERIFY(waitForCompletion(completed, saves));
        // In rows without a save the wait above returns at once, so this pause is what gives a
        // wrongly started save time to show up. In the others it would reveal a second save
        // following the first.
        QTest::qWait(50);
        QCOMPARE(started.count(), saves);
        QCOMPARE(completed.count(), saves);
        QCOMPARE(document->isSaved(), saves > 0);
    }

    // The signals of one save in their order, and the thumbnail that each ending leaves.
    void signalsOfOneSave_data()
    {
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<bool>("thumbnailKept");
        // Shared by the three endings: even a save that fails at its snapshot has raised both
        // flags and announced its start by then.
        const QStringList start{"writing", "saving", "started"};
        // The writing and saving signals come twice, once when the flag goes up and once when it
        // goes down. A handler of documentSaved therefore finds both flags lowered and the saved
        // state already set.
        QTest::newRow("written") << "written"
                                 << start + QStringList{"saved state", "writing", "saving", "saved", "completed"}
                                 << false;
        // FOLDER and TARGET stand for paths inside the temporary folder, which is known only at
        // run time; the test puts them in before comparing.
        QTest::newRow("write fails")
            << "write fails"
            << start
                   + QStringList{"writing", "saving",
                                 "error async save: The folder \u201cFOLDER\u201d does not exist. Failed to create save "
                                 "directory: TARGET",
                                 "completed"}
            << false;
        // The thumbnail survives this ending alone. A save that got as far as trying to write
        // gives the picture up, whether or not the write worked.
        QTest::newRow("snapshot refused")
            << "snapshot refused"
            << start
                   + QStringList{"writing", "saving",
                                 "error save snapshot: Document snapshot must be created on its owning thread",
                                 "completed"}
            << true;
    }

    void signalsOfOneSave()
    {
        QFETCH(QString, outcome);
        QFETCH(QStringList, events);
        QFETCH(bool, thumbnailKept);
        auto document = documentWithFrameFile();
        QImage thumbnail(32, 24, QImage::Format_RGB32);
        thumbnail.fill(Qt::yellow);
        document->setThumbnailImage(thumbnail);
        QString target = m_dir.filePath(QStringLiteral("signals.kescapture"));
        // The target lies beneath a plain file, so its folder cannot be created and the write
        // fails on any platform and for any user.
        if (outcome == QLatin1String("write fails")) {
            QFile blocker(m_dir.filePath(QStringLiteral("signals-blocker")));
            QVERIFY(blocker.open(QIODevice::WriteOnly));
            target = blocker.fileName() + QStringLiteral("/inside.kescapture");
            // One failure is logged twice, by the serializer that met it and by the document that
            // reports it.
            expectLogLine(QtCriticalMsg,
                          QStringLiteral("\\[DocumentSerializer\\] Failed to create save directory \\(saveDocument\\)"));
            expectLogLine(QtCriticalMsg, QStringLiteral("\\[Document\\] Failed to save document asynchronously"));
        }
        SaveLog log(document.get());
        QSignalSpy completed(document.get(), &Document::documentSaveCompleted);
        if (outcome == QLatin1String("snapshot refused")) {
            // The document belongs to the test's thread, so calling saveAsync() from another one
            // is what makes the snapshot fail. This thread blocks in wait() meanwhile, which keeps
            // the captured document and target alive and means the signals are emitted from the
            // worker.
            std::unique_ptr<QThread> worker(QThread::create([&] { document->saveAsync(target); }));
            worker->start();
            QVERIFY(worker->wait(10000));
        } else {
            document->saveAsync(target);
        }
        QVERIFY(waitForCompletion(completed));
        // A failed save names why and where.
        events.replaceInStrings(QStringLiteral("TARGET"), target);
        // In the failing row the target is signals-blocker/inside.kescapture, so FOLDER becomes
        // the path of the blocking file itself.
        events.replaceInStrings(QStringLiteral("FOLDER"), QFileInfo(target).absolutePath());
        QCOMPARE(log.events, events);
        // The completion signal carries the requested path after failures too, so a listener can
        // tell which save ended.
        QCOMPARE(completed.first().first().toString(), target);
        QCOMPARE(document->thumbnailImage().isNull(), !thumbnailKept);
        QVERIFY(!document->isWritingFile());
        const bool written = outcome == QLatin1String("written");
        QCOMPARE(document->isSaved(), written);
        // A failed save leaves no trace in the document: its path stays empty and it still counts
        // as dirty, which a document not yet saved does even without an edit.
        QCOMPARE(document->filePath(), written ? target : QString());
        QCOMPARE(document->isDirty(), !written);
    }

    // What the document's state is after a save during which the user did something, and after what follows.
    void changesDuringTheWrite_data()
    {
        // The last column has one entry for each step in the then column, in the same order.
        QTest::addColumn<QStringList>("during");
        QTest::addColumn<bool>("dirtyAfterTheSave");
        QTest::addColumn<QStringList>("then");
        QTest::addColumn<QList<bool>>("dirtyAfterEachStep");
        QTest::newRow("nothing") << QStringList() << false << QStringList{"edit", "undo"} << QList<bool>{true, false};
        // The saved content is what the document held when the save began, so an edit made during
        // the write leaves it dirty. Undoing that edit does not make it clean again; it takes
        // another save. An undo made during the write is different, since redoing it returns to
        // the point that was saved.
        QTest::newRow("edit") << QStringList{"edit"} << true << QStringList{"undo", "save"}
                              << QList<bool>{true, false};
        QTest::newRow("edit then undo") << QStringList{"edit", "undo"} << true << QStringList{"save"}
                                        << QList<bool>{false};
        QTest::newRow("undo, then redo after") << QStringList{"undo"} << true << QStringList{"redo"}
                                               << QList<bool>{false};
        QTest::newRow("selection only") << QStringList{"select"} << false << QStringList() << QList<bool>();
    }

    void changesDuringTheWrite()
    {
        QFETCH(QStringList, during);
        QFETCH(bool, dirtyAfterTheSave);
        QFETCH(QStringList, then);
        QFETCH(QList<bool>, dirtyAfterEachStep);
        auto document = documentWithFrameFile();
        // The annotation gives the select action something to select, and the title below puts a
        // command on the stack for undo to take back.
        const QString annotation = document->addAnnotation(QStringLiteral("rectangle"), {});
        document->setTitle(QStringLiteral("Before the save"));
        const QString path = m_dir.filePath(QStringLiteral("during.kescapture"));
        QSignalSpy completed(document.get(), &Document::documentSaveCompleted);
        int edits = 0;
        // The number makes each title differ from the last, so an edit is a real change. A name
        // that matches none of the branches is taken as a save.
        const auto act = [&](const QString& action) {
            if (action == QLatin1String("edit"))
                document->setTitle(QStringLiteral("Edit %1").arg(++edits));
            else if (action == QLatin1String("undo"))
                document->undo();
            else if (action == QLatin1String("redo"))
                document->redo();
            else if (action == QLatin1String("select"))
                document->commandStack()->changeSelection({}, {annotation});
            else
                document->saveAsync(path);
        };

        // The actions follow without a turn of the event loop, so they fall after the save has
        // begun and before its end can be handled here.
        document->saveAsync(path);
        for (const QString& action : std::as_const(during))
            act(action);
        QVERIFY(waitForCompletion(completed));
        QVERIFY(document->isSaved());
        QCOMPARE(document->isDirty(), dirtyAfterTheSave);
        for (qsizetype step = 0; step < then.size(); ++step) {
            act(then.at(step));
            // The spy still holds the first completion, so the second save is done when the total
            // reaches 2.
            if (then.at(step) == QLatin1String("save"))
                QVERIFY(waitForCompletion(completed, 2));
            // The message names the step, since a plain comparison would not say which pass of the
            // loop failed.
            QVERIFY2(document->isDirty() == dirtyAfterEachStep.at(step), qPrintable(then.at(step)));
        }
    }

    void startDelayHoldsTheWrite()
    {
        auto document = documentWithFrameFile();
        // Set before the save is asked for. The timer also starts before the call, so 300 ms is a
        // true lower bound; there is no upper bound, which would make the test depend on the
        // machine's speed.
        qputenv(kDelayVariable, "300");
        QSignalSpy saved(document.get(), &Document::documentSaved);
        QElapsedTimer timer;
        timer.start();
        document->saveAsync(m_dir.filePath(QStringLiteral("delayed.kescapture")));
        QVERIFY(saved.wait(10000));
        QVERIFY(timer.elapsed() >= 300);
    }

    // Saves asked for while the capture's frames are finalised wait for them and run as one.
    void deferredSavesDuringFinalisation_data()
    {
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<bool>("abandoned");
        QTest::addColumn<QString>("expected");
        // The last path that was really given wins: after "", "first", "second" and "" the file
        // goes to "second", as a later request without a path does not clear an earlier one. With
        // no path at all the default path is used.
        QTest::newRow("last path given") << QStringList{"", "first", "second", ""} << false << "second";
        QTest::newRow("no path given") << QStringList{"", ""} << false << "";
        QTest::newRow("finalisation abandoned") << QStringList{"first", "second"} << true << "";
    }

    void deferredSavesDuringFinalisation()
    {
        QFETCH(QStringList, requests);
        QFETCH(bool, abandoned);
        QFETCH(QString, expected);
        auto* engine = new FakeCaptureEngine;
        engine->setFrameImage(screenLikeImage(QSize(320, 200)));
        CrossPlatformManager facade(engine);
        CaptureImageProvider provider;
        {
            // The inner scope ends the document while the facade and the image provider its
            // capture points to still exist, and before the closing wait for capture work.
            Document document(new CaptureModel(&facade, nullptr));
            CaptureModel* capture = document.captureModel();
            capture->setImageProvider(&provider);
            capture->startAsyncCapture(false, true);
            // Stops only after a frame has arrived, so that there is something left to finalise.
            QTRY_VERIFY(capture->isCapturing() && capture->framesReady());
            capture->stopAsyncCapture();
            QVERIFY(capture->captureFinalizationPending());
            // The document already counts as saving although nobody has asked for a save yet.
            QVERIFY(document.isSaving());
            QVERIFY(document.canContinueInitialSaveInBackground());
            // An edit bars the background save and undoing it allows it again, so it is the
            // present state that counts and not whether an edit was ever made.
            document.setTitle(QStringLiteral("edited"));
            QVERIFY(!document.canContinueInitialSaveInBackground());
            document.undo();
            QVERIFY(document.canContinueInitialSaveInBackground());

            SaveLog log(&document);
            QSignalSpy started(&document, &Document::documentSaveStarted);
            QSignalSpy completed(&document, &Document::documentSaveCompleted);
            QSignalSpy refused(&document, &Document::saveAlreadyInProgress);
            for (const QString& request : std::as_const(requests))
                document.saveAsync(request.isEmpty() ? QString() : m_dir.filePath(request));
            // Requests put off this way are silent: no flag changes, no start, and, as the last
            // check shows, no refusal either.
            QVERIFY(log.events.isEmpty());
            // Asked for before the save runs. For an empty request this gives the default name,
            // which derives from the creation time and so comes out the same when the save works
            // it out later.
            const QString target = document.prepareSavePath(expected.isEmpty() ? QString() : m_dir.filePath(expected));
            if (abandoned) {
                // Dropping the buffer ends the pending finalisation and the waiting requests with
                // it, so the document stops counting as saving at once.
                capture->discardCaptureBuffer();
                QVERIFY(!document.isSaving());
                // The next capture's finalisation does not bring the dropped request back.
                QSignalSpy finalized(capture, &CaptureModel::captureFramesFinalized);
                capture->startAsyncCapture(false, true);
                QTRY_VERIFY(capture->isCapturing() && capture->framesReady());
                capture->stopAsyncCapture();
                // No save is requested for this second capture, so its finalisation is started
                // explicitly.
                capture->beginPostCaptureWork();
                QVERIFY(finalized.wait(10000));
                QTest::qWait(50);
                QCOMPARE(started.count(), 0);
            } else {
                QVERIFY(waitForCompletion(completed));
                QTest::qWait(50);
                // However many requests the row made, they start a single save.
                QCOMPARE(started.count(), 1);
                QCOMPARE(started.first().first().toString(), target);
                QVERIFY(document.isSaved());
                QVERIFY(QFile::exists(target));
            }
            QCOMPARE(refused.count(), 0);
        }
        QVERIFY(waitForCaptureWork());
    }

    // The thumbnail a save writes: the item grabbed at most 2048 pixels on its longer side, else the current frame.
    void thumbnailOfASave_data()
    {
        QTest::addColumn<QSize>("itemSize");
        QTest::addColumn<qreal>("devicePixelRatio");
        QTest::addColumn<bool>("inWindow");
        QTest::addColumn<QSize>("thumbnailSize");
        // The longer side is brought down to 2048, so 4000 x 1000 is scaled by 0.512 to 2048 x
        // 512.
        QTest::newRow("wide item") << QSize(4000, 1000) << 1.0 << true << QSize(2048, 512);
        // The limit is divided by the device pixel ratio: 2048 / 2 gives 1024 for the longer side,
        // and 1000 x 1024 / 4000 gives 256.
        QTest::newRow("wide item, ratio 2") << QSize(4000, 1000) << 2.0 << true << QSize(1024, 256);
        // Below the limit nothing is scaled, so a small item is not enlarged.
        QTest::newRow("small item") << QSize(800, 600) << 1.0 << true << QSize(800, 600);
        // Without a window the grab cannot start: the current frame stands in.
        QTest::newRow("item outside any window") << QSize(800, 600) << 1.0 << false << QSize(64, 48);
        QTest::newRow("item of no size") << QSize(0, 600) << 1.0 << true << QSize(64, 48);
        // An invalid size is this table's way of saying that a null item is passed.
        QTest::newRow("no item") << QSize() << 1.0 << true << QSize(64, 48);
    }

    void thumbnailOfASave()
    {
        QFETCH(QSize, itemSize);
        QFETCH(qreal, devicePixelRatio);
        QFETCH(bool, inWindow);
        QFETCH(QSize, thumbnailSize);
        QQuickWindow window;
        // The ratio 2 row needs a screen that really has that ratio; where the platform offers
        // none the row is skipped rather than failed.
        if (!showOnScreenOfRatio(window, devicePixelRatio))
            QSKIP("no screen of this device pixel ratio");
        QQuickItem item(inWindow ? window.contentItem() : nullptr);
        item.setFlag(QQuickItem::ItemHasContents);
        if (itemSize.isValid())
            item.setSize(itemSize);

        auto document = documentWithFrameFile();
        // The current frame is decoded by the writer, never on this thread.
        QSize held;
        connect(document.get(), &Document::documentSaveStarted, document.get(),
                [&] { held = document->thumbnailImage().size(); });
        QSignalSpy grabbing(document.get(), &Document::isCapturingThumbnailChanged);
        QSignalSpy refused(document.get(), &Document::saveAlreadyInProgress);
        QSignalSpy completed(document.get(), &Document::documentSaveCompleted);
        // isEmpty() covers both the invalid size of the row without an item and 0 x 600. The
        // latter is still valid for isValid(), so there the item is passed but no grab is tried.
        const bool grabs = !itemSize.isEmpty();
        if (grabs && !inWindow)
            expectLogLine(QtWarningMsg, QStringLiteral("grabToImage returned null, falling back to raw frame"));
        const QString target = m_dir.filePath(QStringLiteral("thumbnail.kescapture"));
        document->saveWithThumbnailAsync(itemSize.isValid() ? &item : nullptr, target);
        // A grab finishes on a later turn of the event loop. Until then the document is busy: it
        // cannot be left to finish in the background, and a second thumbnail save is refused.
        if (grabs && inWindow) {
            QVERIFY(document->isCapturingThumbnail());
            QVERIFY(!document->canContinueInitialSaveInBackground());
            document->saveWithThumbnailAsync(&item);
            QCOMPARE(refused.count(), 1);
        }
        QVERIFY(waitForCompletion(completed));
        ZipArchive archive;
        QVERIFY(archive.openForReading(target));
        QCOMPARE(QImage::fromData(archive.readEntry(QStringLiteral("thumbnail.jpg")), "JPEG").size(), thumbnailSize);
        const bool grabbed = grabs && inWindow;
        // A grabbed picture is on the document before the start signal. In the fallback rows the
        // document has none at that point, and a null image reports its size as 0 x 0.
        QCOMPARE(held, grabbed ? thumbnailSize : QSize(0, 0));
        // The flag goes up and down once even if the grab cannot start, as for the item outside
        // any window, so those rows count 2 as well. Without an item of some size it is not
        // touched.
        QCOMPARE(grabbing.count(), grabs ? 2 : 0);
        QVERIFY(!document->isCapturingThumbnail());
        // Once written, the picture is let go, so a document does not carry its thumbnail in
        // memory after a save.
        QVERIFY(document->thumbnailImage().isNull());
    }

    // A save stores the picture the document shows now: the thumbnail given after an edit, or the current
    // frame as its file is now, never a picture kept from an earlier save or from the frame store.
    void thumbnailIsTheCurrentPicture_data()
    {
        // The first two rows hand the picture to the document and save with saveAsync(); the other
        // two change the frame on disk and let a thumbnail save without an item read it.
        QTest::addColumn<QString>("change");
        QTest::newRow("editor picture replaced") << "editor";
        QTest::newRow("editor picture painted over") << "painted";
        QTest::newRow("frame stored again") << "store";
        QTest::newRow("frame file written over") << "write";
    }

    void thumbnailIsTheCurrentPicture()
    {
        QFETCH(QString, change);
        auto document = documentWithFrameFile();
        // Has no suffix because storeFrame() is given the base name; with the PNG options below
        // the file is 0.png, the one the document already uses.
        const QString base = document->captureModel()->ensureTempFramesDir() + QStringLiteral("/0");
        QImage before(64, 48, QImage::Format_RGB32);
        before.fill(Qt::red);
        QImage after(64, 48, QImage::Format_RGB32);
        after.fill(Qt::blue);
        // Makes the second picture more than one flat colour. The check reads the centre, (32,
        // 24), so this pixel does not affect it.
        after.setPixel(3, 3, qRgb(255, 255, 255));
        const bool editor = change == QLatin1String("editor") || change == QLatin1String("painted");
        const CaptureStorage::Options png{QStringLiteral("png"), 85, true};
        const QString target = m_dir.filePath(QStringLiteral("current-%1.kescapture").arg(change));
        QSignalSpy completed(document.get(), &Document::documentSaveCompleted);
        // The argument is the running total of completed saves. A timeout or an archive that does
        // not open gives a null image, which isColour() rejects, so both fail the calling check.
        const auto saveAndReadThumbnail = [&](int saves) {
            if (editor)
                document->saveAsync(target);
            else
                document->saveWithThumbnailAsync(nullptr, target);
            if (!waitForCompletion(completed, saves))
                return QImage();
            ZipArchive archive;
            return archive.openForReading(target)
                ? QImage::fromData(archive.readEntry(QStringLiteral("thumbnail.jpg")), "JPEG")
                : QImage();
        };
        // JPEG does not keep colours exactly, so each channel may be off by less than 40. Red and
        // blue differ by 255 in two channels and cannot be confused. A null image leaves the
        // colour invalid and gives false.
        const auto isColour = [](const QImage& image, QColor colour) {
            const QColor centre = image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
            return centre.isValid() && qAbs(centre.red() - colour.red()) < 40 && qAbs(centre.green() - colour.green()) < 40
                && qAbs(centre.blue() - colour.blue()) < 40;
        };

        if (editor)
            document->setThumbnailImage(before);
        else
            QVERIFY(CaptureStorage::storeFrame(before, base, QSize(-1, -1), png).error.isEmpty());
        // The first save is there to give any kept picture the chance to be stored; the second
        // save then shows whether it is wrongly used again.
        QVERIFY(isColour(saveAndReadThumbnail(1), Qt::red));

        if (change == QLatin1String("painted")) {
            // Paints the same QImage object again rather than passing a new one, so a check that
            // goes by the object alone would miss the change.
            before.fill(Qt::blue);
            document->setThumbnailImage(before);
        } else if (editor) {
            document->setThumbnailImage(after);
        } else if (change == QLatin1String("store")) {
            QVERIFY(CaptureStorage::storeFrame(after, base, QSize(-1, -1), png).error.isEmpty());
        } else {
            // Goes past the frame store on purpose. Opening for reading and writing keeps the
            // existing file and its old bytes, the new PNG is written from the start, and the
            // resize cuts off what a longer old file would leave behind it.
            QFile file(base + QStringLiteral(".png"));
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(after.save(&file, "PNG"));
            file.resize(file.pos());
        }
        QVERIFY(isColour(saveAndReadThumbnail(2), Qt::blue));
    }

    // A large image opened as a document is stored by a worker. A save started meanwhile, with or without
    // the editor's picture, waits for that write off this thread and writes the image, its thumbnail made
    // from the stored frame (the editor shows no picture yet); a write that fails fails the save, saying why.
    void saveDuringTheImagesBackgroundWrite_data()
    {
        QTest::addColumn<bool>("fromEditor");
        QTest::addColumn<bool>("damaged");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QSize>("thumbnailSize");
        // 0 x 0 means no thumbnail at all: a plain save makes none, and decoding the absent entry
        // gives a null image.
        QTest::newRow("saved") << false << false << QString() << QSize(0, 0);
        // The longer side goes from 5000 to 2048, a factor of 0.4096, so 4000 becomes 1638.4 and
        // is stored as 1638.
        QTest::newRow("saved from the editor") << true << false << QString() << QSize(2048, 1638);
        QTest::newRow("image whose data is damaged")
            << false << true << QStringLiteral("Frame 1 could not be stored: Failed to load image: \"IMAGE\": TARGET")
            << QSize();
    }

    void saveDuringTheImagesBackgroundWrite()
    {
        QFETCH(bool, fromEditor);
        QFETCH(bool, damaged);
        QFETCH(QString, error);
        QFETCH(QSize, thumbnailSize);
        QQuickWindow window;
        QVERIFY(showOnScreenOfRatio(window, 1.0));
        QQuickItem item(window.contentItem());
        item.setFlag(QQuickItem::ItemHasContents);
        // Differs in shape from the picture, so the source of the thumbnail can be told: a grab of
        // this item would be 800 x 600, while the stored frame gives 2048 x 1638.
        item.setSize(QSizeF(800, 600));
        QImage picture(kLargeImage, QImage::Format_RGB32);
        picture.fill(Qt::magenta);
        QByteArray png;
        QBuffer buffer(&png);
        QVERIFY(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG"));
        const QString imagePath = m_dir.filePath(QStringLiteral("large-%1.png").arg(QTest::currentDataTag()));
        QFile image(imagePath);
        // Whole in its structure, which the open checks, but not in its data, which only the decode reads.
        if (damaged)
            png.replace(png.size() / 2, 64, QByteArray(64, '\x5a'));
        QVERIFY(image.open(QIODevice::WriteOnly) && image.write(png) > 0);
        image.close();
        const QString target = m_dir.filePath(QStringLiteral("large-%1.kescapture").arg(QTest::currentDataTag()));

        DocumentManager manager(nullptr);
        // Occupies the global thread pool so the image's write cannot begin before release(). It
        // has to be in place before the document is created, or the write might be finished by the
        // time the save is asked for.
        StoragePoolBlocker blocker(QThreadPool::globalInstance());
        Document* document = manager.createDocumentFromImage(imagePath);
        QVERIFY(document);
        // Confirms the situation under test; without it the row could pass with the image already
        // stored.
        QVERIFY(!document->captureModel()->frames().constFirst().pendingWrite.isFinished());
        QSignalSpy failed(document, &Document::documentSaveError);
        QSignalSpy completed(document, &Document::documentSaveCompleted);
        // One broken image is reported at three levels: loading it, storing it as a frame and
        // saving the document. The second line counts frames from 1.
        if (damaged) {
            expectLogLine(QtCriticalMsg, QStringLiteral("\\[CaptureModel\\] Failed to load image: .*large"));
            expectLogLine(QtCriticalMsg, QStringLiteral("\\[DocumentSerializer\\] Frame 1 could not be stored"));
            expectLogLine(QtCriticalMsg, QStringLiteral("\\[Document\\] Failed to save document asynchronously"));
        }
        if (fromEditor)
            document->saveWithThumbnailAsync(&item, target);
        else
            document->saveAsync(target);
        // The save has been requested by now and had to return without waiting for the image: had
        // it waited on this thread, this line would not be reached.
        blocker.release();
        QVERIFY(waitForCompletion(completed));

        if (damaged) {
            QCOMPARE(failed.count(), 1);
            QCOMPARE(failed.first().first().toString(),
                     error.replace(QStringLiteral("IMAGE"), imagePath).replace(QStringLiteral("TARGET"), target));
            // The failure leaves no partly written file at the target.
            QVERIFY(!QFile::exists(target));
            return;
        }
        QCOMPARE(failed.count(), 0);
        Document* reopened = manager.loadDocument(target);
        QVERIFY(reopened);
        const QImage frame = reopened->captureModel()->loadFrameImage(0);
        QCOMPARE(frame.size(), kLargeImage);
        // Looks at the bottom right pixel, which would be wrong if the image had been cut short.
        // The comparison is exact, so the frame must also have been stored without loss.
        QCOMPARE(frame.pixel(kLargeImage.width() - 1, kLargeImage.height() - 1), QColor(Qt::magenta).rgb());
        ZipArchive archive;
        QVERIFY(archive.openForReading(target));
        const QImage thumbnail = QImage::fromData(archive.readEntry(QStringLiteral("thumbnail.jpg")), "JPEG");
        QCOMPARE(thumbnail.size(), thumbnailSize);
    }

    void hasThumbnailFollowsTheSavedFile_data()
    {
        // Two things have to hold: the document was saved, and its file is there when the question
        // is asked. The second row has just the file, the last has just the save.
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("expected");
        QTest::newRow("unsaved") << "unsaved" << false;
        QTest::newRow("path of a file, never saved") << "path only" << false;
        QTest::newRow("saved") << "saved" << true;
        QTest::newRow("saved file deleted") << "deleted" << false;
    }

    void hasThumbnailFollowsTheSavedFile()
    {
        QFETCH(QString, state);
        QFETCH(bool, expected);
        auto document = documentWithFrameFile();
        const QString path = m_dir.filePath(QStringLiteral("has-thumbnail-%1.kescapture").arg(QTest::currentDataTag()));
        if (state == QLatin1String("path only")) {
            QFile file(path);
            // Opening for writing creates an empty file, enough to show that a file at the
            // document's path does not count without a save.
            QVERIFY(file.open(QIODevice::WriteOnly));
            document->setFilePath(path);
        } else if (state != QLatin1String("unsaved")) {
            QSignalSpy completed(document.get(), &Document::documentSaveCompleted);
            document->saveAsync(path);
            QVERIFY(waitForCompletion(completed));
            if (state == QLatin1String("deleted"))
                QVERIFY(QFile::remove(path));
        }
        QCOMPARE(document->hasThumbnail(), expected);
    }

    // Being accepted means that both strings are given and that documentExported passes them on.
    // exportTo() itself writes no file, which the test's last line checks.
    void exportTo_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("path and format") << "/tmp/out.png" << "png" << true;
        QTest::newRow("no path") << "" << "png" << false;
        QTest::newRow("no format") << "/tmp/out.png" << "" << false;
    }

    void exportTo()
    {
        QFETCH(QString, path);
        QFETCH(QString, format);
        QFETCH(bool, accepted);
        Document document(nullptr);
        QSignalSpy exported(&document, &Document::documentExported);
        if (!accepted)
            expectLogLine(QtCriticalMsg, QStringLiteral("Export failed: Invalid file path or format"));
        QCOMPARE(document.exportTo(path, format), accepted);
        QCOMPARE(exported.count(), accepted ? 1 : 0);
        if (accepted)
            QCOMPARE(exported.first(), QList<QVariant>({path, format}));
        QVERIFY(!QFile::exists(path));
    }

    // Whether a closing document's first save may finish in the background while it is being written.
    void initialSaveInBackground_data()
    {
        // The answer is yes for an untouched document whose first save is running. An edit before
        // or during it, an earlier save, an import or a text recognition capture each turn it to
        // no; a changed selection is not an edit.
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("writing");
        QTest::addColumn<QString>("during");
        QTest::addColumn<bool>("expected");
        QTest::newRow("no save") << "" << false << "" << false;
        QTest::newRow("first save, untouched") << "" << true << "" << true;
        QTest::newRow("first save of an edited document") << "edit" << true << "" << false;
        QTest::newRow("edited during the first save") << "" << true << "edit" << false;
        QTest::newRow("selection changed during the first save") << "" << true << "select" << true;
        QTest::newRow("saved before") << "save" << true << "" << false;
        QTest::newRow("imported image") << "import" << true << "" << false;
        QTest::newRow("text recognition capture") << "ocr" << true << "" << false;
    }

    void initialSaveInBackground()
    {
        QFETCH(QString, before);
        QFETCH(bool, writing);
        QFETCH(QString, during);
        QFETCH(bool, expected);
        auto document = documentWithFrameFile();
        // Added in all rows so that there is something to select. It does not count as an edit
        // here, as the untouched row expects yes with the annotation in place, whereas a changed
        // title does count.
        const QString annotation = document->addAnnotation(QStringLiteral("rectangle"), {});
        const QString path = m_dir.filePath(QStringLiteral("background.kescapture"));
        QSignalSpy completed(document.get(), &Document::documentSaveCompleted);
        if (before == QLatin1String("edit")) {
            document->setTitle(QStringLiteral("edited"));
        } else if (before == QLatin1String("save")) {
            document->saveAsync(path);
            QVERIFY(waitForCompletion(completed));
        } else if (before == QLatin1String("import")) {
            document->setIsImportedImage(true);
        } else if (before == QLatin1String("ocr")) {
            document->setIsOcrCapture(true);
        }
        if (writing)
            document->saveAsync(path);
        if (during == QLatin1String("edit"))
            document->setTitle(QStringLiteral("edited while writing"));
        else if (during == QLatin1String("select"))
            document->commandStack()->changeSelection({}, {annotation});
        // Asked before the event loop turns, while the save is still in progress.
        QCOMPARE(document->canContinueInitialSaveInBackground(), expected);
        // Lets the running save end before the document is destroyed. Where a save went before,
        // the spy already holds one completion, so the total to wait for is 2.
        if (writing)
            QVERIFY(waitForCompletion(completed, before == QLatin1String("save") ? 2 : 1));
    }

    void aQuickFrameIsSavedAgainOnceEncoded_data()
    {
        // A delay of 0 lets the first save finish before the frame is encoded; 1000 ms holds it
        // long enough for the encoding to finish first.
        QTest::addColumn<int>("writeDelayMs");
        QTest::addColumn<bool>("editedWhileWriting");
        QTest::addColumn<bool>("deletedAfterSave");
        QTest::newRow("encoded after the first save") << 0 << false << false;
        QTest::newRow("encoded during the first save") << 1000 << false << false;
        QTest::newRow("edited during the first save") << 1000 << true << false;
        QTest::newRow("edited, encoded after the first save") << 0 << true << false;
        QTest::newRow("deleted after the first save") << 0 << false << true;
    }

    // A capture is saved first on its quick lossless frame, then again with the frame encoded as the
    // settings ask and the first save's thumbnail. A document with unsaved changes keeps the quick frame on
    // disk until its next save, and a file the user deleted stays deleted. Every file written on the way
    // opens.
    void aQuickFrameIsSavedAgainOnceEncoded()
    {
        QFETCH(int, writeDelayMs);
        QFETCH(bool, editedWhileWriting);
        QFETCH(bool, deletedAfterSave);
        // Differs from the PNG of the quick frame, so the suffix of the entry in the archive tells
        // which of the two was saved.
        SettingsManager::instance()->setCaptureStorageFormat(QStringLiteral("webp"));
        SettingsManager::instance()->setCaptureStorageQuality(85);
        if (writeDelayMs > 0)
            qputenv(kDelayVariable, QByteArray::number(writeDelayMs));
        const QString path = m_dir.filePath(QStringLiteral("quick.kescapture"));
        const QString first = m_dir.filePath(QStringLiteral("quick-first.kescapture"));
        // The copy's existence tells the handlers below whether the first save is over, so one
        // left by an earlier row would switch them off.
        QFile::remove(path);
        QFile::remove(first);

        Document document(new CaptureModel);
        CaptureModel* capture = document.captureModel();
        capture->ensureTempFramesDir();
        capture->queueDeferredFrameWrite(screenLikeImage(QSize(320, 200)), 0, true);
        FrameData frame;
        frame.size = QSize(320, 200);
        // Must match the index the image was queued under above, as it ties the frame's record to
        // its file.
        frame.diskIndex = 0;
        capture->finalizeCaptureAndShowEditor({frame});
        document.setThumbnailImage(screenLikeImage(QSize(160, 100)));
        // An edit on the next turn, once the save has taken its snapshot.
        connect(&document, &Document::documentSaveStarted, this, [&] {
            // Without a copy yet this is the first save, so the second one does not trigger
            // another edit.
            if (editedWhileWriting && !QFile::exists(first))
                QMetaObject::invokeMethod(
                    &document, [&document] { document.setTitle(QStringLiteral("edited")); }, Qt::QueuedConnection);
        });
        // Runs as soon as the first save is reported, which is the moment to keep its file: the
        // second save writes to the same path. The deletion plays a user removing the file between
        // the two.
        connect(&document, &Document::documentSaved, this, [&] {
            if (QFile::exists(first))
                return;
            QFile::copy(path, first);
            if (deletedAfterSave)
                QFile::remove(path);
        });
        QSignalSpy saved(&document, &Document::documentSaved);
        QSignalSpy encoded(capture, &CaptureModel::finalEncodeFinished);
        document.saveAsync(path);
        QTRY_COMPARE_WITH_TIMEOUT(encoded.count(), 1, 10000);
        QVERIFY(encoded.first().first().toBool());
        // Between the first and the second save isSaving() alone can be false, so the wait also
        // asks whether final frames are still expected.
        QTRY_VERIFY_WITH_TIMEOUT(!document.isSaving() && !document.awaitsFinalFrames(), 10000);

        // A second save follows by itself unless the document has unsaved changes or its file is
        // gone.
        QCOMPARE(saved.count(), editedWhileWriting || deletedAfterSave ? 1 : 2);
        QCOMPARE(frameEntries(first), QStringList{QStringLiteral("frames/0.png")});
        if (deletedAfterSave) {
            QVERIFY(!QFile::exists(path));
            return;
        }
        QCOMPARE(frameEntries(path), QStringList{editedWhileWriting ? QStringLiteral("frames/0.png")
                                                                    : QStringLiteral("frames/0.webp")});
        // Byte for byte the same, so the second save carried the first one's thumbnail over. The
        // frame checks above have shown that both archives open, without which two empty results
        // would compare equal.
        QCOMPARE(entry(path, QStringLiteral("thumbnail.jpg")), entry(first, QStringLiteral("thumbnail.jpg")));
        for (const QString& file : {first, path}) {
            Document reopened(new CaptureModel);
            QVERIFY(DocumentSerializer().loadDocument(&reopened, file));
            QCOMPARE(reopened.captureModel()->loadFrameImage(0).size(), QSize(320, 200));
        }
        // The encoded frame was kept ready in the meantime, and the user's next save puts it in
        // the file in place of the quick one.
        if (editedWhileWriting) {
            document.saveAsync(path);
            QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 2, 10000);
            QCOMPARE(frameEntries(path), QStringList{QStringLiteral("frames/0.webp")});
        }
    }

private:
    // An archive that does not open gives an empty array, so a caller comparing two results must
    // know that the files are readable.
    static QByteArray entry(const QString& path, const QString& name)
    {
        ZipArchive archive;
        return archive.openForReading(path) ? archive.readEntry(name) : QByteArray();
    }

    // The frame files a document holds, its frame records left out.
    static QStringList frameEntries(const QString& path)
    {
        // A file that cannot be opened gives an empty list, which fails the comparisons above
        // because they expect exactly one name.
        ZipArchive archive;
        if (!archive.openForReading(path))
            return {};
        QStringList frames;
        for (const QString& name : archive.entryNames()) {
            if (name.startsWith(QLatin1String("frames/")) && !name.endsWith(QLatin1String(".cbor")))
                frames.append(name);
        }
        return frames;
    }

    // Both folders are deleted with all they hold when the test object goes, so rows need not tidy
    // up after themselves.
    QTemporaryDir m_dir;
    QTemporaryDir m_home;
};

// Creates the application object with its event loop, which the windows, the queued calls and the
// waiting in these tests depend on.
QTEST_MAIN(TestDocumentSave)
#include "tst_documentsave.moc"
