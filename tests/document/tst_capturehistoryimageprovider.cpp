#include "capturehistoryimageprovider.h"
#include "historytestsupport.h"
#include "logcapture.h"

#include <QSignalSpy>
#include <QUrl>
#include <QtConcurrent/QtConcurrentMap>

#include <numeric>

using namespace HistoryTest;

namespace {

QString idFor(const QString& path, const QString& query = QString())
{
    return QString::fromLatin1(QUrl::toPercentEncoding(path)) + query;
}

}

class tst_CaptureHistoryImageProvider : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void cacheKey_data();
    void cacheKey();
    void servesTheStoredThumbnail_data();
    void servesTheStoredThumbnail();
    void queryIsIgnoredAndSharesTheCacheEntry();
    void changedFileIsReadAgain();
    void pendingThumbnail_data();
    void pendingThumbnail();
    void pendingThumbnailIsCappedAndCleared();
    void missingSource_data();
    void missingSource();
    void unreadableDocumentIsNotCached_data();
    void unreadableDocumentIsNotCached();
    void purgeKeepsOtherDocuments();
    void imageLargerThanTheCacheIsNotKept();
    void concurrentRequests();

private:
    QString writeThumbnailDocument(const QString& name, const QImage& thumbnail);

    std::unique_ptr<QTemporaryDir> m_root;
};

void tst_CaptureHistoryImageProvider::init()
{
    m_root = std::make_unique<QTemporaryDir>();
}

void tst_CaptureHistoryImageProvider::cleanup()
{
    m_root.reset();
}

QString tst_CaptureHistoryImageProvider::writeThumbnailDocument(const QString& name, const QImage& thumbnail)
{
    Document document;
    document.thumbnail = jpeg(thumbnail);
    const QString path = m_root->filePath(name);
    return writeDocument(path, document) ? path : QString();
}

void tst_CaptureHistoryImageProvider::cacheKey_data()
{
    QTest::addColumn<QSize>("requested");
    QTest::addColumn<QString>("sizePart");
    QTest::newRow("rounded up") << QSize(300, 200) << QStringLiteral("320x256");
    QTest::newRow("same bucket") << QSize(310, 250) << QStringLiteral("320x256");
    QTest::newRow("exact multiple") << QSize(64, 128) << QStringLiteral("64x128");
    QTest::newRow("one past") << QSize(65, 1) << QStringLiteral("128x64");
    QTest::newRow("zero") << QSize(0, 0) << QStringLiteral("0x0");
    QTest::newRow("invalid") << QSize(-1, -1) << QStringLiteral("0x0");
}

void tst_CaptureHistoryImageProvider::cacheKey()
{
    QFETCH(QSize, requested);
    QFETCH(QString, sizePart);
    QCOMPARE(CaptureHistoryImageProvider::cacheKey(QStringLiteral("/a/b.kescapture"), requested),
             QStringLiteral("/a/b.kescapture|") + sizePart);
}

void tst_CaptureHistoryImageProvider::servesTheStoredThumbnail_data()
{
    QTest::addColumn<QSize>("requested");
    QTest::addColumn<QSize>("served");
    QTest::newRow("scaled down at decode") << QSize(320, 320) << QSize(320, 180);
    QTest::newRow("no requested size") << QSize() << QSize(1920, 1080);
    QTest::newRow("zero requested size") << QSize(0, 0) << QSize(1920, 1080);
    QTest::newRow("larger than stored") << QSize(4000, 4000) << QSize(1920, 1080);
}

void tst_CaptureHistoryImageProvider::servesTheStoredThumbnail()
{
    QFETCH(QSize, requested);
    QFETCH(QSize, served);
    const QString path = writeThumbnailDocument(QStringLiteral("doc.kescapture"), filled(1920, 1080, QColor(200, 30, 30)));
    CaptureHistoryImageProvider provider;
    QSize size;
    const QImage image = provider.requestImage(idFor(path), &size, requested);
    QCOMPARE(image.size(), served);
    QCOMPARE(size, served);
    QVERIFY(qAbs(image.pixelColor(served.width() / 2, served.height() / 2).red() - 200) < 8);
}

void tst_CaptureHistoryImageProvider::queryIsIgnoredAndSharesTheCacheEntry()
{
    const QString path = writeThumbnailDocument(QStringLiteral("doc.kescapture"), filled(640, 360));
    CaptureHistoryImageProvider provider;
    LogCapture log(Logger::Debug);
    QSize size;

    const QImage first = provider.requestImage(idFor(path, QStringLiteral("?gen=3")), &size, QSize(300, 200));
    const QImage second = provider.requestImage(idFor(m_root->path() + QStringLiteral("/x/../doc.kescapture")), &size, QSize(310, 250));
    QCOMPARE(second, first);
    QCOMPARE(log.linesWith(QStringLiteral("requestImage [zip extract]: \"doc.kescapture\" (req 300x200)")).size(), 1);
    QCOMPARE(log.linesWith(QStringLiteral("requestImage [mem cache]: \"doc.kescapture\" (req 310x250)")).size(), 1);
}

