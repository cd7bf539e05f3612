// The stitcher and the scrolling capture session on 1920x1080 and 3840x2160 frames.
//
// First the stitcher alone: stitch time and bytes copied per frame as the stitched image grows to its
// height cap. Bytes copied are the rows written into the stitched image, plus the whole image so far
// whenever its storage moved (seen as a new pixel address while the previous image is still held).
//
// Then the scrolling session on its own 120 ms timer, grabbing from an engine that scrolls a page by the
// step on every grab until the stitched image reaches the texture limit the renderer reports (as the
// session caps it): the GUI thread's time per tick (every event the session and its children handle, and
// whatever those events run), beside the floor, a second 120 ms timer with an empty slot measured the same
// way in the same run. The stitched result is checked against the page.
//
// They run over three pages: unique random bands, a terminal's repeating rows of text, and its lines alike
// but for their numbers. The renderer's limit needs an X server with OpenGL:
//
//   QT_QPA_PLATFORM=xcb cmake/run-under-xvfb.sh build/bench/bench_stitcher [--step rows] [--cap rows]
//       [--bucket rows] [--ticks n] [--runs n] [--width 1920|3840]

#include "crossplatformmanager.h"
#include "gpuinfo.h"
#include "logger.h"
#include "null/nullcaptureengine.h"
#include "scrollpreviewimageprovider.h"
#include "scrollsession.h"
#include "stitcher.h"
#include "x11/xcbimage.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>

namespace {

// Blocks of random colour and height with a one-pixel rule every few rows, so every band is unique.
QImage makePage(int width, int height)
{
    QImage page(width, height, QImage::Format_ARGB32_Premultiplied);
    QRandomGenerator random(7);
    for (int top = 0; top < height;) {
        const int rows = std::min(int(random.bounded(2, 40)), height - top);
        QList<QRgb> pattern(width);
        for (int x = 0; x < width;) {
            const int run = std::min(int(random.bounded(8, 240)), width - x);
            std::fill_n(pattern.begin() + x, run, qRgb(random.bounded(256), random.bounded(256), random.bounded(256)));
            x += run;
        }
        for (int y = top; y < top + rows; ++y) {
            auto* line = reinterpret_cast<QRgb*>(page.scanLine(y));
            std::copy(pattern.cbegin(), pattern.cend(), line);
            if ((y - top) % 5 == 4)
                std::fill_n(line, width, qRgb(random.bounded(256), 0, random.bounded(256)));
        }
        top += rows;
    }
    return page;
}

// Rows of monospaced text 20 pixels apart, light on dark, `text(row)` on each, as a terminal shows them.
template <typename RowText>
QImage terminalRows(int width, int height, RowText text)
{
    constexpr int kLineHeight = 20;
    QImage page(width, height, QImage::Format_ARGB32_Premultiplied);
    page.fill(QColor(30, 30, 34));
    QPainter painter(&page);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(14);
    font.setStyleHint(QFont::Monospace);
    painter.setFont(font);
    painter.setPen(QColor(220, 220, 210));
    for (int row = 0; row * kLineHeight < height; ++row)
        painter.drawText(8, row * kLineHeight + 15, text(row));
    return page;
}

// A terminal's scrollback: the same eight lines over and over, as a build log or `yes` leaves it.
QImage makeTextPage(int width, int height)
{
    static const QStringList lines{
        QStringLiteral("[ 41%] Building CXX object core/capture/CMakeFiles/kestrelio_capture.dir/stitcher.cpp.o"),
        QStringLiteral("[ 41%] Building CXX object core/capture/CMakeFiles/kestrelio_capture.dir/scrollsession.cpp.o"),
        QStringLiteral("warning: unused variable 'rows' [-Wunused-variable]"),
        QStringLiteral("        const int rows = frame.height();"),
        QStringLiteral("                  ^~~~"),
        QStringLiteral("[ 42%] Linking CXX static library libkestrelio_capture.a"),
        QStringLiteral("[ 42%] Built target kestrelio_capture"),
        QStringLiteral("")};
    return terminalRows(width, height, [](int row) { return lines.at(row % lines.size()); });
}

// A terminal's lines that differ only in their numbers, as `nl` or a numbered log prints them: every
// whole line's offset matches all but the digits.
QImage makeNumberedLinesPage(int width, int height)
{
    return terminalRows(width, height, [](int row) {
        return QStringLiteral("line %1 the quick brown fox jumps over the lazy dog").arg(row + 1, 5, 10, QLatin1Char('0'));
    });
}

struct Page
{
    const char* name;
    QImage (*make)(int width, int height);
};

const Page kPages[] = {
    {"random bands", makePage}, {"terminal text", makeTextPage}, {"numbered lines", makeNumberedLinesPage}};

struct Bucket
{
    int appends = 0;
    double totalMs = 0.0;
    double maxMs = 0.0;
    qint64 totalCopied = 0;
    qint64 maxCopied = 0;
    qint64 totalRebuild = 0;

