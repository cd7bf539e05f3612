// The capture overlay shown as the shell shows it, in the real composition root, on Xvfb servers with
// openbox of the benchmark's own at 1920x1080 and 3840x2160, each without and with the xcompmgr
// compositing manager. Each show is timed from the shell's show steps (a document, mode 0, the screen
// covered, the window shown) or from a capture request to the capture initializer, to the first frame
// swapped after the window is exposed and to input enabled (the capture's first frames ready).
// The first show after start-up is measured in 20 fresh processes through the show steps, later shows
// 20 times in one, through either.
// Floors in the same run: a minimal transparent window of the same size and flags, never shown before
// (20 processes), and shown and hidden once, then re-shown (20 times). Throughout both, another client's
// small window draws itself anew ten times a second near the screen's corner, as a panel's clock does.
// Without a compositing manager the overlay draws the capture's newest frame under everything while it
// aims: the rate of frames it presents that show a newer grab of a screen that keeps changing under it
// (another client's full-screen window painting a count that each frame is read back for), beside the
// capture's own grab rate and, in turn with it, a full-screen window of the same flags and surface
// presenting the same pre-made image in every frame, or a new one each frame, drawn as the backdrop
// draws its frames. `--backdrop-only` runs only that part;
// --screen 1920x1080 and --compositor off (or on) narrow the run to those cases.
#include "applicationroot.h"
#include "captureinitializer.h"
#include "capturelifecycle.h"
#include "capturemodel.h"
#include "capturestorage.h"
#include "crossplatformmanager.h"
#include "document.h"
#include "documentmanager.h"
#include "liveframenode.h"
#include "logger.h"
#include "memoryrelease.h"
#include "owndisplay.h"
#include "quickbenchstats.h"
#include "screenutils.h"
#include "shellbench.h"
#include "shellmain.h"
#include "startupfonts.h"
#include "windowgeometry.h"
#include "windowmanager.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMutex>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickGraphicsConfiguration>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScreen>
#include <QStyleHints>
#include <QTextStream>
#include <QTimer>

#include <atomic>
#include <cstring>
#include <thread>
#include <functional>
#include <optional>

namespace {

using namespace ShellBench;

constexpr int kRounds = 20;
constexpr double kPeerLaterShowMs = 176.0;
constexpr double kLaterShowGoal = 1.5;
constexpr double kFirstShowGoal = 1.2;
constexpr double kInputAfterFrameMs = 50.0;
constexpr double kBackdropGoalFps = 10.0;
const char* const kResult = "RESULT";
constexpr int kBetweenShowsMs = 1000;

// Times one show of a window: from start() to the first frame the render thread swaps once the window
// is exposed, and to a mark the caller sets.
class ShowClock
{
public:
    explicit ShowClock(QQuickWindow* window)
        : m_window(window)
    {
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [this] {
            qint64 expected = 0;
            if (m_armed.load() && m_exposed.load())
                m_frameNs.compare_exchange_strong(expected, m_clock.nsecsElapsed());
        }, Qt::DirectConnection);
        QObject::connect(window, &QWindow::visibleChanged, window, [this](bool) { noteExposure(); });
        m_filter.reset(new ExposeFilter(this));
        window->installEventFilter(m_filter.get());
    }

    void start()
    {
        m_frameNs = 0;
        m_markNs = 0;
        m_exposed = m_window->isExposed();
        m_clock.start();
        m_armed = true;
    }

    void mark()
    {
        if (m_markNs == 0)
            m_markNs = m_clock.nsecsElapsed();
    }

    bool hasFrame() const { return m_frameNs.load() != 0; }
    bool hasMark() const { return m_markNs != 0; }
    double frameMs() const { return double(m_frameNs.load()) / 1e6; }
    double markMs() const { return double(m_markNs) / 1e6; }
    void stop() { m_armed = false; }

private:
    class ExposeFilter : public QObject
    {
    public:
        explicit ExposeFilter(ShowClock* clock)
            : m_showClock(clock)
        {
        }
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Expose)
                m_showClock->noteExposure();
            return false;
        }

    private:
        ShowClock* m_showClock;
    };

    void noteExposure() { m_exposed = m_window->isExposed() && m_window->isVisible(); }

    QQuickWindow* m_window;
    QElapsedTimer m_clock;
    std::atomic<bool> m_armed = false;
    std::atomic<bool> m_exposed = false;
    std::atomic<qint64> m_frameNs = 0;
    qint64 m_markNs = 0;
    std::unique_ptr<ExposeFilter> m_filter;
};

