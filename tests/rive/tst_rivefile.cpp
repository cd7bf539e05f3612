/*
 * Tests how the bytes of a .riv document are read from a URL, imported under a factory, and turned
 * into artboards, view model instances and log lines. The fixtures are built once, a temporary
 * folder of regular and irregular files and a loopback server that answers by path, and the read
 * rows refer to both. The import tests need neither: they compile a JSON description into bytes
 * and pass these on with the shared m_factory. An import is shared by URL, factory and thread for
 * as long as a holder lives, so a test that reuses a URL depends on the file before it having been
 * let go.
 */
#include "riveartboard.h"
#include "rivefile.h"
#include "logcapture.h"
#include "loopbackhttpserver.h"
#include "rivartboardinstance.h"
#include "rivfile.h"
#include "rivfixture.h"
#include "rivformat.h"
#include "rivrastercontext.h"
#include "rivviewmodelinstance.h"
#include "rivwriter.h"

#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sys/stat.h>

using namespace riv;

namespace {

// Two artboards whose second is the default; a view model with two instances, the second its default, bound to
// the second artboard.
const QByteArray Boards = R"({"defaultArtboard": "Second",
  "viewModels": [{"name": "Robot", "properties": [{"name": "size", "kind": "number"}],
     "instances": [{"name": "Small", "values": {"size": 1}}, {"name": "Large", "values": {"size": 9}}],
     "defaultInstance": "Large"},
    {"name": "Empty"}],
  "artboards": [{"name": "First", "width": 10, "height": 10},
                {"name": "Second", "width": 20, "height": 30, "defaultViewModel": "Robot"}]})";

// Goes through Writer, so that the tests import the same serialised form a file would have, not a
// document built in memory.
QByteArray bytesOf(const QByteArray &description)
{
    return Writer::write(rivfixture::compile(description));
}

// The name is pasted into the JSON unescaped, so it must hold no quote or backslash. A one-letter
// name is enough to tell afterwards which bytes an import came from.
QByteArray namedBoard(const char *name)
{
    return bytesOf(QByteArrayLiteral(R"({"artboards": [{"name": ")") + name + R"(", "width": 1, "height": 1}]})");
}

// Members not named here keep their defaults. Designated initialisers have to follow the order in
// which Asset declares its members.
Asset script(const QByteArray &name, const QByteArray &folder, bool module, bool verified, const QByteArray &code)
{
    return Asset{ .kind = AssetKind::Script, .name = name, .folder = folder, .module = module, .verified = verified,
                  .bytecode = code };
}

} // namespace

// Qt Test runs initTestCase once before the other slots, then calls each test once per row of the
// slot with the same name and _data. A test without such a slot runs once.
class tst_RiveFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readBytes_data();
    void readBytes();
    void importFailures_data();
    void importFailures();
    void importsAreSharedPerFactoryAndThread();
    void scriptAssetsAreReported_data();
    void scriptAssetsAreReported();
    void artboards_data();
    void artboards();
    void viewModelInstances_data();
    void viewModelInstances();

private:
    // Removed with all it holds when the test object is destroyed.
    QTemporaryDir m_folder;
    LoopbackHttpServer m_server;
    // Part of what an import is shared under. It outlives the files made with it, since those are
    // local to the test functions.
    RasterRenderContext m_factory;
};