    void add(double ms, qint64 copied, qint64 rebuild)
    {
        ++appends;
        totalMs += ms;
        maxMs = std::max(maxMs, ms);
        totalCopied += copied;
        maxCopied = std::max(maxCopied, copied);
        totalRebuild += rebuild;
    }
};

double mebibytes(qint64 bytes)
{
    return double(bytes) / (1024.0 * 1024.0);
}

struct Summary
{
    double median = 0;
    double p95 = 0;
    double max = 0;
};

Summary summaryOf(QList<double> values)
{
    if (values.isEmpty())
        return {};
    std::sort(values.begin(), values.end());
    const auto at = [&](double q) { return values.at(qMin(values.size() - 1, qsizetype(q * double(values.size() - 1) + 0.5))); };
    return {at(0.5), at(0.95), values.constLast()};
}

// Each grab shows the page scrolled one step further, copied out the way the X11 grabber copies its
// shared-memory segment (into a recycled buffer, made opaque).
class ScrollingPageEngine : public NullCaptureEngine
{
public:
    ScrollingPageEngine(const QImage& page, int frameHeight, int step)
        : NullCaptureEngine(QStringLiteral("benchmark"))
        , m_page(page)
        , m_frameHeight(frameHeight)
        , m_step(step)
    {
    }

    QImage captureArea(const QRect&, bool, QWindow*) override
    {
        const int top = std::min(m_grabs.fetch_add(1) * m_step, m_page.height() - m_frameHeight);
        return XcbImage::fromZPixmap(m_page.constScanLine(top), m_page.width(), m_frameHeight,
                                     int(m_page.bytesPerLine()), false);
    }

    void invalidateCachedFrame() override {}
    void stopCapture() override {}

private:
    const QImage m_page;
    const int m_frameHeight;
    const int m_step;
    std::atomic<int> m_grabs{0};
};

// Times, on the GUI thread, every event that the watched session or one of its children receives, and
// every event the floor timer receives, including what runs nested inside them. A timer event of the
// session's own timer starts a tick; the session's later events belong to the tick before them.
class TimedApplication : public QGuiApplication
{
public:
    using QGuiApplication::QGuiApplication;

    void watch(QObject* session, QTimer* floorTimer)
    {
        m_session = session;
        m_floorTimer = floorTimer;
        m_ticks.clear();
        m_tickCpu.clear();
        m_floor.clear();
        m_clock.start();
    }

    // Milliseconds since the newest tick began.
    double sinceTickStart() const { return double(m_clock.nsecsElapsed() - m_tickStartNs) / 1e6; }

