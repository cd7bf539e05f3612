/*
 * Checks the colours HarmonizedPalette makes, first on single colours and painted quadrants, then
 * through CaptureModel, which extracts a palette from its current frame and signals the change.
 * Slots ending in _data fill the table for the slot they are named after. The model tests put
 * frame files on disk and wait for signals in the event loop, so the set-up prepares a home
 * directory and the clean-up waits for capture work. The last test uses the same kind of frames to
 * check that snap guides belong to one frame.
 */
#include "capturemodel.h"
#include "capturetestsetup.h"
#include "framefiles.h"
#include "harmonizedpalette.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Four flat quadrants: red, green, blue and white, clockwise from the top-left but white bottom-right.
QImage quadrants(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    // Integer halves: for 64 x 48 the borders fall at x = 32 and y = 24, so the mask QRect(0, 0,
    // 32, 24) covers exactly the red quadrant.
    const int midX = size.width() / 2;
    const int midY = size.height() / 2;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, y < midY ? (x < midX ? qRgb(200, 40, 40) : qRgb(40, 200, 40))
                                          : (x < midX ? qRgb(40, 40, 200) : qRgb(255, 255, 255)));
    return image;
}

QList<QColor> colours(const QVariantList& palette)
{
    QList<QColor> list;
    for (const QVariant& colour : palette)
        list.append(colour.value<QColor>());
    return list;
}

}

class TestHarmonizedPalette : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(prepareCaptureTests(m_home)); }

    // Runs after every test function, so that work started by one test's model does not reach into
    // the next test.
    void cleanup() { QVERIFY(waitForCaptureWork()); }

    void cleanupTestCase() { QVERIFY(CaptureModel::waitForBackgroundWork()); }

    void harmonize_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<double>("saturation");
        QTest::addColumn<double>("value");

        // A saturation of 0.0 marks a grey row, for which harmonize() compares channels instead of
        // the saturation.
        QTest::newRow("mid grey keeps its value") << QColor::fromRgbF(0.5f, 0.5f, 0.5f) << 0.0 << 0.5;
        QTest::newRow("white is dimmed") << QColor(Qt::white) << 0.0 << 0.85;
        QTest::newRow("black is lifted") << QColor(Qt::black) << 0.0 << 0.25;
        // Saturation rises from 0.25 to 0.55 here, while 0.9 in the next row stops at 1.0; the
        // value 0.6 stays as it is in both.
        QTest::newRow("pale colour is saturated") << QColor::fromHsvF(0.3f, 0.25f, 0.6f) << 0.55 << 0.6;
        QTest::newRow("saturation is capped") << QColor::fromHsvF(0.6f, 0.9f, 0.6f) << 1.0 << 0.6;
    }

    void harmonize()
    {
        QFETCH(QColor, colour);
        QFETCH(double, saturation);
        QFETCH(double, value);

        const QColor result = HarmonizedPalette::harmonize(colour);
        // Grey has no hue in Qt's HSV model, so it stays grey whatever the saturation.
        if (saturation == 0.0)
            QCOMPARE(result.red(), result.blue());
        else
            QVERIFY(qAbs(result.hsvSaturationF() - saturation) < 0.01);
        // 0.01 is about two and a half steps of an 8-bit channel, which leaves room for rounding.
        QVERIFY(qAbs(result.valueF() - value) < 0.01);
    }

    void quadrantsInOrder_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("mask");
        QTest::addColumn<int>("count");

        QTest::newRow("whole image") << QSize(64, 48) << QRect(0, 0, 64, 48) << 4;
        // The 2 x 2 mask lies wholly in red, so the green, blue and white checks pass only if the
        // mask is given up for the whole image.
        QTest::newRow("tiny mask samples the whole image") << QSize(64, 48) << QRect(10, 10, 2, 2) << 4;
        QTest::newRow("too narrow") << QSize(3, 100) << QRect() << 0;
    }

    void quadrantsInOrder()
    {
        QFETCH(QSize, size);
        QFETCH(QRect, mask);
        QFETCH(int, count);

        const QList<QColor> palette = colours(HarmonizedPalette::extract(quadrants(size), mask));
        QCOMPARE(palette.size(), count);
        // An empty palette has no entries to index, so the row ends here.
        if (count == 0)
            return;
        QVERIFY(palette.at(0).red() > palette.at(0).green());
        QVERIFY(palette.at(1).green() > palette.at(1).red());
        QVERIFY(palette.at(2).blue() > palette.at(2).green());
        // White is dimmed to 0.85: 216.75 + 0.5 is cut to 217.
        QCOMPARE(palette.at(3).value(), int(0.85 * 255 + 0.5));
    }

    void maskSelectsTheSampledArea()
    {
        // Only the top-left quadrant: every colour comes from the red area.
        const QList<QColor> palette =
            colours(HarmonizedPalette::extract(quadrants(QSize(64, 48)), QRect(0, 0, 32, 24)));
        QCOMPARE(palette.size(), 4);
        for (const QColor& colour : palette)
            QVERIFY(colour.red() > colour.green() && colour.red() > colour.blue());
    }

    void modelExtractsCurrentFrame()
    {
        CaptureModel model;
        QSignalSpy changed(&model, &CaptureModel::harmonizedPaletteChanged);
        // The last frame becomes the current one, so the first palette is red and the step to
        // frame 0 turns it blue.
        model.setMultiFrameCapture(writeFrameFiles(model, {Qt::darkBlue, Qt::darkRed}, QSize(32, 32)));
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(model.harmonizedPalette().size(), 4);
        QVERIFY(colours(model.harmonizedPalette()).first().red() > 100);

        model.setCurrentFrame(0);
        QTRY_COMPARE(changed.count(), 2);
        QVERIFY(colours(model.harmonizedPalette()).first().blue() > 100);
    }

    void snapGuidesPerFrame()
    {
        CaptureModel model;
        QList<FrameData> frames = writeFrameFiles(model, {Qt::white, Qt::white}, QSize(200, 120));
        QImage framed(200, 120, QImage::Format_RGB32);
        framed.fill(Qt::white);
        for (int y = 10; y < 110; ++y)
            for (int x = 60; x < 64; ++x)
                framed.setPixel(x, y, qRgb(0, 0, 0));
        // Saved before the model gets the frames, so that frame 1 shows the black bar while frame
        // 0 stays plain white.
        QVERIFY(framed.save(model.ensureTempFramesDir() + QStringLiteral("/1.png")));
        FrameData broken;
        // A frame without a file on disk; appended last, it is the current frame when the capture
        // is set.
        broken.diskIndex = -1;
        frames.append(broken);
        model.setMultiFrameCapture(frames);
        QSignalSpy guides(&model, &CaptureModel::snapGuidesChanged);

        // The last frame cannot be read: nothing starts.
        QVERIFY(!model.hasSnapGuides());
        model.regenerateSnapGuides();
        // Gives a queued signal the chance to arrive before the count is taken to be zero.
        QCoreApplication::processEvents();
        QCOMPARE(guides.count(), 0);

        model.setCurrentFrame(1);
        model.regenerateSnapGuides();
        QTRY_COMPARE(guides.count(), 1);
        QVERIFY(model.hasSnapGuides());
        QVERIFY(!model.verticalSnapGuides().isEmpty());
        // Frame 0 had no guides made for it, so those of frame 1 must not show through.
        model.setCurrentFrame(0);
        QVERIFY(!model.hasSnapGuides());
        QVERIFY(model.verticalSnapGuides().isEmpty());
    }

private:
    QTemporaryDir m_home;
};

QTEST_MAIN(TestHarmonizedPalette)
#include "tst_harmonizedpalette.moc"