void tst_RiveFile::initTestCase()
{
    QVERIFY(m_folder.isValid());
    QFile full(m_folder.filePath(QStringLiteral("full.riv")));
    // The count is checked because a short write would otherwise surface later as a wrong read.
    // QFile may buffer the bytes until its destructor closes the file at the end of this function,
    // which is still before any row reads it.
    QVERIFY(full.open(QIODevice::WriteOnly) && full.write("riv bytes") == 9);
    QFile empty(m_folder.filePath(QStringLiteral("empty.riv")));
    // Opening for writing creates the file, and nothing is written. An empty file has to read as a
    // success with no bytes.
    QVERIFY(empty.open(QIODevice::WriteOnly));
    QFile huge(m_folder.filePath(QStringLiteral("huge.riv")));
    // One byte past the limit is the smallest size that must be refused. resize grows the file
    // without writing its contents.
    QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(riv::format::MaxFileBytes + 1));
    // A FIFO nothing writes to blocks a plain open for good; a device never ends.
    QCOMPARE(::mkfifo(QFile::encodeName(m_folder.filePath(QStringLiteral("pipe.riv"))).constData(), 0600), 0);
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), m_folder.filePath(QStringLiteral("zero.riv"))));
    // On Unix both links are symbolic. One leads to a device and is refused, the other to a
    // regular file and loads, so the target decides and not the fact that it is a link.
    QVERIFY(QFile::link(m_folder.filePath(QStringLiteral("full.riv")), m_folder.filePath(QStringLiteral("alias.riv"))));
    QVERIFY(m_server.listen());
    // The answer depends on the path alone, so rows can run singly or in any order, and a second
    // fetch gets the same reply as the first.
    m_server.setHandler([](const LoopbackHttpServer::Request &request) {
        LoopbackHttpServer::Reply reply;
        if (request.path() == QLatin1String("/doc.riv")) {
            reply.body = "served";
        } else if (request.path() == QLatin1String("/huge.riv")) {
            // The body itself is tiny; the announced length alone passes the limit. The refusal
            // therefore has to come from the header, without waiting for the data.
            reply.body = "the start of more than the limit";
            reply.contentLength = riv::format::MaxFileBytes + 1;
        } else if (request.path() == QLatin1String("/stalled.riv")) {
            // Nine bytes of an announced 1000: the body stays incomplete, and the fetch has to end
            // as a failure instead of handing over the part that came.
            reply.body = "the start";
            reply.contentLength = 1000;
        } else if (request.path() == QLatin1String("/bomb.riv")) {
            // Some 32 KiB that inflate to 32 MiB of zeros, within the file's limit: only the ratio is refused.
            static const QByteArray bomb = qCompress(QByteArray(32 * 1024 * 1024, '\0'), 9).mid(4);
            // qCompress puts a four-byte length before its output; without it a plain zlib stream
            // remains, which is what the deflate encoding stands for. The array is static so that
            // the 32 MiB are compressed once, although the test fetches each URL twice.
            reply.body = bomb;
            reply.headers = { { "Content-Encoding", "deflate" } };
        } else if (request.path() == QLatin1String("/moved.riv")) {
            // The location is relative, so it resolves against this server, and the row expects
            // the body of /doc.riv.
            reply.status = 302;
            reply.headers = { { "Location", "/doc.riv" } };
        } else {
            // The body shows that an error page is not mistaken for the document: the row expects
            // no bytes.
            reply.status = 404;
            reply.body = "no";
        }
        return reply;
    });
}

