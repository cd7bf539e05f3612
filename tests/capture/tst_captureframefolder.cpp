/*
 * Checks how CaptureModel maps a frame's position to a file in its temporary folder and loads the
 * image from there. The usual path: installFrames feeds the model metadata, touch or a queued
 * write puts files into ensureTempFramesDir(), and the resolve and load calls are compared with
 * the expected result. Deferred writes finish in the background, so tests poll for them or hold
 * them back with StoragePoolBlocker. Storage settings live in a shared singleton, so a test that
 * changes one sets it again right after building its model.
 */
#include "capturemodel.h"
#include "capturetestsetup.h"
#include "cborserializationutils.h"
#include "screenlikeimage.h"
#include "settingsmanager.h"
#include "storagepoolblocker.h"

#include <QCborArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Describes one frame's metadata. A disk value of -2 and an empty name leave their keys out of the
// map, while -1 is written as a negative index. The constructor is implicit, so {{0}, {6}} stands
// for two frames.
struct FrameSpec
{
    FrameSpec(int disk, const QString& name = QString(), const QSize& frameSize = QSize(302, 196))
        : diskIndex(disk), storageFileName(name), size(frameSize)
    {
    }

    int diskIndex;
    QString storageFileName;
    QSize size;
};

// Installs frames through the metadata map, as a document load does: no write is known for any of them.
void installFrames(CaptureModel& model, const QList<FrameSpec>& frames, const QRect& selection = QRect(),
                   double ratio = 1.0, const QRect& screen = QRect(0, 0, 1512, 982))
{
    QCborArray frameData;
    for (const FrameSpec& spec : frames) {
        QCborMap frame{{QStringLiteral("width"), spec.size.width()}, {QStringLiteral("height"), spec.size.height()}};
        if (spec.diskIndex != -2)
            frame.insert(QStringLiteral("diskIndex"), spec.diskIndex);
        if (!spec.storageFileName.isEmpty())
            frame.insert(QStringLiteral("storageFileName"), spec.storageFileName);
        frameData.append(frame);
    }
    const QCborMap map{{QStringLiteral("id"), QStringLiteral("0d9b8a7c-6e5f-4a3b-9c2d-1e0f9a8b7c6d")},
                       {QStringLiteral("frameData"), frameData},
                       {QStringLiteral("currentSelection"), CborSerializationUtils::serializeRect(selection)},
                       {QStringLiteral("devicePixelRatio"), ratio},
                       {QStringLiteral("capturedScreenGeometry"), CborSerializationUtils::serializeRect(screen)}};
    QVERIFY(model.fromCbor(map));
}

void touch(const QString& folder, const QString& name, const QSize& size = QSize(302, 196))
{
    // A null format lets Qt choose the encoder from the file suffix, so the .webp names need Qt's
    // WebP plugin.
    QVERIFY(screenLikeImage(size).save(folder + QLatin1Char('/') + name, name.endsWith(QLatin1String(".jpg")) ? "JPG" : nullptr));
}

QString nameOf(const QString& path)
{
    return path.isEmpty() ? QString() : QFileInfo(path).fileName();
}

}