void printResult(int round, double frameMs, double readyMs)
{
    QTextStream(stdout) << kResult << " " << round << " " << frameMs << " " << readyMs << Qt::endl;
}

QQuickWindow* captureOverlay()
{
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->objectName() == QLatin1String("captureOverlay"))
            return qobject_cast<QQuickWindow*>(window);
    }
    return nullptr;
}

// The program's composition root as the shell sets it up, idle after its splash, and the capture
// objects the benchmark drives.
class OverlayShell
{
public:
    bool start()
    {
        if (!ShellBench::waitForSplashDismissed(root))
            return false;
        pause(500);
        QQmlApplicationEngine* engine = root.engine();
        lifecycle = contextObject<CaptureLifecycle>(engine, "captureLifecycle");
        initializer = contextObject<CaptureInitializer>(engine, "captureInitializer");
        platform = contextObject<CrossPlatformManager>(engine, "platformManager");
        overlay = captureOverlay();
        if (!lifecycle || !initializer || !platform || !overlay) {
            QTextStream(stderr) << "the shell's capture objects were not found\n";
            return false;
        }
        return true;
    }

    // The shell's show steps for a capture in mode 0.
    Document* showForRegion()
    {
        Document* document = root.documentManager()->createDocument();
        lifecycle->begin(document);
        overlay->setProperty("document", QVariant::fromValue<QObject*>(document));
        overlay->setProperty("captureMode", 0);
        const int index = int(QGuiApplication::screens().indexOf(ScreenUtils::screenAtCursor()));
        WindowGeometry::instance()->coverScreen(overlay, index);
        root.windowManager()->showWindow(WindowManager::WindowType::Capture);
        return document;
    }

private:
    // After the root has gone, as the shell at its quit, waits for the captures' work in the background.
    struct BackgroundWorkWait
    {
        ~BackgroundWorkWait() { CaptureModel::waitForBackgroundWork(); }
    } m_backgroundWorkWait;

public:
    ApplicationRoot root;
    CaptureLifecycle* lifecycle = nullptr;
    CaptureInitializer* initializer = nullptr;
    CrossPlatformManager* platform = nullptr;
    QQuickWindow* overlay = nullptr;
};

// A child process set up as the shell sets itself up, running `body` once its composition root is idle.
int runInShell(int argc, char* argv[], const std::function<int(OverlayShell&)>& body)
{
    MemoryRelease::configureAllocator();
    CaptureStorage::applyImageAllocationLimit();
    QuickBench::useSurfaceWithoutVsync();
    QApplication application(argc, argv);
    ShellMain::setUpApplication();
    Logger::s_logLevel = Logger::Warn;
    StartupFonts::load();
    OverlayShell shell;
    return shell.start() ? body(shell) : 1;
}

// `shows` shows of the overlay in mode 0 through the shell's show steps, then `requests` through
// capture requests, each cancelled before the next and a second apart, as a user's captures are at the
// closest (the hidden overlay is mapped unseen half a second after it hides).
int timeShows(OverlayShell& shell, int shows, int requests)
{
    ShowClock clock(shell.overlay);
    QMetaObject::Connection readyConnection;
    const auto watchModel = [&](Document* document) {
        CaptureModel* model = document ? document->captureModel() : nullptr;
        if (model == nullptr)
            return;
        readyConnection = QObject::connect(model, &CaptureModel::framesReadyChanged, model, [&clock, model] {
            if (model->framesReady())
                clock.mark();
        });
    };
    DocumentManager* documents = shell.root.documentManager();
    const auto created = QObject::connect(documents, &DocumentManager::documentCreated, documents, watchModel,
                                          Qt::DirectConnection);
    for (int round = 0; round < shows + requests; ++round) {
        const bool byRequest = round >= shows;
        clock.start();
        if (byRequest)
            shell.initializer->startCapture(0, QStringLiteral("hotkey"));
        else
            shell.showForRegion();
        const bool shown = waitFor([&clock] { return clock.hasFrame() && clock.hasMark(); });
        clock.stop();
        QObject::disconnect(readyConnection);
        if (!shown) {
            QTextStream(stderr) << "show " << round << ": " << (clock.hasFrame() ? "no frames ready" : "no frame swapped")
                                << "\n";
            return 1;
        }
        printResult(byRequest ? -1 : round, clock.frameMs(), clock.markMs());
        shell.lifecycle->cancel();
        if (!waitFor([&] { return !shell.overlay->isVisible() && shell.platform->engineStopFuture().isFinished(); })) {
            QTextStream(stderr) << "the capture did not end\n";
            return 1;
        }
        pause(kBetweenShowsMs);
    }
    QObject::disconnect(created);
    return 0;
}

