/*
 * Plays .riv sources in shown windows and checks what a view builds, keeps, rebuilds or reports as
 * failed. initTestCase prepares the shared temporary folder, its URLs and the loopback server, and
 * the tests pick a source there by file name or request path, so they depend on it having run.
 * Loading is asynchronous: a test sets a property, then waits with a time-out on the view's
 * objects, signals or frameCount(), and keeps a few frames going before it claims that something
 * did not happen. The tests named HoldNothing also measure, beside a second playing view, how long
 * either thread was blocked.
 */
#include "hostilereplies.h"
#include "loopbackhttpserver.h"
#include "rivedownload.h"
#include "riveview.h"
#include "riveviewfixture.h"
#include "rivevmnumberproperty.h"
#include "rivfixture.h"
#include "rivformat.h"
#include "rivwriter.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QQmlPropertyMap>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <atomic>

#include <sys/stat.h>

using namespace riveviewfixture;

namespace {

// The longest the GUI thread and the render thread were held while it lives: the largest gap between the ticks of
// a GUI-thread timer, and between the frames the window swaps (seen through one connection, on the render thread).
class Responsiveness
{
public:
    // Create it on the GUI thread once the window is up, so that start-up is not measured. The
    // window is the context of the frame connection, which therefore lasts as long as the window.
    explicit Responsiveness(QQuickWindow *window)
    {
        // Started before the timer, with m_lastTick at 0, so the first gap runs from construction
        // and a block before the first tick counts too.
        m_clock.start();
        m_tick.setInterval(5);
        // Ticks at 5, 10 and 310 ms give gaps of 5, 5 and 300, so 300 is kept. A block is recorded
        // by the first tick after it, which means the event loop must run again before the result
        // is read.
        QObject::connect(&m_tick, &QTimer::timeout, [this] {
            const qint64 now = m_clock.elapsed();
            m_longestTick = std::max(m_longestTick, now - m_lastTick);
            m_lastTick = now;
        });
        m_tick.start();
        // Captures the shared counters and not this, since a frame may be swapped after the
        // measuring object is gone. The direct connection runs the lambda in the emitting thread;
        // a queued one would time the GUI thread's event loop instead.
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [frames = m_frames] {
            ++frames->count;
            const qint64 now = frames->clock.nsecsElapsed();
            // The exchange stores this frame's time and yields the previous one. 0 stands for no
            // frame yet, so the first frame sets the mark without counting a gap.
            const qint64 last = frames->last.exchange(now);
            if (last > 0) {
                qint64 longest = frames->longest.load();
                // A failed exchange reloads longest, so the loop ends either when this gap is
                // stored or when the stored one is at least as large. The weak form may also fail
                // without cause, which costs another round.
                while (now - last > longest && !frames->longest.compare_exchange_weak(longest, now - last)) { }
            }
        }, Qt::DirectConnection);
    }

    qint64 longestGuiGapMs() const { return m_longestTick; }
    int frames() const { return m_frames->count.load(); }
    // Nanoseconds to whole milliseconds, rounded down: 749,999,999 ns reads as 749.
    qint64 longestFrameGapMs() const { return m_frames->longest.load() / 1000000; }
    QString describe() const
    {
        return QStringLiteral("GUI thread held %1 ms, frames %2 ms apart at most")
            .arg(longestGuiGapMs())
            .arg(longestFrameGapMs());
    }

private:
    // Written on the render thread and read by the test, hence the atomics. The clock needs none:
    // it is started before the object is shared and only read afterwards.
    struct Frames
    {
        Frames() { clock.start(); }
        QElapsedTimer clock;
        std::atomic<int> count = 0;
        std::atomic<qint64> last = 0;
        std::atomic<qint64> longest = 0;
    };

    QElapsedTimer m_clock;
    QTimer m_tick;
    // Both in milliseconds of m_clock. Plain integers do, as the tick handler and the readers
    // share the GUI thread.
    qint64 m_lastTick = 0;
    qint64 m_longestTick = 0;
    // Shared with the connection, which may outlive this.
    std::shared_ptr<Frames> m_frames = std::make_shared<Frames>();
};

