/*
 * Moves a CaptureModel between the frames of a five-frame capture and checks which image the
 * provider holds and when the URL signal is sent. A switch changes the index and the URL at once;
 * the image is loaded on the global thread pool, and imageProviderUrlChanged follows when it has
 * been put into the provider. Tests that depend on timing hold the pool with a StoragePoolBlocker,
 * or drain the pool and then run the events. Flat colours, one per frame, tell from a single pixel
 * which frame was loaded.
 */
#include "captureidof.h"
#include "captureimageprovider.h"
#include "capturemodel.h"
#include "capturetestsetup.h"
#include "framefiles.h"
#include "storagepoolblocker.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

namespace {

const QList<QColor> kColours{Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan};
const QSize kFrameSize(40, 30);

QRgb shownColour(CaptureImageProvider& provider, const CaptureModel& model)
{
    const QString id = model.imageProviderUrl().mid(QStringLiteral("image://capture/").size()).section(QLatin1Char('?'), 0, 0);
    const QImage image = provider.requestImage(id, nullptr, QSize());
    return image.isNull() ? 0 : image.pixel(0, 0);
}

// A model showing five flat frames, each its own colour; the last one is current.
struct NavigationFixture
{
    NavigationFixture()
    {
        // The provider is set before the frames, so the first shown frame can be put into it as
        // the capture is installed.
        model.setImageProvider(&provider);
        model.setMultiFrameCapture(writeFrameFiles(model, kColours, kFrameSize));
        // Read last, when the capture whose id the keys are built from is in place.
        id = captureIdOf(model);
    }

    // The provider's key for a frame: the same text as in the URL, without the version after the
    // question mark.
    QString frameId(int index) const { return QStringLiteral("%1_%2").arg(id).arg(index); }

    // Declared before the model and so destroyed after it, because the model was handed its
    // address.
    CaptureImageProvider provider;
    CaptureModel model;
    QString id;
};

}

