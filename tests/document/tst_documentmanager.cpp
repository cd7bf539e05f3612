/*
 * Drives DocumentManager with real Document objects and real files in a temporary folder, and
 * checks which documents it lists, which one is current and what it reports as busy, dirty or
 * failed. Each test builds its own manager, attaches signal spies before the action under test,
 * then compares return values with signal counts and status maps. Saves and captures finish
 * through the event loop, so checks placed between a start and the next wait see the work still
 * pending. The tests share the two temporary folders, which initTestCase must find usable first.
 */
#include "annotationfactory.h"
#include "captureimageprovider.h"
#include "capturetestsetup.h"
#include "crossplatformmanager.h"
#include "document.h"
#include "documentmanager.h"
#include "documenttestsupport.h"
#include "exportactivity.h"
#include "fakecaptureengine.h"
#include "logger.h"
#include "privateuserfolders.h"
#include "screenlikeimage.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A one-frame document saved to path, then reopened through the manager.
QString savedDocument(const QTemporaryDir& dir, const QString& name)
{
    // The name serves both the source image and the saved document, so callers need a distinct
    // name for each document they want to keep.
    const QString imagePath = dir.filePath(name + QStringLiteral(".png"));
    QImage image(32, 24, QImage::Format_RGB32);
    // A QImage built from a size starts with undefined pixels; filling it makes the saved frame
    // the same on each run.
    image.fill(Qt::darkCyan);
    image.save(imagePath);
    // This manager ends with the function and only the path leaves it, so the caller's manager has
    // to read the document from disk.
    DocumentManager manager(nullptr);
    Document* document = manager.createDocumentFromImage(imagePath);
    const QString path = dir.filePath(name + QStringLiteral(".kescapture"));
    // The spy exists before the save starts, so its completion cannot be missed.
    QSignalSpy completed(document, &Document::documentSaveCompleted);
    document->saveAsync(path);
    // Returns at the signal or after ten seconds. The result is not looked at here, so a save that
    // failed shows up as a failed load in the caller.
    completed.wait(10000);
    return path;
}

}

// Qt Test runs the private slots as tests in the order they are declared, and a slot ending in
// _data fills the rows for the slot of the same name without the ending.
class TestDocumentManager : public QObject
{
    Q_OBJECT

private slots:
    // A failed check here keeps the tests below from running, so they can use m_dir without
    // checking it again.
    void initTestCase()
    {
        Logger::s_logLevel = Logger::Warn;
        AnnotationFactory::initialize();
        QVERIFY(m_dir.isValid());
        QVERIFY(usePrivateUserFolders(m_home));
    }