void tst_CaptureHistoryImageProvider::changedFileIsReadAgain()
{
    const QString path = writeThumbnailDocument(QStringLiteral("doc.kescapture"), filled(640, 360, Qt::red));
    QVERIFY(setModified(path, QDateTime::currentDateTime().addSecs(-60)));
    CaptureHistoryImageProvider provider;
    QSize size;
    QCOMPARE(provider.requestImage(idFor(path), &size, QSize(64, 64)).pixelColor(10, 10).red() > 200, true);

    QVERIFY(writeThumbnailDocument(QStringLiteral("doc.kescapture"), filled(640, 360, Qt::blue)) == path);
    LogCapture log(Logger::Debug);
    const QImage again = provider.requestImage(idFor(path), &size, QSize(64, 64));
    QVERIFY(again.pixelColor(10, 10).blue() > 200);
    QCOMPARE(log.linesWith(QStringLiteral("[zip extract]")).size(), 1);
}

void tst_CaptureHistoryImageProvider::pendingThumbnail_data()
{
    QTest::addColumn<QSize>("requested");
    QTest::addColumn<QSize>("served");
    QTest::newRow("scaled to fit") << QSize(100, 100) << QSize(100, 50);
    QTest::newRow("never scaled up") << QSize(1000, 1000) << QSize(400, 200);
    QTest::newRow("no requested size") << QSize() << QSize(400, 200);
}

void tst_CaptureHistoryImageProvider::pendingThumbnail()
{
    QFETCH(QSize, requested);
    QFETCH(QSize, served);
    const QString path = m_root->filePath(QStringLiteral("not-written-yet.kescapture"));
    CaptureHistoryImageProvider provider;
    QSignalSpy missing(&provider, &CaptureHistoryImageProvider::sourceMissing);
    provider.setPendingThumbnail(path, filled(400, 200));

    QSize size;
    const QImage image = provider.requestImage(idFor(path, QStringLiteral("?gen=1")), &size, requested);
    QCOMPARE(image.size(), served);
    QCOMPARE(size, QSize(400, 200));
    QCOMPARE(missing.size(), 0);
}

void tst_CaptureHistoryImageProvider::pendingThumbnailIsCappedAndCleared()
{
    const QString path = m_root->filePath(QStringLiteral("pending.kescapture"));
    CaptureHistoryImageProvider provider;
    QSignalSpy missing(&provider, &CaptureHistoryImageProvider::sourceMissing);
    QSize size;

    provider.setPendingThumbnail(path, filled(4000, 1000));
    QCOMPARE(provider.requestImage(idFor(path), &size, QSize()).size(), QSize(2048, 512));
    provider.setPendingThumbnail(path, filled(1000, 4000));
    QCOMPARE(provider.requestImage(idFor(path), &size, QSize()).size(), QSize(512, 2048));

    provider.clearPendingThumbnail(m_root->filePath(QStringLiteral("other.kescapture")));
    QVERIFY(!provider.requestImage(idFor(path), &size, QSize()).isNull());
    provider.clearPendingThumbnail(m_root->path() + QStringLiteral("//pending.kescapture"));
    QVERIFY(provider.requestImage(idFor(path), &size, QSize()).isNull());
    QCOMPARE(size, QSize(-1, -1));
    QCOMPARE(missing.size(), 1);

    // Setting another document's thumbnail replaces the one slot.
    provider.setPendingThumbnail(path, filled(10, 10));
    provider.setPendingThumbnail(m_root->filePath(QStringLiteral("next.kescapture")), filled(10, 10));
    QVERIFY(provider.requestImage(idFor(path), &size, QSize()).isNull());
    provider.purge(m_root->filePath(QStringLiteral("next.kescapture")));
    QVERIFY(provider.requestImage(idFor(m_root->filePath(QStringLiteral("next.kescapture"))), &size, QSize()).isNull());
}

void tst_CaptureHistoryImageProvider::missingSource_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing file") << QStringLiteral("missing.kescapture");
    QTest::newRow("folder") << QStringLiteral("folder.kescapture");
}

void tst_CaptureHistoryImageProvider::missingSource()
{
    QFETCH(QString, name);
    QVERIFY(QDir(m_root->path()).mkdir(QStringLiteral("folder.kescapture")));
    CaptureHistoryImageProvider provider;
    QSignalSpy missing(&provider, &CaptureHistoryImageProvider::sourceMissing);
    QSize size(1, 1);

    QVERIFY(provider.requestImage(idFor(m_root->path() + QStringLiteral("/./") + name), &size, QSize(64, 64)).isNull());
    QCOMPARE(size, QSize(-1, -1));
    QCOMPARE(missing.size(), 1);
    QCOMPARE(missing.first().first().toString(), m_root->filePath(name));
}

