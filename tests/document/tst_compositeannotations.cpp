/*
 * Checks how a document turns a composite capture, a desktop image plus the images of the windows
 * on it, into a stack of media annotations. The tests go from the inside out: the box blur of an
 * alpha image, the rounded image with a shadow baked from one window, the placing of windows above
 * the desktop, and at last a whole capture through a fake engine. Baking adds 90 pixels on each
 * side, so an expected position is the window's offset from the desktop's corner times the pixel
 * ratio, minus 90.
 */
#include "annotationfactory.h"
#include "assetmanager.h"
#include "capturemodel.h"
#include "crossplatformmanager.h"
#include "document.h"
#include "documentcommandstack.h"
#include "documenttestsupport.h"
#include "fakecaptureengine.h"
#include "privateuserfolders.h"

#include <QCursor>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

std::unique_ptr<Document> makeDocument()
{
    return std::make_unique<Document>(DocumentTestSupport::makeCapture({{800, 600}}, QRect(0, 0, 800, 600)));
}

// The size is in pixels and the ratio is a tag on it: 1000 x 600 at 2.0 stands for 500 x 300.
QImage opaque(const QSize& size, const QColor& color, double ratio = 1.0)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    image.setDevicePixelRatio(ratio);
    return image;
}

QImage alphaRow(const QList<int>& values)
{
    QImage image(int(values.size()), 1, QImage::Format_Alpha8);
    for (int x = 0; x < values.size(); ++x)
        image.scanLine(0)[x] = uchar(values.at(x));
    return image;
}

QList<int> rowOf(const QImage& image)
{
    QList<int> values;
    for (int x = 0; x < image.width(); ++x)
        values << image.constScanLine(0)[x];
    return values;
}

struct Placed
{
    QString assetId;
    QSize size;
    QPointF position;
};

// The media annotations of a document, bottom to top.
QList<Placed> mediaStack(const Document& document)
{
    // Nothing filters by type, so an entry has the same place here as its id has in
    // getAnnotationOrder(), which placesTheWindowsOverTheDesktop() relies on for index 3.
    QList<Placed> stack;
    for (const QString& id : document.getAnnotationOrder()) {
        const QTransform transform = document.getAnnotationTransform(id);
        stack.append({document.getAnnotationProperty(id, QStringLiteral("assetId")).toString(),
                      QSize(document.getAnnotationProperty(id, QStringLiteral("originalWidth")).toInt(),
                            document.getAnnotationProperty(id, QStringLiteral("originalHeight")).toInt()),
                      QPointF(transform.dx(), transform.dy())});
    }
    return stack;
}

WindowInfo window(qint64 id, const QString& title, const QPoint& topLeft, const QSize& size)
{
    return {id, title, QStringLiteral("App"), QRect(topLeft, size)};
}

}

