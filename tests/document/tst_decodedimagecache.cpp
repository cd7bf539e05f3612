/*
 * Checks a cache of decoded images that is bounded by bytes and gives up the least recently used
 * first. Each table row is a small script: the test replays its steps on a new cache, then
 * compares the surviving keys and the byte count with the row.
 */
#include "decodedimagecache.h"

#include <QTest>

namespace {

// An image of exactly `kib` KiB: 256 pixels of 4 bytes a row.
QImage imageOfKib(int kib)
{
    QImage image(256, kib, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return image;
}

}

class TestDecodedImageCache : public QObject
{
    Q_OBJECT

private slots:
    // Each step is "+key:KiB" (insert), "?key" (a find, which counts as a use) or "-prefix" (removal).
    void keepsWhatFitsTheBudgetAndDropsTheLeastRecentlyUsed_data()
    {
        QTest::addColumn<int>("budgetKib");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<int>("usedKib");

        QTest::newRow("within the budget") << 4 << QStringList{"+a:1", "+b:1", "+c:2"} << QStringList{"a", "b", "c"} << 4;
        // a and b take 3 KiB and c would make 5, so a goes and 1 + 2 = 3 remain.
        QTest::newRow("past it, the oldest goes") << 4 << QStringList{"+a:2", "+b:1", "+c:2"} << QStringList{"b", "c"} << 3;
        // The find makes b the oldest, so b goes and 2 + 2 = 4 remain.
        QTest::newRow("a find keeps it") << 4 << QStringList{"+a:2", "+b:1", "?a", "+c:2"} << QStringList{"a", "c"} << 4;
        QTest::newRow("as many go as must") << 4 << QStringList{"+a:1", "+b:1", "+c:1", "+d:4"} << QStringList{"d"} << 4;
        QTest::newRow("larger than the budget, not kept") << 4 << QStringList{"+a:1", "+big:5"} << QStringList{"a"} << 1;
        // The first 3 KiB must be given back on replacement, or b would not fit: 1 + 3 = 4.
        QTest::newRow("a key again replaces its image") << 4 << QStringList{"+a:3", "+a:1", "+b:3"} << QStringList{"a", "b"} << 4;
        // The refused insert still removes the old image, so the key cannot serve an outdated
        // picture.
        QTest::newRow("too large under a kept key drops it") << 4 << QStringList{"+a:2", "+a:8"} << QStringList{} << 0;
        QTest::newRow("removal by prefix") << 8 << QStringList{"+doc1/a:1", "+doc1/b:1", "+doc2/a:1", "-doc1/"}
                                           << QStringList{"doc2/a"} << 1;
    }

    void keepsWhatFitsTheBudgetAndDropsTheLeastRecentlyUsed()
    {
        QFETCH(int, budgetKib);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, kept);
        QFETCH(int, usedKib);

        DecodedImageCache cache(qint64(budgetKib) * 1024);
        QSet<QString> keys;
        for (const QString& step : std::as_const(steps)) {
            // "+a:2" gives "a"; a step without a colon gives all that follows its sign, so
            // "-doc1/" gives "doc1/".
            const QString key = step.mid(1).section(u':', 0, 0);
            if (step.startsWith(u'+')) {
                cache.insert(key, imageOfKib(step.section(u':', 1).toInt()));
                keys.insert(key);
            } else if (step.startsWith(u'?')) {
                QVERIFY(!cache.find(key).isNull());
            } else {
                cache.removeMatching(key);
            }
        }
        QStringList found;
        // Holds every key ever inserted, evicted ones too, so a lookup shows which survived.
        for (const QString& key : std::as_const(keys)) {
            if (!cache.find(key).isNull())
                found.append(key);
        }
        // A QSet has no fixed order, so the keys are sorted to match the row.
        found.sort();
        QCOMPARE(found, kept);
        QCOMPARE(cache.usedBytes(), qint64(usedKib) * 1024);
        QVERIFY(cache.usedBytes() <= cache.budgetBytes());
    }

    void servesThePicturesItKept()
    {
        DecodedImageCache cache(1 << 20);
        const QImage image = imageOfKib(2);
        QVERIFY(cache.insert("a", image));
        // Equal cache keys mean the same shared image data, not merely equal pixels.
        QCOMPARE(cache.find("a").cacheKey(), image.cacheKey());
        QVERIFY(cache.find("b").isNull());
        QVERIFY(!cache.insert("null", QImage()));
        QCOMPARE(cache.usedBytes(), 2 * 1024);
    }
};

// QImage needs no GUI application, so a core one is enough.
QTEST_GUILESS_MAIN(TestDecodedImageCache)
#include "tst_decodedimagecache.moc"
