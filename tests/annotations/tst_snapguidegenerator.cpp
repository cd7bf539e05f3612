/*
 * Checks how guide positions are derived from an image, both end to end and step by step:
 * conversion to grey, convolution, gradient magnitude, extraction of long edge runs and clustering
 * of neighbouring positions. The images are synthetic, so each expected position can be worked out
 * by hand from the block coordinates and the default parameters. Further tests cover the
 * generator's state: a bounded cache keyed by frame number, parameters that apply to later
 * generations, and an asynchronous path whose result arrives while the event loop runs. Changing a
 * default parameter or the border handling shifts many of the expected values at once.
 */
#include "edgedetection.h"
#include "snapguidegenerator.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>

namespace {

// Equal red, green and blue keep the level unchanged when the image is converted to grey, so a
// test can reason with the number it passes in.
QImage filled(int gray, int width = 400, int height = 300)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(gray, gray, gray));
    return image;
}

QImage withBlock(QImage image, const QRect& block, int gray)
{
    // The temporary painter is destroyed at the end of this statement, which ends painting before
    // the image is returned. The image was taken by value, so the caller's copy keeps its pixels.
    QPainter(&image).fillRect(block, QColor(gray, gray, gray));
    return image;
}

}

class TestSnapGuideGenerator : public QObject
{
    Q_OBJECT

private slots:
    void guidesOfSyntheticImages_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<QList<int>>("vertical");
        QTest::addColumn<QList<int>>("horizontal");

