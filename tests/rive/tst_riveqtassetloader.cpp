#include "rivefile.h"
#include "riveqtassetloader.h"
#include "logcapture.h"
#include "loopbackhttpserver.h"
#include "rivfile.h"
#include "rivfixture.h"
#include "rivrastercontext.h"
#include "rivwriter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

using namespace riv;

namespace {

const QByteArray HostedId = QByteArray::fromHex("00112233445566778899aabbccddeeff");
const QString HostedName = QStringLiteral("00112233-4455-6677-8899-aabbccddeeff");
const QStringList Prefixes{ "fetch hosted:", "fetch failed:", "fetch referenced:", "local fetch failed:",
                            "font fallback:", "font fallback open failed:", "no resolution for asset:" };

QByteArray pngBytes()
{
    QImage image(2, 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    return rivfixture::png(image);
}

Asset image(const QString &name, const QString &hostedBase = QString())
{
    Asset asset{ .kind = AssetKind::Image, .name = name.toUtf8(), .extension = "png" };
    if (!hostedBase.isNull()) {
        asset.hostedId = HostedId;
        asset.hostedBaseUrl = hostedBase.toUtf8();
    }
    return asset;
}

QByteArray documentWith(const Asset &asset)
{
    Document document = rivfixture::compile(R"({"artboards": [{"name": "A", "width": 1, "height": 1}]})");
    document.assets = { asset };
    return Writer::write(document);
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// One import under its own factory, with the loader's lines in order, each cut to its leading text.
struct Import
{
    Import(const QUrl &url, const Asset &asset)
    {
        const LogCapture log;
        file = RiveFile::fromBytes(url, documentWith(asset), &factory);
        for (const QString &line : log.lines()) {
            const auto prefix = std::find_if(Prefixes.cbegin(), Prefixes.cend(),
                                             [&](const QString &p) { return line.startsWith(p); });
            if (prefix != Prefixes.cend()) {
                steps.append(*prefix);
                lines.append(line);
            }
        }
    }
    bool imageLoaded() const { return file && file->raw()->image(0); }

    RasterRenderContext factory;
    std::shared_ptr<RiveFile> file;
    QStringList steps;
    QStringList lines;
};

} // namespace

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
    void hostedBasesOtherThanTheWebAreNotFetched_data();
    void hostedBasesOtherThanTheWebAreNotFetched();
    void theImportingThreadRunsNoEventsWhileFetching();
    void aStalledServerEndsAfterTheTimeOut();
    void fontFallback_data();
    void fontFallback();

private:
    QUrl documentUrl() const { return QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("doc/doc.riv"))); }

    QTemporaryDir m_folder;
    LoopbackHttpServer m_server;
};

void tst_RiveQtAssetLoader::initTestCase()
{
    QVERIFY(m_folder.isValid());
    const QByteArray png = pngBytes();
    QVERIFY(writeFile(m_folder.filePath(QStringLiteral("doc/logo.png")), png));
    QVERIFY(writeFile(m_folder.filePath(QStringLiteral("doc/sub/x.png")), png));
    QVERIFY(writeFile(m_folder.filePath(QStringLiteral("secret.png")), png));
    QVERIFY(writeFile(m_folder.filePath(QStringLiteral("doc/") + HostedName), png));
    QVERIFY(m_server.listen());
}

void tst_RiveQtAssetLoader::init()
{
    m_server.setReply({});
    m_server.clearRequests();
}

