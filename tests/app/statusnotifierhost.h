/*
 * Plays the panel's side of a tray icon over D-Bus. start() puts the watcher on the session bus,
 * an application's registration call stores its bus name and path, and the property, menu and
 * click calls are then addressed with these, so waitForItem() has to succeed first. Menu replies
 * are decoded recursively into a tree of value nodes that tests can search. Signals from the item
 * raise counters as the event loop runs.
 */
#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTest>
#include <QVariantMap>

// One entry of an exported menu as a host reads it from GetLayout.
struct DBusMenuNode
{
    // The menu's root has id 0, so 0 on a node returned by find() can stand for "no such entry".
    int id = 0;
    QVariantMap properties;
    QList<DBusMenuNode> children;

    QString label() const { return properties.value(QStringLiteral("label")).toString(); }
    QString type() const { return properties.value(QStringLiteral("type")).toString(); }
    bool isSeparator() const { return type() == QLatin1String("separator"); }
    // An exporter may leave out a property that has its default value, so a missing "visible" or
    // "enabled" counts as true.
    bool visible() const { return properties.value(QStringLiteral("visible"), true).toBool(); }
    bool enabled() const { return properties.value(QStringLiteral("enabled"), true).toBool(); }
    bool isSubmenu() const
    {
        return properties.value(QStringLiteral("children-display")).toString() == QLatin1String("submenu");
    }
    QByteArray iconData() const { return properties.value(QStringLiteral("icon-data")).toByteArray(); }

    // The key combinations of the item's shortcut: [["Super", "Shift", "2"]].
    QList<QStringList> shortcut() const
    {
        QList<QStringList> combinations;
        const QVariant value = properties.value(QStringLiteral("shortcut"));
        // A nested string list reaches us still undecoded, as a QDBusArgument, and is unpacked
        // here. An entry without a shortcut gives an empty list.
        if (value.canConvert<QDBusArgument>()) {
            const QDBusArgument argument = value.value<QDBusArgument>();
            argument >> combinations;
        }
        return combinations;
    }

    // The visible entries, separators as "-", submenus by their label.
    QStringList visibleLabels() const
    {
        // Covers the direct children only; the entries inside a submenu do not appear.
        QStringList labels;
        for (const DBusMenuNode& child : children) {
            if (child.visible())
                labels.append(child.isSeparator() ? QStringLiteral("-") : child.label());
        }
        return labels;
    }

    // The first entry of that label at any depth, or an empty node.
    DBusMenuNode find(const QString& text) const
    {
        for (const DBusMenuNode& child : children) {
            if (child.label() == text)
                return child;
            // Depth first: a child's whole subtree is searched before its next sibling, so a match
            // nested in the first submenu wins over a top-level one further down.
            const DBusMenuNode found = child.find(text);
            if (found.id != 0)
                return found;
        }
        return {};
    }
};

// Reads one (id, properties, children) structure. The order of the reads has to follow the wire
// format, and each begin call needs its matching end call.
inline const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuNode& node)
{
    argument.beginStructure();
    argument >> node.id >> node.properties;
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        DBusMenuNode childNode;
        // Children travel as variants, each wrapping a structure of the same shape, so the
        // operator calls itself; a child without children ends the recursion with an empty array.
        child.variant().value<QDBusArgument>() >> childNode;
        node.children.append(childNode);
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}

// A StatusNotifierWatcher of the test's own that is also the tray host: it takes the item's registration,
// then reads the item's properties and menu and sends what a panel sends. Runs on the test's session bus.
class StatusNotifierHost : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)

