#pragma once

#include <QObject>
#include <QTimer>
#include <QtQml/qqml.h>

class QDBusServiceWatcher;

// Whether a tray host has been on the desktop during this run: a StatusNotifierWatcher on the session bus
// that reports a registered host, or an XEmbed tray owning _NET_SYSTEM_TRAY_S0. Qt decides once per run,
// when the first tray icon is made, whether it speaks StatusNotifierItem, so the icon is made only once
// a host is there; a host that starts after the program is followed by its bus name and the selection.
class TrayHostMonitor : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool hostSeen READ hostSeen NOTIFY hostSeenChanged)
    // The host seen first spoke StatusNotifierItem, as the icon then does: its menu goes over D-Bus, whose
    // host names the keys itself. Otherwise the menu is Qt's own, which writes the Super key "Meta".
    Q_PROPERTY(bool statusNotifierHost READ statusNotifierHost NOTIFY hostSeenChanged)
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit TrayHostMonitor(QObject* parent = nullptr);

    bool hostSeen() const { return m_hostSeen; }
    bool statusNotifierHost() const { return m_statusNotifierHost; }

signals:
    void hostSeenChanged();

private slots:
    void check();

private:
    static bool statusNotifierHostRegistered();
    static bool xembedTrayPresent();

    QDBusServiceWatcher* m_watcher = nullptr;
    QTimer m_selectionPoll;
    bool m_hostSeen = false;
    bool m_statusNotifierHost = false;
};