// Runs after initTestCase, which it needs: the server's address is known only once it listens, and
// the file rows name fixtures made there.
void tst_RiveFile::readBytes_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<QByteArray>("bytes");
    // Empty when the read succeeds; otherwise the reason, or its start when it ends in ": ".
    QTest::addColumn<QString>("error");

    const QString missing = m_folder.filePath(QStringLiteral("missing.riv"));
    const QString web = m_server.address();
    // Two spellings of one resource: a bare path, which has no scheme, and a qrc URL. Both have to
    // give the same bytes, final newline included.
    QTest::newRow("resource path") << QUrl(QStringLiteral(":/rivefile/note.txt")) << QByteArray("note\n") << "";
    QTest::newRow("qrc") << QUrl(QStringLiteral("qrc:/rivefile/note.txt")) << QByteArray("note\n") << "";
    QTest::newRow("local file") << QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("full.riv")))
                                << QByteArray("riv bytes") << "";
    QTest::newRow("empty file") << QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("empty.riv")))
                                << QByteArray() << "";
    QTest::newRow("link to a local file") << QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("alias.riv")))
                                          << QByteArray("riv bytes") << "";
    QTest::newRow("http") << QUrl(web + QStringLiteral("/doc.riv")) << QByteArray("served") << "";
    QTest::newRow("redirect") << QUrl(web + QStringLiteral("/moved.riv")) << QByteArray("served") << "";
    QTest::newRow("ftp") << QUrl(QStringLiteral("ftp://example.org/a.riv")) << QByteArray()
                         << "Unsupported URL scheme: ftp";
    // The message names the resource path that was opened, :/rivefile/missing.riv, and not the qrc
    // URL that was asked for. The system's own wording follows and is left open by the trailing
    // colon and space.
    QTest::newRow("missing resource") << QUrl(QStringLiteral("qrc:/rivefile/missing.riv")) << QByteArray()
                                      << "Failed to open :/rivefile/missing.riv: ";
    QTest::newRow("missing file") << QUrl::fromLocalFile(missing) << QByteArray()
                                  << QStringLiteral("Failed to open %1: ").arg(missing);
    QTest::newRow("404") << QUrl(web + QStringLiteral("/gone.riv")) << QByteArray()
                         << QStringLiteral("Network fetch %1/gone.riv failed: ").arg(web);
    const QString huge = m_folder.filePath(QStringLiteral("huge.riv"));
    QTest::newRow("local file past the limit") << QUrl::fromLocalFile(huge) << QByteArray()
                                               << QStringLiteral("Failed to open %1: larger than 64 MiB").arg(huge);
    const QString pipe = m_folder.filePath(QStringLiteral("pipe.riv"));
    QTest::newRow("FIFO") << QUrl::fromLocalFile(pipe) << QByteArray()
                          << QStringLiteral("Failed to open %1: a FIFO, not a regular file").arg(pipe);
    const QString zero = m_folder.filePath(QStringLiteral("zero.riv"));
    // The message carries the path of the link but the kind of its target.
    QTest::newRow("link to a device") << QUrl::fromLocalFile(zero) << QByteArray()
                                      << QStringLiteral("Failed to open %1: a device, not a regular file").arg(zero);
    QTest::newRow("folder") << QUrl::fromLocalFile(m_folder.path()) << QByteArray()
                            << QStringLiteral("Failed to open %1: a folder, not a regular file").arg(m_folder.path());
    QTest::newRow("http announcing more than the limit")
        << QUrl(web + QStringLiteral("/huge.riv")) << QByteArray()
        << QStringLiteral("Network fetch %1/huge.riv failed: larger than 64 MiB").arg(web);
    // The words about decompression tell this refusal from the one for size in the row above; what
    // Qt adds after them is not pinned down.
    QTest::newRow("http that inflates past all bounds")
        << QUrl(web + QStringLiteral("/bomb.riv")) << QByteArray()
        << QStringLiteral("Network fetch %1/bomb.riv failed: Decompression failed: ").arg(web);
    QTest::newRow("http that stalls") << QUrl(web + QStringLiteral("/stalled.riv")) << QByteArray()
                                      << QStringLiteral("Network fetch %1/stalled.riv failed: ").arg(web);
}

// A marker is put into reason first, so that a success which writes to it is noticed as well as a
// failure which does not.
void tst_RiveFile::readBytes()
{
    QFETCH(QUrl, url);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);

    QString reason = QStringLiteral("untouched");
    // Bytes are compared for failures too, where they must be empty. An empty file gives the same
    // bytes as a failed read, so reason is what tells the two apart.
    QCOMPARE(RiveFile::readBytes(url, &reason), bytes);
    if (error.isEmpty()) {
        QCOMPARE(reason, QStringLiteral("untouched"));
    } else if (error.endsWith(QLatin1String(": "))) {
        QVERIFY2(reason.startsWith(error), qPrintable(reason));
        // A message that stopped at the colon would pass the check above; here something has to
        // follow it.
        QVERIFY2(reason.size() > error.size(), qPrintable(reason));
    } else {
        QCOMPARE(reason, error);
    }
    // This reads everything again, so a slow row such as the stalled one waits twice. For failing
    // rows it shows that the reason can be left out.
    QCOMPARE(RiveFile::readBytes(url), bytes); // no error pointer
}

// The first rows fix the order of the checks. The first has no URL, no factory and no data, yet
// only the URL is reported; the second has a URL, and the factory is reported before the missing
// data.
void tst_RiveFile::importFailures_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<bool>("withFactory");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");

    const QUrl url(QStringLiteral("qrc:/a.riv"));
    const QByteArray valid = namedBoard("A");
    QTest::newRow("empty URL first") << QUrl() << false << QByteArray() << "RiveFile::fromBytes: empty URL";
    QTest::newRow("null factory before data") << url << false << QByteArray()
                                              << "RiveFile::fromBytes: null factory";
    QTest::newRow("no data") << url << true << QByteArray() << "RiveFile::fromBytes: empty .riv data";
    QTest::newRow("not a .riv") << url << true << QByteArray("plain text") << "Malformed .riv file";
    // The bytes begin as a valid document and stop three bytes early, so it is the end of the data
    // that has to be noticed, not a bad start.
    QTest::newRow("cut short") << url << true << valid.left(valid.size() - 3) << "Malformed .riv file";
    // The version is refused with a message of its own, not reported as malformed data.
    QTest::newRow("newer version") << url << true << Writer::write(rivfixture::compile(R"({})"), 99, 0)
                                   << "Unsupported .riv version";
    QTest::newRow("instances past the budget") << url << true << Writer::write(rivfixture::fannedArtboards(8, 6))
                                               << "The .riv file's nested artboards make more than 100000 nodes";
}

