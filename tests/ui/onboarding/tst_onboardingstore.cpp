/*
 * Runs the onboardingstore QML tests against loopback servers instead of the network.
 * Setup::prepare() builds the probe and the file cache, expose() hands them to the engine's root
 * context as plain pointers together with the counting network factory, and finish() destroys
 * them, so the three must run in that order. A test scripts an answer through the probe, lets the
 * QML under test act, then reads back the requests the server received, the addresses opened and
 * the log lines. The factory is shared: the engine's managers add to its counter and the probe
 * reads it.
 */
#include "animationclockcontrol.h"
#include "logprobe.h"
#include "loopbackhttpserver.h"
#include "quicktestsetup.h"
#include "remotefilecache.h"
#include "selfsignedtlsserver.h"
#include "urlcatcher.h"

#include <QNetworkAccessManager>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlNetworkAccessManagerFactory>
#include <QFile>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QVariantMap>
#include <QtQuickTest>

#include <atomic>

// Counts every request that the engine's network access managers create.
class CountingNetworkAccessFactory : public QQmlNetworkAccessManagerFactory
{
public:
    // Atomic because the QML engine may use the factory from more than one thread, so several
    // managers can add to this one total while a test reads it.
    std::atomic<int> requests{0};

    QNetworkAccessManager* create(QObject* parent) override { return new CountingManager(this, parent); }

private:
    class CountingManager : public QNetworkAccessManager
    {
    public:
        CountingManager(CountingNetworkAccessFactory* factory, QObject* parent)
            : QNetworkAccessManager(parent)
            , m_factory(factory)
        {
        }

    protected:
        QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request,
                                     QIODevice* data) override
        {
            // Counted before the request is passed on, so a request that is later refused or fails
            // counts as well.
            ++m_factory->requests;
            return QNetworkAccessManager::createRequest(operation, request, data);
        }

    private:
        CountingNetworkAccessFactory* m_factory;
    };
};

// The store's and the sign-up endpoint's stand-ins: a scripted loopback server, a closed port and a
// self-signed TLS server, with the requests the engine made and the UI logger's lines.
class StoreProbe : public AnimationClockControl
{
    Q_OBJECT

public:
    explicit StoreProbe(CountingNetworkAccessFactory* factory)
        : m_factory(factory)
    {
        if (!m_server.listen() || !m_tls.listen())
            qFatal("Cannot start the loopback servers: %s", qPrintable(m_tls.errorString()));
        // Listening without a port number lets the system pick a free one. The listener is local,
        // so the port is given up when the constructor returns and connections to it are then
        // refused, unless something else takes it.
        QTcpServer closed;
        if (!closed.listen(QHostAddress::LocalHost))
            qFatal("Cannot reserve a loopback port");
        // Fixture files at their paths; every other request gets the scripted answer.
        m_server.setHandler([this](const LoopbackHttpServer::Request& request) {
            // reply() and serve() change the same members under this lock. The lookup takes the
            // whole path as its key and returns a copy; until the first reply(), the fallback is a
            // default-constructed answer.
            QMutexLocker lock(&m_mutex);
            return m_files.value(request.path(), m_reply);
        });
        // The port has to be read while the listener is open, as serverPort() gives 0 once it is
        // closed.
        m_closedAddress = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
    }

    Q_INVOKABLE QString address() const { return m_server.address(); }
    Q_INVOKABLE QString closedAddress() const { return m_closedAddress; }
    Q_INVOKABLE QString tlsAddress() const { return m_tls.address(); }
    Q_INVOKABLE int tlsReceivedBytes() const { return int(m_tls.receivedData().size()); }
    Q_INVOKABLE int engineRequests() const { return m_factory->requests.load(); }

    // Every request gets this answer; a content length above the body's keeps the answer unfinished.
    Q_INVOKABLE void reply(int status, const QString& body, int delayMs = 0, int contentLength = -1)
    {
        LoopbackHttpServer::Reply reply;
        reply.status = status;
        reply.body = body.toUtf8();
        reply.delayMs = delayMs;
        reply.contentLength = contentLength;
        reply.headers.append(std::pair<QByteArray, QByteArray>("Content-Type", "application/json"));
        // Locked only once the answer is complete, so the handler sees either the whole old one or
        // the whole new one. Clearing the requests keeps those of an earlier step out of
        // requests(); files added by serve() stay in place.
        QMutexLocker lock(&m_mutex);
        m_reply = reply;
        m_server.clearRequests();
    }