void tst_CaptureHistoryImageProvider::unreadableDocumentIsNotCached_data()
{
    QTest::addColumn<bool>("zip");
    QTest::newRow("not a zip") << false;
    QTest::newRow("no thumbnail entry") << true;
}

void tst_CaptureHistoryImageProvider::unreadableDocumentIsNotCached()
{
    QFETCH(bool, zip);
    const QString path = m_root->filePath(QStringLiteral("bad.kescapture"));
    Document document;
    document.withThumbnail = false;
    QVERIFY(zip ? writeDocument(path, document) : writeFile(path, "no zip"));
    CaptureHistoryImageProvider provider;
    QSignalSpy missing(&provider, &CaptureHistoryImageProvider::sourceMissing);
    LogCapture log(Logger::Debug);
    QSize size;

    QVERIFY(provider.requestImage(idFor(path), &size, QSize(64, 64)).isNull());
    QCOMPARE(size, QSize(-1, -1));
    const int archiveLines = int(log.linesWith(QStringLiteral("[ZipArchive]")).size());
    QVERIFY(archiveLines > 0);
    QVERIFY(provider.requestImage(idFor(path), &size, QSize(64, 64)).isNull());
    QCOMPARE(log.linesWith(QStringLiteral("[ZipArchive]")).size(), 2 * archiveLines);
    QCOMPARE(missing.size(), 0);
}

void tst_CaptureHistoryImageProvider::purgeKeepsOtherDocuments()
{
    const QString shot = writeThumbnailDocument(QStringLiteral("shot.kescapture"), filled(100, 100));
    const QString longer = writeThumbnailDocument(QStringLiteral("shot.kescapture.kescapture"), filled(100, 100));
    CaptureHistoryImageProvider provider;
    QSize size;
    provider.requestImage(idFor(shot), &size, QSize(64, 64));
    provider.requestImage(idFor(shot), &size, QSize(200, 200));
    provider.requestImage(idFor(longer), &size, QSize(64, 64));
    LogCapture log(Logger::Debug);

    provider.purge(shot);
    provider.requestImage(idFor(longer), &size, QSize(64, 64));
    provider.requestImage(idFor(shot), &size, QSize(64, 64));
    provider.requestImage(idFor(shot), &size, QSize(200, 200));
    QCOMPARE(log.linesWith(QStringLiteral("[mem cache]: \"shot.kescapture.kescapture\"")).size(), 1);
    QCOMPARE(log.linesWith(QStringLiteral("[zip extract]: \"shot.kescapture\" (")).size(), 2);
}

void tst_CaptureHistoryImageProvider::imageLargerThanTheCacheIsNotKept()
{
    // 4096 x 2304 x 4 bytes is 36 MiB, more than the whole cache.
    const QString path = writeThumbnailDocument(QStringLiteral("huge.kescapture"), filled(4096, 2304));
    CaptureHistoryImageProvider provider;
    LogCapture log(Logger::Debug);
    QSize size;

    QCOMPARE(provider.requestImage(idFor(path), &size, QSize()).size(), QSize(4096, 2304));
    QCOMPARE(provider.requestImage(idFor(path), &size, QSize()).size(), QSize(4096, 2304));
    QCOMPARE(log.linesWith(QStringLiteral("[zip extract]")).size(), 2);
    QCOMPARE(log.linesWith(QStringLiteral("[mem cache]")).size(), 0);
}

void tst_CaptureHistoryImageProvider::concurrentRequests()
{
    QStringList paths;
    for (int i = 0; i < 4; ++i)
        paths << writeThumbnailDocument(QStringLiteral("doc%1.kescapture").arg(i), filled(800, 400));
    CaptureHistoryImageProvider provider;
    provider.setPendingThumbnail(m_root->filePath(QStringLiteral("pending.kescapture")), filled(800, 400));
    paths << m_root->filePath(QStringLiteral("pending.kescapture"));

    QList<int> requests(400);
    std::iota(requests.begin(), requests.end(), 0);
    const QList<QSize> sizes = QtConcurrent::blockingMapped(requests, [&](int request) {
        QSize reported;
        const int side = 64 * (1 + request % 7);
        return provider.requestImage(idFor(paths.at(request % paths.size())), &reported, QSize(side, side)).size();
    });
    for (int request = 0; request < sizes.size(); ++request) {
        const int side = 64 * (1 + request % 7);
        QCOMPARE(sizes.at(request), QSize(side, side / 2));
    }
}

HISTORY_TEST_MAIN(tst_CaptureHistoryImageProvider)
#include "tst_capturehistoryimageprovider.moc"
