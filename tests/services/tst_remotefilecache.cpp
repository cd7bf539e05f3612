/*
 * Exercises RemoteFileCache against a loopback HTTP server: how downloads are named and recorded,
 * how a stored copy is revalidated, and what happens on oversized bodies, failures and damaged
 * entries. Each test row starts with a fresh cache folder and an empty request list, while a
 * single server serves the whole run. A new RemoteFileCache object over the same folder plays the
 * part of a later program run. For a web address, fetch answers with the stored copy's URL or an
 * empty string, and the outcome of a download arrives later through the fetched or failed signal,
 * so spies are attached before the fetch they watch.
 */
#include "loopbackhttpserver.h"
#include "remotefilecache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Gives 40 lower-case hex digits, the form the cache uses in its file names, so tests can work out
// the expected names themselves.
QString sha1(const QByteArray& data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex());
}

// An empty validator adds no header at all, so a test can tell a missing ETag from one that was
// sent.
LoopbackHttpServer::Reply ok(const QByteArray& body, const QByteArray& etag = {}, const QByteArray& lastModified = {})
{
    LoopbackHttpServer::Reply reply;
    reply.body = body;
    if (!etag.isEmpty())
        reply.headers.append({"ETag", etag});
    if (!lastModified.isEmpty())
        reply.headers.append({"Last-Modified", lastModified});
    return reply;
}

LoopbackHttpServer::Reply status(int code)
{
    LoopbackHttpServer::Reply reply;
    reply.status = code;
    return reply;
}

// A file that can't be opened reads as empty, so comparing the result with non-empty content also
// proves that the file exists.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Empty data counts as success, because write returns 0 and the size is 0;
// brokenEntriesCountAsNoCopy uses this to make an empty content file. The parent folder must
// already exist.
bool writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// Compared as exact bytes when it comes back in If-Modified-Since, so the cache has to keep the
// server's text rather than reformat the date.
const QByteArray kLastModified = "Sat, 26 Dec 2026 10:00:00 GMT";

}

class TstRemoteFileCache : public QObject
{
    Q_OBJECT

private slots:
    // If listening fails here, Qt Test runs none of the test functions, so the others can rely on
    // m_server.address().
    void initTestCase() { QVERIFY(m_server.listen()); }

    void init()
    {
        // Assigning the new folder destroys the previous one with everything cached in it, so no
        // row finds a copy left by another.
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
        // The cache folder follows from this variable, so it has to be set before a test
        // constructs its RemoteFileCache.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_home->filePath(QStringLiteral("cache"))));
        // The server outlives the rows, and tests count requests from zero and pick them by index.
        m_server.clearRequests();
        // The default answer for tests that set none of their own; downloadOnce and
        // firstFetchDownloads depend on this body and these validators.
        m_server.setReply(ok("GIF89a first", "\"v1\"", kLastModified));
    }

    void cacheFolderUnderTheUsersCache()
    {
        RemoteFileCache cache;
        // The two middle folders are the organization and application names set in main.
        QCOMPARE(cache.cacheFolder(), m_home->filePath(QStringLiteral("cache/orvendale/kestrelio/remote")));
        // Constructing the object is enough to create the folder. Later tests rely on that when
        // they write entries into it before the first fetch.
        QVERIFY(QFileInfo(cache.cacheFolder()).isDir());
    }