    // Serves a file of the test's folder at a path of the server; its address.
    Q_INVOKABLE QString serve(const QString& path, const QString& fixture)
    {
        QFile file(QStringLiteral(QUICK_TEST_SOURCE_DIR "/") + fixture);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("Cannot read the fixture %s", qPrintable(fixture));
        LoopbackHttpServer::Reply reply;
        reply.body = file.readAll();
        QMutexLocker lock(&m_mutex);
        // A second call for the same path replaces the file. The path is both the lookup key and
        // the tail of the returned address, with no separator added between them.
        m_files.insert(path, reply);
        return m_server.address() + path;
    }

    // {method, target, accept, contentType, body} of each request the server received.
    Q_INVOKABLE QVariantList requests() const
    {
        QVariantList list;
        for (const LoopbackHttpServer::Request& request : m_server.requests()) {
            list.append(QVariantMap{{QStringLiteral("method"), QString::fromLatin1(request.method)},
                                    {QStringLiteral("target"), QString::fromLatin1(request.target)},
                                    {QStringLiteral("accept"), QString::fromLatin1(request.header("Accept"))},
                                    {QStringLiteral("contentType"), QString::fromLatin1(request.header("Content-Type"))},
                                    {QStringLiteral("body"), QString::fromUtf8(request.body)}});
        }
        return list;
    }

    // The https addresses handed to the desktop, in order, forgotten once read.
    Q_INVOKABLE QStringList takeOpenedUrls()
    {
        QStringList urls;
        // The exchange leaves an empty list behind, so a second call returns only what was opened
        // since the first.
        for (const QUrl& url : std::exchange(m_desktop.opened, {}))
            urls.append(url.toString());
        return urls;
    }

    Q_INVOKABLE void startLog() { m_log.start(); }
    Q_INVOKABLE QStringList logLines(const QString& category) const { return m_log.linesOf(category); }
    Q_INVOKABLE void clearLog() { m_log.clear(); }

private:
    CountingNetworkAccessFactory* m_factory;
    // Declared, like the answer and the files it guards, before the server: members are destroyed
    // in reverse order, so the handler's data outlives the server that calls it.
    QMutex m_mutex;
    LoopbackHttpServer::Reply m_reply;
    QHash<QString, LoopbackHttpServer::Reply> m_files;
    LoopbackHttpServer m_server;
    SelfSignedTlsServer m_tls;
    QString m_closedAddress;
    LogProbe m_log;
    UrlCatcher m_desktop{QStringLiteral("https")};
};

class Setup : public QuickTestSetup
{
    Q_OBJECT

protected:
    void prepare() override
    {
        // Set before the file cache is constructed, so that cache locations Qt takes from the
        // environment from here on lie in the temporary folder, which is removed with this object.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_cache.path()));
        m_probe = std::make_unique<StoreProbe>(&m_factory);
        m_fileCache = std::make_unique<RemoteFileCache>();
    }
    void expose(QQmlEngine* engine) override
    {
        // The engine does not take ownership of the factory, and managers made before this call
        // would go uncounted.
        engine->setNetworkAccessManagerFactory(&m_factory);
        engine->rootContext()->setContextProperty(QStringLiteral("probe"), m_probe.get());
        engine->rootContext()->setContextProperty(QStringLiteral("remoteFileCache"), m_fileCache.get());
    }
    void finish() override
    {
        m_fileCache.reset();
        m_probe.reset();
    }

private:
    QTemporaryDir m_cache;
    // Declared before the probe, which keeps a plain pointer to it.
    CountingNetworkAccessFactory m_factory;
    std::unique_ptr<StoreProbe> m_probe;
    std::unique_ptr<RemoteFileCache> m_fileCache;
};

QUICK_TEST_MAIN_WITH_SETUP(onboardingstore, Setup)
#include "tst_onboardingstore.moc"
