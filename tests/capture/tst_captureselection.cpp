/*
 * Drives CaptureModel without a real capture and checks how it picks a screen, turns a global
 * selection into screen-local and native pixels, and installs frames. Frames are bare FrameData
 * records with a size and a disk index, so the pixel ratio a test expects follows from the frame
 * size divided by the screen size. Most tests aim the model at a screen, confirm a selection,
 * install frames and then read the results and signal counts. Spies are created after the setup
 * steps whose signals should not count, and storage work is drained after every test function so
 * that one cannot disturb the next.
 */
#include "captureidof.h"
#include "captureimageprovider.h"
#include "capturemodel.h"
#include "capturestorage.h"
#include "capturetestsetup.h"
#include "crossplatformmanager.h"
#include "fakecaptureengine.h"
#include "screenlikeimage.h"
#include "storagepoolblocker.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// Runs on two offscreen screens side by side: "built-in" at (0, 0) 1512x982 with pixel ratio 2 and
// "external" at (1512, 0) 1920x1080 with pixel ratio 1.
namespace {

// The two rectangles touch without overlapping: the built-in one covers x 0 to 1511, so x = 1512
// already belongs to the external one.
const QRect kBuiltIn(0, 0, 1512, 982);
const QRect kExternal(1512, 0, 1920, 1080);

// Builds records without any pixels. Disk indices count up from firstDiskIndex and timestamps from
// 1000, so the last entry is the newest: a count of 3 from 5 gives disk indices 5, 6 and 7.
QList<FrameData> framesOfSize(const QSize& size, int count, int firstDiskIndex = 0)
{
    QList<FrameData> frames;
    for (int i = 0; i < count; ++i) {
        FrameData frame;
        frame.size = size;
        frame.diskIndex = firstDiskIndex + i;
        frame.timestamp = 1000 + i;
        frames.append(frame);
    }
    return frames;
}

// Aims an idle model at a screen the way the overlay does, then confirms a global selection on it.
void selectOnScreen(CaptureModel& model, int screenIndex, const QRect& globalSelection)
{
    // Going to the other screen first makes the second call a real change, whichever screen the
    // model was on; a switch to the current screen does nothing, as switchingScreens() shows.
    model.switchCaptureToScreen(screenIndex == 0 ? 1 : 0);
    model.switchCaptureToScreen(screenIndex);
    model.setSelection(globalSelection.x(), globalSelection.y(), globalSelection.width(), globalSelection.height());
}

}

class TestCaptureSelection : public QObject
{
    Q_OBJECT

private slots:
    // The coordinates and ratios in the tests hold only for this exact screen layout. A failure
    // here makes Qt Test skip the test functions, so a wrong setup shows up once instead of as
    // many misleading mismatches.
    void initTestCase()
    {
        QVERIFY(prepareCaptureTests(m_home));
        QCOMPARE(QGuiApplication::screens().size(), 2);
        QCOMPARE(QGuiApplication::screens().at(0)->geometry(), kBuiltIn);
        QCOMPARE(QGuiApplication::screens().at(0)->devicePixelRatio(), 2.0);
        QCOMPARE(QGuiApplication::screens().at(1)->geometry(), kExternal);
    }

    // Qt Test calls this after each test function and data row, so background work started by one
    // row has ended before the next row begins.
    void cleanup() { QVERIFY(waitForCaptureWork()); }

    void screenUnderMouse_data()
    {
        QTest::addColumn<QPoint>("cursor");
        QTest::addColumn<int>("index");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<double>("cursorScale");

        QTest::newRow("built-in") << QPoint(100, 100) << 0 << kBuiltIn << 2.0;
        QTest::newRow("external") << QPoint(2000, 500) << 1 << kExternal << 1.0;
        // The first column of the external screen: an off-by-one in the hit test would give the
        // built-in screen here.
        QTest::newRow("left edge of external") << QPoint(1512, 0) << 1 << kExternal << 1.0;
        // y = 1000 is past the built-in screen's last row, 981, and x = 100 is left of the
        // external screen, so no screen contains the point. This gap and the far-away point below
        // both fall back to screen 0.
        QTest::newRow("below the shorter screen") << QPoint(100, 1000) << 0 << kBuiltIn << 2.0;
        QTest::newRow("outside every screen") << QPoint(9000, 9000) << 0 << kBuiltIn << 2.0;
    }