// About half a second, with room for a machine busy with other tests.
constexpr qint64 HeldAtMostMs = 750;

} // namespace

// How the view turns its source and names into content, and what it rebuilds when they change.
class tst_RiveViewLoading : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test calls a slot with the suffix _data first and then runs the test of the same name
    // once for each row it added.
    void sourceChanges_data();
    void sourceChanges();
    void failuresAreReportedOnce_data();
    void failuresAreReportedOnce();
    void fifoBesideTheDocumentIsPassedOver();
    void httpSourceLoads();
    void httpSourcesThatStallOrOverflowFail_data();
    void httpSourcesThatStallOrOverflowFail();
    void stateMachineNameRebuildsOnlyTheMachine();
    void instanceNameReplacesViewModelAndMachine();
    void animationModeRecordsTheMachineName();
    void fileWithoutViewModels();
    void bindingBeforeTheImport();
    void hostedAssetsThatNeverEndHoldNothing_data();
    void hostedAssetsThatNeverEndHoldNothing();
    void manyViewModelPropertiesHoldNothing();

private:
    // A shown window with one playing view of the file.
    struct Scene
    {
        // Declared before view because members are initialised in this order and view's
        // initialiser already needs the window.
        std::unique_ptr<QQuickWindow> window = showWindow(QSize(100, 100));
        RiveView *view;
        explicit Scene(const QUrl &source)
            : view(addView(window.get(), source, QSizeF(100, 100)))
        {
        }
    };

    // A shown window with a view playing a looping timeline beside the view under test, so frames keep coming.
    struct BusyScene : Scene
    {
        // The view under test starts without a source. A test gives it one later, after it has
        // begun to measure, so the load falls into the measured time.
        explicit BusyScene(const QUrl &looping)
            : Scene(QUrl())
        {
            RiveView *playing = addView(window.get(), looping, QSizeF(20, 20));
            playing->setPlaybackMode(RiveView::PlaybackMode::Animation);
            playing->setAnimationName(QStringLiteral("spin"));
            // frameCount() belongs to the timeline and does not grow as frames are painted, so 600
            // shows that "spin" has been chosen, not that 600 frames have passed.
            QTRY_COMPARE_WITH_TIMEOUT(playing->frameCount(), 600, 30000);
        }
    };

    QTemporaryDir m_folder;
    LoopbackHttpServer m_server;
    QUrl m_square;
    QUrl m_listeners;
    QUrl m_fifoBeside;
};

