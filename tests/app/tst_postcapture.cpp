/*
 * Follows a capture from its start to the completed event, the saved file, the clipboard and the
 * closing of documents. Some tests start a capture on a real engine and grab the screen; others
 * create a document, begin the lifecycle and emit showEditor themselves, so the step runs without
 * a grab. In both cases wireDocuments() comes first, since it connects the documents to the flow.
 * Results are read from the logged lines and events. The settings are one shared instance, so
 * init() puts the after-capture choices back before a test.
 */
#include "captureflowtestsupport.h"
#include "colourwindow.h"
#include "platformfactory.h"
#include "uitestsupport.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

const QString kCompleted = QStringLiteral("capture_completed");
// Compared with whole log entries, so it must match the logged text exactly.
const QString kRevealFallback = QStringLiteral("Reveal never settled — starting post-capture work via fallback timer");

// What the X11 clipboard serves as PNG to another client.
QImage clipboardImage()
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                                          QStringLiteral("image/png"), QStringLiteral("-o")});
    QElapsedTimer timer;
    timer.start();
    // While this process owns the clipboard it must answer xclip's request from its own event
    // loop, so it waits in 10 ms slices and handles events in between. One long blocking wait
    // would leave both sides waiting. After 10 seconds it gives up; with no data read the image is
    // null and the caller's size check fails.
    while (!xclip.waitForFinished(10) && timer.elapsed() < 10000)
        QCoreApplication::processEvents();
    return QImage::fromData(xclip.readAllStandardOutput(), "PNG");
}

bool isRed(QRgb pixel)
{
    // Leaves some room for colour changes on the way: (255, 0, 0) and (235, 20, 20) pass, while
    // white fails on green and blue.
    return qRed(pixel) > 230 && qGreen(pixel) < 25 && qBlue(pixel) < 25;
}

}

