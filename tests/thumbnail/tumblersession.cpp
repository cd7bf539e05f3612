/*
 * Runs a dbus-daemon and tumblerd as child processes and gathers the outcome of thumbnail requests
 * for a test. start() must succeed before queue() or supportedMimeTypes(), since it opens
 * m_connection, which both call through. queue() returns just a handle; the results arrive later
 * as D-Bus signals, which the slots store in m_readyUris, m_failedUris and m_finished. Those slots
 * need a running event loop, so a caller has to process events before it looks at the results.
 */
#include "tumblersession.h"

#include "privatesessionbus.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

namespace {
const QString kTumbler = QStringLiteral("/usr/lib/x86_64-linux-gnu/tumbler-1/tumblerd");
const QString kService = QStringLiteral("org.freedesktop.thumbnails.Thumbnailer1");
const QString kPath = QStringLiteral("/org/freedesktop/thumbnails/Thumbnailer1");
const QString kConnectionName = QStringLiteral("tumbler-session");
const QStringList kFolders = {QStringLiteral("home"), QStringLiteral("cache"), QStringLiteral("data"),
                              QStringLiteral("config"), QStringLiteral("runtime")};
}

// m_root is declared before m_dataHome, so the temporary folder exists when its path is taken
// here. m_connection has no default constructor and stays a disconnected placeholder until start()
// replaces it.
TumblerSession::TumblerSession(const QString& prefix, const QString& dataHome, QObject* parent)
    : QObject(parent)
    , m_prefix(prefix)
    , m_dataHome(dataHome.isEmpty() ? m_root.filePath(QStringLiteral("data")) : dataHome)
    , m_connection(kConnectionName)
{
}

TumblerSession::~TumblerSession()
{
    QDBusConnection::disconnectFromBus(kConnectionName);
    // Tumbler goes before the bus it depends on. Waiting for both matters because m_root,
    // destroyed after this body, deletes the folder they work in.
    for (QProcess* process : {&m_tumbler, &m_bus}) {
        process->kill();
        process->waitForFinished(5000);
    }
}

QString TumblerSession::cacheHome() const
{
    return m_root.filePath(QStringLiteral("cache"));
}

QProcessEnvironment TumblerSession::environment() const
{
    // Begins empty instead of copying the system environment, so tumbler gets just the variables
    // set below. m_address must already be filled in, which is why start() calls this after
    // choosing the socket path.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("HOME"), m_root.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), cacheHome());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_dataHome);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_root.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_root.filePath(QStringLiteral("runtime")));
    // The prefix is listed ahead of the system folders: "/opt/x" gives "/opt/x/share:/usr/share".
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), m_prefix + QStringLiteral("/share:/usr/share"));
    environment.insert(QStringLiteral("PATH"), m_prefix + QStringLiteral("/bin:/usr/bin:/bin"));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    return environment;
}

bool TumblerSession::start(QString* error)
{
    if (!QFile::exists(kTumbler)) {
        *error = QStringLiteral("tumbler is not installed");
        return false;
    }
    for (const QString& folder : kFolders)
        QDir(m_root.path()).mkpath(folder);
    // The XDG rules want the runtime folder open to its owner alone, mode 0700.
    QFile::setPermissions(m_root.filePath(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_address = QStringLiteral("unix:path=") + m_root.filePath(QStringLiteral("bus"));
    m_bus.start(QStringLiteral("dbus-daemon"), privateSessionBusArguments() << QStringLiteral("--address=") + m_address);
    const QDeadlineTimer busDeadline(10000);
    // Connecting before the daemon has made its socket would fail. On a timeout the loop just
    // ends, and the connection check below reports the error.
    while (!QFile::exists(m_root.filePath(QStringLiteral("bus"))) && !busDeadline.hasExpired())
        QThread::msleep(20);
    m_connection = QDBusConnection::connectToBus(m_address, kConnectionName);
    if (!m_connection.isConnected()) {
        *error = QStringLiteral("cannot reach the private bus: ") + m_connection.lastError().message();
        return false;
    }
    m_tumbler.setProcessEnvironment(environment());
    m_tumbler.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_tumbler.start(kTumbler, {});
    const QDeadlineTimer deadline(15000);
    while (!m_connection.interface()->isServiceRegistered(kService) && !deadline.hasExpired())
        QThread::msleep(50);
    // The loop ends on success or after 15 seconds, so the name is looked up once more to tell
    // which.
    if (!m_connection.interface()->isServiceRegistered(kService)) {
        *error = QStringLiteral("tumbler did not take its bus name");
        return false;
    }
    // Subscribing before start() returns means that the signals of a later queue() call are not
    // missed.
    m_connection.connect(kService, kPath, kService, QStringLiteral("Ready"), this,
                         SLOT(onReady(uint, QStringList)));
    m_connection.connect(kService, kPath, kService, QStringLiteral("Error"), this,
                         SLOT(onError(uint, QStringList, int, QString)));
    m_connection.connect(kService, kPath, kService, QStringLiteral("Finished"), this, SLOT(onFinished(uint)));
    return true;
}

uint TumblerSession::queue(const QString& uri, const QString& mimeType)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Queue"));
    // The two lists pair up by index. The last argument has to be unsigned: a plain 0 would be
    // sent as a signed D-Bus integer, which the method's signature does not accept.
    call << QStringList{uri} << QStringList{mimeType} << QStringLiteral("normal") << QStringLiteral("default") << 0u;
    const QDBusReply<uint> reply = m_connection.call(call, QDBus::Block, 10000);
    return reply.isValid() ? reply.value() : 0;
}

QStringList TumblerSession::supportedMimeTypes()
{
    const QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("GetSupported"));
    const QDBusMessage reply = m_connection.call(call, QDBus::Block, 10000);
    // The second of the two returned lists holds the MIME types. An error reply does not have two
    // arguments, so a failed call gives an empty list.
    return reply.arguments().size() == 2 ? reply.arguments().at(1).toStringList() : QStringList();
}

void TumblerSession::onReady(uint, const QStringList& uris)
{
    // The handle is ignored, so URIs of all requests pile up in one list, and one reported twice
    // appears twice.
    m_readyUris.append(uris);
}

void TumblerSession::onError(uint, const QStringList& uris, int, const QString&)
{
    m_failedUris.append(uris);
}

void TumblerSession::onFinished(uint handle)
{
    m_finished.insert(handle);
}