void tst_RiveViewLoading::initTestCase()
{
    QVERIFY(m_folder.isValid());
    // write() takes the JSON description of a document and returns the URL of the .riv file made
    // from it.
    m_square = write(m_folder, QStringLiteral("square.riv"), RedSquare);
    m_listeners = write(m_folder, QStringLiteral("listeners.riv"), Listeners);
    write(m_folder, QStringLiteral("bare.riv"), R"({"artboards": []})");
    // Opening for writing is enough to create the file with no bytes in it.
    QFile empty(m_folder.filePath(QStringLiteral("empty.riv")));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    QFile junk(m_folder.filePath(QStringLiteral("junk.riv")));
    QVERIFY(junk.open(QIODevice::WriteOnly) && junk.write("not a riv file") > 0);
    // FIFOs nothing writes to: a plain open of either would wait for good.
    QCOMPARE(::mkfifo(QFile::encodeName(m_folder.filePath(QStringLiteral("pipe.riv"))).constData(), 0600), 0);
    QCOMPARE(::mkfifo(QFile::encodeName(m_folder.filePath(QStringLiteral("pipe.png"))).constData(), 0600), 0);
    // Dropping the last character takes off the closing brace of the JSON object, so an "assets"
    // key can be appended and the object closed again. Name and extension together ask for
    // pipe.png, the FIFO just made in the same folder.
    m_fifoBeside = write(m_folder, QStringLiteral("fifobeside.riv"),
                         RedSquare.chopped(1) + R"(, "assets": [{"kind": "image", "name": "pipe", "extension": "png"}]})");

    QFile square(m_square.toLocalFile());
    QVERIFY(square.open(QIODevice::ReadOnly));
    const QByteArray bytes = square.readAll();
    // The hostile documents embed the server's address in their assets, so it has to listen before
    // they are put together.
    QVERIFY(m_server.listen());
    // The red square with assets whose hosted copies never end: "/hostile/<kind of reply>/<assets>/doc.riv".
    QHash<QString, QByteArray> hostile;
    for (const QString kind : { "stalled", "trickle", "redirects", "endless" }) {
        // Four kinds times two sizes make eight documents. hostedAssetsThatNeverEndHoldNothing
        // takes the ten-asset one for "stalled" and the single-asset ones for the rest.
        for (int assets : { 1, 10 }) {
            const QString folder = QStringLiteral("/hostile/%1/%2").arg(kind).arg(assets);
            // Compiled afresh in each round, so assets appended for one document do not pile up in
            // the next.
            riv::Document document = rivfixture::compile(RedSquare);
            for (int i = 0; i < assets; ++i) {
                riv::Asset asset{ .kind = riv::AssetKind::Image, .name = "logo", .extension = "png" };
                // Gives each asset of a document an id of its own: asset 3 gets sixteen bytes of
                // value 3.
                asset.hostedId = QByteArray(16, char(i));
                // The folder is part of the base URL, so a request for a hosted copy still carries
                // the kind of reply in its path, where the handler looks for it.
                asset.hostedBaseUrl = (m_server.address() + folder).toUtf8();
                document.assets.append(asset);
            }
            hostile.insert(folder + QStringLiteral("/doc.riv"), riv::Writer::write(document));
        }
    }
    // Captures copies, because the handler is called long after these locals have gone.
    m_server.setHandler([bytes, hostile](const LoopbackHttpServer::Request &request) {
        LoopbackHttpServer::Reply reply;
        if (request.path().startsWith(QLatin1String("/hostile/"))) {
            // The order matters. The document's own path is looked up first, then the logo.png
            // beside it is refused with 404, which leaves the hosted copy to ask for. What remains
            // is answered by kind: "/hostile/trickle/1/x" splits at the slashes into "",
            // "hostile", "trickle", "1" and "x", and section 2 is "trickle".
            if (hostile.contains(request.path()))
                reply.body = hostile.value(request.path());
            else if (request.path().endsWith(QLatin1String("/logo.png")))
                reply.status = 404;
            else
                reply = hostileReply(request.path().section(QLatin1Char('/'), 2, 2), request);
            return reply;
        }
        // A path that matches none of the following cases gets the default reply without a body;
        // httpSourceLoads uses this with "/nothing.riv".
        if (request.path() == QLatin1String("/square.riv"))
            reply.body = bytes;
        // Both announce more than they send, so the connection stays open after the body.
        if (request.path() == QLatin1String("/stalled.riv")) {
            reply.body = bytes.first(8);
            reply.contentLength = bytes.size();
        }
        if (request.path() == QLatin1String("/endless.riv"))
            reply = hostileReply(QStringLiteral("endless"), request);
        // The body is the small, valid square and only the announced length is over the limit, by
        // one byte. The failure must therefore come from the announcement, not from counting
        // received data.
        if (request.path() == QLatin1String("/huge.riv")) {
            reply.body = bytes;
            reply.contentLength = riv::format::MaxFileBytes + 1;
        }
        return reply;
    });
}

void tst_RiveViewLoading::sourceChanges_data()
{
    // frameBetween matters only together with clearFirst; rebuilt is the expected outcome.
    QTest::addColumn<bool>("clearFirst");
    QTest::addColumn<bool>("frameBetween");
    QTest::addColumn<bool>("rebuilt");

    QTest::newRow("the same source") << false << false << false;
    QTest::newRow("empty, then back in a later frame") << true << true << true;
    // No frame is waited for while the source is empty, so the change cancels itself out and the
    // content must be kept.
    QTest::newRow("empty and back in one frame") << true << false << false;
}

