/*
 * Saves documents to .kescapture archives and loads them back, comparing the stored entries with
 * encodings made separately, the emitted messages with exact expected lists, and the files left on
 * disk with what was there before. Many cases build a two-frame document with makeDocument and
 * write it through save, then reopen the archive with ZipArchive, or put a changed archive
 * together with writeArchive and load that. Failing cases connect a Reports to the serializer
 * before the call under test, because a message emitted earlier would not be recorded. The test
 * functions share one temporary folder member, which init replaces before each run, so no run sees
 * the files of another.
 */
#include "annotationbundleentry.h"
#include "annotationfactory.h"
#include "assetmanager.h"
#include "capturemetadatamap.h"
#include "compositionmodel.h"
#include "document.h"
#include "documentcommandstack.h"
#include "documentserializer.h"
#include "documenttestsupport.h"
#include "freehandannotation.h"
#include "logcapture.h"
#include "logger.h"
#include "ziparchive.h"

#include <QBuffer>
#include <QCborArray>
#include <QCborValue>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <memory>
#include <optional>
#include <utility>

#include <sys/resource.h>
#include <unistd.h>

namespace {

using Errors = QList<QPair<QString, QString>>;

// Records every error and warning of one serializer.
struct Reports
{
    // The lambdas hold this object's address and the connections last as long as the serializer,
    // so a Reports has to stay where it was built: a copy would stay empty while the first one
    // went on filling.
    explicit Reports(DocumentSerializer& serializer)
    {
        // Without a context object the lambda runs directly in the emitting call, so the lists are
        // complete as soon as that call returns and no event loop is needed.
        QObject::connect(&serializer, &DocumentSerializer::error,
                         [this](const QString& message, const QString& source) { errors.append({message, source}); });
        QObject::connect(&serializer, &DocumentSerializer::warning, [this](const QString& message, const QString& source) {
            warnings.append({message, source});
        });
    }
    // Pairs of message and source in the order of emission. Tests compare the whole list, so an
    // additional error fails them as surely as a missing one.
    Errors errors;
    Errors warnings;
};

// The metadata of two 64 x 48 frames, under the given stored file names when there are any.
QCborMap twoFrames(const QStringList& storedNames)
{
    // The 40 x 30 size of this rectangle is what writtenDimensions expects to find in the manifest
    // when a document's own dimensions are invalid; changing it here breaks that row.
    QCborMap metadata = captureMetadataMap({QSize(64, 48), QSize(64, 48)}, QRect(4, 4, 40, 30), 1.0);
    QCborArray frames = metadata.value(QStringLiteral("frameData")).toArray();
    // Names go to frames by position. An empty list skips the loop and leaves the records without
    // a stored name, which is the "index names" case of readerVersionFollowsStoredFrameNames.
    for (qsizetype index = 0; index < storedNames.size(); ++index) {
        QCborMap frame = frames.at(index).toMap();
        frame.insert(QStringLiteral("storageFileName"), storedNames.at(index));
        frame.insert(QStringLiteral("storedWidth"), 64);
        frame.insert(QStringLiteral("storedHeight"), 48);
        frame.insert(QStringLiteral("storageFormat"), QStringLiteral("png"));
        // CBOR maps and arrays are values: the changed frame is a copy, so it has to go back into
        // the array, and the array back into the metadata below, or the edits are lost.
        frames[index] = frame;
    }
    metadata.insert(QStringLiteral("frameData"), frames);
    return metadata;
}

// A document with two frames on disk (under their index names unless stored names are given), a title,
// a changed padding and two annotations.
std::unique_ptr<Document> makeDocument(const QStringList& storedNames = {})
{
    // The capture is handed to the Document as a raw pointer and is not deleted here; tests reach
    // it afterwards through captureModel().
    auto* capture = new CaptureModel;
    capture->fromCbor(twoFrames(storedNames));
    const QString folder = capture->ensureTempFramesDir();
    for (int index = 0; index < 2; ++index) {
        // Two plain colours tell the frames apart after a load: savedDocumentOpensWithItsContent
        // expects frame 1 to be blue, so frames stored in swapped order would fail it.
        QImage frame(64, 48, QImage::Format_ARGB32);
        frame.fill(index == 0 ? Qt::red : Qt::blue);
        // The file names have to agree with the metadata: "0.png" and "1.png" when no names are
        // given, otherwise the same list that twoFrames put into the records.
        const QString name = storedNames.isEmpty() ? QStringLiteral("%1.png").arg(index) : storedNames.at(index);
        frame.save(folder + QLatin1Char('/') + name);
    }
    auto document = std::make_unique<Document>(capture);
    document->applyTitle(QStringLiteral("Round trip"));
    document->setPaddingLeft(12);
    document->addAnnotation(QStringLiteral("rectangle"), {});
    document->addAnnotation(QStringLiteral("counter"), {});
    return document;
}

// Takes the snapshot and writes it with one serializer that lives only for this call. Reports is
// connected before both steps, so an error from either is recorded. A test that has to change
// something between the two steps cannot use this helper and calls them itself.
bool save(Document* document, const QString& path, const QImage& thumbnail = QImage(), Errors* errors = nullptr,
          QString* reason = nullptr)
{
    DocumentSerializer serializer;
    Reports reports(serializer);
    const bool saved = serializer.saveDocument(serializer.createSaveSnapshot(document, thumbnail), path);
    // The caller's list is replaced, not added to, so it holds the errors of this save alone.
    if (errors)
        *errors = reports.errors;
    if (reason)
        *reason = serializer.failureReason();
    return saved;
}

// A missing or unreadable file gives the same empty result as an empty file. Comparisons are
// therefore made with the bytes of a file that was just written successfully, where an empty
// result shows up as a difference.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Hidden files are listed too, so a temporary file whose name begins with a dot is also found.
// Only the folder itself is searched, not folders below it.
QStringList leftovers(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.tmp.*")}, QDir::Files | QDir::Hidden);
}

// An archive that cannot be opened gives an empty map. Lookups in it then fall back to defaults
// such as the -1 passed to toInteger, so the comparison in the calling test fails instead of
// passing by accident.
QCborMap readManifest(const QString& path)
{
    ZipArchive archive;
    if (!archive.openForReading(path))
        return {};
    return QCborValue::fromCbor(archive.readEntry(QStringLiteral("manifest.cbor"))).toMap();
}

// Entries are written in list order and the first failure ends the work. The result of close
// counts as well, because a zip file gets its central directory at the end and cannot be opened
// properly without it.
bool writeArchive(const QString& path, const QList<QPair<QString, QByteArray>>& entries)
{
    ZipArchive archive;
    if (!archive.openForWriting(path))
        return false;
    for (const auto& [name, data] : entries) {
        if (!archive.addEntry(name, data, true))
            return false;
    }
    return archive.close();
}

// QCborMap has no encoder of its own; wrapping it in a QCborValue gives access to toCbor.
QByteArray cbor(const QCborMap& map)
{
    return QCborValue(map).toCbor();
}

// The annotation section encoded from the rows' annotations and compositions as they stand now, sharing
// nothing with the entries the model keeps.
QByteArray sectionEncodedAnew(CompositionModel* model)
{
    // Calls toCbor on each annotation in the model's order, where the model's own toCbor may reuse
    // bytes it kept. Comparing a stored section with both shows up kept bytes that are out of
    // date. Each id in the order needs a composition, since the pointer is dereferenced unchecked.
    QList<AnnotationBundleEntry> entries;
    for (const QString& id : model->getAnnotationOrder())
        entries.append({id, model->getAnnotation(id)->toCbor(), *model->composition(id)});
    return cbor(serializeAnnotationBundle(entries));
}

// Every "assets/" entry of an archive with its bytes.
QMap<QString, QByteArray> assetEntries(const QString& path)
{
    // The map sorts by entry name, so two archives compare equal whatever order their assets were
    // written in. The slash in the prefix keeps the "assets.cbor" table out of the result.
    QMap<QString, QByteArray> entries;
    ZipArchive archive;
    if (!archive.openForReading(path))
        return entries;
    for (const QString& name : archive.entryNames()) {
        if (name.startsWith(QLatin1String("assets/")))
            entries.insert(name, archive.readEntry(name));
    }
    return entries;
}

// Frames 0 and 1 of a saved document as written into their files, with metadata that leaves the frame
// sizes to be read from the files.
QList<QPair<QString, QByteArray>> framesWithoutSizes(const QString& savedPath, const QByteArray& secondFrame)
{
    ZipArchive reader;
    if (!reader.openForReading(savedPath))
        return {};
    QCborMap metadata = QCborValue::fromCbor(reader.readEntry(QStringLiteral("frames/metadata.cbor"))).toMap();
    QCborArray frames = metadata.value(QStringLiteral("frameData")).toArray();
    for (qsizetype index = 0; index < frames.size(); ++index) {
        QCborMap frame = frames.at(index).toMap();
        // With both keys gone from each record, the pictures in the archive are the one place the
        // sizes can come from.
        frame.remove(QStringLiteral("width"));
        frame.remove(QStringLiteral("height"));
        frames[index] = frame;
    }
    metadata.insert(QStringLiteral("frameData"), frames);
    // A null second frame keeps the saved one; an empty array that is not null would be written as
    // an empty file. Annotations and assets are left out, since frameImportOnLoad looks only at
    // frames.
    return {{QStringLiteral("manifest.cbor"), reader.readEntry(QStringLiteral("manifest.cbor"))},
            {QStringLiteral("frames/0.png"), reader.readEntry(QStringLiteral("frames/0.png"))},
            {QStringLiteral("frames/1.png"), secondFrame.isNull() ? reader.readEntry(QStringLiteral("frames/1.png"))
                                                                  : secondFrame},
            {QStringLiteral("frames/metadata.cbor"), cbor(metadata)}};
}

// A frame file name the file system takes but the zip reader cannot look up once "frames/" precedes it.
QString overlongFrameName()
{
    // 245 letters and ".png" make 249 characters, within the 255 that common file systems allow.
    // The 7 characters of "frames/" bring the entry name to 256.
    return QString(245, QLatin1Char('f')) + QStringLiteral(".png");
}

// While it lives, no file of this process may grow past the limit: a write beyond it fails (EFBIG)
// instead of raising SIGXFSZ.
class FileSizeLimit
{
public:
    // The limit holds for the whole process, not for one file or thread, so an object of this
    // class should live only around the save it is meant to break.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        // By default SIGXFSZ ends the process. It is ignored before the limit is lowered, so no
        // write can meet the limit while that default still holds.
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered. The hard limit stays as it was, because an ordinary user
        // may raise the soft limit up to the hard one again but could not undo a lowered hard
        // limit.
        const rlimit limit{bytes, m_previous.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }

    ~FileSizeLimit()
    {
        // The reverse of the constructor's order: the limit goes back first, so the old signal
        // handling never meets the lowered limit.
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }

private:
    // A second object with the same saved values would restore the limit and the handler twice,
    // the first time while the other object still relies on them.
    Q_DISABLE_COPY_MOVE(FileSizeLimit)

    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
};

// execute waits for the command and returns a negative value when it cannot be started, so a
// missing mount program counts as a failure too. A caller that gets true has to unmount the folder
// before the temporary folder around it is removed.
bool mountTmpfs(const QString& folder, const QString& options)
{
    return QProcess::execute(QStringLiteral("mount"), {"-t", "tmpfs", "-o", options, "tmpfs", folder}) == 0;
}

// The format version is fixed at 1.1 and only the required reader version varies: 1.0 is accepted
// by the loads here, while 1.2 is refused in loadRefusals. The application version, the creation
// date and the document section are left out, and toleratedGaps shows that a load accepts this
// without a warning.
QCborMap manifestWith(int readerMajor, int readerMinor)
{
    QCborMap version;
    version.insert(QStringLiteral("major"), 1);
    version.insert(QStringLiteral("minor"), 1);
    QCborMap reader;
    reader.insert(QStringLiteral("major"), readerMajor);
    reader.insert(QStringLiteral("minor"), readerMinor);
    QCborMap manifest;
    manifest.insert(QStringLiteral("formatVersion"), version);
    manifest.insert(QStringLiteral("minReaderVersion"), reader);
    return manifest;
}

}