public:
    static inline const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
    static inline const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
    static inline const QString kMenuInterface = QStringLiteral("com.canonical.dbusmenu");

    ~StatusNotifierHost() override { stop(); }

    bool start()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        // The object is exported before the name is claimed, so whoever sees the watcher's name
        // appear can already call it. If the export fails, the name is not requested.
        return bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), this,
                                  QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties
                                      | QDBusConnection::ExportAllSignals)
            && bus.registerService(kWatcherService);
    }

    void stop()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterService(kWatcherService);
        bus.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
    }

    // Constant, as the test is itself the host: an item that checks for a host before it registers
    // finds one.
    bool isHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList registeredItems() const { return m_items; }

    // The item's bus name and object path once it has registered.
    QString itemService() const { return m_itemService; }
    QString itemPath() const { return m_itemPath; }
    // Counts every registration call, so a repeated one by the same item shows up as 2.
    int registrations() const { return m_registrations; }

    bool waitForItem(int timeoutMs = 20000)
    {
        // qWaitFor keeps processing events, which lets the incoming registration call reach its
        // slot while the test waits.
        return QTest::qWaitFor([this] { return !m_itemService.isEmpty(); }, timeoutMs);
    }

    QVariant itemProperty(const QString& name) const
    {
        QDBusMessage call = QDBusMessage::createMethodCall(m_itemService, m_itemPath,
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        call << kItemInterface << name;
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
        // An error reply or one without arguments becomes an invalid QVariant, which callers see
        // as an empty value after conversion.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return reply.arguments().constFirst().value<QDBusVariant>().variant();
    }

    // The title of the item's tool tip, a (icon name, pixmaps, title, text) structure.
    QString toolTipTitle() const
    {
        const QDBusArgument toolTip = itemProperty(QStringLiteral("ToolTip")).value<QDBusArgument>();
        QString iconName;
        QString title;
        toolTip.beginStructure();
        toolTip >> iconName;
        // The pixmaps are read and dropped: the fields can only be read in sequence, and the title
        // comes after this array.
        toolTip.beginArray();
        while (!toolTip.atEnd()) {
            int width = 0;
            int height = 0;
            QByteArray pixels;
            toolTip.beginStructure();
            toolTip >> width >> height >> pixels;
            toolTip.endStructure();
        }
        toolTip.endArray();
        toolTip >> title;
        toolTip.endStructure();
        return title;
    }

    // The largest of the item's pixmaps (ARGB32 in network byte order), null when it has none.
    QImage iconImage() const
    {
        const QDBusArgument pixmaps = itemProperty(QStringLiteral("IconPixmap")).value<QDBusArgument>();
        QImage largest;
        pixmaps.beginArray();
        while (!pixmaps.atEnd()) {
            int width = 0;
            int height = 0;
            QByteArray pixels;
            pixmaps.beginStructure();
            pixmaps >> width >> height >> pixels;
            pixmaps.endStructure();
            // Keeps a pixmap only if it is wider than the best so far and its data has the exact
            // size, 22 x 22 x 4 = 1936 bytes for a 22 pixel icon. The check on the size keeps the
            // loops below within the buffer.
            if (width <= largest.width() || pixels.size() != width * height * 4)
                continue;
            largest = QImage(width, height, QImage::Format_ARGB32);
            const auto* bytes = reinterpret_cast<const uchar*>(pixels.constData());
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    const uchar* p = bytes + (y * width + x) * 4;
                    // The bytes come as alpha, red, green, blue. Going through qRgba gives the
                    // right colour whatever the machine's byte order. In a 22 pixel wide icon,
                    // pixel (1, 2) starts at byte (2 * 22 + 1) * 4 = 180.
                    largest.setPixel(x, y, qRgba(p[1], p[2], p[3], p[0]));
                }
            }
        }
        pixmaps.endArray();
        return largest;
    }

    QString menuPath() const { return itemProperty(QStringLiteral("Menu")).value<QDBusObjectPath>().path(); }

    // The whole menu, as GetLayout(0, -1, []) gives it.
    DBusMenuNode layout() const
    {
        DBusMenuNode root;
        const QDBusMessage reply = callMenu(QStringLiteral("GetLayout"), {0, -1, QStringList()});
        // A good reply holds the layout's revision and then the root structure. With anything else
        // the node stays empty, with id 0 and no children.
        if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 2)
            reply.arguments().at(1).value<QDBusArgument>() >> root;

        return root;
    }

    // A submenu as a host reads it when it opens it.
    DBusMenuNode openSubmenu(const QString& label) const
    {
        // The entry is announced first, since a menu may be filled only when it is about to show.
        // The layout is then fetched afresh on each try until the submenu has children; after 3 s
        // without any, the result is an empty node.
        const int id = layout().find(label).id;
        aboutToShow(id);
        DBusMenuNode submenu;
        const bool filled = QTest::qWaitFor([&] {
            submenu = layout().find(label);
            return !submenu.children.isEmpty();
        }, 3000);
        return filled ? submenu : DBusMenuNode{};
    }

    bool aboutToShow(int id) const
    {
        // True means that the call was answered without an error; the value inside the reply is
        // not looked at.
        return callMenu(QStringLiteral("AboutToShow"), {id}).type() == QDBusMessage::ReplyMessage;
    }

    bool click(int id) const
    {
        // The types matter as much as the values: the event's data has to go out as a D-Bus
        // variant, hence the QDBusVariant around the 0, and the time stamp as an unsigned 32-bit
        // number.
        const QVariantList arguments{id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(QVariant(0))),
                                     uint(QDateTime::currentSecsSinceEpoch())};
        return callMenu(QStringLiteral("Event"), arguments).type() == QDBusMessage::ReplyMessage;
    }

    // A host's left click on hosts that use Activate.
    bool activate() const
    {
        QDBusMessage call = QDBusMessage::createMethodCall(m_itemService, m_itemPath, kItemInterface,
                                                           QStringLiteral("Activate"));
        // The two numbers are the x and y of the click on the screen.
        call << 10 << 10;
        return QDBusConnection::sessionBus().call(call).type() == QDBusMessage::ReplyMessage;
    }

    // Both counters only go up, so a test compares with a value it noted earlier. One menu update
    // can add more than 1 to menuChangeCount, as two different signals feed it.
    int newIconCount = 0;
    int menuChangeCount = 0;

