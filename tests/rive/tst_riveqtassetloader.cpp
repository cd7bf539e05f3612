/*
 * Tests where an asset's bytes come from during an import: the document itself, a hosted copy, a
 * file beside the document or, for a font, a fallback file. An Import runs one document under a
 * fresh factory and keeps the loader's log lines, whose order shows which sources were tried and
 * where the search ended. The other tests cover the limits: names and links that leave the
 * document's folder, files that are not regular, hosted addresses a document may not use, and
 * servers that never finish. The folder is laid out once, while the server is reset before every
 * row.
 */
#include "rivefile.h"
#include "riveqtassetloader.h"
#include "hostilereplies.h"
#include "logcapture.h"
#include "loopbackhttpserver.h"
#include "rivfile.h"
#include "rivfixture.h"
#include "rivrastercontext.h"
#include "rivwriter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace riv;

namespace {

const QByteArray HostedId = QByteArray::fromHex("00112233445566778899aabbccddeeff");
// The same sixteen bytes in the 8-4-4-4-12 grouping of a UUID, which is how the identifier appears
// in the path of a request.
const QString HostedName = QStringLiteral("00112233-4455-6677-8899-aabbccddeeff");
// The first match wins, so no entry may be the beginning of a later one. The two font entries
// differ in time, since one has a colon where the other goes on. Log lines that match none of
// these are left out of the steps.
const QStringList Prefixes{ "fetch hosted:", "fetch failed:", "fetch referenced:", "local fetch failed:",
                            "font fallback:", "font fallback open failed:", "no resolution for asset:" };

// A real image, so that a loaded asset means the bytes were decoded and not merely found.
QByteArray pngBytes()
{
    QImage image(2, 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    return rivfixture::png(image);
}

// A null base, the default, makes an asset that is not hosted; the test is for null, not for
// empty. The name goes without its extension, which the loader adds: logo is looked for as
// logo.png.
Asset image(const QString &name, const QString &hostedBase = QString())
{
    Asset asset{ .kind = AssetKind::Image, .name = name.toUtf8(), .extension = "png" };
    if (!hostedBase.isNull()) {
        asset.hostedId = HostedId;
        asset.hostedBaseUrl = hostedBase.toUtf8();
    }
    return asset;
}

// The asset is the document's only one, so the tests find it at index 0.
QByteArray documentWith(const Asset &asset)
{
    Document document = rivfixture::compile(R"({"artboards": [{"name": "A", "width": 1, "height": 1}]})");
    document.assets = { asset };
    return Writer::write(document);
}

// The process's peak resident memory.
qint64 peakMemoryBytes()
{
    // Read from procfs, so this works on Linux. The answer is 0 when the file or the line is not
    // there.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // Files in procfs report a size of 0, so the whole text is read first and then split.
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The line holds a label, padding, a number and the unit kB. With the label's six
        // characters cut and the rest trimmed, the first word is the number: 12345 kB become
        // 12641280 bytes.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    // The result is not looked at here, because a folder that could not be made shows up as a
    // failed open below.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// One import under its own factory, with the loader's lines in order, each cut to its leading text.
struct Import
{
    // The capture has to exist before the import starts, or the loader's lines would be missed. It
    // ends with the constructor, so what is logged later does not reach steps.
    Import(const QUrl &url, const Asset &asset)
    {
        const LogCapture log;
        file = RiveFile::fromBytes(url, documentWith(asset), &factory);
        for (const QString &line : log.lines()) {
            const auto prefix = std::find_if(Prefixes.cbegin(), Prefixes.cend(),
                                             [&](const QString &p) { return line.startsWith(p); });
            if (prefix != Prefixes.cend()) {
                // steps and lines grow together: the entry at an index in lines is the full text
                // of the step at that index.
                steps.append(*prefix);
                lines.append(line);
            }
        }
    }
    // Also false when the import itself failed, so tests check file first to tell the two apart.
    bool imageLoaded() const { return file && file->raw()->image(0); }

    // Declared before file, and so destroyed after it.
    RasterRenderContext factory;
    std::shared_ptr<RiveFile> file;
    QStringList steps;
    QStringList lines;
};

} // namespace

// A server whose hosted copies never end on their own (see hostileReply), and whose file beside is an image.
LoopbackHttpServer::Handler hostileServer(const QString &kind, const QByteArray &beside)
{
    // Both values are copied into the lambda, because the server keeps the handler after this
    // function has returned.
    return [kind, beside](const LoopbackHttpServer::Request &request) {
        // Whatever is not the file beside gets the hostile reply, so any hosted identifier will
        // do.
        if (request.path() != QLatin1String("/doc/logo.png"))
            return hostileReply(kind, request);
        LoopbackHttpServer::Reply reply;
        reply.body = beside;
        return reply;
    };
}

class tst_RiveQtAssetLoader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void embeddedBytesAreLeftToTheRuntime();
    void resolution_data();
    void resolution();
    void namesOutsideTheFolderReadNothing_data();
    void namesOutsideTheFolderReadNothing();
    void onlyRegularFilesInsideTheFolderAreRead_data();
    void onlyRegularFilesInsideTheFolderAreRead();
    void hostedBasesTheDocumentMayNotReachAreNotFetched_data();
    void hostedBasesTheDocumentMayNotReachAreNotFetched();
    void httpsIsFetchedForALocalDocument();
    void theImportingThreadRunsNoEventsWhileFetching();
    void fetchesAreBounded_data();
    void fetchesAreBounded();
    void fontFallback_data();
    void fontFallback();

private:
    // No doc.riv is ever written. The bytes go to the import directly, and the URL only says where
    // the document is taken to come from.
    QUrl documentUrl() const { return QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("doc/doc.riv"))); }
    // A document the server could have given: its assets beside it are the server's.
    QUrl webDocumentUrl() const { return QUrl(m_server.address() + QStringLiteral("/doc/doc.riv")); }

    QTemporaryDir m_folder;
    LoopbackHttpServer m_server;
};