class TestCaptureFrameFolder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(prepareCaptureTests(m_home));
    }

    // Runs after every test and data row, when the test's local models are already destroyed, so
    // that background writes and folder removal end before the next one starts.
    void cleanup() { QVERIFY(waitForCaptureWork()); }

    void folderIsMadeOnceInTheCache()
    {
        CaptureModel model;
        const QString folder = model.ensureTempFramesDir();
        QVERIFY(!folder.isEmpty());
        QVERIFY(QDir(folder).exists());
        QVERIFY(folder.startsWith(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)));
        QCOMPARE(model.ensureTempFramesDir(), folder);
        CaptureModel other;
        QVERIFY(other.ensureTempFramesDir() != folder);
    }

    void folderGoesWithTheModel()
    {
        QString folder;
        {
            CaptureModel model;
            folder = model.ensureTempFramesDir();
            touch(folder, QStringLiteral("0.png"));
        }
        // The teardown removes it in the background once the model's session has stopped.
        QTRY_VERIFY(!QDir(folder).exists());
    }

    void folderOutlivesTheModelUntilItsWritesAreDone()
    {
        // Blocking the pool before the write is queued keeps that write pending across the delete
        // below, so the model is gone while its folder is still needed.
        StoragePoolBlocker blocker;
        auto* model = new CaptureModel;
        const QString folder = model->ensureTempFramesDir();
        model->queueDeferredFrameWrite(screenLikeImage(QSize(64, 48)), 0);
        delete model;
        QVERIFY(QDir(folder).exists());
        blocker.release();
        QTRY_VERIFY(!QDir(folder).exists());
    }

    // The rows pin down the lookup order, for disk index 4: 4.png, then frame_4.jpg, then
    // frame_4.png. A stored name replaces that search, so when stored_3.webp is missing, an
    // existing 3.png is not used instead.
    void resolvesTheFileOfAFrame_data()
    {
        QTest::addColumn<int>("diskIndex");
        QTest::addColumn<QString>("storedName");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("expected");

        // diskIndex -2 leaves the key out, so the frame takes its position (2) as its number.
        QTest::newRow("stored file") << 3 << "stored_3.webp" << QStringList{"stored_3.webp", "3.png"} << "stored_3.webp";
        QTest::newRow("stored file gone, no fallback") << 3 << "stored_3.webp" << QStringList{"3.png"} << "";
        QTest::newRow("capture-time png") << 4 << "" << QStringList{"4.png", "frame_4.jpg"} << "4.png";
        QTest::newRow("older jpg name") << 4 << "" << QStringList{"frame_4.jpg"} << "frame_4.jpg";
        QTest::newRow("older png name") << 4 << "" << QStringList{"frame_4.png"} << "frame_4.png";
        QTest::newRow("jpg before older png") << 4 << "" << QStringList{"frame_4.png", "frame_4.jpg"} << "frame_4.jpg";
        QTest::newRow("no disk index uses the position") << -1 << "" << QStringList{"frame_2.jpg", "frame_4.jpg"} << "frame_2.jpg";
        QTest::newRow("missing disk index key is the position") << -2 << "" << QStringList{"2.png"} << "2.png";
        QTest::newRow("other frame's file") << 4 << "" << QStringList{"5.png"} << "";
        QTest::newRow("webp without a write is not guessed") << 4 << "" << QStringList{"4.webp"} << "";
    }

    void resolvesTheFileOfAFrame()
    {
        QFETCH(int, diskIndex);
        QFETCH(QString, storedName);
        QFETCH(QStringList, files);
        QFETCH(QString, expected);

        CaptureModel model;
        // Two leading frames put the tested one at position 2. Their numbers 10 and 11 match no
        // file in the rows, so they cannot be confused with it.
        installFrames(model, {{10}, {11}, {diskIndex, storedName}});
        const QString folder = model.ensureTempFramesDir();
        for (const QString& file : files)
            touch(folder, file);
        QCOMPARE(nameOf(model.resolveFramePath(2)), expected);
        if (!expected.isEmpty())
            QCOMPARE(QFileInfo(model.resolveFramePath(2)).absolutePath(), QFileInfo(folder).absoluteFilePath());
        QCOMPARE(model.loadFrameImage(2).isNull(), expected.isEmpty());
    }

    void indicesOutsideTheListResolveToNothing()
    {
        CaptureModel model;
        installFrames(model, {{0}, {1}});
        touch(model.ensureTempFramesDir(), QStringLiteral("0.png"));
        // Position 2 is one past the two installed frames, and frame_2.jpg is the name it would
        // lead to. An empty result for frameCount() therefore comes from the range, not from a
        // missing file.
        touch(model.ensureTempFramesDir(), QStringLiteral("frame_2.jpg"));
        QCOMPARE(model.resolveFramePath(-1), QString());
        QCOMPARE(model.resolveFramePath(model.frameCount()), QString());
        QVERIFY(model.loadFrame(-1).isNull());
    }

    void loadsAtTheCapturedSize_data()
    {
        QTest::addColumn<QSize>("fileSize");
        QTest::addColumn<QSize>("recordedSize");
        QTest::addColumn<QSize>("loaded");
        // The file holds half the recorded size in each direction, so loading scales it up: 1512
        // to 3024 and 982 to 1964.
        QTest::newRow("stored at 1x") << QSize(1512, 982) << QSize(3024, 1964) << QSize(3024, 1964);
        QTest::newRow("stored at full size") << QSize(302, 196) << QSize(302, 196) << QSize(302, 196);
        QTest::newRow("size unknown") << QSize(302, 196) << QSize(-1, -1) << QSize(302, 196);
    }

    void loadsAtTheCapturedSize()
    {
        QFETCH(QSize, fileSize);
        QFETCH(QSize, recordedSize);
        QFETCH(QSize, loaded);
        CaptureModel model;
        installFrames(model, {{7, QStringLiteral("stored_7.webp"), recordedSize}});
        // The target has no suffix, so storeFrame has to add .webp itself for the loads below to
        // find the file.
        QVERIFY(CaptureStorage::storeFrame(screenLikeImage(fileSize), model.ensureTempFramesDir() + QStringLiteral("/stored_7"),
                                           QSize(-1, -1), {}).error.isEmpty());
        QCOMPARE(model.loadFrame(0).size(), loaded);
        QCOMPARE(model.loadFrameImage(0).size(), loaded);
    }

    void deferredWriteIsInvisibleUntilDone()
    {
        CaptureModel model;
        // Positions 1 and 2 share disk index 6, so one queued write has to serve both, while
        // position 0 never gets a file.
        installFrames(model, {{0}, {6}, {6}});
        StoragePoolBlocker blocker;
        model.queueDeferredFrameWrite(screenLikeImage(QSize(302, 196)), 6);

        QCOMPARE(model.resolveFramePath(1), QString());
        // QtTest fails the test if this message does not appear, so it has to be registered before
        // loadFrame(1) runs.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral(
            "\\[CaptureModel\\] Frame 1 not yet available on disk \\(async save in progress\\?\\)$")));
        QVERIFY(model.loadFrame(1).isNull());
        QVERIFY(model.loadFrameImage(2).isNull());

        blocker.release();
        // The metadata names no stored file, and a .webp is not guessed from the number, so this
        // path is found because the model queued the write itself.
        const QString written = model.ensureTempFramesDir() + QStringLiteral("/6.webp");
        QTRY_COMPARE(model.resolveFramePath(1), written);
        // Every frame of that disk index follows the write.
        QCOMPARE(model.resolveFramePath(2), written);
        QCOMPARE(model.loadFrame(1).size(), QSize(302, 196));
        QCOMPARE(model.resolveFramePath(0), QString());
    }

    void deferredWritesRunInQueueOrder()
    {
        CaptureModel model;
        installFrames(model, {{0}, {1}});
        // A slow write, then a quick one: run side by side the quick one would be done first.
        model.queueDeferredFrameWrite(screenLikeImage(QSize(1800, 1200)), 0);
        model.queueDeferredFrameWrite(screenLikeImage(QSize(16, 16)), 1);
        // The short poll looks at the first frame as soon as the second appears; a coarse interval
        // could let a late first write finish unnoticed.
        while (model.resolveFramePath(1).isEmpty())
            QTest::qWait(1);
        QVERIFY2(!model.resolveFramePath(0).isEmpty(), "the second write finished before the first");
    }

    void deferredWriteFollowsTheStorageSettings()
    {
        // The format is set on both sides of the constructor. The result 3.png shows that the
        // model takes it when it is built, not when a write is queued; webp stays set for later
        // tests.
        SettingsManager::instance()->setCaptureStorageFormat(QStringLiteral("png"));
        CaptureModel model;
        SettingsManager::instance()->setCaptureStorageFormat(QStringLiteral("webp"));
        installFrames(model, {{3}});
        model.queueDeferredFrameWrite(screenLikeImage(QSize(40, 30)), 3);
        QTRY_COMPARE(nameOf(model.resolveFramePath(0)), QStringLiteral("3.png"));
    }

    void deferredWriteWithoutAScreenKeepsTheFrame()
    {
        SettingsManager::instance()->setCaptureOriginalResolution(false);
        CaptureModel model;
        SettingsManager::instance()->setCaptureOriginalResolution(true);
        installFrames(model, {{2}});
        model.queueDeferredFrameWrite(screenLikeImage(QSize(302, 196)), 2);
        QTRY_VERIFY(!model.resolveFramePath(0).isEmpty());
        // Read straight from the file, because loadFrameImage would scale a shrunken image back to
        // the recorded 302x196 and hide the difference.
        QCOMPARE(QImage(model.resolveFramePath(0)).size(), QSize(302, 196));
    }

    void selectionImage_data()
    {
        QTest::addColumn<QRect>("selection");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("no selection: whole frame") << QRect() << 1.5 << QRect(0, 0, 302, 196);
        // At ratio 1.5 the origin 10 becomes 15. The width 101 gives 151.5 and the height 51 gives
        // 76.5, cut down to 151 and 76.
        QTest::newRow("scaled selection") << QRect(10, 10, 101, 51) << 1.5 << QRect(15, 15, 151, 76);
        QTest::newRow("ratio not set: as given") << QRect(10, 10, 100, 50) << 0.0 << QRect(10, 10, 100, 50);
        QTest::newRow("whole screen: whole frame") << QRect(0, 0, 151, 98) << 2.0 << QRect(0, 0, 302, 196);
    }

    void selectionImage()
    {
        QFETCH(QRect, selection);
        QFETCH(double, ratio);
        QFETCH(QRect, expected);
        CaptureModel model;
        installFrames(model, {{0}}, selection, ratio, QRect(0, 0, 151, 98));
        const QImage frame = screenLikeImage(QSize(302, 196));
        QVERIFY(frame.save(model.ensureTempFramesDir() + QStringLiteral("/0.png")));
        const QImage image = model.loadSelectionImage();
        QCOMPARE(image.size(), expected.size());
        // QImage equality also depends on the pixel format, which saving as PNG and loading can
        // change, so both sides are converted. PNG is lossless, so the pixels can then match
        // exactly.
        QCOMPARE(image.convertToFormat(QImage::Format_ARGB32), frame.copy(expected).convertToFormat(QImage::Format_ARGB32));
    }

    void selectionImageWithoutFramesIsNull()
    {
        CaptureModel model;
        QVERIFY(model.loadSelectionImage().isNull());
    }

private:
    QTemporaryDir m_home;
};

// The .moc include below is needed because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(TestCaptureFrameFolder)
#include "tst_captureframefolder.moc"
