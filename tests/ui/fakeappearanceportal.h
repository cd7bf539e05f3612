#pragma once

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QObject>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

// Stands in for the desktop portal's Settings interface on the bus at an address, through a connection of
// its own: answers Read for the appearance colour scheme and motion preference, and GNOME's animations
// setting, and announces changes with SettingChanged. It
// answers on a thread of its own, so that a blocking call from the test's thread gets its reply.
// Publishing and withdrawing return once the test's session bus connection has seen the change: Qt
// applies a name's owner changes in the order they arrive, so one still queued from an earlier
// withdrawal would otherwise overwrite the owner a new subscriber has just looked up, and the
// subscriber would drop every later signal of the portal.
class FakeAppearancePortal : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    explicit FakeAppearancePortal(const QString& busAddress)
        : m_bus(QDBusConnection::connectToBus(busAddress, connectionName()))
        , m_ownerSeen(std::make_unique<QDBusServiceWatcher>(serviceName(), QDBusConnection::sessionBus()))
    {
        QObject::connect(m_ownerSeen.get(), &QDBusServiceWatcher::serviceOwnerChanged, m_ownerSeen.get(),
                         [this](const QString&, const QString&, const QString& owner) { m_seenOwner = owner; });
        // A call answered after the watch's match rule was sent: the bus has the rule from here on.
        QDBusConnection::sessionBus().interface()->isServiceRegistered(serviceName());
        moveToThread(&m_thread);
        m_thread.start();
    }

    ~FakeAppearancePortal() override
    {
        withdraw();
        m_thread.quit();
        m_thread.wait();
        QDBusConnection::disconnectFromBus(connectionName());
    }

    bool publish()
    {
        return m_bus.registerObject(objectPath(), this, QDBusConnection::ExportAllSlots)
               && m_bus.registerService(serviceName()) && ownerSeen(m_bus.baseService());
    }

    void withdraw()
    {
        if (m_bus.unregisterService(serviceName()))
            ownerSeen(QString());
        m_bus.unregisterObject(objectPath());
    }

    // 0 no preference, 1 dark, 2 light. Announces the change when asked to.
    void setColorScheme(uint scheme, bool announce = true)
    {
        m_scheme.store(scheme);
        if (announce)
            announceSetting(QStringLiteral("color-scheme"), scheme);
    }

    // 0 no preference, 1 reduced motion. Announces the change when asked to.
    void setReducedMotion(uint motion, bool announce = true)
    {
        m_motion.store(motion);
        if (announce)
            announceSetting(QStringLiteral("reduced-motion"), motion);
    }

    // Whether the portal has the appearance "reduced-motion" key; older portals do not.
    void setHasReducedMotion(bool has) { m_hasMotion.store(has); }

    // GNOME's "enable-animations"; unset, the portal does not have it. Announces the change when asked to.
    void setAnimationsEnabled(bool enabled, bool announce = true)
    {
        m_animations.store(enabled ? 1 : 0);
        if (announce)
            announceSetting(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations"),
                            QVariant(enabled));
    }

    void forgetAnimations() { m_animations.store(-1); }

    static QString serviceName() { return QStringLiteral("org.freedesktop.portal.Desktop"); }
    static QString objectPath() { return QStringLiteral("/org/freedesktop/portal/desktop"); }

public slots:
    QDBusVariant Read(const QString& group, const QString& key)
    {
        // Read answers a variant inside a variant.
        const auto answer = [](const QVariant& value) { return QDBusVariant(QVariant::fromValue(QDBusVariant(value))); };
        const bool appearance = group == QLatin1String("org.freedesktop.appearance");
        if (appearance && key == QLatin1String("color-scheme"))
            return answer(m_scheme.load());
        if (appearance && key == QLatin1String("reduced-motion") && m_hasMotion.load())
            return answer(m_motion.load());
        if (group == QLatin1String("org.gnome.desktop.interface") && key == QLatin1String("enable-animations")
            && m_animations.load() >= 0)
            return answer(m_animations.load() == 1);
        sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("Requested setting not found"));
        return {};
    }

private:
    void announceSetting(const QString& key, uint value)
    {
        announceSetting(QStringLiteral("org.freedesktop.appearance"), key, QVariant(value));
    }

    void announceSetting(const QString& group, const QString& key, const QVariant& value)
    {
        QDBusMessage signal = QDBusMessage::createSignal(objectPath(), QStringLiteral("org.freedesktop.portal.Settings"),
                                                         QStringLiteral("SettingChanged"));
        signal << group << key << QVariant::fromValue(QDBusVariant(value));
        m_bus.send(signal);
    }

    static QString connectionName() { return QStringLiteral("fake-appearance-portal"); }

    bool ownerSeen(const QString& owner)
    {
        return QTest::qWaitFor([&] { return m_seenOwner == owner; }, 5000);
    }

    QDBusConnection m_bus;
    std::unique_ptr<QDBusServiceWatcher> m_ownerSeen;
    QString m_seenOwner;
    QThread m_thread;
    std::atomic<uint> m_scheme = 0;
    std::atomic<uint> m_motion = 0;
    std::atomic<bool> m_hasMotion = true;
    std::atomic<int> m_animations = -1;
};