void tst_RiveQtAssetLoader::embeddedBytesAreLeftToTheRuntime()
{
    const Asset definition{ .name = "logo", .extension = "png", .embedded = pngBytes(), .hostedId = HostedId,
                            .hostedBaseUrl = m_server.address().toUtf8() };
    std::shared_ptr<RenderImage> decodedImage;
    QByteArray fontData;
    FileAsset asset(definition, &decodedImage, &fontData);
    RiveQtAssetLoader loader(QUrl::fromLocalFile(m_folder.path() + QStringLiteral("/doc/")));
    RasterRenderContext factory;
    const LogCapture log;
    QVERIFY(!loader.loadContents(asset, *definition.embedded, &factory));
    QVERIFY(!decodedImage);

    const Import imported(documentUrl(), definition);
    QVERIFY(imported.imageLoaded());
    QCOMPARE(log.lines(), QStringList());
    QCOMPARE(m_server.requests().size(), 0);
}

void tst_RiveQtAssetLoader::resolution_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("hostedStatus"); // 0 for an asset that is not hosted
    QTest::addColumn<QByteArray>("hostedBody");
    QTest::addColumn<bool>("inFolder"); // else read from a resource path
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("loaded");

    const QByteArray png = pngBytes();
    QTest::newRow("hosted fails, the file beside loads")
        << "logo" << 404 << QByteArray() << true
        << QStringList{ "fetch hosted:", "fetch failed:", "fetch referenced:" } << true;
    QTest::newRow("hosted loads") << "logo" << 200 << png << true << QStringList{ "fetch hosted:" } << true;
    QTest::newRow("hosted bytes that do not decode end the search")
        << "logo" << 200 << QByteArray("not an image") << true << QStringList{ "fetch hosted:" } << false;
    QTest::newRow("the file beside") << "logo" << 0 << QByteArray() << true << QStringList{ "fetch referenced:" }
                                     << true;
    QTest::newRow("no file beside")
        << "absent" << 0 << QByteArray() << true
        << QStringList{ "fetch referenced:", "local fetch failed:", "no resolution for asset:" } << false;
    QTest::newRow("a resource path has no folder")
        << "logo" << 0 << QByteArray() << false << QStringList{ "no resolution for asset:" } << false;
}

void tst_RiveQtAssetLoader::resolution()
{
    QFETCH(QString, name);
    QFETCH(int, hostedStatus);
    QFETCH(QByteArray, hostedBody);
    QFETCH(bool, inFolder);
    QFETCH(QStringList, steps);
    QFETCH(bool, loaded);

    LoopbackHttpServer::Reply reply;
    reply.status = hostedStatus;
    reply.body = hostedBody;
    m_server.setReply(reply);
    const Import imported(inFolder ? documentUrl() : QUrl(QStringLiteral(":/doc.riv")),
                          image(name, hostedStatus ? m_server.address() : QString()));
    QVERIFY(imported.file);
    QCOMPARE(imported.steps, steps);
    QCOMPARE(imported.imageLoaded(), loaded);
    QCOMPARE(m_server.requests().size(), hostedStatus ? 1 : 0);
    if (hostedStatus) {
        QCOMPARE(m_server.requests().constFirst().path(), QLatin1Char('/') + HostedName);
        QCOMPARE(imported.lines.constFirst(),
                 QStringLiteral(R"(fetch hosted: "%1" -> "%2/%3")").arg(name, m_server.address(), HostedName));
    }
    if (steps.contains(QStringLiteral("fetch referenced:"))) {
        const QString expected = QStringLiteral(R"(fetch referenced: "%1.png" -> "%2")")
                                     .arg(name, QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("doc/%1.png")
                                                                                           .arg(name)))
                                                    .toString());
        QVERIFY(imported.lines.contains(expected));
    }
}

void tst_RiveQtAssetLoader::namesOutsideTheFolderReadNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("parent folder") << "../secret";
    QTest::newRow("sub folder") << "sub/x";
    QTest::newRow("backslash") << "sub\\x";
    QTest::newRow("absolute URL") << "file:/etc/hosts";
    QTest::newRow("dot dot") << "..";
}

void tst_RiveQtAssetLoader::namesOutsideTheFolderReadNothing()
{
    QFETCH(QString, name);
    const Import imported(documentUrl(), image(name));
    QVERIFY(imported.file);
    QCOMPARE(imported.steps, QStringList{ "no resolution for asset:" });
    QVERIFY(!imported.imageLoaded());
}

