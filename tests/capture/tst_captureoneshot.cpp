/*
 * Checks the captures that end in a single frame: full screen, window, composite, a finished
 * stitched image and an image file. A fake engine supplies the images and counts the calls, so a
 * test can see which source was tried, in what order of fallback, and whether live capture was
 * stopped. Successful engine and stitched captures mostly share one set of final checks, while
 * failures must report an error and leave the model empty. Much of the data is about coordinates:
 * frame sizes are in pixels, selections in logical units, and the editor rectangle is relative to
 * the captured screen.
 */
#include "capturemodel.h"
#include "capturestorage.h"
#include "crossplatformmanager.h"
#include "fakecaptureengine.h"
#include "logger.h"
#include "orientationfixture.h"
#include "privateuserfolders.h"
#include "settingsmanager.h"

#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

// Runs on two offscreen screens side by side: "built-in" at (0, 0) 1512x982 with pixel ratio 2 and
// "external" at (1512, 0) 1920x1080 with pixel ratio 1.
namespace {

const QRect kBuiltIn(0, 0, 1512, 982);
const QRect kExternal(1512, 0, 1920, 1080);

// The default colour only makes the image non-null and opaque; tests that look at pixels pass a
// colour of their own.
QImage filled(const QSize& size, const QColor& color = Qt::darkGreen)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

WindowInfo window(qint64 id, const QString& title, const QRect& bounds)
{
    return {id, title, QStringLiteral("App"), bounds};
}

// A capture model on the fake engine, with a document that may be an OCR capture.
struct Rig
{
    // With ocr set, the capture should still reach the editor but must not wait for finalisation.
    explicit Rig(bool ocr = false)
        : engine(new FakeCaptureEngine)
        , facade(engine)
        , model(&facade, nullptr)
    {
        model.setDocument(&document);
        model.setOcrCapture(ocr);
    }

    // The order of the members matters: they are initialised from top to bottom, so the engine
    // exists before the facade takes it and the facade before the model does. In reverse, the
    // model is destroyed before the document and the facade it points to.
    FakeCaptureEngine* engine;
    CrossPlatformManager facade;
    QObject document;
    CaptureModel model;
};

// What every finished one-shot capture shows: one frame of that size whose file lands in the frames
// folder, its selection, and the editor asked for the given rectangle.
void checkCommonEnding(CaptureModel& model, const QSignalSpy& editor, const QSize& frameSize, const QRect& selection,
                       const QRect& editorRect)
{
    // A failing check leaves only this helper. The calling test is marked as failed but runs on.
    QCOMPARE(model.frameCount(), 1);
    QCOMPARE(model.frames().first().size, frameSize);
    QCOMPARE(model.frames().first().diskIndex, 0);
    QCOMPARE(model.selectionMask(), selection);
    QCOMPARE(model.currentSelection(), selection);
    // Checked before the wait below: the capture counts as pending from the moment the call
    // returns.
    QVERIFY(model.captureFinalizationPending());
    QCOMPARE(editor.count(), 1);
    QCOMPARE(editor.first().first().toRect(), editorRect);
    // The frame's file is written in the background, so its path and content are checked only
    // after this wait.
    QVERIFY(CaptureModel::waitForBackgroundWork());
    QVERIFY(!model.resolveFramePath(0).isEmpty());
    QCOMPARE(model.loadFrameImage(0).size(), frameSize);
}

}