void tst_RiveQtAssetLoader::initTestCase()
{
    QVERIFY(m_folder.isValid());
    const QByteArray png = pngBytes();
    QVERIFY(writeFile(m_folder.filePath(QStringLiteral("doc/logo.png")), png));
    QVERIFY(writeFile(m_folder.filePath(QStringLiteral("doc/sub/x.png")), png));
    // Lies next to doc and not in it. It is a proper image, so if a name or link reached it, the
    // asset would load and the test would notice.
    QVERIFY(writeFile(m_folder.filePath(QStringLiteral("secret.png")), png));
    // Bears the name of the hosted copy, so a hosted base that pointed at this folder would find
    // an image if it were followed.
    QVERIFY(writeFile(m_folder.filePath(QStringLiteral("doc/") + HostedName), png));
    const auto inDocumentFolder = [this](const char *name) { return m_folder.filePath(QStringLiteral("doc/") + name); };
    // Nothing writes to this FIFO, so an ordinary open for reading would block the test run.
    QCOMPARE(::mkfifo(QFile::encodeName(inDocumentFolder("pipe.png")).constData(), 0600), 0);
    QVERIFY(QDir().mkpath(inDocumentFolder("folder.png")));
    QVERIFY(QFile::link(inDocumentFolder("logo.png"), inDocumentFolder("alias.png")));
    QVERIFY(QFile::link(m_folder.filePath(QStringLiteral("secret.png")), inDocumentFolder("outside.png")));
    QVERIFY(QFile::link(QStringLiteral("/etc/passwd"), inDocumentFolder("passwd.png")));
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), inDocumentFolder("zero.png")));
    QVERIFY(m_server.listen());
}

// Qt Test calls this before every row as well as every test, so the request counts start from zero
// each time.
void tst_RiveQtAssetLoader::init()
{
    m_server.setReply({});
    m_server.clearRequests();
}

void tst_RiveQtAssetLoader::embeddedBytesAreLeftToTheRuntime()
{
    const Asset definition{ .name = "logo", .extension = "png", .embedded = pngBytes(), .hostedId = HostedId,
                            .hostedBaseUrl = m_server.address().toUtf8() };
    // The asset is handed pointers to these two, so they are declared before it and outlive it.
    std::shared_ptr<RenderImage> decodedImage;
    QByteArray fontData;
    FileAsset asset(definition, &decodedImage, &fontData);
    RiveQtAssetLoader loader(QUrl::fromLocalFile(m_folder.path() + QStringLiteral("/doc/")));
    RasterRenderContext factory;
    const LogCapture log;
    // The loader has to decline bytes that the document carries and must not decode them itself.
    // The full import below then shows that the image still loads.
    QVERIFY(!loader.loadContents(asset, *definition.embedded, &factory));
    QVERIFY(!decodedImage);

    const Import imported(documentUrl(), definition);
    QVERIFY(imported.imageLoaded());
    QCOMPARE(log.lines(), QStringList());
    // The asset also names a hosted copy on this server, yet embedded bytes must leave it unasked.
    QCOMPARE(m_server.requests().size(), 0);
}

