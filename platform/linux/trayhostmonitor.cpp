/*
 * Looks for a tray host at construction and, until one is found, again on each bus signal and
 * timer tick. All of these lead to check(), which asks the session bus first and the X selection
 * second. The result is latched: a host that later goes away does not reset it.
 */
#include "linux/trayhostmonitor.h"

#include "logger.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>

#include <xcb/xcb.h>

namespace {

const QString kCategory = QStringLiteral("Tray");
const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
constexpr int kReadTimeoutMs = 500;
// An XEmbed tray announces itself only to clients that listen on the root window: look again this often.
constexpr int kSelectionPollMs = 2000;

}

TrayHostMonitor::TrayHostMonitor(QObject* parent)
    : QObject(parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        m_watcher = new QDBusServiceWatcher(kWatcherService, bus, QDBusServiceWatcher::WatchForRegistration, this);
        connect(m_watcher, &QDBusServiceWatcher::serviceRegistered, this, &TrayHostMonitor::check);
        // A watcher that comes up before its host announces the host afterwards.
        bus.connect(kWatcherService, kWatcherPath, kWatcherService, QStringLiteral("StatusNotifierHostRegistered"),
                    this, SLOT(check()));
    }
    m_selectionPoll.setInterval(kSelectionPollMs);
    connect(&m_selectionPoll, &QTimer::timeout, this, &TrayHostMonitor::check);
    // Any signal from this call is emitted before a user of the object can connect, so hostSeen()
    // has to be read first and the signal awaited only if it is false.
    check();
    if (!m_hostSeen) {
        KLOG_INFO(kCategory, QStringLiteral("No tray host (StatusNotifierWatcher or XEmbed tray) is running: the "
                                            "tray icon is unavailable until one starts"));
        m_selectionPoll.start();
    }
}

void TrayHostMonitor::check()
{
    // The bus connections outlive the first sighting; later calls end here, so hostSeenChanged is
    // emitted at most once.
    if (m_hostSeen)
        return;
    const bool statusNotifier = statusNotifierHostRegistered();
    if (!statusNotifier && !xembedTrayPresent())
        return;
    // Both flags are set before the signal, which notifies for both properties.
    m_hostSeen = true;
    m_statusNotifierHost = statusNotifier;
    m_selectionPoll.stop();
    KLOG_INFO(kCategory, QStringLiteral("A tray host is running"));
    emit hostSeenChanged();
}

bool TrayHostMonitor::statusNotifierHostRegistered()
{
    QDBusMessage get = QDBusMessage::createMethodCall(kWatcherService, kWatcherPath,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << kWatcherService << QStringLiteral("IsStatusNotifierHostRegistered");
    const QDBusMessage reply = QDBusConnection::sessionBus().call(get, QDBus::Block, kReadTimeoutMs);
    // Properties.Get returns its value inside a variant. An error or a timeout counts as no host,
    // and the next trigger asks again.
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
        && reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
}

bool TrayHostMonitor::xembedTrayPresent()
{
    // Null when Qt does not run on X11, as under Wayland; then only a StatusNotifier host can be
    // found.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (connection == nullptr)
        return false;
    static const QByteArray name = QByteArrayLiteral("_NET_SYSTEM_TRAY_S0");
    // The argument 1 means "only if it exists": the query does not create the atom, and yields
    // XCB_ATOM_NONE until some client has.
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, uint16_t(name.size()), name.constData()), nullptr);
    if (atom == nullptr)
        return false;
    const xcb_atom_t selection = atom->atom;
    free(atom);
    if (selection == XCB_ATOM_NONE)
        return false;
    // The atom outlives the tray that created it, so only a selection with an owner window proves
    // that a tray is running.
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    const bool owned = owner != nullptr && owner->owner != XCB_WINDOW_NONE;
    free(owner);
    return owned;
}