// Most rows share one URL and the one factory, yet each expects its own reason, so a failed import
// must leave nothing behind that answers the next.
void tst_RiveFile::importFailures()
{
    QFETCH(QUrl, url);
    QFETCH(bool, withFactory);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);

    QString reason;
    QVERIFY(!RiveFile::fromBytes(url, bytes, withFactory ? &m_factory : nullptr, &reason));
    QCOMPARE(reason, error);
    QVERIFY(!RiveFile::fromBytes(url, bytes, withFactory ? &m_factory : nullptr));
}

// Each import names its artboard with another letter, so the name read back tells which bytes were
// really used: A first, B under a second factory, C on another thread and D after the release.
void tst_RiveFile::importsAreSharedPerFactoryAndThread()
{
    const QUrl url(QStringLiteral("qrc:/shared.riv"));
    QString reason = QStringLiteral("untouched");
    std::shared_ptr<RiveFile> first = RiveFile::fromBytes(url, namedBoard("A"), &m_factory, &reason);
    QVERIFY(first);
    QCOMPARE(reason, QStringLiteral("untouched"));

    // Other bytes under the same key answer the living document.
    std::shared_ptr<RiveFile> again = RiveFile::fromBytes(url, namedBoard("B"), &m_factory, &reason);
    QCOMPARE(again.get(), first.get());
    QCOMPARE(reason, QStringLiteral("untouched"));

    // Declared before the file that uses it, so it is destroyed after that file.
    RasterRenderContext otherFactory;
    std::shared_ptr<RiveFile> other = RiveFile::fromBytes(url, namedBoard("B"), &otherFactory);
    QVERIFY(other);
    QCOMPARE(other->artboardNames(), QStringList{ QStringLiteral("B") });

    QStringList onThread;
    // The file is a temporary inside the lambda and is let go on the thread that imported it.
    // onThread is written there and read here only after wait has returned, so the two never touch
    // it at once.
    std::unique_ptr<QThread> thread(QThread::create([&] {
        onThread = RiveFile::fromBytes(url, namedBoard("C"), &m_factory)->artboardNames();
    }));
    thread->start();
    QVERIFY(thread->wait(30000));
    QCOMPARE(onThread, QStringList{ QStringLiteral("C") });

    // Once every holder lets go, the same key imports anew.
    first.reset();
    // first and again held the same file. With either one left, the next import would answer A
    // instead of D; other can stay, as it belongs to another factory.
    again.reset();
    std::shared_ptr<RiveFile> fresh = RiveFile::fromBytes(url, namedBoard("D"), &m_factory);
    QVERIFY(fresh);
    QCOMPARE(fresh->artboardNames(), QStringList{ QStringLiteral("D") });
}

void tst_RiveFile::scriptAssetsAreReported_data()
{
    QTest::addColumn<QList<Asset>>("assets");
    QTest::addColumn<QStringList>("lines");

    // A document that has assets but no scripts logs nothing, not even a count of zero.
    QTest::newRow("none") << QList<Asset>{ Asset{ .name = "picture", .embedded = QByteArray("x") } } << QStringList();
    // The font between the two scripts is neither listed nor counted, and the scripts keep the
    // document's order. The last number is the size of the bytecode: 3 for abc, 0 for none.
    QTest::newRow("two among others")
        << QList<Asset>{ script("main", "scripts", true, false, "abc"), Asset{ .kind = AssetKind::Font, .name = "f" },
                         script("helper", "", false, true, "") }
        << QStringList{
               R"(script asset: name= "main" folder= "scripts" isModule= true verified= false bytecodeBytes= 3)",
               R"(script asset: name= "helper" folder= "" isModule= false verified= true bytecodeBytes= 0)",
               QStringLiteral("loaded 2 script asset(s)"),
           };
}

