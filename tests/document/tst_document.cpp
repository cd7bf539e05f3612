/*
 * Exercises Document on its own: how its geometry follows the capture, how background, padding and
 * artboard depend on each other, which setters make undo steps, when it counts as dirty, and what
 * it offers to the inspector. Each test builds its own document, so none relies on what another
 * left behind; initTestCase only prepares the folders and the annotation factory. Many expected
 * numbers come from one setup: a selection of 1000 x 800 at (100, 50) with a padding of 75 on each
 * side.
 */
#include "annotationfactory.h"
#include "document.h"
#include "documenttestsupport.h"
#include "exportcache.h"
#include "gpuinfo.h"
#include "privateuserfolders.h"
#include "propertymetadatacollector.h"
#include "propertyserializer.h"

#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <memory>

using DocumentTestSupport::makeCapture;

namespace {

// Leaves the other members, such as maxValue, at their defaults.
ArtboardRect artboard(int x, int y, int width, int height)
{
    ArtboardRect rect;
    rect.x = x;
    rect.y = y;
    rect.width = width;
    rect.height = height;
    return rect;
}

// In these tests -1 turns the background off, while 0 and 2 are two fills that turn it on.
BackgroundFill fillOfType(int type)
{
    BackgroundFill fill;
    fill.type = type;
    return fill;
}

// Left, top, right, bottom: the expected lists in the tables follow this order.
QList<int> paddings(const Document& document)
{
    return {document.paddingLeft(), document.paddingTop(), document.paddingRight(), document.paddingBottom()};
}

}

