/*
 * Drives AssetManager through the life of an image: import from a file, pixmap or clipboard,
 * duplication, removal, saving as a CBOR table plus file bytes, and opening again from memory or a
 * folder. Small helpers build images, files and metadata tables, so a test can compare exact
 * bytes, sizes and signal order. Opening takes two steps, first fromCbor for the records and then
 * the bytes, which are matched to records by file name. Decoded pictures live in a process-wide
 * cache, so the tests on it compare usage before and after instead of expecting zero.
 */
#include "assetmanager.h"
#include "capturestorage.h"
#include "decodedimagecache.h"
#include "orientationfixture.h"
#include "signalrecorder.h"

#include <QBuffer>
#include <QCborArray>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QMimeData>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Lower-case hexadecimal in groups of 8, 4, 4, 4 and 12, without braces. The anchors make the
// whole id match, since it also becomes part of a file name.
const QRegularExpression kUuidText(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));

// The buffer writes straight into bytes, so the encoded file is complete there once write()
// returns.
QByteArray encode(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes;
}

// RGB32 takes four bytes a pixel, the figure the cache tests below multiply by.
QImage solidImage(const QSize& size, const QColor& color = Qt::darkCyan)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// The margins allow for JPEG loss: a pure red may come back a few steps off 255, 0, 0 and still
// has to count as red.
bool isReddish(const QColor& color)
{
    return color.red() > 180 && color.blue() < 80;
}

bool isBluish(const QColor& color)
{
    return color.blue() > 180 && color.red() < 80;
}

// Returns the path, or an empty string when the file cannot be opened or is written short.
// WriteOnly truncates, so tests may reuse a name, and the file is closed on return, ready to be
// read.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

// Builds the table in the form that toCbor writes. The insertion order matters, because
// writesTheMetadataMap compares encoded bytes and QCborMap keeps keys in the order they were
// added.
QCborMap metadataWith(const QList<QCborMap>& entries)
{
    QCborArray assets;
    for (const QCborMap& entry : entries)
        assets.append(entry);
    QCborMap map;
    map.insert(QStringLiteral("assets"), assets);
    map.insert(QStringLiteral("version"), 1);
    return map;
}

// Width and height are CBOR values rather than ints so that a test can store text or a fraction in
// them. The keys go in the order that writesTheMetadataMap expects back.
QCborMap assetEntry(const QString& id, const QString& filePath, const QCborValue& width = 30,
                    const QCborValue& height = 20)
{
    QCborMap entry;
    entry.insert(QStringLiteral("assetId"), id);
    entry.insert(QStringLiteral("type"), QStringLiteral("image"));
    entry.insert(QStringLiteral("filePath"), filePath);
    entry.insert(QStringLiteral("width"), width);
    entry.insert(QStringLiteral("height"), height);
    return entry;
}

// The snapshot is keyed by stored file name, so the id is first turned into its path. An asset
// without bytes has no entry; value() then gives a default future, and the validity test turns
// that into an empty array instead of asking it for a result. result() waits until the bytes are
// ready.
QByteArray storedBytes(const AssetManager& manager, const QString& assetId)
{
    QFuture<QByteArray> future = manager.getAssetFileSnapshot().value(manager.getAssetPath(assetId));
    return future.isValid() ? future.result() : QByteArray();
}

// What a save followed by opening the document does to the store.
void reopen(const AssetManager& saved, AssetManager& opened)
{
    // The records must come first: loadAssetFromData finds its asset by file name and attaches
    // nothing when no record has that name.
    opened.fromCbor(saved.toCbor());
    const QMap<QString, QFuture<QByteArray>> files = saved.getAssetFileSnapshot();
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        opened.loadAssetFromData(it.key(), QFuture<QByteArray>(it.value()).result());
}

}