public slots:
    // The slot's name is the D-Bus method's name, so renaming it would break registration. QtDBus
    // fills in the message parameter itself; callers pass just the string.
    void RegisterStatusNotifierItem(const QString& service, const QDBusMessage& message)
    {
        // The item names either its bus name (path /StatusNotifierItem) or its object path on the caller.
        if (service.startsWith(QLatin1Char('/'))) {
            // With only a path given, the bus name is the sender's own, taken from the message.
            m_itemService = message.service();
            m_itemPath = service;
        } else {
            m_itemService = service;
            m_itemPath = QStringLiteral("/StatusNotifierItem");
        }
        // Replaces the list, so only the latest item is kept, as bus name and path joined:
        // ":1.42/StatusNotifierItem".
        m_items = {m_itemService + m_itemPath};
        ++m_registrations;
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.connect(m_itemService, m_itemPath, kItemInterface, QStringLiteral("NewIcon"), this,
                    SLOT(noteNewIcon()));
        // Asks the item for its menu path, which works only now that the service and path above
        // are set.
        const QString menu = menuPath();
        bus.connect(m_itemService, menu, kMenuInterface, QStringLiteral("LayoutUpdated"), this,
                    SLOT(noteMenuChange()));
        bus.connect(m_itemService, menu, kMenuInterface, QStringLiteral("ItemsPropertiesUpdated"), this,
                    SLOT(noteMenuChange()));
    }

    // Accepts the call and ignores it, as the host is already reported as registered.
    void RegisterStatusNotifierHost(const QString&) {}

signals:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierHostRegistered();

private slots:
    void noteNewIcon() { ++newIconCount; }
    void noteMenuChange() { ++menuChangeCount; }

private:
    QDBusMessage callMenu(const QString& method, const QVariantList& arguments) const
    {
        // The menu's path is looked up again for each call, so one menu call costs two blocking
        // round trips. The C++ type of each argument decides its D-Bus type: int, uint and
        // QStringList are not interchangeable here.
        QDBusMessage call = QDBusMessage::createMethodCall(m_itemService, menuPath(), kMenuInterface, method);
        call.setArguments(arguments);
        return QDBusConnection::sessionBus().call(call);
    }

    QString m_itemService;
    QString m_itemPath;
    QStringList m_items;
    int m_registrations = 0;
};