// The post-capture step and the document wiring on Xvfb: real screen grabs of a red window, the frame
// store and the document writer, the clipboard read back by another client.
class TestPostCapture : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The capture model's pool jobs log while rows change.
        UiTest::logOtherThreadsOnTheGuiThread();
        QVERIFY(useDocumentTestFolders(m_config));
        // Runtime files go to the temporary folder instead of the session's own runtime directory.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_config.path()));
        SettingsManager::instance()->setSaveDirectory(m_config.filePath(QStringLiteral("captures")));
        // A child of the test, so that the fixtures' sweep of parentless windows leaves it alone.
        m_red = new ColourWindow(QRect(100, 100, 400, 300), Qt::red, Qt::FramelessWindowHint);
        // Named with its class because QWindow's own setParent() takes a window and hides the
        // QObject one. The parent also deletes the window at the end.
        m_red->QObject::setParent(this);
        m_red->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_red));
        // Exposed does not mean drawn on the screen yet, and the captures read the screen.
        QTest::qWait(200);
    }

    void init()
    {
        // A test's choice would otherwise carry over to the next. The save directory is not reset
        // here, so tests after the settings test keep the folder of its last row.
        SettingsManager::instance()->setAfterCaptureCopy(false);
        SettingsManager::instance()->setAfterCaptureMode(QStringLiteral("preview"));
    }

    void aScreenCaptureGoesWhereTheSettingsSay_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("copy");
        QTest::newRow("preview") << "preview" << false;
        QTest::newRow("preview and copy") << "preview" << true;
        QTest::newRow("edit") << "edit" << false;
        QTest::newRow("edit and copy") << "edit" << true;
        QTest::newRow("copy") << "copy" << false;
        // Mode and setting both ask for a copy here; the check below expects a single PNG all the
        // same.
        QTest::newRow("copy with the copy setting") << "copy" << true;
        QTest::newRow("empty, as preview") << "" << false;
    }

    void aScreenCaptureGoesWhereTheSettingsSay()
    {
        QFETCH(QString, mode);
        QFETCH(bool, copy);
        SettingsManager::instance()->setAfterCaptureMode(mode);
        SettingsManager::instance()->setAfterCaptureCopy(copy);
        // Captures of one second share a file name: each row saves to a folder of its own.
        SettingsManager::instance()->setSaveDirectory(m_config.filePath(QString::fromLatin1(QTest::currentDataTag())));
        // Preview is the default road: a mode that is neither edit nor copy counts as preview.
        const bool preview = mode != QLatin1String("edit") && mode != QLatin1String("copy");
        // release() gives up the smart pointer's ownership, and the fixture receives the bare
        // engine.
        CaptureFlowFixture flow(PlatformFactory::createCaptureEngine().release());
        flow.wireDocuments();
        QSignalSpy folder(flow.manager(), &WindowManager::captureCompleted);
        QSignalSpy flash(flow.manager(), &WindowManager::captureFlashRequested);
        // A QPointer turns null when the document is deleted, which is how the closing is seen
        // further down.
        QPointer<Document> document;
        std::unique_ptr<QSignalSpy> finalized;
        // The spy is attached while the document is being announced, so it sits on the capture
        // model before the frames can be finalized. It needs its sender when constructed, hence
        // the pointer filled in here.
        QObject::connect(&flow.documents.documents, &DocumentManager::documentCreated, [&](Document* created) {
            document = created;
            finalized = std::make_unique<QSignalSpy>(created->captureModel(), &CaptureModel::captureFramesFinalized);
        });

        flow.initializer.startCapture(2, QStringLiteral("hotkey"));

        QTRY_VERIFY_WITH_TIMEOUT(!flow.events(kCompleted).isEmpty(), 10000);
        QVERIFY(document);
        // Copied now, because a preview document is deleted before the test ends.
        const QString path = document->filePath();
        // The completed event comes before the disk work: at this point the frames are not final
        // and no file exists. A wait placed ahead of these checks could let that work run and
        // break them.
        QVERIFY(finalized->isEmpty());
        QVERIFY(!QFileInfo::exists(path));
        // Preview signals the folder once, copy signals the flash once, and edit signals neither.
        QCOMPARE(folder.count(), preview ? 1 : 0);
        QCOMPARE(flash.count(), mode == QLatin1String("copy") ? 1 : 0);
        if (mode == QLatin1String("edit")) {
            QWindow* editor = DocumentShell::editorRoot();
            QVERIFY(editor);
            QCOMPARE(editor->property("document").value<QObject*>(), document.data());
        }
        if (mode == QLatin1String("copy"))
            QVERIFY(flow.manager()->isDocumentHeldByFlash(document));

        QVariantMap expected{{QStringLiteral("width"), QStringLiteral("1920")},
                             {QStringLiteral("height"), QStringLiteral("1080")},
                             {QStringLiteral("frame_count"), QStringLiteral("1")},
                             {QStringLiteral("afterCaptureMode"), mode},
                             {QStringLiteral("afterCaptureCopy"), copy ? QStringLiteral("true") : QStringLiteral("false")}};
        // The copy road sends its event without the mode key.
        if (mode != QLatin1String("copy"))
            expected.insert(QStringLiteral("mode"), QStringLiteral("screen"));
        // Comparing the whole list also catches a second event or an unexpected key.
        QCOMPARE(flow.events(kCompleted), QList<QVariantMap>{expected});
        QCOMPARE(flow.initializer.captureMode(), QString());

        // The file is written once the frames are final, and loads again with the red window in it. In
        // preview mode the folder's own reveal starts that work, not the fallback timer.
        QTRY_COMPARE_WITH_TIMEOUT(finalized->count(), 1, 10000);
        QVERIFY(!flow.lines().contains(kRevealFallback));
        // The file can show up before the save is reported, so both are awaited before it is read.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(path) && !flow.events(QStringLiteral("document_saved")).isEmpty(),
                                 10000);
        // A second manager reads the capture from disk instead of handing back the live document.
        DocumentManager reader(nullptr);
        Document* loaded = reader.loadDocument(path);
        QVERIFY(loaded && loaded->captureModel());
        QCOMPARE(loaded->captureModel()->frameCount(), 1);
        const QImage frame = loaded->captureModel()->getCurrentFrameImage();
        QCOMPARE(frame.size(), QSize(1920, 1080));
        // The red window covers x 100 to 500 and y 100 to 400, so (300, 250) is its centre and
        // (700, 700) lies outside it.
        QVERIFY(isRed(frame.pixel(300, 250)));
        QVERIFY(!isRed(frame.pixel(700, 700)));

        // Saved and looked at by nobody, a preview capture closes; the editor and the flash keep theirs.
        ShellFixture::flushDeletes();
        QTRY_COMPARE(document.isNull(), preview);

        const bool copied = copy || mode == QLatin1String("copy");
        if (copied) {
            QTRY_COMPARE(flow.lines(QStringLiteral("ExportManager")).filter(QStringLiteral("bytes PNG")).size(), 1);
            const QImage served = clipboardImage();
            QCOMPARE(served.size(), QSize(1920, 1080));
            QVERIFY(isRed(served.pixel(300, 250)));
        } else {
            // Gives an unwanted copy time to appear in the log before its absence is checked.
            QTest::qWait(100);
            QVERIFY(flow.lines(QStringLiteral("ExportManager")).filter(QStringLiteral("bytes PNG")).isEmpty());
        }
    }

    // Without a reveal the post-capture work, and with it the closing of displaced documents, starts
    // after three seconds and says so.
    void withoutARevealTheFallbackStartsTheWork()
    {
        CaptureFlowFixture flow(PlatformFactory::createCaptureEngine().release());
        // Clean and held by nobody, so its deletion shows when the post-capture work has run.
        QPointer<Document> idle = flow.documents.cleanDocument(QStringLiteral("idle"));
        flow.wireDocuments();
        // The folder here reports its reveal; this test takes that away by muting its handlers.
        flow.manager()->prewarmPreviewFolderWindow();
        const QList<QWindow*> windows = QGuiApplication::allWindows();
        const auto folder = std::find_if(windows.cbegin(), windows.cend(),
                                         [](const QWindow* window) { return window->objectName() == "previewFolder"; });
        QVERIFY(folder != windows.cend() && qobject_cast<QQuickWindow*>(*folder));
        int muted = 0;
        for (QObject* child : qobject_cast<QQuickWindow*>(*folder)->contentItem()->findChildren<QObject*>()) {
            // A disabled Connections element no longer runs its handlers. It is matched by class
            // name, and setProperty() returns true only when the object declares the property, so
            // muted counts the elements really switched off.
            if (child->inherits("QQmlConnections"))
                muted += child->setProperty("enabled", false) ? 1 : 0;
        }
        // If the folder had no such elements, the test would run with a normal reveal; this stops
        // it first.
        QVERIFY(muted > 0);
        const QString& fallback = kRevealFallback;
        flow.initializer.startCapture(2, QStringLiteral("hotkey"));
        QTRY_VERIFY_WITH_TIMEOUT(!flow.events(kCompleted).isEmpty(), 10000);
        QElapsedTimer timer;
        timer.start();
        // After two seconds the work must still be waiting: no fallback line, and the idle
        // document is alive.
        QTest::qWait(2000);
        QVERIFY(!flow.lines().contains(fallback));
        QVERIFY(idle);
        QTRY_VERIFY_WITH_TIMEOUT(flow.lines().contains(fallback), 5000);
        // The timer starts when the event is noticed, a little after the wait it measures may have
        // begun. If that is 100 ms late, a three second wait reads as 2900, so the limit is 2500.
        QVERIFY(timer.elapsed() > 2500);
        ShellFixture::flushDeletes();
        QVERIFY(idle.isNull());
        // A reveal reported after the fallback has run must not log the fallback again.
        flow.manager()->notifyCaptureRevealSettled();
        QCOMPARE(flow.lines().count(fallback), 1);
    }

    // Older saved documents that neither the editor nor the flash holds go; the new one and a dirty one
    // stay.
    void displacedDocumentsAreClosed()
    {
        // In copy mode the flash holds the new document, which keeps it from being closed with the
        // others.
        SettingsManager::instance()->setAfterCaptureMode(QStringLiteral("copy"));
        CaptureFlowFixture flow(PlatformFactory::createCaptureEngine().release());
        // One document for each case: unsaved changes, open in the editor, and neither. Only the
        // last may go.
        QPointer<Document> dirty = flow.documents.dirtyDocument(QStringLiteral("dirty"));
        QPointer<Document> shown = flow.documents.cleanDocument(QStringLiteral("shown"));
        QPointer<Document> idle = flow.documents.cleanDocument(QStringLiteral("idle"));
        flow.manager()->showDocumentInEditor(shown, QRect());
        QTRY_VERIFY(flow.manager()->isDocumentOpenInEditor(shown));
        // The current document is neither edited nor shown, so the editor stays open for the capture.
        flow.documents.documents.setCurrentDocument(idle);
        flow.wireDocuments();
        QPointer<Document> created;
        QObject::connect(&flow.documents.documents, &DocumentManager::documentCreated,
                         [&](Document* document) { created = document; });
        flow.initializer.startCapture(2, QStringLiteral("hotkey"));
        QTRY_VERIFY_WITH_TIMEOUT(!flow.events(kCompleted).isEmpty(), 10000);
        ShellFixture::flushDeletes();
        // There is no reveal to wait for in copy mode: flushing the pending deletes after the
        // completed event is enough.
        QVERIFY(idle.isNull());
        QVERIFY(shown);
        QVERIFY(dirty);
        QVERIFY(created);
        QCOMPARE(flow.lines().filter(QStringLiteral("Auto-closing displaced document: ")).size(), 1);
    }

    // Only the newest capture document reaches the post-capture step.
    void aSupersededShowEditorIsIgnored()
    {
        CaptureFlowFixture flow;
        flow.wireDocuments();
        Document* first = flow.documents.documents.createDocument();
        flow.lifecycle.begin(first);
        // This newer document takes the place of the first, although the lifecycle was begun with
        // the first.
        flow.documents.documents.createDocument();
        emit first->captureModel()->showEditor(QRect(0, 0, 10, 10));
        // The ignored signal leaves the lifecycle where begin() put it, so the capture is
        // cancelled by hand at the end.
        QCOMPARE(flow.lifecycle.phase(), CaptureLifecycle::Choosing);
        QVERIFY(flow.events(kCompleted).isEmpty());
        flow.lifecycle.cancel();
    }

    // The analytics of a capture without a valid mask, in the preview road and the copy road.
    void theCompletedEventOfAScrollingCapture_data()
    {
        QTest::addColumn<QString>("mode");
        // Tells whether the event should carry the mode, the stitched height and the size limit
        // flag: yes on the preview road, no on the copy road.
        QTest::addColumn<bool>("scrollingKeys");
        QTest::newRow("preview") << "preview" << true;
        QTest::newRow("copy") << "copy" << false;
    }

    void theCompletedEventOfAScrollingCapture()
    {
        QFETCH(QString, mode);
        QFETCH(bool, scrollingKeys);
        SettingsManager::instance()->setAfterCaptureMode(mode);
        CaptureFlowFixture flow;
        flow.wireDocuments();
        Document* document = flow.documents.documents.createDocument();
        flow.lifecycle.begin(document);
        flow.initializer.setCaptureMode(QStringLiteral("scrolling_region"));
        // The null rectangle stands for the invalid mask. The event is checked straight after the
        // emit, with no wait.
        emit document->captureModel()->showEditor(QRect());
        QCOMPARE(flow.events(kCompleted).size(), 1);
        const QVariantMap properties = flow.events(kCompleted).first();
        // Even without a mask the event reports a size, 1920 by 1080.
        QCOMPARE(properties.value(QStringLiteral("width")).toString(), QStringLiteral("1920"));
        QCOMPARE(properties.value(QStringLiteral("height")).toString(), QStringLiteral("1080"));
        QCOMPARE(properties.contains(QStringLiteral("mode")), scrollingKeys);
        QCOMPARE(properties.contains(QStringLiteral("stitched_height_px")), scrollingKeys);
        QCOMPARE(properties.contains(QStringLiteral("size_limit_reached")), scrollingKeys);
        if (scrollingKeys) {
            QCOMPARE(properties.value(QStringLiteral("mode")).toString(), QStringLiteral("scrolling_region"));
            // Nothing was stitched for this document, so the height is 0 and the limit was not
            // reached.
            QCOMPARE(properties.value(QStringLiteral("stitched_height_px")).toString(), QStringLiteral("0"));
            QCOMPARE(properties.value(QStringLiteral("size_limit_reached")).toString(), QStringLiteral("false"));
        }
        // The document has no grabbed frame, so the copy road finds no image to copy and logs
        // that; the preview road must not.
        QCOMPARE(flow.lines().contains(QStringLiteral("Only Copy enabled but selection image was null")), !scrollingKeys);
    }

    // An OCR capture is read and discarded: no history entry, no file.
    void anOcrCaptureIsDiscarded()
    {
        CaptureFlowFixture flow;
        flow.wireDocuments();
        QPointer<Document> document = flow.documents.documents.createDocument();
        const QString path = m_config.filePath(QStringLiteral("captures/ocr.kescapture"));
        // The path is given in advance so that the test knows where a file would appear.
        document->setFilePath(path);
        document->setIsOcrCapture(true);
        flow.lifecycle.begin(document);
        flow.initializer.setCaptureMode(QStringLiteral("ocr"));
        // Counted before the signal, so that an added history entry would show as a difference.
        const int entries = flow.captureHistory.rowCount();
        emit document->captureModel()->showEditor(QRect());
        // The mode is the only key, without a size or frame count. The outer parentheses keep the
        // macro from splitting the braces at their commas.
        QCOMPARE(flow.events(kCompleted), (QList<QVariantMap>{{{QStringLiteral("mode"), QStringLiteral("ocr")}}}));
        QVERIFY(flow.lines().contains(QStringLiteral("OCR capture complete — running OCR and discarding document")));
        QCOMPARE(flow.initializer.captureMode(), QString());
        ShellFixture::flushDeletes();
        QVERIFY(document.isNull());
        QCOMPARE(flow.captureHistory.rowCount(), entries);
        // Leaves time for a late write before checking that no file was made.
        QTest::qWait(200);
        QVERIFY(!QFileInfo::exists(path));
    }

private:
    QTemporaryDir m_config;
    // Owned through its QObject parent, this test object, so it is not deleted by hand.
    ColourWindow* m_red = nullptr;
};

QTEST_MAIN(TestPostCapture)
#include "tst_postcapture.moc"
