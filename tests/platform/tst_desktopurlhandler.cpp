/*
 * Asks DesktopUrlHandler whether an address has an application and checks what it reports when
 * there is none. Each test starts with an empty temporary folder that the four XDG variables point
 * into, so programs installed on the machine do not count. The table test writes one desktop entry
 * with the types of its row and calls canOpen(). The last test writes no entry, watches
 * openFailed(), and then sets BROWSER, which init() clears again before any later test.
 */
#include "desktopurlhandler.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The table stores its columns as QVariant values, which requires the list type to be known as a
// meta-type.
Q_DECLARE_METATYPE(QList<QByteArray>)

// Which addresses reach the desktop's opener, under private XDG folders: only those an installed application
// takes; the others are said to have failed, and nothing is started for them.
class TestDesktopUrlHandler : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each row as well as each test; replacing m_root deletes the previous folder and
    // the entry written there.
    void init()
    {
        m_root = std::make_unique<QTemporaryDir>();
        QVERIFY(m_root->isValid());
        QVERIFY(QDir(m_root->path()).mkpath(QStringLiteral("folder")));
        // Each variable gets a path named after itself, for example XDG_DATA_HOME inside the root.
        // Unsetting them would not do, since the XDG defaults such as /usr/share would then apply.
        for (const char* variable : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS"})
            qputenv(variable, QFile::encodeName(m_root->filePath(QString::fromLatin1(variable))));
        qunsetenv("BROWSER");
    }

    void anAddressReachesTheOpenerOnlyWithAnApplicationForIt_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QList<QByteArray>>("types");
        QTest::addColumn<bool>("opens");
        QTest::newRow("web page, no browser") << "https://site.test/" << QList<QByteArray>{"text/plain"} << false;
        QTest::newRow("web page, a browser") << "https://site.test/" << QList<QByteArray>{"x-scheme-handler/https"} << true;
        // A handler for https says nothing about mailto; the scheme has to match.
        QTest::newRow("mail, no mail program") << "mailto:help@site.test" << QList<QByteArray>{"x-scheme-handler/https"}
                                               << false;
        QTest::newRow("mail, a mail program") << "mailto:help@site.test" << QList<QByteArray>{"x-scheme-handler/mailto"}
                                              << true;
        QTest::newRow("folder, no file manager") << "folder" << QList<QByteArray>{"image/png"} << false;
        QTest::newRow("folder, a file manager") << "folder" << QList<QByteArray>{"inode/directory"} << true;
        // The file manager entry fits, but the folder was never made, and that alone has to turn
        // the answer to false.
        QTest::newRow("a folder that is gone") << "gone" << QList<QByteArray>{"inode/directory"} << false;
    }

    void anAddressReachesTheOpenerOnlyWithAnApplicationForIt()
    {
        QFETCH(QString, address);
        QFETCH(QList<QByteArray>, types);
        QFETCH(bool, opens);
        QByteArray mimeTypes;
        // Each type ends with a semicolon, as lists in desktop entries do: "image/png" becomes
        // "image/png;".
        for (const QByteArray& type : types)
            mimeTypes += type + ';';
        const QString applications = m_root->filePath(QStringLiteral("XDG_DATA_HOME/applications"));
        QVERIFY(QDir().mkpath(applications));
        QFile entry(applications + QStringLiteral("/handler.desktop"));
        QVERIFY(entry.open(QIODevice::WriteOnly));
        entry.write("[Desktop Entry]\nType=Application\nName=Handler\nExec=true %U\nMimeType=" + mimeTypes + "\n");
        entry.close();
        // The colon tells real addresses from folder names, which are resolved here because the
        // root is new for each row.
        const QUrl url = address.contains(u':') ? QUrl(address) : QUrl::fromLocalFile(m_root->filePath(address));
        QCOMPARE(DesktopUrlHandler::canOpen(url), opens);
    }

    // A failure is said, with the address; where nothing takes it, the opener is not run.
    void whatNothingTakesIsSaidToHaveFailed()
    {
        DesktopUrlHandler handler;
        QSignalSpy failed(&handler, &DesktopUrlHandler::openFailed);
        handler.open(QUrl(QStringLiteral("https://site.test/page")));
        // Checked without running the event loop, so open() has to report the failure before it
        // returns.
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.first().first().toUrl(), QUrl(QStringLiteral("https://site.test/page")));
        // The user's browser command takes web pages whatever the desktop entries say.
        qputenv("BROWSER", "true");
        QVERIFY(DesktopUrlHandler::canOpen(QUrl(QStringLiteral("https://site.test/page"))));
        // BROWSER stands for web pages only, so mail still has no application.
        QVERIFY(!DesktopUrlHandler::canOpen(QUrl(QStringLiteral("mailto:help@site.test"))));
    }

private:
    std::unique_ptr<QTemporaryDir> m_root;
};

QTEST_GUILESS_MAIN(TestDesktopUrlHandler)
#include "tst_desktopurlhandler.moc"
