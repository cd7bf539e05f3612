/*
 * Feeds a CaptureModel with capture metadata through fromCbor() and checks the values derived from
 * it, so no engine and no image files are needed. The setters for selection and current frame are
 * then called with equal, out-of-range and new values, and signal spies show that only a real
 * change is announced.
 */
#include "capturemetadatamap.h"
#include "capturemodel.h"
#include "privateuserfolders.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The capture state that the document reads: media size, scale factor, selection and current frame.
class TestCaptureModelState : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(usePrivateUserFolders(m_folders)); }

    void mediaSizeAndScale_data()
    {
        QTest::addColumn<QList<QSize>>("frames");
        QTest::addColumn<QCborValue>("ratio");
        QTest::addColumn<QSize>("media");
        QTest::addColumn<double>("scale");

        // Without frames the size is 0x0, yet the stored ratio of 2.0 is still reported.
        QTest::newRow("no frames") << QList<QSize>{} << QCborValue(2.0) << QSize(0, 0) << 2.0;
        // Width and height are maximised separately: 2500 comes from the second frame and 3000
        // from the first, giving a size that neither frame has.
        QTest::newRow("largest side of each") << QList<QSize>{{1000, 3000}, {2500, 100}} << QCborValue(1.5)
                                              << QSize(2500, 3000) << 1.5;
        // A ratio of zero or below cannot be used to scale, so the model reports 1.0 for it.
        QTest::newRow("zero ratio") << QList<QSize>{{10, 10}} << QCborValue(0.0) << QSize(10, 10) << 1.0;
        QTest::newRow("negative ratio") << QList<QSize>{{10, 10}} << QCborValue(-2) << QSize(10, 10) << 1.0;
    }

    void mediaSizeAndScale()
    {
        QFETCH(QList<QSize>, frames);
        QFETCH(QCborValue, ratio);
        QFETCH(QSize, media);
        QFETCH(double, scale);

        CaptureModel capture;
        QVERIFY(capture.fromCbor(captureMetadataMap(frames, QRect(10, 10, 100, 50), ratio)));
        QCOMPARE(QSize(capture.mediaWidth(), capture.mediaHeight()), media);
        QCOMPARE(capture.captureScaleFactor(), scale);
        QCOMPARE(capture.hasScreenshot(), !frames.isEmpty());
    }

    void selectionChangesNeedFrames()
    {
        CaptureModel empty;
        QSignalSpy emptyChanged(&empty, &CaptureModel::currentSelectionChanged);
        empty.updateCurrentSelection(0, 0, 5, 5);
        QVERIFY(emptyChanged.isEmpty());
        QCOMPARE(empty.currentSelection(), QRect());

        CaptureModel capture;
        capture.fromCbor(captureMetadataMap({{200, 200}}, QRect(10, 10, 100, 50), 1.0));
        QSignalSpy changed(&capture, &CaptureModel::currentSelectionChanged);
        // The same rectangle as in the metadata, so nothing changes and nothing is sent.
        capture.updateCurrentSelection(10, 10, 100, 50);
        QVERIFY(changed.isEmpty());
        capture.updateCurrentSelection(0, 5, 20, 30);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(capture.currentSelection(), QRect(0, 5, 20, 30));
    }

    void currentFrameStaysInTheList()
    {
        CaptureModel capture;
        capture.fromCbor(captureMetadataMap({{10, 10}, {10, 10}}, QRect(10, 10, 100, 50), 1.0));
        QSignalSpy changed(&capture, &CaptureModel::currentFrameChanged);
        // With two frames the valid indexes are 0 and 1: 2 and -1 lie just outside, and 0 is
        // already current. None of the three may emit.
        capture.setCurrentFrame(2);
        capture.setCurrentFrame(-1);
        capture.setCurrentFrame(0);
        QVERIFY(changed.isEmpty());
        capture.setCurrentFrame(1);
        QCOMPARE(capture.currentFrameIndex(), 1);
        QCOMPARE(changed.size(), 1);
    }

private:
    QTemporaryDir m_folders;
};

QTEST_MAIN(TestCaptureModelState)
#include "tst_capturemodelstate.moc"
