/*
 * Checks how the capture history shows a file or the save folder on a desktop with D-Bus. A
 * private bus daemon and a handler for file URLs catch the requests, so no real file manager is
 * involved. The bus and handler last for the whole run, while the temporary folder, settings and
 * document are made anew for each test.
 */
#include "capturehistorymodel.h"
#include "historytestsupport.h"
#include "settingsmanager.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

using namespace HistoryTest;

// Stands in for the desktop's file manager on a private session bus.
class FakeFileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public slots:
    // Both parameters are needed even though one is unused, since D-Bus calls are matched to slots
    // by their argument types.
    void ShowItems(const QStringList& uris, const QString& startupId)
    {
        Q_UNUSED(startupId)
        shown.append(uris);
    }

public:
    // One entry per call, so its size counts requests and not files.
    QList<QStringList> shown;
};

class UrlCatcher : public QObject
{
    Q_OBJECT

public slots:
    void open(const QUrl& url) { opened.append(url); }

public:
    QList<QUrl> opened;
};

class tst_FileBrowserReveal : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void revealsThroughTheFileManagerService();
    void opensTheFolderWithoutTheService();
    void openSaveDirectory();

private:
    QString m_busAddress;
    QProcess m_bus;
    UrlCatcher m_urls;
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<SettingsManager> m_settings;
    QString m_document;
};

void tst_FileBrowserReveal::initTestCase()
{
    // With --nofork the daemon stays the process that m_bus can terminate, and its address is
    // printed to standard output, where readLine() picks it up.
    m_bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    QVERIFY2(m_bus.waitForStarted(), "dbus-daemon is needed for this test");
    QVERIFY(m_bus.waitForReadyRead(10000));
    m_busAddress = QString::fromUtf8(m_bus.readLine()).trimmed();
    QVERIFY(!m_busAddress.isEmpty());
    // Before anything in this process has used the session bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_busAddress.toUtf8());
    // The first sessionBus() call opens the connection that later calls share, so the address had
    // to be set by now.
    QVERIFY(QDBusConnection::sessionBus().isConnected());
    // From here QDesktopServices::openUrl() calls UrlCatcher::open() for file URLs, finding the
    // slot by its name.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_urls, "open");
}

void tst_FileBrowserReveal::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    m_bus.terminate();
    m_bus.waitForFinished();
}

void tst_FileBrowserReveal::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir().mkpath(m_root->filePath(QStringLiteral("saves"))));
    m_settings = std::make_unique<SettingsManager>();
    m_settings->setSaveDirectory(m_root->filePath(QStringLiteral("saves")));
    // The space and the # are deliberate: both must be percent-encoded in a URI, and a bare #
    // would start a fragment.
    m_document = m_root->filePath(QStringLiteral("saves/my shot #1.kescapture"));
    QVERIFY(writeDocument(m_document));
    m_urls.opened.clear();
}

void tst_FileBrowserReveal::cleanup()
{
    m_settings.reset();
    m_root.reset();
}

void tst_FileBrowserReveal::revealsThroughTheFileManagerService()
{
    // A second, named connection makes the fake service a separate peer on the bus, although it
    // lives in the same process.
    QDBusConnection serviceSide = QDBusConnection::connectToBus(m_busAddress, QStringLiteral("file-manager"));
    FakeFileManager fileManager;
    QVERIFY(serviceSide.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager, QDBusConnection::ExportAllSlots));
    QVERIFY(serviceSide.registerService(QStringLiteral("org.freedesktop.FileManager1")));

    CaptureHistoryModel model(m_settings.get());
    // The history holds one document, so -1 and 1 are out of range and must send nothing. Only row
    // 0 accounts for the single request expected.
    model.revealInFinder(-1);
    model.revealInFinder(1);
    model.revealInFinder(0);
    // The call arrives through the event loop, so the check has to wait for it.
    QTRY_COMPARE(fileManager.shown.size(), 1);
    QCOMPARE(fileManager.shown.first(), QStringList{QUrl::fromLocalFile(m_document).toString(QUrl::FullyEncoded)});
    QVERIFY(fileManager.shown.first().first().contains(QStringLiteral("my%20shot%20%231.kescapture")));
    QCOMPARE(m_urls.opened, QList<QUrl>());

    // Gives up the name so that the next test finds no file manager on the shared bus.
    serviceSide.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
    QDBusConnection::disconnectFromBus(QStringLiteral("file-manager"));
}

void tst_FileBrowserReveal::opensTheFolderWithoutTheService()
{
    QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.freedesktop.FileManager1")));
    CaptureHistoryModel model(m_settings.get());
    model.revealInFinder(0);
    QTRY_COMPARE(m_urls.opened.size(), 1);
    // The fallback opens the containing folder, not the document itself.
    QCOMPARE(m_urls.opened.first(), QUrl::fromLocalFile(m_root->filePath(QStringLiteral("saves"))));
}

void tst_FileBrowserReveal::openSaveDirectory()
{
    CaptureHistoryModel model(m_settings.get());
    model.openSaveDirectory();
    QCOMPARE(m_urls.opened, QList<QUrl>{QUrl::fromLocalFile(m_root->filePath(QStringLiteral("saves")))});

    CaptureHistoryModel withoutSettings(nullptr);
    withoutSettings.openSaveDirectory();
    // Without settings there is no folder to open, so the count stays at the 1 left by the first
    // model.
    QCOMPARE(m_urls.opened.size(), 1);
}

HISTORY_TEST_MAIN(tst_FileBrowserReveal)
#include "tst_filebrowserreveal.moc"