// Where the changing screen paints its count, in root pixels; the overlay draws nothing of its own there
// while the pointer is away.
constexpr QRect kCountBlock(16, 16, 64, 64);
constexpr int kCountIntervalMs = 4;
constexpr int kPatternIntervalMs = 50;
constexpr int kBackdropMs = 5000;
constexpr int kBackdropRounds = 3;
const char* const kPresented = "PRESENTED";

// A window of this process as another client, outside the window manager, mapped and drawn by the server
// once this returns, with a context to draw with.
struct OtherClientWindow
{
    xcb_window_t window;
    xcb_gcontext_t gc;
};

OtherClientWindow mapOtherClientWindow(xcb_connection_t* connection, const xcb_screen_t* screen, const QRect& rect)
{
    const xcb_window_t window = xcb_generate_id(connection);
    const uint32_t attributes[] = {screen->black_pixel, 1};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, int16_t(rect.x()), int16_t(rect.y()),
                      uint16_t(rect.width()), uint16_t(rect.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, attributes);
    const xcb_gcontext_t gc = xcb_generate_id(connection);
    xcb_create_gc(connection, gc, window, 0, nullptr);
    xcb_map_window(connection, window);
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    return {window, gc};
}

// Another client's full-screen window that keeps changing under the overlay: every kPatternIntervalMs
// it shows the other of two pre-made patterns, and every kCountIntervalMs it paints its count, as the
// pixel value, into kCountBlock; so a frame's count there tells which moment of the screen it holds.
int runChangingScreen()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        return 1;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const uint16_t width = screen->width_in_pixels;
    const uint16_t height = screen->height_in_pixels;
    const auto [window, gc] = mapOtherClientWindow(connection, screen, QRect(0, 0, width, height));
    xcb_pixmap_t patterns[2];
    for (int which = 0; which < 2; ++which) {
        QImage image(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width; ++x)
                line[x] = which == 0 ? qRgb(x & 0xff, y & 0xff, 0x40) : qRgb(0xff - (y & 0xff), 0x80, x & 0xff);
        }
        patterns[which] = xcb_generate_id(connection);
        xcb_create_pixmap(connection, screen->root_depth, patterns[which], window, width, height);
        const int rowsPerRequest = 32;
        for (int y = 0; y < height; y += rowsPerRequest) {
            const int rows = std::min(rowsPerRequest, height - y);
            xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, patterns[which], gc, width, uint16_t(rows), 0,
                          int16_t(y), 0, screen->root_depth, uint32_t(rows * image.bytesPerLine()), image.constScanLine(y));
        }
    }
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    QTextStream(stdout) << "ready" << Qt::endl;
    QElapsedTimer clock;
    clock.start();
    qint64 nextPattern = 0;
    int pattern = 0;
    for (uint32_t count = 1; !xcb_connection_has_error(connection); count = (count + 1) & 0xffffff) {
        if (clock.elapsed() >= nextPattern) {
            // Around the count's corner, which only the count paints.
            const int16_t corner = int16_t(kCountBlock.bottom() + 1);
            xcb_copy_area(connection, patterns[pattern], window, gc, corner, 0, corner, 0, uint16_t(width - corner),
                          uint16_t(corner));
            xcb_copy_area(connection, patterns[pattern], window, gc, 0, corner, 0, corner, width,
                          uint16_t(height - corner));
            pattern = 1 - pattern;
            nextPattern += kPatternIntervalMs;
        }
        xcb_change_gc(connection, gc, XCB_GC_FOREGROUND, &count);
        const xcb_rectangle_t block{int16_t(kCountBlock.x()), int16_t(kCountBlock.y()), uint16_t(kCountBlock.width()),
                                    uint16_t(kCountBlock.height())};
        xcb_poly_fill_rectangle(connection, window, gc, 1, &block);
        // In step with the server, so that it never holds a queue of this client's drawing.
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        std::this_thread::sleep_for(std::chrono::milliseconds(kCountIntervalMs));
    }
    return 0;
}

// A panel clock of another client: a small window near the screen's bottom right corner that draws
// itself anew every kClockIntervalMs, so that the screen changes between and during the shows.
constexpr QSize kClockSize(160, 32);
constexpr int kClockIntervalMs = 100;

