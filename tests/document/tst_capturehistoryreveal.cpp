/*
 * Checks that the history model shows a document in the file manager over D-Bus and opens the save
 * directory as a URL. One private bus serves the whole run, while each test gets its own
 * directory, settings, single document and fake file manager that records what it was asked to
 * show. UrlCatcher records opened URLs, which separates the two ways out of the model.
 */
#include "capturehistorymodel.h"
#include "crossplatformmanager.h"
#include "fakefilemanager.h"
#include "historytestsupport.h"
#include "platformcaptureengine.h"
#include "platformhotkeymanager.h"
#include "platformpermissionmanager.h"
#include "platformtextdetector.h"
#include "settingsmanager.h"
#include "urlcatcher.h"

#include <QDBusConnection>
#include <QUrl>

using namespace HistoryTest;

// Runs on a private session bus with a file manager service on it.
class tst_CaptureHistoryReveal : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void revealsTheRowThroughTheFacade();
    void revealsNothingWithoutAFacade();
    void openSaveDirectory();

private:
    QProcess m_bus;
    QString m_busAddress;
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<SettingsManager> m_settings;
    std::unique_ptr<FakeFileManager> m_fileManager;
    QString m_document;
};

// Qt opens the session bus connection once and then shares it, so the private bus must be running
// before anything calls sessionBus().
void tst_CaptureHistoryReveal::initTestCase()
{
    m_busAddress = startPrivateSessionBus(m_bus);
    QVERIFY2(!m_busAddress.isEmpty(), "dbus-daemon is needed for this test");
    QVERIFY(QDBusConnection::sessionBus().isConnected());
}

void tst_CaptureHistoryReveal::cleanupTestCase()
{
    m_bus.terminate();
    m_bus.waitForFinished();
}

void tst_CaptureHistoryReveal::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir().mkpath(m_root->filePath(QStringLiteral("saves"))));
    m_settings = std::make_unique<SettingsManager>();
    m_settings->setSaveDirectory(m_root->filePath(QStringLiteral("saves")));
    // The space and the # test the URL encoding: a bare # would start a fragment and cut the path
    // short.
    m_document = m_root->filePath(QStringLiteral("saves/my shot #1.kescapture"));
    QVERIFY(writeDocument(m_document));
    m_fileManager = std::make_unique<FakeFileManager>(m_busAddress);
    QVERIFY(m_fileManager->publish());
}

void tst_CaptureHistoryReveal::cleanup()
{
    m_fileManager.reset();
    m_settings.reset();
    m_root.reset();
}

void tst_CaptureHistoryReveal::revealsTheRowThroughTheFacade()
{
    UrlCatcher urls;
    CrossPlatformManager facade(CrossPlatformManager::PlatformObjects{});
    CaptureHistoryModel model(m_settings.get());
    QVERIFY(waitForListing(model));
    model.setPlatformManager(&facade);
    // With one document, rows -1 and 1 do not exist and must send nothing, so only the call for
    // row 0 is recorded.
    model.revealInFinder(-1);
    model.revealInFinder(1);
    model.revealInFinder(0);
    QTRY_COMPARE(m_fileManager->shown.size(), 1);
    QCOMPARE(m_fileManager->shown.first(), QStringList{QUrl::fromLocalFile(m_document).toString(QUrl::FullyEncoded)});
    // Revealing must go through the file manager alone and not open a URL as well.
    QCOMPARE(urls.opened, QList<QUrl>());
}

void tst_CaptureHistoryReveal::revealsNothingWithoutAFacade()
{
    CaptureHistoryModel model(m_settings.get());
    QVERIFY(waitForListing(model));
    model.revealInFinder(0);
    {
        // The facade is destroyed while it is still set on the model, so the next reveal must do
        // nothing instead of using a dangling pointer.
        CrossPlatformManager gone(CrossPlatformManager::PlatformObjects{});
        model.setPlatformManager(&gone);
    }
    model.revealInFinder(0);

    // Asked after the model on the same bus connection, so answered after anything the model asked.
    CrossPlatformManager facade(CrossPlatformManager::PlatformObjects{});
    const QString marker = QUrl::fromLocalFile(m_root->filePath(QStringLiteral("marker.png"))).toString(QUrl::FullyEncoded);
    facade.revealInFileBrowser(m_root->filePath(QStringLiteral("marker.png")));
    QTRY_VERIFY(!m_fileManager->shown.isEmpty() && m_fileManager->shown.last() == QStringList{marker});
    // The marker is the only request, so neither earlier reveal sent one.
    QCOMPARE(m_fileManager->shown.size(), 1);
}

void tst_CaptureHistoryReveal::openSaveDirectory()
{
    UrlCatcher urls;
    CaptureHistoryModel model(m_settings.get());
    QVERIFY(waitForListing(model));
    model.openSaveDirectory();
    QCOMPARE(urls.opened, QList<QUrl>{QUrl::fromLocalFile(m_root->filePath(QStringLiteral("saves")))});

    // Without settings there is no directory to open, so the count stays at 1.
    CaptureHistoryModel withoutSettings(nullptr);
    withoutSettings.openSaveDirectory();
    QCOMPARE(urls.opened.size(), 1);
}

HISTORY_TEST_MAIN(tst_CaptureHistoryReveal)
#include "tst_capturehistoryreveal.moc"
