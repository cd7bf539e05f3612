/*
 * Checks how a finished capture's frames reach their stored form and what analytics map is
 * reported about it. One data-driven test calls StoragePreparation::statistics directly on made-up
 * results. The other tests drive a CaptureModel through finalizeCaptureAndShowEditor and then
 * beginPostCaptureWork, and judge it by its signals, its frame list and the files on disk. The
 * storage settings live in a shared SettingsManager instance, so each model test sets them before
 * it creates its model.
 */
#include "analyticsevents.h"
#include "captureimageprovider.h"
#include "capturemodel.h"
#include "capturetestsetup.h"
#include "capturestorage.h"
#include "framefiles.h"
#include "screenlikeimage.h"
#include "settingsmanager.h"
#include "storagepoolblocker.h"
#include "storagepreparation.h"

#include <QFileInfo>
#include <QImageReader>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds one storage result by hand. Path and error exclude each other: a non-empty error leaves
// the path empty, as for a frame that could not be stored.
CaptureStorage::Result result(qint64 bytes, qint64 encodeMs, qint64 queueMs, const QSize& size,
                              const QString& error = QString(), bool fellBack = false)
{
    CaptureStorage::Result r;
    r.path = error.isEmpty() ? QStringLiteral("/frames/1.webp") : QString();
    r.fileBytes = bytes;
    r.encodeMs = encodeMs;
    r.queueMs = queueMs;
    r.storedSize = size;
    r.error = error;
    r.fellBackToPng = fellBack;
    return r;
}

// The values stay in the shared instance after a test ends, so a test that relies on them must
// call this first and not count on what an earlier test left.
void useStorageSettings(const QString& format, int quality, bool original)
{
    SettingsManager::instance()->setCaptureStorageFormat(format);
    SettingsManager::instance()->setCaptureStorageQuality(quality);
    SettingsManager::instance()->setCaptureOriginalResolution(original);
}

// Returns names in frame order, with an empty string for a frame that has no storage file name, so
// list positions still match frame positions.
QStringList storedNames(const CaptureModel& model)
{
    QStringList names;
    for (const FrameData& frame : model.frames())
        names.append(frame.storageFileName);
    return names;
}

}

class TestStoragePreparation : public QObject
{
    Q_OBJECT

private slots:
    // A failed check here makes Qt Test skip the test functions, so none of them runs without the
    // prepared home folder.
    void initTestCase()
    {
        QVERIFY(prepareCaptureTests(m_home));
    }

    // Qt Test calls this after each test function and after each data row, so a failed wait is
    // reported against the test that started the work.
    void cleanup() { QVERIFY(waitForCaptureWork()); }

    void cleanupTestCase() { QVERIFY(CaptureModel::waitForBackgroundWork()); }

    void statistics_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("quality");
        QTest::addColumn<bool>("original");
        QTest::addColumn<QString>("qualityText");
        QTest::addColumn<int>("qualityValue");
        QTest::addColumn<QString>("resolution");