int runTickingClock()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        return 1;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const QPoint corner(screen->width_in_pixels - kClockSize.width() - 16, screen->height_in_pixels - kClockSize.height() - 8);
    const auto [window, gc] = mapOtherClientWindow(connection, screen, QRect(corner, kClockSize));
    QTextStream(stdout) << "ready" << Qt::endl;
    const int digitWidth = kClockSize.width() / 10;
    for (uint32_t tick = 0; !xcb_connection_has_error(connection); ++tick) {
        // The whole face, then one of ten digits lit in a colour of its own.
        const uint32_t face = 0x202830;
        const uint32_t digit = (tick * 0x3f1f7u) & 0xffffffu;
        const xcb_rectangle_t whole{0, 0, uint16_t(kClockSize.width()), uint16_t(kClockSize.height())};
        const xcb_rectangle_t lit{int16_t(int(tick % 10) * digitWidth), 4, uint16_t(digitWidth - 2),
                                  uint16_t(kClockSize.height() - 8)};
        xcb_change_gc(connection, gc, XCB_GC_FOREGROUND, &face);
        xcb_poly_fill_rectangle(connection, window, gc, 1, &whole);
        xcb_change_gc(connection, gc, XCB_GC_FOREGROUND, &digit);
        xcb_poly_fill_rectangle(connection, window, gc, 1, &lit);
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        std::this_thread::sleep_for(std::chrono::milliseconds(kClockIntervalMs));
    }
    return 0;
}

// The count each frame of a window showed in kCountBlock, read from the frame as it was drawn, for the
// frames swapped while recording.
class PresentedCounts
{
public:
    explicit PresentedCounts(QQuickWindow* window)
        : m_window(window)
    {
        m_read = QObject::connect(window, &QQuickWindow::afterRenderPassRecording, window, [this] { readCount(); },
                                  Qt::DirectConnection);
        m_swapped = QObject::connect(window, &QQuickWindow::frameSwapped, window, [this] {
            if (!m_recording.load())
                return;
            QMutexLocker locker(&m_mutex);
            m_counts.push_back(m_lastCount);
        }, Qt::DirectConnection);
    }

    ~PresentedCounts()
    {
        QObject::disconnect(m_read);
        QObject::disconnect(m_swapped);
    }

    void start()
    {
        {
            QMutexLocker locker(&m_mutex);
            m_counts.clear();
        }
        m_clock.start();
        m_recording = true;
    }

    // Prints the frames presented, those among them that showed a newer moment of the screen than every
    // frame before, the grabs given and the time recorded.
    void stop(int grabs)
    {
        m_recording = false;
        const qint64 elapsed = m_clock.elapsed();
        QMutexLocker locker(&m_mutex);
        int newer = 0;
        uint32_t shown = 0;
        for (uint32_t count : m_counts) {
            if (count > shown) {
                ++newer;
                shown = count;
            }
        }
        QTextStream(stdout) << kPresented << " " << m_counts.size() << " " << newer << " " << grabs << " " << elapsed
                            << Qt::endl;
    }

private:
    // Called while the frame's pass is recorded: the commands so far run before the read.
    void readCount()
    {
        const double ratio = m_window->effectiveDevicePixelRatio();
        const QPoint point = kCountBlock.center();
        const int framebufferHeight = qRound(m_window->height() * ratio);
        m_window->beginExternalCommands();
        uchar pixel[4] = {};
        if (QOpenGLContext* context = QOpenGLContext::currentContext())
            context->functions()->glReadPixels(point.x(), framebufferHeight - 1 - point.y(), 1, 1, GL_RGBA,
                                               GL_UNSIGNED_BYTE, pixel);
        m_window->endExternalCommands();
        m_lastCount = (uint32_t(pixel[0]) << 16) | (uint32_t(pixel[1]) << 8) | pixel[2];
    }

    QQuickWindow* m_window;
    QMetaObject::Connection m_read;
    QMetaObject::Connection m_swapped;
    QElapsedTimer m_clock;
    std::atomic<bool> m_recording = false;
    uint32_t m_lastCount = 0;
    QMutex m_mutex;
    std::vector<uint32_t> m_counts;
};

// The overlay shown in mode 0 through the shell's show steps; once the capture's frames are ready,
// what it presents over `ms` while the screen changes beneath.
int recordBackdrop(OverlayShell& shell, int ms)
{
    if (shell.platform->isCompositingActive()) {
        QTextStream(stderr) << "a compositing manager runs\n";
        return 1;
    }
    PresentedCounts presented(shell.overlay);
    CaptureModel* model = shell.showForRegion()->captureModel();
    if (!waitFor([model] { return model->framesReady() && model->liveFrameVersion() > 0; })) {
        QTextStream(stderr) << "no frames ready\n";
        return 1;
    }
    pause(500);
    int grabs = 0;
    QObject::connect(model, &CaptureModel::liveThumbnailVersionChanged, model, [&grabs] { ++grabs; });
    presented.start();
    pause(ms);
    presented.stop(grabs);
    shell.lifecycle->cancel();
    waitFor([&] { return !shell.overlay->isVisible() && shell.platform->engineStopFuture().isFinished(); });
    return 0;
}