    QList<double> tickMicroseconds() const { return m_ticks; }
    QList<double> tickCpuMicroseconds() const { return m_tickCpu; }
    QList<double> floorMicroseconds() const { return m_floor; }

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (m_depth > 0 || !receiver)
            return nested(receiver, event);
        const bool ofSession = m_session && (receiver == m_session || receiver->parent() == m_session);
        const bool ofFloor = receiver == m_floorTimer;
        if (!ofSession && !ofFloor)
            return nested(receiver, event);
        const bool startsTick = ofSession && receiver != m_session && event->type() == QEvent::Timer
            && qobject_cast<QTimer*>(receiver);
        const qint64 startNs = m_clock.nsecsElapsed();
        const qint64 startCpuNs = threadCpuNs();
        if (startsTick)
            m_tickStartNs = startNs;
        const bool handled = nested(receiver, event);
        const double us = double(m_clock.nsecsElapsed() - startNs) / 1e3;
        const double cpuUs = double(threadCpuNs() - startCpuNs) / 1e3;
        if (ofFloor) {
            m_floor.append(us);
        } else if (startsTick || m_ticks.isEmpty()) {
            m_ticks.append(us);
            m_tickCpu.append(cpuUs);
        } else {
            m_ticks.last() += us;
            m_tickCpu.last() += cpuUs;
        }
        return handled;
    }

private:
    static qint64 threadCpuNs()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
    }

    bool nested(QObject* receiver, QEvent* event)
    {
        ++m_depth;
        const bool handled = QGuiApplication::notify(receiver, event);
        --m_depth;
        return handled;
    }

    QObject* m_session = nullptr;
    QObject* m_floorTimer = nullptr;
    int m_depth = 0;
    QElapsedTimer m_clock;
    qint64 m_tickStartNs = 0;
    QList<double> m_ticks;
    QList<double> m_tickCpu;
    QList<double> m_floor;
};

