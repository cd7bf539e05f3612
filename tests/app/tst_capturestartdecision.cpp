/*
 * Sends capture requests through the complete start decision with real documents and windows and a
 * fake capture engine, then reads the outcome from log lines, analytics events, the lifecycle, the
 * documents and the grab counters. Each test builds a CaptureFlowFixture, prepares a situation and
 * calls startCapture() on its initializer. Refusals are checked straight after the call; a request
 * that first has to wait for an editor to close or a teardown to end comes back later, so those
 * checks retry. SettingsManager is shared between tests, and init() sets its common values again
 * before each row. A test that leaves a capture running cancels it before the fixture goes.
 */
#include "captureflowtestsupport.h"
#include "documentcommandstack.h"
#include "documentserializer.h"
#include "editortypes.h"
#include "screenutils.h"

#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTimer>

using WindowType = WindowManager::WindowType;
using Mode = EditorTypes::CaptureMode;

namespace {

// The analytics event that marks a real start. Counting it tells a request that was refused or is
// still waiting, with none, from one that went through.
const QString kStarted = QStringLiteral("capture_started");

// Compares only the beginning, because some log lines end in details that vary, such as the
// overlay's state in the line about a capture already in progress.
bool startsWith(const QStringList& lines, const QString& prefix)
{
    return std::any_of(lines.cbegin(), lines.cend(), [&](const QString& line) { return line.startsWith(prefix); });
}

// Where a window of the given title stood when it was shown: seen at its show event, so a window shown and
// hidden again between two turns of a loaded event loop is not missed.
class ShownWindowWatch : public QObject
{
public:
    // A filter on the application object sees the events of all objects in its thread, so the
    // window need not exist yet when the watch is made. Qt drops the filter when the watch is
    // destroyed.
    explicit ShownWindowWatch(const QString& name) : m_name(name) { qApp->installEventFilter(this); }

    QRect shownAt() const { return m_shownAt; }

protected:
    // Windows are matched by objectName(). If the same window is shown more than once, the last
    // position wins.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            const QWindow* window = qobject_cast<QWindow*>(watched);
            if (window && window->objectName() == m_name)
                m_shownAt = window->geometry();
        }
        // Returning false lets the event go on to its target; true would swallow show events
        // throughout the application.
        return false;
    }

private:
    QString m_name;
    // Stays an invalid rectangle until a matching window is shown, which callers read as never
    // shown.
    QRect m_shownAt;
};

}