    void createOpenImportAndMakeCurrent()
    {
        // Nothing in this test captures, so the manager gets null where
        // runningCaptureKeepsTheManagerBusy passes its CrossPlatformManager.
        DocumentManager manager(nullptr);
        QSignalSpy created(&manager, &DocumentManager::documentCreated);
        QSignalSpy loaded(&manager, &DocumentManager::documentLoaded);
        QSignalSpy current(&manager, &DocumentManager::currentDocumentChanged);

        Document* fresh = manager.createDocument();
        QCOMPARE(created.count(), 1);
        QCOMPARE(manager.currentDocument(), fresh);

        // The helper saves through a manager of its own, so its creation signals do not reach the
        // spies above.
        Document* opened = manager.loadDocument(savedDocument(m_dir, QStringLiteral("opened")));
        QVERIFY(opened);
        QVERIFY(opened->isSaved());
        QVERIFY(!opened->isDirty());
        // Restoring the stored title is not a step the user can undo.
        QVERIFY(!opened->canUndo());
        QCOMPARE(opened->captureModel()->frameCount(), 1);

        const QString imagePath = m_dir.filePath(QStringLiteral("imported.png"));
        // The pixels are left unset because only the size and the file name matter below.
        QImage(8, 8, QImage::Format_RGB32).save(imagePath);
        Document* imported = manager.createDocumentFromImage(imagePath);
        QVERIFY(imported);
        QVERIFY(imported->isImportedImage());
        // The title is the file name without its suffix: imported.png gives "imported".
        QCOMPARE(imported->title(), QStringLiteral("imported"));
        QCOMPARE(imported->captureModel()->frameCount(), 1);
        // Frame 0 resolves to a file named after its index, not to the image that was imported.
        QCOMPARE(QFileInfo(imported->captureModel()->resolveFramePath(0)).fileName(), QStringLiteral("0.png"));
        // The selection covers the whole 8x8 image.
        QCOMPARE(imported->captureModel()->currentSelection(), QRect(0, 0, 8, 8));
        // Only createDocument counts as a creation. The opened and the imported document both
        // arrive through documentLoaded, which gives one and two.
        QCOMPARE(created.count(), 1);
        QCOMPARE(loaded.count(), 2);
        QCOMPARE(manager.currentDocument(), imported);

        // Cleared so that the counts below cover only the explicit setCurrentDocument calls.
        current.clear();
        manager.setCurrentDocument(imported);
        QCOMPARE(current.count(), 0);
        // A document the manager did not create is ignored: the current one stays and no signal is
        // sent.
        Document stranger(nullptr);
        manager.setCurrentDocument(&stranger);
        QCOMPARE(manager.currentDocument(), imported);
        manager.setCurrentDocument(nullptr);
        // One signal for three calls since the clear: the same document and the stranger changed
        // nothing, null did.
        QCOMPARE(current.count(), 1);
        QCOMPARE(current.first().first().value<Document*>(), nullptr);
        QCOMPARE(manager.createDocumentFromImage(m_dir.filePath(QStringLiteral("none.png"))), nullptr);
    }

