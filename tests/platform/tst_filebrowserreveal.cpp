/*
 * Asks CrossPlatformManager to reveal a file and watches the two ways this can go. With a file
 * manager service on the bus, the service receives the file's encoded address; without it, the
 * containing folder is opened, which UrlCatcher records. The bus and the file path are shared by
 * all tests, but the fake service lives only inside the first one. The last test deletes a manager
 * while its request is still under way.
 */
#include "crossplatformmanager.h"
#include "fakefilemanager.h"
#include "platformcaptureengine.h"
#include "platformhotkeymanager.h"
#include "platformpermissionmanager.h"
#include "platformtextdetector.h"
#include "urlcatcher.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QTemporaryDir>
#include <QTest>

// Runs on a private session bus, with and without a file manager service on it.
class TestFileBrowserReveal : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_busAddress = startPrivateSessionBus(m_bus);
        QVERIFY2(!m_busAddress.isEmpty(), "dbus-daemon is needed for this test");
        // This connection is shared by the whole process, so it must be up on the private bus
        // before any test relies on it.
        QVERIFY(QDBusConnection::sessionBus().isConnected());
        QVERIFY(m_root.isValid());
        // The space and the '#' are there to test the encoding: left as it is, '#' would start a
        // fragment and cut the name short.
        m_file = m_root.filePath(QStringLiteral("my shot #1.kescapture"));
    }

    void cleanupTestCase()
    {
        m_bus.terminate();
        m_bus.waitForFinished();
    }

    void revealsThroughTheFileManagerService()
    {
        FakeFileManager fileManager(m_busAddress);
        QVERIFY(fileManager.publish());
        UrlCatcher urls;
        // Revealing a file has to work with no platform objects supplied.
        CrossPlatformManager facade(CrossPlatformManager::PlatformObjects{});
        facade.revealInFileBrowser(m_file);
        QTRY_COMPARE(fileManager.shown.size(), 1);
        QCOMPARE(fileManager.shown.first(), QStringList{QUrl::fromLocalFile(m_file).toString(QUrl::FullyEncoded)});
        // Spells the encoding out, since the expected value above comes from QUrl itself: the
        // space is %20 and '#' is %23.
        QVERIFY(fileManager.shown.first().first().endsWith(QStringLiteral("/my%20shot%20%231.kescapture")));
        QCOMPARE(urls.opened, QList<QUrl>());
    }

    void opensTheFolderWithoutTheService()
    {
        // Makes sure the previous test's service has left the bus, or this test would take the
        // other path.
        QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(FakeFileManager::serviceName()));
        UrlCatcher urls;
        CrossPlatformManager facade(CrossPlatformManager::PlatformObjects{});
        facade.revealInFileBrowser(m_file);
        QTRY_COMPARE(urls.opened.size(), 1);
        QCOMPARE(urls.opened.first(), QUrl::fromLocalFile(m_root.path()));
    }

    // The bus answers in order: once the second facade's folder is open, the first one's answer was dropped.
    void answerAfterTheFacadeIsGoneIsDropped()
    {
        UrlCatcher urls;
        auto* gone = new CrossPlatformManager(CrossPlatformManager::PlatformObjects{});
        // The folder differs from the second request's, so an answer that was not dropped would
        // show up as another address.
        gone->revealInFileBrowser(m_root.filePath(QStringLiteral("elsewhere/gone.kescapture")));
        // Deleted before the event loop runs again, while the bus may still owe the answer.
        delete gone;
        CrossPlatformManager facade(CrossPlatformManager::PlatformObjects{});
        facade.revealInFileBrowser(m_file);
        QTRY_COMPARE(urls.opened.size(), 1);
        QCOMPARE(urls.opened.first(), QUrl::fromLocalFile(m_root.path()));
    }

private:
    QProcess m_bus;
    QString m_busAddress;
    QTemporaryDir m_root;
    QString m_file;
};

QTEST_MAIN(TestFileBrowserReveal)
#include "tst_filebrowserreveal.moc"
