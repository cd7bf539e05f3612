/*
 * Checks how a capture model hands its frames out as encoded bytes and takes them back in. Frames
 * are written as files into a model's own folder, exported, and compared by format, size or pixel.
 * For an import, fromCbor has to supply the frame list first; importFrames then matches the byte
 * arrays to it by position, while the picture shown comes from the files in the folder. Errors are
 * compared as complete message lists, so an extra or reordered message fails a test. Large images
 * are followed until a worker delivers them to the provider.
 */
#include "captureimageprovider.h"
#include "capturemodel.h"
#include "capturetestsetup.h"
#include "framefiles.h"

#include <QBuffer>
#include <QCborArray>
#include <QFile>
#include <QImageReader>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Small enough to be decoded at once: roundTrip asks the provider for the picture right after
// importFrames, without waiting.
const QSize kFrameSize(48, 32);

// One flat colour, so that a single pixel is enough to recognise the picture later.
QByteArray encoded(const QSize& size, const char* format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The metadata of a document's capture with frames 0 .. count-1; sizes are left out where asked.
QCborMap metadata(int count, bool withSizes)
{
    // With count 3 the disk indices are 0 to 2 and the current frame is the last one, 2. The count
    // has to be at least 1, or the current index would be -1.
    QCborArray frames;
    for (int i = 0; i < count; ++i) {
        QCborMap frame{{QStringLiteral("diskIndex"), i}};
        if (withSizes) {
            frame.insert(QStringLiteral("width"), kFrameSize.width());
            frame.insert(QStringLiteral("height"), kFrameSize.height());
        }
        frames.append(frame);
    }
    // The id is fixed so that tests can spell out the provider's key, which is this id, an
    // underscore and the frame index.
    return QCborMap{{QStringLiteral("id"), QStringLiteral("5a1c2b3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d")},
                    {QStringLiteral("currentFrameIndex"), count - 1},
                    {QStringLiteral("frameData"), frames}};
}

// Collects the first argument of each recorded signal, in the order of emission.
QStringList messages(const QSignalSpy& spy)
{
    QStringList list;
    for (const QList<QVariant>& call : spy)
        list.append(call.first().toString());
    return list;
}

}

