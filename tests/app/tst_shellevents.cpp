/*
 * Runs the shell's event handlers and the scan-codes overlays against real documents and windows,
 * then checks what is shown, recorded and logged. Test bodies build their own Shell, which
 * connects the handlers to a fresh fixture, and then call the fixture's entry points or emit its
 * signals by hand. Results come back as window properties, recorded events and log lines, so the
 * exact log texts are part of what is checked. Settings, environment variables and the temporary
 * directory are shared by the whole run, and initTestCase prepares them before the first Shell
 * exists.
 */
#include "annotationfactory.h"
#include "assetmanager.h"
#include "captureflowtestsupport.h"
#include "codeimages.h"
#include "mediaimageprovider.h"
#include "scancodesoverlays.h"
#include "shelleventhandlers.h"
#include "singleinstanceprotocolhandler.h"
#include "textdetectioncache.h"

#include <QFileOpenEvent>
#include <QGuiApplication>
#include <QLocalSocket>
#include <QQuickItem>
#include <QScreen>
#include <QUndoStack>

namespace {

// Reduces a document to a word, so that a failed comparison prints "none" against "capture" rather
// than two pointers.
QString kind(const Document* document)
{
    return document->captureModel() ? QStringLiteral("capture") : QStringLiteral("none");
}

}

// The scan-codes overlays and the shell's event handlers, wired as the composition root wires them,
// with real documents and windows on two offscreen screens.
class TestShellEvents : public QObject
{
    Q_OBJECT

private:
    // The fixture with the handlers of both kinds connected, and the single-instance handler when given.
    struct Shell
    {
        // The handlers receive the addresses of media and textDetection, and textDetection that of
        // the facade inside flow. These pointers are valid here because members are constructed in
        // declaration order, whatever the order of this list.
        explicit Shell(SingleInstanceProtocolHandler* singleInstance = nullptr)
            : textDetection(&flow.facade)
            , handlers(flow.services(), &media, &textDetection)
        {
            // The ScanCodesOverlays object is a temporary that is gone at the end of this
            // statement. The connections it makes must therefore not depend on it staying alive.
            ScanCodesOverlays(flow.services()).connect();
            flow.wireDocuments();
            // Most tests pass no single-instance handler, so this call has to accept null. Where
            // there is one, its requests are connected here, before the test calls setReady() on
            // it.
            handlers.connectOpenRequests(singleInstance);
            handlers.connectDocumentChanges();
            handlers.connectPlatformOutcomes();
        }

        // Asking for an overlay also creates it when it does not exist yet, so a test can look at
        // a slot before any scan has shown it. The result is null when no window could be made,
        // and callers check for that.
        QWindow* overlay(int slot) const { return qobject_cast<QWindow*>(flow.manager()->ensureCodeScanWindow(slot)); }