void tst_RiveViewLoading::sourceChanges()
{
    QFETCH(bool, clearFirst);
    QFETCH(bool, frameBetween);
    QFETCH(bool, rebuilt);
    Scene scene(m_listeners);
    QTRY_VERIFY_WITH_TIMEOUT(scene.view->stateMachine() && scene.view->viewModel(), 30000);
    // QPointer turns null when its object is deleted, so a new machine that happens to reuse the
    // old address is still told apart from the old one.
    const QPointer<RiveStateMachine> machine = scene.view->stateMachine();
    const QPointer<RiveViewModelInstance> viewModel = scene.view->viewModel();
    // Attached after the first load, so a signal seen here means that the file was loaded anew.
    QSignalSpy loaded(scene.view, &RiveView::artboardNamesChanged);

    if (clearFirst) {
        scene.view->setSource(QUrl());
        if (frameBetween)
            QTRY_VERIFY_WITH_TIMEOUT(!scene.view->stateMachine(), 30000);
    }
    scene.view->setSource(m_listeners);
    // Gives an unwanted rebuild time to show. Without these frames the rows that expect none would
    // pass at once, on the machine that is still there.
    waitFrames(scene.window.get(), 3);
    QTRY_VERIFY_WITH_TIMEOUT(scene.view->stateMachine(), 30000);
    QCOMPARE(scene.view->stateMachine() != machine, rebuilt);
    QCOMPARE(scene.view->viewModel() != viewModel, rebuilt);
    QCOMPARE(loaded.isEmpty(), !rebuilt);
}

void tst_RiveViewLoading::failuresAreReportedOnce_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("artboard");
    // The reason, or its start when it ends in ": ".
    QTest::addColumn<QString>("reason");

    const QString emptyUrl = QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("empty.riv"))).toString();
    // An empty reason leaves the wording open: the test then asks only for some text.
    QTest::newRow("missing file") << "missing.riv" << "" << "";
    // The message for an empty file quotes the URL, while the one for the FIFO below quotes the
    // plain path.
    QTest::newRow("empty file") << "empty.riv" << "" << QStringLiteral("Empty .riv: %1").arg(emptyUrl);
    QTest::newRow("not a .riv file") << "junk.riv" << "" << "";
    QTest::newRow("FIFO") << "pipe.riv" << ""
                          << QStringLiteral("Failed to open %1: a FIFO, not a regular file")
                                 .arg(m_folder.filePath(QStringLiteral("pipe.riv")));
    // This file imports well; the failure comes from the choice of the artboard.
    QTest::newRow("no such artboard") << "square.riv" << "Nope" << "Artboard not found: Nope";
    QTest::newRow("no artboard at all") << "bare.riv" << "" << "No default artboard in .riv file";
}

void tst_RiveViewLoading::failuresAreReportedOnce()
{
    QFETCH(QString, file);
    QFETCH(QString, artboard);
    QFETCH(QString, reason);
    // Braces, because "Scene scene(QUrl());" would declare a function.
    Scene scene{ QUrl() };
    QSignalSpy failed(scene.view, &RiveView::loadFailed);
    // Set before the source, so the name is already in place when the file is loaded and there is
    // one failure to report, not a success first.
    scene.view->setArtboard(artboard);
    scene.view->setSource(QUrl::fromLocalFile(m_folder.filePath(file)));

    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 30000);
    if (!reason.isEmpty())
        QCOMPARE(failed.first().first().toString(), reason);
    QVERIFY(!failed.first().first().toString().isEmpty());
    // Later paints repeat nothing.
    for (RiveView::Fit fit : { RiveView::Fit::Fill, RiveView::Fit::Cover, RiveView::Fit::Contain }) {
        scene.view->setFit(fit);
        waitFrames(scene.window.get(), 2);
    }
    // The wait above ends as soon as the first report is in, so a second one can show up only
    // here, after the repaints.
    QCOMPARE(failed.size(), 1);
    QCOMPARE(scene.view->frameCount(), 0);
    QCOMPARE(scene.view->stateMachine(), nullptr);
}

void tst_RiveViewLoading::fifoBesideTheDocumentIsPassedOver()
{
    Scene scene(m_fifoBeside);
    QSignalSpy failed(scene.view, &RiveView::loadFailed);
    // If reading the asset blocked on the FIFO, the count would stay 0 until the time-out.
    QTRY_VERIFY_WITH_TIMEOUT(scene.view->frameCount() > 0, 30000);
    QVERIFY(failed.isEmpty());
}

