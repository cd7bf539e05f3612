/*
 * Feeds small XML documents to the appcast reader and checks the items it returns, the errors it
 * reports and its choice of the newest version. The reading tests wrap item fragments in a
 * complete feed, while the invalid ones damage such a feed or replace it. A read gives either a
 * list, possibly empty, or nothing together with an error text, and the tests keep these two
 * outcomes apart.
 */
#include "appcastreader.h"

#include <QTest>

namespace {

// Binds the sparkle prefix on the root element, so fragments can use it. Rows about another prefix
// or an unbound one write out their own root instead.
QByteArray rss(const QByteArray& channel)
{
    return "<?xml version=\"1.0\"?><rss version=\"2.0\" "
           "xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\"><channel>" + channel +
           "</channel></rss>";
}

}

class TstAppcastReader : public QObject
{
    Q_OBJECT

private slots:
    void read_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QStringList>("versions");
        QTest::addColumn<QStringList>("shortVersions");

        QTest::newRow("elements")
            << rss("<item><sparkle:version>1900</sparkle:version>"
                   "<sparkle:shortVersionString>1.4.0</sparkle:shortVersionString></item>")
            << QStringList{"1900"} << QStringList{"1.4.0"};
        QTest::newRow("enclosure attributes")
            << rss("<item><enclosure url=\"https://x.example/k.tgz\" sparkle:version=\"1901\" "
                   "sparkle:shortVersionString=\"1.4.1\" length=\"5\"/></item>")
            << QStringList{"1901"} << QStringList{"1.4.1"};
        // The preference holds for each value separately: the version comes from the element
        // although the enclosure stands first, while the short version, which has no element,
        // still comes from the enclosure.
        QTest::newRow("elements win over the enclosure")
            << rss("<item><enclosure sparkle:version=\"1\" sparkle:shortVersionString=\"0.1\"/>"
                   "<sparkle:version>1902</sparkle:version></item>")
            << QStringList{"1902"} << QStringList{"0.1"};
        // Elements have to be matched by namespace address, since a feed is free to choose its
        // prefix.
        QTest::newRow("another prefix for the namespace")
            << QByteArray("<rss xmlns:u=\"http://www.andymatuschak.org/xml-namespaces/sparkle\"><channel>"
                          "<item><u:version>1903</u:version></item></channel></rss>")
            << QStringList{"1903"} << QStringList{""};
        // The item without a version is dropped without failing the feed, and the spaces around
        // 1904 are trimmed.
        QTest::newRow("items without a version are left out")
            << rss("<item><title>Nothing</title></item><item><sparkle:version> 1904 </sparkle:version></item>")
            << QStringList{"1904"} << QStringList{""};
        // An unknown element has to be skipped together with its children; otherwise the reader
        // would lose its place and miss the version that follows.
        QTest::newRow("unknown elements are skipped")
            << rss("<ttl>60</ttl><item><description><![CDATA[<b>x</b>]]></description><extra><deep/></extra>"
                   "<sparkle:version>1905</sparkle:version></item>")
            << QStringList{"1905"} << QStringList{""};
        QTest::newRow("feed order kept")
            << rss("<item><sparkle:version>1</sparkle:version></item><item><sparkle:version>3</sparkle:version></item>"
                   "<item><sparkle:version>2</sparkle:version></item>")
            << QStringList{"1", "3", "2"} << QStringList{"", "", ""};
        // A feed without items is a successful read with an empty list, not an error.
        QTest::newRow("empty channel") << rss("") << QStringList() << QStringList();
    }

    void read()
    {
        QFETCH(QByteArray, document);
        QFETCH(QStringList, versions);
        QFETCH(QStringList, shortVersions);
        QString error;
        const auto items = AppcastReader::read(document, &error);
        // Checked before the list is dereferenced below, with the reader's own error as the
        // failure message.
        QVERIFY2(items, qPrintable(error));
        QStringList readVersions;
        QStringList readShortVersions;
        for (const AppcastItem& item : *items) {
            readVersions.append(item.version);
            readShortVersions.append(item.shortVersionString);
        }
        QCOMPARE(readVersions, versions);
        QCOMPARE(readShortVersions, shortVersions);
    }

    void itemDetails()
    {
        // Called without an error pointer, which the reader must accept.
        const auto items = AppcastReader::read(
            rss("<item><title> Kestrelio 1.4 </title><link>https://kestrelio.example/1.4</link>"
                "<sparkle:releaseNotesLink>https://kestrelio.example/notes/1.4.html</sparkle:releaseNotesLink>"
                "<sparkle:version>1900</sparkle:version></item>"));
        QVERIFY(items);
        QCOMPARE(items->size(), 1);
        const AppcastItem& item = items->first();
        QCOMPARE(item.title, QStringLiteral("Kestrelio 1.4"));
        QCOMPARE(item.link, QUrl(QStringLiteral("https://kestrelio.example/1.4")));
        QCOMPARE(item.releaseNotesLink, QUrl(QStringLiteral("https://kestrelio.example/notes/1.4.html")));
        // The item has no short version, so the display falls back to the plain version.
        QCOMPARE(item.displayVersion(), QStringLiteral("1900"));
    }

    void invalid_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not XML") << QByteArray("{\"version\": 1900}");
        // The feed ends in "</channel></rss>", so removing 8 characters cuts into the closing
        // channel tag and leaves "</channe".
        QTest::newRow("truncated") << rss("<item><sparkle:version>1900</sparkle:version></item>").chopped(8);
        QTest::newRow("unbound prefix") << QByteArray("<rss><channel><item><sparkle:version>1</sparkle:version></item></channel></rss>");
        QTest::newRow("another root") << QByteArray("<feed><item/></feed>");
        // The feed itself is complete here; a second root element after it must still make the
        // read fail.
        QTest::newRow("junk after the feed") << rss("") + "<rss/>";
    }

    void invalid()
    {
        QFETCH(QByteArray, document);
        QString error;
        QVERIFY(!AppcastReader::read(document, &error));
        QVERIFY(!error.isEmpty());
    }

    void newest_data()
    {
        QTest::addColumn<QStringList>("versions");
        QTest::addColumn<QString>("newest");
        QTest::newRow("first") << QStringList{"1900", "1800"} << "1900";
        // Versions compare by number, part by part: 1.10 beats 1.9 because 10 is greater than 9,
        // whereas a text comparison would pick 1.9. The longer 1.3.10 loses at its second part.
        QTest::newRow("middle") << QStringList{"1.9", "1.10", "1.3.10"} << "1.10";
        QTest::newRow("last") << QStringList{"1.3.3", "1.3.10"} << "1.3.10";
        QTest::newRow("none") << QStringList() << "";
    }

    void newest()
    {
        QFETCH(QStringList, versions);
        QFETCH(QString, newest);
        QList<AppcastItem> items;
        for (const QString& version : versions)
            items.append(AppcastItem{version, {}, {}, {}, {}});
        const auto found = AppcastReader::newest(items);
        // An empty list yields no item, which is mapped to an empty string to match the last row.
        QCOMPARE(found ? found->version : QString(), newest);
    }
};

// Parsing and comparing work without an application object, so none is created.
QTEST_APPLESS_MAIN(TstAppcastReader)

#include "tst_appcastreader.moc"
