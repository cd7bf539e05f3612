// Program start-up as a user meets it, on an Xvfb server of 1920x1080 with openbox that the benchmark
// starts itself: the real program started cold 10 times with fresh folders and settings seeded so that
// only the splash shows. Per start: spawn to the first window mapped (checked to be the splash), spawn
// to the first turn's prewarms done (their log lines), and RSS and PSS 8 s after spawn. The floor, in
// the same run: bench_startupfloor, a Qt Quick program with the same surface format and Qt modules
// that maps one window and hides it again.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

constexpr int kStarts = 10;
constexpr int kIdleAfterMs = 8000;
constexpr int kTimeoutMs = 30000;
constexpr double kPeerIdleMiB = 30.0;
const QString kProgram = QStringLiteral(KESTRELIO_EXECUTABLE);
const QString kFloor = QStringLiteral(FLOOR_EXECUTABLE);

// The server and its window manager, stopped when this goes.
class OwnDisplay
{
public:
    ~OwnDisplay()
    {
        for (QProcess* process : {&m_windowManager, &m_server}) {
            process->kill();
            process->waitForFinished(5000);
        }
    }

    bool start()
    {
        m_server.start(QStringLiteral("Xvfb"),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("1920x1080x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                        QStringLiteral("+extension"), QStringLiteral("GLX")});
        while (!m_server.canReadLine() && m_server.waitForReadyRead(10000)) {
        }
        const QByteArray number = m_server.readLine().trimmed();
        if (number.isEmpty())
            return false;
        m_name = ":" + number;
        qputenv("DISPLAY", m_name);
        m_windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        return m_windowManager.waitForStarted(5000);
    }

    QByteArray name() const { return m_name; }

private:
    QProcess m_server;
    QProcess m_windowManager;
    QByteArray m_name;
};

// The benchmark's own X connection, told of every window mapped on the root.
class MapWatch
{
public:
    MapWatch()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
    }

    ~MapWatch() { xcb_disconnect(m_connection); }

    bool isValid() const { return xcb_connection_has_error(m_connection) == 0; }

    // openbox announces itself on the root once it manages windows.
    bool waitForWindowManager()
    {
        const xcb_atom_t check = atom("_NET_SUPPORTING_WM_CHECK");
        for (int i = 0; i < 100; ++i) {
            xcb_get_property_reply_t* reply = xcb_get_property_reply(
                m_connection, xcb_get_property(m_connection, 0, m_root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
            const bool present = reply != nullptr && xcb_get_property_value_length(reply) > 0;
            std::free(reply);
            if (present) {
                QThread::msleep(500);
                return true;
            }
            QThread::msleep(100);
        }
        return false;
    }

    void discardEvents()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
            std::free(event);
    }

    // The title found in the tree of each window mapped on the root since the last call.
    QStringList mappedTitles()
    {
        QStringList titles;
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                if (map->event == m_root)
                    titles.append(titleIn(map->window, 3));
            }
            std::free(event);
        }
        return titles;
    }

private:
    xcb_atom_t atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(qstrlen(name)), name), nullptr);
        const xcb_atom_t value = reply != nullptr ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return value;
    }

    // The window's WM_NAME, or the first one among its descendants (a window manager's frame holds
    // the client).
    QString titleIn(xcb_window_t window, int depth)
    {
        xcb_get_property_reply_t* name = xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
        QString title;
        if (name != nullptr)
            title = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(name)),
                                      xcb_get_property_value_length(name));
        std::free(name);
        if (!title.isEmpty() || depth == 0)
            return title;
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr);
        if (tree == nullptr)
            return title;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree) && title.isEmpty(); ++i)
            title = titleIn(children[i], depth - 1);
        std::free(tree);
        return title;
    }

    xcb_connection_t* m_connection;
    xcb_window_t m_root = XCB_WINDOW_NONE;
};

struct StartCost
{
    double windowMs = 0;
    double readyMs = 0;
    double rssMiB = 0;
    double pssMiB = 0;
};

// Rss and Pss of a running process, in MiB.
std::optional<std::pair<double, double>> memoryOf(qint64 pid)
{
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!rollup.open(QIODevice::ReadOnly))
        return std::nullopt;
    double rss = -1;
    double pss = -1;
    for (const QByteArray& line : rollup.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 2 && fields.at(0) == "Rss:")
            rss = fields.at(1).toDouble() / 1024.0;
        else if (fields.size() >= 2 && fields.at(0) == "Pss:")
            pss = fields.at(1).toDouble() / 1024.0;
    }
    if (rss < 0 || pss < 0)
        return std::nullopt;
    return std::make_pair(rss, pss);
}