    // A few bytes can declare any size: the header is read first, and an image past the limits is
    // refused, the message naming the limit, before any pixel is decoded.
    void imagePastTheLimitsIsRefused_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("error");
        const QString side = QStringLiteral("; the editor opens images of at most 16384 pixels on a side");
        // 22000 x 22000 breaks the side limit and the pixel limit alike; the expected message
        // names the side, which fixes the order in which the two are reported.
        QTest::newRow("png, wide") << QByteArray("png") << QSize(22000, 22000)
                                   << QStringLiteral("The image is 22000x22000 pixels") + side;
        QTest::newRow("tiff, tall") << QByteArray("tiff") << QSize(100, 20000)
                                    << QStringLiteral("The image is 100x20000 pixels") + side;
        // Both sides are under 16384, but 16000 x 16000 is 256 million pixels, so only the limit
        // on the pixel count can refuse it.
        QTest::newRow("webp, too many pixels")
            << QByteArray("webp") << QSize(16000, 16000)
            << QStringLiteral("The image is 16000x16000 pixels; the editor opens images of at most 67 million pixels");
    }

    void imagePastTheLimitsIsRefused()
    {
        QFETCH(QByteArray, format);
        QFETCH(QSize, size);
        QFETCH(QString, error);
        // Without a reader for the format the load would fail for another reason, so the missing
        // plugin is reported here first.
        QCOMPARE(QImageReader::imageFormatsForMimeType("image/" + format).isEmpty(), false);
        const QString path = m_dir.filePath(QStringLiteral("declared.") + QString::fromLatin1(format));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(DocumentTestSupport::imageHeader(format, size));
        // Closing flushes the buffered bytes, which the reader below opens by path.
        file.close();
        // Proves that Qt reads the declared size from the header alone, so the refusal below rests
        // on the size and not on an unreadable file.
        QCOMPARE(QImageReader(path).size(), size);

        DocumentManager manager(nullptr);
        QSignalSpy failed(&manager, &DocumentManager::documentLoadError);
        QCOMPARE(manager.createDocumentFromImage(path), nullptr);
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.first().first().toString(), error);
    }

    void failedLoadReportsItsErrors_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("errors");
        QTest::newRow("not a zip") << QByteArray("text") << QStringList{"This file cannot be opened: it is not a zip archive"};
        // Empty content is the sign for the test not to create the file at all.
        QTest::newRow("missing file") << QByteArray() << QStringList{"This file cannot be opened: the file does not exist"};
    }

    void failedLoadReportsItsErrors()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, errors);
        // The row's name becomes the file name, so the row without a file cannot meet one left by
        // another row.
        const QString path = m_dir.filePath(QStringLiteral("%1.kescapture").arg(QTest::currentDataTag()));
        if (!content.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        DocumentManager manager(nullptr);
        QSignalSpy loadErrors(&manager, &DocumentManager::documentLoadError);
        QCOMPARE(manager.loadDocument(path), nullptr);
        // The whole list is compared, so an error reported twice fails as well as a missing one.
        QStringList messages;
        for (const QList<QVariant>& arguments : loadErrors)
            messages.append(arguments.first().toString());
        QCOMPARE(messages, errors);
        // A failed load must not leave a half-opened document in the list.
        QVERIFY(manager.documents().isEmpty());
    }

    // A background save: the document is busy until it completes; an edit made meanwhile keeps it dirty.
    void savingDocumentRefusesToCloseAndStaysDirtyAfterAnEdit()
    {
        DocumentManager manager(nullptr);
        ExportActivity exports;
        manager.setExportManager(&exports);
        Document* document = manager.createDocument();
        Document* other = manager.createDocument();
        document->applyTitle(QStringLiteral("T"));
        // The variable is set only around saveAsync, so the delay is not left on for later saves
        // in this process. The checks that follow do not return to the event loop, so they see the
        // save still pending.
        qputenv("KESTRELIO_DEBUG_POSTCAPTURE_DELAY_MS", "300");
        QSignalSpy completed(document, &Document::documentSaveCompleted);
        document->saveAsync(m_dir.filePath(QStringLiteral("busy.kescapture")));
        qunsetenv("KESTRELIO_DEBUG_POSTCAPTURE_DELAY_MS");

        QVERIFY(manager.isBusy());
        QCOMPARE(manager.busyReason(), QStringLiteral("Saving document..."));
        const QVariantMap status = manager.closeStatus(document);
        // The manager and the single document word the same state differently: busyReason speaks
        // of the application, closeStatus of this document.
        QCOMPARE(status.value("busy").toBool(), true);
        QCOMPARE(status.value("busyReason").toString(), QStringLiteral("Saving your changes\u2026"));
        QVERIFY(!manager.closeDocument(document));
        QSignalSpy allClosed(&manager, &DocumentManager::allDocumentsClosed);
        // Closing everything closes the idle document and keeps the one being saved, so the call
        // returns false and allDocumentsClosed stays silent.
        QVERIFY(!manager.closeAllDocuments());
        QCOMPARE(manager.documents(), QList<Document*>{document});
        QCOMPARE(allClosed.count(), 0);
        Q_UNUSED(other);

        // The edit has to come before the wait: it must fall between the start of the save and its
        // completion.
        document->setTitle(QStringLiteral("edited while saving"));
        QVERIFY(completed.wait(10000));
        QVERIFY(document->isSaved());
        // The file was written, yet it lacks the edit, so saved and dirty hold at once.
        QVERIFY(document->isDirty());
        QCOMPARE(manager.closeStatus().value("dirtyCount").toInt(), 1);
        // Undoing the edit does not make the document clean again.
        document->undo();
        QVERIFY(document->isDirty());
        QVERIFY(!manager.isBusy());

        // An export also makes the manager busy, with its own reason, and rules out closing in the
        // background.
        exports.setExporting(true);
        QCOMPARE(manager.busyReason(), QStringLiteral("Exporting image..."));
        QCOMPARE(manager.closeStatus(document).value("canCloseInBackground").toBool(), false);
        exports.setExporting(false);
        // Unsaved changes do not stop closeDocument: the document is still dirty here and closes.
        // It was the last one, so allDocumentsClosed follows.
        QVERIFY(manager.closeDocument(document));
        QCOMPARE(allClosed.count(), 1);
    }

    void failedSaveIsReportedUntilTheNextSave()
    {
        DocumentManager manager(nullptr);
        Document* document = manager.createDocument();
        document->applyTitle(QStringLiteral("T"));
        // A plain file takes the name the save needs for a folder. This fails whatever rights the
        // test runs with, which a write-protected folder would not.
        QFile blocker(m_dir.filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QSignalSpy completed(document, &Document::documentSaveCompleted);
        QSignalSpy saveErrors(document, &Document::documentSaveError);
        document->saveAsync(m_dir.filePath(QStringLiteral("blocker/inside.kescapture")));
        // Completion is signalled for a failed save too, so success has to be read from isSaved or
        // the error signal.
        QVERIFY(completed.wait(10000));
        QCOMPARE(saveErrors.count(), 1);
        QCOMPARE(saveErrors.first().at(1).toString(), QStringLiteral("async save"));
        const QString target = m_dir.filePath(QStringLiteral("blocker/inside.kescapture"));
        // The message says why: the folder cannot be made where a file stands.
        QCOMPARE(manager.closeStatus().value("error").toString(),
                 QStringLiteral("T: The folder \u201c%1\u201d does not exist. Failed to create save directory: %2")
                     .arg(m_dir.filePath(QStringLiteral("blocker")), target));
        QVERIFY(!document->isSaved());

        document->saveAsync(m_dir.filePath(QStringLiteral("fine.kescapture")));
        // Read before the event loop runs again: starting the next save clears the old error,
        // without waiting for its outcome.
        QCOMPARE(manager.closeStatus().value("error").toString(), QString());
        QVERIFY(completed.wait(10000));
        QVERIFY(document->isSaved());
        QVERIFY(!document->isDirty());
        // Saved and clean makes a document eligible; closeRefusalsAndEmptyStatus shows that one
        // never saved is not.
        QVERIFY(manager.isEligibleForAutoClose(document));
    }

    void closeRefusalsAndEmptyStatus()
    {
        DocumentManager manager(nullptr);
        // With nothing open, closing the current document is refused, while closing all of them
        // succeeds and still announces it.
        QVERIFY(!manager.closeCurrentDocument());
        QVERIFY(!manager.closeDocument(nullptr));
        QSignalSpy allClosed(&manager, &DocumentManager::allDocumentsClosed);
        QVERIFY(manager.closeAllDocuments());
        QCOMPARE(allClosed.count(), 1);
        const QVariantMap status = manager.closeStatus();
        QCOMPARE(status.value("busy").toBool(), false);
        QCOMPARE(status.value("dirtyCount").toInt(), 0);
        QCOMPARE(status.value("busyReason").toString(), QString());

        Document* unsaved = manager.createDocument();
        QVERIFY(!manager.isEligibleForAutoClose(unsaved));
        QSignalSpy closed(&manager, &DocumentManager::documentClosed);
        // Not being eligible for the automatic close does not prevent an explicit one.
        QVERIFY(manager.closeCurrentDocument());
        QCOMPARE(manager.currentDocument(), nullptr);
        QCOMPARE(closed.count(), 1);
    }

    // A held document destroyed behind the manager's back (the current one and another) is dropped: it is
    // no longer listed or current, and closing everything afterwards touches only the living.
    void destroyedDocumentIsDropped()
    {
        DocumentManager manager(nullptr);
        Document* kept = manager.createDocument();
        Document* other = manager.createDocument();
        Document* current = manager.createDocument();
        // The document created last is the current one, so deleting it first covers the current
        // case and deleting other covers the rest.
        QCOMPARE(manager.currentDocument(), current);
        QSignalSpy closed(&manager, &DocumentManager::documentClosed);

        delete current;
        delete other;
        QCOMPARE(manager.documents(), QList<Document*>{kept});
        // No remaining document takes over: kept is still listed, but nothing is current.
        QCOMPARE(manager.currentDocument(), nullptr);
        // A deletion from outside is announced with documentClosed, as closing through the manager
        // is.
        QCOMPARE(closed.count(), 2);

        QSignalSpy allClosed(&manager, &DocumentManager::allDocumentsClosed);
        QVERIFY(manager.closeAllDocuments());
        QVERIFY(manager.documents().isEmpty());
        QVERIFY(allClosed.count() > 0);
        DocumentTestSupport::flushDeletes();
    }

    // A capture running in one document makes the whole manager busy, ahead of a save in another; a save
    // asked for while that capture is being finished waits for it and lets the finishing go on.
    void runningCaptureKeepsTheManagerBusy()
    {
        auto* engine = new FakeCaptureEngine;
        engine->setFrameImage(screenLikeImage(QSize(640, 400)));
        CrossPlatformManager facade(engine);
        CaptureImageProvider provider;
        {
            // The inner scope ends the manager and the spies before the facade and the provider
            // that the capture uses, and before the final wait for capture work.
            DocumentManager manager(&facade);
            Document* saving = manager.createDocument();
            saving->applyTitle(QStringLiteral("S"));
            Document* capturing = manager.createDocument();
            CaptureModel* capture = capturing->captureModel();
            capture->setImageProvider(&provider);
            QVERIFY(!manager.isCaptureInProgress());

            // The delayed save is meant to overlap the capture, so that both reasons for being
            // busy exist at once.
            qputenv("KESTRELIO_DEBUG_POSTCAPTURE_DELAY_MS", "300");
            QSignalSpy saved(saving, &Document::documentSaveCompleted);
            saving->saveAsync(m_dir.filePath(QStringLiteral("beside-capture.kescapture")));
            qunsetenv("KESTRELIO_DEBUG_POSTCAPTURE_DELAY_MS");
            QSignalSpy busyChanges(&manager, &DocumentManager::isBusyChanged);
            capture->startAsyncCapture(false, true);
            // Runs the event loop until frames have arrived while the capture is still on.
            QTRY_VERIFY(capture->isCapturing() && capture->framesReady());
            QVERIFY(busyChanges.count() > 0);
            QVERIFY(manager.isCaptureInProgress());
            QVERIFY(manager.isBusy());
            // Two activities are running and the manager names the capture; asked about one
            // document, closeStatus names that document's own.
            QCOMPARE(manager.busyReason(), QStringLiteral("Capture in progress..."));
            const QVariantMap status = manager.closeStatus(capturing);
            QCOMPARE(status.value("busy").toBool(), true);
            QCOMPARE(status.value("busyReason").toString(), QStringLiteral("Finishing capture\u2026"));
            QCOMPARE(status.value("canCloseInBackground").toBool(), false);
            QCOMPARE(manager.closeStatus(saving).value("busyReason").toString(),
                     QStringLiteral("Saving your changes\u2026"));
            QVERIFY(saved.wait(10000));
            // The save has ended and the capture goes on, so the manager stays busy for the same
            // reason as before.
            QCOMPARE(manager.busyReason(), QStringLiteral("Capture in progress..."));

            capture->stopAsyncCapture();
            // Stopping leaves a third state, neither capturing nor idle: the frames still have to
            // be finished, and the manager stays busy meanwhile.
            QVERIFY(!capture->isCapturing());
            QVERIFY(!manager.isCaptureInProgress());
            QVERIFY(capture->captureFinalizationPending());
            QCOMPARE(manager.busyReason(), QStringLiteral("Finishing capture..."));
            // A failed save also sends documentSaveCompleted, so this waits for documentSaved
            // instead.
            QSignalSpy captureSaved(capturing, &Document::documentSaved);
            capturing->saveAsync(m_dir.filePath(QStringLiteral("captured.kescapture")));
            QVERIFY(captureSaved.wait(10000));
            QVERIFY(capturing->isSaved());
            QVERIFY(!manager.isBusy());
        }
        QVERIFY(waitForCaptureWork());
    }

private:
    // Members of the test object, so both folders last through all tests and are removed with it.
    QTemporaryDir m_dir;
    QTemporaryDir m_home;
};

// The class with Q_OBJECT stands in a source file, so its moc output has to be included after it.
QTEST_MAIN(TestDocumentManager)
#include "tst_documentmanager.moc"