class TestDocument : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A failure here makes Qt Test skip the test functions, so none of them runs without the
        // private folders.
        QVERIFY(usePrivateUserFolders(m_folders));
        AnnotationFactory::initialize();
    }

    void newDocumentWithoutFrames_data()
    {
        QTest::addColumn<bool>("withCaptureModel");
        QTest::addColumn<QSize>("canvas");
        // A capture gives a canvas of at least 2048 a side, even with no frame in it.
        QTest::newRow("empty capture") << true << QSize(2048, 2048);
        // Only a capture resizes the canvas.
        QTest::newRow("no capture model") << false << QSize(1920, 1080);
    }

    void newDocumentWithoutFrames()
    {
        QFETCH(bool, withCaptureModel);
        QFETCH(QSize, canvas);
        // The document takes ownership of the model, so it is not deleted here.
        Document document(withCaptureModel ? new CaptureModel : nullptr);

        QCOMPARE(document.dimensions(), QSize(0, 0));
        QCOMPARE(QSize(document.canvasWidth(), document.canvasHeight()), canvas);
        QCOMPARE(document.artboardRect(), ArtboardRect());
        QCOMPARE(document.artboardRect().maxValue, 8192);
        QCOMPARE(paddings(document), QList<int>({75, 75, 75, 75}));
        // Compared with the document's own creation time, not the clock, so a second that passes
        // in between cannot fail the test. The pattern below then pins the format independently of
        // that time.
        QCOMPARE(document.title(),
                 QStringLiteral("kestrelio ") + document.createdAt().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss")));
        QVERIFY(QRegularExpression(QStringLiteral("^kestrelio \\d{4}-\\d\\d-\\d\\d \\d\\d-\\d\\d-\\d\\d$"))
                    .match(document.title())
                    .hasMatch());
        QVERIFY(!document.isDirty());
        QVERIFY(!document.canUndo());
        // Of 255, 178 is just under 70 % and the shadow's 51 is exactly 20 %.
        QCOMPARE(document.spotlightColor().alpha(), 178);
        QCOMPARE(document.shadowColor().alpha(), 51);
        QCOMPARE(document.windowChrome().options.size(), 2);
        QVERIFY(document.windowChrome().indices.isEmpty());
        QVERIFY(document.exportCache());
        // The cache has to share the document's command stack rather than hold one of its own.
        QCOMPARE(document.exportCache()->commandStack(), document.commandStack());
    }

    void geometryFollowsTheCapture_data()
    {
        QTest::addColumn<QList<QSize>>("frames");
        QTest::addColumn<QRect>("selection");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QSize>("canvas");
        QTest::addColumn<QSize>("dimensions");

        // The canvas takes the frame's width of 3024, but its height of 1964 is raised to 2048.
        // The dimensions are the selection divided by the ratio: 1512 / 2 = 756 and 982 / 2 = 491.
        QTest::newRow("wide frame") << QList<QSize>{{3024, 1964}} << QRect(0, 0, 1512, 982) << 2.0
                                    << QSize(3024, 2048) << QSize(756, 491);
        // 301 / 2 = 150.5 becomes 151.
        QTest::newRow("half rounds up") << QList<QSize>{{800, 600}} << QRect(0, 0, 301, 200) << 2.0
                                        << QSize(2048, 2048) << QSize(151, 100);
        // Width and height are maximised separately: 2500 comes from the second frame and 3000
        // from the first, a size that neither frame has.
        QTest::newRow("largest of several frames") << QList<QSize>{{1000, 3000}, {2500, 100}} << QRect(10, 10, 300, 200)
                                                   << 1.0 << QSize(2500, 3000) << QSize(300, 200);
        // A default QRect is invalid, so the dimensions stay at zero while the canvas is still
        // sized from the frame.
        QTest::newRow("invalid selection keeps zero") << QList<QSize>{{640, 480}} << QRect() << 1.0
                                                      << QSize(2048, 2048) << QSize(0, 0);
    }

    void geometryFollowsTheCapture()
    {
        QFETCH(QList<QSize>, frames);
        QFETCH(QRect, selection);
        QFETCH(double, ratio);
        QFETCH(QSize, canvas);
        QFETCH(QSize, dimensions);

        Document document(makeCapture(frames, selection, ratio));
        QCOMPARE(QSize(document.canvasWidth(), document.canvasHeight()), canvas);
        QCOMPARE(document.dimensions(), dimensions);
        // The sizing done on construction must not be something the user can undo.
        QVERIFY(!document.canUndo());
    }

    void artboardFromCapture_data()
    {
        QTest::addColumn<int>("fillType");
        QTest::addColumn<QRect>("expected");
        // The padding of 75 moves the origin to 100 - 75 = 25 and 50 - 75 = -25, and adds 150 to
        // both sides. The artboard may therefore start outside the frame.
        QTest::newRow("background on") << 0 << QRect(25, -25, 1150, 950);
        // Without a background the artboard is the bare selection.
        QTest::newRow("background off") << -1 << QRect(100, 50, 1000, 800);
    }

    void artboardFromCapture()
    {
        QFETCH(int, fillType);
        QFETCH(QRect, expected);

        Document document(makeCapture({{1920, 1080}}, QRect(100, 50, 1000, 800)));
        // Keeps the fill change from recomputing the artboard, so that the result checked below
        // comes from initializeArtboardFromCapture() alone.
        document.setSuppressArtboardSync(true);
        document.setBackgroundFill(fillOfType(fillType));
        document.setSuppressArtboardSync(false);
        QSignalSpy artboardChanged(&document, &Document::artboardRectChanged);
        document.initializeArtboardFromCapture();

        const ArtboardRect rect = document.artboardRect();
        QCOMPARE(QRect(rect.x, rect.y, rect.width, rect.height), expected);
        // Expected in both rows, even with the background off, where the rectangle already equals
        // the selection.
        QCOMPARE(artboardChanged.size(), 1);
        QCOMPARE(paddings(document), QList<int>({75, 75, 75, 75}));
        // The computed rectangle includes the padding whatever the fill, so in the row without
        // background it differs from artboardRect().
        QCOMPARE(document.computeArtboardRect(), QRect(25, -25, 1150, 950));
    }

    void switchingTheBackgroundRecomputesTheArtboard()
    {
        Document document(makeCapture({{1920, 1080}}, QRect(100, 50, 1000, 800)));
        QCOMPARE(document.artboardRect(), artboard(100, 50, 1000, 800));

        QSignalSpy artboardChanged(&document, &Document::artboardRectChanged);
        document.setBackgroundFill(fillOfType(0));
        QCOMPARE(document.artboardRect(), artboard(25, -25, 1150, 950));
        QCOMPARE(artboardChanged.size(), 1);

        // Going from one fill to another leaves the background on, so the artboard is neither
        // changed nor signalled again.
        document.setBackgroundFill(fillOfType(2));
        QCOMPARE(artboardChanged.size(), 1);

        document.setBackgroundFill(fillOfType(-1));
        QCOMPARE(document.artboardRect(), artboard(100, 50, 1000, 800));
        // Turning the background off keeps the padding values, although the artboard no longer
        // uses them.
        QCOMPARE(paddings(document), QList<int>({75, 75, 75, 75}));
    }

    // Headless there is no rendering back-end to ask: the limit is the fallback texture size.
    void paddingShrinksToTheFallbackTextureSize_data()
    {
        QTest::addColumn<QRect>("selection");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QList<int>>("expectedPadding");
        QTest::addColumn<QSize>("expectedSize");

        QTest::newRow("fits") << QRect(0, 0, 1000, 800) << 1.0 << QList<int>{75, 75, 75, 75} << QSize(1150, 950);
        // 4000 of the 4096 pixels are taken, which leaves 96, or 48 a side. The height fits, so
        // top and bottom keep their 75.
        QTest::newRow("too wide") << QRect(0, 0, 4000, 1000) << 1.0 << QList<int>{48, 75, 48, 75}
                                  << QSize(4096, 1150);
        // 4096 - 4001 = 95 does not halve evenly; the odd pixel goes to the right.
        QTest::newRow("uneven split") << QRect(0, 0, 4001, 1000) << 1.0 << QList<int>{47, 75, 48, 75}
                                      << QSize(4096, 1150);
        // Padding stops at zero and the selection is not cropped, so the artboard may still exceed
        // the limit.
        QTest::newRow("selection alone too wide") << QRect(0, 0, 4200, 1000) << 1.0 << QList<int>{0, 75, 0, 75}
                                                  << QSize(4200, 1150);
        // The ratio of 2 halves the limit to 2048, while the content counts as 1000 x 2000, twice
        // the selection. That leaves 48 in height, 24 a side, and the width keeps its padding:
        // 1000 + 150 = 1150.
        QTest::newRow("too tall on a double-density capture")
            << QRect(0, 0, 500, 1000) << 2.0 << QList<int>{75, 24, 75, 24} << QSize(1150, 2048);
    }

    void paddingShrinksToTheFallbackTextureSize()
    {
        QFETCH(QRect, selection);
        QFETCH(double, ratio);
        QFETCH(QList<int>, expectedPadding);
        QFETCH(QSize, expectedSize);

        // The table holds only for this limit, so a different one is reported here rather than as
        // wrong padding.
        QCOMPARE(GPUInfo::instance()->maxTextureSize(), int(GPUInfo::FallbackTextureSize));
        // The frame is the selection in device pixels, so that the selection covers all of it.
        const QSize frame(int(selection.width() * ratio), int(selection.height() * ratio));
        Document document(makeCapture({frame}, selection, ratio));
        // The document starts with the bare selection; turning the background on brings the
        // padding, and with it the limit, into play.
        document.setBackgroundFill(fillOfType(0));

        QCOMPARE(paddings(document), expectedPadding);
        QCOMPARE(QSize(document.artboardRect().width, document.artboardRect().height), expectedSize);
    }

    void suppressedSyncLeavesTheArtboard()
    {
        Document document(makeCapture({{1920, 1080}}, QRect(100, 50, 1000, 800)));
        document.setSuppressArtboardSync(true);
        document.setBackgroundFill(fillOfType(0));
        // The suppression also holds for an explicit recompute, not just for the one a new fill
        // sets off.
        document.recomputeArtboardFromPadding();
        QCOMPARE(document.artboardRect(), artboard(100, 50, 1000, 800));

        // With a background on, a resize like this would normally rewrite the padding; while
        // suppressed it must not.
        document.setArtboardRect(artboard(0, 0, 500, 500));
        QCOMPARE(paddings(document), QList<int>({75, 75, 75, 75}));
    }

    void settingTheArtboard_data()
    {
        QTest::addColumn<int>("fillType");
        QTest::addColumn<ArtboardRect>("rect");
        QTest::addColumn<QList<int>>("expectedPadding");
        QTest::addColumn<QSize>("expectedDimensions");

        // The size is that of the current artboard, 1150 x 950, so this counts as a move. Deriving
        // the padding from the new position would give 100 on the left instead of 75.
        QTest::newRow("move keeps padding and selection") << 0 << artboard(0, 0, 1150, 950)
                                                          << QList<int>{75, 75, 75, 75} << QSize(1000, 800);
        // The padding is the gap between artboard and selection: left 100 - 90 = 10, top 50 - 50 =
        // 0, right 90 + 1030 - 1100 = 20, bottom 50 + 900 - 850 = 100.
        QTest::newRow("resize with background sets padding")
            << 0 << artboard(90, 50, 1030, 900) << QList<int>{10, 0, 20, 100} << QSize(1000, 800);
        // With no background to absorb the change, the new rectangle becomes the selection, and
        // the padding stays for later use.
        QTest::newRow("resize without background crops") << -1 << artboard(200, 100, 400, 300)
                                                         << QList<int>{75, 75, 75, 75} << QSize(400, 300);
    }

    void settingTheArtboard()
    {
        QFETCH(int, fillType);
        QFETCH(ArtboardRect, rect);
        QFETCH(QList<int>, expectedPadding);
        QFETCH(QSize, expectedDimensions);

        Document document(makeCapture({{1920, 1080}}, QRect(100, 50, 1000, 800)));
        document.setBackgroundFill(fillOfType(fillType));
        // Created after the fill change, so it counts only what setArtboardRect() causes.
        QSignalSpy modified(&document, &Document::modifiedAtChanged);
        document.setArtboardRect(rect);

        QCOMPARE(document.artboardRect(), rect);
        QCOMPARE(paddings(document), expectedPadding);
        QCOMPARE(document.dimensions(), expectedDimensions);
        // Only the cropping row changes the dimensions, and only there is the modification time
        // expected to be signalled.
        QCOMPARE(modified.isEmpty(), expectedDimensions == QSize(1000, 800));
        // setArtboardRect() applies the change directly and puts nothing on the undo stack.
        QVERIFY(!document.canUndo());
    }

    void directSettersSignalOnlyOnChange_data()
    {
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("value");

        QTest::newRow("spotlight colour") << QByteArray("spotlightColor") << QVariant(QColor(Qt::red));
        QTest::newRow("background colour") << QByteArray("backgroundColor") << QVariant(QColor(Qt::blue));
        QTest::newRow("padding") << QByteArray("paddingRight") << QVariant(12);
        QTest::newRow("rotation is not reduced") << QByteArray("frameRotation") << QVariant(450);
        QTest::newRow("flip") << QByteArray("frameFlipY") << QVariant(true);
        QTest::newRow("shadow offset") << QByteArray("shadowOffsetY") << QVariant(-2.5);
        QTest::newRow("corner radius") << QByteArray("backgroundCornerRadius") << QVariant(16);
        QTest::newRow("canvas width") << QByteArray("canvasWidth") << QVariant(4000);
        // The comparison as QVariant relies on Shadow's equality operator; without one, equal
        // shadows would compare as different.
        QTest::newRow("artboard shadow") << QByteArray("artboardShadow") << QVariant::fromValue(Shadow{10, 45.0, 3.0, 2.0, Qt::white});
    }

    void directSettersSignalOnlyOnChange()
    {
        QFETCH(QByteArray, property);
        QFETCH(QVariant, value);

        Document document(makeCapture({{800, 600}}, QRect(0, 0, 800, 600)));
        // Looking up the notify signal through the meta-object lets one body serve properties of
        // different types.
        const QMetaProperty meta = document.metaObject()->property(document.metaObject()->indexOfProperty(property));
        QSignalSpy notified(&document, meta.notifySignal());

        // setProperty() returns false when it merely creates a dynamic property, so a misspelt
        // name in the table fails here.
        QVERIFY(document.setProperty(property, value));
        QCOMPARE(document.property(property), value);
        QCOMPARE(notified.size(), 1);
        document.setProperty(property, value);
        QCOMPARE(notified.size(), 1);
        QVERIFY(!document.canUndo());
    }

    void canvasSizeFollowsEitherSide()
    {
        Document document(nullptr);
        QSignalSpy sizeChanged(&document, &Document::canvasSizeChanged);
        document.setCanvasWidth(3000);
        document.setCanvasHeight(3000);
        document.setCanvasHeight(3000);
        // One signal for the width and one for the height; the repeated height adds none.
        QCOMPARE(sizeChanged.size(), 2);
    }

    void titleAndDimensionsAreUndoSteps_data()
    {
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("undoText");
        QTest::newRow("title") << QByteArray("title") << QVariant(QStringLiteral("Release notes")) << "Change Title";
        QTest::newRow("dimensions") << QByteArray("dimensions") << QVariant(QSize(640, 480)) << "Change Dimensions";
    }

    void titleAndDimensionsAreUndoSteps()
    {
        QFETCH(QByteArray, property);
        QFETCH(QVariant, value);
        QFETCH(QString, undoText);

        Document document(makeCapture({{800, 600}}, QRect(0, 0, 800, 600)));
        // A fresh capture with frames is already dirty. Without this the edit would not change the
        // dirty state, and the undo could not bring back a clean document.
        document.markAsClean();
        const QVariant original = document.property(property);
        QSignalSpy dirty(&document, &Document::isDirtyChanged);

        // Writing the value it already has must not leave an empty step in the history.
        document.setProperty(property, original);
        QVERIFY(!document.canUndo());

        document.setProperty(property, value);
        QCOMPARE(document.property(property), value);
        QCOMPARE(document.undoText(), undoText);
        QVERIFY(document.isDirty());
        QCOMPARE(dirty.size(), 1);

        // Undoing the only edit returns to the point marked as clean, so the document is no longer
        // dirty.
        document.undo();
        QCOMPARE(document.property(property), original);
        QVERIFY(!document.isDirty());
        QCOMPARE(document.redoText(), undoText);

        document.redo();
        QCOMPARE(document.property(property), value);
        QVERIFY(document.isDirty());
    }

    void currentFrameIsAnUndoStep()
    {
        Document document(makeCapture({{800, 600}, {800, 600}, {800, 600}}, QRect(0, 0, 800, 600)));
        QSignalSpy frameChanged(&document, &Document::currentFrameChanged);

        // Frame 0 is already current, so no step is made.
        document.setCurrentFrame(0);
        QVERIFY(!document.canUndo());

        document.setCurrentFrame(2);
        QCOMPARE(document.currentFrame(), 2);
        QCOMPARE(frameChanged.size(), 1);
        document.undo();
        QCOMPARE(document.currentFrame(), 0);
        // Undo has to signal as well, or a view would go on showing frame 2.
        QCOMPARE(frameChanged.size(), 2);
    }

    void dirtyState_data()
    {
        QTest::addColumn<bool>("withFrames");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<bool>("edited");
        QTest::addColumn<bool>("dirty");

        // A capture with frames that was never marked clean is dirty without any edit; one without
        // frames is not.
        QTest::newRow("fresh capture") << true << false << false << true;
        QTest::newRow("capture without frames") << false << false << false << false;
        QTest::newRow("loaded document") << true << true << false << false;
        QTest::newRow("loaded and edited") << true << true << true << true;
    }

    void dirtyState()
    {
        QFETCH(bool, withFrames);
        QFETCH(bool, saved);
        QFETCH(bool, edited);
        QFETCH(bool, dirty);

        Document document(withFrames ? makeCapture({{800, 600}}, QRect(0, 0, 800, 600)) : new CaptureModel);
        if (saved)
            document.markAsClean();
        if (edited)
            document.setTitle(QStringLiteral("Edited"));
        QCOMPARE(document.isDirty(), dirty);
        // Saved and dirty are separate: the edited row is both, because an edit does not take back
        // the saved state.
        QCOMPARE(document.isSaved(), saved);
    }

    void clearingTheHistoryKeepsTheContent()
    {
        Document document(makeCapture({{800, 600}}, QRect(0, 0, 800, 600)));
        document.markAsClean();
        document.setTitle(QStringLiteral("Kept"));
        document.clearHistory();
        QCOMPARE(document.title(), QStringLiteral("Kept"));
        QVERIFY(!document.canUndo());
        // Clearing the history also ends the dirty state, although the title changed after
        // markAsClean(). Code that still needs to know about unsaved edits must ask before the
        // call.
        QVERIFY(!document.isDirty());
    }

    void inspectorGroups_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("properties");
        // The keys of a QVariantMap come sorted by name, so this list is alphabetical and says
        // nothing about the order in the inspector.
        QTest::newRow("artboard") << "artboard"
                                  << QStringList{"artboardRect", "artboardShadow", "backgroundFill", "windowChrome"};
        QTest::newRow("spotlight") << "spotlight" << QStringList{"spotlightColor"};
        QTest::newRow("unknown") << "chrome" << QStringList{};
    }

    void inspectorGroups()
    {
        QFETCH(QString, group);
        QFETCH(QStringList, properties);

        Document document(nullptr);
        QCOMPARE(document.collectPropertiesByGroup(group).keys(), properties);
    }

    void inspectorMetadata()
    {
        Document document(nullptr);
        const QVariantMap artboardGroup = document.collectPropertiesByGroup(QStringLiteral("artboard"));
        // Each property maps to a nested map of its metadata. A missing entry gives an empty map,
        // so the comparisons fail rather than crash.
        const QVariantMap size = artboardGroup.value(QStringLiteral("artboardRect")).toMap();
        QCOMPARE(size.value(QStringLiteral("displayName")).toString(), QStringLiteral("Size"));
        QCOMPARE(size.value(QStringLiteral("handler")).toString(), QStringLiteral("artboardRectEditRequested"));
        QCOMPARE(size.value(QStringLiteral("uiOrder")).toInt(), 1);
        const QVariantMap shadow = artboardGroup.value(QStringLiteral("artboardShadow")).toMap();
        QCOMPARE(shadow.value(QStringLiteral("icon")).toString(), QStringLiteral("icons/shadow.qml"));
        QCOMPARE(shadow.value(QStringLiteral("uiOrder")).toInt(), 40);

        // Padding, frame orientation, shadows and radii are never offered by the inspector.
        const QVariantMap ungrouped =
            PropertyMetadataCollector::collectDesignableProperties(&document, &QObject::staticMetaObject);
        for (const char* hidden : {"backgroundColor", "paddingTop", "frameRotation", "shadowBlur", "cornerRadius"})
            QVERIFY2(!ungrouped.contains(QLatin1String(hidden)), hidden);
        // Shows that the collection is not simply empty, in which case the loop above would pass
        // without testing anything.
        QVERIFY(ungrouped.contains(QStringLiteral("title")));
    }

    void selectionChangeMovesTheDocument()
    {
        Document document(makeCapture({{1920, 1080}}, QRect(100, 50, 1000, 800)));
        QSignalSpy modified(&document, &Document::modifiedAtChanged);
        QSignalSpy dimensions(&document, &Document::dimensionsChanged);
        // The change is made on the capture model alone; the document must follow by itself, with
        // a single signal for each property. The background is off, so the artboard equals the new
        // selection.
        document.captureModel()->updateCurrentSelection(0, 0, 640, 480);
        QCOMPARE(document.dimensions(), QSize(640, 480));
        QCOMPARE(document.artboardRect(), artboard(0, 0, 640, 480));
        QCOMPARE(modified.size(), 1);
        QCOMPARE(dimensions.size(), 1);
    }

    void importedImageFlagEndsWithAFilePath()
    {
        Document document(nullptr);
        QSignalSpy changed(&document, &Document::isImportedImageChanged);
        document.setIsImportedImage(true);
        // An empty path must leave the flag alone; only a real one ends it.
        document.setFilePath(QString());
        QVERIFY(document.isImportedImage());
        document.setFilePath(QStringLiteral("/tmp/a.kescapture"));
        QVERIFY(!document.isImportedImage());
        // Once for setting the flag and once for the real path; the empty path adds none.
        QCOMPARE(changed.size(), 2);
    }

    void captureSeesTheOcrFlagButTheFileDoesNot()
    {
        Document document(makeCapture({{800, 600}}, QRect(0, 0, 800, 600)));
        document.setIsOcrCapture(true);
        QVERIFY(document.captureModel()->isOcrCapture());
        document.setIsOcrCapture(false);
        QVERIFY(!document.captureModel()->isOcrCapture());
        // Set again so that its absence below cannot be put down to a value left at false.
        document.setIsOcrCapture(true);
        QVERIFY(!PropertySerializer::serializeStoredProperties(&document, &QObject::staticMetaObject, {})
                     .contains(QStringLiteral("isOcrCapture")));
        QVERIFY(!PropertyMetadataCollector::collectDesignableProperties(&document, &QObject::staticMetaObject)
                     .contains(QStringLiteral("isOcrCapture")));
    }

    void destructionTakesTheCaptureAlong()
    {
        // Held by pointer so that it can be destroyed in the middle of the test.
        auto document = std::make_unique<Document>(makeCapture({{800, 600}}, QRect(0, 0, 800, 600)));
        // A QPointer turns null when its object is deleted, where a plain pointer would dangle.
        QPointer<CaptureModel> capture = document->captureModel();
        QCOMPARE(capture->document(), static_cast<QObject*>(document.get()));
        // The spy is a separate object, so its count can still be read after the document is gone.
        QSignalSpy closed(document.get(), &Document::documentClosed);
        document.reset();
        QCOMPARE(closed.size(), 1);
        QVERIFY(capture.isNull());
    }

private:
    // Lives as long as the test object, so the folders exist for every test and are removed at the
    // end.
    QTemporaryDir m_folders;
};

QTEST_MAIN(TestDocument)
#include "tst_document.moc"