void tst_RiveQtAssetLoader::resolution_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("hostedStatus"); // 0 for an asset that is not hosted
    QTest::addColumn<QByteArray>("hostedBody");
    QTest::addColumn<QUrl>("document");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<int>("requests");

    // Hosted copies come from the web document's own server, which also has the file beside it.
    const QByteArray png = pngBytes();
    // The hosted copy and the file beside are both asked of the server, which makes two requests.
    QTest::newRow("hosted fails, the file beside loads")
        << "logo" << 404 << QByteArray() << webDocumentUrl()
        << QStringList{ "fetch hosted:", "fetch failed:", "fetch referenced:" } << true << 2;
    QTest::newRow("hosted loads") << "logo" << 200 << png << webDocumentUrl() << QStringList{ "fetch hosted:" } << true
                                  << 1;
    // Bytes that arrive settle the matter even if they are no image: the file beside would load,
    // but it is not tried, so one request is all there is.
    QTest::newRow("hosted bytes that do not decode end the search")
        << "logo" << 200 << QByteArray("not an image") << webDocumentUrl() << QStringList{ "fetch hosted:" } << false
        << 1;
    QTest::newRow("the file beside") << "logo" << 0 << QByteArray() << documentUrl()
                                     << QStringList{ "fetch referenced:" } << true << 0;
    // A local document reads its neighbours from disk, so the server sees nothing even when the
    // search fails.
    QTest::newRow("no file beside")
        << "absent" << 0 << QByteArray() << documentUrl()
        << QStringList{ "fetch referenced:", "local fetch failed:", "no resolution for asset:" } << false << 0;
    QTest::newRow("a resource path has no folder")
        << "logo" << 0 << QByteArray() << QUrl(QStringLiteral(":/doc.riv"))
        << QStringList{ "no resolution for asset:" } << false << 0;
}

void tst_RiveQtAssetLoader::resolution()
{
    QFETCH(QString, name);
    QFETCH(int, hostedStatus);
    QFETCH(QByteArray, hostedBody);
    QFETCH(QUrl, document);
    QFETCH(QStringList, steps);
    QFETCH(bool, loaded);
    QFETCH(int, requests);

    const QByteArray png = pngBytes();
    // Captured by value, so the handler has its own copies of the row's data. Anything except the
    // two known paths gets 404.
    m_server.setHandler([=](const LoopbackHttpServer::Request &request) {
        LoopbackHttpServer::Reply reply;
        reply.status = 404;
        if (request.path() == QLatin1Char('/') + HostedName) {
            reply.status = hostedStatus;
            reply.body = hostedBody;
        } else if (request.path() == QLatin1String("/doc/logo.png")) {
            reply.status = 200;
            reply.body = png;
        }
        return reply;
    });
    // A status of 0 passes a null base, which makes an asset without a hosted copy.
    const Import imported(document, image(name, hostedStatus ? m_server.address() : QString()));
    QVERIFY(imported.file);
    QCOMPARE(imported.steps, steps);
    QCOMPARE(imported.imageLoaded(), loaded);
    QCOMPARE(m_server.requests().size(), requests);
    // The first request and the first line both have to be about the hosted copy, which proves
    // that it comes before the file beside.
    if (hostedStatus) {
        QCOMPARE(m_server.requests().constFirst().path(), QLatin1Char('/') + HostedName);
        QCOMPARE(imported.lines.constFirst(),
                 QStringLiteral(R"(fetch hosted: "%1" -> "%2/%3")").arg(name, m_server.address(), HostedName));
    }
    // Resolving replaces the last part of the document's path: doc/doc.riv with logo.png gives
    // doc/logo.png. This holds for the local document and the web one alike.
    if (steps.contains(QStringLiteral("fetch referenced:"))) {
        const QString expected = QStringLiteral(R"(fetch referenced: "%1.png" -> "%2")")
                                     .arg(name, document.resolved(QUrl(name + QStringLiteral(".png"))).toString());
        QVERIFY2(imported.lines.contains(expected), qPrintable(imported.lines.join(QLatin1Char('\n'))));
    }
}