// Pre-made full-screen images shown opaque and pixel for pixel as the backdrop shows its frames: one
// throughout, or the other of two in every frame.
class PremadeImageItem : public QQuickItem
{
public:
    PremadeImageItem(QQuickItem* parent, bool newImageEveryFrame)
        : QQuickItem(parent)
        , m_newImageEveryFrame(newImageEveryFrame)
    {
        setFlag(ItemHasContents);
    }

    QImage images[2];

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override
    {
        auto* node = static_cast<LiveFrameNode*>(old);
        if (node == nullptr) {
            node = new LiveFrameNode(window());
            node->setFrame(images[0]);
        } else if (m_newImageEveryFrame) {
            m_shown = 1 - m_shown;
            node->setFrame(images[m_shown]);
        }
        node->setRect(boundingRect());
        return node;
    }

private:
    bool m_newImageEveryFrame;
    int m_shown = 0;
};

// A transparent full-screen window of the overlay's flags, as the floors measure it.
void makeOverlayShaped(QQuickWindow& window)
{
    window.setColor(Qt::transparent);
    window.setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint);
    window.setGeometry(QGuiApplication::primaryScreen()->geometry());
}

// A full-screen window of the overlay's flags and surface presenting a pre-made image, frame after
// frame, for `ms`: the same one, or a new one each frame.
int runPresentFloor(int argc, char* argv[], int ms, bool newImageEveryFrame)
{
    QuickBench::useSurfaceWithoutVsync();
    QGuiApplication application(argc, argv);
    QQuickWindow window;
    makeOverlayShaped(window);
    // The overlay's surface, as the shell prepares it.
    QSurfaceFormat format = window.requestedFormat();
    format.setDepthBufferSize(0);
    format.setStencilBufferSize(0);
    format.setSamples(0);
    window.setFormat(format);
    QQuickGraphicsConfiguration configuration = window.graphicsConfiguration();
    configuration.setDepthBufferFor2D(false);
    window.setGraphicsConfiguration(configuration);
    PremadeImageItem item(window.contentItem(), newImageEveryFrame);
    item.setSize(window.size());
    const QSize nativeSize = window.size() * window.devicePixelRatio();
    for (int which = 0; which < 2; ++which) {
        item.images[which] = QImage(nativeSize, QImage::Format_ARGB32_Premultiplied);
        item.images[which].fill(which == 0 ? qRgb(0x20, 0x40, 0x60) : qRgb(0x60, 0x40, 0x20));
    }
    PresentedCounts presented(&window);
    QObject::connect(&window, &QQuickWindow::frameSwapped, &item, &QQuickItem::update, Qt::QueuedConnection);
    window.show();
    if (!waitFor([&window] { return window.isExposed(); }))
        return 1;
    pause(500);
    presented.start();
    pause(ms);
    presented.stop(0);
    return 0;
}

// A minimal transparent window of the overlay's size and flags, its native window made up front as the
// shell makes the overlay's: shown `shows` times, hidden in between.
int runFloor(int argc, char* argv[], int shows)
{
    QuickBench::useSurfaceWithoutVsync();
    QGuiApplication application(argc, argv);
    QQuickWindow window;
    makeOverlayShaped(window);
    window.create();
    pause(500);
    ShowClock clock(&window);
    for (int round = 0; round < shows; ++round) {
        clock.start();
        window.show();
        const bool shown = waitFor([&clock] { return clock.hasFrame(); });
        clock.stop();
        if (!shown) {
            QTextStream(stderr) << "floor show " << round << ": no frame swapped\n";
            return 1;
        }
        printResult(round, clock.frameMs(), clock.frameMs());
        window.hide();
        pause(300);
    }
    return 0;
}

struct Timing
{
    std::vector<double> frame;
    std::vector<double> ready;
};

struct Summary
{
    Timing first;
    Timing later;
    Timing requested;
};