// One cold start: the program's first mapped window must carry `title`, and `readyLine` must be
// logged; nothing else may map before the window.
std::optional<StartCost> measureStart(MapWatch& watch, const QString& program, const QString& title,
                                      const QString& readyLine, QString* failure)
{
    QTemporaryDir folder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"home", "config", "data", "cache", "runtime"})
        QDir(folder.path()).mkpath(QLatin1String(name));
    QFile::setPermissions(folder.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    environment.insert(QStringLiteral("HOME"), folder.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), folder.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.filePath(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("KESTRELIO_LOG_LEVEL"), QStringLiteral("DEBUG"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    {
        QSettings settings(folder.filePath(QStringLiteral("config/orvendale/kestrelio.conf")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("legal/accepted"), true);
        settings.setValue(QStringLiteral("onboarding/dontShowAgain"), true);
        settings.setValue(QStringLiteral("changelog/lastSeenBuild"), QStringLiteral("1875"));
        // A later start: the login item was settled by an earlier one.
        settings.setValue(QStringLiteral("system/startWithSystem"), false);
    }

    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    watch.discardEvents();
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    StartCost cost;
    bool mapped = false;
    bool ready = false;
    QByteArray output;
    while (!(mapped && ready) && clock.elapsed() < kTimeoutMs && process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(1);
        output += process.readAll();
        if (!ready && output.contains(readyLine.toUtf8())) {
            ready = true;
            cost.readyMs = double(clock.nsecsElapsed()) / 1e6;
        }
        const QStringList titles = watch.mappedTitles();
        if (!mapped && !titles.isEmpty()) {
            if (titles.first() != title) {
                *failure = QStringLiteral("first window mapped was \"%1\", not \"%2\"").arg(titles.first(), title);
                return std::nullopt;
            }
            mapped = true;
            cost.windowMs = double(clock.nsecsElapsed()) / 1e6;
        }
    }
    if (!mapped || !ready) {
        *failure = QStringLiteral("%1 not seen within %2 ms; output:\n%3")
                       .arg(mapped ? QStringLiteral("\"") + readyLine + QStringLiteral("\"") : QStringLiteral("window"))
                       .arg(kTimeoutMs)
                       .arg(QString::fromLocal8Bit(output.right(2000)));
        return std::nullopt;
    }
    while (clock.elapsed() < kIdleAfterMs && process.state() != QProcess::NotRunning)
        process.waitForFinished(int(kIdleAfterMs - clock.elapsed()));
    const auto memory = process.state() == QProcess::Running ? memoryOf(process.processId()) : std::nullopt;
    process.kill();
    process.waitForFinished(5000);
    if (!memory) {
        *failure = QStringLiteral("the process was not running %1 ms after spawn").arg(kIdleAfterMs);
        return std::nullopt;
    }
    cost.rssMiB = memory->first;
    cost.pssMiB = memory->second;
    return cost;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

struct Series
{
    std::vector<double> window, ready, rss, pss;

    void add(const StartCost& cost)
    {
        window.push_back(cost.windowMs);
        ready.push_back(cost.readyMs);
        rss.push_back(cost.rssMiB);
        pss.push_back(cost.pssMiB);
    }
};

struct Subject
{
    QString program;
    QString title;
    QString readyLine;
    Series series;
};

// Floor and program take turns, so both meet the same load on the machine.
bool measureStarts(MapWatch& watch, std::vector<Subject*> subjects)
{
    for (int i = 0; i < kStarts; ++i) {
        for (Subject* subject : subjects) {
            QString failure;
            const std::optional<StartCost> cost =
                measureStart(watch, subject->program, subject->title, subject->readyLine, &failure);
            if (!cost) {
                QTextStream(stderr) << QFileInfo(subject->program).fileName() << ", start " << i + 1 << ": "
                                    << failure << "\n";
                return false;
            }
            subject->series.add(*cost);
        }
    }
    return true;
}

}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    OwnDisplay display;
    if (!display.start()) {
        QTextStream(stderr) << "Xvfb or openbox did not start\n";
        return 1;
    }
    MapWatch watch;
    if (!watch.isValid() || !watch.waitForWindowManager()) {
        QTextStream(stderr) << "no window manager on " << display.name() << "\n";
        return 1;
    }

    Subject floorSubject{kFloor, QStringLiteral("StartupFloor"), QStringLiteral("Floor window hidden"), {}};
    Subject programSubject{kProgram, QStringLiteral("Splash"), QStringLiteral("Created PreviewFolder window instance"),
                           {}};
    if (!measureStarts(watch, {&floorSubject, &programSubject}))
        return 1;
    const Series& floor = floorSubject.series;
    const Series& program = programSubject.series;

    QTextStream out(stdout);
    out.setRealNumberNotation(QTextStream::FixedNotation);
    out.setRealNumberPrecision(1);
    const double floorWindow = median(floor.window);
    const auto row = [&](const char* what, double value, double base, double goal, const char* unit) {
        out << qSetFieldWidth(44) << Qt::left << what << qSetFieldWidth(0) << value << " " << unit << "   floor "
            << base << " " << unit << "   " << value / base << "x (goal " << goal << "x)"
            << (value <= goal * base ? "" : "  MISSED") << "\n";
    };
    out << "kestrelio start-up, " << kStarts << " cold starts each, medians, Xvfb 1920x1080 with openbox\n";
    row("spawn to first window (splash) mapped", median(program.window), floorWindow, 1.3, "ms");
    row("spawn to first turn's prewarms done", median(program.ready), floorWindow, 2.5, "ms");
    row("RSS 8 s after spawn", median(program.rss), median(floor.rss), 1.5, "MiB");
    out << qSetFieldWidth(44) << Qt::left << "PSS 8 s after spawn" << qSetFieldWidth(0) << median(program.pss)
        << " MiB   floor " << median(floor.pss) << " MiB\n";
    out << "for scale: a resident peer's idle background process uses " << kPeerIdleMiB << " MiB on this machine\n";
    return 0;
}