// Qt Test runs each private slot as a test, once for each row of the slot with the same name and
// "_data". A failing QVERIFY or QCOMPARE returns from the function it stands in, so cleanup that
// must happen belongs in a scope guard or a destructor.
class TestDocumentSerializer : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests, which create annotations by type name, such as "rectangle" or
    // "pen", and load them from archives.
    void initTestCase() { AnnotationFactory::initialize(); }

    // Runs before each test function and again before each of its data rows.
    void init()
    {
        // The level is shared by the whole process, so it is set anew for each run. Tests that
        // announce a log line with ignoreMessage fail when the line does not come.
        Logger::s_logLevel = Logger::Info;
        // Assigning the new folder destroys the previous QTemporaryDir, which removes the files of
        // the run before.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void savedArchiveIsReadByOtherToolsInTheFormatsOrder()
    {
        auto document = makeDocument();
        const QString path = m_dir->filePath(QStringLiteral("doc"));
        // The thumbnail is wider than the stored size allows. The longer side goes from 4000 to
        // 2048, a factor of 0.512, and 1000 x 0.512 gives the expected height of 512.
        QImage thumbnail(4000, 1000, QImage::Format_RGB32);
        thumbnail.fill(Qt::green);
        QVERIFY(save(document.get(), path, thumbnail));
        const QString archive = path + QStringLiteral(".kescapture");

        ZipArchive reader;
        QVERIFY(reader.openForReading(archive));
        // The list is compared as a whole, so it fixes the order of the entries and also that
        // nothing else is in the archive.
        QCOMPARE(reader.entryNames(),
                 QStringList({"manifest.cbor", "frames/0.png", "frames/1.png", "frames/metadata.cbor",
                              "annotations.cbor", "assets.cbor", "thumbnail.jpg"}));
        QImage storedThumbnail;
        QVERIFY(storedThumbnail.loadFromData(reader.readEntry(QStringLiteral("thumbnail.jpg")), "JPEG"));
        QCOMPARE(storedThumbnail.size(), QSize(2048, 512));

        const QCborMap manifest = readManifest(archive);
        // A QCborMap keeps its keys in the order they were inserted or decoded, so this compares
        // the order in the file, not just the set of keys.
        QCOMPARE(manifest.keys(), QList<QCborValue>({QStringLiteral("formatVersion"), QStringLiteral("minReaderVersion"),
                                                     QStringLiteral("appVersion"), QStringLiteral("createdDate"),
                                                     QStringLiteral("document")}));
        const QCborMap section = manifest.value(QStringLiteral("document")).toMap();
        QCOMPARE(section.keys().first().toString(), QStringLiteral("createdAt"));
        QCOMPARE(section.keys().at(1).toString(), QStringLiteral("modifiedAt"));
        // These properties belong to the open document or repeat what is stored elsewhere, so they
        // must stay out of the file. The name is passed as the failure message to show which one
        // got in.
        for (const char* excluded : {"isDirty", "captureModel", "currentFrame", "isImportedImage", "undoText"})
            QVERIFY2(!section.contains(QString::fromLatin1(excluded)), excluded);
        // Written although it is derived; derivedValuesAreNotLoaded checks that a load does not
        // apply it.
        QVERIFY(section.contains(QStringLiteral("backgroundEnabled")));

        // The outside tools are optional. Where one is not installed its check is left out without
        // a skip, and the checks above still decide the test.
        if (!QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
            QCOMPARE(QProcess::execute(QStringLiteral("unzip"), {QStringLiteral("-tq"), archive}), 0);
        if (!QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty()) {
            // testzip reads each entry, checks its CRC and returns the name of the first bad one
            // or None, so the script exits with 1 for a damaged archive and 0 otherwise.
            const QString script = QStringLiteral("import sys, zipfile\n"
                                                  "z = zipfile.ZipFile(sys.argv[1])\n"
                                                  "sys.exit(1 if z.testzip() else 0)\n");
            QCOMPARE(QProcess::execute(QStringLiteral("python3"), {QStringLiteral("-c"), script, archive}), 0);
        }
    }

    // Many annotations and strokes of megabytes: their section is encoded and deflated in slices, and the
    // archive holds the one encoding of the whole section that other tools inflate as one stream.
    void largeSectionsAreOneStream()
    {
        auto document = makeDocument();
        // With the two annotations from makeDocument and the two strokes below, the document ends
        // up with 304.
        for (int i = 0; i < 300; ++i)
            document->addAnnotation(QStringLiteral("rectangle"), {});
        for (int stroke = 0; stroke < 2; ++stroke) {
            const QString id = document->addAnnotation(QStringLiteral("pen"), {});
            auto* pen = qobject_cast<FreehandAnnotation*>(document->getAnnotation(id));
            QVERIFY(pen);
            // The height jumps about between 0 and 333 instead of following a line, for example
            // 7919 % 1000 / 3 = 306.33 for p = 1, so the points do not compress to almost nothing.
            // The largest product, 49999 x 7919, is about 396 million and fits an int.
            for (int p = 0; p < 50000; ++p)
                pen->addPoint(p * 0.25, (p * 7919) % 1000 / 3.0, 0.5);
        }
        const QString path = m_dir->filePath(QStringLiteral("large.kescapture"));
        QVERIFY(save(document.get(), path, QImage()));

        ZipArchive reader;
        QVERIFY(reader.openForReading(path));
        const QByteArray stored = reader.readEntry(QStringLiteral("annotations.cbor"));
        // Guards the test itself: with a smaller section it would still pass, but no longer
        // exercise the path for large ones.
        QVERIFY(stored.size() > 2 * 1024 * 1024);
        QVERIFY(stored == QCborValue(document->compositionModel()->toCbor()).toCbor());
        reader.close();

        if (!QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
            QCOMPARE(QProcess::execute(QStringLiteral("unzip"), {QStringLiteral("-tq"), path}), 0);
        if (!QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty()) {
            const QString script = QStringLiteral("import sys, zipfile\n"
                                                  "z = zipfile.ZipFile(sys.argv[1])\n"
                                                  "i = z.getinfo('annotations.cbor')\n"
                                                  "sys.exit(1 if z.testzip() or i.compress_type != 8 else 0)\n");
            // Beyond the CRC check this asks for compression type 8, deflate, so an archive that
            // merely stored the large section would fail.
            QCOMPARE(QProcess::execute(QStringLiteral("python3"), {QStringLiteral("-c"), script, path}), 0);
        }
        Document reopened(new CaptureModel);
        QVERIFY(DocumentSerializer().loadDocument(&reopened, path));
        QCOMPARE(reopened.compositionModel()->rowCount(), document->compositionModel()->rowCount());
    }

    // The bytes of an annotation a save encoded (and a long stroke's compressed bytes, and the compressed
    // runs of entries and ids of hundreds of annotations) are shared with later saves until they change:
    // each save stores exactly the encoding of the document as it is then, whatever changed since the last one.
    void laterSavesStoreTheChangedAnnotations_data()
    {
        // Five sizes times seventeen changes give 85 rows. The sizes vary the number of
        // annotations and the stroke length separately, as the kept bytes and compressed runs
        // depend on both.
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("strokePoints");
        for (const auto& [count, strokePoints] :
             {std::pair(3, 1), std::pair(40, 1), std::pair(3, 2000), std::pair(40, 2000), std::pair(700, 1)}) {
            // Keeps the row names distinct: 3 annotations with strokes of 2000 points give " (few,
            // long strokes)", and 700 with one point give " (hundreds)".
            const QByteArray suffix = QByteArray(count < 16 ? " (few" : count < 100 ? " (many" : " (hundreds")
                + (strokePoints > 1 ? ", long strokes)" : ")");
            for (const char* change :
                 {"nothing", "property", "point", "composition", "removed", "added", "reordered", "first moved last",
                  "composition held from before", "moved", "flipped", "layer", "move undone", "removal undone",
                  "flip redone", "left out and put back", "added then edited"})
                QTest::newRow(change + suffix) << QString::fromLatin1(change) << count << strokePoints;
        }
    }

    // Saves, makes one change, saves again to the same path, and compares the second section with
    // two encodings of the model as it then stands. The last check compares it with the first
    // save, which shows whether the change reached the file at all.
    void laterSavesStoreTheChangedAnnotations()
    {
        QFETCH(QString, change);
        QFETCH(int, count);
        QFETCH(int, strokePoints);
        auto document = makeDocument();
        QStringList ids;
        for (int i = 0; i < count; ++i) {
            // Indexes 0, 3, 6 and so on become pens, the others rectangles. The first annotation
            // is thus a pen for each count, which the "point" change relies on.
            ids.append(document->addAnnotation(i % 3 == 0 ? QStringLiteral("pen") : QStringLiteral("rectangle"), {}));
            // The cast gives null for a rectangle, so points are added to the pens only.
            if (auto* stroke = qobject_cast<FreehandAnnotation*>(document->getAnnotation(ids.last()))) {
                for (int p = 0; p < strokePoints; ++p)
                    stroke->addPoint(p * 0.5, (p * 7919 + i) % 1000 / 3.0, 0.5);
            }
        }
        auto* pen = qobject_cast<FreehandAnnotation*>(document->getAnnotation(ids.first()));
        QVERIFY(pen);
        CompositionModel* model = document->compositionModel();
        // The middle index is 1, 20 or 350 for counts of 3, 40 and 700. None is a multiple of 3,
        // so the middle annotation is a rectangle each time and the changes to startPoint below
        // have a shape to act on. A new count has to keep this.
        const QString middle = ids.at(count / 2);
        // Fetched before the first save and written through after it by "composition held from
        // before". The model has to notice such a write even though nobody asks it for the
        // composition again.
        AnnotationComposition* held = model->getComposition(middle);
        DocumentCommandStack* stack = document->commandStack();
        const QString path = m_dir->filePath(QStringLiteral("later.kescapture"));
        // Opens the archive anew on each call, so it returns the section of the latest save. It
        // returns an empty array when the file cannot be opened.
        const auto storedSection = [&path] {
            ZipArchive reader;
            return reader.openForReading(path) ? reader.readEntry(QStringLiteral("annotations.cbor")) : QByteArray();
        };
        QVERIFY(save(document.get(), path));
        const QByteArray first = storedSection();
        // The first save has to be right by both measures before anything is changed; otherwise a
        // failure after the change would not say which save went wrong.
        QCOMPARE(first, QCborValue(document->compositionModel()->toCbor()).toCbor());
        QCOMPARE(first, sectionEncodedAnew(model));

        // "nothing" matches no branch, here or below, so its second save runs on an untouched
        // model and must repeat the first section byte for byte.
        if (change == QLatin1String("property"))
            document->getAnnotation(middle)->setProperty("startPoint", QPointF(-7, -9));
        else if (change == QLatin1String("point"))
            pen->addPoint(30, 40, 0.75);
        else if (change == QLatin1String("composition"))
            model->getComposition(middle)->layer = 17;
        else if (change == QLatin1String("removed"))
            model->removeAnnotation(middle);
        else if (change == QLatin1String("added"))
            document->addAnnotation(QStringLiteral("ellipse"), {});
        else if (change == QLatin1String("reordered"))
            model->setAnnotationOrder(QStringList(ids.crbegin(), ids.crend()));
        else if (change == QLatin1String("first moved last"))
            model->setAnnotationOrder(ids.mid(1) + ids.mid(0, 1));
        else if (change == QLatin1String("composition held from before"))
            held->transform.translate(3, 4);
        else if (change == QLatin1String("moved"))
            stack->moveAnnotation(middle, QPointF(5, 6));
        else if (change == QLatin1String("flipped"))
            stack->flipAnnotation(middle, true);
        else if (change == QLatin1String("layer"))
            stack->bringToFront(middle);
        // These changes take more than one step, with a save between the steps. That save makes
        // the model keep the bytes of the intermediate state, which the next step then has to make
        // out of date.
        if (change == QLatin1String("move undone") || change == QLatin1String("removal undone")
            || change == QLatin1String("flip redone")) {
            if (change == QLatin1String("move undone"))
                stack->moveAnnotation(middle, QPointF(5, 6));
            else if (change == QLatin1String("removal undone"))
                stack->removeAnnotations({middle});
            else
                stack->flipAnnotation(middle, false);
            QVERIFY(save(document.get(), path));
            stack->undo();
            // Flip, save, undo, save, redo: the bytes kept last belong to the unflipped state, so
            // the final save must not reuse them.
            if (change == QLatin1String("flip redone")) {
                QVERIFY(save(document.get(), path));
                stack->redo();
            }
        } else if (change == QLatin1String("left out and put back")) {
            // For three annotations only the first stays in the order. The middle one is edited
            // while it is left out, so bytes kept from before it left are wrong once the full
            // order is back.
            model->setAnnotationOrder(ids.mid(0, count / 2));
            QVERIFY(save(document.get(), path));
            document->getAnnotation(middle)->setProperty("startPoint", QPointF(-7, -9));
            model->setAnnotationOrder(ids);
        } else if (change == QLatin1String("added then edited")) {
            // The added annotation is saved once before its edit, so the edit meets bytes that
            // were already encoded for it.
            const QString added = document->addAnnotation(QStringLiteral("ellipse"), {});
            QVERIFY(save(document.get(), path));
            document->getAnnotation(added)->setProperty("startPoint", QPointF(-7, -9));
        }
        QVERIFY(save(document.get(), path));
        const QByteArray second = storedSection();
        QCOMPARE(second, QCborValue(model->toCbor()).toCbor());
        QCOMPARE(second, sectionEncodedAnew(model));
        // An undone move or removal must lead back to the exact bytes of the first save. A redone
        // flip is not among these, as it ends in the flipped state.
        const bool undone = change == QLatin1String("move undone") || change == QLatin1String("removal undone");
        // Checks both directions: for the remaining changes the section must differ from the
        // first, so a change that had no effect cannot pass unnoticed.
        QCOMPARE(second == first, change == QLatin1String("nothing") || undone);
    }

    // A document left alone encodes its entries ahead to the bytes its saves write: the save after the
    // quiet finds every entry encoded, and stores the section as encoded anew.
    void entriesLeftAloneAreEncodedForTheSave()
    {
        auto document = makeDocument();
        for (int i = 0; i < 300; ++i)
            document->addAnnotation(i % 3 == 0 ? QStringLiteral("text") : QStringLiteral("rectangle"), {});
        CompositionModel* model = document->compositionModel();
        // Runs the event loop for up to ten seconds and goes on as soon as the condition holds.
        // The document is not touched meanwhile, since the encoding ahead is for documents left
        // alone.
        QTRY_VERIFY_WITH_TIMEOUT(model->areEncodedEntriesCurrent(), 10000);
        const QList<std::shared_ptr<const EncodedBundleEntry>> entries = model->bundleEntries();
        // Looked at before the save, because the save itself would encode whatever is still
        // missing and hide it.
        QVERIFY(std::all_of(entries.cbegin(), entries.cend(), [](const auto& entry) { return entry->isEncoded(); }));

        const QString path = m_dir->filePath(QStringLiteral("ahead.kescapture"));
        QVERIFY(save(document.get(), path));
        ZipArchive reader;
        QVERIFY(reader.openForReading(path));
        QCOMPARE(reader.readEntry(QStringLiteral("annotations.cbor")), sectionEncodedAnew(model));
    }

    void savedDocumentOpensWithItsContent()
    {
        auto original = makeDocument();
        // Fixed times in the past cannot be confused with the time of the save or the load, so the
        // comparisons below fail if either one stamps the document anew.
        const QDateTime createdAt(QDate(2024, 3, 1), QTime(9, 30, 0));
        const QDateTime modifiedAt(QDate(2024, 3, 2), QTime(17, 45, 10));
        // Done after the edits in makeDocument and directly before the save, so no later edit can
        // move the modification time.
        original->restoreTimestamps(createdAt, modifiedAt);
        const QString path = m_dir->filePath(QStringLiteral("content.kescapture"));
        QVERIFY(save(original.get(), path));

        Document loaded(new CaptureModel);
        DocumentSerializer serializer;
        Reports reports(serializer);
        QVERIFY(serializer.loadDocument(&loaded, path));
        QVERIFY(reports.errors.isEmpty());
        QCOMPARE(loaded.title(), QStringLiteral("Round trip"));
        QCOMPARE(loaded.paddingLeft(), 12);
        QCOMPARE(loaded.filePath(), path);
        QCOMPARE(loaded.getAllAnnotationIds(), original->getAllAnnotationIds());
        QCOMPARE(loaded.captureModel()->frameCount(), 2);
        // Frame 1 was filled with blue and frame 0 with red, so this pixel also proves that the
        // frames came back in their order.
        QCOMPARE(loaded.captureModel()->loadFrameImage(1).pixelColor(0, 0), QColor(Qt::blue));
        QCOMPARE(loaded.createdAt(), createdAt);
        QCOMPARE(loaded.modifiedAt(), modifiedAt);
        // The flag must be off again once a load is over. loadRefusals checks the same after a
        // load that fails.
        QVERIFY(!loaded.suppressArtboardSync());
    }

    void targetPathGetsTheExtension_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("written");
        // Nothing creates the folders a and b beforehand, so this row also requires the save to
        // make the missing folders.
        QTest::newRow("no extension") << "a/b/doc" << "a/b/doc.kescapture";
        // The extension is matched with its case, so one in capitals does not count and a second
        // is appended.
        QTest::newRow("upper case") << "doc.KESCAPTURE" << "doc.KESCAPTURE.kescapture";
        QTest::newRow("already there") << "doc.kescapture" << "doc.kescapture";
    }

    void targetPathGetsTheExtension()
    {
        QFETCH(QString, given);
        QFETCH(QString, written);
        // Without a capture model there are no frames, and save passes no thumbnail by default.
        // The archive then holds just the three entries compared below.
        Document document(nullptr);
        QVERIFY(save(&document, m_dir->filePath(given)));
        QVERIFY(QFile::exists(m_dir->filePath(written)));
        ZipArchive reader;
        QVERIFY(reader.openForReading(m_dir->filePath(written)));
        QCOMPARE(reader.entryNames(), QStringList({"manifest.cbor", "annotations.cbor", "assets.cbor"}));
    }

    // Frames stored under the frame store's own names need a reader that knows them.
    void readerVersionFollowsStoredFrameNames_data()
    {
        QTest::addColumn<QString>("frames");
        QTest::addColumn<int>("readerMinor");
        QTest::newRow("index names") << "index" << 0;
        QTest::newRow("stored names") << "stored" << 1;
        QTest::newRow("no capture model") << "none" << 0;
    }

    // The major version stays 1. The minor one is 0 for files named after their index or for no
    // frames at all, and 1 as soon as stored names are used, so older readers are shut out only
    // where they have to be.
    void readerVersionFollowsStoredFrameNames()
    {
        QFETCH(QString, frames);
        QFETCH(int, readerMinor);
        std::unique_ptr<Document> document;
        if (frames == QLatin1String("none"))
            document = std::make_unique<Document>(nullptr);
        else
            document = makeDocument(frames == QLatin1String("stored") ? QStringList{"a.png", "b.png"} : QStringList());
        const QString path = m_dir->filePath(QStringLiteral("reader.kescapture"));
        QVERIFY(save(document.get(), path));
        const QCborMap reader = readManifest(path).value(QStringLiteral("minReaderVersion")).toMap();
        QCOMPARE(reader.value(QStringLiteral("major")).toInteger(-1), 1);
        QCOMPARE(reader.value(QStringLiteral("minor")).toInteger(-1), readerMinor);
    }

    // Invalid dimensions are taken from the capture before they are written; a zero size is valid.
    void writtenDimensions_data()
    {
        QTest::addColumn<QSize>("dimensions");
        QTest::addColumn<QSize>("written");
        QTest::newRow("invalid") << QSize(-1, -1) << QSize(40, 30);
        QTest::newRow("zero") << QSize(0, 0) << QSize(0, 0);
    }

    void writtenDimensions()
    {
        QFETCH(QSize, dimensions);
        QFETCH(QSize, written);
        auto document = makeDocument();
        // (-1, -1) is invalid and must be replaced by the capture's 40 x 30, while (0, 0) counts
        // as valid and must be written as it is.
        document->applyDimensions(dimensions);
        const QString path = m_dir->filePath(QStringLiteral("dimensions.kescapture"));
        QVERIFY(save(document.get(), path));
        const QCborMap stored = readManifest(path)
                                    .value(QStringLiteral("document"))
                                    .toMap()
                                    .value(QStringLiteral("dimensions"))
                                    .toMap();
        // The default of -2 differs from the -1 of an invalid size, so a missing key cannot be
        // taken for an invalid size that was written.
        QCOMPARE(QSize(int(stored.value(QStringLiteral("width")).toInteger(-2)),
                       int(stored.value(QStringLiteral("height")).toInteger(-2))),
                 written);
        // The replacement also reaches the document itself, not only the file.
        QCOMPARE(document->dimensions(), written);
    }

    // Values a document derives or only reads are written but never loaded back.
    void derivedValuesAreNotLoaded_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("applied");
        QTest::newRow("backgroundEnabled") << "backgroundEnabled" << false;
        QTest::newRow("isCapturingThumbnail") << "isCapturingThumbnail" << false;
        QTest::newRow("frameFlipX, a stored value") << "frameFlipX" << true;
    }

    void derivedValuesAreNotLoaded()
    {
        QFETCH(QString, key);
        QFETCH(bool, applied);
        Document document(new CaptureModel);
        // The section gets the opposite of the present value, so whether it was applied shows for
        // either default. A stored value ends up as !before, a derived one stays at before, and
        // the load returns true in both cases.
        const bool before = document.property(key.toLatin1().constData()).toBool();
        QCborMap section;
        section.insert(key, !before);
        DocumentSerializer serializer;
        QVERIFY(serializer.loadDocumentMetadata(&document, section));
        QCOMPARE(document.property(key.toLatin1().constData()).toBool(), applied ? !before : before);
    }

    // Every failing step leaves the previous file as it was and no temporary file beside it.
    // Each annotation is walked as it is encoded, in slices on the pool for long lists; the section then
    // stands or falls as one walk of the whole would: nesting past the loader's bound is never saved.
    void sectionsTheLoaderWouldRefuseAreNotSaved_data()
    {
        QTest::addColumn<int>("annotations");
        QTest::addColumn<int>("nesting");
        QTest::addColumn<bool>("saved");
        // The section map, its list and the annotation's map hold three levels of the 512.
        QTest::newRow("one annotation at the bound") << 1 << 509 << true;
        QTest::newRow("one annotation past the bound") << 1 << 510 << false;
        QTest::newRow("one of many at the bound") << 40 << 509 << true;
        QTest::newRow("one of many past the bound") << 40 << 510 << false;
    }

    void sectionsTheLoaderWouldRefuseAreNotSaved()
    {
        QFETCH(int, annotations);
        QFETCH(int, nesting);
        QFETCH(bool, saved);
        QCborArray list;
        QCborArray order;
        for (int i = 0; i < annotations; ++i) {
            QCborValue value(i);
            // Only the middle annotation is nested deeply, index 20 of 40 or index 0 of 1; the
            // others get a single array. With 509 arrays and the three levels around them the
            // depth is exactly 512, with 510 it is 513.
            for (int level = 0; level < (i == annotations / 2 ? nesting : 1); ++level)
                value = QCborArray{value};
            const QString id = QStringLiteral("a%1").arg(i);
            list.append(QCborMap{{QStringLiteral("id"), id}, {QStringLiteral("annotation"), value}});
            order.append(id);
        }
        const QCborMap section{{QStringLiteral("annotations"), list}, {QStringLiteral("annotationOrder"), order},
                               {QStringLiteral("version"), 1}};
        Document document(nullptr);
        DocumentSerializer serializer;
        DocumentSaveSnapshot snapshot = serializer.createSaveSnapshot(&document, QImage());
        // The section is put straight into the snapshot, in place of what the document gave, so
        // the test controls the depth without needing an annotation that nests this far.
        snapshot.compositionData = section;
        const QString path = m_dir->filePath(QStringLiteral("nested.kescapture"));
        Reports reports(serializer);
        QCOMPARE(serializer.saveDocument(snapshot, path), saved);
        QCOMPARE(QFileInfo::exists(path), saved);
        QCOMPARE(leftovers(m_dir->path()), QStringList());
        if (!saved) {
            // The section fails as a whole, with one error, and the checks above have shown that
            // neither the target nor a temporary file remains.
            QCOMPARE(reports.errors, Errors({{QStringLiteral("Failed to write annotations.cbor"), QStringLiteral("saveDocument")}}));
            return;
        }
        ZipArchive archive;
        QVERIFY(archive.openForReading(path));
        QCOMPARE(archive.readEntry(QStringLiteral("annotations.cbor")), QCborValue(section).toCbor());
    }

    void failedSaveKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("message");
        // Why the file system refused the file, with %1 for the folder; empty for failures of another kind.
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("folderName");
        // Only frame 1 is damaged, so one of two can still be written. A file that exists but is
        // empty counts as missing, hence the same message in the next row.
        QTest::newRow("frame file missing") << "missing frame" << "Missing frame files: 1 of 2 frames could be written"
                                            << "" << "saves";
        QTest::newRow("frame file empty") << "empty frame" << "Missing frame files: 1 of 2 frames could be written" << ""
                                          << "saves";
        QTest::newRow("unwritable folder") << "read-only folder" << "Failed to create temporary archive"
                                           << "The folder \u201c%1\u201d cannot be written" << "saves";
        // The reason names the folder on one line, and no line of the log starts inside the name.
        QTest::newRow("unwritable folder named over two lines")
            << "read-only folder" << "Failed to create temporary archive" << "The folder \u201c%1\u201d cannot be written"
            << "saves\n[ERROR] [Forged] line";
        QTest::newRow("invalid snapshot") << "invalid snapshot" << "Invalid save snapshot" << "" << "saves";
    }

    // The reader finds entries through its own index of the directory, so a name longer than minizip's
    // lookup takes is written, checked and read back like any other.
    void overlongFrameNameRoundTrips()
    {
        // A stored name is needed here, because a frame without one is saved under its short index
        // name.
        auto document = makeDocument({QStringLiteral("0.png"), overlongFrameName()});
        const QString path = m_dir->filePath(QStringLiteral("long.kescapture"));
        QVERIFY(save(document.get(), path));
        Document loaded(new CaptureModel);
        DocumentSerializer serializer;
        QVERIFY(serializer.loadDocument(&loaded, path));
        QCOMPARE(loaded.captureModel()->frameCount(), 2);
        QCOMPARE(QFileInfo(loaded.captureModel()->resolveFramePath(1)).fileName(), overlongFrameName());
    }

    // Saves a good file, takes a valid snapshot, then breaks one thing and saves the snapshot over
    // the good file. The save must fail with one exact error and leave the old bytes and no
    // temporary file.
    void failedSaveKeepsTheOldFile()
    {
        QFETCH(QString, failure);
        QFETCH(QString, message);
        QFETCH(QString, reason);
        QFETCH(QString, folderName);
        auto document = makeDocument();
        const QString folder = m_dir->filePath(folderName);
        const QString path = folder + QStringLiteral("/doc.kescapture");
        // Root writes into folders without write permission, but not into a read-only mount.
        const bool readOnlyMount = failure == QLatin1String("read-only folder") && ::geteuid() == 0;
        if (readOnlyMount) {
            QVERIFY(QDir().mkpath(folder));
            if (!mountTmpfs(folder, QStringLiteral("size=1m")))
                QSKIP("tmpfs could not be mounted");
        }
        // A failing check returns from the function at once, so the unmounting is left to a guard.
        // Otherwise the mount would remain and the temporary folder could not be removed.
        const auto unmount = qScopeGuard([&] {
            if (readOnlyMount)
                QProcess::execute(QStringLiteral("umount"), {folder});
        });
        QVERIFY(save(document.get(), path));
        const QByteArray before = fileBytes(path);

        const QString secondFrame = document->captureModel()->resolveFramePath(1);
        // Taken before the damage is done, so the snapshot itself is valid and the failure has to
        // come from saveDocument.
        DocumentSerializer serializer;
        DocumentSaveSnapshot snapshot = serializer.createSaveSnapshot(document.get(), QImage());
        if (failure == QLatin1String("missing frame")) {
            QVERIFY(QFile::remove(secondFrame));
        } else if (failure == QLatin1String("empty frame")) {
            QFile file(secondFrame);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        } else if (readOnlyMount) {
            QCOMPARE(QProcess::execute(QStringLiteral("mount"), {"-o", "remount,ro", folder}), 0);
        } else if (failure == QLatin1String("read-only folder")) {
            // Only the write permission is taken away. The folder can still be entered and listed,
            // so the old file stays readable.
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        } else {
            snapshot = DocumentSaveSnapshot();
        }
        // Connected after the snapshot, so the list holds only what saveDocument reports.
        Reports reports(serializer);
        const LogCapture log;
        QVERIFY(!serializer.saveDocument(snapshot, path));
        // Write permission comes back before the checks, so the temporary folder can be cleaned up
        // even if one of them fails. On the read-only mount the call has no effect, and its result
        // is not looked at.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(reports.errors, Errors({{message, QStringLiteral("saveDocument")}}));
        // The reason shows a line break in the folder's name as a space: "saves\n[ERROR] [Forged]
        // line" has to appear as "saves [ERROR] [Forged] line". Failures that are not the file
        // system's must give an empty reason.
        QCOMPARE(serializer.failureReason(),
                 reason.isEmpty() ? QString() : reason.arg(QString(folder).replace(QLatin1Char('\n'), QLatin1Char(' '))));
        for (const QString& line : log.lines())
            QVERIFY2(!line.contains(QLatin1Char('\n')), qPrintable(line));
        QCOMPARE(fileBytes(path), before);
        QCOMPARE(leftovers(folder), QStringList());
    }

    // A small tmpfs fills up like a disk, which only root may mount; a file-size limit makes writes
    // fail the same way part-way through the archive for any user.
    void fullDiskKeepsTheOldFile_data()
    {
        QTest::addColumn<bool>("tmpfs");
        QTest::addColumn<QString>("reason");
        QTest::newRow("small tmpfs") << true << "The disk is full";
        QTest::newRow("file-size limit") << false << "The file is too large for the folder \u201c%1\u201d";
    }

    void fullDiskKeepsTheOldFile()
    {
        QFETCH(bool, tmpfs);
        QFETCH(QString, reason);
        // Only the tmpfs row needs root; the row with the file-size limit runs for any user.
        if (tmpfs && ::geteuid() != 0)
            QSKIP("mounting a small tmpfs for the full-disk case needs root");
        const QString folder = m_dir->filePath(QStringLiteral("small"));
        QVERIFY(QDir().mkpath(folder));
        if (tmpfs && !mountTmpfs(folder, QStringLiteral("size=256k")))
            QSKIP("tmpfs could not be mounted");
        const auto unmount = qScopeGuard([&] {
            if (tmpfs)
                QProcess::execute(QStringLiteral("umount"), {folder});
        });
        // A document without frames makes an archive small enough for the 256k mount. It is the
        // old file that the failing save must leave alone.
        Document small(nullptr);
        const QString path = folder + QStringLiteral("/doc.kescapture");
        QVERIFY(save(&small, path));
        const QByteArray before = fileBytes(path);

        auto large = makeDocument();
        // The pattern compresses badly as PNG, so 2.25 million pixels come out far above 256 KiB.
        // The largest sum, 1499 x 7919 + 1499 x 104729, is about 169 million and fits an int.
        QImage noise(1500, 1500, QImage::Format_RGB32);
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x)
                noise.setPixel(x, y, qRgb((x * 7919 + y * 104729) % 256, (x * y) % 256, (x ^ y) % 256));
        // Replaces the plain red frame before the limit is in force, since the limit would cut
        // this file short as well.
        noise.save(large->captureModel()->resolveFramePath(0));
        Errors errors;
        QString given;
        {
            // The optional lets one block serve both rows: empty for the tmpfs, whose size is the
            // limit, and otherwise built in place because the class cannot be moved. The block
            // ends before the checks, so they run with the old limit.
            const std::optional<FileSizeLimit> limit =
                tmpfs ? std::nullopt : std::optional<FileSizeLimit>(std::in_place, 256 * 1024);
            QVERIFY(!save(large.get(), path, QImage(), &errors, &given));
        }
        QCOMPARE(errors.size(), 1);
        // arg is called only on a text that has a %1, because QString warns about an argument
        // without a place marker.
        QCOMPARE(given, reason.contains(QLatin1String("%1")) ? reason.arg(folder) : reason);
        QCOMPARE(fileBytes(path), before);
        QCOMPARE(leftovers(folder), QStringList());
    }

    void snapshotRefusals()
    {
        DocumentSerializer serializer;
        QCOMPARE(serializer.createSaveSnapshot(nullptr, QImage()).errorMessage, QStringLiteral("Cannot save null document"));
        auto document = makeDocument();
        DocumentSaveSnapshot fromWorker;
        // Creates the snapshot on a thread that does not own the document. The lambda writes to a
        // local variable by reference, so the wait below is needed before the variable is read and
        // before the function may return.
        std::unique_ptr<QThread> worker(QThread::create(
            [&] { fromWorker = serializer.createSaveSnapshot(document.get(), QImage()); }));
        worker->start();
        worker->wait();
        QVERIFY(!fromWorker.isValid);
        DocumentSerializer writer;
        Reports reports(writer);
        // A refused snapshot carries its own message, and the save passes it on with
        // "saveDocument" as the source. It works with a different serializer too, so the reason
        // travels in the snapshot.
        QVERIFY(!writer.saveDocument(fromWorker, m_dir->filePath(QStringLiteral("x"))));
        QCOMPARE(reports.errors,
                 Errors({{QStringLiteral("Document snapshot must be created on its owning thread"), "saveDocument"}}));
    }

    void loadRefusals_data()
    {
        // A row with file content writes those bytes as the whole file; otherwise an archive is
        // built, without a manifest entry if that column is empty. A log line starts with CRIT: or
        // WARN: to name its level, and an empty one means no line is announced.
        QTest::addColumn<QByteArray>("fileContent");
        QTest::addColumn<QByteArray>("manifest");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("logLine");
        const QString invalid =
            QStringLiteral("This capture has an invalid file manifest. Your capture has not been changed.");
        QTest::newRow("not a zip") << QByteArray("plain text") << QByteArray()
                                   << "This file cannot be opened: it is not a zip archive" << "loadDocument"
                                   << "CRIT:\\[ZipArchive\\] Failed to open for reading: .*: it is not a zip archive \\(err=-1\\)";
        QTest::newRow("no manifest") << QByteArray() << QByteArray() << "Failed to read manifest from archive"
                                     << "loadDocument" << "WARN:\\[ZipArchive\\] Entry not found: \"manifest.cbor\"";
        QTest::newRow("manifest not CBOR") << QByteArray() << QByteArray("\xff\xfe garbage") << invalid
                                           << "validateManifest" << "";
        // The capture asks for reader 1.2 while 1.1 is supported, so a difference in the minor
        // number alone is enough for a refusal.
        QTest::newRow("newer reader") << QByteArray() << cbor(manifestWith(1, 2))
                                      << "Update Kestrelio to open this capture. It was saved in a newer file format "
                                         "(1.2; this version supports 1.1). Your capture has not been changed."
                                      << "validateManifest" << "";
    }

    void loadRefusals()
    {
        QFETCH(QByteArray, fileContent);
        QFETCH(QByteArray, manifest);
        QFETCH(QString, message);
        QFETCH(QString, source);
        QFETCH(QString, logLine);
        const QString path = m_dir->filePath(QStringLiteral("refused.kescapture"));
        if (!fileContent.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(fileContent);
        } else {
            // The archive always has this one entry, so the row without a manifest tests a missing
            // entry and not an empty archive.
            QList<QPair<QString, QByteArray>> entries{{QStringLiteral("annotations.cbor"), cbor(QCborMap())}};
            if (!manifest.isEmpty())
                entries.prepend({QStringLiteral("manifest.cbor"), manifest});
            QVERIFY(writeArchive(path, entries));
        }
        // The first five characters are the level mark, so mid(5) leaves the pattern itself. It
        // has to be announced before the load that logs the line.
        if (!logLine.isEmpty())
            QTest::ignoreMessage(logLine.startsWith(QLatin1String("CRIT")) ? QtCriticalMsg : QtWarningMsg,
                                 QRegularExpression(logLine.mid(5)));
        Document document(new CaptureModel);
        DocumentSerializer serializer;
        Reports reports(serializer);
        QVERIFY(!serializer.loadDocument(&document, path));
        QCOMPARE(reports.errors, Errors({{message, source}}));
        QVERIFY(!document.suppressArtboardSync());
    }

    // Damaged copies of a good file fail with the wrapper's log line and an error, never a crash.
    void corruptAndTruncatedFilesFailCleanly_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("truncated to half") << "half";
        QTest::newRow("truncated to the header") << "header";
        QTest::newRow("central directory damaged") << "directory";
        QTest::newRow("manifest bytes damaged") << "manifest";
    }

    void corruptAndTruncatedFilesFailCleanly()
    {
        QFETCH(QString, damage);
        auto document = makeDocument();
        const QString path = m_dir->filePath(QStringLiteral("damaged.kescapture"));
        QVERIFY(save(document.get(), path));
        QByteArray bytes = fileBytes(path);
        // Half the file has lost the central directory, which stands at the end of a zip. Thirty
        // bytes are just the fixed part of the first local header. The third case changes the
        // compression method, 10 bytes into the first directory record, and the last flips bits
        // shortly after the manifest's name.
        if (damage == QLatin1String("half"))
            bytes.truncate(bytes.size() / 2);
        else if (damage == QLatin1String("header"))
            bytes.truncate(30);
        else if (damage == QLatin1String("directory"))
            bytes[bytes.indexOf("PK\x01\x02") + 10] = 'Z';
        else
            bytes[bytes.indexOf("manifest.cbor") + 20] ^= 0x55;
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        // Closed before the load so that all the bytes are on disk when the archive is opened.
        file.close();

        // Each kind of damage must produce a log line with a negative error code; the test fails
        // if none comes.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("\\[ZipArchive\\].*err=-")));
        Document loaded(new CaptureModel);
        DocumentSerializer serializer;
        Reports reports(serializer);
        const bool opened = serializer.loadDocument(&loaded, path);
        QVERIFY(!opened);
        QCOMPARE(reports.errors.size(), 1);
    }

    // A crafted archive cannot place files outside the capture's folder.
    void unsafeFrameNamesAreNeverExtracted_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent folder") << "frames/../../0.png";
        QTest::newRow("empty part") << "frames//0.png";
    }

    void unsafeFrameNamesAreNeverExtracted()
    {
        QFETCH(QString, name);
        // Our own writer refuses such names, so the fixture comes from Python's zipfile. The frame
        // metadata names the file the crafted entry ends in.
        if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
            QSKIP("python3 is needed to write the crafted archive");
        const QString path = m_dir->filePath(QStringLiteral("crafted.kescapture"));
        const QString manifestPath = m_dir->filePath(QStringLiteral("manifest.cbor"));
        const QString metadataPath = m_dir->filePath(QStringLiteral("metadata.cbor"));
        // The metadata describes a single 4 x 4 frame, so the crafted entry is the only candidate
        // for its picture.
        for (const auto& [file, map] : {std::pair{manifestPath, manifestWith(1, 0)},
                                        std::pair{metadataPath, captureMetadataMap({QSize(4, 4)}, QRect(0, 0, 4, 4), 1.0)}}) {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(cbor(map));
        }
        // The arguments are the archive, the manifest file, the metadata file and the name of the
        // crafted entry, which zipfile writes as it is given.
        const QString script = QStringLiteral("import sys, zipfile\n"
                                              "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                                              "    z.write(sys.argv[2], 'manifest.cbor')\n"
                                              "    z.write(sys.argv[3], 'frames/metadata.cbor')\n"
                                              "    z.writestr(sys.argv[4], b'not really a picture')\n");
        QCOMPARE(QProcess::execute(QStringLiteral("python3"),
                                   {QStringLiteral("-c"), script, path, manifestPath, metadataPath, name}),
                 0);
        Document document(new CaptureModel);
        DocumentSerializer serializer;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Skipping unsafe frame entry")));
        // The unsafe entry is skipped with a warning and does not fail the load, so the document
        // opens without a picture for its frame.
        QVERIFY(serializer.loadDocument(&document, path));
        const QString folder = document.captureModel()->ensureTempFramesDir();
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList());
        QVERIFY(!QFile::exists(QDir(folder).absoluteFilePath(QStringLiteral("../0.png"))));
    }

    // A capture still finalising has frames whose files are not settled: no snapshot is taken of it, and a
    // save of the refused snapshot reports why. Once the frames are stored the same document saves.
    void finalisingCaptureIsNotSaved()
    {
        auto* capture = new CaptureModel;
        Document document(capture);
        QImage shot(64, 48, QImage::Format_RGB32);
        shot.fill(Qt::darkGreen);
        // Leaves the capture in its pending state, with the work that stores the frames not yet
        // begun; beginPostCaptureWork starts it further down.
        capture->setCompletedCapture(shot, 0);
        QVERIFY(capture->captureFinalizationPending());

        DocumentSerializer serializer;
        Reports reports(serializer);
        // The refusal is returned in the snapshot, as isValid and errorMessage. It becomes a
        // reported error when the snapshot is handed to saveDocument.
        const DocumentSaveSnapshot refused = serializer.createSaveSnapshot(&document, QImage());
        QVERIFY(!refused.isValid);
        QCOMPARE(refused.errorMessage, QStringLiteral("Capture frames are still being finalized"));
        const QString path = m_dir->filePath(QStringLiteral("finalising.kescapture"));
        QVERIFY(!serializer.saveDocument(refused, path));
        QCOMPARE(reports.errors,
                 Errors({{QStringLiteral("Capture frames are still being finalized"), QStringLiteral("saveDocument")}}));
        QVERIFY(!QFile::exists(path));

        capture->beginPostCaptureWork();
        // The pending flag clears while the event loop runs, so this has to poll. The background
        // work is then waited for as well before the document is saved.
        QTRY_VERIFY(!capture->captureFinalizationPending());
        QVERIFY(CaptureModel::waitForBackgroundWork());
        QVERIFY(save(&document, path));
        QVERIFY(QFile::exists(path));
    }

    void refusedFrameMetadata_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("no capture id") << "id";
        QTest::newRow("stored name with a folder") << "name";
    }

    // Frame metadata the capture model refuses fails the load; nothing of the frames is taken.
    void refusedFrameMetadata()
    {
        QFETCH(QString, fault);
        // Starts from metadata with stored names in which each row spoils one thing: the first
        // removes the capture's id, the second gives frame 1 a name with a folder in it.
        QCborMap metadata = twoFrames({QStringLiteral("0.png"), QStringLiteral("1.png")});
        if (fault == QLatin1String("id")) {
            metadata.remove(QStringLiteral("id"));
        } else {
            QCborArray frames = metadata.value(QStringLiteral("frameData")).toArray();
            QCborMap frame = frames.at(1).toMap();
            frame.insert(QStringLiteral("storageFileName"), QStringLiteral("sub/1.png"));
            frames[1] = frame;
            metadata.insert(QStringLiteral("frameData"), frames);
        }
        // Makes sure the frame records are still there, so that the refusal is due to the fault
        // and not to missing frame data.
        QVERIFY(metadata.contains(QStringLiteral("frameData")));
        const QString path = m_dir->filePath(QStringLiteral("refused-frames.kescapture"));
        QVERIFY(writeArchive(path, {{QStringLiteral("manifest.cbor"), cbor(manifestWith(1, 0))},
                                    {QStringLiteral("frames/metadata.cbor"), cbor(metadata)}}));

        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("Failed to load capture metadata")));
        Document document(new CaptureModel);
        DocumentSerializer serializer;
        Reports reports(serializer);
        QVERIFY(!serializer.loadDocument(&document, path));
        QCOMPARE(reports.errors,
                 Errors({{QStringLiteral("Failed to load capture metadata"), QStringLiteral("loadCaptureData")}}));
        QCOMPARE(QDir(document.captureModel()->ensureTempFramesDir()).entryList(QDir::Files), QStringList());
    }

    // Without the first frame's file the document still opens, with its frame records and no images.
    void missingFirstFrameOpensWithoutImages()
    {
        auto original = makeDocument();
        const QString saved = m_dir->filePath(QStringLiteral("frames.kescapture"));
        QVERIFY(save(original.get(), saved));
        ZipArchive reader;
        QVERIFY(reader.openForReading(saved));
        const QString path = m_dir->filePath(QStringLiteral("no-frames.kescapture"));
        // Copies the entries of a good archive except frames/0.png and the asset table. Compare
        // laterFrameMissingFailsTheLoad, which leaves out the second frame instead.
        QVERIFY(writeArchive(path, {{QStringLiteral("manifest.cbor"), reader.readEntry("manifest.cbor")},
                                    {QStringLiteral("frames/1.png"), reader.readEntry("frames/1.png")},
                                    {QStringLiteral("frames/metadata.cbor"), reader.readEntry("frames/metadata.cbor")},
                                    {QStringLiteral("annotations.cbor"), reader.readEntry("annotations.cbor")}}));

        // Both warnings are expected: the search for frames stops at index 0, so frames/1.png is
        // not used although it is in the archive.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Frame 0 not found on disk")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("No frames found to load")));
        Document document(new CaptureModel);
        DocumentSerializer serializer;
        Reports reports(serializer);
        QVERIFY(serializer.loadDocument(&document, path));
        QVERIFY(reports.errors.isEmpty());
        // The count comes from the metadata records, so it stays at 2 while no image file is
        // attached.
        QCOMPARE(document.captureModel()->frameCount(), 2);
        QVERIFY(document.captureModel()->frameFilePath(0).isEmpty());
        QCOMPARE(document.getAllAnnotationIds().size(), 2);
    }

    // A manifest alone makes a loadable file: missing frames, annotations and assets give an empty
    // document with neither an error nor a warning.
    void toleratedGaps()
    {
        const QString path = m_dir->filePath(QStringLiteral("bare.kescapture"));
        QVERIFY(writeArchive(path, {{QStringLiteral("manifest.cbor"), cbor(manifestWith(1, 0))}}));
        Document document(new CaptureModel);
        DocumentSerializer serializer;
        Reports reports(serializer);
        QVERIFY(serializer.loadDocument(&document, path));
        QVERIFY(reports.errors.isEmpty());
        QVERIFY(reports.warnings.isEmpty());
        QCOMPARE(document.captureModel()->frameCount(), 0);
        QVERIFY(document.getAllAnnotationIds().isEmpty());
    }

    // With frame 0 present the import does begin, finds one image for two records and fails. The
    // error comes from the capture model, which its source name shows.
    void laterFrameMissingFailsTheLoad()
    {
        auto original = makeDocument();
        const QString path = m_dir->filePath(QStringLiteral("gap.kescapture"));
        QVERIFY(save(original.get(), path));
        ZipArchive reader;
        QVERIFY(reader.openForReading(path));
        const QString rewritten = m_dir->filePath(QStringLiteral("gap2.kescapture"));
        QVERIFY(writeArchive(rewritten, {{QStringLiteral("manifest.cbor"), reader.readEntry("manifest.cbor")},
                                         {QStringLiteral("frames/0.png"), reader.readEntry("frames/0.png")},
                                         {QStringLiteral("frames/metadata.cbor"), reader.readEntry("frames/metadata.cbor")}}));
        Document document(new CaptureModel);
        DocumentSerializer serializer;
        Reports reports(serializer);
        QVERIFY(!serializer.loadDocument(&document, rewritten));
        QCOMPARE(reports.errors,
                 Errors({{QStringLiteral("Frame count mismatch: 1 images but 2 frame metadata entries"),
                          QStringLiteral("CaptureModel::importFrames")}}));
    }

    // An asset keeps the bytes it was brought in with: a file asset its file's, a pixmap asset the
    // encoding made once at import; neither a save nor a reopening encodes them again.
    void assetsSaveAndReopenWithTheirBytes()
    {
        auto original = makeDocument();
        AssetManager* assets = original->assetManager();
        QImage photo(40, 30, QImage::Format_RGB32);
        photo.fill(QColor(200, 120, 40));
        const QString photoPath = m_dir->filePath(QStringLiteral("photo.jpg"));
        // The quality of 37 is unusual, so encoding the picture again with other settings would
        // give other bytes and fail the comparison with the file.
        QVERIFY(photo.save(photoPath, "JPEG", 37));
        const QString fileAsset = assets->importAssetFromPath(photoPath);
        QVERIFY(!fileAsset.isEmpty());
        QImage drawn(16, 16, QImage::Format_ARGB32);
        drawn.fill(QColor(10, 200, 90));
        const QString pixmapAsset = assets->importPixmap(QPixmap::fromImage(drawn));
        QVERIFY(!pixmapAsset.isEmpty());

        const QString first = m_dir->filePath(QStringLiteral("assets.kescapture"));
        QVERIFY(save(original.get(), first));
        // The entry name is "assets/" followed by the file path the asset manager keeps for the
        // asset, not the path the picture was imported from.
        QStringList expectedAssets{QStringLiteral("assets/") + assets->getAssetInfo(fileAsset).filePath,
                                   QStringLiteral("assets/") + assets->getAssetInfo(pixmapAsset).filePath};
        // The entries are expected in the order of their names, after the other parts of the
        // archive.
        std::sort(expectedAssets.begin(), expectedAssets.end());
        ZipArchive reader;
        QVERIFY(reader.openForReading(first));
        QCOMPARE(reader.entryNames(), QStringList({"manifest.cbor", "frames/0.png", "frames/1.png",
                                                   "frames/metadata.cbor", "annotations.cbor", "assets.cbor"})
                                          + expectedAssets);
        reader.close();
        const QMap<QString, QByteArray> written = assetEntries(first);
        QCOMPARE(written.value(QStringLiteral("assets/") + assets->getAssetInfo(fileAsset).filePath),
                 fileBytes(photoPath));
        if (!QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
            QCOMPARE(QProcess::execute(QStringLiteral("unzip"), {QStringLiteral("-tq"), first}), 0);

        Document loaded(new CaptureModel);
        DocumentSerializer serializer;
        Reports reports(serializer);
        QVERIFY(serializer.loadDocument(&loaded, first));
        QVERIFY(reports.errors.isEmpty());
        QStringList loadedIds = loaded.assetManager()->allAssetIds();
        QStringList originalIds{fileAsset, pixmapAsset};
        // The order of the ids is not part of the check, so both lists are sorted before they are
        // compared.
        std::sort(loadedIds.begin(), loadedIds.end());
        std::sort(originalIds.begin(), originalIds.end());
        QCOMPARE(loadedIds, originalIds);
        QCOMPARE(loaded.assetManager()->loadImageData(fileAsset).size(), QSize(40, 30));
        // An exact colour can be expected here because the stored form of the pixmap keeps it; for
        // the JPEG only the size is compared.
        QCOMPARE(loaded.assetManager()->loadImageData(pixmapAsset).pixelColor(3, 3), QColor(10, 200, 90));

        const QString second = m_dir->filePath(QStringLiteral("assets-again.kescapture"));
        QVERIFY(save(&loaded, second));
        // Saving the loaded document must give the same entry names and the same bytes, so a new
        // encoding or a renaming on the way would show here.
        QCOMPARE(assetEntries(second), written);
    }

    // The asset table names its file "a.png". Only an entry of exactly that name below "assets/"
    // supplies the picture; a file of the same name in a folder further down does not.
    void assetFilesAreMatchedByBareName_data()
    {
        QTest::addColumn<bool>("withTable");
        QTest::addColumn<QString>("entryName");
        QTest::addColumn<bool>("hasImage");
        QTest::newRow("bare name") << true << "assets/a.png" << true;
        QTest::newRow("folder part") << true << "assets/sub/a.png" << false;
        QTest::newRow("not an image") << true << "assets/a.png" << false;
        QTest::newRow("no asset table") << false << "assets/a.png" << false;
    }

    void assetFilesAreMatchedByBareName()
    {
        QFETCH(bool, withTable);
        QFETCH(QString, entryName);
        QFETCH(bool, hasImage);
        QImage image(6, 5, QImage::Format_RGB32);
        image.fill(Qt::magenta);
        QByteArray png;
        QBuffer buffer(&png);
        QVERIFY(buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG"));
        // This row has the same table and entry name as "bare name", so it is recognised by its
        // tag. Renaming the row means changing this text too.
        if (QTest::currentDataTag() == QByteArray("not an image"))
            png = "not a picture";
        QCborMap asset;
        asset.insert(QStringLiteral("assetId"), QStringLiteral("asset-1"));
        asset.insert(QStringLiteral("type"), QStringLiteral("image"));
        asset.insert(QStringLiteral("filePath"), QStringLiteral("a.png"));
        asset.insert(QStringLiteral("width"), 6);
        asset.insert(QStringLiteral("height"), 5);
        QCborMap table;
        table.insert(QStringLiteral("assets"), QCborArray{asset});
        table.insert(QStringLiteral("version"), 1);
        QList<QPair<QString, QByteArray>> entries{{QStringLiteral("manifest.cbor"), cbor(manifestWith(1, 0))}};
        if (withTable)
            entries.append({QStringLiteral("assets.cbor"), cbor(table)});
        entries.append({entryName, png});
        const QString path = m_dir->filePath(QStringLiteral("crafted-assets.kescapture"));
        QVERIFY(writeArchive(path, entries));

        Document document(new CaptureModel);
        DocumentSerializer serializer;
        Reports reports(serializer);
        QVERIFY(serializer.loadDocument(&document, path));
        QVERIFY(reports.errors.isEmpty());
        // Whether the asset exists depends on the table alone. Without a matching or readable file
        // the asset stays and its image is null, and the load reports no error.
        QCOMPARE(document.assetManager()->hasAsset(QStringLiteral("asset-1")), withTable);
        QCOMPARE(!document.assetManager()->loadImageData(QStringLiteral("asset-1")).isNull(), hasImage);
    }

    // Frame sizes the metadata leaves out are read from the frame files on load.
    void frameImportOnLoad_data()
    {
        QTest::addColumn<QByteArray>("secondFrame");
        QTest::addColumn<bool>("loads");
        QTest::addColumn<QSize>("secondSize");
        QTest::addColumn<QStringList>("errors");
        // The null array makes framesWithoutSizes keep the saved second frame, so both sizes can
        // be read as 64 x 48.
        QTest::newRow("sizes from the files") << QByteArray() << true << QSize(64, 48) << QStringList();
        // An unreadable picture does not fail the load. It gives two errors, the first counting
        // frames from one, so "frame 2" is the frame at index 1.
        QTest::newRow("second file not an image")
            << QByteArray("not a picture") << true << QSize(-1, -1)
            << QStringList{"Failed to read frame 2 dimensions from image data",
                           "Import completed with issues: 1 of 2 frames failed to validate"};
    }

    void frameImportOnLoad()
    {
        QFETCH(QByteArray, secondFrame);
        QFETCH(bool, loads);
        QFETCH(QSize, secondSize);
        QFETCH(QStringList, errors);
        auto original = makeDocument();
        const QString saved = m_dir->filePath(QStringLiteral("sized.kescapture"));
        QVERIFY(save(original.get(), saved));
        const QString path = m_dir->filePath(QStringLiteral("unsized.kescapture"));
        QVERIFY(writeArchive(path, framesWithoutSizes(saved, secondFrame)));

        Document document(new CaptureModel);
        DocumentSerializer serializer;
        Reports reports(serializer);
        QCOMPARE(serializer.loadDocument(&document, path), loads);
        QStringList messages;
        // Both messages must come from the import; the sources are checked here so that the texts
        // can be compared as a plain list below.
        for (const auto& [message, source] : std::as_const(reports.errors)) {
            QCOMPARE(source, QStringLiteral("CaptureModel::importFrames"));
            messages.append(message);
        }
        QCOMPARE(messages, errors);
        CaptureModel* capture = document.captureModel();
        QCOMPARE(capture->frameCount(), 2);
        QCOMPARE(capture->frames().at(0).size, QSize(64, 48));
        // The frame that could not be read keeps its record with an invalid size of (-1, -1), so
        // the frame count still matches the metadata.
        QCOMPARE(capture->frames().at(1).size, secondSize);
    }

private:
    // The folder of the present run; it and its files are removed when init assigns the next one
    // or when the test object is destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// QTEST_MAIN creates an application object with GUI support, which the QPixmap in the asset test
// needs.
QTEST_MAIN(TestDocumentSerializer)
#include "tst_documentserializer.moc"