        // Keep this order: flow comes first because the members below point into it, and handlers
        // comes last because it refers to the other three. Destruction runs in reverse, so the
        // handlers go before anything they use.
        CaptureFlowFixture flow;
        MediaImageProvider media;
        TextDetectionCache textDetection;
        ShellEventHandlers handlers;
    };

private slots:
    void initTestCase()
    {
        // The private configuration has to be in place before SettingsManager::instance() is first
        // called below, or the run could read and change the settings of the user who starts it.
        QVERIFY(UiTest::usePrivateConfig(m_config));
        AnnotationFactory::initialize();
        for (const char* name : {"data", "runtime", "captures"})
            QVERIFY(QDir(m_config.path()).mkpath(QLatin1String(name)));
        // The XDG base directory rules ask for a runtime directory that its owner alone can access
        // (mode 0700), and Qt checks the mode when it looks the directory up. A directory made by
        // mkpath usually gets wider rights from the umask.
        QVERIFY(QFile::setPermissions(m_config.filePath(QStringLiteral("runtime")),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        // Both variables are set before any Shell or SingleInstanceProtocolHandler is created, so
        // paths worked out from them later fall inside the temporary directory.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_config.filePath(QStringLiteral("data"))));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_config.filePath(QStringLiteral("runtime"))));
        SettingsManager* settings = SettingsManager::instance();
        settings->setSaveDirectory(m_config.filePath(QStringLiteral("captures")));
        settings->setOnboardingDontShowAgain(true);
        // The overlay tests loop over slots 0 and 1 and index the screen list with them. With
        // another number of screens the run stops here instead of failing later in a less obvious
        // place.
        QCOMPARE(QGuiApplication::screens().size(), 2);
    }

    // Follows one session from start to dismissal. The overlays are looked at right after
    // startCapture, before the event loop has run, then polled until visible, so both the hidden
    // and the shown state are seen.
    void eachScreenGetsItsOverlay()
    {
        Shell shell;
        shell.flow.initializer.startCapture(10, QStringLiteral("tray"));
        QVERIFY(shell.flow.codeScan.active());
        // No overlay is up before its screen's grab: the grab would see it.
        for (int slot = 0; slot < 2; ++slot)
            QVERIFY(shell.overlay(slot) && !shell.overlay(slot)->isVisible());
        const QList<QScreen*> screens = QGuiApplication::screens();
        for (int slot = 0; slot < 2; ++slot) {
            QWindow* overlay = shell.overlay(slot);
            QVERIFY(overlay);
            QTRY_VERIFY(overlay->isVisible());
            // Being visible implies that this screen's grab is over, so an overlay that is up must
            // have left the "capturing" phase.
            QVERIFY(overlay->property("phase").toString() != QLatin1String("capturing"));
            QCOMPARE(overlay->property("screenIndex").toInt(), slot);
            QCOMPARE(overlay->property("screenGeometry").toRectF(), QRectF(screens.at(slot)->geometry()));
            QCOMPARE(overlay->geometry(), screens.at(slot)->geometry());
        }
        QCOMPARE(shell.flow.initializer.captureMode(), QStringLiteral("scan_codes"));

        // Three codes found: recorded, the overlays and the mode stay until dismissed. The blank screens'
        // own scan may have ended first.
        const qsizetype recorded = shell.flow.events(QStringLiteral("capture_completed")).size();
        // Emitting the signal by hand gives a known result without codes on the screens. Just the
        // first argument, 3, reaches the recorded event, as the string "3"; the 2 does not appear
        // in it.
        emit shell.flow.codeScan.completed(3, 2);
        const QVariantMap completed{{QStringLiteral("mode"), QStringLiteral("scan_codes")},
                                    {QStringLiteral("codes_found"), QStringLiteral("3")}};
        // Compares only what was recorded after the emit. If the scan of the blank screens had
        // already recorded one event, recorded is 1 and mid(1) skips it.
        QCOMPARE(shell.flow.events(QStringLiteral("capture_completed")).mid(recorded), QList<QVariantMap>{completed});
        QVERIFY(shell.overlay(0)->isVisible() && shell.overlay(1)->isVisible());
        QCOMPARE(shell.flow.initializer.captureMode(), QStringLiteral("scan_codes"));

        shell.flow.manager()->requestCodeScanDismiss();
        // Dismissal is expected to take effect within the call: there is no event loop turn
        // between the request and these checks.
        QVERIFY(!shell.overlay(0)->isVisible() && !shell.overlay(1)->isVisible());
        QVERIFY(!shell.flow.codeScan.active());
        QCOMPARE(shell.flow.initializer.captureMode(), QString());
        QVERIFY(shell.flow.lines().contains(QStringLiteral("Scan Codes overlays dismissed")));
    }

    // A real scan of both screens: the grabs and decoded codes reach the overlay of each screen, at that
    // screen's scale from grab pixels, and a click outside the buttons ends the mode.
    void foundCodesReachTheirOverlays()
    {
        Shell shell;
        // A blank 1920x1080 page with one QR code serves as the grab of both screens, so each
        // overlay must end up with exactly one callout, at index 0.
        QImage page = CodeImages::page(QSize(1920, 1080), 255);
        const QRect drawn = CodeImages::drawOn(
            page, CodeImages::code(ZXing::BarcodeFormat::QRCode, QStringLiteral("https://example.com/menu"), QSize(240, 240)),
            QPoint(600, 300));
        shell.flow.captureEngine->setAreaImage(page);
        shell.flow.initializer.startCapture(10, QStringLiteral("tray"));
        const QList<QScreen*> screens = QGuiApplication::screens();
        for (int slot = 0; slot < 2; ++slot) {
            QWindow* overlay = shell.overlay(slot);
            // The phase turns "done" after the grab and the decoding have finished. Decoding a
            // full page can be slow on a loaded machine, hence 20 seconds instead of the default
            // 5.
            QTRY_COMPARE_WITH_TIMEOUT(overlay->property("phase").toString(), QStringLiteral("done"), 20000);
            // The slot number in the URL ties the backdrop to its own screen. The part after the
            // question mark is left open, as just the prefix is compared.
            QVERIFY(overlay->property("backdropUrl").toString().startsWith(QStringLiteral("image://codescan/%1?").arg(slot)));
            // The grab is 1920 pixels wide whatever the screen, so the scale is the screen width
            // over 1920. A screen 1280 wide gives about 0.667, and a left edge at grab pixel 600
            // is drawn at 400.
            const qreal scale = screens.at(slot)->geometry().width() / 1920.0;
            QCOMPARE(overlay->property("nativeScale").toReal(), scale);
            QObject* repeater = overlay->findChild<QObject*>(QStringLiteral("calloutRepeater"));
            QQuickItem* callout = nullptr;
            // The callouts are made by a QML Repeater, whose itemAt is reached through the
            // meta-object system. A successful call may still return null for a missing index, so
            // the item itself is checked next.
            QVERIFY(QMetaObject::invokeMethod(repeater, "itemAt", Q_RETURN_ARG(QQuickItem*, callout), Q_ARG(int, 0)));
            QVERIFY(callout);
            QCOMPARE(callout->property("text").toString(), QStringLiteral("https://example.com/menu"));
            QCOMPARE(callout->property("format").toString(), QStringLiteral("QR Code"));
            QVERIFY(callout->property("isUrl").toBool());
            // The code lies inside what was drawn, whose edge is the quiet zone.
            const QRectF code = callout->property("codeRect").toRectF();
            const QRectF scaled(drawn.x() * scale, drawn.y() * scale, drawn.width() * scale, drawn.height() * scale);
            // The containment check catches a wrong offset or scale, and the width check catches a
            // rectangle that shrank to a part of the code. The 0.8 leaves room for the quiet zone:
            // 240 drawn pixels at scale 1 require more than 192.
            QVERIFY2(scaled.contains(code) && code.width() > scaled.width() * 0.8,
                     qPrintable(QStringLiteral("code %1,%2 %3x%4").arg(code.x()).arg(code.y()).arg(code.width()).arg(code.height())));
            QCOMPARE(overlay->findChild<QQuickItem*>(QStringLiteral("pill"))->property("text").toString(),
                     QStringLiteral("1 code found · Esc to close"));
        }
        // One click on the first overlay has to close both, since the mode spans all screens. The
        // point (20, 20) is near the corner, clear of the callout and the buttons.
        QTest::mouseClick(shell.overlay(0), Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(!shell.overlay(0)->isVisible() && !shell.overlay(1)->isVisible());
        QVERIFY(!shell.flow.codeScan.active());
    }

    // Covers a session that can be set up on one screen but not on the other. It must end as a
    // whole: no overlay may show, the mode must be empty, and a later capture must not be refused
    // as if the scan were still running.
    void aMissingOverlayAbortsTheSession()
    {
        Shell shell;
        // The first screen's overlay exists; without an engine the second cannot be made.
        QVERIFY(shell.overlay(0));
        shell.flow.manager()->setEngine(nullptr);
        // The expected warning is declared before the call that prints it. QtTest fails the test
        // if the message does not arrive, so this also proves that the abort path ran.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Scan Codes: overlay window unavailable — aborting")));
        shell.flow.initializer.startCapture(10, QStringLiteral("hotkey"));
        QVERIFY(!shell.flow.codeScan.active());
        QVERIFY(!shell.flow.manager()->isCodeScanVisible());
        // Gives a show that was queued before the abort time to happen, so that it would be caught
        // by the next check.
        QTest::qWait(50);
        QVERIFY(!shell.overlay(0)->isVisible());
        QCOMPARE(shell.flow.initializer.captureMode(), QString());

        // The next request is taken.
        shell.flow.initializer.startCapture(0, QStringLiteral("hotkey"));
        // Both lines are needed: the first shows that the capture began, the second that it was
        // not turned away because of the aborted session.
        QVERIFY(shell.flow.lines().contains(QStringLiteral("Starting capture session with mode 0")));
        QVERIFY(!shell.flow.lines().contains(QStringLiteral("Capture requested during a Scan Codes session — ignored")));
        shell.flow.lifecycle.cancel();
    }

    // A closed document's pending history entry goes only when its file was never written.
    void closingADocumentFreesItsHeavyData_data()
    {
        QTest::addColumn<bool>("written");
        QTest::newRow("never written") << false;
        QTest::newRow("saved") << true;
    }

    void closingADocumentFreesItsHeavyData()
    {
        QFETCH(bool, written);
        Shell shell;
        Document* document = shell.flow.documents.documents.createDocument();
        const QString path = m_config.filePath(QStringLiteral("captures/%1.kescapture").arg(QTest::currentDataTag()));
        // A file left at this path would turn the "never written" row into the "saved" one.
        QFile::remove(path);
        document->setFilePath(path);
        // An empty file is enough, because this test depends on the file's existence and not on
        // its content. The QFile closes it at the end of the block.
        if (written) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        CaptureHistoryModel& history = shell.flow.captureHistory;
        const int rowsBefore = history.count();
        history.addPendingEntry(path);
        QImage thumbnail(8, 8, QImage::Format_RGB32);
        thumbnail.fill(Qt::red);
        shell.flow.historyProvider->setPendingThumbnail(path, thumbnail);
        // The id is read before closing, since closing clears the capture data and the id is
        // needed afterwards to look up the screenshot.
        const QString captureId = document->captureModel()->captureId().toString(QUuid::WithoutBraces);
        shell.flow.captureImages.setScreenshot(thumbnail, captureId + QStringLiteral("/frame0"));
        // A screenshot under a different id acts as the control: clearing the whole store would
        // pass the check for the closed document but fail the one for this image.
        shell.flow.captureImages.setScreenshot(thumbnail, QStringLiteral("other/frame0"));
        document->commandStack()->addAnnotation(QStringLiteral("rectangle"), {}, {});
        // Makes sure there is something to undo, otherwise the check after closing would hold even
        // if nothing had been cleared.
        QVERIFY(document->commandStack()->undoStack()->canUndo());

        QVERIFY(shell.flow.documents.documents.closeDocument(document));

        // The pending entry added above makes the count rowsBefore + 1. It stays that way for a
        // saved file and drops back to rowsBefore when the file was never written.
        QCOMPARE(history.count(), written ? rowsBefore + 1 : rowsBefore);
        QSize size;
        // The provider takes the path as a percent-encoded id, in which a slash becomes %2F and
        // the space in "never written" becomes %20. The raw path would not match.
        const QImage served = shell.flow.historyProvider->requestImage(QString::fromUtf8(QUrl::toPercentEncoding(path)),
                                                                       &size, QSize());
        QCOMPARE(served.isNull(), !written);
        QSize shotSize;
        QVERIFY(shell.flow.captureImages.requestImage(captureId + QStringLiteral("/frame0"), &shotSize, {}).isNull());
        QVERIFY(!shell.flow.captureImages.requestImage(QStringLiteral("other/frame0"), &shotSize, {}).isNull());
        // The document is still read after closeDocument has returned, here and for its title
        // below, so the object has to outlive that call.
        QVERIFY(!document->commandStack()->undoStack()->canUndo());
        const QStringList lines = shell.flow.lines();
        const qsizetype first = lines.indexOf(QStringLiteral("Document closed: \"%1\" - cleaning up heavy data").arg(document->title()));
        QVERIFY(first >= 0);
        // Taking the four lines right after the first one checks their order and that nothing else
        // is logged between them. The size in the first text is fixed wording, not a measurement.
        QCOMPARE(lines.mid(first + 1, 4), (QStringList{QStringLiteral("Cleared CaptureModel frames (~1.5GB)"),
                                                       QStringLiteral("Cleared DocumentCommandStack"),
                                                       QStringLiteral("Cleared AssetManager cache"),
                                                       QStringLiteral("Document heavy data cleanup complete")}));
    }

    // The media provider holds one asset manager at a time. Closing a document may reset it only
    // if the manager belongs to that document; otherwise images of the document still open would
    // stop loading.
    void theMediaProviderKeepsAnotherDocumentsAssets()
    {
        Shell shell;
        Document* closing = shell.flow.documents.documents.createDocument();
        Document* other = shell.flow.documents.documents.createDocument();
        shell.media.setAssetManager(other->assetManager());
        QVERIFY(shell.flow.documents.documents.closeDocument(closing));
        QCOMPARE(shell.media.assetManager(), other->assetManager());
        // The line must be absent after the first close, which is why it is checked here and
        // again, with the opposite result, after the second.
        QVERIFY(!shell.flow.lines().contains(QStringLiteral("Cleared MediaImageProvider reference")));
        QVERIFY(shell.flow.documents.documents.closeDocument(other));
        QCOMPARE(shell.media.assetManager(), nullptr);
        QVERIFY(shell.flow.lines().contains(QStringLiteral("Cleared MediaImageProvider reference")));
    }

    void aCaptureErrorAboutPermissionsCancelsTheCapture_data()
    {
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("permission");
        QTest::newRow("capitals") << QStringLiteral("Screen capture PERMISSION denied") << true;
        QTest::newRow("mixed case") << QStringLiteral("Missing Permission for the screen") << true;
        QTest::newRow("other error") << QStringLiteral("Display connection lost") << false;
    }

    // An error counts as a permission problem when its text contains "permission" in any letter
    // case. Then the running capture is cancelled and the permissions window appears; any other
    // error is recorded and leaves the capture running.
    void aCaptureErrorAboutPermissionsCancelsTheCapture()
    {
        QFETCH(QString, error);
        QFETCH(bool, permission);
        Shell shell;
        // The permissions window has to be supported and have a registered root before the error
        // arrives, so that its visibility can tell the two outcomes apart.
        shell.flow.manager()->setPermissionsWindowSupported(true);
        QObject* permissionsRoot = shell.flow.documents.shell.registerRoot(WindowManager::WindowType::Permissions,
                                                                           QStringLiteral("ui/PermissionsWindow.qml"));
        shell.flow.initializer.startCapture(0, QStringLiteral("hotkey"));
        QCOMPARE(shell.flow.lifecycle.phase(), CaptureLifecycle::Choosing);

        // The error text is escaped because the expected message is a regular expression. The
        // declaration has to come before the emit that causes the message.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("Platform capture error: ") + QRegularExpression::escape(error)));
        emit shell.flow.facade.captureError(error);

        const QVariantMap failed{{QStringLiteral("type"), QStringLiteral("capture_failed")},
                                 {QStringLiteral("message"), error}};
        QCOMPARE(shell.flow.events(QStringLiteral("error_occurred")), QList<QVariantMap>{failed});
        auto* permissions = qobject_cast<QWindow*>(permissionsRoot);
        QVERIFY(permissions);
        if (permission) {
            // The lifecycle may already have moved on from Canceled to Idle between two polls, so
            // either phase proves the cancellation.
            QTRY_VERIFY(shell.flow.lifecycle.phase() == CaptureLifecycle::Canceled
                        || shell.flow.lifecycle.phase() == CaptureLifecycle::Idle);
            QTRY_VERIFY(permissions->isVisible());
        } else {
            // Nothing is expected to happen here, so there is no state to poll for. The wait lets
            // a wrongly queued cancellation or window show itself first.
            QTest::qWait(100);
            QCOMPARE(shell.flow.lifecycle.phase(), CaptureLifecycle::Choosing);
            QVERIFY(!permissions->isVisible());
            shell.flow.lifecycle.cancel();
        }
    }

    // "document_opened" goes with a capture; a document without one records nothing.
    void aLoadedDocumentIsReported()
    {
        Shell shell;
        const QString path = shell.flow.documents.savedFile(QStringLiteral("opened"));
        Document* loaded = shell.flow.documents.documents.loadDocument(path);
        QVERIFY(loaded);
        const QVariantMap opened{{QStringLiteral("annotation_count"), QStringLiteral("0")},
                                 {QStringLiteral("frame_count"), QStringLiteral("1")},
                                 {QStringLiteral("has_assets"), QStringLiteral("false")}};
        QCOMPARE(shell.flow.events(QStringLiteral("document_opened")), QList<QVariantMap>{opened});

        // Emits the signal directly for a document that was not loaded from a file. The count
        // stays at 1, the event of the real load above.
        Document bare(nullptr);
        emit shell.flow.documents.documents.documentLoaded(&bare);
        QCOMPARE(shell.flow.events(QStringLiteral("document_opened")).size(), 1);
    }

    void aFailedLoadIsReportedAndShown()
    {
        Shell shell;
        const QString path = m_config.filePath(QStringLiteral("broken.kescapture"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The bytes are not a valid archive, so loading fails although the file exists and can be
        // read. Closing the file flushes them before the load.
        file.write("not a zip archive");
        file.close();
        shell.flow.manager()->openFileDocument(path);
        const QList<QVariantMap> failed = shell.flow.events(QStringLiteral("document_load_failed"));
        QCOMPARE(failed.size(), 1);
        // The wording comes from the loading code and may change, so the check asks just for some
        // text.
        QVERIFY(!failed.first().value(QStringLiteral("message")).toString().isEmpty());
        QVERIFY(!shell.flow.manager()->isEditorVisible());
    }

    // A file handed over by a later launch or a file-open event opens in the editor: images by any
    // letter case of their suffix, documents by loading.
    void aForwardedFileOpensInTheEditor_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("throughTheSocket");
        QTest::newRow("upper-case image suffix, event") << QStringLiteral("SHOT.PNG") << false;
        QTest::newRow("document, event") << QStringLiteral("forwarded.kescapture") << false;
        QTest::newRow("upper-case image suffix, socket") << QStringLiteral("SHOT.PNG") << true;
        QTest::newRow("document, socket") << QStringLiteral("forwarded.kescapture") << true;
    }

    void aForwardedFileOpensInTheEditor()
    {
        QFETCH(QString, fileName);
        QFETCH(bool, throughTheSocket);
        // Created before the Shell that connects to it, and therefore destroyed after it. It must
        // be primary, so the handler of the previous row has to have released its socket by now.
        SingleInstanceProtocolHandler singleInstance(QStringLiteral("com.orvendale.kestrelio"), QStringLiteral("kestrelio"),
                                                     QStringList{QStringLiteral("kestrelio")});
        QVERIFY(singleInstance.isPrimary());
        Shell shell(&singleInstance);
        singleInstance.setReady();
        QString path = m_config.filePath(fileName);
        if (fileName.endsWith(QLatin1String(".kescapture"))) {
            path = shell.flow.documents.savedFile(QStringLiteral("forwarded"));
        } else {
            // The format is named explicitly, so the content is PNG regardless of how the suffix
            // is written. That leaves the upper-case suffix as the thing under test.
            QImage image(40, 30, QImage::Format_RGB32);
            image.fill(Qt::blue);
            QVERIFY(image.save(path, "PNG"));
        }
        if (throughTheSocket) {
            QLocalSocket socket;
            socket.connectToServer(SingleInstanceProtocolHandler::socketPath(QStringLiteral("com.orvendale.kestrelio")));
            QVERIFY(socket.waitForConnected(1000));
            // A request is the path in the file system's encoding, with nothing added around it.
            // Closing the connection marks its end.
            socket.write(QFile::encodeName(path));
            QVERIFY(socket.waitForBytesWritten(1000));
            socket.disconnectFromServer();
        } else {
            // Sends the event the way the platform would. A plain QObject does not handle a
            // file-open event, so a true result means that the filter took it.
            QObject receiver;
            receiver.installEventFilter(&singleInstance);
            QFileOpenEvent event(path);
            QVERIFY(QCoreApplication::sendEvent(&receiver, &event));
        }

        // The request can arrive through the socket and the event loop, so the log line is awaited
        // before the current document is read.
        QTRY_VERIFY(shell.flow.lines().contains(QStringLiteral("Opening document from file event: \"%1\"").arg(path)));
        Document* current = shell.flow.documents.documents.currentDocument();
        QVERIFY(current);
        QCOMPARE(kind(current), QStringLiteral("capture"));
        QTRY_VERIFY(shell.flow.manager()->isDocumentOpenInEditor(current));
        // A loaded document keeps the path it came from, while an image becomes a new capture with
        // that image as its single frame.
        if (fileName.endsWith(QLatin1String(".kescapture")))
            QCOMPARE(current->filePath(), path);
        else
            QCOMPARE(current->captureModel()->frameCount(), 1);
        shell.flow.manager()->destroyEditorWindow();
    }

    // Another launch without a request brings the quick access panel.
    void aRaiseRequestShowsTheQuickAccessPanel()
    {
        SingleInstanceProtocolHandler singleInstance(QStringLiteral("com.orvendale.kestrelio"), QStringLiteral("kestrelio"),
                                                     QStringList{QStringLiteral("kestrelio")});
        QVERIFY(singleInstance.isPrimary());
        Shell shell(&singleInstance);
        singleInstance.setReady();
        QSignalSpy panel(shell.flow.manager(), &WindowManager::showQuickAccessPanelRequested);
        QLocalSocket socket;
        socket.connectToServer(SingleInstanceProtocolHandler::socketPath(QStringLiteral("com.orvendale.kestrelio")));
        QVERIFY(socket.waitForConnected(1000));
        // Connecting and leaving without writing a byte is what makes this a raise request rather
        // than an open request.
        socket.disconnectFromServer();
        QTRY_COMPARE(panel.size(), 1);
        // The first signal ends the polling at once, so a second one for the same connection would
        // be missed without this wait.
        QTest::qWait(100);
        QCOMPARE(panel.size(), 1);
        emit shell.flow.facade.appIconActivated();
        QCOMPARE(panel.size(), 2);
    }

    void aNewCurrentDocumentClearsTheTextDetectionCache()
    {
        Shell shell;
        Document* document = shell.flow.documents.documents.createDocument();
        shell.flow.documents.documents.setCurrentDocument(document);
        shell.flow.documents.documents.setCurrentDocument(nullptr);
        // Counts both changes, to the document and back to none, because text detected in the
        // previous document is out of date in either case.
        QCOMPARE(shell.flow.lines().count(QStringLiteral("Cleared TextDetectionCache (current document changed)")), 2);
    }

    void platformOutcomesAreLogged()
    {
        Shell shell;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Screen recording permission revoked!")));
        emit shell.flow.facade.permissionGranted();
        emit shell.flow.facade.permissionRevoked();
        // The pixels are left unset, since the handler's log line needs just the width and height.
        QImage image(1920, 1080, QImage::Format_RGB32);
        emit shell.flow.facade.captureCompleted(image);
        const QStringList lines = shell.flow.lines();
        QVERIFY(lines.contains(QStringLiteral("Screen recording permission granted!")));
        QVERIFY(lines.contains(QStringLiteral("Screen recording permission revoked!")));
        QVERIFY(lines.contains(QStringLiteral("Platform capture completed: 1920x1080")));
    }

private:
    // Lives as long as the test object, so paths inside it are usable in all tests. The directory
    // is deleted when the object is destroyed.
    QTemporaryDir m_config;
};

QTEST_MAIN(TestShellEvents)
#include "tst_shellevents.moc"