class TestCaptureNavigation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(prepareCaptureTests(m_home)); }

    void cleanup() { QVERIFY(waitForCaptureWork()); }

    void cleanupTestCase() { QVERIFY(CaptureModel::waitForBackgroundWork()); }

    void urlsCarryFrameAndVersion()
    {
        CaptureModel empty;
        QCOMPARE(empty.imageProviderUrl(), QString());
        QCOMPARE(empty.blurImageProviderUrl(), QString());
        QCOMPARE(empty.mediaWidth(), 0);

        NavigationFixture fixture;
        // Frame 4 is the last of five, and the version starts at 0.
        QCOMPARE(fixture.model.imageProviderUrl(), QStringLiteral("image://capture/%1_4?0").arg(fixture.id));
        QCOMPARE(fixture.model.blurImageProviderUrl(), QStringLiteral("image://capture/%1_4_blur?0").arg(fixture.id));
        QCOMPARE(shownColour(fixture.provider, fixture.model), QColor(Qt::cyan).rgb());
        QCOMPARE(fixture.model.mediaWidth(), kFrameSize.width());
        QVERIFY(fixture.model.hasMultipleFrames());
        QVERIFY(!fixture.model.hasMouseData());
    }

    void switchLoadsInTheBackground()
    {
        NavigationFixture fixture;
        QSignalSpy current(&fixture.model, &CaptureModel::currentFrameChanged);
        QSignalSpy url(&fixture.model, &CaptureModel::imageProviderUrlChanged);

        fixture.model.setCurrentFrame(1);
        // These three checks run before any event is processed: the index, its signal and the URL
        // change inside the call, while the URL signal waits for the loaded image.
        QCOMPARE(current.count(), 1);
        QCOMPARE(url.count(), 0);
        QCOMPARE(fixture.model.imageProviderUrl(), QStringLiteral("image://capture/%1_1?0").arg(fixture.id));
        QTRY_COMPARE(url.count(), 1);
        QCOMPARE(shownColour(fixture.provider, fixture.model), QColor(Qt::green).rgb());
        // Only the shown frame stays in the provider.
        QVERIFY(!fixture.provider.hasScreenshot(fixture.frameId(4)));
    }

    void frameAlreadyHeldIsShownAtOnce()
    {
        NavigationFixture fixture;
        // An image under the key of frame 2 makes a load needless, so the URL signal must come
        // within the call. Its pixels are never filled in, which is why no colour is compared.
        fixture.provider.setScreenshot(QImage(kFrameSize, QImage::Format_RGB32), fixture.frameId(2));
        QSignalSpy url(&fixture.model, &CaptureModel::imageProviderUrlChanged);
        fixture.model.setCurrentFrame(2);
        QCOMPARE(url.count(), 1);
        QVERIFY(!fixture.provider.hasScreenshot(fixture.frameId(4)));
    }

    void ignoredSwitches_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("step");
        QTest::newRow("same frame") << 4 << "same";
        QTest::newRow("next on the last frame") << 4 << "next";
        QTest::newRow("previous on the first frame") << 0 << "previous";
        QTest::newRow("negative index") << 4 << "negative";
        // Five frames have the indexes 0 to 4, so the test uses 5 here and -1 in the row above,
        // the nearest values outside.
        QTest::newRow("index past the end") << 4 << "past";
    }

    void ignoredSwitches()
    {
        QFETCH(int, start);
        QFETCH(QString, step);

        NavigationFixture fixture;
        fixture.model.setCurrentFrame(start);
        // For start 0 a real load is under way. It has to end before the spies are made, or its
        // URL signal would be counted against the step that should do nothing.
        QTRY_VERIFY(fixture.provider.hasScreenshot(fixture.frameId(start)));
        QSignalSpy current(&fixture.model, &CaptureModel::currentFrameChanged);
        QSignalSpy url(&fixture.model, &CaptureModel::imageProviderUrlChanged);
        if (step == QLatin1String("same"))
            fixture.model.setCurrentFrame(start);
        else if (step == QLatin1String("next"))
            fixture.model.nextFrame();
        else if (step == QLatin1String("previous"))
            fixture.model.previousFrame();
        else
            fixture.model.setCurrentFrame(step == QLatin1String("negative") ? -1 : 5);
        QCOMPARE(fixture.model.currentFrameIndex(), start);
        QCOMPARE(current.count(), 0);
        QCOMPARE(url.count(), 0);
    }

    // While the first load waits, two more switches only raise the generation: one publication follows,
    // of the frame current at the end.
    void threeQuickSwitches()
    {
        NavigationFixture fixture;
        QSignalSpy url(&fixture.model, &CaptureModel::imageProviderUrlChanged);
        {
            // The pool is held until the closing brace, so no load can run before all three
            // switches have been made.
            StoragePoolBlocker blocker(QThreadPool::globalInstance());
            fixture.model.setCurrentFrame(1);
            fixture.model.setCurrentFrame(2);
            fixture.model.setCurrentFrame(3);
        }
        QTRY_COMPARE(url.count(), 1);
        QCOMPARE(fixture.model.currentFrameIndex(), 3);
        QCOMPARE(shownColour(fixture.provider, fixture.model), QColor(Qt::yellow).rgb());
        // Frames 1 and 2 were passed over, and 4 was shown before; none may stay in the provider
        // beside frame 3.
        for (int index : {1, 2, 4})
            QVERIFY(!fixture.provider.hasScreenshot(fixture.frameId(index)));
        // The pool is drained first and the events run second, so the result of any extra load
        // would be delivered here and raise the count.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QCOMPARE(url.count(), 1);
    }

    // The load takes the frame's file on the GUI thread: a list emptied before the job runs cannot
    // pull the file from under it.
    void loadUsesTheFileTakenAtStart()
    {
        NavigationFixture fixture;
        {
            StoragePoolBlocker blocker(QThreadPool::globalInstance());
            fixture.model.setCurrentFrame(2);
            fixture.model.clear();
        }
        // The image still arrives under the old key although the model is already empty, which
        // proves that the job did not ask the model for the path.
        QTRY_VERIFY(fixture.provider.hasScreenshot(fixture.frameId(2)));
        QCOMPARE(fixture.provider.requestImage(fixture.frameId(2), nullptr, QSize()).pixel(0, 0), QColor(Qt::blue).rgb());
        QCOMPARE(fixture.model.frameCount(), 0);
        QCOMPARE(fixture.model.imageProviderUrl(), QString());
    }

    void unreadableFrameKeepsThePreviousOne()
    {
        NavigationFixture fixture;
        // With its file gone, frame 0 can still be chosen but not loaded.
        QVERIFY(QFile::remove(fixture.model.resolveFramePath(0)));
        fixture.model.setCurrentFrame(0);
        // Follows at once on a switch that cannot load: the failure must not keep the next frame
        // from being loaded.
        fixture.model.setCurrentFrame(1);
        QTRY_VERIFY(fixture.provider.hasScreenshot(fixture.frameId(1)));
        fixture.model.setCurrentFrame(0);
        // A failed load gives no signal to wait for, so the test drains the pool and runs the
        // events before it looks at the provider.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QVERIFY(fixture.provider.hasScreenshot(fixture.frameId(1)));
        QVERIFY(!fixture.provider.hasScreenshot(fixture.frameId(0)));
    }

    void clearEmptiesTheModel()
    {
        NavigationFixture fixture;
        QSignalSpy frames(&fixture.model, &CaptureModel::frameCountChanged);
        fixture.model.clear();
        // One signal for the whole list, not one for each of the five frames.
        QCOMPARE(frames.count(), 1);
        QVERIFY(!fixture.model.hasScreenshot());
        QCOMPARE(fixture.model.currentFrameIndex(), 0);
        QCOMPARE(fixture.model.frameFileUrl(0), QString());
        QVERIFY(fixture.model.getCurrentFrameImage().isNull());
    }

    void currentFrameImageAndFileUrl()
    {
        NavigationFixture fixture;
        QCOMPARE(fixture.model.getCurrentFrameImage().pixel(0, 0), QColor(Qt::cyan).rgb());
        // frameFileUrl() returns a URL as text, so it is turned back into a local path before the
        // two are compared.
        QCOMPARE(QUrl(fixture.model.frameFileUrl(1)).toLocalFile(), fixture.model.resolveFramePath(1));
    }

private:
    QTemporaryDir m_home;
};

QTEST_MAIN(TestCaptureNavigation)
#include "tst_capturenavigation.moc"