    void screenUnderMouse()
    {
        QFETCH(QPoint, cursor);
        QFETCH(int, index);
        QFETCH(QRect, geometry);
        QFETCH(double, cursorScale);

        CaptureModel model;
        // The cursor moves after the model is built, so the answers must follow its present
        // position and not one remembered from construction.
        QCursor::setPos(cursor);
        QCOMPARE(model.getScreenIndexAtCursor(), index);
        QCOMPARE(model.getScreenGeometry(), geometry);
        QCOMPARE(model.getScreenSize(), geometry.size());
        QCOMPARE(model.cursorScreenScaleFactor(), cursorScale);
        QCOMPARE(model.getMousePosition(), cursor);
    }

    void screenLookups()
    {
        CaptureModel model;
        QCOMPARE(model.getScreenGeometryForIndex(1), kExternal);
        // An index out of range on either side gives this invalid rectangle. It is not equal to a
        // default QRect(), whose width and height are 0, so the two cannot be swapped in a
        // comparison.
        QCOMPARE(model.getScreenGeometryForIndex(2), QRect(0, 0, -1, -1));
        QCOMPARE(model.getScreenGeometryForIndex(-1), QRect(0, 0, -1, -1));
        // The widths add up, 1512 + 1920 = 3432, while the height is that of the taller screen,
        // 1080.
        QCOMPARE(model.getVirtualDesktopGeometry(), QRect(0, 0, 3432, 1080));
        QCOMPARE(model.getAllScreenGeometries(), (QVariantList{kBuiltIn, kExternal}));
    }

    void switchingScreens()
    {
        auto* engine = new FakeCaptureEngine;
        CrossPlatformManager facade(engine);
        // 3024x1964 is the built-in screen at ratio 2, so the snapshot taken by freezeOnOpen()
        // below matches the screen under the cursor.
        engine->setAreaImage(screenLikeImage(QSize(3024, 1964)));
        CaptureModel model(&facade, nullptr);
        QSignalSpy geometry(&model, &CaptureModel::screenGeometryChanged);

        // A new model already stands on screen 0, so this switch is no change and must stay
        // silent.
        model.switchCaptureToScreen(0);
        QCOMPARE(geometry.count(), 0);
        model.switchCaptureToScreen(1);
        QCOMPARE(geometry.count(), 1);

        // Frozen on the built-in screen: the snapshot belongs to it, so the capture stays there.
        QCursor::setPos(100, 100);
        QVERIFY(model.freezeOnOpen(false));
        model.switchCaptureToScreen(1);
        QCOMPARE(geometry.count(), 1);
        model.setSelection(10, 10, 20, 20);
        model.setMultiFrameCapture(framesOfSize(QSize(3024, 1964), 1));
        // The serialised capture is read to see which screen it was credited to: still 0, although
        // a switch to 1 was asked for after the freeze.
        QCOMPARE(model.toCbor().value(QStringLiteral("capturedScreenIndex")).toInteger(), 0);
    }

    void installedSelection_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<QSize>("frameSize");
        QTest::addColumn<QRect>("globalSelection");
        QTest::addColumn<QRect>("localSelection");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QRect>("nativeSelection");