void tst_RiveViewLoading::httpSourceLoads()
{
    Scene scene{ QUrl() };
    QSignalSpy failed(scene.view, &RiveView::loadFailed);
    scene.view->setSource(QUrl(m_server.address() + QStringLiteral("/square.riv")));
    QTRY_COMPARE_WITH_TIMEOUT(scene.view->frameCount(), 60, 30000);
    QCOMPARE(scene.view->animationNames(), QStringList({ "slide", "spin", "blink" }));

    // A reply without a body is a failure of its own.
    scene.view->setSource(QUrl(m_server.address() + QStringLiteral("/nothing.riv")));
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 30000);
    QCOMPARE(failed.first().first().toString(),
             QStringLiteral("Network fetch %1/nothing.riv returned no data").arg(m_server.address()));
    // The failed load also drops the square shown before: its 60 frames are gone.
    QCOMPARE(scene.view->frameCount(), 0);
}

void tst_RiveViewLoading::httpSourcesThatStallOrOverflowFail_data()
{
    QTest::addColumn<QString>("path");
    // The reason, or its start when it ends in ": ".
    QTest::addColumn<QString>("reason");

    // Ends in ": " because the rest is the network layer's own text. The rows below are compared
    // word for word.
    QTest::newRow("stalled") << "/stalled.riv" << QStringLiteral("Network fetch %1/stalled.riv failed: ").arg(m_server.address());
    QTest::newRow("more than the limit") << "/huge.riv"
                                         << QStringLiteral("Network fetch %1/huge.riv failed: larger than 64 MiB")
                                                .arg(m_server.address());
    QTest::newRow("endless data") << "/endless.riv"
                                  << QStringLiteral("Network fetch %1/endless.riv failed: larger than 64 MiB")
                                         .arg(m_server.address());
}

void tst_RiveViewLoading::httpSourcesThatStallOrOverflowFail()
{
    QFETCH(QString, path);
    QFETCH(QString, reason);
    Scene scene{ QUrl() };
    QSignalSpy failed(scene.view, &RiveView::loadFailed);
    scene.view->setSource(QUrl(m_server.address() + path));
    // The stall ends with the transfer time-out, well before this wait.
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 4 * RiveDownload::StallTimeoutMs);
    const QString failure = failed.first().first().toString();
    // Asks for more than the prefix, so a message that breaks off after "failed: " does not pass.
    if (reason.endsWith(QLatin1String(": ")))
        QVERIFY2(failure.startsWith(reason) && failure.size() > reason.size(), qPrintable(failure));
    else
        QCOMPARE(failure, reason);
    QCOMPARE(scene.view->frameCount(), 0);
}

void tst_RiveViewLoading::stateMachineNameRebuildsOnlyTheMachine()
{
    Scene scene(m_listeners);
    QTRY_VERIFY_WITH_TIMEOUT(scene.view->stateMachine() && scene.view->viewModel(), 30000);
    const QPointer<RiveStateMachine> machine = scene.view->stateMachine();
    RiveViewModelInstance *viewModel = scene.view->viewModel();
    // Serves as the sign of a rebuilt artboard; it must stay silent when just the machine is
    // exchanged.
    QSignalSpy artboardBuilt(scene.view, &RiveView::stateMachineNamesChanged);
    QSignalSpy viewModelChanged(scene.view, &RiveView::viewModelChanged);

    scene.view->setStateMachineName(QStringLiteral("Other"));
    // Waits for the name too, since the old machine alone would satisfy the first half at once.
    QTRY_VERIFY_WITH_TIMEOUT(scene.view->stateMachine() && scene.view->stateMachine()->name() == "Other", 30000);
    QVERIFY(scene.view->stateMachine() != machine);
    QCOMPARE(scene.view->viewModel(), viewModel);
    QVERIFY(viewModelChanged.isEmpty());
    QVERIFY(artboardBuilt.isEmpty());
}