// Runs this program as a child on the current display: kRounds fresh processes, the first of them
// showing the window 1 + kRounds times (and, for the overlay, kRounds more times by capture request).
std::optional<Summary> measure(const QString& kind, const QProcessEnvironment& environment)
{
    Summary summary;
    const bool overlay = kind == QLatin1String("--overlay");
    for (int process = 0; process < kRounds; ++process) {
        const int shows = process == 0 ? 1 + kRounds : 1;
        const int requests = process == 0 && overlay ? kRounds : 0;
        QProcess child;
        child.setProcessEnvironment(environment);
        QStringList arguments{kind, QString::number(shows)};
        if (overlay)
            arguments.append(QString::number(requests));
        child.start(QCoreApplication::applicationFilePath(), arguments);
        const bool finished = child.waitForFinished(240000);
        const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
        const qsizetype reported = std::count_if(lines.cbegin(), lines.cend(),
                                                 [](const QByteArray& line) { return line.startsWith(kResult); });
        if (!finished || reported != shows + requests) {
            QTextStream(stderr) << kind << " run " << process + 1 << " failed:\n" << child.readAllStandardError().right(3000)
                                << "\n";
            return std::nullopt;
        }
        // Every show was timed; an unclean end is told, not counted.
        if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
            QTextStream(stderr) << kind << " run " << process + 1 << " ended with status " << child.exitStatus()
                                << ", code " << child.exitCode() << " after its shows\n";
        for (const QByteArray& line : lines) {
            const QList<QByteArray> fields = line.trimmed().split(' ');
            if (fields.size() != 4 || fields.at(0) != kResult)
                continue;
            const int round = fields.at(1).toInt();
            Timing& timing = round < 0 ? summary.requested : round == 0 ? summary.first : summary.later;
            timing.frame.push_back(fields.at(2).toDouble());
            timing.ready.push_back(fields.at(3).toDouble());
        }
    }
    if (summary.first.frame.size() != size_t(kRounds) || summary.later.frame.size() != size_t(kRounds)
        || summary.requested.frame.size() != size_t(overlay ? kRounds : 0)) {
        QTextStream(stderr) << kind << ": some shows reported nothing\n";
        return std::nullopt;
    }
    return summary;
}

std::vector<double> differences(const Timing& timing)
{
    std::vector<double> values;
    for (size_t i = 0; i < timing.frame.size(); ++i)
        values.push_back(timing.ready[i] - timing.frame[i]);
    return values;
}

double maximum(const std::vector<double>& values)
{
    return *std::max_element(values.cbegin(), values.cend());
}

class Report
{
public:
    Report()
        : m_out(stdout)
    {
        m_out.setRealNumberNotation(QTextStream::FixedNotation);
        m_out.setRealNumberPrecision(1);
    }

    void heading(const QString& text) { m_out << "\n" << text << "\n"; }

    void rateRow(const QString& what, const std::vector<double>& values, const QString& goal = QString())
    {
        m_out << qSetFieldWidth(56) << Qt::left << what << qSetFieldWidth(0) << "median " << median(values)
              << " a second, min " << *std::min_element(values.cbegin(), values.cend());
        if (!goal.isEmpty())
            m_out << "   " << goal;
        m_out << "\n";
    }

    void row(const QString& what, const std::vector<double>& values, const QString& goal = QString())
    {
        m_out << qSetFieldWidth(56) << Qt::left << what << qSetFieldWidth(0) << "median " << median(values)
              << " ms, max " << maximum(values) << " ms";
        if (!goal.isEmpty())
            m_out << "   " << goal;
        m_out << "\n";
    }

    QTextStream& out() { return m_out; }

private:
    QTextStream m_out;
};

QString ratioGoal(double value, double floor, double goal, const QString& extra = QString())
{
    const bool met = value <= goal * floor;
    return QStringLiteral("%1x the floor (goal at most %2x%3)%4")
        .arg(value / floor, 0, 'f', 2)
        .arg(goal)
        .arg(extra)
        .arg(met ? QString() : QStringLiteral("  MISSED"));
}

QString laterGoal(const Timing& later, const Summary& floor, bool fourK)
{
    const double laterMedian = median(later.frame);
    const QString peer = fourK ? QStringLiteral(", and under %1 ms%2")
                                     .arg(kPeerLaterShowMs)
                                     .arg(laterMedian < kPeerLaterShowMs ? QString() : QStringLiteral(": MISSED"))
                               : QString();
    return ratioGoal(laterMedian, median(floor.later.frame), kLaterShowGoal, peer);
}

void inputRow(Report& report, const QString& what, const Timing& timing)
{
    const std::vector<double> gaps = differences(timing);
    report.row(what + QStringLiteral(": input after first frame"), gaps,
               QStringLiteral("(goal within %1 ms%2)")
                   .arg(kInputAfterFrameMs)
                   .arg(median(gaps) <= kInputAfterFrameMs ? QString() : QStringLiteral(": MISSED")));
}

