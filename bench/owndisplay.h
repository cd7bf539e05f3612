#pragma once

// What the benchmarks that run the real program share: an Xvfb server (1920x1080 unless told) with
// openbox of their own, an X connection told of every window mapped or unmapped on the root, memory of a process
// and medians.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>
#include <QVariantMap>
#include <QThread>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// Fresh HOME, XDG folders and settings for one run of the program, seeded so that only the splash
// shows at start-up; every log level written.
class ProgramFolders
{
public:
    ProgramFolders()
    {
        for (const char* name : {"home", "config", "data", "cache", "runtime"})
            QDir(m_folder.path()).mkpath(QLatin1String(name));
        QFile::setPermissions(path("runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        seed({{QStringLiteral("legal/accepted"), true},
              {QStringLiteral("onboarding/dontShowAgain"), true},
              {QStringLiteral("changelog/lastSeenBuild"), QStringLiteral("1875")}});
    }

    QString path(const char* name) const { return m_folder.filePath(QLatin1String(name)); }

    void seed(const QVariantMap& values) const
    {
        QSettings settings(path("config/orvendale/kestrelio.conf"), QSettings::IniFormat);
        for (auto it = values.begin(); it != values.end(); ++it)
            settings.setValue(it.key(), it.value());
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), path("home"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path("config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), path("data"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), path("cache"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), path("runtime"));
        environment.insert(QStringLiteral("KESTRELIO_LOG_LEVEL"), QStringLiteral("DEBUG"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        return environment;
    }

private:
    QTemporaryDir m_folder;
};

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

    // `screen` is Xvfb's size and depth of screen 0.
    bool start(const QString& screen = QStringLiteral("1920x1080x24"))
    {
        m_server.start(QStringLiteral("Xvfb"),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                        screen, QStringLiteral("-nolisten"), QStringLiteral("tcp"),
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

    // Runs this program again on the display with `childVariable` set to its name and `extra` added to the
    // environment, its output forwarded; whether it ended with status 0.
    bool runChild(const char* childVariable, const QProcessEnvironment& extra = {}) const
    {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(childVariable), QString::fromLatin1(m_name));
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(m_name));
        environment.insert(extra);
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
        return child.waitForFinished(-1) && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
    }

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
        for (const Change& change : changes()) {
            if (change.mapped)
                titles.append(change.title);
        }
        return titles;
    }

    struct Change
    {
        bool mapped = false;
        QString title;
    };

    // Each window mapped or unmapped on the root since the last call, with the title in its tree.
    QList<Change> changes()
    {
        QList<Change> found;
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            const quint8 type = event->response_type & 0x7f;
            if (type == XCB_MAP_NOTIFY) {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                if (map->event == m_root)
                    found.append({true, titleIn(map->window, 3)});
            } else if (type == XCB_UNMAP_NOTIFY) {
                const auto* unmap = reinterpret_cast<xcb_unmap_notify_event_t*>(event);
                if (unmap->event == m_root)
                    found.append({false, titleIn(unmap->window, 3)});
            }
            std::free(event);
        }
        return found;
    }

    xcb_connection_t* connection() const { return m_connection; }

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

// A display of its own that openbox manages, with the benchmark's watch on it. start() says on standard
// error what failed.
class ManagedDisplay
{
public:
    // `screen` is Xvfb's size and depth of screen 0.
    bool start(const QString& screen = QStringLiteral("1920x1080x24"))
    {
        if (!m_display.start(screen)) {
            QTextStream(stderr) << "Xvfb or openbox did not start\n";
            return false;
        }
        m_watch = std::make_unique<MapWatch>();
        if (!m_watch->isValid() || !m_watch->waitForWindowManager()) {
            QTextStream(stderr) << "no window manager on " << m_display.name() << "\n";
            return false;
        }
        return true;
    }

    MapWatch& watch() { return *m_watch; }
    QByteArray name() const { return m_display.name(); }

private:
    // The watch lets go of the server before it stops.
    OwnDisplay m_display;
    std::unique_ptr<MapWatch> m_watch;
};

// Rss and Pss of a running process, in MiB.
inline std::optional<std::pair<double, double>> memoryOf(qint64 pid)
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

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}