// Each test builds its own models and providers; only the temporary home folder is shared between
// them.
class TestCaptureFrameExchange : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(prepareCaptureTests(m_home)); }

    // Runs after each data row, when the test's local models are already destroyed, so it also
    // covers work their destructors left behind.
    void cleanup() { QVERIFY(waitForCaptureWork()); }

    void cleanupTestCase() { QVERIFY(CaptureModel::waitForBackgroundWork()); }

    void exportEncodesEveryFrame_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("detected");
        // The null string marks the row that calls exportFrames without arguments.
        QTest::newRow("default is JPEG") << QString() << QByteArray("jpeg");
        QTest::newRow("PNG") << "PNG" << QByteArray("png");
    }

    void exportEncodesEveryFrame()
    {
        QFETCH(QString, format);
        QFETCH(QByteArray, detected);

        CaptureModel model;
        // The files go into this model's own frames folder, so the same model has to write them
        // and receive the records.
        model.setMultiFrameCapture(writeFrameFiles(model, {Qt::red, Qt::green, Qt::blue}, kFrameSize));
        QSignalSpy errors(&model, &CaptureModel::exportError);
        const QList<QByteArray> data = format.isEmpty() ? model.exportFrames() : model.exportFrames(format, 90);
        QCOMPARE(data.size(), 3);
        for (const QByteArray& bytes : data) {
            // A buffer carries no file name, so the reader has to tell the format from the bytes
            // alone.
            QBuffer buffer;
            buffer.setData(bytes);
            QImageReader reader(&buffer);
            QCOMPARE(reader.format(), detected);
            QCOMPARE(reader.size(), kFrameSize);
        }
        QCOMPARE(errors.count(), 0);
    }

    void exportKeepsPositionsOfMissingFrames()
    {
        CaptureModel model;
        model.setMultiFrameCapture(writeFrameFiles(model, {Qt::red, Qt::green, Qt::blue}, kFrameSize));
        // Removes the middle frame's file, so a result that dropped the gap would have two entries
        // instead of three.
        QVERIFY(QFile::remove(model.resolveFramePath(1)));
        QSignalSpy errors(&model, &CaptureModel::exportError);
        const QList<QByteArray> data = model.exportFrames();
        QCOMPARE(data.size(), 3);
        QVERIFY(!data.at(0).isEmpty());
        QVERIFY(data.at(1).isEmpty());
        QVERIFY(!data.at(2).isEmpty());
        // Messages count frames from 1: the file removed at index 1 is reported as frame 2,
        // followed by one summary.
        QCOMPARE(messages(errors),
                 (QStringList{"Failed to load frame 2 from disk", "1 of 3 frames failed to export"}));

        // With no frames at all the result is an empty list, not a list of empty entries, and a
        // single message says so.
        CaptureModel empty;
        QSignalSpy emptyErrors(&empty, &CaptureModel::exportError);
        QVERIFY(empty.exportFrames().isEmpty());
        QCOMPARE(messages(emptyErrors), QStringList{"No screenshot available to export"});
    }

    void importFailures_data()
    {
        QTest::addColumn<int>("metadataFrames");
        QTest::addColumn<QList<QByteArray>>("data");
        QTest::addColumn<QStringList>("errors");

        const QByteArray corrupt("not an image");
        // A frame count of 0 tells the test to skip fromCbor, so the model has no metadata when
        // the import starts.
        QTest::newRow("before the metadata") << 0 << QList<QByteArray>{encoded(kFrameSize, "PNG")}
                                             << QStringList{"No frame metadata loaded - call fromCbor first"};
        // All four images are valid, which leaves the differing counts as the only reason to fail.
        QTest::newRow("count mismatch") << 5 << QList<QByteArray>(4, encoded(kFrameSize, "PNG"))
                                        << QStringList{"Frame count mismatch: 4 images but 5 frame metadata entries"};
        // Each unreadable frame is reported by itself, and the overall failure comes last.
        QTest::newRow("all corrupt") << 2 << QList<QByteArray>{corrupt, corrupt}
                                     << QStringList{"Failed to read frame 1 dimensions from image data",
                                                    "Failed to read frame 2 dimensions from image data",
                                                    "Failed to import any valid frames - all frame data was empty or corrupted"};
    }

    void importFailures()
    {
        QFETCH(int, metadataFrames);
        QFETCH(QList<QByteArray>, data);
        QFETCH(QStringList, errors);

        CaptureModel model;
        // The sizes are left out so that the import must look into the bytes; with sizes given,
        // corrupt bytes pass, as knownSizesAreNotRead shows.
        if (metadataFrames > 0)
            QVERIFY(model.fromCbor(metadata(metadataFrames, false)));
        QSignalSpy spy(&model, &CaptureModel::importError);
        QVERIFY(!model.importFrames(data));
        QCOMPARE(messages(spy), errors);
    }

    // A document's frames go out and come back: sizes missing from the metadata come from the image headers,
    // an empty entry is counted but does not fail the import, and the current frame is published from disk.
    void roundTrip()
    {
        CaptureModel source;
        source.setMultiFrameCapture(writeFrameFiles(source, {Qt::red, Qt::green, Qt::blue}, kFrameSize));
        QList<QByteArray> data = source.exportFrames(QStringLiteral("PNG"), 100);
        // Empties only the exported bytes of the first frame; its file is still copied below.
        data[0].clear();

        CaptureImageProvider provider;
        CaptureModel opened;
        opened.setImageProvider(&provider);
        QVERIFY(opened.fromCbor(metadata(3, false)));
        // The files have to be in place before importFrames, which publishes the current frame
        // from this folder. The extension matches the PNG files the source model wrote.
        for (int i = 0; i < 3; ++i)
            QVERIFY(QFile::copy(source.resolveFramePath(i), opened.ensureTempFramesDir() + QStringLiteral("/%1.png").arg(i)));
        // Both spies start after fromCbor, so they count only what the import itself emits.
        QSignalSpy errors(&opened, &CaptureModel::importError);
        QSignalSpy url(&opened, &CaptureModel::imageProviderUrlChanged);

        QVERIFY(opened.importFrames(data));
        // The import succeeds and still emits importError once, so a caller cannot take that
        // signal alone as failure.
        QCOMPARE(messages(errors), QStringList{"Import completed with issues: 1 of 3 frames failed to validate"});
        // This is the size of a default-constructed QSize: with neither metadata nor bytes the
        // frame's size stays unknown.
        QCOMPARE(opened.frames().at(0).size, QSize(-1, -1));
        QCOMPARE(opened.frames().at(2).size, kFrameSize);
        QCOMPARE(url.count(), 1);
        // The suffix is the current frame index, 3 - 1 = 2, so the pixel must be the blue of the
        // third frame.
        const QString id = QStringLiteral("5a1c2b3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d_2");
        QCOMPARE(provider.requestImage(id, nullptr, QSize()).pixel(0, 0), QColor(Qt::blue).rgb());
    }

    // A frame too large to decode on the GUI thread reaches the provider from the frame loader, whether the
    // import or a new provider is the first to need it; its URL is withheld until it is there.
    void largeFrameArrivesInTheBackground_data()
    {
        QTest::addColumn<bool>("providerFirst");
        QTest::newRow("provider set before the import") << true;
        QTest::newRow("provider set after the import") << false;
    }

    void largeFrameArrivesInTheBackground()
    {
        QFETCH(bool, providerFirst);
        // 20 million pixels, about 80 MB at four bytes each, though the flat colour keeps the PNG
        // itself small.
        const QByteArray png = encoded(QSize(5000, 4000), "PNG");
        CaptureImageProvider provider;
        CaptureModel opened;
        if (providerFirst)
            opened.setImageProvider(&provider);
        QVERIFY(opened.fromCbor(metadata(1, false)));
        QFile file(opened.ensureTempFramesDir() + QStringLiteral("/0.png"));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(png) == png.size());
        // Closing flushes the file, so the loader finds it complete.
        file.close();
        QSignalSpy url(&opened, &CaptureModel::imageProviderUrlChanged);

        QVERIFY(opened.importFrames({png}));
        if (!providerFirst)
            opened.setImageProvider(&provider);
        const QString id = QStringLiteral("5a1c2b3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d_0");
        // Checked before the event loop runs again: a model that decoded the frame inside
        // importFrames or setImageProvider would fail here.
        QVERIFY(!provider.hasScreenshot(id));
        QCOMPARE(opened.imageProviderUrl(), QString());
        QCOMPARE(opened.blurImageProviderUrl(), QString());

        // The steps above may already have emitted the signal, differently in each row, so only
        // the increase from here on is compared: exactly one.
        const qsizetype published = url.count();
        QTRY_VERIFY_WITH_TIMEOUT(provider.hasScreenshot(id), 10000);
        QCOMPARE(url.count(), published + 1);
        QCOMPARE(opened.imageProviderUrl(), QStringLiteral("image://capture/%1?1").arg(id));
        QCOMPARE(provider.requestImage(id, nullptr, QSize()).pixel(0, 0), QColor(Qt::magenta).rgb());
    }

    // A large image opened as a document is known by its header at once; a worker decodes and stores it,
    // and it reaches the provider from there, whether the provider was set before or after. An image that
    // fails to decode past its header is reported.
    void largeImageFileArrivesInTheBackground_data()
    {
        QTest::addColumn<bool>("providerFirst");
        QTest::addColumn<bool>("truncated");
        QTest::newRow("provider set before the image") << true << false;
        QTest::newRow("provider set after the image") << false << false;
        QTest::newRow("image cut short after its header") << true << true;
    }

    void largeImageFileArrivesInTheBackground()
    {
        QFETCH(bool, providerFirst);
        QFETCH(bool, truncated);
        const QSize size(5000, 4000);
        const QByteArray png = encoded(size, "PNG");
        QTemporaryDir folder;
        QFile file(folder.filePath(QStringLiteral("large.png")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A PNG states its size within its first 33 bytes, so 4096 bytes still give the header but
        // break off in the pixel data.
        QVERIFY(file.write(truncated ? png.left(4096) : png) > 0);
        file.close();
        CaptureImageProvider provider;
        CaptureModel model;
        if (providerFirst)
            model.setImageProvider(&provider);
        QSignalSpy url(&model, &CaptureModel::imageProviderUrlChanged);
        QSignalSpy errors(&model, &CaptureModel::importError);

        // Succeeds for the shortened file too, since only its header has been needed so far.
        QVERIFY(model.setImageFile(file.fileName()));
        if (!providerFirst)
            model.setImageProvider(&provider);
        QCOMPARE(model.frameCount(), 1);
        QCOMPARE(model.frames().first().size, size);
        // An opened image has no selection of its own, so the mask covers it whole, from (0, 0) to
        // 5000x4000.
        QCOMPARE(model.selectionMask(), QRect(QPoint(0, 0), size));
        // No metadata fixes the id here, so it is read from the model once the image is set; the
        // only frame has index 0.
        const QString id = model.captureId().toString(QUuid::WithoutBraces) + QStringLiteral("_0");
        QVERIFY(!provider.hasScreenshot(id));
        QCOMPARE(model.imageProviderUrl(), QString());

        if (truncated) {
            // The critical message is part of the expected outcome: QTest fails the test if it
            // does not appear.
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("Failed to load image: .*large.png"));
            QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, 10000);
            QVERIFY(!provider.hasScreenshot(id));
            QCOMPARE(model.imageProviderUrl(), QString());
            // The checks below need a decoded picture and its stored file, which this row does not
            // get.
            return;
        }
        const qsizetype published = url.count();
        QTRY_VERIFY_WITH_TIMEOUT(provider.hasScreenshot(id), 10000);
        QCOMPARE(url.count(), published + 1);
        QCOMPARE(model.imageProviderUrl(), QStringLiteral("image://capture/%1?1").arg(id));
        QCOMPARE(provider.requestImage(id, nullptr, QSize()).pixel(0, 0), QColor(Qt::magenta).rgb());
        // Reads the size back from the model's own frame file, which shows that the worker stored
        // the image as well as publishing it.
        QImageReader stored(model.resolveFramePath(0));
        QCOMPARE(stored.size(), size);
        QCOMPARE(errors.count(), 0);
    }

    // Width and height from the metadata are taken as they stand: an empty entry and the bytes
    // that fail in the "all corrupt" row both pass without an error.
    void knownSizesAreNotRead()
    {
        CaptureModel model;
        QVERIFY(model.fromCbor(metadata(2, true)));
        QSignalSpy errors(&model, &CaptureModel::importError);
        QVERIFY(model.importFrames({QByteArray(), QByteArray("not an image")}));
        QCOMPARE(errors.count(), 0);
    }

private:
    // A member, so the private folders outlast the single tests and are removed together with the
    // test object.
    QTemporaryDir m_home;
};

// The test class is declared in a .cpp, so the moc output has to be included after it for the
// slots to be found.
QTEST_MAIN(TestCaptureFrameExchange)
#include "tst_captureframeexchange.moc"