        QTest::newRow("lossy webp") << "webp" << 85 << true << "lossy" << 85 << "original";
        QTest::newRow("lossless webp at 1x") << "webp" << 100 << false << "lossless" << 100 << "1x";
        // Out-of-range qualities are clamped before they are reported: 150 becomes 100 and counts
        // as lossless, while 0 becomes 1 and stays lossy.
        QTest::newRow("webp quality above range") << "webp" << 150 << true << "lossless" << 100 << "original";
        QTest::newRow("webp quality below range") << "webp" << 0 << true << "lossy" << 1 << "original";
        // The quality setting has no say for PNG: 40 goes in, and 100 with "lossless" comes out.
        QTest::newRow("png") << "png" << 40 << true << "lossless" << 100 << "original";
    }

    void statistics()
    {
        QFETCH(QString, format);
        QFETCH(int, quality);
        QFETCH(bool, original);
        QFETCH(QString, qualityText);
        QFETCH(int, qualityValue);
        QFETCH(QString, resolution);

        StoragePreparation::StoredFrames stored;
        stored.frames.resize(3);
        // The second result fell back to PNG and the third failed with an invalid size of -1 by
        // -1, so the sums and maxima below also show that a failed frame does not distort them.
        stored.results = {result(1000, 12, 3, QSize(1920, 1080)), result(500, 30, 9, QSize(800, 1200), QString(), true),
                          result(0, 0, 1, QSize(-1, -1), QStringLiteral("Cannot read capture frame: "))};
        const QVariantMap map = StoragePreparation::statistics(stored, {format, quality, original}, 4321);

        using Events = AnalyticsEvents;
        QCOMPARE(Events::CaptureStorageCompleted, QStringLiteral("capture_storage_completed"));
        const QStringList keys{QStringLiteral("format"), QStringLiteral("quality"), QStringLiteral("quality_value"),
                               QStringLiteral("resolution"), QStringLiteral("frame_count"), QStringLiteral("width"),
                               QStringLiteral("height"), QStringLiteral("storage_bytes"), QStringLiteral("encode_ms"),
                               QStringLiteral("max_frame_encode_ms"), QStringLiteral("max_frame_queue_ms"),
                               QStringLiteral("finalization_ms"), QStringLiteral("fallback_count"),
                               QStringLiteral("failure_count"), QStringLiteral("worker_count")};
        QStringList sortedKeys = keys;
        sortedKeys.sort();
        // QVariantMap returns its keys in sorted order, hence the sorted copy. Comparing whole
        // lists catches an unexpected extra key as well as a missing one.
        QCOMPARE(map.keys(), sortedKeys);

        QCOMPARE(map.value(Events::KeyFormat).toString(), format);
        QCOMPARE(map.value(Events::KeyQuality).toString(), qualityText);
        QCOMPARE(map.value(Events::KeyQualityValue), QVariant(qualityValue));
        QCOMPARE(map.value(Events::KeyResolution).toString(), resolution);
        // The failed frame still counts, so this is 3 and not 2.
        QCOMPARE(map.value(Events::KeyFrameCount), QVariant(qint64(3)));
        // Width and height are separate maxima and may come from different frames: 1920 from the
        // first (1920x1080) and 1200 from the second (800x1200).
        QCOMPARE(map.value(Events::KeyWidth), QVariant(1920));
        QCOMPARE(map.value(Events::KeyHeight), QVariant(1200));
        // Sizes and encode times are summed, 1000 + 500 + 0 and 12 + 30 + 0, while the per-frame
        // figures are maxima: 30 for encoding and 9 for queueing.
        QCOMPARE(map.value(Events::KeyStorageBytes), QVariant(qint64(1500)));
        QCOMPARE(map.value(Events::KeyEncodeMs), QVariant(qint64(42)));
        QCOMPARE(map.value(Events::KeyMaxFrameEncodeMs), QVariant(qint64(30)));
        QCOMPARE(map.value(Events::KeyMaxFrameQueueMs), QVariant(qint64(9)));
        QCOMPARE(map.value(Events::KeyFinalizationMs), QVariant(qint64(4321)));
        QCOMPARE(map.value(Events::KeyFallbackCount), QVariant(1));
        QCOMPARE(map.value(Events::KeyFailureCount), QVariant(1));
        QCOMPARE(map.value(Events::KeyWorkerCount), QVariant(CaptureStorage::workerCount()));
    }

    // Frames written during the capture adopt their files; the gate waits for those writes first.
    void framesWrittenAtCaptureAdoptTheirFiles()
    {
        useStorageSettings(QStringLiteral("webp"), 85, true);
        CaptureImageProvider provider;
        CaptureModel model;
        model.setImageProvider(&provider);
        model.ensureTempFramesDir();
        QList<FrameData> frames;
        // Disk indexes start at 12 while list positions start at 0, so mixing up the two would
        // show in the file names.
        for (int diskIndex : {12, 13, 14}) {
            model.queueDeferredFrameWrite(screenLikeImage(QSize(320, 200)), diskIndex, true);
            FrameData frame;
            frame.size = QSize(320, 200);
            frame.diskIndex = diskIndex;
            frames.append(frame);
        }
        // The spies must exist before finalizing starts, since a QSignalSpy records only what is
        // emitted after it is created.
        QSignalSpy stored(&model, &CaptureModel::captureStorageCompleted);
        QSignalSpy finalized(&model, &CaptureModel::captureFramesFinalized);
        QSignalSpy encoded(&model, &CaptureModel::finalEncodeFinished);
        // The capture finishes on quick lossless PNGs; the lossy encodes the settings ask for follow.
        QStringList namesWhenFinalized;
        QString qualityWhenFinalized;
        bool encodingWhenFinalized = false;
        // State is copied inside the signal handler because the lossy encodes go on afterwards and
        // could already have changed the names by the time the waiting check returns.
        connect(&model, &CaptureModel::captureFramesFinalized, this, [&] {
            namesWhenFinalized = storedNames(model);
            qualityWhenFinalized = model.frames().at(1).storageQuality;
            encodingWhenFinalized = model.finalEncodePending();
        });
        model.finalizeCaptureAndShowEditor(frames);
        model.beginPostCaptureWork();

        QTRY_COMPARE(finalized.count(), 1);
        QCOMPARE(namesWhenFinalized, (QStringList{"12.png", "13.png", "14.png"}));
        QCOMPARE(qualityWhenFinalized, QStringLiteral("lossless"));
        QVERIFY(encodingWhenFinalized);
        // Compared without waiting: the storage statistics must already have been sent once the
        // finalized signal is seen.
        QCOMPARE(stored.count(), 1);
        const QVariantMap map = stored.first().first().toMap();
        QCOMPARE(map.value(AnalyticsEvents::KeyFailureCount).toInt(), 0);
        QCOMPARE(map.value(AnalyticsEvents::KeyFrameCount).toLongLong(), 3);
        QVERIFY(map.value(AnalyticsEvents::KeyStorageBytes).toLongLong() > 0);
        QVERIFY(!model.captureFinalizationPending());

        // One signal is expected per frame, each with true as its first argument.
        QTRY_COMPARE(encoded.count(), 3);
        for (const QList<QVariant>& arguments : std::as_const(encoded))
            QVERIFY(arguments.first().toBool());
        QVERIFY(!model.finalEncodePending());
        QCOMPARE(storedNames(model), (QStringList{"12.webp", "13.webp", "14.webp"}));
        QCOMPARE(model.frames().at(1).storageFormat, QStringLiteral("webp"));
        QCOMPARE(model.frames().at(1).storageQuality, QStringLiteral("lossy"));
        // QImageReader opens the file itself, so this checks what is on disk and not just the
        // format noted in the model.
        QCOMPARE(QString::fromLatin1(QImageReader(model.resolveFramePath(1)).format()), QStringLiteral("webp"));
        // The quick files stay beside their encodes until the folder goes: a save may be reading one.
        QCOMPARE(numberedFrameFiles(model.ensureTempFramesDir()), (QList<int>{12, 12, 13, 13, 14, 14}));
        // The lossy current frame is shown as stored, under a new version of its URL.
        QVERIFY(model.imageProviderUrl().endsWith(QStringLiteral("_2?1")));

        // The gate opens once per capture.
        model.beginPostCaptureWork();
        QCOMPARE(finalized.count(), 1);
    }

    // When the capture files already match the settings, no storage name is assigned and frames
    // still resolve to their numbered PNGs, yet the statistics are sent all the same.
    void pngAtOriginalResolutionKeepsCaptureFiles()
    {
        useStorageSettings(QStringLiteral("png"), 85, true);
        CaptureModel model;
        const QList<FrameData> frames = writeFrameFiles(model, {Qt::red, Qt::green}, QSize(40, 30));
        QSignalSpy stored(&model, &CaptureModel::captureStorageCompleted);
        model.finalizeCaptureAndShowEditor(frames);
        model.beginPostCaptureWork();

        QTRY_COMPARE(stored.count(), 1);
        QCOMPARE(storedNames(model), (QStringList{QString(), QString()}));
        QCOMPARE(QFileInfo(model.resolveFramePath(1)).fileName(), QStringLiteral("1.png"));
        const QVariantMap map = stored.first().first().toMap();
        QCOMPARE(map.value(AnalyticsEvents::KeyQuality).toString(), QStringLiteral("lossless"));
        QCOMPARE(map.value(AnalyticsEvents::KeyQualityValue).toInt(), 100);
        // The reported bytes must equal the size of the two capture files, though nothing was
        // re-encoded.
        const qint64 bytes = QFileInfo(model.resolveFramePath(0)).size() + QFileInfo(model.resolveFramePath(1)).size();
        QCOMPARE(map.value(AnalyticsEvents::KeyStorageBytes).toLongLong(), bytes);
    }

    void reencodeWithoutSourceKeepsTheFrame()
    {
        useStorageSettings(QStringLiteral("webp"), 90, true);
        CaptureModel model;
        QList<FrameData> frames = writeFrameFiles(model, {Qt::blue}, QSize(40, 30));
        // No file is written for disk index 7, so this frame has nothing to encode from.
        FrameData missing;
        missing.size = QSize(40, 30);
        missing.diskIndex = 7;
        frames.append(missing);
        QSignalSpy stored(&model, &CaptureModel::captureStorageCompleted);
        model.finalizeCaptureAndShowEditor(frames);
        model.beginPostCaptureWork();

        QTRY_COMPARE(stored.count(), 1);
        // One failure does not hold back the rest: the first frame gets its WebP, the second keeps
        // an empty name and is counted as a failure, and finalization still ends.
        QCOMPARE(storedNames(model), (QStringList{QStringLiteral("stored_0.webp"), QString()}));
        QCOMPARE(stored.first().first().toMap().value(AnalyticsEvents::KeyFailureCount).toInt(), 1);
        QVERIFY(!model.captureFinalizationPending());
    }

    void discardDuringPreparationChangesNothing()
    {
        useStorageSettings(QStringLiteral("webp"), 85, true);
        CaptureModel model;
        const QList<FrameData> frames = writeFrameFiles(model, {Qt::red, Qt::blue}, QSize(40, 30));
        QSignalSpy stored(&model, &CaptureModel::captureStorageCompleted);
        model.finalizeCaptureAndShowEditor(frames);
        {
            // The inner scope keeps the blocker alive across both calls, so the discard comes
            // before the blocker is destroyed and the wait below begins.
            StoragePoolBlocker blocker;
            model.beginPostCaptureWork();
            model.discardCaptureBuffer();
        }
        QVERIFY(CaptureModel::waitForBackgroundWork());
        // Delivers events already posted to this thread; without it the zero count could pass
        // merely because a queued signal had not arrived yet.
        QCoreApplication::processEvents();
        QCOMPARE(stored.count(), 0);
        // Discarding leaves both frames in the model's list, still without storage names.
        QCOMPARE(storedNames(model), (QStringList{QString(), QString()}));
    }

private:
    // Being a member, the folder outlives cleanupTestCase and is removed only when the test object
    // is destroyed.
    QTemporaryDir m_home;
};

QTEST_MAIN(TestStoragePreparation)
#include "tst_storagepreparation.moc"