// Stitches frames cut from the page until the cap and prints the growth table.
bool measureStitcher(const Page& kind, int width, int frameHeight, int step, int cap, int bucketRows)
{
    std::printf("\n== stitcher alone, %s, %dx%d frames: building a %dx%d page...\n", kind.name, width, frameHeight,
                width, cap + frameHeight);
    const QImage page = kind.make(width, cap + frameHeight);

    Stitcher::Config config;
    config.maxStitchedHeight = cap;
    Stitcher stitcher(config);
    QList<Bucket> buckets(cap / bucketRows + 1);
    Bucket total;
    QImage previous;
    QList<double> conversionMs;
    for (int top = 0; stitcher.stitched().height() < cap; top += step) {
        const QImage frame = page.copy(0, std::min(top, page.height() - frameHeight), width, frameHeight);
        QElapsedTimer timer;
        timer.start();
        // The peer: the RGB32 copy of an opaque premultiplied grab that the stitcher reads in place.
        const QImage converted = frame.convertToFormat(QImage::Format_RGB32);
        conversionMs.append(double(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        const Stitcher::AppendResult result = stitcher.appendFrame(frame);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        if (result != Stitcher::Seeded && result != Stitcher::Appended) {
            std::fprintf(stderr, "%s: unexpected %s at row %d\n", kind.name, qPrintable(Stitcher::resultName(result)), top);
            return false;
        }
        const QImage stitched = stitcher.stitched();
        const qint64 rowBytes = stitched.bytesPerLine();
        const int newRows = result == Stitcher::Seeded ? stitched.height() : stitcher.lastNewRows();
        const bool moved = !previous.isNull() && previous.constBits() != stitched.constBits();
        const qint64 copied = rowBytes * (newRows + (moved ? previous.height() : 0));
        const qint64 rebuild = rowBytes * stitched.height();
        buckets[(stitched.height() - 1) / bucketRows].add(ms, copied, rebuild);
        total.add(ms, copied, rebuild);
        previous = stitched;
    }
    if (previous.convertToFormat(QImage::Format_ARGB32_Premultiplied) != page.copy(0, 0, width, previous.height())) {
        std::fprintf(stderr, "%s: the stitched image differs from the page\n", kind.name);
        return false;
    }

    std::printf("step %d rows, cap %d rows, %d appends, final height %d\n\n", step, cap, total.appends,
                previous.height());
    std::printf("%-15s %7s %9s %9s %13s %13s %15s\n", "height", "appends", "mean ms", "max ms", "mean MiB cp",
                "max MiB cp", "rebuild MiB cp");
    for (int i = 0; i < buckets.size(); ++i) {
        const Bucket& bucket = buckets[i];
        if (bucket.appends == 0)
            continue;
        const QString range = QStringLiteral("%1-%2").arg(i * bucketRows + 1).arg(std::min(cap, (i + 1) * bucketRows));
        std::printf("%-15s %7d %9.2f %9.2f %13.2f %13.2f %15.2f\n", qPrintable(range), bucket.appends,
                    bucket.totalMs / bucket.appends, bucket.maxMs, mebibytes(bucket.totalCopied) / bucket.appends,
                    mebibytes(bucket.maxCopied), mebibytes(bucket.totalRebuild) / bucket.appends);
    }
    std::printf("%-15s %7d %9.2f %9.2f %13.2f %13.2f %15.2f\n", "all", total.appends, total.totalMs / total.appends,
                total.maxMs, mebibytes(total.totalCopied) / total.appends, mebibytes(total.maxCopied),
                mebibytes(total.totalRebuild) / total.appends);
    const Summary conversion = summaryOf(conversionMs);
    std::printf("RGB32 copy of each frame, not made by the stitcher: median %.2f ms, max %.2f ms\n", conversion.median,
                conversion.max);
    return true;
}

// One scrolling capture of `ticks` grabs on the session's own timer; prints one line.
bool measureSession(TimedApplication& application, const QImage& page, int frameHeight, int step, int ticks, int run)
{
    auto* engine = new ScrollingPageEngine(page, frameHeight, step);
    CrossPlatformManager facade(engine);
    ScrollPreviewImageProvider provider;
    QObject document;
    ScrollSession session(&facade, &provider);
    QTimer floorTimer;
    floorTimer.setInterval(ScrollSession::kTickIntervalMs);
    floorTimer.setTimerType(Qt::CoarseTimer);
    QObject::connect(&floorTimer, &QTimer::timeout, &floorTimer, [] {});

    QEventLoop loop;
    QList<double> resultDelays;
    QObject::connect(&session, &ScrollSession::capturedFramesChanged, &loop, [&] {
        if (session.capturedFrames() == 0)
            return;
        resultDelays.append(application.sinceTickStart());
        if (session.capturedFrames() >= ticks)
            loop.quit();
    });
    application.watch(&session, &floorTimer);
    floorTimer.start();
    session.start(&document, QRect(0, 0, page.width(), frameHeight), 0);
    QTimer::singleShot(ticks * ScrollSession::kTickIntervalMs * 4 + 5000, &loop, &QEventLoop::quit);
    loop.exec();
    floorTimer.stop();
    const QList<double> tickUs = application.tickMicroseconds();
    const QList<double> tickCpuUs = application.tickCpuMicroseconds();
    const QList<double> floorUs = application.floorMicroseconds();
    application.watch(nullptr, nullptr);

    const int expectedHeight = frameHeight + step * (ticks - 1);
    const QImage stitched = provider.requestImage(QStringLiteral("frame"), nullptr, QSize());
    if (session.capturedFrames() != ticks || session.stitchedHeight() != expectedHeight
        || stitched.convertToFormat(QImage::Format_ARGB32_Premultiplied) != page.copy(0, 0, page.width(), expectedHeight)) {
        std::fprintf(stderr, "Run %d: %d of %d grabs, stitched %d of %d rows, or the rows differ from the page\n", run,
                     session.capturedFrames(), ticks, session.stitchedHeight(), expectedHeight);
        return false;
    }
    session.cancel();

    const Summary gui = summaryOf(tickUs);
    const Summary cpu = summaryOf(tickCpuUs);
    const Summary floor = summaryOf(floorUs);
    std::printf("%-4d %6lld %10.1f %10.1f %10.1f %10.1f %10.1f %10.1f %10.1f %14.1f\n", run, qsizetype(tickUs.size()),
                gui.median, gui.p95, gui.max, cpu.p95, cpu.max, floor.median, floor.max, summaryOf(resultDelays).median);
    std::fflush(stdout);
    return true;
}

}

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication application(argc, argv);
    Logger::s_logLevel = Logger::Warn;
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Measures the stitcher and the scrolling capture session."));
    parser.addHelpOption();
    const QCommandLineOption stepOption(QStringLiteral("step"), QStringLiteral("Rows scrolled per frame."),
                                        QStringLiteral("rows"), QStringLiteral("120"));
    const QCommandLineOption capOption(QStringLiteral("cap"), QStringLiteral("Height cap of the stitched image."),
                                       QStringLiteral("rows"), QStringLiteral("16384"));
    const QCommandLineOption bucketOption(QStringLiteral("bucket"), QStringLiteral("Rows of stitched height per line."),
                                          QStringLiteral("rows"), QStringLiteral("2048"));
    const QCommandLineOption ticksOption(QStringLiteral("ticks"), QStringLiteral("Grabs per scrolling capture."),
                                         QStringLiteral("n"), QStringLiteral("40"));
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Scrolling captures per frame size."),
                                        QStringLiteral("n"), QStringLiteral("3"));
    const QCommandLineOption widthOption(QStringLiteral("width"), QStringLiteral("Only this frame width (1920 or 3840)."),
                                         QStringLiteral("pixels"));
    parser.addOptions({stepOption, capOption, bucketOption, ticksOption, runsOption, widthOption});
    parser.process(application);
    const int requestedTicks = std::clamp(parser.value(ticksOption).toInt(), 2, 400);
    const int runs = std::max(1, parser.value(runsOption).toInt());
    const int bucketRows = std::max(1, parser.value(bucketOption).toInt());

    // The session caps the stitched height at the renderer's texture limit: ask a window's renderer for it.
    QQuickWindow probe;
    probe.resize(64, 64);
    probe.show();
    QEventLoop ready;
    QObject::connect(&probe, &QQuickWindow::frameSwapped, &ready, &QEventLoop::quit);
    QTimer::singleShot(10000, &ready, &QEventLoop::quit);
    ready.exec();
    if (!GPUInfo::instance()->queryGPUCapabilities(&probe))
        std::printf("the renderer reported no texture limit: the session runs to the fallback\n");
    probe.hide();
    const int sessionCap = GPUInfo::instance()->logicalMaxTextureSize(1.0);

    bool correct = true;
    for (const int width : {1920, 3840}) {
        if (parser.isSet(widthOption) && parser.value(widthOption).toInt() != width)
            continue;
        const int frameHeight = width * 9 / 16;
        const int step = std::clamp(parser.value(stepOption).toInt(), 1, frameHeight - 81);
        const int cap = std::max(frameHeight, parser.value(capOption).toInt());
        for (const Page& kind : kPages) {
            correct = measureStitcher(kind, width, frameHeight, step, cap, bucketRows) && correct;

            // Enough grabs to reach the cap, unless fewer are asked for.
            const int ticks = parser.isSet(ticksOption) ? requestedTicks : std::max(2, (sessionCap - frameHeight) / step + 1);
            const int sessionStep = std::min(step, (sessionCap - frameHeight) / (ticks - 1));
            std::printf("\n== scrolling session, %s, %dx%d frames, %d grabs %d rows apart every %d ms (height cap %d)\n",
                        kind.name, width, frameHeight, ticks, sessionStep, ScrollSession::kTickIntervalMs, sessionCap);
            std::printf("%-4s %6s %10s %10s %10s %10s %10s %10s %10s %14s\n", "run", "ticks", "GUI med us",
                        "GUI p95 us", "GUI max us", "CPU p95 us", "CPU max us", "floor med", "floor max",
                        "result ms med");
            const QImage page = kind.make(width, frameHeight + sessionStep * (ticks - 1));
            bool sessionCorrect = true;
            for (int run = 1; run <= runs && sessionCorrect; ++run)
                sessionCorrect = measureSession(application, page, frameHeight, sessionStep, ticks, run);
            correct = correct && sessionCorrect;
        }
    }
    std::printf("\n\"rebuild\" is what repainting the whole image on every append would copy. GUI times are per tick"
                " on the GUI thread, wall clock and the thread's CPU time; the floor is an empty 120 ms timer tick; \"result ms\" is how long after its"
                " tick began its grab's result arrived.\n");
    return correct ? 0 : 1;
}
