/*
 * Plays the portal's side of a file dialog without showing one. Both exported slots go through
 * record(), which stores the call, works out the request path and queues respond(); that builds
 * the Response signal from what answer() last set. A test calls publish() first, then answer()
 * before the code under test opens its dialog, and reads calls afterwards. The event loop of this
 * object's thread must run for the signal to go out.
 */
#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

// One glob pattern of a portal filter, (us).
struct FakePortalGlob
{
    // In the portal's filter format 0 marks a glob pattern and 1 a MIME type.
    uint kind = 0;
    QString pattern;
};
Q_DECLARE_METATYPE(FakePortalGlob)

inline QDBusArgument& operator<<(QDBusArgument& argument, const FakePortalGlob& glob)
{
    // The structure brackets make the two fields one (us) value; the reading operator must take
    // them in the same order.
    argument.beginStructure();
    argument << glob.kind << glob.pattern;
    argument.endStructure();
    return argument;
}

inline const QDBusArgument& operator>>(const QDBusArgument& argument, FakePortalGlob& glob)
{
    argument.beginStructure();
    argument >> glob.kind >> glob.pattern;
    argument.endStructure();
    return argument;
}

// Stands in for the desktop portal's file chooser on the bus at an address, through a connection of its
// own: records each call and answers it, a turn later, with the Response on the request object the
// caller's handle token names.
class FakeFileChooserPortal : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.FileChooser")

public:
    struct Call
    {
        QString method;
        QString title;
        QVariantMap options;
    };

    explicit FakeFileChooserPortal(const QString& busAddress)
        : m_bus(QDBusConnection::connectToBus(busAddress, connectionName()))
    {
        // QtDBus needs the type registered before respond() can open an array of it.
        qDBusRegisterMetaType<FakePortalGlob>();
    }

    ~FakeFileChooserPortal() override
    {
        // disconnectFromBus() drops the name from Qt's list; the link itself closes when the last
        // QDBusConnection for it, such as m_bus, is gone.
        m_bus.unregisterService(serviceName());
        QDBusConnection::disconnectFromBus(connectionName());
    }

    bool publish()
    {
        // The object comes before the name, so a client that waits for the name finds the object
        // already there.
        return m_bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), this,
                                    QDBusConnection::ExportAllSlots)
               && m_bus.registerService(serviceName());
    }

    static QString serviceName() { return QStringLiteral("org.freedesktop.portal.Desktop"); }

    // The next answer: the response code, the chosen file's URI and the label of the filter chosen.
    void answer(uint response, const QString& uri, const QString& filterLabel = {})
    {
        // These values stay in force for later calls too, and are read when respond() runs, not
        // when the call arrives.
        m_response = response;
        m_uri = uri;
        m_filterLabel = filterLabel;
    }

    QList<Call> calls;

public slots:
    QDBusObjectPath SaveFile(const QString& parent, const QString& title, const QVariantMap& options)
    {
        return record(QStringLiteral("SaveFile"), parent, title, options);
    }

    QDBusObjectPath OpenFile(const QString& parent, const QString& title, const QVariantMap& options)
    {
        return record(QStringLiteral("OpenFile"), parent, title, options);
    }

private:
    QDBusObjectPath record(const QString& method, const QString&, const QString& title, const QVariantMap& options)
    {
        calls.append({method, title, options});
        // The request path holds the caller's unique bus name without its colon and with dots as
        // underscores: ":1.42" with token "t1" gives ".../request/1_42/t1". message() is valid
        // only while the D-Bus call is being handled.
        QString sender = message().service().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                                 .arg(sender, options.value(QStringLiteral("handle_token")).toString());
        // The zero timer fires after this slot has returned, so the reply with the path leaves
        // before the signal.
        QTimer::singleShot(0, this, [this, path] { respond(path); });
        return QDBusObjectPath(path);
    }

    void respond(const QString& path)
    {
        QVariantMap results;
        if (!m_uri.isEmpty())
            results.insert(QStringLiteral("uris"), QStringList{m_uri});
        if (!m_filterLabel.isEmpty()) {
            // Builds the (sa(us)) value of a filter: its label, then an array that here holds a
            // single "*" glob.
            QDBusArgument filter;
            filter.beginStructure();
            filter << m_filterLabel;
            filter.beginArray(QMetaType::fromType<FakePortalGlob>());
            filter << FakePortalGlob{0, QStringLiteral("*")};
            filter.endArray();
            filter.endStructure();
            results.insert(QStringLiteral("current_filter"), QVariant::fromValue(filter));
        }
        QDBusMessage signal =
            QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        signal << m_response << results;
        m_bus.send(signal);
    }

    static QString connectionName() { return QStringLiteral("fake-file-chooser-portal"); }

    QDBusConnection m_bus;
    // Code 1 means the user cancelled, so a portal that was given no answer reports a cancelled
    // dialog.
    uint m_response = 1;
    QString m_uri;
    QString m_filterLabel;
};