void tst_RiveQtAssetLoader::namesOutsideTheFolderReadNothing_data()
{
    QTest::addColumn<QString>("name");
    // With the extension added, this name and the next lead to images that exist, so a failed load
    // cannot be put down to a missing file.
    QTest::newRow("parent folder") << "../secret";
    QTest::newRow("sub folder") << "sub/x";
    QTest::newRow("backslash") << "sub\\x";
    // An absolute URL would replace the document's address altogether when resolved against it.
    QTest::newRow("absolute URL") << "file:/etc/hosts";
    QTest::newRow("dot dot") << "..";
}

void tst_RiveQtAssetLoader::namesOutsideTheFolderReadNothing()
{
    QFETCH(QString, name);
    const Import imported(documentUrl(), image(name));
    QVERIFY(imported.file);
    // No step about a referenced file may appear: the name is refused before anything is opened.
    QCOMPARE(imported.steps, QStringList{ "no resolution for asset:" });
    QVERIFY(!imported.imageLoaded());
}

void tst_RiveQtAssetLoader::onlyRegularFilesInsideTheFolderAreRead_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("refusal"); // empty for a file that loads

    // The target lies in the same folder, so being a link is no reason to refuse it.
    QTest::newRow("link inside the folder") << "alias" << "";
    QTest::newRow("FIFO") << "pipe" << "a FIFO, not a regular file";
    QTest::newRow("folder") << "folder" << "a folder, not a regular file";
    QTest::newRow("link to a file outside") << "outside" << "outside the document's folder";
    QTest::newRow("link to a system file") << "passwd" << "outside the document's folder";
    // The place is judged before the kind: the message speaks of the folder, not of a device.
    QTest::newRow("link to a device") << "zero" << "outside the document's folder";
}

void tst_RiveQtAssetLoader::onlyRegularFilesInsideTheFolderAreRead()
{
    QFETCH(QString, name);
    QFETCH(QString, refusal);
    const Import imported(documentUrl(), image(name));
    QVERIFY(imported.file);
    QCOMPARE(imported.imageLoaded(), refusal.isEmpty());
    if (refusal.isEmpty())
        return;
    QCOMPARE(imported.steps, (QStringList{ "fetch referenced:", "local fetch failed:", "no resolution for asset:" }));
    // The comparison above has fixed the number and order of the lines, so index 1 exists and is
    // the line of the failed local read.
    QVERIFY2(imported.lines.at(1).contains(refusal), qPrintable(imported.lines.at(1)));
}

void tst_RiveQtAssetLoader::hostedBasesTheDocumentMayNotReachAreNotFetched_data()
{
    QTest::addColumn<QUrl>("document");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QStringList>("steps");

    // The folder holds a readable image named by the hosted identifier.
    const QUrl resource(QStringLiteral(":/doc.riv"));
    const QStringList nothing{ "no resolution for asset:" };
    QTest::newRow("file") << resource << QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("doc"))).toString()
                          << nothing;
    QTest::newRow("qrc") << resource << "qrc:/" << nothing;
    QTest::newRow("ftp") << resource << QStringLiteral("ftp://127.0.0.1:%1").arg(m_server.port()) << nothing;
    // Plain http is refused here although the same server would answer; for a document that is not
    // from the web it has to be https.
    QTest::newRow("http for a local document") << resource << m_server.address() << nothing;
    // The web document's server answers a file beside it with 404.
    QTest::newRow("another host than the web document's")
        << webDocumentUrl() << QStringLiteral("http://localhost:%1").arg(m_server.port())
        << QStringList{ "fetch referenced:", "fetch failed:", "no resolution for asset:" };
    // The hosted copy must share the web document's host and port. Here the port is one higher,
    // while in the row above localhost leads to the same server but is written differently, and
    // both are refused.
    QTest::newRow("another port than the web document's")
        << webDocumentUrl() << QStringLiteral("http://127.0.0.1:%1").arg(m_server.port() + 1)
        << QStringList{ "fetch referenced:", "fetch failed:", "no resolution for asset:" };
}