void reportOverlay(Report& report, const Summary& overlay, const Summary& floor, bool fourK)
{
    report.row(QStringLiteral("show steps, first show to first frame"), overlay.first.frame,
               ratioGoal(median(overlay.first.frame), median(floor.first.frame), kFirstShowGoal));
    report.row(QStringLiteral("show steps, first show to input enabled"), overlay.first.ready);
    inputRow(report, QStringLiteral("show steps, first show"), overlay.first);
    report.row(QStringLiteral("show steps, later shows to first frame"), overlay.later.frame,
               laterGoal(overlay.later, floor, fourK));
    report.row(QStringLiteral("show steps, later shows to input enabled"), overlay.later.ready);
    inputRow(report, QStringLiteral("show steps, later shows"), overlay.later);
    report.row(QStringLiteral("capture request, later shows to first frame"), overlay.requested.frame,
               laterGoal(overlay.requested, floor, fourK));
    report.row(QStringLiteral("capture request, later shows to input enabled"), overlay.requested.ready);
    inputRow(report, QStringLiteral("capture request, later shows"), overlay.requested);
}

struct PresentedRates
{
    std::vector<double> presented;
    std::vector<double> newer;
    std::vector<double> grabs;
};

// Runs this program as a child with the arguments and adds the rates of its PRESENTED line.
bool measurePresented(const QStringList& arguments, const QProcessEnvironment& environment, PresentedRates* rates)
{
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    const bool finished = child.waitForFinished(120000);
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split(' ');
        if (fields.size() != 5 || fields.at(0) != kPresented)
            continue;
        const double seconds = fields.at(4).toDouble() / 1000.0;
        rates->presented.push_back(fields.at(1).toDouble() / seconds);
        rates->newer.push_back(fields.at(2).toDouble() / seconds);
        rates->grabs.push_back(fields.at(3).toDouble() / seconds);
        return true;
    }
    QTextStream(stderr) << arguments.join(QLatin1Char(' ')) << (finished ? " reported nothing:\n" : " did not finish:\n")
                        << child.readAllStandardError().right(3000) << "\n";
    return false;
}

// The backdrop's rate without a compositing manager, the screen changing beneath, beside its floors,
// kBackdropRounds times in turn.
bool reportBackdrop(Report& report, const QString& screen, const QProcessEnvironment& environment)
{
    QProcess changingScreen;
    changingScreen.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--changing-screen")});
    if (!changingScreen.waitForReadyRead(60000)) {
        QTextStream(stderr) << "the changing screen did not start\n";
        return false;
    }
    PresentedRates sameImage;
    PresentedRates newImage;
    PresentedRates backdrop;
    const QString ms = QString::number(kBackdropMs);
    const QString floor = QStringLiteral("--present-floor");
    bool measured = true;
    for (int round = 0; round < kBackdropRounds && measured; ++round) {
        measured = measurePresented({floor, ms, QStringLiteral("same")}, environment, &sameImage)
            && measurePresented({floor, ms, QStringLiteral("new")}, environment, &newImage)
            && measurePresented({QStringLiteral("--backdrop"), ms}, environment, &backdrop);
    }
    changingScreen.kill();
    changingScreen.waitForFinished(5000);
    if (!measured)
        return false;
    report.heading(QStringLiteral("%1, no compositor, backdrop while aiming, the screen changing beneath (load average %2)")
                       .arg(screen, loadAverage()));
    report.rateRow(QStringLiteral("floor: the same pre-made image presented"), sameImage.presented);
    report.rateRow(QStringLiteral("floor: a new pre-made image presented"), newImage.presented);
    report.rateRow(QStringLiteral("capture: grabs"), backdrop.grabs);
    report.rateRow(QStringLiteral("backdrop: frames presented"), backdrop.presented);
    const bool fourK = screen.startsWith(QLatin1String("3840"));
    const double newer = median(backdrop.newer);
    report.rateRow(QStringLiteral("backdrop: frames presented with a newer grab"), backdrop.newer,
                   fourK ? QStringLiteral("(goal at least %1%2)").arg(kBackdropGoalFps).arg(newer >= kBackdropGoalFps
                                                                                                   ? QString()
                                                                                                   : QStringLiteral(": MISSED"))
                         : QString());
    return true;
}