void tst_RiveViewLoading::instanceNameReplacesViewModelAndMachine()
{
    Scene scene(m_listeners);
    scene.view->setViewModelName(QStringLiteral("Input"));
    QTRY_VERIFY_WITH_TIMEOUT(scene.view->stateMachine() && scene.view->viewModel(), 30000);
    // Lets signals of the first build run out before the spy is attached, so that they are not
    // counted below.
    waitFrames(scene.window.get(), 2);
    const QPointer<RiveStateMachine> machine = scene.view->stateMachine();
    const QPointer<RiveViewModelInstance> viewModel = scene.view->viewModel();
    QSignalSpy viewModelChanged(scene.view, &RiveView::viewModelChanged);

    scene.view->setViewModelInstanceName(QStringLiteral("Second"));
    // One replacement emits the signal twice, so the new objects are examined after the second.
    QTRY_COMPARE_WITH_TIMEOUT(viewModelChanged.size(), 2, 30000);
    QVERIFY(scene.view->viewModel() && scene.view->viewModel() != viewModel);
    QVERIFY(scene.view->stateMachine() && scene.view->stateMachine() != machine);
}

void tst_RiveViewLoading::animationModeRecordsTheMachineName()
{
    Scene scene(m_listeners);
    scene.view->setPlaybackMode(RiveView::PlaybackMode::Animation);
    QTRY_COMPARE_WITH_TIMEOUT(scene.view->frameCount(), 60, 30000);
    QCOMPARE(scene.view->stateMachine(), nullptr);

    // In animation mode the name is merely kept: no machine appears and the timeline goes on with
    // its 60 frames. The switch back below builds the machine under that name, and frameCount()
    // drops to 0.
    scene.view->setStateMachineName(QStringLiteral("Other"));
    waitFrames(scene.window.get(), 3);
    QCOMPARE(scene.view->stateMachine(), nullptr);
    QCOMPARE(scene.view->frameCount(), 60);

    scene.view->setPlaybackMode(RiveView::PlaybackMode::StateMachine);
    QTRY_VERIFY_WITH_TIMEOUT(scene.view->stateMachine(), 30000);
    QCOMPARE(scene.view->stateMachine()->name(), QStringLiteral("Other"));
    QCOMPARE(scene.view->frameCount(), 0);
}

void tst_RiveViewLoading::fileWithoutViewModels()
{
    Scene scene(m_square);
    // The wait for the timeline shows that the file has been loaded, so the empty view model names
    // below are a result and not just the state before loading.
    QTRY_COMPARE_WITH_TIMEOUT(scene.view->frameCount(), 60, 30000);
    QCOMPARE(scene.view->viewModel(), nullptr);
    QCOMPARE(scene.view->viewModelNames(), QStringList());
    QCOMPARE(scene.view->artboardNames(), QStringList({ "Main" }));
}

void tst_RiveViewLoading::bindingBeforeTheImport()
{
    RiveView view;
    view.setSource(m_listeners);
    QSignalSpy named(&view, &RiveView::viewModelInstanceNameChanged);
    // The view is in no window and nothing has been imported, so the call cannot bind and returns
    // false. It still records the name, with one signal, and leaves automatic binding on.
    QVERIFY(!view.bindViewModelInstance(QStringLiteral("Second")));
    QCOMPARE(view.viewModelInstanceName(), QStringLiteral("Second"));
    QCOMPARE(named.size(), 1);
    QVERIFY(view.autoBindViewModel());
}

void tst_RiveViewLoading::hostedAssetsThatNeverEndHoldNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("assets");
    // When the content shows (Qt's coarse timers may fire up to 5 % early).
    QTest::addColumn<int>("atLeastMs");
    QTest::addColumn<int>("withinMs");

    // Pauses of 4 s, or 4.5 s in the next row, are no longer than the earliest end accepted for a
    // stalled asset, so a limit on silence alone need not stop them.
    QTest::newRow("a byte every 4 s") << "trickle" << 1 << 14000 << 20000;
    QTest::newRow("a redirect every 4.5 s") << "redirects" << 1 << 14000 << 20000;
    // The waits must overlap: ten in a row of at least 4.5 s each would take 45 s, far beyond the
    // 15 s allowed.
    QTest::newRow("ten stalled assets") << "stalled" << 10 << 4500 << 15000;
    // No lower bound, as data that keeps pouring in may reach a size limit quickly.
    QTest::newRow("endless data") << "endless" << 1 << 0 << 10000;
}