class TestCaptureOneShot : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(usePrivateUserFolders(m_home));
        CaptureStorage::applyImageAllocationLimit();
        Logger::s_logLevel = Logger::Debug;
        // Screen indexes, ratios and offsets below rely on two screens, so a run with another
        // setup stops here instead of failing test by test.
        QCOMPARE(QGuiApplication::screens().size(), 2);
    }

    // Background work logs; a line written while the test logger moves between functions can crash it.
    void cleanup() { QVERIFY(CaptureModel::waitForBackgroundWork()); }

    void fullScreen_data()
    {
        QTest::addColumn<bool>("shadows");
        QTest::addColumn<bool>("areaImage");
        QTest::addColumn<int>("areaGrabs");
        QTest::addColumn<int>("screenGrabs");
        QTest::addColumn<int>("stops");

        // The columns count engine calls. With shadows on and a good area image, that single grab
        // is enough: no screen grab and no stop.
        QTest::newRow("shadow-inclusive area") << true << true << 1 << 0 << 0;
        // The area grab is tried, returns nothing, and the plain screen grab takes over; the stop
        // is counted only where the screen grab is used.
        QTest::newRow("area fails, screen grab") << true << false << 1 << 1 << 1;
        // An area image is available here too, but with shadows off it must not even be asked for.
        QTest::newRow("shadows off") << false << true << 0 << 1 << 1;
    }

    void fullScreen()
    {
        QFETCH(bool, shadows);
        QFETCH(bool, areaImage);
        QFETCH(int, areaGrabs);
        QFETCH(int, screenGrabs);
        QFETCH(int, stops);

        SettingsManager::instance()->setIncludeWindowShadows(shadows);
        Rig rig;
        // A null image stands for a failed area grab.
        rig.engine->setAreaImage(areaImage ? filled(QSize(1920, 1080)) : QImage());
        rig.engine->setScreenImage(filled(QSize(1920, 1080), Qt::blue));
        QSignalSpy editor(&rig.model, &CaptureModel::showEditor);
        QCursor::setPos(2000, 500);

        rig.model.captureFullScreen();
        QCOMPARE(rig.engine->preparedScreens(), QList<int>{1});
        QCOMPARE(rig.engine->areaGrabs(), areaGrabs);
        QCOMPARE(rig.engine->screenGrabs(), screenGrabs);
        QCOMPARE(rig.engine->stopCount(), stops);
        // Both rectangles start at (0, 0) although the screen starts at x = 1512, since they are
        // relative to the captured screen.
        checkCommonEnding(rig.model, editor, QSize(1920, 1080), QRect(QPoint(0, 0), kExternal.size()),
                          QRect(QPoint(0, 0), kExternal.size()));
        // The mouse position, by contrast, stays in desktop coordinates: 2000, not 2000 - 1512 =
        // 488.
        QCOMPARE(rig.model.frames().first().inputEvent.mousePosition, QPoint(2000, 500));
        // The settings manager is one shared instance, so the value is put back for the tests that
        // follow.
        SettingsManager::instance()->setIncludeWindowShadows(true);
    }

    void windowById_data()
    {
        QTest::addColumn<QRect>("bounds");
        QTest::addColumn<QSize>("nativeSize");
        QTest::addColumn<QSize>("logicalSize");
        QTest::addColumn<QRect>("editorRect");
        QTest::addColumn<QRect>("screen");

        // The selection is derived from the pixels: 800 / 2 = 400 and 603 / 2 = 301.5, rounded to
        // 302. The editor rectangle keeps the given height of 301, so the two may differ by one.
        QTest::newRow("built-in at ratio 2") << QRect(100, 50, 400, 301) << QSize(800, 603) << QSize(400, 302)
                                             << QRect(100, 50, 400, 301) << kBuiltIn;
        // The screen's offset is taken off the window's position: 1600 - 1512 = 88.
        QTest::newRow("external at ratio 1") << QRect(1600, 100, 500, 400) << QSize(500, 400) << QSize(500, 400)
                                             << QRect(88, 100, 500, 400) << kExternal;
        // The centre, near (5100, 3050), is on neither screen. The built-in one is used instead,
        // so ratio 2 turns 400x200 pixels into 200x100, and its origin (0, 0) leaves the position
        // as it was.
        QTest::newRow("centre on no screen") << QRect(5000, 3000, 200, 100) << QSize(400, 200) << QSize(200, 100)
                                             << QRect(5000, 3000, 200, 100) << kBuiltIn;
    }

    void windowById()
    {
        QFETCH(QRect, bounds);
        QFETCH(QSize, nativeSize);
        QFETCH(QSize, logicalSize);
        QFETCH(QRect, editorRect);
        QFETCH(QRect, screen);

        Rig rig;
        rig.engine->setWindowImage(42, filled(nativeSize));
        QSignalSpy editor(&rig.model, &CaptureModel::showEditor);
        rig.model.captureWindowById(42, bounds.x(), bounds.y(), bounds.width(), bounds.height());

        QCOMPARE(rig.engine->windowGrabs(), QList<qint64>{42});
        // A window is grabbed by its id alone, so no screen is prepared and nothing is stopped.
        QCOMPARE(rig.engine->preparedScreens(), QList<int>());
        QCOMPARE(rig.engine->stopCount(), 0);
        // The frame is the whole window; the selection covers all of it.
        checkCommonEnding(rig.model, editor, nativeSize, QRect(QPoint(0, 0), logicalSize), editorRect);
        // The preview is placed on the screen the window was on, not within the window's own size.
        QCOMPARE(rig.model.capturedScreenGeometry(), screen);
    }

    void failuresReportAndInstallNothing_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("message");
        QTest::newRow("full screen") << "full" << "Full screen capture failed — null image";
        QTest::newRow("window") << "window" << "Window capture failed for windowId 42";
        QTest::newRow("composite") << "composite" << "Composite screen capture failed — null desktop image";
        QTest::newRow("stitched") << "stitched" << "setCompletedCapture: null image";
    }

    void failuresReportAndInstallNothing()
    {
        QFETCH(QString, operation);
        QFETCH(QString, message);
        // This engine has been given no images, so its grabs come back empty; the stitched case
        // passes a null image itself.
        Rig rig;
        QSignalSpy errors(&rig.model, &CaptureModel::errorOccurred);
        QSignalSpy editor(&rig.model, &CaptureModel::showEditor);
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("Capture error: " + QRegularExpression::escape(message)));
        if (operation == "full")
            rig.model.captureFullScreen();
        else if (operation == "window")
            rig.model.captureWindowById(42, 10, 10, 100, 100);
        else if (operation == "composite") {
            // Only the composite logs this first: the desktop grab fails, the fallback to the
            // screen fails as well, and only then is the error reported.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Desktop capture failed"));
            rig.model.captureCompositeScreen();
        }
        else
            rig.model.setCompletedCapture(QImage(), 0);
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.first().first().toString(), message);
        QCOMPARE(editor.count(), 0);
        QCOMPARE(rig.model.frameCount(), 0);
        QVERIFY(!rig.model.captureFinalizationPending());
    }

    void compositeHandsTheWindowsOnTheScreenToTheDocument()
    {
        Rig rig;
        QCursor::setPos(100, 100);
        // The list runs from front to back. On the built-in screen, 1512 wide, lie windows 1 and 3
        // and a part of window 4, which begins at x = 1400; window 2 begins at x = 2000 and lies
        // wholly outside.
        rig.engine->setWindows({
            window(1, "front", QRect(300, 200, 500, 300)),
            window(2, "elsewhere", QRect(2000, 100, 300, 300)),
            window(3, "broken", QRect(10, 10, 50, 50)),
            window(4, "back", QRect(1400, 900, 400, 300)), // straddles both screens
        });
        // Window 3 gets no image, so its grab fails. It must be left out with a warning and not
        // end the whole capture.
        rig.engine->setWindowImage(1, filled(QSize(1000, 600), Qt::red));
        rig.engine->setWindowImage(2, filled(QSize(300, 300)));
        rig.engine->setWindowImage(4, filled(QSize(800, 600), Qt::blue));
        // The built-in screen at ratio 2: 1512 * 2 = 3024 and 982 * 2 = 1964.
        rig.engine->setDesktopImage(filled(QSize(3024, 1964), Qt::white));
        QSignalSpy thumbnail(&rig.model, &CaptureModel::compositeThumbnailReady);
        QSignalSpy handed(&rig.model, &CaptureModel::compositeCaptureReady);
        QSignalSpy editor(&rig.model, &CaptureModel::showEditor);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Failed to capture window 'broken' \\(id=3\\), skipping"));

        rig.model.captureCompositeScreen();
        // Window 2 has an image but is not asked for, as it is on the other screen; window 3 was
        // tried and failed.
        QCOMPARE(rig.engine->windowGrabs(), QList<qint64>({1, 3, 4}));
        QCOMPARE(rig.engine->screenGrabs(), 0);
        QCOMPARE(rig.engine->stopCount(), 1);
        QCOMPARE(thumbnail.count(), 1);
        QCOMPARE(handed.count(), 1);
        // The arguments are the desktop image, the windows, their images, the screen's rectangle
        // and its pixel ratio.
        const QList<QVariant> args = handed.first();
        QCOMPARE(args.at(0).value<QImage>().size(), QSize(3024, 1964));
        const auto windows = args.at(1).value<QList<WindowInfo>>();
        // The windows and their images are matched by position, so the failed window has to be
        // missing from both lists, or "back" would be paired with the wrong image.
        QCOMPARE(windows.size(), 2);
        QCOMPARE(windows.at(0).title, "front");
        QCOMPARE(windows.at(1).title, "back");
        const auto images = args.at(2).value<QList<QImage>>();
        QCOMPARE(images.at(0).size(), QSize(1000, 600));
        QCOMPARE(images.at(1).size(), QSize(800, 600));
        QCOMPARE(args.at(3).toRect(), kBuiltIn);
        QCOMPARE(args.at(4).toDouble(), 2.0);

        // The thumbnail draws the front window last, over the back one and the desktop.
        const QImage small = thumbnail.first().first().value<QImage>();
        // The longer side is brought down to 2048 and the other follows: 1964 * 2048 / 3024 =
        // 1330.1, so 1330.
        QCOMPARE(small.size(), QSize(2048, 1330));
        const double s = 2048.0 / 3024;
        // Points are given in desktop pixels and scaled by s. The front window starts at (300,
        // 200), which is (600, 400) in pixels, and is 1000x600, so (700, 500) lies inside it.
        QCOMPARE(small.pixelColor(int(700 * s), int(500 * s)), QColor(Qt::red));
        // The back window starts at pixel (2800, 1800) and is cut off by the screen's edge at
        // (3024, 1964); this point is in the part that remains.
        QCOMPARE(small.pixelColor(int(2900 * s), int(1850 * s)), QColor(Qt::blue));
        QCOMPARE(small.pixelColor(10, 10), QColor(Qt::white));

        // The frame itself is transparent, of the desktop's size.
        checkCommonEnding(rig.model, editor, QSize(3024, 1964), QRect(QPoint(0, 0), kBuiltIn.size()),
                          QRect(QPoint(0, 0), kBuiltIn.size()));
        // This pixel lies within the front window, so an alpha of 0 shows that neither the windows
        // nor the desktop were painted into the frame.
        QCOMPARE(rig.model.loadFrameImage(0).pixelColor(1500, 900).alpha(), 0);
    }

    void compositeThumbnailScale_data()
    {
        QTest::addColumn<QSize>("desktop");
        QTest::addColumn<QSize>("thumbnail");
        // 2048 / 5120 = 0.4, and 2880 * 0.4 = 1152.
        QTest::newRow("5K") << QSize(5120, 2880) << QSize(2048, 1152);
        // The longer side is exactly 2048, so the size is kept.
        QTest::newRow("at the limit") << QSize(2048, 1152) << QSize(2048, 1152);
        // Here the height is the longer side and sets the scale: 1000 * 2048 / 3000 = 682.7,
        // rounded to 683.
        QTest::newRow("portrait") << QSize(1000, 3000) << QSize(683, 2048);
    }

    void compositeThumbnailScale()
    {
        QFETCH(QSize, desktop);
        QFETCH(QSize, thumbnail);
        Rig rig;
        QCursor::setPos(100, 100);
        rig.engine->setDesktopImage(filled(desktop));
        QSignalSpy thumbnails(&rig.model, &CaptureModel::compositeThumbnailReady);
        rig.model.captureCompositeScreen();
        QCOMPARE(thumbnails.first().first().value<QImage>().size(), thumbnail);
    }

    void compositeFallsBackToTheScreenAndNeedsADocumentForItsPieces()
    {
        // Built by hand because a Rig always sets a document, and this test needs a model without
        // one.
        auto* engine = new FakeCaptureEngine;
        CrossPlatformManager facade(engine);
        CaptureModel model(&facade, nullptr);
        engine->setScreenImage(filled(QSize(3024, 1964)));
        QSignalSpy handed(&model, &CaptureModel::compositeCaptureReady);
        QSignalSpy editor(&model, &CaptureModel::showEditor);
        // A cancelled model still takes a composite capture.
        model.cancelCapture();
        QCursor::setPos(100, 100);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Desktop capture failed, falling back to full screen"));
        model.captureCompositeScreen();
        QCOMPARE(engine->desktopGrabs(), 1);
        QCOMPARE(engine->screenGrabs(), 1);
        // With no document to take the separate pieces, the ready signal is not sent, but the
        // frame is still installed and the editor is still shown.
        QCOMPARE(handed.count(), 0);
        QCOMPARE(editor.count(), 1);
        QCOMPARE(model.frameCount(), 1);
    }

    void stitchedImage_data()
    {
        QTest::addColumn<QSize>("imageSize");
        QTest::addColumn<int>("screenIndex");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QRect>("source");
        QTest::addColumn<QRect>("selection");
        QTest::addColumn<QRect>("editorRect");

        const double nan = std::numeric_limits<double>::quiet_NaN();
        // 3001 / 2 = 1500.5 becomes 1501. Rounding halves to the even neighbour would give 1500,
        // so this height tells the two rules apart.
        QTest::newRow("half away from zero") << QSize(1000, 3001) << 0 << 2.0 << QRect() << QRect(0, 0, 500, 1501)
                                             << QRect(0, 0, 500, 1501);
        QTest::newRow("zero ratio is 1:1") << QSize(300, 900) << 0 << 0.0 << QRect() << QRect(0, 0, 300, 900)
                                           << QRect(0, 0, 300, 900);
        QTest::newRow("negative ratio is 1:1") << QSize(300, 900) << 0 << -2.0 << QRect() << QRect(0, 0, 300, 900)
                                               << QRect(0, 0, 300, 900);
        // NaN compares false with everything, so a test for "zero or less" alone would let it
        // through and spoil the sizes.
        QTest::newRow("NaN ratio is 1:1") << QSize(300, 900) << 0 << nan << QRect() << QRect(0, 0, 300, 900)
                                          << QRect(0, 0, 300, 900);
        // The selection covers the whole 600x2000 image, while the editor opens where the source
        // was, relative to its screen: 1700 - 1512 = 188.
        QTest::newRow("source on the external screen") << QSize(600, 2000) << 1 << 1.0 << QRect(1700, 40, 600, 500)
                                                       << QRect(0, 0, 600, 2000) << QRect(188, 40, 600, 500);
        // Index -1 stands for no given screen. With no source rectangle either, the editor gets
        // the same rectangle as the selection.
        QTest::newRow("screen under the cursor") << QSize(600, 2000) << -1 << 1.0 << QRect()
                                                 << QRect(0, 0, 600, 2000) << QRect(0, 0, 600, 2000);
    }

    void stitchedImage()
    {
        QFETCH(QSize, imageSize);
        QFETCH(int, screenIndex);
        QFETCH(double, ratio);
        QFETCH(QRect, source);
        QFETCH(QRect, selection);
        QFETCH(QRect, editorRect);

        Rig rig;
        // Only the row with index -1 depends on this; the others name their screen.
        QCursor::setPos(2000, 500);
        QSignalSpy editor(&rig.model, &CaptureModel::showEditor);
        rig.model.setCompletedCapture(filled(imageSize), screenIndex, ratio, source);
        checkCommonEnding(rig.model, editor, imageSize, selection, editorRect);
        QCOMPARE(rig.engine->stopCount(), 0);
    }

    void cancelledModelIgnoresOneShots()
    {
        Rig rig;
        // All the images are available, so if nothing happens below it is because of the cancel
        // and not because of a failed grab.
        rig.engine->setScreenImage(filled(QSize(100, 100)));
        rig.engine->setAreaImage(filled(QSize(100, 100)));
        rig.engine->setWindowImage(7, filled(QSize(100, 100)));
        rig.model.cancelCapture();
        QSignalSpy editor(&rig.model, &CaptureModel::showEditor);
        rig.model.captureFullScreen();
        rig.model.captureWindowById(7, 0, 0, 50, 50);
        rig.model.setCompletedCapture(filled(QSize(100, 100)), 0);
        QCOMPARE(editor.count(), 0);
        QCOMPARE(rig.model.frameCount(), 0);
        // Neither count can be negative, so a sum of 0 means that neither kind of grab was tried.
        QCOMPARE(rig.engine->areaGrabs() + rig.engine->screenGrabs(), 0);
        QCOMPARE(rig.engine->windowGrabs(), QList<qint64>());
    }

    void textRecognitionCapturesDoNotFinalise()
    {
        Rig rig(true);
        QSignalSpy editor(&rig.model, &CaptureModel::showEditor);
        rig.model.setCompletedCapture(filled(QSize(40, 40)), 0);
        // The editor is still asked for; only the finalisation is left out for such a capture.
        QCOMPARE(editor.count(), 1);
        QVERIFY(!rig.model.captureFinalizationPending());
    }

    void imageFile()
    {
        QTemporaryDir dir;
        const QString photo = dir.filePath("photo.jpg");
        QFile file(photo);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The stored pixels are 40x20 with red on the left, and only the EXIF tag holds the
        // rotation. A loader that ignored the tag would give a frame of 40x20.
        file.write(jpegRotatedByExif(leftRedRightBlue(QSize(40, 20))));
        // Closing writes out what is still buffered, so the model reads a complete file.
        file.close();
        const QString notAnImage = dir.filePath("notes.png");
        QFile text(notAnImage);
        QVERIFY(text.open(QIODevice::WriteOnly));
        // The name ends in .png but the content is text, so the load has to fail on the content.
        text.write("plain words");
        text.close();

        // This model has no engine and no document: loading a file needs neither.
        CaptureModel model;
        QSignalSpy editor(&model, &CaptureModel::showEditor);
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("Failed to load image: .*notes.png"));
        QVERIFY(!model.setImageFile(notAnImage));
        QCOMPARE(model.frameCount(), 0);

        QVERIFY(model.setImageFile(photo));
        QCOMPARE(model.frameCount(), 1);
        // Upright as the camera meant it: the left half of the stored pixels ends on top.
        QCOMPARE(model.frames().first().size, QSize(20, 40));
        QCOMPARE(model.selectionMask(), QRect(0, 0, 20, 40));
        QCOMPARE(model.captureScaleFactor(), 1.0);
        // The frame is stored as a PNG named after its index, whatever the format of the source
        // file.
        QCOMPARE(QFileInfo(model.resolveFramePath(0)).fileName(), "0.png");
        const QImage frame = model.loadFrameImage(0);
        // JPEG is lossy, so the colours are compared with a threshold and not with exact values.
        // (10, 5) is near the top of the 20x40 frame, (10, 35) near the bottom.
        QVERIFY(frame.pixelColor(10, 5).red() > 180);
        QVERIFY(frame.pixelColor(10, 35).blue() > 180);
        // Unlike the captures above, a loaded file neither asks for the editor nor waits for
        // finalisation.
        QCOMPARE(editor.count(), 0);
        QVERIFY(!model.captureFinalizationPending());
    }

private:
    QTemporaryDir m_home;
};

QTEST_MAIN(TestCaptureOneShot)
#include "tst_captureoneshot.moc"