        // The ratio is 3024 / 1512 = 2, so 10, 10, 101x51 becomes 20, 20, 202x102.
        QTest::newRow("region on the retina screen")
            << 0 << QSize(3024, 1964) << QRect(10, 10, 101, 51) << QRect(10, 10, 101, 51) << 2.0
            << QRect(20, 20, 202, 102);
        // The ratio is the mean of both axes, about 1.99916. Multiplying would give 1512 * 1.99916
        // = 3022.7, cut to 3022 and one pixel short, so a selection of the whole screen has to
        // take the frame's own size.
        QTest::newRow("whole retina screen uses the frame exactly")
            << 0 << QSize(3023, 1963) << kBuiltIn << kBuiltIn << (3023.0 / 1512 + 1963.0 / 982) / 2
            << QRect(0, 0, 3023, 1963);
        // Local coordinates drop the screen's origin: 1600 - 1512 = 88.
        QTest::newRow("region on the external screen")
            << 1 << QSize(1920, 1080) << QRect(1600, 100, 200, 150) << QRect(88, 100, 200, 150) << 1.0
            << QRect(88, 100, 200, 150);
        // The ratio comes from the frame, 3840 / 1920 = 2, even though the screen itself reports
        // 1.
        QTest::newRow("whole external screen at twice its size")
            << 1 << QSize(3840, 2160) << kExternal << QRect(0, 0, 1920, 1080) << 2.0 << QRect(0, 0, 3840, 2160);
        // At 2880 / 1920 = 1.5 the width 101 gives 151.5 and the height 51 gives 76.5; both lose
        // their fraction instead of being rounded up to 152 and 77.
        QTest::newRow("fractional ratio truncates toward zero")
            << 1 << QSize(2880, 1620) << QRect(1522, 10, 101, 51) << QRect(10, 10, 101, 51) << 1.5
            << QRect(15, 15, 151, 76);
    }

    void installedSelection()
    {
        QFETCH(int, screen);
        QFETCH(QSize, frameSize);
        QFETCH(QRect, globalSelection);
        QFETCH(QRect, localSelection);
        QFETCH(double, ratio);
        QFETCH(QRect, nativeSelection);

        CaptureModel model;
        selectOnScreen(model, screen, globalSelection);
        QSignalSpy editor(&model, &CaptureModel::showEditor);
        model.finalizeCaptureAndShowEditor(framesOfSize(frameSize, 2));

        QCOMPARE(model.selectionMask(), localSelection);
        QCOMPARE(model.currentSelection(), localSelection);
        QCOMPARE(model.captureScaleFactor(), ratio);
        QCOMPARE(model.getNativeSelectionMask(), nativeSelection);
        QCOMPARE(editor.count(), 1);
        QCOMPARE(editor.first().first().toRect(), localSelection);
        // The installed records carry sizes but no picture, so the selection image is a null one.
        QCOMPARE(model.loadSelectionImage(), QImage());

        // The capture's ratio holds wherever the mouse goes afterwards.
        QCursor::setPos(screen == 0 ? QPoint(2000, 500) : QPoint(100, 100));
        // Without a capture this value follows the cursor's screen, as screenUnderMouse() checks;
        // once frames are installed it has to stay at the capture's ratio.
        QCOMPARE(model.cursorScreenScaleFactor(), ratio);
    }

    void pixelConversions_data()
    {
        QTest::addColumn<double>("storedRatio");
        QTest::addColumn<QRectF>("logical");
        QTest::addColumn<QRectF>("native");

        QTest::newRow("ratio 2") << 2.0 << QRectF(1, 2, 3, 4) << QRectF(2, 4, 6, 8);
        // Unlike the native selection mask, these conversions keep fractions: 101 * 1.5 stays
        // 151.5, which is what lets the way back return exactly 101.
        QTest::newRow("ratio 1.5") << 1.5 << QRectF(10, 10, 101, 51) << QRectF(15, 15, 151.5, 76.5);
        QTest::newRow("negative ratio counts as 1") << -1.0 << QRectF(1, 2, 3, 4) << QRectF(1, 2, 3, 4);
        QTest::newRow("unset ratio counts as 1") << 0.0 << QRectF(1, 2, 3, 4) << QRectF(1, 2, 3, 4);
        // NaN fails every ordered comparison, so a check written as "ratio <= 0" would let it
        // through; the row guards against that.
        QTest::newRow("NaN counts as 1") << qQNaN() << QRectF(1, 2, 3, 4) << QRectF(1, 2, 3, 4);
    }

    void pixelConversions()
    {
        QFETCH(double, storedRatio);
        QFETCH(QRectF, logical);
        QFETCH(QRectF, native);

        CaptureModel model;
        // The ratio enters through the serialised form, so no screen, selection or frame has a
        // part in the result.
        QVERIFY(model.fromCbor(QCborMap{{QStringLiteral("id"), QStringLiteral("1b4e28ba-2fa1-11d2-883f-0016d3cca427")},
                                        {QStringLiteral("devicePixelRatio"), storedRatio}}));
        QCOMPARE(model.toNativePixels(logical), native);
        QCOMPARE(model.toLogicalPixels(native), logical);
        // The point and single-length overloads must agree with the rectangle one, in both
        // directions.
        QCOMPARE(model.toNativePixels(logical.topLeft()), native.topLeft());
        QCOMPARE(model.toLogicalPixels(native.topLeft()), logical.topLeft());
        QCOMPARE(model.toNativePixels(logical.width()), native.width());
        QCOMPARE(model.toLogicalPixels(native.height()), logical.height());
    }

    void currentSelectionEdits()
    {
        CaptureModel model;
        QSignalSpy changed(&model, &CaptureModel::currentSelectionChanged);
        // With no capture installed there is nothing to edit: the call emits nothing and the
        // selection stays empty.
        model.updateCurrentSelection(1, 2, 3, 4);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(model.currentSelection(), QRect());

        selectOnScreen(model, 0, QRect(10, 10, 100, 50));
        model.setMultiFrameCapture(framesOfSize(QSize(3024, 1964), 1));
        // Confirming and installing may have emitted the signal already; dropping those counts
        // leaves just the edits below.
        changed.clear();
        // Setting the rectangle that is already current is no change and emits nothing.
        model.updateCurrentSelection(10, 10, 100, 50);
        QCOMPARE(changed.count(), 0);
        model.updateCurrentSelection(20, 30, 40, 50);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(model.currentSelection(), QRect(20, 30, 40, 50));
        // An edit moves the current selection but not the mask confirmed at capture time. The
        // native rectangle follows the edit: 20, 30, 40x50 at ratio 2 is 40, 60, 80x100.
        QCOMPARE(model.selectionMask(), QRect(10, 10, 100, 50));
        QCOMPARE(model.getNativeSelectionMask(), QRect(40, 60, 80, 100));
    }

    void selectionWithoutSessionIsReported()
    {
        CaptureModel model;
        QSignalSpy errors(&model, &CaptureModel::errorOccurred);
        // The model has no capture session here, so confirming reports one error, through the
        // signal and not through a return value.
        selectOnScreen(model, 1, QRect(1600, 100, 200, 150));
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.first().first().toString(), QStringLiteral("Cannot confirm selection: capture is not running"));

        // The selection is still taken: an installed capture is cut to it.
        model.setMultiFrameCapture(framesOfSize(QSize(1920, 1080), 1));
        QCOMPARE(model.selectionMask(), QRect(88, 100, 200, 150));
    }

    void installingFrames()
    {
        CaptureModel model;
        CaptureImageProvider provider;
        model.setImageProvider(&provider);
        selectOnScreen(model, 1, QRect(1600, 100, 200, 150));

        const QImage newest = screenLikeImage(QSize(1920, 1080));
        // Disk indices are 5, 6 and 7, so list index 2 is the newest frame and matches the write
        // queued below for disk index 7.
        const QList<FrameData> frames = framesOfSize(QSize(1920, 1080), 3, 5);
        QSignalSpy frameCount(&model, &CaptureModel::frameCountChanged);
        QSignalSpy screenshot(&model, &CaptureModel::screenshotChanged);
        // Holds up the storage pool so the write is still waiting when the frames are installed;
        // otherwise the file might be there before the first path lookup.
        auto blocker = std::make_unique<StoragePoolBlocker>();
        // Must come before the install, which is the moment the newest frame picks up the queued
        // write.
        model.queueDeferredFrameWrite(newest, 7);

        model.setMultiFrameCapture(frames);
        const QString firstId = captureIdOf(model);
        QCOMPARE(model.frameCount(), 3);
        QCOMPARE(model.currentFrameIndex(), 2);
        QVERIFY(model.hasScreenshot());
        // One signal for the whole list, not one for each of the three frames.
        QCOMPARE(frameCount.count(), 1);
        QCOMPARE(screenshot.count(), 1);
        // Provider keys are the capture id, an underscore and the frame's list index, not its disk
        // index.
        QVERIFY(provider.hasScreenshot(firstId + QStringLiteral("_2")));

        // The newest frame carries the write still queued for its disk index: its file is found once
        // that write is done (a ".webp" no name-guessing would find). The others have no file.
        QCOMPARE(model.resolveFramePath(2), QString());
        blocker.reset();
        // Retries while the event loop runs, because the write ends on another thread some time
        // after the blocker is gone.
        QTRY_VERIFY(model.resolveFramePath(2).endsWith(QStringLiteral("/7.webp")));
        QCOMPARE(model.resolveFramePath(0), QString());

        // A second install is a new capture and publishes the newest frame's pixels.
        model.setMultiFrameCapture(frames);
        const QString secondId = captureIdOf(model);
        QVERIFY(secondId != firstId);
        const QString key = secondId + QStringLiteral("_2");
        QVERIFY(provider.hasScreenshot(key));
        QSize size;
        QCOMPARE(provider.requestImage(key, &size, QSize()).size(), newest.size());

        // An empty list leaves the capture as it was.
        model.setMultiFrameCapture({});
        QCOMPARE(model.frameCount(), 3);
        QCOMPARE(captureIdOf(model), secondId);
    }

    void finalisationAfterInstall_data()
    {
        QTest::addColumn<bool>("ocr");
        QTest::addColumn<bool>("pending");

        // An ordinary capture with a document stays pending after the install, while one made for
        // text recognition does not.
        QTest::newRow("capture") << false << true;
        QTest::newRow("text recognition") << true << false;
    }

    void finalisationAfterInstall()
    {
        QFETCH(bool, ocr);
        QFETCH(bool, pending);

        QObject document;
        CaptureModel model;
        model.setDocument(&document);
        model.setOcrCapture(ocr);
        QSignalSpy finalization(&model, &CaptureModel::captureFinalizationPendingChanged);
        QSignalSpy editor(&model, &CaptureModel::showEditor);

        model.finalizeCaptureAndShowEditor(framesOfSize(QSize(100, 100), 1));
        // The second install arrives while the first is still pending. It replaces the frames,
        // giving 2 and not 3, and shows the editor again, but the pending state does not change,
        // so its signal is counted once.
        model.finalizeCaptureAndShowEditor(framesOfSize(QSize(100, 100), 2));
        QCOMPARE(model.captureFinalizationPending(), pending);
        QCOMPARE(finalization.count(), pending ? 1 : 0);
        QCOMPARE(editor.count(), 2);
        QCOMPARE(model.frameCount(), 2);
    }

    void cancelledModelInstallsNothing()
    {
        CaptureModel model;
        model.cancelCapture();
        // The spies start after the cancel, so whatever cancelling emits is left out and the zeros
        // speak for the install alone.
        QSignalSpy editor(&model, &CaptureModel::showEditor);
        QSignalSpy screenshot(&model, &CaptureModel::screenshotChanged);
        model.finalizeCaptureAndShowEditor(framesOfSize(QSize(100, 100), 1));
        QCOMPARE(editor.count(), 0);
        QCOMPARE(screenshot.count(), 0);
        QCOMPARE(model.frameCount(), 0);
    }

private:
    // A member, so the folder given to prepareCaptureTests() outlives all test functions and is
    // removed with the test object.
    QTemporaryDir m_home;
};

// The generated main creates the GUI application that the screens and the cursor need. The moc
// include after it is required because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestCaptureSelection)
#include "tst_captureselection.moc"