void tst_RiveFile::scriptAssetsAreReported()
{
    QFETCH(QList<Asset>, assets);
    QFETCH(QStringList, lines);

    Document document = rivfixture::compile(R"({"artboards": [{"name": "A", "width": 1, "height": 1}]})");
    document.assets = assets;
    const LogCapture log;
    // Both rows use this URL and factory. The file is local to the function, so it is gone before
    // the next row, which then gets its own import and its own lines.
    const std::shared_ptr<RiveFile> file = RiveFile::fromBytes(QUrl(QStringLiteral(":/scripts.riv")),
                                                               Writer::write(document), &m_factory);
    QVERIFY(file);
    // The text picked here occurs in the line for each script and in the closing count, so the
    // comparison covers both and their order.
    QStringList scriptLines = log.linesWith(QStringLiteral("script asset"));
    QCOMPARE(scriptLines, lines);
}

void tst_RiveFile::artboards_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");
    QTest::addColumn<double>("width"); // 0 for none

    // An empty name makes the default artboard, Second, as the width of 20 shows, while the name
    // it reports is First. The width is thus the proof of which artboard was made.
    QTest::newRow("default is the second, labelled as the first") << "" << "First" << 20.0;
    QTest::newRow("named") << "First" << "First" << 10.0;
    QTest::newRow("other named") << "Second" << "Second" << 20.0;
    QTest::newRow("no such name, no fallback") << "Third" << "" << 0.0;
}

void tst_RiveFile::artboards()
{
    QFETCH(QString, name);
    QFETCH(QString, label);
    QFETCH(double, width);

    const std::shared_ptr<RiveFile> file = RiveFile::fromBytes(QUrl(QStringLiteral(":/boards.riv")),
                                                               bytesOf(Boards), &m_factory);
    QVERIFY(file);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(file->artboardNames(), (QStringList{ QStringLiteral("First"), QStringLiteral("Second") }));
    QCOMPARE(file->viewModelNames(), (QStringList{ QStringLiteral("Robot"), QStringLiteral("Empty") }));
    const std::unique_ptr<RiveArtboard> artboard = file->createArtboard(name);
    // A width of 0 in the row stands for no artboard at all.
    QCOMPARE(artboard != nullptr, width > 0);
    if (artboard) {
        QCOMPARE(artboard->name(), label);
        QCOMPARE(artboard->width(), width);
        // The unique_ptr is meant to be the sole owner, so no parent may own the artboard as well.
        QVERIFY(!artboard->parent());
    }
}

// The rows follow the choice in order: a named view model gives the named instance, or its default
// when no instance is named; without a view model name the artboard's default view model decides.
void tst_RiveFile::viewModelInstances_data()
{
    QTest::addColumn<QString>("viewModel");
    QTest::addColumn<QString>("instance");
    QTest::addColumn<QByteArray>("artboard"); // empty for none
    QTest::addColumn<QByteArray>("expected"); // the instance's name; empty for none

    QTest::newRow("named instance") << "Robot" << "Small" << QByteArray("Second") << QByteArray("Small");
    QTest::newRow("default instance") << "Robot" << "" << QByteArray() << QByteArray("Large");
    // An unknown instance name gives nothing; it does not fall back to Large.
    QTest::newRow("unknown instance") << "Robot" << "Huge" << QByteArray("Second") << QByteArray();
    QTest::newRow("unknown view model") << "Nothing" << "" << QByteArray("Second") << QByteArray();
    QTest::newRow("artboard's default, instance name ignored") << "" << "Small" << QByteArray("Second")
                                                               << QByteArray("Large");
    QTest::newRow("artboard without a view model") << "" << "" << QByteArray("First") << QByteArray();
    QTest::newRow("no names, no artboard") << "" << "Small" << QByteArray() << QByteArray();
}

void tst_RiveFile::viewModelInstances()
{
    QFETCH(QString, viewModel);
    QFETCH(QString, instance);
    QFETCH(QByteArray, artboard);
    QFETCH(QByteArray, expected);

    const std::shared_ptr<RiveFile> file = RiveFile::fromBytes(QUrl(QStringLiteral(":/boards.riv")),
                                                               bytesOf(Boards), &m_factory);
    QVERIFY(file);
    const std::unique_ptr<ArtboardInstance> board = artboard.isEmpty() ? nullptr
                                                                       : file->raw()->artboardNamed(artboard);
    const std::shared_ptr<ViewModelInstance> made = file->createViewModelInstance(board.get(), viewModel, instance);
    QCOMPARE(made ? made->name() : QByteArray(), expected);
    // The line above sees a missing instance and one with an empty name as equal; this one tells
    // them apart.
    QCOMPARE(made != nullptr, !expected.isEmpty());
}

QTEST_MAIN(tst_RiveFile)
#include "tst_rivefile.moc"