void tst_RiveQtAssetLoader::hostedBasesTheDocumentMayNotReachAreNotFetched()
{
    QFETCH(QUrl, document);
    QFETCH(QString, base);
    QFETCH(QStringList, steps);
    LoopbackHttpServer::Reply notFound;
    notFound.status = 404;
    m_server.setReply(notFound);
    const Import imported(document, image(QStringLiteral("absent"), base));
    QVERIFY(imported.file);
    QCOMPARE(imported.steps, steps);
    QVERIFY(!imported.imageLoaded());
    // The hosted name must not have been asked for. For the resource document the list is empty,
    // and the loop has nothing to check.
    for (const LoopbackHttpServer::Request &request : m_server.requests())
        QCOMPARE(request.path(), QStringLiteral("/doc/absent.png"));
}

void tst_RiveQtAssetLoader::httpsIsFetchedForALocalDocument()
{
    // Nothing listens on the port: the fetch fails at once, and the file beside loads.
    quint16 port = 0;
    {
        // The system picks a free port, and the inner scope closes the server again before the
        // import begins.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        port = closed.serverPort();
    }
    const Import imported(documentUrl(),
                          image(QStringLiteral("logo"), QStringLiteral("https://127.0.0.1:%1").arg(port)));
    // The first step shows that https was tried, where plain http would have been passed over
    // without a line.
    QCOMPARE(imported.steps, (QStringList{ "fetch hosted:", "fetch failed:", "fetch referenced:" }));
    QVERIFY(imported.imageLoaded());
}

void tst_RiveQtAssetLoader::theImportingThreadRunsNoEventsWhileFetching()
{
    LoopbackHttpServer::Reply reply;
    reply.body = pngBytes();
    // Long enough that an event loop running during the fetch would have delivered the queued
    // call.
    reply.delayMs = 300;
    m_server.setReply(reply);
    bool delivered = false;
    // A queued call waits until this thread processes events, so the flag tells whether the import
    // did so.
    QMetaObject::invokeMethod(this, [&delivered] { delivered = true; }, Qt::QueuedConnection);

    const Import imported(webDocumentUrl(), image(QStringLiteral("logo"), m_server.address()));
    QCOMPARE(imported.steps, QStringList{ "fetch hosted:" });
    QVERIFY(imported.imageLoaded());
    QVERIFY(!delivered);
    // Processes events until the call arrives. It shows that the call was really pending, and it
    // lets the lambda run while the variable it refers to still exists.
    QTRY_VERIFY(delivered);
}

void tst_RiveQtAssetLoader::fetchesAreBounded_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<int>("assets");
    // The import's time, bounded both ways (Qt's coarse timers may fire up to 5 % early).
    QTest::addColumn<int>("atLeastMs");
    QTest::addColumn<int>("withinMs");

    // Endless data first: the memory it would take shows in the process's peak only while that is still low.
    QTest::newRow("endless data") << "endless" << 1 << 0 << 10000;
    // Nothing arrives, and the fetch is given up after 4.5 seconds at the earliest.
    QTest::newRow("stalled") << "stalled" << 1 << 4500 << 10000;
    // Each byte comes sooner than a silent server is given up, so a limit on silence alone would
    // never end this. A limit on the whole fetch has to; the redirects below test the same for a
    // chain of answers.
    QTest::newRow("a byte every 4 s") << "trickle" << 1 << 14000 << 20000;
    QTest::newRow("a redirect every 4.5 s") << "redirects" << 1 << 14000 << 20000;
    // Ten such waits in a row would take at least 45 seconds. The bound of 15 can be met only if
    // the fetches overlap.
    QTest::newRow("ten stalled assets") << "stalled" << 10 << 4500 << 15000;
}