void tst_RiveViewLoading::hostedAssetsThatNeverEndHoldNothing()
{
    QFETCH(QString, kind);
    QFETCH(int, assets);
    QFETCH(int, atLeastMs);
    QFETCH(int, withinMs);
    BusyScene scene(m_square);
    const Responsiveness held(scene.window.get());
    QElapsedTimer elapsed;
    elapsed.start();
    scene.view->setSource(QUrl(m_server.address() + QStringLiteral("/hostile/%1/%2/doc.riv").arg(kind).arg(assets)));
    // Waits much longer than withinMs, so content that comes late is reported below with its time
    // and not as a mere time-out.
    QTRY_COMPARE_WITH_TIMEOUT(scene.view->frameCount(), 60, 60000);
    QVERIFY2(elapsed.elapsed() >= atLeastMs && elapsed.elapsed() < withinMs,
             qPrintable(QString::number(elapsed.elapsed())));
    // A gap is recorded by the frame that ends it. Three more frames make sure that the one in
    // which the content was built is included.
    const int shown = held.frames();
    QTRY_VERIFY_WITH_TIMEOUT(held.frames() >= shown + 3, 30000);
    QVERIFY2(held.longestGuiGapMs() < HeldAtMostMs && held.longestFrameGapMs() < HeldAtMostMs,
             qPrintable(held.describe()));
    qInfo().noquote() << QTest::currentDataTag() << elapsed.elapsed() << "ms," << held.describe();
}

void tst_RiveViewLoading::manyViewModelPropertiesHoldNothing()
{
    riv::Document document = rivfixture::compile(Listeners);
    riv::ViewModel &input = document.viewModels[0];
    for (int i = 0; i < 20000; ++i) {
        input.properties.append(
            riv::Property{ .name = "p" + QByteArray::number(i), .kind = riv::PropertyKind::Number });
        // Each instance gets a value for the new property in the same round, so its values stay in
        // step with the properties: "p12345" holds 12345.
        for (riv::Instance &instance : input.instances)
            instance.values.append(riv::Value{ .kind = riv::PropertyKind::Number, .number = float(i) });
    }
    QFile file(m_folder.filePath(QStringLiteral("many.riv")));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(riv::Writer::write(document)) > 0);
    // Writes out what is still buffered before the view opens the file.
    file.close();

    BusyScene scene(m_square);
    const Responsiveness held(scene.window.get());
    scene.view->setSource(QUrl::fromLocalFile(file.fileName()));
    QTRY_VERIFY_WITH_TIMEOUT(scene.view->viewModel() && scene.view->stateMachine(), 60000);
    QQmlPropertyMap *props = scene.view->viewModel()->props();
    // The 20000 added here and 8 entries from the fixture's own view model.
    QCOMPARE(props->size(), 20008);
    QCOMPARE(props->value(QStringLiteral("p19999")).toDouble(), 19999.0);

    // What the machine writes reaches the map, and what the UI writes the runtime, while it plays on.
    QTest::mouseMove(scene.window.get(), QPoint(50, 50));
    QTest::mouseMove(scene.window.get(), QPoint(60, 60));
    QTRY_COMPARE_WITH_TIMEOUT(props->value(QStringLiteral("move")).toDouble(), 1.0, 30000);
    scene.view->viewModel()->number(QStringLiteral("p12345"))->setValue(-1);
    // Thirty frames give the playing machine the chance to overwrite the -1, in the runtime or in
    // the map, before both are read.
    const int written = held.frames();
    QTRY_VERIFY_WITH_TIMEOUT(held.frames() >= written + 30, 30000);
    QCOMPARE(number(scene.view, "p12345"), -1.0);
    QCOMPARE(props->value(QStringLiteral("p12345")).toDouble(), -1.0);
    QVERIFY2(held.longestGuiGapMs() < HeldAtMostMs && held.longestFrameGapMs() < HeldAtMostMs,
             qPrintable(held.describe()));
    qInfo().noquote() << held.describe();
}

QTEST_MAIN(tst_RiveViewLoading)
#include "tst_riveviewloading.moc"