void tst_RiveQtAssetLoader::hostedBasesOtherThanTheWebAreNotFetched_data()
{
    QTest::addColumn<QString>("base");
    // The folder holds a readable image named by the hosted identifier.
    QTest::newRow("file") << QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("doc"))).toString();
    QTest::newRow("qrc") << "qrc:/";
    QTest::newRow("ftp") << QStringLiteral("ftp://127.0.0.1:%1").arg(m_server.port());
}

void tst_RiveQtAssetLoader::hostedBasesOtherThanTheWebAreNotFetched()
{
    QFETCH(QString, base);
    const Import imported(QUrl(QStringLiteral(":/doc.riv")), image(QStringLiteral("logo"), base));
    QVERIFY(imported.file);
    QCOMPARE(imported.steps, QStringList{ "no resolution for asset:" });
    QVERIFY(!imported.imageLoaded());
    QCOMPARE(m_server.requests().size(), 0);
}

void tst_RiveQtAssetLoader::theImportingThreadRunsNoEventsWhileFetching()
{
    LoopbackHttpServer::Reply reply;
    reply.body = pngBytes();
    reply.delayMs = 300;
    m_server.setReply(reply);
    bool delivered = false;
    QMetaObject::invokeMethod(this, [&delivered] { delivered = true; }, Qt::QueuedConnection);

    const Import imported(documentUrl(), image(QStringLiteral("logo"), m_server.address()));
    QCOMPARE(imported.steps, QStringList{ "fetch hosted:" });
    QVERIFY(imported.imageLoaded());
    QVERIFY(!delivered);
    QTRY_VERIFY(delivered);
}

void tst_RiveQtAssetLoader::aStalledServerEndsAfterTheTimeOut()
{
    LoopbackHttpServer::Reply reply;
    reply.body = "x";
    reply.contentLength = 1000; // the connection stays open, waiting for the rest
    m_server.setReply(reply);

    QElapsedTimer elapsed;
    elapsed.start();
    const Import imported(documentUrl(), image(QStringLiteral("logo"), m_server.address()));
    // Qt's coarse timers may fire up to 5 % early.
    QVERIFY2(elapsed.elapsed() >= 4500, qPrintable(QString::number(elapsed.elapsed())));
    QCOMPARE(imported.steps, (QStringList{ "fetch hosted:", "fetch failed:", "fetch referenced:" }));
    QVERIFY(imported.imageLoaded());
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
    QTest::newRow("override that cannot be opened")
        << true << missing << QStringList{ "font fallback open failed:", "no resolution for asset:" } << QString()
        << false;
    QTest::newRow("resource override") << true << "qrc:/rivefile/note.txt" << QStringList{ "font fallback:" }
                                       << ":/rivefile/note.txt" << false;
    QTest::newRow("local override") << true << system << QStringList{ "font fallback:" } << system << true;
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

    QVERIFY2(QFile::exists(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")),
             "fonts-dejavu-core is installed");
    if (override)
        RiveQtAssetLoader::setFallbackFontPath(path);
    QCOMPARE(RiveQtAssetLoader::fallbackFontPath(), path);

    const Asset font{ .kind = AssetKind::Font, .name = "Brand", .extension = "ttf" };
    const Import imported(QUrl(QStringLiteral(":/fonts.riv")), font);
    QVERIFY(imported.file);
    QCOMPARE(imported.steps, steps);
    if (!opened.isEmpty())
        QCOMPARE(imported.lines.constFirst(), QStringLiteral(R"(font fallback: "Brand" -> "%1")").arg(opened));
    QCOMPARE(imported.file->raw()->font(0, 12).isValid(), loaded);
}

QTEST_MAIN(tst_RiveQtAssetLoader)
#include "tst_riveqtassetloader.moc"