// Each test makes its own managers, so the tests share only the temporary folder and what belongs
// to the process, such as the decoded image cache and the clipboard.
class TestAssetManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The program raises Qt's reader limit at start-up; the largest import here needs it too.
        CaptureStorage::applyImageAllocationLimit();
        QVERIFY(m_dir.isValid());
    }

    void importsFilesWithinTheSizeCap_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QSize>("sourceSize");
        QTest::addColumn<QSize>("storedSize");
        QTest::addColumn<QString>("storedSuffix");

        QTest::newRow("small png") << "small.png" << QSize(30, 20) << QSize(30, 20) << ".png";
        // The stored suffix is the source's own in lower case: ".JPG" becomes ".jpg", not ".jpeg".
        QTest::newRow("upper-case suffix") << "Photo.JPG" << QSize(64, 48) << QSize(64, 48) << ".jpg";
        // Both sides shrink by the same factor: 8192 / 10000 = 0.8192, and 5000 * 0.8192 = 4096.
        QTest::newRow("wider than the cap") << "wide.png" << QSize(10000, 5000) << QSize(8192, 4096) << ".png";
        // 100 * 8192 / 8193 is about 99.99 and is cut to 99; rounding to the nearest would give
        // 100.
        QTest::newRow("fraction dropped") << "thin.png" << QSize(8193, 100) << QSize(8192, 99) << ".png";
        // A side equal to the cap is still allowed and must not be re-encoded. At four bytes a
        // pixel this image takes 8192 * 8192 * 4 = 268,435,456 bytes once decoded.
        QTest::newRow("exactly the cap") << "square.png" << QSize(8192, 8192) << QSize(8192, 8192) << ".png";
    }

    void importsFilesWithinTheSizeCap()
    {
        QFETCH(QString, fileName);
        QFETCH(QSize, sourceSize);
        QFETCH(QSize, storedSize);
        QFETCH(QString, storedSuffix);

        const bool isJpeg = fileName.endsWith(QLatin1String("JPG"));
        const QByteArray fileBytes = encode(solidImage(sourceSize), isJpeg ? "jpeg" : "png");
        const QString path = writeFile(m_dir, fileName, fileBytes);
        QVERIFY(!path.isEmpty());

        AssetManager manager;
        // Records signal names in the order they are emitted. The import finishes before the call
        // returns, so the list can be read without running an event loop.
        SignalRecorder recorder(&manager);
        QSignalSpy downscaled(&manager, &AssetManager::imageDownscaled);
        const QString id = manager.importAsset(QUrl::fromLocalFile(path));

        QVERIFY2(kUuidText.match(id).hasMatch(), qPrintable(id));
        // The stored name is made from the new id, so the source's own name does not survive and
        // two imports of one file cannot clash.
        QCOMPARE(manager.getAssetPath(id), id + storedSuffix);
        const QVariantMap info = manager.getAssetInfoMap(id);
        QCOMPARE(info.value("width").toInt(), storedSize.width());
        QCOMPARE(info.value("height").toInt(), storedSize.height());
        QCOMPARE(manager.loadImageData(id).size(), storedSize);

        const bool shrunk = storedSize != sourceSize;
        QStringList expected{"importStarted", "assetCountChanged", "importCompleted"};
        if (shrunk) {
            // The downscale notice belongs between the start and the count change, so a listener
            // hears of it before the asset is counted. Its second and third arguments are the
            // source size and the stored size.
            expected.insert(1, "imageDownscaled");
            QCOMPARE(downscaled.first().at(1).toSize(), sourceSize);
            QCOMPARE(downscaled.first().at(2).toSize(), storedSize);
        }
        QCOMPARE(recorder.names, expected);

        // The file goes back into the document as it came, unless it had to shrink.
        const QByteArray stored = storedBytes(manager, id);
        if (shrunk)
            QCOMPARE(QImage::fromData(stored).size(), storedSize);
        else
            QCOMPARE(stored, fileBytes);
    }

    void refusesImportsThatCannotWork_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("content");
        // Tells whether the import got as far as drawing an id and emitting importStarted. The
        // checks on path and suffix come before that point, decoding comes after it.
        QTest::addColumn<bool>("drewId");
        QTest::addColumn<QString>("error");

        const QByteArray png = encode(solidImage(QSize(4, 4)), "png");
        QTest::newRow("empty path") << QString() << QByteArray() << false << "Source path is empty";
        // The %1 is filled in by the test, because the path depends on the temporary folder.
        QTest::newRow("missing file") << "absent.png" << QByteArray() << false << "File does not exist: %1";
        QTest::newRow("no suffix") << "noext" << png << false << "Unsupported format: ";
        // The content is a valid PNG, so the refusal can come only from the suffix, which is
        // judged before the content is read.
        QTest::newRow("read-only format") << "anim.gif" << png << false << "Unsupported format: GIF";
        QTest::newRow("not an image") << "broken.png" << QByteArray("not a picture") << true << "";
    }

    void refusesImportsThatCannotWork()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, content);
        QFETCH(bool, drewId);
        QFETCH(QString, error);

        QString path;
        // A row with a name but no content gets a path to which nothing is written, which is how
        // the missing file stays missing.
        if (!fileName.isEmpty())
            path = content.isEmpty() ? m_dir.filePath(fileName) : writeFile(m_dir, fileName, content);
        AssetManager manager;
        QSignalSpy started(&manager, &AssetManager::importStarted);
        QSignalSpy failed(&manager, &AssetManager::importError);
        QSignalSpy counted(&manager, &AssetManager::assetCountChanged);
        // Has to be registered before the call that logs. It also works as a check, since Qt Test
        // fails the test if the message does not come.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("\\[AssetManager\\] (Cannot import|Failed to load)"));

        QVERIFY(manager.importAssetFromPath(path).isEmpty());
        QCOMPARE(started.size(), drewId ? 1 : 0);
        QCOMPARE(failed.size(), 1);
        // An error after importStarted must carry the same id, so that a listener can end the
        // import it saw begin. An earlier refusal has no id to report.
        QCOMPARE(failed.first().at(0).toString(), drewId ? started.first().at(0).toString() : QString());
        const QString reported = failed.first().at(1).toString();
        if (error.isEmpty())
            QVERIFY(!reported.isEmpty());
        else
            QCOMPARE(reported, error.contains("%1") ? error.arg(path) : error);
        QCOMPARE(counted.size(), 0);
        QCOMPARE(manager.assetCount(), 0);
    }

    // A URL that is not a local file yields no path, so it ends in the same error as an empty
    // path.
    void aRemoteUrlIsNoFile()
    {
        AssetManager manager;
        QSignalSpy failed(&manager, &AssetManager::importError);
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("source path is empty"));
        QVERIFY(manager.importAsset(QUrl("https://example.invalid/a.png")).isEmpty());
        QCOMPARE(failed.first().at(1).toString(), "Source path is empty");
    }

    void importsHonourTheExifOrientation()
    {
        // The pixels are stored 40 by 20 with red on the left, and the tag asks for a quarter
        // turn. Shown upright the image is 20 by 40 with red at the top.
        const QByteArray jpeg = jpegRotatedByExif(leftRedRightBlue(QSize(40, 20)));
        const QString path = writeFile(m_dir, "rotated.jpg", jpeg);
        AssetManager imported;
        const QString id = imported.importAssetFromPath(path);

        // QCOMPARE and QVERIFY return only from the lambda when they fail, so the test asks
        // currentTestFailed() after a call before it goes on.
        const auto checkUpright = [&](const AssetManager& manager) {
            const QImage image = manager.loadImageData(id);
            QCOMPARE(image.size(), QSize(20, 40));
            // The recorded size has to be the upright one as well, otherwise a layout made from it
            // would have its sides swapped.
            QCOMPARE(manager.getAssetInfo(id).size, QSize(20, 40));
            QVERIFY(isReddish(image.pixelColor(10, 5)));
            QVERIFY(isBluish(image.pixelColor(10, 35)));
        };
        checkUpright(imported);
        if (QTest::currentTestFailed())
            return;
        // Stored as it came, orientation tag included, and upright again once the document is opened.
        QCOMPARE(storedBytes(imported, id), jpeg);
        AssetManager opened;
        reopen(imported, opened);
        checkUpright(opened);
        if (QTest::currentTestFailed())
            return;

        // Third way in: the same bytes read from a folder. The file has to bear the stored name,
        // since that is what the record points to.
        QTemporaryDir folder;
        QVERIFY(!writeFile(folder, imported.getAssetPath(id), jpeg).isEmpty());
        AssetManager fromFolder;
        fromFolder.fromCbor(imported.toCbor());
        QVERIFY(fromFolder.loadAssets(folder.path()));
        checkUpright(fromFolder);
    }

    void savesNeverReencode_data()
    {
        QTest::addColumn<QString>("source");
        QTest::newRow("jpeg file") << "file";
        QTest::newRow("pixmap") << "pixmap";
        QTest::newRow("duplicate") << "duplicate";
    }

    void savesNeverReencode()
    {
        QFETCH(QString, source);
        const QImage image = leftRedRightBlue(QSize(64, 32));
        AssetManager manager;
        QString id;
        if (source == "pixmap") {
            // The one encoding this row allows happens here, when the pixmap becomes a JPEG; the
            // later saves have to pass those bytes on.
            id = manager.importPixmap(QPixmap::fromImage(image), "JPEG");
        } else {
            id = manager.importAssetFromPath(writeFile(m_dir, "photo.jpg", encode(image, "jpeg")));
            // The id now names the copy, so what is followed below is the duplicate's bytes and
            // not the source's.
            if (source == "duplicate")
                id = manager.duplicateAsset(id);
        }
        QVERIFY(!id.isEmpty());
        const QByteArray first = storedBytes(manager, id);
        // Without this check an asset that lost its bytes would pass, as empty arrays compare
        // equal through all generations.
        QVERIFY(!first.isEmpty());

        // Three save-and-open generations: a lossy file that were encoded again would change each time.
        AssetManager a;
        AssetManager b;
        AssetManager c;
        reopen(manager, a);
        reopen(a, b);
        reopen(b, c);
        QCOMPARE(storedBytes(c, id), first);
        QCOMPARE(storedBytes(manager, id), first);
    }

    void importsPixmaps_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QByteArray>("encodedAs");
        QTest::newRow("default") << "PNG" << ".png" << QByteArray("png");
        QTest::newRow("empty format") << "" << ".png" << QByteArray("png");
        // For a pixmap the suffix comes from the format name in lower case, hence ".jpeg" here
        // where a file named .JPG keeps ".jpg".
        QTest::newRow("jpeg") << "JPEG" << ".jpeg" << QByteArray("jpeg");
    }

    void importsPixmaps()
    {
        QFETCH(QString, format);
        QFETCH(QString, suffix);
        QFETCH(QByteArray, encodedAs);
        AssetManager manager;
        SignalRecorder recorder(&manager);
        const QString id = manager.importPixmap(QPixmap::fromImage(solidImage(QSize(50, 40))), format);

        QCOMPARE(manager.getAssetPath(id), id + suffix);
        QCOMPARE(recorder.names, QStringList({"importStarted", "assetCountChanged", "importCompleted"}));
        QBuffer buffer;
        buffer.setData(storedBytes(manager, id));
        // The reader gets a buffer without a file name, so it has to tell the format from the
        // bytes. That shows what was really encoded, whatever the suffix says.
        QImageReader reader(&buffer);
        QCOMPARE(reader.format(), encodedAs);
        QCOMPARE(reader.size(), QSize(50, 40));
    }

    void refusesPixmapsThatCannotBeStored_data()
    {
        QTest::addColumn<QPixmap>("pixmap");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("error");
        QTest::newRow("null pixmap") << QPixmap() << "PNG" << "Pixmap is null";
        QTest::newRow("unwritable format") << QPixmap::fromImage(solidImage(QSize(5, 5))) << "XYZ"
                                           << "Unsupported format: XYZ";
    }

    void refusesPixmapsThatCannotBeStored()
    {
        QFETCH(QPixmap, pixmap);
        QFETCH(QString, format);
        QFETCH(QString, error);
        AssetManager manager;
        QSignalSpy failed(&manager, &AssetManager::importError);
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("Cannot import pixmap"));
        QVERIFY(manager.importPixmap(pixmap, format).isEmpty());
        QCOMPARE(failed.size(), 1);
        // Both refusals come before an id is drawn, so the error carries none.
        QCOMPARE(failed.first().at(0).toString(), QString());
        QCOMPARE(failed.first().at(1).toString(), error);
        QCOMPARE(manager.assetCount(), 0);
    }

    void pixmapsLargerThanTheCapShrink()
    {
        AssetManager manager;
        QSignalSpy downscaled(&manager, &AssetManager::imageDownscaled);
        const QString id = manager.importPixmap(QPixmap::fromImage(solidImage(QSize(9000, 300))));
        // 300 * 8192 / 9000 is about 273.07, cut to 273. The bytes to be saved are checked below
        // too, since shrinking only the picture in memory would still store the large one.
        QCOMPARE(manager.getAssetInfo(id).size, QSize(8192, 273));
        QCOMPARE(downscaled.size(), 1);
        QCOMPARE(QImage::fromData(storedBytes(manager, id)).size(), QSize(8192, 273));
    }

    void importsTheClipboardImage()
    {
        QClipboard* clipboard = QGuiApplication::clipboard();
        AssetManager manager;

        // Text takes the place of whatever the clipboard held, so the negative case does not
        // depend on what ran before.
        clipboard->setText("just words");
        QVERIFY(!manager.hasClipboardImage());
        QSignalSpy started(&manager, &AssetManager::importStarted);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Clipboard does not contain a valid image"));
        QVERIFY(manager.importFromClipboard().isEmpty());
        // The clipboard is examined before the import is announced, so a listener sees no start
        // that would never be completed.
        QCOMPARE(started.size(), 0);

        clipboard->setImage(solidImage(QSize(12, 8)));
        QVERIFY(manager.hasClipboardImage());
        const QString id = manager.importFromClipboard();
        // A clipboard image has no file name to take a suffix from and is stored as PNG.
        QCOMPARE(manager.getAssetPath(id), id + ".png");
        QCOMPARE(manager.loadImageData(id).size(), QSize(12, 8));
    }

    void duplicatesIntoAnIndependentAsset()
    {
        AssetManager manager;
        const QString source = manager.importAssetFromPath(writeFile(m_dir, "dup.png", encode(solidImage(QSize(6, 4)), "png")));
        SignalRecorder recorder(&manager);
        const QString copy = manager.duplicateAsset(source);

        QVERIFY(kUuidText.match(copy).hasMatch());
        QVERIFY(copy != source);
        QCOMPARE(manager.getAssetPath(copy), copy + ".png");
        QCOMPARE(manager.getAssetInfo(copy).size, QSize(6, 4));
        // A duplicate is not an import: only the count changes, with no start or completion
        // signal.
        QCOMPARE(recorder.names, QStringList{"assetCountChanged"});
        // QImage copies share their pixels, so different addresses show that the copy has its own.
        // Both temporaries live to the end of the expression, so one cannot reuse the memory of
        // the other.
        QVERIFY(manager.loadImageData(copy).constBits() != manager.loadImageData(source).constBits());
        QCOMPARE(manager.loadImageData(copy), manager.loadImageData(source));

        // The copy outlives its source.
        QVERIFY(manager.removeAsset(source));
        QCOMPARE(manager.loadImageData(copy).size(), QSize(6, 4));
    }

    void duplicatesOnlyWhatHasAnImage_data()
    {
        QTest::addColumn<QString>("filePath");
        QTest::addColumn<bool>("withImage");
        QTest::addColumn<QString>("copySuffix");
        // The record names a file without a suffix, and the copy falls back to ".png". In the next
        // row the suffix is kept but put in lower case.
        QTest::newRow("no suffix") << "plain" << true << ".png";
        QTest::newRow("webp") << "a.WEBP" << true << ".webp";
        // A record alone is not enough: with no bytes attached the duplication is refused and the
        // count stays at one.
        QTest::newRow("no image data") << "b.png" << false << "";
    }

    void duplicatesOnlyWhatHasAnImage()
    {
        QFETCH(QString, filePath);
        QFETCH(bool, withImage);
        QFETCH(QString, copySuffix);
        AssetManager manager;
        manager.fromCbor(metadataWith({assetEntry("source", filePath)}));
        if (withImage)
            manager.loadAssetFromData(filePath, encode(solidImage(QSize(30, 20)), "png"));
        else
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("source has no image data: \"source\""));

        const QString copy = manager.duplicateAsset("source");
        QCOMPARE(copy.isEmpty(), !withImage);
        if (withImage)
            QCOMPARE(manager.getAssetPath(copy), copy + copySuffix);
        QCOMPARE(manager.assetCount(), withImage ? 2 : 1);
    }

    void duplicateOfAnUnknownAssetFails()
    {
        AssetManager manager;
        QSignalSpy counted(&manager, &AssetManager::assetCountChanged);
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("source not found: \"nope\""));
        QVERIFY(manager.duplicateAsset("nope").isEmpty());
        QCOMPARE(counted.size(), 0);
    }

    void removesAndClears()
    {
        AssetManager manager;
        const QString id = manager.importPixmap(QPixmap::fromImage(solidImage(QSize(3, 3))));
        SignalRecorder recorder(&manager);

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Cannot remove asset: not found: \"other\""));
        QVERIFY(!manager.removeAsset("other"));
        QVERIFY(recorder.names.isEmpty());

        QVERIFY(manager.removeAsset(id));
        // The count changes first and assetRemoved follows; the recorder pins that order for
        // listeners.
        QCOMPARE(recorder.names, QStringList({"assetCountChanged", "assetRemoved"}));
        QVERIFY(!manager.hasAsset(id));
        QVERIFY(!manager.hasAssets());
        // An unknown id gives a default record, whose size is the invalid -1 by -1, rather than an
        // error.
        QCOMPARE(manager.getAssetInfo(id).size, QSize(-1, -1));
        QVERIFY(manager.getAssetInfoMap(id).isEmpty());

        recorder.names.clear();
        // Clearing notifies even when nothing is left, as here after the only asset was removed.
        manager.clear();
        QCOMPARE(recorder.names, QStringList{"assetCountChanged"});
    }

    void writesTheMetadataMap()
    {
        AssetManager manager;
        // Compared as encoded bytes, so key order and value types count as well. An empty manager
        // still writes an empty asset list and version 1.
        QCOMPARE(manager.toCbor().toCborValue().toCbor(),
                 metadataWith({}).toCborValue().toCbor());

        manager.fromCbor(metadataWith({assetEntry("a", "a.png", 7, 9)}));
        const QCborMap written = manager.toCbor();
        QCOMPARE(written.keys(), QList<QCborValue>({"assets", "version"}));
        const QCborMap entry = written.value("assets").toArray().at(0).toMap();
        QCOMPARE(entry.keys(), QList<QCborValue>({"assetId", "type", "filePath", "width", "height"}));
        QCOMPARE(entry, assetEntry("a", "a.png", 7, 9));
        // A record whose bytes were never attached is written to the table but adds no file to the
        // save.
        QCOMPARE(manager.getAssetFileSnapshot().size(), 0);
    }

    void readsTheMetadataMap_data()
    {
        QTest::addColumn<QCborValue>("version");
        QTest::addColumn<QString>("warning");
        QTest::newRow("missing") << QCborValue() << "";
        QTest::newRow("one") << QCborValue(1) << "";
        // The fraction is dropped before the comparison: 1.9 counts as 1 and gives no warning,
        // while 7.5 below is reported as version 7.
        QTest::newRow("fraction below two") << QCborValue(1.9) << "";
        // Text is not read as a number, so "3" counts as no version at all and not as a newer one.
        QTest::newRow("text") << QCborValue("3") << "";
        QTest::newRow("two") << QCborValue(2) << "Loading newer asset format version 2, some features may not be supported";
        QTest::newRow("fraction above two") << QCborValue(7.5)
                                            << "Loading newer asset format version 7, some features may not be supported";
    }

    void readsTheMetadataMap()
    {
        QFETCH(QCborValue, version);
        QFETCH(QString, warning);

        QCborMap noId = assetEntry("", "x.png");
        // A width that is not a number reads as 0 and leaves the height alone, giving 0 by 12. The
        // third record's 5.8 is cut to 5.
        QCborMap textWidth = assetEntry("t", "t.png", QCborValue("wide"), 12);
        QCborMap map = metadataWith({noId, textWidth, assetEntry("k", "k.png", 5.8, 4)});
        // metadataWith always writes version 1, so the key is taken out first and put back only
        // for rows that have a version.
        map.remove(QStringLiteral("version"));
        if (!version.isUndefined())
            map.insert(QStringLiteral("version"), version);

        AssetManager manager;
        // Gives the manager an asset beforehand. The id list checked at the end holds only "k" and
        // "t", which shows that reading a table replaces the old assets instead of adding to them.
        manager.importPixmap(QPixmap::fromImage(solidImage(QSize(3, 3))));
        QSignalSpy warned(&manager, &AssetManager::versionWarning);
        QSignalSpy counted(&manager, &AssetManager::assetCountChanged);
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));

        // The record without an id is left out, and the table says it was not taken whole.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Refusing an asset record without an id"));
        QVERIFY(!manager.fromCbor(map));
        QCOMPARE(warned.size(), warning.isEmpty() ? 0 : 1);
        if (!warning.isEmpty())
            QCOMPARE(warned.first().at(0).toString(), warning);
        // One signal for the whole table, not one for each record.
        QCOMPARE(counted.size(), 1);
        QStringList ids = manager.allAssetIds();
        // Sorted so that the comparison does not depend on the order in which the manager lists
        // its ids.
        ids.sort();
        QCOMPARE(ids, QStringList({"k", "t"}));
        QCOMPARE(manager.getAssetInfo("t").size, QSize(0, 12));
        QCOMPARE(manager.getAssetInfo("k").size, QSize(5, 4));
        QVERIFY(!manager.getAssetInfo("k").hasFile);
    }

    void refusesStoredNamesThatAreNotBareFileNames_data()
    {
        QTest::addColumn<QString>("filePath");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("bare") << "0b1c.png" << true;
        QTest::newRow("spaces and dots") << "my photo.v2.png" << true;
        QTest::newRow("parent folder") << "../escape.png" << false;
        QTest::newRow("sub folder") << "sub/a.png" << false;
        QTest::newRow("absolute") << "/etc/passwd" << false;
        // A backslash parts folders on Windows, and a document may be opened on another system
        // than the one it was saved on, so the name is refused on every platform.
        QTest::newRow("backslash") << "..\\a.png" << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("empty") << "" << false;
        // The length of 10 is given because the text would otherwise end at the NUL: five
        // characters, the NUL, then four more. Code that takes C strings would see only "a.png".
        QTest::newRow("embedded nul") << QString::fromUtf16(u"a.png\0.txt", 10) << false;
    }

    void refusesStoredNamesThatAreNotBareFileNames()
    {
        QFETCH(QString, filePath);
        QFETCH(bool, accepted);
        AssetManager manager;
        if (!accepted)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Refusing asset \"bad\""));
        // One bad record makes the call return false, but the others are kept, so "good" has to be
        // there in either case.
        QCOMPARE(manager.fromCbor(metadataWith({assetEntry("bad", filePath), assetEntry("good", "good.png")})),
                 accepted);
        QCOMPARE(manager.hasAsset("bad"), accepted);
        QVERIFY(manager.hasAsset("good"));
    }

    void attachesImageBytesByFileName_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("attached");

        const QByteArray png = encode(solidImage(QSize(8, 6)), "png");
        QTest::newRow("same name") << "a.jpg" << png << true;
        // Names are matched by exact case, even on systems whose file names ignore it.
        QTest::newRow("other case") << "A.JPG" << png << false;
        QTest::newRow("unknown name") << "z.jpg" << png << false;
        QTest::newRow("undecodable") << "a.jpg" << QByteArray("garbage") << false;
    }

    void attachesImageBytesByFileName()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, attached);
        AssetManager manager;
        manager.fromCbor(metadataWith({assetEntry("a", "a.jpg", 30, 20)}));
        QSignalSpy counted(&manager, &AssetManager::assetCountChanged);
        // The first wording belongs to the two rows whose name fits no record, the second to bytes
        // that are no image.
        if (!attached)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No matching asset found|Failed to decode asset"));

        const qint64 decodedBefore = DecodedImageCache::shared().usedBytes();
        manager.loadAssetFromData(fileName, bytes);
        // Opening a document decodes no asset: only the first request for its image does.
        QCOMPARE(DecodedImageCache::shared().usedBytes(), decodedBefore);
        QCOMPARE(manager.getAssetInfo("a").hasFile, attached);
        // A PNG under a ".jpg" name decodes by its content; the size stays the stored one.
        if (!attached)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Asset has no image data: \"a\""));
        // A null QImage reports a size of 0 by 0, unlike a default QSize, which is -1 by -1.
        QCOMPARE(manager.loadImageData("a").size(), attached ? QSize(8, 6) : QSize(0, 0));
        QCOMPARE(manager.getAssetInfo("a").size, QSize(30, 20));
        QCOMPARE(manager.getAssetFileSnapshot().keys(), attached ? QStringList{"a.jpg"} : QStringList());
        // Attaching bytes fills in a record that was already counted, so the count does not
        // change.
        QCOMPARE(counted.size(), 0);
    }

    void decodesNoLargerThanDrawn_data()
    {
        QTest::addColumn<QSize>("drawn");
        QTest::addColumn<QSize>("decoded");

        QTest::newRow("whole") << QSize() << QSize(1600, 800);
        QTest::newRow("a quarter") << QSize(400, 200) << QSize(400, 200);
        // The decoded size is rounded up to the next level, 400 by 200, so that drawing only has
        // to shrink the picture. A smaller one would have to be stretched and look blurred.
        QTest::newRow("between two levels") << QSize(300, 120) << QSize(400, 200);
        // A picture is not enlarged beyond what is stored, however large it is drawn.
        QTest::newRow("larger than stored") << QSize(3200, 1600) << QSize(1600, 800);
    }

    // Forty assets of a document drawn small keep only their small pictures; asked whole, one is whole.
    void decodesNoLargerThanDrawn()
    {
        QFETCH(QSize, drawn);
        QFETCH(QSize, decoded);
        const QByteArray jpeg = encode(solidImage(QSize(1600, 800)), "jpg");
        QList<QCborMap> entries;
        for (int i = 0; i < 40; ++i)
            entries.append(assetEntry(QString::number(i), QStringLiteral("%1.jpg").arg(i), 1600, 800));
        const qint64 decodedBefore = DecodedImageCache::shared().usedBytes();
        {
            // The inner scope destroys the manager before the last check, which wants the cache
            // back at its starting level.
            AssetManager manager;
            manager.fromCbor(metadataWith(entries));
            for (int i = 0; i < 40; ++i)
                QVERIFY(manager.loadAssetFromData(QStringLiteral("%1.jpg").arg(i), jpeg));

            for (int i = 0; i < 40; ++i) {
                QSize full;
                // The third argument receives the stored size, so a caller that gets a reduced
                // picture still knows the full one.
                const QImage image = manager.loadImageData(QString::number(i), drawn, &full);
                QCOMPARE(image.size(), decoded);
                QCOMPARE(full, QSize(1600, 800));
                // decodeSize has to foretell the size that loadImageData returns for the same
                // request.
                QCOMPARE(manager.decodeSize(QString::number(i), drawn), decoded);
            }
            const qint64 kept = DecodedImageCache::shared().usedBytes() - decodedBefore;
            // Forty whole pictures come to 40 * 1600 * 800 * 4 = 204,800,000 bytes, which may be
            // more than the budget, so those rows are held only to the limit.
            QVERIFY(kept <= DecodedImageCache::shared().budgetBytes());
            // Reduced pictures must all be kept, each counted once: 40 * 400 * 200 * 4 =
            // 12,800,000 bytes.
            if (decoded != QSize(1600, 800))
                QCOMPARE(kept, 40 * qint64(decoded.width()) * decoded.height() * 4);
            // A picture once decoded is served again as it was.
            QCOMPARE(manager.loadImageData("39", drawn).cacheKey(), manager.loadImageData("39", drawn).cacheKey());
            // A reduced picture already in the cache must not be served to a request for the whole
            // one.
            QCOMPARE(manager.loadImageData("0").size(), QSize(1600, 800));
        }
        // A manager that goes takes its pictures with it.
        QCOMPARE(DecodedImageCache::shared().usedBytes(), decodedBefore);
    }

    void removedAndClearedAssetsLeaveNothingDecoded()
    {
        AssetManager manager;
        const QString kept = manager.importPixmap(QPixmap::fromImage(solidImage(QSize(64, 64))));
        const QString removed = manager.importPixmap(QPixmap::fromImage(solidImage(QSize(64, 64))));
        // Taken right after the imports, which already leave both pictures decoded; the sums below
        // rely on that.
        const qint64 withBoth = DecodedImageCache::shared().usedBytes();
        // Asks for a reduced picture of the asset about to go, so that removal has to drop every
        // size held for it and not just the whole one.
        QVERIFY(!manager.loadImageData(removed, QSize(16, 16)).isNull());
        QVERIFY(manager.removeAsset(removed));
        // One picture takes 64 * 64 * 4 = 16,384 bytes. Had a reduced one stayed behind, the total
        // would lie above this.
        QCOMPARE(DecodedImageCache::shared().usedBytes(), withBoth - 64 * 64 * 4);
        QVERIFY(!manager.loadImageData(kept).isNull());
        manager.clear();
        QCOMPARE(DecodedImageCache::shared().usedBytes(), withBoth - 2 * 64 * 64 * 4);
    }

    void loadsImagesFromAnAssetFolder()
    {
        QTemporaryDir folder;
        const QByteArray png = encode(solidImage(QSize(5, 5)), "png");
        writeFile(folder, "here.png", png);
        writeFile(folder, "broken.png", "no image");
        AssetManager manager;
        manager.fromCbor(metadataWith({assetEntry("here", "here.png"), assetEntry("gone", "gone.png"),
                                       assetEntry("broken", "broken.png")}));
        QSignalSpy counted(&manager, &AssetManager::assetCountChanged);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Asset file not found: .*gone.png"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Failed to load image: .*broken.png"));

        // Succeeds although one file is missing and another is no image: such files are only
        // logged, and the rest still load.
        QVERIFY(manager.loadAssets(folder.path()));
        // The record says 30 by 20 but the file holds 5 by 5, and the picture follows the file.
        QCOMPARE(manager.loadImageData("here").size(), QSize(5, 5));
        QCOMPARE(storedBytes(manager, "here"), png);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Asset has no image data: \"gone\""));
        QVERIFY(manager.loadImageData("gone").isNull());
        // Only the file that could be read will be saved again; the missing and the broken one
        // have no bytes to give.
        QCOMPARE(manager.getAssetFileSnapshot().keys(), QStringList{"here.png"});
        QCOMPARE(counted.size(), 0);
    }

    void folderLoadEdgeCases()
    {
        AssetManager manager;
        QSignalSpy counted(&manager, &AssetManager::assetCountChanged);
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("assets directory is empty"));
        QVERIFY(!manager.loadAssets(QString()));
        // A folder that does not exist counts as having nothing to load and succeeds, unlike an
        // empty path, which is an error of the caller.
        QVERIFY(manager.loadAssets(m_dir.filePath("no-such-folder")));
        QCOMPARE(counted.size(), 0);
    }

    void describesTheWritableFormats()
    {
        AssetManager manager;
        const QString filters = manager.fileDialogFilters();
        QVERIFY(filters.startsWith("Images (*."));
        QVERIFY(filters.contains("*.png"));
        // Qt's file dialogs part several filters with ";;", so its absence means that one entry
        // covers all the formats.
        QVERIFY(!filters.contains(";;"));
        // Only the name is judged, without regard to case, so the file need not exist. Just the
        // last suffix counts, which makes "archive.tar.gz" a gz.
        QVERIFY(manager.isSupportedImage("/x/shot.PNG"));
        QVERIFY(manager.isSupportedImage("a.jpeg"));
        QVERIFY(!manager.isSupportedImage("a.gif"));
        QVERIFY(!manager.isSupportedImage("archive.tar.gz"));
        QVERIFY(!manager.isSupportedImage("README"));
    }

private:
    // Shared by the tests for their source files and deleted together with the test object.
    QTemporaryDir m_dir;
};

// QPixmap and the clipboard need a GUI application object, which this macro creates before the
// tests run. The moc file is included below because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_MAIN(TestAssetManager)
#include "tst_assetmanager.moc"