class TestCompositeAnnotations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(usePrivateUserFolders(m_folders));
        AnnotationFactory::initialize();
    }

    void boxBlur_data()
    {
        QTest::addColumn<QList<int>>("row");
        QTest::addColumn<QList<int>>("blurred");

        QTest::newRow("single pixel") << QList<int>{200} << QList<int>{200};
        // The window is 31 pixels wide, 15 to either side, so the pixel at 20 reaches from 5 to
        // 35.
        QList<int> impulse(40, 0);
        impulse[20] = 255;
        QList<int> spread(40, 0);
        for (int x = 5; x <= 35; ++x)
            spread[x] = 8; // 255 / 31, truncated
        QTest::newRow("impulse spreads 15 each way") << impulse << spread;
        // The first pixel stands for everything left of the row.
        QList<int> edge(40, 0);
        edge[0] = 31;
        // At x the window holds 16 - x places at or left of pixel 0, each counting 31, and 31 / 31
        // is 1: the result is 16 at x = 0, down to 1 at x = 15.
        QList<int> edgeBlurred(40, 0);
        for (int x = 0; x <= 15; ++x)
            edgeBlurred[x] = 16 - x;
        QTest::newRow("clamped at the start") << edge << edgeBlurred;
        // Also covers the far end: if pixels beyond the row counted as 0, the last ones would fall
        // below 77.
        QTest::newRow("flat stays flat") << QList<int>(50, 77) << QList<int>(50, 77);
    }

    // The image is one pixel high, and with clamped edges the pass across it changes nothing, so
    // the row shows the horizontal pass alone. The turned image does the same for the vertical
    // one.
    void boxBlur()
    {
        QFETCH(QList<int>, row);
        QFETCH(QList<int>, blurred);
        QImage image = alphaRow(row);
        Document::boxBlurAlpha(image);
        QCOMPARE(rowOf(image), blurred);

        // The same along a column.
        QImage column = alphaRow(row).transformed(QTransform().rotate(90)).convertToFormat(QImage::Format_Alpha8);
        Document::boxBlurAlpha(column);
        QCOMPARE(rowOf(column.transformed(QTransform().rotate(-90)).convertToFormat(QImage::Format_Alpha8)), blurred);

        QImage empty;
        Document::boxBlurAlpha(empty);
        QVERIFY(empty.isNull());
    }

    void bakesRoundedCornersAndALowShadow()
    {
        const QImage baked = Document::bakeShadow(opaque(QSize(100, 100), Qt::red));
        // 100 + 2 * 90 is 280, so the window covers 90 to 189 in both directions.
        QCOMPARE(baked.size(), QSize(280, 280));
        QCOMPARE(baked.devicePixelRatio(), 1.0);
        QCOMPARE(baked.pixelColor(140, 140), QColor(Qt::red));
        QCOMPARE(baked.pixelColor(90, 140), QColor(Qt::red));
        // Rounded: the corner pixel holds no red, only some of the shadow.
        QVERIFY(baked.pixelColor(90, 90).red() < 60);
        QVERIFY(baked.pixelColor(90, 90).alpha() < 255);
        // Soft, dropped 6 pixels: more of it below the image than above, nothing near the edge.
        const int below = baked.pixelColor(140, 200).alpha();
        // Row 80 is 10 above the first image row, 90, while row 200 is 11 below the last, 189.
        // Without the drop the two would be about equal, with the lower one slightly paler.
        const int above = baked.pixelColor(140, 80).alpha();
        QVERIFY2(below > above, qPrintable(QStringLiteral("below %1 above %2").arg(below).arg(above)));
        QVERIFY(above > 0);
        QCOMPARE(baked.pixelColor(140, 2).alpha(), 0);
        QVERIFY(baked.pixelColor(140, 195).alpha() < 120);
    }

    void bakesInPixelsAtAnyRatio()
    {
        const QImage baked = Document::bakeShadow(opaque(QSize(1000, 600), Qt::blue, 2.0));
        // The margin is 90 pixels whatever the ratio: 1000 + 180 is 1180, where a margin scaled by
        // 2 would give 1360.
        QCOMPARE(baked.size(), QSize(1180, 780));
        QCOMPARE(baked.devicePixelRatio(), 2.0);
        // The window fills its whole pixel size, not half of it.
        QCOMPARE(baked.pixelColor(90 + 990, 90 + 590), QColor(Qt::blue));
        QCOMPARE(baked.pixelColor(95, 300), QColor(Qt::blue));
    }

    void placesTheWindowsOverTheDesktop()
    {
        auto document = makeDocument();
        // Front to back, as the window list reports them.
        const QList<WindowInfo> windows{window(1, "front", QPoint(300, 200), QSize(500, 300)),
                                        window(2, "middle", QPoint(100, 100), QSize(50, 50)),
                                        window(3, "back", QPoint(0, 25), QSize(20, 10))};
        const QList<QImage> images{opaque(QSize(1000, 600), Qt::red, 2.0), opaque(QSize(100, 100), Qt::green, 2.0),
                                   opaque(QSize(40, 20), Qt::blue, 2.0)};
        document->setupCompositeAnnotations(opaque(QSize(3024, 1964), Qt::white), windows, images, QRect(0, 25, 1512, 982),
                                            2.0);

        // The stack runs bottom to top, the reverse of the window list: desktop, back, middle,
        // front. The front window shows the sum: (300 - 0) * 2 - 90 is 510 and (200 - 25) * 2 - 90
        // is 260. The back one, in the corner, starts at -90, so its shadow margin lies outside
        // the desktop.
        const QList<Placed> stack = mediaStack(*document);
        QCOMPARE(stack.size(), 4);
        QCOMPARE(stack.at(0).size, QSize(3024, 1964));
        QCOMPARE(stack.at(0).position, QPointF(0, 0));
        QCOMPARE(stack.at(1).size, QSize(220, 200));
        QCOMPARE(stack.at(1).position, QPointF(-90, -90));
        QCOMPARE(stack.at(2).size, QSize(280, 280));
        QCOMPARE(stack.at(2).position, QPointF(110, 60));
        QCOMPARE(stack.at(3).size, QSize(1180, 780));
        QCOMPARE(stack.at(3).position, QPointF(510, 260));
        QCOMPARE(document->getAnnotationProperty(document->getAnnotationOrder().at(3), QStringLiteral("endPoint")).toPointF(),
                 QPointF(1180, 780));

        AssetManager* assets = document->assetManager();
        QCOMPARE(assets->assetCount(), 4);
        QCOMPARE(assets->loadImageData(stack.at(3).assetId).pixelColor(600, 400), QColor(Qt::red));
        QVERIFY(!document->commandStack()->isDirty());
    }

    void toleratesMissingPieces()
    {
        auto document = makeDocument();
        const QList<WindowInfo> windows{window(1, "gone", QPoint(0, 0), QSize(10, 10)),
                                        window(2, "here", QPoint(5, 5), QSize(10, 10))};
        // A message has to be announced before the call that logs it, and one that never comes
        // fails the test.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Skipping window \"gone\" — null image"));
        document->setupCompositeAnnotations(opaque(QSize(100, 100), Qt::white), windows,
                                            {QImage(), opaque(QSize(10, 10), Qt::red)}, QRect(0, 0, 100, 100), 1.0);
        QCOMPARE(mediaStack(*document).size(), 2);

        auto withoutDesktop = makeDocument();
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("Cannot import pixmap: pixmap is null"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Failed to import desktop background as asset"));
        withoutDesktop->setupCompositeAnnotations(QImage(), {}, {}, QRect(0, 0, 100, 100), 1.0);
        QCOMPARE(mediaStack(*withoutDesktop).size(), 0);
    }

    void refusesUnequalLists()
    {
        auto document = makeDocument();
        // Makes the stack dirty first, so that a reset to clean by the refused call would show in
        // the last check.
        document->setTitle(QStringLiteral("Edited"));
        QVERIFY(document->commandStack()->isDirty());
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("Window/image count mismatch: 2 windows, 3 images"));
        document->setupCompositeAnnotations(opaque(QSize(100, 100), Qt::white),
                                            {window(1, "a", {}, {10, 10}), window(2, "b", {}, {10, 10})},
                                            {opaque({10, 10}, Qt::red), opaque({10, 10}, Qt::red), opaque({10, 10}, Qt::red)},
                                            QRect(0, 0, 100, 100), 1.0);
        // Not even the desktop image is taken in.
        QCOMPARE(document->compositionModel()->annotationCount(), 0);
        QCOMPARE(document->assetManager()->assetCount(), 0);
        // The command stack is left as it was.
        QVERIFY(document->commandStack()->isDirty());
    }

    void aCompositeCaptureBecomesADocument()
    {
        auto* engine = new FakeCaptureEngine;
        CrossPlatformManager facade(engine);
        auto* capture = new CaptureModel(&facade, nullptr);
        // Declared after the facade and so destroyed before it, as the capture model was given a
        // pointer to the facade.
        Document document(capture);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const double ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
        const QSize desktopPixels = (QSizeF(screen.size()) * ratio).toSize();
        engine->setDesktopImage(opaque(desktopPixels, Qt::white));
        // The window is placed relative to the screen's corner, so the expected position holds
        // wherever the primary screen lies: at a ratio of 1 it is (30, -10).
        engine->setWindows({window(7, "editor", screen.topLeft() + QPoint(120, 80), QSize(200, 100))});
        engine->setWindowImage(7, opaque((QSizeF(200, 100) * ratio).toSize(), Qt::red, ratio));
        QCursor::setPos(screen.center());

        capture->captureCompositeScreen();
        const QList<Placed> stack = mediaStack(document);
        QCOMPARE(stack.size(), 2);
        QCOMPARE(stack.at(0).size, desktopPixels);
        QCOMPARE(stack.at(1).position, QPointF(120 * ratio - 90, 80 * ratio - 90));
        QCOMPARE(capture->frameCount(), 1);
        QVERIFY(!document.commandStack()->isDirty());
        QVERIFY(!document.thumbnailImage().isNull());
        // Waits while the document and the facade still exist; they go out of scope right after.
        QVERIFY(CaptureModel::waitForBackgroundWork());
    }

private:
    QTemporaryDir m_folders;
};

QTEST_MAIN(TestCompositeAnnotations)
#include "tst_compositeannotations.moc"