void tst_RiveQtAssetLoader::fetchesAreBounded()
{
    QFETCH(QString, server);
    QFETCH(int, assets);
    QFETCH(int, atLeastMs);
    QFETCH(int, withinMs);
    m_server.setHandler(hostileServer(server, pngBytes()));
    Document document = rivfixture::compile(R"({"artboards": [{"name": "A", "width": 1, "height": 1}]})");
    for (int i = 0; i < assets; ++i) {
        Asset asset = image(QStringLiteral("logo"), m_server.address());
        // Gives each asset its own identifier, so that the hosted copies are separate addresses
        // and not one fetched for all.
        asset.hostedId[0] = char(i);
        document.assets.append(asset);
    }
    // The peak never falls while the process runs, so only its growth from here on can be put down
    // to the import.
    const qint64 peakBefore = peakMemoryBytes();

    QElapsedTimer elapsed;
    elapsed.start();
    RasterRenderContext factory;
    const LogCapture log;
    const std::shared_ptr<RiveFile> file = RiveFile::fromBytes(webDocumentUrl(), Writer::write(document), &factory);
    QVERIFY(file);
    QVERIFY2(elapsed.elapsed() >= atLeastMs && elapsed.elapsed() < withinMs,
             qPrintable(QString::number(elapsed.elapsed())));
    // Each failed, and the file beside loaded instead.
    QCOMPARE(log.lines().filter(QStringLiteral("fetch failed:")).size(), assets);
    for (int i = 0; i < assets; ++i)
        QVERIFY(file->raw()->image(i));
    // Endless data has to be cut off while it arrives: collecting it until the time ran out could
    // take far more than this. The shift by 20 turns bytes into MiB.
    QVERIFY2(peakMemoryBytes() - peakBefore < 128 * 1024 * 1024,
             qPrintable(QStringLiteral("%1 MiB more").arg((peakMemoryBytes() - peakBefore) >> 20)));
}

void tst_RiveQtAssetLoader::fontFallback_data()
{
    QTest::addColumn<bool>("override");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("opened"); // the path the fallback line names; empty for none
    QTest::addColumn<bool>("loaded");

    // The override stays once set: the row without one comes first.
    const QString system = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    QTest::newRow("first system candidate") << false << system << QStringList{ "font fallback:" } << system << true;
    const QString missing = m_folder.filePath(QStringLiteral("missing.ttf"));
    // An override that fails is not replaced by a system font; the search ends without a result.
    QTest::newRow("override that cannot be opened")
        << true << missing << QStringList{ "font fallback open failed:", "no resolution for asset:" } << QString()
        << false;
    // The file opens and is reported under its resource path, but it holds text, so no font comes
    // of it. The opened file still ends the search, and no closing line follows.
    QTest::newRow("resource override") << true << "qrc:/rivefile/note.txt" << QStringList{ "font fallback:" }
                                       << ":/rivefile/note.txt" << false;
    QTest::newRow("local override") << true << system << QStringList{ "font fallback:" } << system << true;
    // An empty path is a setting of its own: no fallback is tried, not even the system font of the
    // first row.
    QTest::newRow("empty override turns it off")
        << true << "" << QStringList{ "no resolution for asset:" } << QString() << false;
}

void tst_RiveQtAssetLoader::fontFallback()
{
    QFETCH(bool, override);
    QFETCH(QString, path);
    QFETCH(QStringList, steps);
    QFETCH(QString, opened);
    QFETCH(bool, loaded);

    // The first and the local row need this very font on the machine, so its absence is reported
    // as such and not as a wrong step.
    QVERIFY2(QFile::exists(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")),
             "fonts-dejavu-core is installed");
    // The path is set for the class, not for one loader, and so reaches the loader that the import
    // creates.
    if (override)
        RiveQtAssetLoader::setFallbackFontPath(path);
    // In the first row nothing was set, so this has to be the system font that was found.
    QCOMPARE(RiveQtAssetLoader::fallbackFontPath(), path);

    const Asset font{ .kind = AssetKind::Font, .name = "Brand", .extension = "ttf" };
    // The font is neither embedded nor hosted, and a resource document has no folder, so the
    // fallback is the only source left.
    const Import imported(QUrl(QStringLiteral(":/fonts.riv")), font);
    QVERIFY(imported.file);
    QCOMPARE(imported.steps, steps);
    if (!opened.isEmpty())
        QCOMPARE(imported.lines.constFirst(), QStringLiteral(R"(font fallback: "Brand" -> "%1")").arg(opened));
    QCOMPARE(imported.file->raw()->font(0, 12).isValid(), loaded);
}

QTEST_MAIN(tst_RiveQtAssetLoader)
#include "tst_riveqtassetloader.moc"