    void passesThroughWithoutDownloading_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<QString>("result");
        QTest::newRow("empty") << QUrl() << "";
        QTest::newRow("invalid") << QUrl(QStringLiteral("http://[::1")) << "";
        QTest::newRow("resource") << QUrl(QStringLiteral("qrc:/assets/product.gif")) << "qrc:/assets/product.gif";
        QTest::newRow("local file") << QUrl(QStringLiteral("file:///tmp/product.gif")) << "file:///tmp/product.gif";
        QTest::newRow("other scheme") << QUrl(QStringLiteral("data:image/gif;base64,R0lG")) << "data:image/gif;base64,R0lG";
    }

    void passesThroughWithoutDownloading()
    {
        QFETCH(QUrl, url);
        QFETCH(QString, result);
        RemoteFileCache cache;
        QSignalSpy failed(&cache, &RemoteFileCache::failed);
        QCOMPARE(cache.fetch(url), result);
        // Runs the event loop long enough for an unwanted request or signal to show up before the
        // counts are checked.
        QTest::qWait(200);
        QCOMPARE(m_server.requests().size(), 0);
        QCOMPARE(failed.size(), 0);
    }

    void firstFetchDownloads_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("suffix lower-cased") << "/products/Anim.GIF" << "gif";
        // Eight characters is the longest suffix kept; with nine, as in the next row, the name
        // falls back to "bin".
        QTest::newRow("eight characters") << "/f.abcd1234" << "abcd1234";
        QTest::newRow("nine characters") << "/f.abcde1234" << "bin";
        QTest::newRow("hyphen") << "/f.we-bp" << "bin";
        QTest::newRow("no dot") << "/products/anim" << "bin";
        // Only the last part of the path counts. It is "anim" here, and the dot in "v1.2" belongs
        // to a folder.
        QTest::newRow("dot in a folder only") << "/v1.2/anim" << "bin";
        QTest::newRow("trailing dot") << "/anim." << "bin";
        QTest::newRow("query is not the path") << "/anim.webp?size=2x" << "webp";
        // The escapes are the UTF-8 bytes of one letter. A suffix may therefore hold letters
        // outside ASCII, while the hyphen above rules one out.
        QTest::newRow("letters of another script") << "/anim.%E6%97%A5" << QString::fromUtf8("日");
        // The path decodes to /a.gif/b, whose last part "b" has no dot, so the suffix is "bin" and
        // no slash gets into the file name.
        QTest::newRow("encoded slash is decoded") << "/a.gif%2Fb" << "bin";
    }

    void firstFetchDownloads()
    {
        QFETCH(QString, path);
        QFETCH(QString, suffix);
        const QUrl url(m_server.address() + path);
        RemoteFileCache cache;
        QSignalSpy fetched(&cache, &RemoteFileCache::fetched);
        QCOMPARE(cache.fetch(url), QString());
        QTRY_COMPARE(fetched.size(), 1);
        QCOMPARE(fetched.at(0).at(0).toString(), url.toString());
        const QString local = QUrl(fetched.at(0).at(1).toString()).toLocalFile();
        // The name is the digest of the encoded URL, a hyphen, the digest of the body, a dot and
        // the suffix. Changed bytes therefore give a different name, and the same bytes at the
        // same URL give the same one.
        QCOMPARE(QFileInfo(local).fileName(),
                 sha1(url.toEncoded()) + u'-' + sha1("GIF89a first") + u'.' + suffix);
        QCOMPARE(QFileInfo(local).absolutePath(), cache.cacheFolder());
        QCOMPARE(readFile(local), QByteArray("GIF89a first"));
        // The entry is named after the URL digest alone, so it can be found without knowing the
        // content.
        const QJsonObject entry =
            QJsonDocument::fromJson(readFile(cache.cacheFolder() + u'/' + sha1(url.toEncoded()) + ".json")).object();
        QCOMPARE(entry.value("url").toString(), url.toString());
        QCOMPARE(entry.value("file").toString(), QFileInfo(local).fileName());
        QCOMPARE(entry.value("etag").toString(), QStringLiteral("\"v1\""));
        QCOMPARE(entry.value("lastModified").toString(), QString::fromLatin1(kLastModified));
        QCOMPARE(m_server.requests().size(), 1);
        // With no stored copy there is nothing to revalidate, and a conditional request could be
        // answered by a 304 without a body.
        QVERIFY(m_server.requests().at(0).header("If-None-Match").isEmpty());
        // The same run answers from the copy without asking again.
        QCOMPARE(cache.fetch(url), fetched.at(0).at(1).toString());
        QTest::qWait(200);
        QCOMPARE(m_server.requests().size(), 1);
    }

    void secondFetchWhileDownloadingStartsNothing()
    {
        LoopbackHttpServer::Reply slow = ok("slow body");
        // Keeps the first download open for 400 ms, so the two further fetches fall inside it.
        slow.delayMs = 400;
        m_server.setReply(slow);
        const QUrl url(m_server.address() + "/slow.gif");
        RemoteFileCache cache;
        QSignalSpy fetched(&cache, &RemoteFileCache::fetched);
        QCOMPARE(cache.fetch(url), QString());
        // Once the server has seen the request, the download is known to be under way when fetch
        // is called again.
        QVERIFY(m_server.waitForRequests(1));
        QCOMPARE(cache.fetch(url), QString());
        QCOMPARE(cache.fetch(url), QString());
        QTRY_COMPARE(fetched.size(), 1);
        // A second download that was merely queued would start after the first one ends, so the
        // count is taken only after this pause.
        QTest::qWait(200);
        QCOMPARE(m_server.requests().size(), 1);
        QCOMPARE(fetched.size(), 1);
    }

    void revalidationInANewRun_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("etag");
        QTest::addColumn<bool>("newFile");
        // The 304 carries no ETag, so the stored entry must keep the old one.
        QTest::newRow("not modified") << 304 << QByteArray() << QByteArray() << false;
        QTest::newRow("same bytes, same tag") << 200 << QByteArray("GIF89a first") << QByteArray("\"v1\"") << false;
        // Equal bytes mean an equal content name, so no file changes and no signal is sent, yet
        // the entry has to take over the new tag.
        QTest::newRow("same bytes, new tag") << 200 << QByteArray("GIF89a first") << QByteArray("\"v2\"") << false;
        QTest::newRow("new bytes") << 200 << QByteArray("GIF89a second") << QByteArray("\"v2\"") << true;
    }

    void revalidationInANewRun()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, etag);
        QFETCH(bool, newFile);
        const QUrl url(m_server.address() + "/products/anim.gif");
        const QString first = downloadOnce(url);
        const QString entryPath = QFileInfo(QUrl(first).toLocalFile()).absolutePath() + u'/' + sha1(url.toEncoded()) + ".json";

        // The leading :: reaches the helper function, because the local int named status hides it
        // here.
        LoopbackHttpServer::Reply reply = status == 304 ? ::status(304) : ok(body, etag, kLastModified);
        m_server.setReply(reply);
        RemoteFileCache cache;
        QSignalSpy fetched(&cache, &RemoteFileCache::fetched);
        QSignalSpy failed(&cache, &RemoteFileCache::failed);
        // The stored copy is returned straight away, while the check with the server goes on
        // behind it.
        QCOMPARE(cache.fetch(url), first);
        // The first request came from downloadOnce, so the revalidation is the second one, at
        // index 1.
        QVERIFY(m_server.waitForRequests(2));
        const LoopbackHttpServer::Request request = m_server.requests().at(1);
        QCOMPARE(request.header("If-None-Match"), QByteArray("\"v1\""));
        QCOMPARE(request.header("If-Modified-Since"), kLastModified);

        if (newFile) {
            QTRY_COMPARE(fetched.size(), 1);
            const QString second = fetched.at(0).at(1).toString();
            // A new content digest gives a new local URL, so whoever holds the first URL must
            // switch to the one in the signal.
            QVERIFY(second != first);
            QCOMPARE(readFile(QUrl(second).toLocalFile()), body);
            // The replaced content file is gone by the time the signal has been seen, so copies of
            // one URL do not pile up.
            QVERIFY(!QFile::exists(QUrl(first).toLocalFile()));
            const QJsonObject entry = QJsonDocument::fromJson(readFile(entryPath)).object();
            QCOMPARE(entry.value("file").toString(), QFileInfo(QUrl(second).toLocalFile()).fileName());
        } else {
            // An unchanged copy sends no signal to wait for, so absence can only be checked after
            // a fixed pause.
            QTest::qWait(300);
            QCOMPARE(fetched.size(), 0);
            QVERIFY(QFile::exists(QUrl(first).toLocalFile()));
            const QJsonObject entry = QJsonDocument::fromJson(readFile(entryPath)).object();
            QCOMPARE(entry.value("etag").toString().toLatin1(), status == 304 ? QByteArray("\"v1\"") : etag);
        }
        QCOMPARE(failed.size(), 0);
        // Revalidated once for this run, however often it is asked for.
        for (int i = 0; i < 3; ++i)
            QVERIFY(!cache.fetch(url).isEmpty());
        QTest::qWait(200);
        QCOMPARE(m_server.requests().size(), 2);
    }

    void bodySizes_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("announced");
        QTest::addColumn<bool>("cached");
        // The limit is inclusive: 33,554,432 bytes are stored and 33,554,433 are refused.
        QTest::newRow("exactly 32 MiB") << RemoteFileCache::MaximumFileSize << qint64(-1) << true;
        QTest::newRow("one byte more") << RemoteFileCache::MaximumFileSize + 1 << qint64(-1) << false;
        // The rest never comes: only giving up once the limit is passed ends the download.
        QTest::newRow("one byte more of a larger body")
            << RemoteFileCache::MaximumFileSize + 1 << 4 * RemoteFileCache::MaximumFileSize << false;
        // A successful reply without a body is reported as a failure, so an empty file never
        // counts as a download here.
        QTest::newRow("empty") << qint64(0) << qint64(-1) << false;
    }

    void bodySizes()
    {
        QFETCH(qint64, size);
        QFETCH(qint64, announced);
        QFETCH(bool, cached);
        LoopbackHttpServer::Reply reply = ok(QByteArray(size, 'k'));
        reply.contentLength = announced;
        m_server.setReply(reply);
        const QUrl url(m_server.address() + "/big.bin");
        // The expected warning has to be registered before fetch, and Qt Test fails the row if it
        // never appears. It names the bytes received, not the length announced: the row announcing
        // 128 MiB must also log 33554433. The URL is escaped because its dots would otherwise
        // match any character.
        if (!cached)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("\\[RemoteFileCache\\] %1: %2 bytes, not cached$")
                                                        .arg(QRegularExpression::escape(url.toString()))
                                                        .arg(size)));
        RemoteFileCache cache;
        QSignalSpy fetched(&cache, &RemoteFileCache::fetched);
        QSignalSpy failed(&cache, &RemoteFileCache::failed);
        QCOMPARE(cache.fetch(url), QString());
        // Waiting on the sum of both signals ends at the first outcome of either kind, so a wrong
        // one fails at the next check instead of running into the timeout.
        QTRY_COMPARE_WITH_TIMEOUT(fetched.size() + failed.size(), 1, 15000);
        QCOMPARE(fetched.size(), cached ? 1 : 0);
        // A stored download leaves two files, the content and its JSON entry. A refused one must
        // leave neither, nor a partial file.
        QCOMPARE(QDir(cache.cacheFolder()).entryList(QDir::Files).size(), cached ? 2 : 0);
        if (cached)
            QCOMPARE(QFileInfo(QUrl(fetched.at(0).at(1).toString()).toLocalFile()).size(), size);
        else
            QCOMPARE(failed.at(0).at(0).toString(), url.toString());
    }

    void failures_data()
    {
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("log");
        QTest::newRow("404") << 404 << "\\(HTTP 404\\)$";
        QTest::newRow("500") << 500 << "\\(HTTP 500\\)$";
        // A success code alone is not enough: 204 means there is no content to store.
        QTest::newRow("204 is not a file") << 204 << "\\(HTTP 204\\)$";
        // A 304 makes sense only as the answer to a conditional request, and none was sent without
        // a stored copy.
        QTest::newRow("304 without a copy") << 304 << "\\(HTTP 304\\)$";
        // The target host is not this computer, so the expected warning is about the redirect
        // itself and not about an HTTP status.
        QTest::newRow("redirect to plain HTTP elsewhere") << 302 << "Refusing the redirect";
    }

    void failures()
    {
        QFETCH(int, failure);
        QFETCH(QString, log);
        LoopbackHttpServer::Reply reply = status(failure);
        if (failure == 302)
            reply.headers = {{"Location", "http://files.invalid/anim.gif"}};
        const QUrl url(m_server.address() + "/anim.gif");

        // With no stored copy, a failure is reported; a later fetch tries again.
        m_server.setReply(reply);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(log));
        RemoteFileCache cache;
        QSignalSpy failed(&cache, &RemoteFileCache::failed);
        QCOMPARE(cache.fetch(url), QString());
        QTRY_COMPARE(failed.size(), 1);
        QCOMPARE(failed.at(0).at(0).toString(), url.toString());
        // Set only after the failure has arrived, so the next fetch gets this answer. It shows
        // that a failed URL is not remembered as failed within the same run.
        m_server.setReply(ok("recovered"));
        QSignalSpy fetched(&cache, &RemoteFileCache::fetched);
        QCOMPARE(cache.fetch(url), QString());
        QTRY_COMPARE(fetched.size(), 1);

        // With a stored copy, the same failure in a later run changes nothing and says nothing.
        m_server.setReply(reply);
        // A new object is needed because the first one has already fetched this URL in its run and
        // would answer from the copy without asking the server.
        RemoteFileCache later;
        QSignalSpy laterFailed(&later, &RemoteFileCache::failed);
        QSignalSpy laterFetched(&later, &RemoteFileCache::fetched);
        const QString stored = fetched.at(0).at(1).toString();
        // A 304 is the answer for a stored copy.
        if (failure != 304)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(log));
        QCOMPARE(later.fetch(url), stored);
        // The failed try and the recovery were requests one and two, so the third shows that the
        // later run really did ask again.
        QVERIFY(m_server.waitForRequests(3));
        QTest::qWait(300);
        QCOMPARE(laterFailed.size() + laterFetched.size(), 0);
        QCOMPARE(readFile(QUrl(stored).toLocalFile()), QByteArray("recovered"));
        // The copy remains available after the failed check, whichever status the server gave.
        QCOMPARE(later.fetch(url), stored);
    }

    void redirectOnThisComputerIsFollowed()
    {
        m_server.setHandler([](const LoopbackHttpServer::Request& request) {
            if (request.path() == QLatin1String("/new.gif"))
                return ok("moved body");
            LoopbackHttpServer::Reply moved = status(301);
            // The relative Location stays on the loopback server, where plain HTTP is accepted,
            // unlike the redirect to another host in failures.
            moved.headers = {{"Location", "/new.gif"}};
            return moved;
        });
        const QUrl url(m_server.address() + "/old.gif");
        RemoteFileCache cache;
        QSignalSpy fetched(&cache, &RemoteFileCache::fetched);
        cache.fetch(url);
        QTRY_COMPARE(fetched.size(), 1);
        // The signal carries the address that was asked for, /old.gif, and not the redirect
        // target, so a caller can match it to its own request.
        QCOMPARE(fetched.at(0).at(0).toString(), url.toString());
        QCOMPARE(readFile(QUrl(fetched.at(0).at(1).toString()).toLocalFile()), QByteArray("moved body"));
    }

    void plainHttpElsewhereIsNotFetched()
    {
        const QUrl url(QStringLiteral("http://files.invalid/anim.gif"));
        RemoteFileCache cache;
        QSignalSpy failed(&cache, &RemoteFileCache::failed);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("plain HTTP only to this computer"));
        // The empty return is the same as for a download that has just begun; only the failed
        // signal tells a caller that nothing will come.
        QCOMPARE(cache.fetch(url), QString());
        QTRY_COMPARE(failed.size(), 1);
        QCOMPARE(failed.at(0).at(0).toString(), url.toString());
    }

    void brokenEntriesCountAsNoCopy_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<bool>("writeContent");
        QTest::newRow("not JSON") << QByteArray("{\"file\": ") << false;
        QTest::newRow("no file member") << QByteArray("{\"url\":\"x\"}") << false;
        // The @own marker becomes a well-formed content name for this URL, so only the state of
        // the content file is at fault in this row and the next.
        QTest::newRow("content file missing") << QByteArray("{\"file\":\"@own\"}") << false;
        QTest::newRow("content file empty") << QByteArray("{\"file\":\"@own\"}") << true;
    }

    void brokenEntriesCountAsNoCopy()
    {
        QFETCH(QByteArray, entry);
        QFETCH(bool, writeContent);
        const QUrl url(m_server.address() + "/anim.gif");
        RemoteFileCache cache;
        const QString digest = sha1(url.toEncoded());
        const QString own = digest + u'-' + sha1("x") + QStringLiteral(".gif");
        // Names depend on the server's address, which is not fixed in the table, so they are
        // filled in here.
        entry.replace("@own", own.toLatin1());
        // Written after the cache is constructed, which creates the folder, and before fetch,
        // which has to cope with the entry.
        QVERIFY(writeFile(cache.cacheFolder() + u'/' + digest + ".json", entry));
        if (writeContent)
            QVERIFY(writeFile(cache.cacheFolder() + u'/' + own, {}));
        QSignalSpy fetched(&cache, &RemoteFileCache::fetched);
        QCOMPARE(cache.fetch(url), QString());
        QTRY_COMPARE(fetched.size(), 1);
        QVERIFY(m_server.requests().at(0).header("If-None-Match").isEmpty());
    }

    void tamperedEntriesReachNothingOutside_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("parent folder") << "../victim.gif";
        QTest::newRow("absolute path") << "@victim";
        QTest::newRow("subfolder") << "sub/@own";
        // The name is well formed and the file exists, but it starts with the digest of a
        // different URL.
        QTest::newRow("another URL's copy") << "@other";
        QTest::newRow("not a content name") << "victim.gif";
        // The name starts with the right digest, so checking the prefix alone would let it pass.
        // Joined to the folder, the ".." cancels the part "digest-..", which leaves victim.gif in
        // the cache folder, one of the files watched below.
        QTest::newRow("digest of the URL with junk") << "@digest-../../victim.gif";
    }

    void tamperedEntriesReachNothingOutside()
    {
        QFETCH(QString, file);
        const QUrl url(m_server.address() + "/anim.gif");
        RemoteFileCache cache;
        const QString folder = cache.cacheFolder();
        const QString digest = sha1(url.toEncoded());
        const QString own = digest + u'-' + sha1("x") + QStringLiteral(".gif");
        const QString other = sha1("https://other.example/a.gif") + u'-' + sha1("x") + QStringLiteral(".gif");
        // Cleaning the path removes the "..", so the absolute path row names the file beside the
        // cache folder directly.
        const QString victim = QDir::cleanPath(folder + QStringLiteral("/../victim.gif"));
        QVERIFY(QDir(folder).mkpath(QStringLiteral("sub")));
        // The files that the rows point at exist and are not empty, so an entry can't be turned
        // down merely because its content is missing.
        const QStringList targets{victim, folder + u'/' + other, folder + QStringLiteral("/victim.gif"),
                                  folder + QStringLiteral("/sub/") + own};
        for (const QString& target : targets)
            QVERIFY(writeFile(target, "keep me"));
        // For example, "sub/@own" becomes the subfolder, then this URL's digest, a hyphen, the
        // digest of "x" and ".gif".
        file.replace(QStringLiteral("@victim"), victim)
            .replace(QStringLiteral("@own"), own)
            .replace(QStringLiteral("@other"), other)
            .replace(QStringLiteral("@digest"), digest);
        // The entry holds an ETag on purpose: if it were accepted, the request would carry
        // If-None-Match, so the missing header shows that the entry was rejected as a whole.
        const QJsonObject entry{{"url", url.toString()}, {"file", file}, {"etag", "\"v1\""}, {"lastModified", ""}};
        QVERIFY(writeFile(folder + u'/' + digest + ".json", QJsonDocument(entry).toJson(QJsonDocument::Compact)));

        QSignalSpy fetched(&cache, &RemoteFileCache::fetched);
        QCOMPARE(cache.fetch(url), QString());
        QTRY_COMPARE(fetched.size(), 1);
        // Treated as no copy: nothing conditional was asked, and the new copy replaced nothing.
        QVERIFY(m_server.requests().at(0).header("If-None-Match").isEmpty());
        QVERIFY(QFileInfo(QUrl(fetched.at(0).at(1).toString()).toLocalFile()).fileName().startsWith(digest + u'-'));
        // New bytes normally remove the old content file, as revalidationInANewRun shows, so this
        // also proves that the file named in the entry was not deleted as an old copy.
        for (const QString& target : targets)
            QCOMPARE(readFile(target), QByteArray("keep me"));
    }

private:
    // Downloads the URL in a run of its own and returns the stored copy's local URL.
    QString downloadOnce(const QUrl& url)
    {
        // The cache object is gone when the function returns, so the caller's next one counts as a
        // new run and revalidates the copy.
        RemoteFileCache cache;
        QSignalSpy fetched(&cache, &RemoteFileCache::fetched);
        cache.fetch(url);
        // Gives up after five seconds with an empty string, which the caller's later comparisons
        // then have to catch.
        if (!fetched.wait(5000))
            return {};
        return fetched.at(0).at(1).toString();
    }

    LoopbackHttpServer m_server;
    // Held by pointer so that init can swap in a new folder for each row; the last one is removed
    // together with the test object.
    std::unique_ptr<QTemporaryDir> m_home;
};

// Written out instead of using a Qt Test macro, because the organization and application names are
// part of the cache path and must be set before any test constructs a cache. The application
// object also has to exist first, since network replies and the waits in the tests need its event
// handling.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("orvendale"));
    QCoreApplication::setApplicationName(QStringLiteral("kestrelio"));
    TstRemoteFileCache test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_remotefilecache.moc"