// The capture-start decision on two offscreen screens with real documents: its guards in order, the
// redirections that come back as new requests, and the start of each kind of capture.
class TestCaptureStartDecision : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(useDocumentTestFolders(m_config));
    }

    void init()
    {
        // Tests overwrite some of these values, such as the cursor setting and the delay, and the
        // settings object outlives each test, so the starting values are set again before every
        // row.
        SettingsManager* settings = SettingsManager::instance();
        settings->setSaveDirectory(m_config.filePath(QStringLiteral("captures")));
        settings->setShowCursorOnCaptures(false);
        settings->setCaptureDelaySeconds(3);
        settings->setOnboardingDontShowAgain(true);
    }

    // A refused request leaves one line and, for the legal terms only, one event; no capture begins.
    void theGuardsRefuseInOrder_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("events");
        // Shared by three rows with different modes; even a request for another scan, mode 10, is
        // refused while one is open.
        const QString scanLine = QStringLiteral("Capture requested during a Scan Codes session — ignored");
        // A scan-codes session wins over everything, a running capture and the legal terms included.
        QTest::newRow("scan codes, region") << "scan codes" << 0 << scanLine << QStringList();
        QTest::newRow("scan codes, screen") << "scan codes" << 2 << scanLine << QStringList();
        QTest::newRow("scan codes, scan codes") << "scan codes" << 10 << scanLine << QStringList();
        // The expected text stops before the part of the line that describes the overlay, which is
        // why it is compared as a prefix.
        QTest::newRow("overlay visible") << "overlay visible" << 0
                                         << "Capture already in progress, ignoring hotkey; overlay: "
                                         << QStringList();
        QTest::newRow("onboarding visible") << "onboarding visible" << 0
                                            << "Onboarding open, ignoring capture request" << QStringList();
        QTest::newRow("legal terms") << "legal terms" << 1 << "Legal terms not accepted, showing onboarding"
                                     << QStringList{QStringLiteral("feature_gated")};
    }

    void theGuardsRefuseInOrder()
    {
        QFETCH(QString, situation);
        QFETCH(int, mode);
        QFETCH(QString, line);
        QFETCH(QStringList, events);
        CaptureFlowFixture flow;
        Document* running = nullptr;
        if (situation == QLatin1String("scan codes")) {
            flow.codeScan.start();
            QVERIFY(flow.codeScan.active());
            running = flow.documents.documents.createDocument();
            flow.lifecycle.begin(running);
            // This situation would trip other guards too: a capture is running and the legal terms
            // are not accepted. Only the scan line appears in the log if the scan guard is asked
            // first.
            SettingsManager::instance()->setLegalAccepted(false);
        } else if (situation == QLatin1String("overlay visible")) {
            running = flow.documents.documents.createDocument();
            flow.lifecycle.begin(running);
            // A running capture alone does not give this refusal. With the overlay hidden the same
            // request counts as abandoned and is recovered, as anAbandonedCaptureIsRecovered()
            // shows.
            flow.overlay()->show();
        } else if (situation == QLatin1String("onboarding visible")) {
            flow.manager()->showWindow(WindowType::Onboarding);
            QVERIFY(flow.manager()->isOnboardingVisible());
        } else {
            SettingsManager::instance()->setLegalAccepted(false);
        }
        // Taken after the situation is set up, and log and events are emptied next, so every
        // difference seen below comes from the one request.
        const qulonglong generation = flow.lifecycle.generation();
        const qsizetype documents = flow.documents.documents.documents().size();
        flow.documents.shell.log.lines.clear();
        flow.analytics().clear();

        flow.initializer.startCapture(mode, QStringLiteral("tray"));

        QVERIFY2(startsWith(flow.lines(), line), qPrintable(flow.lines().join(QLatin1Char('\n'))));
        QStringList recorded;
        for (const RecordingAnalytics::Event& event : flow.analytics().events())
            recorded.append(event.name);
        QCOMPARE(recorded, events);
        // The same generation, the same number of documents and an empty mode tag show that the
        // refusal came before anything was created for a new capture.
        QCOMPARE(flow.lifecycle.generation(), generation);
        QCOMPARE(flow.documents.documents.documents().size(), documents);
        QCOMPARE(flow.initializer.captureMode(), QString());
        if (situation == QLatin1String("legal terms")) {
            QCOMPARE(flow.events(QStringLiteral("feature_gated")).first(),
                     (QVariantMap{{QStringLiteral("action"), QStringLiteral("capture_blocked_legal")}}));
            QVERIFY(flow.manager()->isOnboardingVisible());
        }
        // In that one situation the test itself has shown the overlay; in the others nothing may
        // have opened it.
        if (situation != QLatin1String("overlay visible"))
            QVERIFY(!flow.overlay()->isVisible());
        // Runs for every row, whatever was set up; only the lifecycle is cancelled just where the
        // row began a capture.
        flow.codeScan.dismiss();
        flow.overlay()->hide();
        flow.manager()->destroyOnboardingWindow();
        if (running)
            flow.lifecycle.cancel();
    }

    // Choosing with the overlay hidden and the model idle: cancelled, and the same request starts a new
    // capture once the old capture's teardown is over.
    void anAbandonedCaptureIsRecovered()
    {
        CaptureFlowFixture flow;
        QPointer<Document> abandoned = flow.documents.documents.createDocument();
        // Beginning a capture without ever showing the overlay is what makes it abandoned: the
        // phase is Choosing, but there is nothing to choose with.
        const qulonglong generation = flow.lifecycle.begin(abandoned);
        // These tags belong to the old capture. The cancel event below must carry region and
        // selection, not the window mode of the new request.
        flow.initializer.setCaptureMode(QStringLiteral("region"));
        flow.initializer.setCaptureStage(QStringLiteral("selection"));
        // Held in an optional so that the teardown can be ended in the middle of the test with
        // reset().
        std::optional<HeldTeardown> teardown(&flow.facade);

        flow.initializer.startCapture(1, QStringLiteral("hotkey"));

        QVERIFY(flow.lines(QStringLiteral("CaptureLifecycle"))
                    .contains(QStringLiteral("Recovering abandoned capture phase=Choosing generation=%1").arg(generation)));
        QCOMPARE(flow.events(QStringLiteral("capture_cancelled")),
                 (QList<QVariantMap>{{{QStringLiteral("mode"), QStringLiteral("region")},
                                      {QStringLiteral("stage"), QStringLiteral("selection")}}}));
        // The old capture is already cancelled at this point, but the new one has to wait for as
        // long as the teardown is held.
        QVERIFY(flow.events(kStarted).isEmpty());
        teardown.reset();
        QTRY_COMPARE(flow.events(kStarted).size(), 1);
        QCOMPARE(flow.events(kStarted).first().value(QStringLiteral("mode")).toString(), QStringLiteral("window"));
        QVERIFY(flow.owner() != nullptr);
        QVERIFY(flow.owner() != abandoned);
        // The old document is not deleted within the call, so the check retries until the QPointer
        // turns null.
        QTRY_VERIFY(abandoned.isNull());
        flow.lifecycle.cancel();
    }

    // The editor closes first and the capture starts once its window is gone; a scan leaves it open.
    void aVisibleEditorClosesFirst_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("editorCloses");
        QTest::newRow("region") << 0 << true;
        QTest::newRow("frozen region") << 9 << true;
        QTest::newRow("scan codes") << 10 << false;
    }

    void aVisibleEditorClosesFirst()
    {
        QFETCH(int, mode);
        QFETCH(bool, editorCloses);
        CaptureFlowFixture flow;
        Document* shown = flow.documents.cleanDocument(QStringLiteral("shown"));
        QVERIFY(shown);
        flow.manager()->showDocumentInEditor(shown, QRect());
        QWindow* editor = DocumentShell::editorRoot();
        QVERIFY(editor);
        QTRY_VERIFY(editor->isVisible());
        // Connected before the request, so a window destroyed during startCapture() is counted
        // too.
        QSignalSpy destroyed(flow.manager(), &WindowManager::editorWindowDestroyed);

        flow.initializer.startCapture(mode, QStringLiteral("editor"));

        if (!editorCloses) {
            // Checked without waiting, since a scan has no editor to wait for and starts inside
            // the call.
            QCOMPARE(flow.events(kStarted).size(), 1);
            QVERIFY(editor->isVisible());
            QVERIFY(!flow.lines().contains(QStringLiteral("Closing editor before starting capture")));
            flow.codeScan.dismiss();
            return;
        }
        QVERIFY(flow.lines().contains(QStringLiteral("Closing editor before starting capture")));
        QVERIFY(flow.events(kStarted).isEmpty());
        // The counter is tested first for a reason: once the window is destroyed the editor
        // pointer is dangling, and the short circuit keeps it from being used.
        QTRY_VERIFY(destroyed.count() > 0 || !editor->isVisible());
        QTRY_COMPARE(flow.events(kStarted).size(), 1);
        // By the time the capture has started the editor must be destroyed and not merely hidden.
        QVERIFY(destroyed.count() > 0);
        QVERIFY(flow.lifecycle.isActive());
        flow.lifecycle.cancel();
    }

    // A dirty capture document that was never saved and that no editor shows does not hold the request.
    void aDirtyDocumentWithoutAVisibleEditorDoesNotHoldTheCapture()
    {
        CaptureFlowFixture flow;
        Document* dirty = flow.documents.dirtyDocument(QStringLiteral("unsaved"));
        QVERIFY(dirty->isDirty() && !dirty->isSaving());
        // The editor window exists here but is not visible, so the test shows that visibility
        // decides and not existence.
        flow.manager()->ensureEditorWindow();
        QVERIFY(!flow.manager()->isEditorVisible());

        // The second request waits for the first capture's teardown.
        for (int turn = 0; turn < 2; ++turn) {
            // Made current again on each turn, so that the second request meets the dirty document
            // just as the first one did.
            flow.documents.documents.setCurrentDocument(dirty);
            flow.initializer.startCapture(0, QStringLiteral("hotkey"));
            // Events add up over both turns: one after the first, two after the second.
            QTRY_COMPARE(flow.events(kStarted).size(), turn + 1);
            QVERIFY(flow.lifecycle.isActive());
            flow.lifecycle.cancel();
        }
        QVERIFY(!flow.lines().contains(QStringLiteral("Closing editor before starting capture")));
        // Starting and cancelling two captures must not cost the user the unsaved document.
        QVERIFY(flow.documents.documents.documents().contains(dirty));
    }

    // The document is made in the save folder with one slash, whatever the setting ends with.
    void theDocumentPathIsInTheSaveFolder_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("plain") << "";
        QTest::newRow("trailing slash") << "/";
    }

    void theDocumentPathIsInTheSaveFolder()
    {
        QFETCH(QString, suffix);
        const QString folder = m_config.filePath(QStringLiteral("shots"));
        // The rows give the same folder once as shots and once as shots/, and both must lead to
        // the same path.
        SettingsManager::instance()->setSaveDirectory(folder + suffix);
        CaptureFlowFixture flow;
        flow.initializer.startCapture(0, QStringLiteral("tray"));
        Document* document = flow.owner();
        QVERIFY(document);
        const QString path = document->filePath();
        QCOMPARE(QFileInfo(path).path(), folder);
        QVERIFY(!path.contains(QStringLiteral("//")));
        // The expected name comes from the document's own creation time and not from the clock
        // now, so the check still holds if a second passes in between.
        QCOMPARE(QFileInfo(path).fileName(), DocumentSerializer::generateCaptureFilename(document->createdAt()));
        QVERIFY(flow.lines().contains(QStringLiteral("Document path set at creation: \"%1\"").arg(path)));
        QVERIFY(!document->isOcrCapture());
        flow.lifecycle.cancel();
    }

    // A path taken on disk or by an open document not yet saved is never given to a new capture: it gets
    // the first free numbered name, and its title is that name.
    void aTakenPathGetsTheNextFreeName_data()
    {
        QTest::addColumn<QString>("takenBy");
        QTest::newRow("a file on disk") << "disk";
        QTest::newRow("an open document") << "document";
        QTest::newRow("both, one each") << "both";
    }

    void aTakenPathGetsTheNextFreeName()
    {
        QFETCH(QString, takenBy);
        const QString folder = m_config.filePath(QStringLiteral("taken-") + takenBy);
        QVERIFY(QDir().mkpath(folder));
        SettingsManager::instance()->setSaveDirectory(folder);
        CaptureFlowFixture flow;
        // This second and the next few: the capture below starts within them.
        const QDateTime now = QDateTime::currentDateTime();
        // Blocks the names of now, now + 1 s and now + 2 s, so the capture finds its name taken
        // even if the clock ticks before it starts.
        for (int second = 0; second < 3; ++second) {
            const QString stem = folder + QLatin1Char('/')
                                 + DocumentSerializer::generateCaptureBaseName(now.addSecs(second));
            const QString plain = stem + QStringLiteral(".kescapture");
            const QString numbered = stem + QStringLiteral(" (2).kescapture");
            // The disk row creates only files, the document row only open documents, and the row
            // for both creates one of each. An empty file is enough, as only its existence
            // matters.
            if (takenBy != QLatin1String("document")) {
                QFile file(plain);
                QVERIFY(file.open(QIODevice::WriteOnly));
            }
            if (takenBy != QLatin1String("disk")) {
                Document* open = flow.documents.documents.createDocument();
                // With both, the file holds the plain name and this document the one ending in
                // (2), so the first free name ends in (3). Looking only at the disk would wrongly
                // give (2).
                open->setFilePath(takenBy == QLatin1String("both") ? numbered : plain);
            }
        }
        const QString expectedSuffix = takenBy == QLatin1String("both") ? QStringLiteral(" (3)") : QStringLiteral(" (2)");

        flow.initializer.startCapture(int(Mode::Region), QStringLiteral("tray"));
        Document* document = flow.owner();
        QVERIFY(document);
        const QFileInfo path(document->filePath());
        QCOMPARE(path.fileName(), DocumentSerializer::generateCaptureBaseName(document->createdAt()) + expectedSuffix
                                      + QStringLiteral(".kescapture"));
        QCOMPARE(path.path(), folder);
        // completeBaseName() removes only the last suffix, so the title keeps the number, as in a
        // name ending in (2).
        QCOMPARE(document->title(), path.completeBaseName());
        // Giving the new document its path and title must not count as an edit.
        QVERIFY(!document->commandStack()->isDirty());
        flow.lifecycle.cancel();
    }

    void theStartFollowsTheMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("cursorSetting");
        QTest::addColumn<int>("overlayMode");
        QTest::addColumn<QVariantMap>("started");
        QTest::addColumn<bool>("showCursor");
        QTest::addColumn<bool>("ocr");
        // Builds the two keys that every start event has; the delayed row adds its own to them.
        const auto keys = [](const QString& mode, const QString& source) {
            return QVariantMap{{QStringLiteral("mode"), mode}, {QStringLiteral("source"), source}};
        };
        QVariantMap delayed = keys(QStringLiteral("delayed_window"), QStringLiteral("hotkey"));
        // Event values are compared as text. The 5 is the delay set in the test body, not the 3
        // from init().
        delayed.insert(QStringLiteral("delay_seconds"), QStringLiteral("5"));
        delayed.insert(QStringLiteral("show_cursor"), QStringLiteral("true"));
        // The request says 9 but the overlay opens with mode 0: the freeze shows in the document's
        // capture model, not in the overlay mode.
        QTest::newRow("frozen region") << 9 << true << 0 << keys(QStringLiteral("frozen_region"), QStringLiteral("tray"))
                                       << false << false;
        // The only row that expects a cursor. The frozen and ocr rows also have the setting on and
        // still expect it to be left out.
        QTest::newRow("delayed window, cursor on") << 7 << true << 7 << delayed << true << false;
        QTest::newRow("ocr region") << 4 << true << 4 << keys(QStringLiteral("ocr"), QStringLiteral("tray")) << false
                                    << true;
        QTest::newRow("scrolling region") << 8 << false << 8
                                          << keys(QStringLiteral("scrolling_region"), QStringLiteral("tray")) << false
                                          << false;
    }

    // Selection-driven modes: the overlay opens on the pointer's screen with the overlay mode.
    void theStartFollowsTheMode()
    {
        QFETCH(int, mode);
        QFETCH(bool, cursorSetting);
        QFETCH(int, overlayMode);
        QFETCH(QVariantMap, started);
        QFETCH(bool, showCursor);
        QFETCH(bool, ocr);
        SettingsManager::instance()->setShowCursorOnCaptures(cursorSetting);
        SettingsManager::instance()->setCaptureDelaySeconds(5);
        CaptureFlowFixture flow;
        QImage screen(320, 200, QImage::Format_RGB32);
        screen.fill(Qt::darkGreen);
        flow.captureEngine->setScreenImage(screen);
        flow.captureEngine->setFrameImage(screen);
        flow.captureEngine->setAreaImage(screen);
        // Taken from the expected event, so the table names the source only once.
        const QString source = started.value(QStringLiteral("source")).toString();

        flow.initializer.startCapture(mode, source);

        QVERIFY(flow.lines().contains(QStringLiteral("Starting capture session with mode %1").arg(overlayMode)));
        // The whole maps are compared, so a missing key fails, and so does an extra one such as a
        // delay on a capture without a countdown.
        QCOMPARE(flow.events(kStarted), QList<QVariantMap>{started});
        QCOMPARE(flow.facade.showCursor(), showCursor);
        QCOMPARE(flow.initializer.captureMode(), started.value(QStringLiteral("mode")).toString());
        QCOMPARE(flow.initializer.captureStage(), QStringLiteral("selection"));
        Document* document = flow.owner();
        QVERIFY(document);
        QCOMPARE(flow.lifecycle.phase(), CaptureLifecycle::Choosing);
        QCOMPARE(document->isOcrCapture(), ocr);
        QCOMPARE(flow.captureRoot->property("document").value<QObject*>(), document);
        QCOMPARE(flow.captureRoot->property("captureMode").toInt(), overlayMode);
        QTRY_VERIFY(flow.overlay()->isVisible());
        // The centre is used because it lies clearly inside one screen, while an edge could touch
        // the neighbouring one.
        QVERIFY(ScreenUtils::screenAtCursor()->geometry().contains(flow.overlay()->geometry().center()));
        CaptureModel* model = document->captureModel();
        // The snapshot may still be on its way here, so a pending freeze counts as frozen. For
        // every other mode both must be false.
        QCOMPARE(model->frozen() || model->freezePending(), mode == int(Mode::FrozenRegion));
        flow.lifecycle.cancel();
        // Cancelling hides the overlay within the call, so there is no retry.
        QVERIFY(!flow.overlay()->isVisible());
    }

    // Whatever the mode, the windows that must not be in the capture are asked to hide before its
    // first grab of the screen.
    void ourWindowsHideBeforeTheFirstGrab_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("grabsAtOnce");
        QTest::newRow("screen") << int(Mode::Screen) << true;
        QTest::newRow("all screens") << int(Mode::CompositeScreen) << true;
        QTest::newRow("frozen region") << int(Mode::FrozenRegion) << true;
        // From here on the modes first wait for a selection or a countdown, so these rows check
        // only that nothing was grabbed before the windows were asked to hide.
        QTest::newRow("region") << int(Mode::Region) << false;
        QTest::newRow("window") << int(Mode::Window) << false;
        QTest::newRow("ocr region") << int(Mode::OcrRegion) << false;
        QTest::newRow("delayed screen") << int(Mode::DelayedScreen) << false;
        QTest::newRow("scrolling region") << int(Mode::ScrollingRegion) << false;
    }

    void ourWindowsHideBeforeTheFirstGrab()
    {
        QFETCH(int, mode);
        QFETCH(bool, grabsAtOnce);
        CaptureFlowFixture flow;
        QImage screen(320, 200, QImage::Format_RGB32);
        screen.fill(Qt::darkGreen);
        // Goes through the setters as member function pointers and gives the same picture to each
        // kind of grab, so no mode lacks an image.
        for (const auto& set : {&FakeCaptureEngine::setScreenImage, &FakeCaptureEngine::setFrameImage,
                                &FakeCaptureEngine::setAreaImage, &FakeCaptureEngine::setDesktopImage})
            (flow.captureEngine->*set)(screen);
        FakeCaptureEngine* engine = flow.captureEngine;
        // Adds up every kind of grab, because a grab that comes too early is wrong whichever way
        // the mode takes its picture.
        const auto grabs = [engine] {
            return engine->screenGrabs() + engine->areaGrabs() + engine->frameGrabs() + engine->desktopGrabs()
                   + int(engine->windowGrabs().size());
        };
        QList<int> grabsWhenStarted;
        // The lambda runs while captureStarted is being emitted, so it records the number of grabs
        // at exactly the moment the windows are told to hide.
        QObject::connect(flow.manager(), &WindowManager::captureStarted, [&] { grabsWhenStarted.append(grabs()); });

        flow.initializer.startCapture(mode, QStringLiteral("hotkey"));

        // Shows that the signal was sent at all, and during the call; first() below also needs an
        // entry in the list.
        QVERIFY(!grabsWhenStarted.isEmpty());
        QCOMPARE(grabsWhenStarted.first(), 0);
        if (grabsAtOnce)
            QTRY_VERIFY(grabs() > 0);
        flow.lifecycle.cancel();
    }

    // The grab waits until a window of ours that was shown has left the screen, and starts at once when
    // nothing had to leave.
    void theGrabWaitsUntilOurWindowHasLeftTheScreen()
    {
        CaptureFlowFixture flow;
        QImage screen(320, 200, QImage::Format_RGB32);
        screen.fill(Qt::darkGreen);
        flow.captureEngine->setScreenImage(screen);
        flow.captureEngine->setAreaImage(screen);
        QWindow ours;
        ours.setGeometry(40, 40, 200, 100);
        ours.show();
        // The window has to be really on the screen first, otherwise it would have nothing to
        // leave and the first capture would not wait.
        QVERIFY(QTest::qWaitForWindowExposed(&ours));
        // Stands in for any of our windows that hides on the signal. With the window as context
        // object the connection ends when it is destroyed.
        QObject::connect(flow.manager(), &WindowManager::captureStarted, &ours, &QWindow::hide);

        flow.initializer.startCapture(int(Mode::Screen), QStringLiteral("hotkey"));

        QVERIFY(!ours.isVisible());
        // The window is hidden when the call returns, but its leaving the screen is still awaited,
        // so no grab has happened yet.
        QCOMPARE(flow.captureEngine->screenGrabs() + flow.captureEngine->areaGrabs(), 0);
        QTRY_VERIFY(flow.captureEngine->screenGrabs() + flow.captureEngine->areaGrabs() > 0);
        flow.lifecycle.cancel();

        // Screen and area grabs are added because either may deliver the picture. From this base
        // the second capture must add exactly one.
        const int grabs = flow.captureEngine->screenGrabs() + flow.captureEngine->areaGrabs();
        flow.initializer.startCapture(int(Mode::Screen), QStringLiteral("hotkey"));
        QTRY_COMPARE(flow.captureEngine->screenGrabs() + flow.captureEngine->areaGrabs(), grabs + 1);
        // Written once in two captures: the first had a window to wait for, the second had not.
        QCOMPARE(flow.lines().filter(QStringLiteral("once our windows have left the screen")).size(), 1);
        flow.lifecycle.cancel();
    }

    // One-shot grabs never show the overlay; a composite one first shows the processing overlay on the
    // pointer's screen.
    void screenCapturesSkipTheOverlay_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("processing");
        QTest::newRow("screen") << 2 << false;
        QTest::newRow("composite screen") << 3 << true;
    }

    void screenCapturesSkipTheOverlay()
    {
        QFETCH(int, mode);
        QFETCH(bool, processing);
        SettingsManager::instance()->setShowCursorOnCaptures(true);
        CaptureFlowFixture flow;
        QImage screen(320, 200, QImage::Format_RGB32);
        screen.fill(Qt::darkBlue);
        flow.captureEngine->setScreenImage(screen);
        flow.captureEngine->setDesktopImage(screen);
        bool overlayShown = false;
        // The flag stays set once it is true, so an overlay that flashes up and hides again is
        // still noticed.
        QObject::connect(flow.overlay(), &QWindow::visibleChanged, [&](bool visible) { overlayShown |= visible; });
        // Must exist before the request, since the processing overlay is shown, and may be hidden
        // again, while the capture runs.
        const ShownWindowWatch processingOverlay(QStringLiteral("processingOverlay"));

        flow.initializer.startCapture(mode, QStringLiteral("hotkey"));

        // The setting is on for both rows, but only the single screen capture takes the cursor
        // along; the composite one leaves it out.
        QCOMPARE(flow.facade.showCursor(), mode == int(Mode::Screen));
        QTRY_VERIFY(flow.captureEngine->screenGrabs() + flow.captureEngine->desktopGrabs()
                        + flow.captureEngine->frameGrabs() > 0);
        const QRect processingAt = processingOverlay.shownAt();
        // An invalid rectangle means that the processing overlay was never shown, which is what
        // the single screen row expects.
        QCOMPARE(processingAt.isValid(), processing);
        if (processing)
            QVERIFY(ScreenUtils::screenAtCursor()->availableGeometry().contains(processingAt.center()));
        QVERIFY(!overlayShown);
        flow.lifecycle.cancel();
    }

    // Another request made while the processing overlay waits for its first frame cancels this capture;
    // the composite grab is then never started on it.
    void aCompositeCaptureCancelledWhileTheProcessingOverlayOpensStopsThere()
    {
        CaptureFlowFixture flow;
        // Fires on the next turn of the event loop. startCapture() runs that loop itself while it
        // waits for the processing overlay, so the cancel arrives in the middle of the call; the
        // next check therefore finds the capture inactive without waiting.
        QTimer::singleShot(0, &flow.lifecycle, &CaptureLifecycle::cancel);
        flow.initializer.startCapture(int(Mode::CompositeScreen), QStringLiteral("hotkey"));
        QVERIFY(!flow.lifecycle.isActive());
        QCOMPARE(flow.events(QStringLiteral("capture_cancelled")).size(), 1);
        // Gives a grab that was wrongly left scheduled time to run, so the zero below means
        // something.
        QTest::qWait(200);
        QCOMPARE(flow.captureEngine->desktopGrabs() + flow.captureEngine->screenGrabs(), 0);
        QWindow* overlay = DocumentShell::windowNamed(QStringLiteral("processingOverlay"));
        // Either outcome will do: the window was never created or has gone, or it still exists but
        // is hidden.
        QVERIFY(overlay == nullptr || !overlay->isVisible());
    }

private:
    QTemporaryDir m_config;
};

QTEST_MAIN(TestCaptureStartDecision)
#include "tst_capturestartdecision.moc"