        QTest::newRow("uniform black") << filled(0) << QList<int>() << QList<int>();
        // Pixels outside the image count as 0, so a bright image has an edge along its own border:
        // 0 and 399 are the first and last of 400 columns, 0 and 299 the first and last of 300
        // rows.
        QTest::newRow("uniform white gives the borders") << filled(255) << QList<int>{0, 399} << QList<int>{0, 299};
        // Along a straight border the Sobel weights 1, 2 and 1 add up to 4 times the grey level: 4
        // * 7 = 28 stays under the default threshold of 30, while 4 * 8 = 32 passes it.
        QTest::newRow("grey 7 border response below threshold") << filled(7) << QList<int>() << QList<int>();
        QTest::newRow("grey 8 border response reaches it") << filled(8) << QList<int>{0, 399} << QList<int>{0, 299};
        // The kernel is three pixels wide, so columns 199 and 200 both respond to the step;
        // clustering merges them to 199.5, truncated to 199. Column 0 is black against the zeros
        // outside and gives nothing. Rows 0 and 299 qualify through their white half, a run of at
        // least 200 pixels.
        QTest::newRow("step black to white") << withBlock(filled(0), QRect(200, 0, 200, 300), 255)
                                             << QList<int>{199, 399} << QList<int>{0, 299};
        QTest::newRow("step white to black") << withBlock(filled(255), QRect(200, 0, 200, 300), 0)
                                             << QList<int>{0, 199} << QList<int>{0, 299};
        QTest::newRow("black block on grey") << withBlock(filled(128), QRect(100, 50, 200, 200), 0)
                                             << QList<int>{0, 99, 299, 399} << QList<int>{0, 49, 249, 299};
        // The block fills rows 100 to 197, but its side edges also respond one row above and one
        // below, in rows 99 to 198. That makes 100 rows, exactly the default minimum length. With
        // 97 rows the run is 99 and the vertical guides disappear, while the 200 pixel wide top
        // and bottom edges remain.
        QTest::newRow("block 98 rows tall spreads to a run of 100")
            << withBlock(filled(0), QRect(200, 100, 200, 98), 255) << QList<int>{199, 399} << QList<int>{99, 197};
        QTest::newRow("block 97 rows tall is too short")
            << withBlock(filled(0), QRect(200, 100, 200, 97), 255) << QList<int>() << QList<int>{99, 196};
        QTest::newRow("grayscale input") << filled(255).convertToFormat(QImage::Format_Grayscale8)
                                         << QList<int>{0, 399} << QList<int>{0, 299};
    }

    void guidesOfSyntheticImages()
    {
        QFETCH(QImage, image);
        QFETCH(QList<int>, vertical);
        QFETCH(QList<int>, horizontal);
        SnapGuideGenerator generator;
        generator.generateFromImage(image, 4);
        QVERIFY(generator.hasGuides(4));
        QCOMPARE(generator.verticalGuides(4), vertical);
        QCOMPARE(generator.horizontalGuides(4), horizontal);
        // Guides are stored per frame: generating frame 4 leaves frame 0 without an entry, and
        // asking for it yields an empty list.
        QVERIFY(!generator.hasGuides(0));
        QVERIFY(generator.verticalGuides(0).isEmpty());
    }

    void sobelOfAStep()
    {
        const QImage step = withBlock(filled(0, 8, 5), QRect(4, 0, 4, 5), 255);
        const QImage edges = EdgeDetection::sobel(EdgeDetection::toGrayscale(step));
        QCOMPARE(edges.format(), QImage::Format_Grayscale8);
        QCOMPARE(edges.size(), step.size());
        // Row 2 has neighbours inside the image above and below, so only the horizontal gradient
        // counts. Columns 3 and 4 see the step, 4 * 255 = 1020 saturated to 255, and column 7 sees
        // the zeros beyond the right border.
        const uchar* middleRow = edges.constScanLine(2);
        QCOMPARE(QList<int>(middleRow, middleRow + 8), (QList<int>{0, 0, 0, 255, 255, 0, 0, 255}));
    }

    void convolutionTreatsOutsideAsZero()
    {
        QImage gray(3, 3, QImage::Format_Grayscale8);
        gray.fill(1);
        const EdgeDetection::Kernel ones{{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}};
        const EdgeDetection::Response response = EdgeDetection::convolution(ones, gray);
        QCOMPARE(response.width, 3);
        QCOMPARE(response.height, 3);
        // With all weights 1 the response counts the neighbours inside the image: 4 at a corner, 6
        // at a side, 9 in the centre.
        QCOMPARE(QList<int>(response.values.begin(), response.values.end()), (QList<int>{4, 6, 4, 6, 9, 6, 4, 6, 4}));

        // The left weight reads the left neighbour, so the kernel is applied without being
        // mirrored. A mirrored one would give 20, 30, 0 and flip the sign of Sobel gradients.
        const EdgeDetection::Kernel leftOnly{{{0, 0, 0}, {1, 0, 0}, {0, 0, 0}}};
        QImage ramp(3, 1, QImage::Format_Grayscale8);
        ramp.scanLine(0)[0] = 10;
        ramp.scanLine(0)[1] = 20;
        ramp.scanLine(0)[2] = 30;
        const EdgeDetection::Response shifted = EdgeDetection::convolution(leftOnly, ramp);
        QCOMPARE(QList<int>(shifted.values.begin(), shifted.values.end()), (QList<int>{0, 10, 20}));
    }

    void magnitudeSaturatesAndRejectsMismatchedSizes()
    {
        const EdgeDetection::Response a{2, 1, {3, 1000}};
        const EdgeDetection::Response b{2, 1, {4, -1000}};
        const QImage result = EdgeDetection::magnitude(a, b);
        // sqrt(3² + 4²) = 5, and sqrt(1000² + 1000²) is about 1414, which is clamped to 255
        // instead of wrapping around in a byte.
        QCOMPARE(result.constScanLine(0)[0], uchar(5));
        QCOMPARE(result.constScanLine(0)[1], uchar(255));
        // Both responses hold two values, so comparing only the number of values would miss the
        // mismatch; width and height have to agree.
        QVERIFY(EdgeDetection::magnitude(a, EdgeDetection::Response{1, 2, {0, 0}}).isNull());
    }

    void toGrayscaleSharesGrayInput()
    {
        const QImage gray = filled(10).convertToFormat(QImage::Format_Grayscale8);
        // Equal pointers show that the pixels were not copied. constBits() is needed here, since
        // bits() would detach a shared image.
        QCOMPARE(EdgeDetection::toGrayscale(gray).constBits(), gray.constBits());
        QCOMPARE(EdgeDetection::toGrayscale(filled(10)).format(), QImage::Format_Grayscale8);
    }

    void clustering_data()
    {
        QTest::addColumn<QList<int>>("positions");
        QTest::addColumn<int>("distance");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("empty") << QList<int>() << 5 << QList<int>();
        QTest::newRow("gap of 6 stays apart") << QList<int>{40, 46} << 5 << QList<int>{40, 46};
        // The distance is measured between neighbours in sorted order, not from the start of the
        // cluster: 40 and 48 are 8 apart, yet the two gaps of 4 join them, and the mean is 44.
        QTest::newRow("chain wider than the distance") << QList<int>{40, 44, 48} << 5 << QList<int>{44};
        QTest::newRow("unsorted input") << QList<int>{300, 10, 12} << 5 << QList<int>{11, 300};
        QTest::newRow("mean truncates") << QList<int>{199, 200} << 5 << QList<int>{199};
        QTest::newRow("distance 0 keeps duplicates together") << QList<int>{7, 7, 8} << 0 << QList<int>{7, 8};
    }

    void clustering()
    {
        QFETCH(QList<int>, positions);
        QFETCH(int, distance);
        QFETCH(QList<int>, expected);
        QCOMPARE(SnapGuideGenerator::clusterPositions(positions, distance), expected);
    }

    void lineExtractionRules_data()
    {
        QTest::addColumn<QList<int>>("strengths");
        QTest::addColumn<int>("minLineLength");
        QTest::addColumn<bool>("qualifies");
        QTest::newRow("run at the end counts") << QList<int>{0, 0, 40, 40, 40} << 3 << true;
        // Four of the five pixels are strong, but the longest unbroken run is 2; a gap restarts
        // the count.
        QTest::newRow("run broken too early") << QList<int>{40, 40, 0, 40, 40} << 3 << false;
        QTest::newRow("first long run is enough") << QList<int>{40, 40, 40, 0, 0} << 3 << true;
        QTest::newRow("threshold is inclusive") << QList<int>{30, 30, 30} << 3 << true;
        QTest::newRow("below threshold") << QList<int>{29, 29, 29} << 3 << false;
    }

    void lineExtractionRules()
    {
        QFETCH(QList<int>, strengths);
        QFETCH(int, minLineLength);
        QFETCH(bool, qualifies);
        // The same strengths are laid out once as a single row and once as a single column, so
        // both scan directions have to follow the same rules. The only possible position is 0.
        QImage row(int(strengths.size()), 1, QImage::Format_Grayscale8);
        QImage column(1, int(strengths.size()), QImage::Format_Grayscale8);
        for (int i = 0; i < strengths.size(); ++i) {
            row.scanLine(0)[i] = uchar(strengths[i]);
            column.scanLine(i)[0] = uchar(strengths[i]);
        }
        SnapGuideGenerator::Parameters parameters;
        parameters.minLineLength = minLineLength;
        QCOMPARE(SnapGuideGenerator::extractLines(row, false, parameters), qualifies ? QList<int>{0} : QList<int>());
        QCOMPARE(SnapGuideGenerator::extractLines(column, true, parameters),
                 qualifies ? QList<int>{0} : QList<int>());
    }

    void parametersTakeEffectOnTheNextGeneration()
    {
        SnapGuideGenerator generator;
        QSignalSpy thresholdChanged(&generator, &SnapGuideGenerator::edgeThresholdChanged);
        QSignalSpy lengthChanged(&generator, &SnapGuideGenerator::minLineLengthChanged);
        QSignalSpy distanceChanged(&generator, &SnapGuideGenerator::clusterDistanceChanged);
        generator.generateFromImage(filled(7), 0);
        QVERIFY(generator.verticalGuides(0).isEmpty());

        generator.setEdgeThreshold(28);
        // Setting the value it already has emits nothing, hence one signal for two calls. The same
        // goes for the length below, as 100 is the default.
        generator.setEdgeThreshold(28);
        generator.setMinLineLength(100);
        generator.setClusterDistance(-3);
        QCOMPARE(thresholdChanged.count(), 1);
        QCOMPARE(lengthChanged.count(), 0);
        QCOMPARE(distanceChanged.count(), 1);
        QVERIFY2(generator.verticalGuides(0).isEmpty(), "cached guides stay as they were");

        // The border response of 28 now meets the lowered threshold, but only because the frame is
        // generated again.
        generator.generateFromImage(filled(7), 0);
        QCOMPARE(generator.verticalGuides(0), (QList<int>{0, 399}));
    }

    void nullImageCachesNothing()
    {
        SnapGuideGenerator generator;
        QSignalSpy generated(&generator, &SnapGuideGenerator::guidesGenerated);
        // Each ignoreMessage() call covers one warning, so it is repeated before the second call.
        // The test also fails if the warning does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Cannot generate guides from null image$")));
        generator.generateFromImage(QImage(), 1);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Cannot generate guides from null image$")));
        generator.generateFromImageAsync(QImage(), 1);
        // Gives a queued report the chance to arrive before the count is checked.
        QCoreApplication::processEvents();
        QVERIFY(!generator.hasGuides(1));
        QCOMPARE(generated.count(), 0);
    }

    void clearGuides()
    {
        SnapGuideGenerator generator;
        for (int frame = 0; frame < 3; ++frame)
            generator.generateFromImage(filled(255, 20, 20), frame);
        generator.clearGuides(1);
        QVERIFY(generator.hasGuides(0));
        QVERIFY(!generator.hasGuides(1));
        // Clearing a frame that was never generated leaves the others alone; without an argument
        // every frame is dropped.
        generator.clearGuides(9);
        QVERIFY(generator.hasGuides(2));
        generator.clearGuides();
        QVERIFY(!generator.hasGuides(0));
        QVERIFY(!generator.hasGuides(2));
    }

    void cacheIsBounded()
    {
        SnapGuideGenerator generator;
        const QImage small = filled(255, 4, 4);
        // The inclusive bound generates one frame more than the cache holds, which pushes out
        // frame 0.
        for (int frame = 0; frame <= SnapGuideGenerator::MaxCachedFrames; ++frame)
            generator.generateFromImage(small, frame);
        QVERIFY2(!generator.hasGuides(0), "the oldest frame makes room");
        QVERIFY(generator.hasGuides(1));
        QVERIFY(generator.hasGuides(SnapGuideGenerator::MaxCachedFrames));

        // Frame 1 is the oldest by now. Regenerating it moves it to the end, so the next new frame
        // evicts 2 instead.
        generator.generateFromImage(small, 1);
        generator.generateFromImage(small, SnapGuideGenerator::MaxCachedFrames + 1);
        QVERIFY2(generator.hasGuides(1), "regenerating a frame makes it the newest");
        QVERIFY(!generator.hasGuides(2));
    }

    void asyncReportsOnThisThread()
    {
        SnapGuideGenerator generator;
        QThread* guiThread = QThread::currentThread();
        QThread* signalThread = nullptr;
        connect(&generator, &SnapGuideGenerator::guidesGenerated, this, [&] { signalThread = QThread::currentThread(); });
        QSignalSpy generated(&generator, &SnapGuideGenerator::guidesGenerated);
        generator.generateFromImageAsync(withBlock(filled(0), QRect(200, 0, 200, 300), 255), 2);
        // wait() succeeds only for a signal emitted while it runs, so the report has to come after
        // the asynchronous call has returned.
        QVERIFY(generated.wait());
        QCOMPARE(generated.count(), 1);
        QCOMPARE(generated.first().first().toInt(), 2);
        QCOMPARE(signalThread, guiThread);
        QCOMPARE(generator.verticalGuides(2), (QList<int>{199, 399}));
    }

    void onlyTheNewestAsyncRequestReports()
    {
        SnapGuideGenerator generator;
        QSignalSpy generated(&generator, &SnapGuideGenerator::guidesGenerated);
        // The first image has 16 times as many pixels as the second, so its worker is likely still
        // busy when the next request replaces it.
        generator.generateFromImageAsync(filled(255, 1600, 1200), 0);
        generator.generateFromImageAsync(filled(255), 1);
        QVERIFY(generated.wait());
        // A late report for frame 0 would be delivered here and raise the count to 2.
        QCoreApplication::processEvents();
        QCOMPARE(generated.count(), 1);
        QCOMPARE(generated.first().first().toInt(), 1);
        QCOMPARE(generator.verticalGuides(1), (QList<int>{0, 399}));
    }

    // The worker works with the parameters it was started with, whatever the setters do meanwhile.
    void asyncUsesParametersFromItsStart()
    {
        SnapGuideGenerator generator;
        QSignalSpy generated(&generator, &SnapGuideGenerator::guidesGenerated);
        generator.generateFromImageAsync(filled(255), 0);
        // Edge strengths are bytes and end at 255, and no line here is 100000 pixels long. If the
        // worker picked up either value, both lists would be empty.
        generator.setEdgeThreshold(256);
        generator.setMinLineLength(100000);
        QVERIFY(generated.wait());
        QCOMPARE(generator.verticalGuides(0), (QList<int>{0, 399}));
        QCOMPARE(generator.horizontalGuides(0), (QList<int>{0, 299}));
    }

    // Once cancelGeneration() returns no worker runs: whatever the cancelled run left stays as it is.
    // The destructor waits the same way (a worker outliving it would write into freed memory).
    void cancelAndDestroyWaitForTheWorker()
    {
        auto* generator = new SnapGuideGenerator;
        generator->generateFromImageAsync(filled(255, 1600, 1200), 0);
        generator->cancelGeneration();
        // The worker may or may not have finished before the cancellation, so the test records the
        // state and checks that it does not change, rather than expecting a fixed value.
        const bool guidesAfterCancel = generator->hasGuides(0);
        QTest::qWait(200);
        QCOMPARE(generator->hasGuides(0), guidesAfterCancel);
        // Cancelling with nothing running has to return as well, and must not prevent the next
        // request from starting.
        generator->cancelGeneration();
        generator->generateFromImageAsync(filled(255, 1600, 1200), 1);
        delete generator;
    }
};

// A QCoreApplication is enough: the tests need an event loop, and filling rectangles in a QImage
// works without a GUI application.
QTEST_GUILESS_MAIN(TestSnapGuideGenerator)
#include "tst_snapguidegenerator.moc"