// Which of the four cases to run: every one unless narrowed on the command line.
struct Cases
{
    QStringList screens{QStringLiteral("1920x1080"), QStringLiteral("3840x2160")};
    QList<bool> composited{false, true};
    bool backdropOnly = false;
};

int runAll(const Cases& cases)
{
    Report report;
    report.out() << "kestrelio capture overlay show, Xvfb with openbox; load average at start " << loadAverage() << "\n";
    for (const QString& screen : cases.screens) {
        ManagedDisplay display;
        if (!display.start(screen + QStringLiteral("x24")))
            return 1;
        MapWatch& watch = display.watch();
        if (cases.composited.contains(false)) {
            ProgramFolders folders;
            QProcessEnvironment environment = folders.environment();
            environment.remove(QStringLiteral("KESTRELIO_LOG_LEVEL"));
            if (!reportBackdrop(report, screen, environment))
                return 1;
        }
        for (const bool composited : cases.composited) {
            if (cases.backdropOnly)
                break;
            QProcess compositor;
            if (composited) {
                compositor.start(QStringLiteral("xcompmgr"), {});
                if (!waitFor([&] { return ownsCompositingSelection(watch.connection()); }, 10000)) {
                    QTextStream(stderr) << "xcompmgr did not take the compositing selection\n";
                    return 1;
                }
            }
            ProgramFolders folders;
            QProcessEnvironment environment = folders.environment();
            environment.remove(QStringLiteral("KESTRELIO_LOG_LEVEL"));
            QProcess clock;
            clock.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--ticking-clock")});
            if (!clock.waitForReadyRead(60000)) {
                QTextStream(stderr) << "the clock did not start\n";
                return 1;
            }
            const std::optional<Summary> floor = measure(QStringLiteral("--floor"), environment);
            const std::optional<Summary> overlay = measure(QStringLiteral("--overlay"), environment);
            clock.kill();
            clock.waitForFinished(5000);
            if (compositor.state() != QProcess::NotRunning) {
                compositor.kill();
                compositor.waitForFinished(5000);
            }
            if (!floor || !overlay)
                return 1;
            report.heading(QStringLiteral("%1, %2 (load average %3)")
                               .arg(screen, composited ? QStringLiteral("with xcompmgr") : QStringLiteral("no compositor"),
                                    loadAverage()));
            report.row(QStringLiteral("floor: never-shown window to first frame"), floor->first.frame);
            report.row(QStringLiteral("floor: re-shown window to first frame"), floor->later.frame);
            const bool fourK = screen.startsWith(QLatin1String("3840"));
            reportOverlay(report, *overlay, *floor, fourK);
        }
    }
    return 0;
}

}

int main(int argc, char* argv[])
{
    if (argc == 3 && std::strcmp(argv[1], "--floor") == 0)
        return runFloor(argc, argv, std::atoi(argv[2]));
    if (argc == 4 && std::strcmp(argv[1], "--overlay") == 0)
        return runInShell(argc, argv, [shows = std::atoi(argv[2]), requests = std::atoi(argv[3])](OverlayShell& shell) {
            return timeShows(shell, shows, requests);
        });
    if (argc == 2 && std::strcmp(argv[1], "--changing-screen") == 0)
        return runChangingScreen();
    if (argc == 2 && std::strcmp(argv[1], "--ticking-clock") == 0)
        return runTickingClock();
    if (argc == 3 && std::strcmp(argv[1], "--backdrop") == 0)
        return runInShell(argc, argv, [ms = std::atoi(argv[2])](OverlayShell& shell) { return recordBackdrop(shell, ms); });
    if (argc == 4 && std::strcmp(argv[1], "--present-floor") == 0)
        return runPresentFloor(argc, argv, std::atoi(argv[2]), std::strcmp(argv[3], "new") == 0);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption screen(QStringLiteral("screen"), QStringLiteral("Only this screen size."),
                                    QStringLiteral("1920x1080|3840x2160"));
    const QCommandLineOption compositor(QStringLiteral("compositor"), QStringLiteral("Only with or without xcompmgr."),
                                        QStringLiteral("on|off"));
    const QCommandLineOption backdropOnly(QStringLiteral("backdrop-only"), QStringLiteral("Only the live backdrop's rate."));
    parser.addOptions({screen, compositor, backdropOnly});
    parser.process(application);
    Cases cases;
    if (parser.isSet(screen))
        cases.screens = {parser.value(screen)};
    if (parser.isSet(compositor))
        cases.composited = {parser.value(compositor) == QLatin1String("on")};
    cases.backdropOnly = parser.isSet(backdropOnly);
    return runAll(cases);
}
