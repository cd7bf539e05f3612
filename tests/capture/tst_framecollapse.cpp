/*
 * Checks how nearly identical captured frames are found and collapsed, from the pixel comparison
 * up to the files on disk. The first tests call FrameDedup directly, for the comparison itself and
 * for the small signature images decoded from frame files. The later ones go through CaptureModel:
 * which frames dropDuplicateFrames keeps, how a selection maps to image pixels, and what
 * applyFrameCollapse does to the frame list, the image provider and the numbered files. Storage
 * finishes asynchronously, so the last two tests wait for captureFramesFinalized.
 */
#include "captureidof.h"
#include "captureimageprovider.h"
#include "capturemodel.h"
#include "capturestorage.h"
#include "capturetestsetup.h"
#include "framededup.h"
#include "framefiles.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Runs on the two offscreen screens of twoscreens.json: the first is 1512x982 at (0, 0).
namespace {

QImage flat(const QSize& size, QRgb colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Takes the image by value: setPixel detaches the copy, so one base image can serve several rows
// unchanged.
QImage withPixels(QImage image, const QList<QPoint>& points, QRgb colour)
{
    for (const QPoint& point : points)
        image.setPixel(point, colour);
    return image;
}

// Returns the signatures in list order, so signature i belongs to frame i. The empty crop means
// the whole frame, and false leaves out the full-size image.
QList<QImage> signaturesOf(const CaptureModel& model)
{
    QList<QImage> signatures;
    for (int i = 0; i < model.frameCount(); ++i)
        signatures.append(FrameDedup::decodeFrameSignature(model.resolveFramePath(i), QRect(), 512, false,
                                                           model.frames().at(i).size).signature);
    return signatures;
}

// A frame keeps its disk index when others are dropped, so {0, 2} tells that the second of three
// frames went.
QList<int> diskIndicesOf(const QList<FrameData>& frames)
{
    QList<int> indices;
    for (const FrameData& frame : frames)
        indices.append(frame.diskIndex);
    return indices;
}

}

class TestFrameCollapse : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(prepareCaptureTests(m_home));
    }

    // Runs after every data row, so capture work started by one row is over before the next
    // begins.
    void cleanup() { QVERIFY(waitForCaptureWork()); }

    void cleanupTestCase() { QVERIFY(CaptureModel::waitForBackgroundWork()); }

    void nearDuplicates_data()
    {
        QTest::addColumn<QImage>("a");
        QTest::addColumn<QImage>("b");
        QTest::addColumn<bool>("duplicate");

        const QImage grey = flat(QSize(100, 100), qRgb(100, 100, 100));
        const QImage narrow = flat(QSize(99, 100), qRgb(100, 100, 100));
        // The test passes a fraction of 0.0001, which allows 10000 * 0.0001 = 1 differing pixel
        // here.
        QTest::newRow("one pixel of 10000 differs") << grey << withPixels(grey, {{5, 5}}, qRgb(255, 0, 0)) << true;
        QTest::newRow("two pixels of 10000 differ")
            << grey << withPixels(grey, {{5, 5}, {50, 50}}, qRgb(255, 0, 0)) << false;
        // 9900 * 0.0001 = 0.99, so even a single differing pixel is too many.
        QTest::newRow("one pixel of 9900 differs") << narrow << withPixels(narrow, {{5, 5}}, qRgb(255, 0, 0)) << false;
        // A pixel counts as equal while each channel is at most 8 away in either direction: 108
        // and 92 against 100 pass, while 109 in one channel alone fails.
        QTest::newRow("every pixel off by 8") << grey << flat(QSize(100, 100), qRgb(108, 92, 100)) << true;
        QTest::newRow("every pixel off by 9 in blue") << grey << flat(QSize(100, 100), qRgb(100, 100, 109)) << false;
        QTest::newRow("sizes differ") << grey << narrow << false;
        QTest::newRow("null image") << grey << QImage() << false;

        QImage transparent(100, 100, QImage::Format_ARGB32);
        transparent.fill(qRgba(100, 100, 100, 0));
        QTest::newRow("alpha is ignored") << grey << transparent << true;
    }

    void nearDuplicates()
    {
        QFETCH(QImage, a);
        QFETCH(QImage, b);
        QFETCH(bool, duplicate);
        QCOMPARE(FrameDedup::framesAreNearDuplicate(a, b, 8, 0.0001), duplicate);
        QCOMPARE(FrameDedup::framesAreNearDuplicate(b, a, 8, 0.0001), duplicate);
    }

    // PNG files decode whole; WebP files are cropped and scaled by libwebp while they decode.
    void signatures_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QSize>("fileSize");
        QTest::addColumn<QSize>("frameSize");
        QTest::addColumn<QRect>("crop");
        QTest::addColumn<QSize>("signatureSize");
        QTest::addColumn<QRgb>("colour");

        // The file's left half is red, its right half blue.
        const QSize full(1000, 500);
        for (const QString& format : {QStringLiteral("png"), QStringLiteral("webp")}) {
            // Fills in the format column and returns the row, so the caller streams the other
            // five. The prefix keeps row names distinct between formats.
            const auto row = [&format](const char* name) -> QTestData& {
                return QTest::newRow(qPrintable(format + QStringLiteral(": ") + QLatin1String(name))) << format;
            };
            row("crop in the right half") << full << full << QRect(600, 100, 300, 200) << QSize(300, 200)
                                          << qRgb(0, 0, 255);
            // The longer side shrinks to 512, so 1000x500 becomes 512x256. Pixel (1, 1) then lies
            // in the red half.
            row("whole frame fits in 512") << full << full << QRect() << QSize(512, 256) << qRgb(255, 0, 0);
            // Only the part inside the frame counts: x from 900 to 1000 and y from 400 to 500
            // leave 100x100.
            row("crop past the edge") << full << full << QRect(900, 400, 300, 300) << QSize(100, 100)
                                      << qRgb(0, 0, 255);
            // A file stored at half resolution comes back to the captured size, which the crop refers to.
            row("stored at half size") << QSize(500, 250) << full << QRect(600, 100, 300, 200) << QSize(300, 200)
                                       << qRgb(0, 0, 255);
        }
    }

    // Decodes the same file with and without the full image and expects matching signatures. The
    // final comparison lets 2% of the pixels differ, which for 512x256 is 2621 pixels, or about
    // ten columns around the red-blue edge.
    void signatures()
    {
        QFETCH(QString, format);
        QFETCH(QSize, fileSize);
        QFETCH(QSize, frameSize);
        QFETCH(QRect, crop);
        QFETCH(QSize, signatureSize);
        QFETCH(QRgb, colour);

        QImage file(fileSize, QImage::Format_RGB32);
        file.fill(qRgb(255, 0, 0));
        for (int y = 0; y < file.height(); ++y)
            for (int x = file.width() / 2; x < file.width(); ++x)
                file.setPixel(x, y, qRgb(0, 0, 255));
        const QString path = m_home.filePath(QStringLiteral("signature.") + format);
        QVERIFY(file.save(path, nullptr, 100));

        const FrameSignature whole = FrameDedup::decodeFrameSignature(path, crop, 512, true, frameSize);
        // The full image has the captured size even when the file holds less: 500x250 on disk
        // comes back as 1000x500.
        QCOMPARE(whole.fullImage.size(), frameSize);
        const FrameSignature small = FrameDedup::decodeFrameSignature(path, crop, 512, false, frameSize);
        QVERIFY(small.fullImage.isNull());
        for (const FrameSignature& result : {whole, small}) {
            QCOMPARE(result.signature.size(), signatureSize);
            QCOMPARE(result.signature.format(), QImage::Format_RGB32);
            QCOMPARE(result.signature.pixel(1, 1), colour);
        }
        // Both ways of decoding see the same frame.
        QVERIFY(FrameDedup::framesAreNearDuplicate(whole.signature, small.signature, FrameDedup::kTolerance, 0.02));
    }

    void unreadableFrameHasNoSignature()
    {
        const FrameSignature result =
            FrameDedup::decodeFrameSignature(m_home.filePath(QStringLiteral("missing.png")), QRect(), 512, true, QSize());
        QVERIFY(result.signature.isNull());
        QVERIFY(result.fullImage.isNull());
    }

    void comparesWithLastKeptFrame_data()
    {
        QTest::addColumn<QList<QImage>>("signatures");
        QTest::addColumn<QList<int>>("kept");

        const QImage a = flat(QSize(100, 100), qRgb(100, 100, 100));
        const QImage b = withPixels(a, {{1, 1}}, qRgb(0, 0, 0));
        const QImage c = withPixels(b, {{2, 2}}, qRgb(0, 0, 0));
        // b differs from a by one pixel of 10000 and is dropped. c differs from b by one too, but
        // from the kept a by two, so it stays. Comparing neighbours would drop both and lose a
        // slow change.
        QTest::newRow("drift is measured from the kept frame") << QList<QImage>{a, b, c} << QList<int>{0, 2};
        QTest::newRow("identical run") << QList<QImage>{a, a, a, a} << QList<int>{0};
        // A null signature matches nothing. Frame 1 therefore stays, frame 2 stays because it is
        // compared with frame 1, and frame 3 is dropped as equal to frame 2.
        QTest::newRow("undecodable frame and the one after stay")
            << QList<QImage>{a, QImage(), a, a} << QList<int>{0, 1, 2};
        QTest::newRow("signature count mismatch keeps all") << QList<QImage>{a, a} << QList<int>{0, 1, 2, 3};
    }

    void comparesWithLastKeptFrame()
    {
        QFETCH(QList<QImage>, signatures);
        QFETCH(QList<int>, kept);

        CaptureModel model;
        QList<FrameData> frames;
        for (int i = 0; i < std::max<int>(4, int(signatures.size())); ++i) {
            FrameData frame;
            frame.size = QSize(100, 100);
            frame.diskIndex = i;
            frames.append(frame);
        }
        // The loop makes at least four frames, so the row with three signatures must lose one to
        // match. The row with two signatures keeps all four, which is its mismatch.
        if (signatures.size() == 3)
            frames.removeLast();
        QCOMPARE(diskIndicesOf(model.dropDuplicateFrames(frames, signatures)), kept);
    }

    void selectionCrop_data()
    {
        QTest::addColumn<QRect>("selection");
        QTest::addColumn<QSize>("imageSize");
        QTest::addColumn<QRect>("crop");

        // The image is twice the screen in each direction (3024 / 1512 = 2), so the position and
        // size of the selection double.
        QTest::newRow("retina frame") << QRect(10, 20, 100, 50) << QSize(3024, 1964) << QRect(20, 40, 200, 100);
        QTest::newRow("frame at screen size") << QRect(10, 20, 100, 50) << QSize(1512, 982) << QRect(10, 20, 100, 50);
        QTest::newRow("empty selection") << QRect(10, 20, 0, 50) << QSize(3024, 1964) << QRect();
        QTest::newRow("empty image") << QRect(10, 20, 100, 50) << QSize(0, 1964) << QRect();
    }

    void selectionCrop()
    {
        QFETCH(QRect, selection);
        QFETCH(QSize, imageSize);
        QFETCH(QRect, crop);

        CaptureModel model;
        model.switchCaptureToScreen(1);
        model.switchCaptureToScreen(0);
        model.setSelection(selection.x(), selection.y(), selection.width(), selection.height());
        QCOMPARE(model.selectionCropPx(imageSize), crop);
    }

    // Takes ten equal frames from finalizing through the collapse to storage. Frame 0 survives as
    // the one the others are compared with; the files of the other nine go, and so does the
    // provider's image of frame 9.
    void tenIdenticalFramesCollapseIntoOne()
    {
        CaptureImageProvider provider;
        CaptureModel model;
        model.setImageProvider(&provider);
        const QList<FrameData> frames = writeFrameFiles(model, QList<QColor>(10, QColor(40, 90, 160)), QSize(64, 48));
        QCOMPARE(frames.size(), 10);
        QSignalSpy finalized(&model, &CaptureModel::captureFramesFinalized);
        QSignalSpy stored(&model, &CaptureModel::captureStorageCompleted);
        model.finalizeCaptureAndShowEditor(frames);
        const QString id = captureIdOf(model);
        QVERIFY(provider.hasScreenshot(id + QStringLiteral("_9")));

        model.applyFrameCollapse(model.frames(), signaturesOf(model));

        QCOMPARE(model.frameCount(), 1);
        QCOMPARE(model.currentFrameIndex(), 0);
        QCOMPARE(model.frames().first().diskIndex, 0);
        QVERIFY(provider.hasScreenshot(id + QStringLiteral("_0")));
        QVERIFY(!provider.hasScreenshot(id + QStringLiteral("_9")));
        QCOMPARE(numberedFrameFiles(model.ensureTempFramesDir()), QList<int>{0});

        // The frame had no write, so storage re-encodes it under its stored name.
        QTRY_COMPARE(finalized.count(), 1);
        // Checked without waiting: captureStorageCompleted must already have been emitted once
        // captureFramesFinalized is seen.
        QCOMPARE(stored.count(), 1);
        QCOMPARE(model.frames().first().storageFileName, QStringLiteral("stored_0.webp"));
        QVERIFY(QFile::exists(model.resolveFramePath(0)));
        QCOMPARE(model.resolveFramePath(0), model.ensureTempFramesDir() + QStringLiteral("/stored_0.webp"));
        QVERIFY(!model.captureFinalizationPending());
    }

    // A collapse the model does not adopt must leave every file, or it would delete frames still shown.
    void droppedCollapseKeepsEveryFile_data()
    {
        QTest::addColumn<bool>("replaceList");
        QTest::addColumn<int>("signatureCount");
        QTest::addColumn<QList<int>>("modelFrames");

        // The ten signatures fit the ten frames passed in, but the model holds only three by then,
        // so the result no longer belongs to its list.
        QTest::newRow("frame list replaced meanwhile") << true << 10 << QList<int>{0, 1, 2};
        QTest::newRow("signature count mismatch") << false << 9 << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    }

    void droppedCollapseKeepsEveryFile()
    {
        QFETCH(bool, replaceList);
        QFETCH(int, signatureCount);
        QFETCH(QList<int>, modelFrames);

        CaptureModel model;
        const QList<FrameData> frames = writeFrameFiles(model, QList<QColor>(10, QColor(Qt::darkGreen)), QSize(32, 32));
        QSignalSpy finalized(&model, &CaptureModel::captureFramesFinalized);
        model.finalizeCaptureAndShowEditor(frames);
        // Taken before the list is replaced, since signaturesOf reads the model's current frames
        // and would then yield only three.
        const QList<QImage> signatures = signaturesOf(model).mid(0, signatureCount);
        if (replaceList)
            model.setMultiFrameCapture(frames.mid(0, 3));

        model.applyFrameCollapse(frames, signatures);

        QCOMPARE(diskIndicesOf(model.frames()), modelFrames);
        // Compared with the ten original frames, not with modelFrames: after a replacement the
        // model lists three frames while ten files must remain.
        QCOMPARE(numberedFrameFiles(model.ensureTempFramesDir()), diskIndicesOf(frames));
        QTRY_COMPARE(finalized.count(), 1);
    }

private:
    // Shared by all tests of the run and deleted with its contents when the test object is
    // destroyed.
    QTemporaryDir m_home;
};

QTEST_MAIN(TestFrameCollapse)
#include "tst_framecollapse.moc"
