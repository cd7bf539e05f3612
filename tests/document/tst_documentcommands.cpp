/*
 * Runs edits against a real Document and its DocumentCommandStack, then checks the undo stack's
 * count and text and the document's state after undo and redo. Edits reach the stack either by a
 * direct call on it or through document setters such as setTitle and setCurrentFrame, which push
 * commands themselves, while setters such as setPaddingTop prepare state without leaving a step.
 * Much of the checking concerns merging: repeated edits fold into one step until endDragSession or
 * an edit of another kind separates them. Table-driven cases carry std::function values, so one
 * test body can replay many requests or build many kinds of command. Two cases call mergeWith
 * directly, without the stack, to pin down what a command itself accepts.
 */
#include "annotationfactory.h"
#include "artboardfrom.h"
#include "artboardsessioncommand.h"
#include "changeframecommand.h"
#include "commandids.h"
#include "document.h"
#include "documentcommandstack.h"
#include "documenttestsupport.h"
#include "foreigncommand.h"
#include "framefiles.h"
#include "privateuserfolders.h"
#include "propertycommand.h"
#include "repositioncropcommand.h"
#include "selectioncommand.h"
#include "updatedocumentpropertycommand.h"

#include <QMetaProperty>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <functional>
#include <memory>

using DocumentTestSupport::makeCapture;
using DocumentTestSupport::makeDocument;

namespace {

using StackRequest = std::function<void(DocumentCommandStack*, const QString&)>;
using CommandMaker = std::function<QUndoCommand*(Document*, DocumentCommandStack*)>;

// Builds a capture of identical 800 x 600 frames, with the selection covering a whole frame. Frame
// indices run from 0 to frames - 1, so a document of 4 accepts 0 to 3.
std::unique_ptr<Document> makeMultiFrameDocument(int frames)
{
    return std::make_unique<Document>(makeCapture(QList<QSize>(frames, QSize(800, 600)), QRect(0, 0, 800, 600)));
}

// Plain-map form of an option, with the keys label, icon and group. The fixed group "g" and the
// empty icon have to match the OptionItem that the chrome row with new options expects.
QVariantMap optionMap(const QString& label)
{
    return {{QStringLiteral("label"), label}, {QStringLiteral("icon"), QString()}, {QStringLiteral("group"), "g"}};
}

}

// Qt Test keeps column values in the meta-type system, so the two std::function aliases are
// declared to it. The macro specialises a Qt template and therefore has to stand at global scope,
// after the unnamed namespace is closed.
Q_DECLARE_METATYPE(StackRequest)
Q_DECLARE_METATYPE(CommandMaker)

class TestDocumentCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // QVERIFY leaves the function when it fails, so the factory is not initialised without the
        // private folders. Qt Test then runs none of the test functions, as initTestCase has
        // failed.
        QVERIFY(usePrivateUserFolders(m_folders));
        AnnotationFactory::initialize();
    }

    // A row pairs one call on the stack with the undo text it must produce. The call is handed the
    // id of the document's first arrow; rows that act on the frame, the artboard or the document
    // ignore it.
    void editorRequestsBecomeCommands_data()
    {
        QTest::addColumn<StackRequest>("request");
        QTest::addColumn<QString>("text");

        // Taking the request as a StackRequest parameter turns the lambda into the column's
        // declared type. A lambda streamed directly would have its own closure type and not match
        // the column.
        const auto row = [](const char* name, StackRequest request, const char* text) {
            QTest::newRow(name) << request << QString::fromLatin1(text);
        };
        using S = DocumentCommandStack;
        row("select", [](S* s, const QString& id) { s->changeSelection({}, {id}); }, "Change Selection");
        row("remove", [](S* s, const QString& id) { s->removeAnnotations({id}); }, "Remove Annotation");
        row("restyle", [](S* s, const QString& id) { s->updateAnnotationProperty(id, "color", QColor(Qt::red)); },
            "Change Color");
        // The second id is a plain literal, not one returned by addAnnotation. The expected text
        // counts the ids in the request, so two ids give "(2 annotations)".
        row("restyle several", [](S* s, const QString& id) {
            s->batchUpdateAnnotationProperty({id, "other"}, "color", QColor(Qt::red));
        }, "Change Color (2 annotations)");
        row("control point", [](S* s, const QString& id) { s->updateAnnotationControlPoint(id, "end", {4, 4}); },
            "Move Control Point");
        row("resize", [](S* s, const QString& id) { s->updateAnnotationBounds(id, {0, 0, 20, 20}); },
            "Resize Annotation");
        row("move", [](S* s, const QString& id) { s->moveAnnotation(id, {3, 3}); }, "Move Annotation");
        row("move several", [](S* s, const QString& id) { s->batchMoveAnnotations({id, "other"}, {3, 3}); },
            "Move Annotations");
        row("rotate", [](S* s, const QString& id) { s->rotateAnnotation(id, 15); }, "Rotate Annotation");
        // The flag selects the axis: false reads as vertical here, and true as horizontal in the
        // frame row further down.
        row("flip", [](S* s, const QString& id) { s->flipAnnotation(id, false); }, "Flip Vertical");
        row("to front", [](S* s, const QString& id) { s->bringToFront(id); }, "Change Layer Order");
        row("to back", [](S* s, const QString& id) { s->sendToBack(id); }, "Change Layer Order");
        row("rotate frame", [](S* s, const QString&) { s->rotateFrame(false); }, "Rotate Counter-Clockwise");
        row("flip frame", [](S* s, const QString&) { s->flipFrame(true); }, "Flip Image Horizontal");
        row("reset artboard", [](S* s, const QString&) { s->resetArtboard(); }, "Reset Artboard");
        row("document property", [](S* s, const QString&) { s->updateDocumentProperty("cornerRadius", 6); },
            "Change Corner Radius");
        // The text is worded from the property rather than copied from its name: paddingTop
        // becomes "Top Padding", just as artboardShadow becomes "Shadow" in the slider case.
        row("padding", [](S* s, const QString&) { s->updateDocumentProperty("paddingTop", 12); },
            "Change Top Padding");
        // Without a phrase of its own, a property is named by splitting its identifier at the
        // capitals and raising the first letter: headLengthRatio gives "Head Length Ratio".
        row("property without a phrase", [](S* s, const QString& id) {
            s->updateAnnotationProperty(id, "headLengthRatio", 0.5);
        }, "Change Head Length Ratio");
        row("artboard", [](S* s, const QString&) { s->updateArtboardDimensions({0, 0, 800, 600}, {0, 0, 400, 300}); },
            "Resize Artboard");
        row("background", [](S* s, const QString&) { s->updateBackgroundBounds({}, {-50, -50, 900, 700}); },
            "Resize Background");
        row("crop", [](S* s, const QString&) { s->repositionCrop({0, 0, 400, 300}, {10, 10, 400, 300}, {}); },
            "Reposition Crop");
        row("title", [](S* s, const QString&) { s->setTitle("Renamed"); }, "Change Title");
        row("dimensions", [](S* s, const QString&) { s->setDimensions({640, 480}); }, "Change Dimensions");
    }

    void editorRequestsBecomeCommands()
    {
        QFETCH(StackRequest, request);
        QFETCH(QString, text);

        // Both arrows are added before the request. The final count of one therefore also shows
        // that addAnnotation on the document leaves nothing on the undo stack. The second arrow
        // gives the layer-order rows something to order the first against.
        auto document = makeDocument();
        const QString id = document->addAnnotation(QStringLiteral("arrow"), {});
        document->addAnnotation(QStringLiteral("arrow"), {});
        DocumentCommandStack* stack = document->commandStack();
        request(stack, id);
        QCOMPARE(stack->undoStack()->count(), 1);
        QCOMPARE(stack->undoStack()->undoText(), text);
    }

    // Twenty updates arrive without an endDragSession between them, as from a slider being
    // dragged. They must leave a single step whose undo returns the whole Shadow from before the
    // first update, not the value with blur 19.
    void sliderDragIsOneStep()
    {
        auto document = makeDocument();
        DocumentCommandStack* stack = document->commandStack();
        const Shadow before = document->artboardShadow();
        for (int i = 1; i <= 20; ++i)
            stack->updateDocumentProperty(QStringLiteral("artboardShadow"), QVariantMap{{"blur", double(i)}});
        QCOMPARE(stack->undoStack()->count(), 1);
        QCOMPARE(stack->undoStack()->undoText(), QStringLiteral("Change Shadow"));
        QCOMPARE(document->artboardShadow().blur, 20.0);
        stack->undo();
        QCOMPARE(document->artboardShadow(), before);
    }

    // Crop, background, reposition and document-property edits of one drag session are one step, whatever
    // their kind or name; a new session or an edit of another kind in between starts a new one.
    void artboardEditsFoldPerSession_data()
    {
        QTest::addColumn<StackRequest>("edits");
        QTest::addColumn<int>("steps");

        using S = DocumentCommandStack;
        QTest::newRow("two properties") << StackRequest([](S* s, const QString&) {
            s->updateDocumentProperty(QStringLiteral("cornerRadius"), 2);
            s->updateDocumentProperty(QStringLiteral("backgroundCornerRadius"), 3);
        }) << 1;
        // The last edit names the same property as the one before it, so matching names alone must
        // not join them. Ending the session keeps them apart: the first two edits make one step
        // and the third makes another.
        QTest::newRow("properties of two sessions") << StackRequest([](S* s, const QString&) {
            s->updateDocumentProperty(QStringLiteral("cornerRadius"), 2);
            s->updateDocumentProperty(QStringLiteral("backgroundCornerRadius"), 3);
            s->endDragSession();
            s->updateDocumentProperty(QStringLiteral("backgroundCornerRadius"), 4);
        }) << 2;
        // Crop and background alternate, as they do when a single drag moves both. Folding has to
        // survive the change of kind at each call; comparing only with the same kind of command
        // would leave four steps.
        QTest::newRow("crop and background, twice") << StackRequest([](S* s, const QString&) {
            s->updateArtboardDimensions({0, 0, 800, 600}, {10, 0, 780, 600});
            s->updateBackgroundBounds({-50, -50, 900, 700}, {-40, -50, 880, 700});
            s->updateArtboardDimensions({0, 0, 800, 600}, {20, 0, 760, 600});
            s->updateBackgroundBounds({-50, -50, 900, 700}, {-30, -50, 860, 700});
        }) << 1;
        QTest::newRow("background, reposition and radius") << StackRequest([](S* s, const QString&) {
            s->updateBackgroundBounds({-50, -50, 900, 700}, {-40, -50, 880, 700});
            s->repositionCrop({0, 0, 800, 600}, {5, 0, 800, 600}, {-40, -50, 880, 700});
            s->updateDocumentProperty(QStringLiteral("cornerRadius"), 6);
        }) << 1;
        // Without endDragSession these two edits would fold like the pair in the previous rows, so
        // the second step here comes from the session change alone.
        QTest::newRow("crop, then background of a new session") << StackRequest([](S* s, const QString&) {
            s->updateArtboardDimensions({0, 0, 800, 600}, {10, 0, 780, 600});
            s->endDragSession();
            s->updateBackgroundBounds({-50, -50, 900, 700}, {-40, -50, 880, 700});
        }) << 2;
        // No session is ended, yet the move of an annotation stands between the two artboard
        // edits. The background edit cannot reach past it to the crop, which leaves three steps:
        // crop, move, background.
        QTest::newRow("an annotation edit in between") << StackRequest([](S* s, const QString& id) {
            s->updateArtboardDimensions({0, 0, 800, 600}, {10, 0, 780, 600});
            s->moveAnnotation(id, {3, 3});
            s->updateBackgroundBounds({-50, -50, 900, 700}, {-40, -50, 880, 700});
        }) << 3;
    }

    // The edits run on a new document with an empty undo stack, so the count is exactly the number
    // of steps the row's edits left behind.
    void artboardEditsFoldPerSession()
    {
        QFETCH(StackRequest, edits);
        QFETCH(int, steps);

        auto document = makeDocument();
        const QString id = document->addAnnotation(QStringLiteral("arrow"), {});
        DocumentCommandStack* stack = document->commandStack();
        edits(stack, id);
        QCOMPARE(stack->undoStack()->count(), steps);
    }

    // Two typed sizes with the background on, as the editor applies them: crop, then background, each
    // against the rects from before the session. Undo brings back the crop, the background and the padding
    // together; redo the last of each.
    void foldedCropAndBackgroundUndoTogether()
    {
        // The starting state is set on the document directly, so the undo stack is still empty
        // when the folded edits begin. The later count of one depends on that.
        auto document = makeDocument();
        DocumentCommandStack* stack = document->commandStack();
        document->setPaddingLeft(50);
        document->setPaddingTop(50);
        document->setPaddingRight(50);
        document->setPaddingBottom(50);
        BackgroundFill fill;
        fill.type = 0;
        document->setBackgroundFill(fill);
        CaptureModel* capture = document->captureModel();
        // With the background on, the artboard is the crop grown by the padding. A crop at (100,
        // 100) of 400 x 300 with 50 on each side gives (50, 50) and 500 x 400, which is the rect
        // checked before any edit.
        capture->updateCurrentSelection(100, 100, 400, 300);
        const QRect crop = capture->currentSelection();
        const QRect background(50, 50, 500, 400);
        QCOMPARE(document->computeArtboardRect(), background);

        // Each background rect is its crop grown by 50 on all sides: (75, 100, 450, 300) goes with
        // (25, 50, 550, 400), and (50, 100, 500, 300) with (0, 50, 600, 400). That is why the
        // padding must still read 50 all round after redo, although crop and artboard have both
        // changed.
        stack->updateArtboardDimensions(crop, QRect(75, 100, 450, 300));
        stack->updateBackgroundBounds(background, QRect(25, 50, 550, 400));
        stack->updateArtboardDimensions(crop, QRect(50, 100, 500, 300));
        stack->updateBackgroundBounds(background, QRect(0, 50, 600, 400));
        QCOMPARE(stack->undoStack()->count(), 1);
        // The folded step keeps the text of its first edit, so it reads as a resize of the
        // artboard even though the last edit was to the background.
        QCOMPARE(stack->undoStack()->undoText(), QStringLiteral("Resize Artboard"));

        // ArtboardRect carries more than geometry, such as maxValue, so the position and size are
        // copied into a QRect to compare with the expected rects.
        const auto artboard = [&document] {
            const ArtboardRect rect = document->artboardRect();
            return QRect(rect.x, rect.y, rect.width, rect.height);
        };
        const auto paddings = [&document] {
            return QList<int>{document->paddingLeft(), document->paddingTop(), document->paddingRight(),
                              document->paddingBottom()};
        };
        // One undo must take back both kinds of edit. If a fold kept the old values of a later
        // edit, the crop or the artboard would stop at the intermediate size instead of the
        // starting one.
        stack->undo();
        QCOMPARE(capture->currentSelection(), crop);
        QCOMPARE(artboard(), background);
        QCOMPARE(paddings(), QList<int>({50, 50, 50, 50}));
        stack->redo();
        QCOMPARE(capture->currentSelection(), QRect(50, 100, 500, 300));
        QCOMPARE(artboard(), QRect(0, 50, 600, 400));
        QCOMPARE(paddings(), QList<int>({50, 50, 50, 50}));
    }

    // Edits of one property keep the value from before the first; another property's joins the step.
    void foldedPropertiesKeepTheirFirstOldValues()
    {
        // The two properties are interleaved so that the third and fourth edits meet a property
        // the step already holds. Their old values, 2 and 3, must be dropped: undo has to give 0
        // for both, and redo the last values, 5 and 7.
        auto document = makeDocument();
        DocumentCommandStack* stack = document->commandStack();
        stack->updateDocumentProperty(QStringLiteral("cornerRadius"), 2);
        stack->updateDocumentProperty(QStringLiteral("backgroundCornerRadius"), 3);
        stack->updateDocumentProperty(QStringLiteral("cornerRadius"), 5);
        stack->updateDocumentProperty(QStringLiteral("backgroundCornerRadius"), 7);
        QCOMPARE(stack->undoStack()->count(), 1);
        QCOMPARE(stack->undoStack()->undoText(), QStringLiteral("Change Corner Radius"));
        stack->undo();
        QCOMPARE(document->cornerRadius(), 0);
        QCOMPARE(document->backgroundCornerRadius(), 0);
        stack->redo();
        QCOMPARE(document->cornerRadius(), 5);
        QCOMPARE(document->backgroundCornerRadius(), 7);
    }

    // Pairs a plain value, such as a script-side map, with the typed value the property must hold
    // afterwards. Expected values start from default-constructed types, so a key missing from the
    // map is expected to take the type's default; windowChrome differs in keeping its options.
    void propertyValueFromPlainMaps_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("expected");

        ArtboardRect artboard;
        artboard.x = 10;
        artboard.y = 20;
        QTest::newRow("artboard from a partial map")
            << "artboardRect" << QVariant(QVariantMap{{"x", 10}, {"y", 20}}) << QVariant::fromValue(artboard);

        Shadow shadow;
        shadow.opacity = 60;
        QTest::newRow("shadow without a colour is black")
            << "artboardShadow" << QVariant(QVariantMap{{"opacity", 60}}) << QVariant::fromValue(shadow);

        // The colour arrives as a string and has to end up as a QColor in the fill, so the row
        // covers conversion within the map as well as the choice of type.
        BackgroundFill fill;
        fill.type = 1;
        fill.solidColor = QColor(QStringLiteral("#112233"));
        QTest::newRow("background fill")
            << "backgroundFill" << QVariant(QVariantMap{{"type", 1}, {"solidColor", "#112233"}})
            << QVariant::fromValue(fill);

        // A temporary Document without a capture supplies the default chrome with its list of
        // options. Only the indices are then changed, so the expected value demands that a map
        // without options leaves the existing ones in place.
        ToggleOption chrome = Document(nullptr).windowChrome();
        chrome.indices = {1};
        QTest::newRow("chrome keeps its options")
            << "windowChrome" << QVariant(QVariantMap{{"indices", QVariantList{1}}}) << QVariant::fromValue(chrome);
        // An empty option list counts the same as a missing one: the expected value is the same
        // chrome, with its options kept and index 1 selected.
        QTest::newRow("chrome with an empty option list")
            << "windowChrome" << QVariant(QVariantMap{{"indices", QVariantList{1}}, {"options", QVariantList{}}})
            << QVariant::fromValue(chrome);

        // A list with entries replaces the options outright. The map has no indices, so the
        // expected indices are those of a default ToggleOption.
        ToggleOption replaced;
        replaced.options = {OptionItem{QStringLiteral("Plain"), QString(), QStringLiteral("g")}};
        QTest::newRow("chrome with new options")
            << "windowChrome" << QVariant(QVariantMap{{"options", QVariantList{optionMap("Plain")}}})
            << QVariant::fromValue(replaced);
        // A value that is not a map passes through unchanged.
        QTest::newRow("plain value") << "cornerRadius" << QVariant(12) << QVariant(12);
    }

    void propertyValueFromPlainMaps()
    {
        QFETCH(QString, property);
        QFETCH(QVariant, value);
        QFETCH(QVariant, expected);

        auto document = makeDocument();
        // The byte array from toUtf8 lives until the end of the full expression, so the pointer
        // from constData is valid for this call. Keeping that pointer in a variable would leave it
        // dangling.
        const QVariant before = document->property(property.toUtf8().constData());
        document->commandStack()->updateDocumentProperty(property, value);
        QCOMPARE(document->property(property.toUtf8().constData()), expected);
        document->commandStack()->undo();
        QCOMPARE(document->property(property.toUtf8().constData()), before);
    }

    // Setting a name that the class does not declare makes QObject add a dynamic property. Its old
    // value is an invalid QVariant, and setting that again removes the property, so undo must
    // leave neither a value nor a name behind.
    void undeclaredPropertyComesAndGoes()
    {
        auto document = makeDocument();
        document->commandStack()->updateDocumentProperty(QStringLiteral("scratchValue"), 5);
        QCOMPARE(document->property("scratchValue").toInt(), 5);
        document->commandStack()->undo();
        QVERIFY(!document->property("scratchValue").isValid());
        QVERIFY(!document->dynamicPropertyNames().contains("scratchValue"));
    }

    // Rotation is kept within 0 to 270 in quarter turns: four clockwise turns come back to 0
    // rather than 360, and one counter-clockwise turn from 0 gives 270 rather than -90.
    void frameRotation_data()
    {
        QTest::addColumn<QList<bool>>("clockwise");
        QTest::addColumn<int>("rotation");

        QTest::newRow("once clockwise") << QList<bool>{true} << 90;
        QTest::newRow("full turn") << QList<bool>{true, true, true, true} << 0;
        QTest::newRow("counter-clockwise from zero") << QList<bool>{false} << 270;
        QTest::newRow("there and back") << QList<bool>{true, false} << 0;
    }

    void frameRotation()
    {
        QFETCH(QList<bool>, clockwise);
        QFETCH(int, rotation);

        auto document = makeDocument();
        DocumentCommandStack* stack = document->commandStack();
        for (bool direction : clockwise)
            stack->rotateFrame(direction);
        QCOMPARE(document->frameRotation(), rotation);
        // Turns do not merge or cancel out. A full turn ends at 0 but still leaves four steps, and
        // "there and back" leaves two, each to be undone separately.
        QCOMPARE(stack->undoStack()->count(), clockwise.size());
        while (stack->undoStack()->canUndo())
            stack->undo();
        QCOMPARE(document->frameRotation(), 0);
    }

    // A quarter turn of a 1400 x 700 capture turns its crop, artboard, padding and annotations with the
    // image about the frame's centre (700, 350); a mirrored image turns the other way on the canvas. One
    // undo step takes all of it back.
    void frameTurnMovesTheCapture_data()
    {
        // The background column tells whether the artboard includes the padding. Without a
        // background, the expected artboard equals the crop although the padding is not zero.
        QTest::addColumn<bool>("clockwise");
        QTest::addColumn<bool>("mirrored");
        QTest::addColumn<bool>("background");
        QTest::addColumn<QRect>("crop");
        QTest::addColumn<QRect>("artboard");
        QTest::addColumn<QList<int>>("padding");
        QTest::addColumn<QPointF>("annotationOrigin");
        QTest::addColumn<QPointF>("annotationAxis");

        // Padding top 10, right 20, bottom 30, left 40 before the turn.
        const QList<int> clockwisePadding{40, 10, 20, 30};
        // Lists run top, right, bottom, left. A clockwise turn carries the left edge to the top,
        // so 10, 20, 30, 40 becomes 40, 10, 20, 30; a counter-clockwise turn carries the right
        // edge to the top and gives 20, 30, 40, 10.
        const QList<int> counterClockwisePadding{20, 30, 40, 10};
        // About (700, 350) the crop becomes 700 x 1400 with its corner at (700 - 350, 350 - 700) =
        // (350, -350). The annotation origin (100, 50) lies (-600, -300) from the centre; with y
        // pointing down, a clockwise turn makes that (300, -600), which is the point (1000, -250).
        QTest::newRow("clockwise") << true << false << false << QRect(350, -350, 700, 1400)
                                   << QRect(350, -350, 700, 1400) << clockwisePadding << QPointF(1000, -250)
                                   << QPointF(0, 1);
        // The offset (-600, -300) turns into (-300, 600) this way round, so the origin lands on
        // (400, 950) and the x axis points up.
        QTest::newRow("counter-clockwise") << false << false << false << QRect(350, -350, 700, 1400)
                                           << QRect(350, -350, 700, 1400) << counterClockwisePadding
                                           << QPointF(400, 950) << QPointF(0, -1);
        // A clockwise request on a mirrored image has the geometry of the counter-clockwise row,
        // while the stored rotation must still be 90.
        QTest::newRow("clockwise, mirrored") << true << true << false << QRect(350, -350, 700, 1400)
                                             << QRect(350, -350, 700, 1400) << counterClockwisePadding
                                             << QPointF(400, 950) << QPointF(0, -1);
        // The artboard is the turned crop grown by the turned padding. Left 30 and top 40 move the
        // corner from (350, -350) to (320, -390); the size is 700 + 30 + 10 = 740 by 1400 + 40 +
        // 20 = 1460.
        QTest::newRow("clockwise, with background") << true << false << true << QRect(350, -350, 700, 1400)
                                                    << QRect(320, -390, 740, 1460) << clockwisePadding
                                                    << QPointF(1000, -250) << QPointF(0, 1);
    }

    void frameTurnMovesTheCapture()
    {
        QFETCH(bool, clockwise);
        QFETCH(bool, mirrored);
        QFETCH(bool, background);
        QFETCH(QRect, crop);
        QFETCH(QRect, artboard);
        QFETCH(QList<int>, padding);
        QFETCH(QPointF, annotationOrigin);
        QFETCH(QPointF, annotationAxis);

        Document document(makeCapture({QSize(1400, 700)}, QRect(0, 0, 1400, 700)));
        CaptureModel* capture = document.captureModel();
        DocumentCommandStack* stack = document.commandStack();
        document.setPaddingTop(10);
        document.setPaddingRight(20);
        document.setPaddingBottom(30);
        document.setPaddingLeft(40);
        if (background) {
            BackgroundFill fill;
            fill.type = 0;
            document.setBackgroundFill(fill);
        }
        // Mirroring is set on the document and not through flipFrame, so it adds no step and the
        // later count of one belongs to the turn alone.
        document.setFrameFlipX(mirrored);
        const QString id = document.addAnnotation(QStringLiteral("rectangle"), {});
        document.setAnnotationTransform(id, QTransform::fromTranslate(100, 50));
        const ArtboardRect artboardBefore = document.artboardRect();
        const QRect artboardRectBefore(artboardBefore.x, artboardBefore.y, artboardBefore.width,
                                       artboardBefore.height);
        const QSize dimensionsBefore = document.dimensions();

        stack->rotateFrame(clockwise);
        // The stored rotation follows the requested direction and takes no account of mirroring;
        // only the geometry on the canvas turns the other way.
        QCOMPARE(document.frameRotation(), clockwise ? 90 : 270);
        QCOMPARE(capture->currentSelection(), crop);
        QCOMPARE(capture->getNativeSelectionMask(), crop);
        QCOMPARE(document.dimensions(), dimensionsBefore.transposed());
        const ArtboardRect turned = document.artboardRect();
        QCOMPARE(QRect(turned.x, turned.y, turned.width, turned.height), artboard);
        // With a background, the rect computed afresh from crop and padding has to agree with the
        // stored one. Otherwise the next recomputation would shift the artboard.
        if (background)
            QCOMPARE(document.computeArtboardRect(), artboard);
        // The extra parentheses keep the commas inside the braces from being read as separators
        // between the macro's arguments.
        QCOMPARE((QList<int>{document.paddingTop(), document.paddingRight(), document.paddingBottom(),
                             document.paddingLeft()}),
                 padding);
        const QTransform transform = document.getAnnotationTransform(id);
        QCOMPARE(transform.map(QPointF(0, 0)), annotationOrigin);
        // Subtracting the mapped origin leaves only the turn of the x axis, free of the
        // translation that the check before it covers. A transform that moved the annotation
        // without turning it would fail here.
        QCOMPARE(transform.map(QPointF(1, 0)) - transform.map(QPointF(0, 0)), annotationAxis);
        QCOMPARE(stack->undoStack()->count(), 1);

        stack->undo();
        QCOMPARE(document.frameRotation(), 0);
        QCOMPARE(capture->currentSelection(), QRect(0, 0, 1400, 700));
        QCOMPARE(document.dimensions(), dimensionsBefore);
        const ArtboardRect restored = document.artboardRect();
        QCOMPARE(QRect(restored.x, restored.y, restored.width, restored.height), artboardRectBefore);
        QCOMPARE(document.getAnnotationTransform(id), QTransform::fromTranslate(100, 50));
        QCOMPARE((QList<int>{document.paddingTop(), document.paddingRight(), document.paddingBottom(),
                             document.paddingLeft()}),
                 (QList<int>{10, 20, 30, 40}));
        // Redo has to reach the same state as the first run, with the annotation's transform
        // compared as a whole rather than by sample points. A turn applied on top of a state not
        // fully restored would show up here.
        stack->redo();
        QCOMPARE(capture->currentSelection(), crop);
        QCOMPARE(document.getAnnotationTransform(id), transform);
    }

    // After a turn, the reset takes the crop back to the captured selection as the canvas shows it.
    void resetAfterATurnKeepsTheTurn()
    {
        // The captured selection is narrower than the frame, which shows that the turn is about
        // the frame's centre and not the selection's. Around (700, 350), the corner (100, 0) goes
        // to (1050, -250) and (1400, 700) goes to (350, 1050), which together span (350, -250) at
        // 700 x 1300. The crop set in between must have no influence.
        Document document(makeCapture({QSize(1400, 700)}, QRect(100, 0, 1300, 700)));
        document.commandStack()->rotateFrame(true);
        document.captureModel()->updateCurrentSelection(400, 0, 200, 200);
        document.commandStack()->resetArtboard();
        QCOMPARE(document.captureModel()->currentSelection(), QRect(350, -250, 700, 1300));
    }

    void frameFlipToggles()
    {
        auto document = makeDocument();
        DocumentCommandStack* stack = document->commandStack();
        stack->flipFrame(true);
        stack->flipFrame(false);
        QVERIFY(document->frameFlipX() && document->frameFlipY());
        stack->undo();
        QVERIFY(!document->frameFlipY());
        // The flip is changed behind the stack's back before its undo. The result is true because
        // undo toggles the current value; a command that restored a remembered value would give
        // false.
        document->setFrameFlipX(false);
        stack->undo();
        QVERIFY(document->frameFlipX());
    }

    // The tenth rect is (10, 10) at 800 - 20 by 600 - 20, so 780 x 580 must be what remains of the
    // drag. Each call passes the crop from before the drag as its old value.
    void artboardDragIsOneStep()
    {
        auto document = makeDocument();
        DocumentCommandStack* stack = document->commandStack();
        const QRect before = document->captureModel()->currentSelection();
        for (int i = 1; i <= 10; ++i)
            stack->updateArtboardDimensions(before, QRect(i, i, 800 - 2 * i, 600 - 2 * i));
        QCOMPARE(stack->undoStack()->count(), 1);
        QCOMPARE(document->captureModel()->currentSelection(), QRect(10, 10, 780, 580));
        stack->undo();
        QCOMPARE(document->captureModel()->currentSelection(), before);
        // The session ends while the step is undone. After redo the step is on top of the stack
        // again, but an edit of the new session must go in beside it and not fold into it, hence
        // two steps.
        stack->endDragSession();
        stack->redo();
        stack->updateArtboardDimensions(before, QRect(0, 0, 100, 100));
        QCOMPARE(stack->undoStack()->count(), 2);
    }

    // Padding follows from the gap between the new bounds and the 800 x 600 crop at the origin.
    // Bounds starting at (-40, -30) give left 40 and top 30, and a width of 900 leaves 900 - 40 -
    // 800 = 60 on the right.
    void backgroundBoundsSetArtboardAndPadding()
    {
        auto document = makeDocument();
        DocumentCommandStack* stack = document->commandStack();
        BackgroundFill fill;
        fill.type = 0;
        document->setBackgroundFill(fill);
        const ArtboardRect artboardBefore = document->artboardRect();
        const QRect oldBounds(artboardBefore.x, artboardBefore.y, artboardBefore.width, artboardBefore.height);
        stack->updateBackgroundBounds(oldBounds, QRect(-20, -30, 900, 700));
        stack->updateBackgroundBounds(oldBounds, QRect(-40, -30, 900, 700));
        QCOMPARE(stack->undoStack()->count(), 1);
        QCOMPARE(document->artboardRect().x, -40);
        QCOMPARE(document->artboardRect().width, 900);
        // A bounds edit replaces position and size only; the rest of the ArtboardRect has to be
        // carried over.
        QCOMPARE(document->artboardRect().maxValue, artboardBefore.maxValue);
        QCOMPARE(document->paddingLeft(), 40);
        QCOMPARE(document->paddingTop(), 30);
        QCOMPARE(document->paddingRight(), 900 - 40 - 800);
        stack->undo();
        QCOMPARE(document->artboardRect(), artboardBefore);
        // The crop starts at x = 0, so the left padding equals the distance by which the artboard
        // reaches into negative x.
        QCOMPARE(document->paddingLeft(), -artboardBefore.x);
    }

    // The background stays at (-100, -100) with 1000 x 800 while the crop moves by (50, 20), so
    // the padding absorbs the move: left 50 + 100 = 150, top 20 + 100 = 120, right 900 - 850 = 50.
    // Undo puts the crop back at the origin, where the left padding is 100.
    void cropMovesWithinAFixedBackground()
    {
        auto document = makeDocument();
        DocumentCommandStack* stack = document->commandStack();
        const QRect background(-100, -100, 1000, 800);
        stack->repositionCrop(QRect(0, 0, 800, 600), QRect(50, 20, 800, 600), background);
        QCOMPARE(document->captureModel()->currentSelection(), QRect(50, 20, 800, 600));
        QCOMPARE(document->artboardRect().x, -100);
        QCOMPARE(document->artboardRect().width, 1000);
        QCOMPARE(document->paddingLeft(), 150);
        QCOMPARE(document->paddingTop(), 120);
        QCOMPARE(document->paddingRight(), 50);
        // The flag has to be clear once the command has run, since the document outlives the
        // command and later edits would otherwise meet it still set.
        QVERIFY(!document->suppressArtboardSync());
        stack->undo();
        QCOMPARE(document->captureModel()->currentSelection(), QRect(0, 0, 800, 600));
        QCOMPARE(document->paddingLeft(), 100);
    }

    void resetArtboardRestoresTheCapture()
    {
        auto document = makeDocument();
        DocumentCommandStack* stack = document->commandStack();
        // Crop, padding and fill are all moved away from their defaults first, so the reset has
        // something to change in each. The left padding of 0 also checks that undo brings back a
        // zero rather than the default of 75.
        document->captureModel()->updateCurrentSelection(100, 50, 300, 200);
        document->setPaddingTop(10);
        document->setPaddingLeft(0);
        BackgroundFill fill;
        fill.type = 2;
        document->setBackgroundFill(fill);
        const ArtboardRect artboard = document->artboardRect();

        stack->resetArtboard();
        QCOMPARE(document->captureModel()->currentSelection(), QRect(0, 0, 800, 600));
        QCOMPARE(document->paddingTop(), 75);
        QCOMPARE(document->paddingLeft(), 75);
        QCOMPARE(document->backgroundFill(), BackgroundFill());
        // A default fill shows no background, so the artboard is as wide as the crop, 800, and the
        // padding of 75 is not added.
        QCOMPARE(document->artboardRect().width, 800);

        stack->undo();
        QCOMPARE(document->captureModel()->currentSelection(), QRect(100, 50, 300, 200));
        QCOMPARE(document->paddingTop(), 10);
        QCOMPARE(document->paddingLeft(), 0);
        QCOMPARE(document->backgroundFill(), fill);
        QCOMPARE(document->artboardRect(), artboard);
    }

    // A document without a capture has no selection to go back to. The request must return without
    // pushing a step, which would otherwise be an undo entry that does nothing.
    void resetNeedsACapture()
    {
        Document document(nullptr);
        document.commandStack()->resetArtboard();
        QCOMPARE(document.commandStack()->undoStack()->count(), 0);
    }

    void titleAndDimensions()
    {
        auto document = makeDocument();
        DocumentCommandStack* stack = document->commandStack();
        const QString title = document->title();
        const QSize dimensions = document->dimensions();
        QSignalSpy titles(document.get(), &Document::titleChanged);
        // Setting the title it already has must not create a step. The spy is in place before this
        // call, so the later count of two signals also shows that nothing was emitted here.
        document->setTitle(title);
        QCOMPARE(stack->undoStack()->count(), 0);

        // Titles merge with titles and dimensions with dimensions, with no session involved, so
        // four calls leave two steps. The signal still fires for each title that is applied: two
        // for the edits and a third for the undo.
        document->setTitle(QStringLiteral("First"));
        document->setTitle(QStringLiteral("Second"));
        document->setDimensions(QSize(10, 20));
        document->setDimensions(QSize(30, 40));
        QCOMPARE(stack->undoStack()->count(), 2);
        QCOMPARE(titles.size(), 2);

        stack->undo();
        QCOMPARE(document->dimensions(), dimensions);
        QCOMPARE(document->title(), QStringLiteral("Second"));
        stack->undo();
        QCOMPARE(document->title(), title);
        QCOMPARE(titles.size(), 3);
        // Redo of the merged step goes straight to "Second"; "First" no longer exists as a state
        // of its own.
        stack->redo();
        QCOMPARE(document->title(), QStringLiteral("Second"));
    }

    void propertyCommandWithNegativeIdNeverMerges()
    {
        int value = 0;
        const auto get = [&value] { return value; };
        const auto set = [&value](const int& v) { value = v; };
        // An id of -1 is how a QUndoCommand says that it does not merge, and QUndoStack then never
        // calls mergeWith. Here mergeWith is called directly, so the command has to refuse by
        // itself even though both ids are equal.
        PropertyCommand<int> first(QStringLiteral("a"), get, set, 1, -1);
        PropertyCommand<int> second(QStringLiteral("b"), get, set, 2, -1);
        QVERIFY(!first.mergeWith(&second));
        PropertyCommand<int> merging(QStringLiteral("c"), get, set, 3, 5);
        PropertyCommand<int> next(QStringLiteral("d"), get, set, 4, 5);
        // With a shared id of 5 the first command takes over the new value of the second and keeps
        // its own old one: redo sets 4, never 3, and undo goes back to the 0 that the getter
        // reported.
        QVERIFY(merging.mergeWith(&next));
        merging.redo();
        QCOMPARE(value, 4);
        merging.undo();
        QCOMPARE(value, 0);
    }

    void timelineDragMergesPerSession_data()
    {
        QTest::addColumn<bool>("endSessions");
        QTest::addColumn<int>("steps");

        // The loop visits frames 1, 2 and 3. As one drag, undo goes back to frame 0; with the
        // session ended after each change, it goes back only from 3 to 2.
        QTest::newRow("one drag") << false << 1;
        QTest::newRow("separate steps") << true << 3;
    }

    void timelineDragMergesPerSession()
    {
        QFETCH(bool, endSessions);
        QFETCH(int, steps);

        auto document = makeMultiFrameDocument(4);
        DocumentCommandStack* stack = document->commandStack();
        for (int frame = 1; frame <= 3; ++frame) {
            document->setCurrentFrame(frame);
            if (endSessions)
                stack->endDragSession();
        }
        QCOMPARE(stack->undoStack()->count(), steps);
        // The spy is created after the edits, so its first entry belongs to the undo and carries
        // the frame that the undo went to.
        QSignalSpy frames(stack, &DocumentCommandStack::currentFrameChanged);
        stack->undo();
        QCOMPARE(frames.first().first().toInt(), steps == 1 ? 0 : 2);
        QCOMPARE(document->currentFrame(), steps == 1 ? 0 : 2);
        stack->redo();
        QCOMPARE(document->currentFrame(), 3);
    }

    void frameChangesWaitForFinalisedFrames_data()
    {
        QTest::addColumn<bool>("finalising");
        QTest::newRow("frames finalising") << true;
        QTest::newRow("frames finalised") << false;
    }

    // While a new capture's frames are being collapsed and stored the frame list may still change under a
    // frame change, so the stack drops it; other commands still go on the stack.
    void frameChangesWaitForFinalisedFrames()
    {
        QFETCH(bool, finalising);

        auto* capture = new CaptureModel;
        Document document(capture);
        capture->finalizeCaptureAndShowEditor(
            writeFrameFiles(*capture, {Qt::red, Qt::green, Qt::blue}, QSize(80, 60)));
        // Finalisation stays pending until beginPostCaptureWork has been called and its work is
        // done, which gives the pending case a stable state to check in.
        QVERIFY(capture->captureFinalizationPending());
        if (!finalising) {
            capture->beginPostCaptureWork();
            // QTRY_VERIFY keeps the event loop running while it waits, so queued results can
            // arrive and clear the pending state. Background work is waited for separately
            // afterwards.
            QTRY_VERIFY(!capture->captureFinalizationPending());
            QVERIFY(CaptureModel::waitForBackgroundWork());
        }
        QCOMPARE(capture->frameCount(), 3);
        // The document starts on the last of the three frames, so a request for frame 0 is a real
        // change and its absence from the stack can only come from the pending state.
        QCOMPARE(document.currentFrame(), 2);

        DocumentCommandStack* stack = document.commandStack();
        QSignalSpy frames(stack, &DocumentCommandStack::currentFrameChanged);
        stack->setCurrentFrame(0);
        QCOMPARE(stack->undoStack()->count(), finalising ? 0 : 1);
        QCOMPARE(document.currentFrame(), finalising ? 2 : 0);
        QCOMPARE(frames.count(), finalising ? 0 : 1);

        // The selection command goes on the stack in both cases, which makes the total 1 with the
        // frame change dropped and 2 with it accepted.
        stack->pushCommand(new SelectionCommand(stack, {}, {QStringLiteral("a")}));
        QCOMPARE(stack->undoStack()->count(), finalising ? 1 : 2);
        // The pending case still has its work outstanding. It is run to the end here so that it
        // does not go on while the document is being destroyed.
        if (finalising) {
            capture->beginPostCaptureWork();
            QTRY_VERIFY(!capture->captureFinalizationPending());
            QVERIFY(CaptureModel::waitForBackgroundWork());
        }
    }

    // A nudge is clamped to the frames there are: 2 + 5 stops at 3, the last of four, and 0 - 1
    // stays at 0. Without a capture there is no frame to move to, so the frame stays 0.
    void nudgeFrame_data()
    {
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("expected");

        QTest::newRow("before the first") << 4 << 0 << -1 << 0;
        QTest::newRow("past the last") << 4 << 2 << 5 << 3;
        QTest::newRow("one back") << 4 << 2 << -1 << 1;
        QTest::newRow("no capture") << 0 << 0 << 1 << 0;
    }

    void nudgeFrame()
    {
        QFETCH(int, frames);
        QFETCH(int, start);
        QFETCH(int, delta);
        QFETCH(int, expected);

        auto document = frames ? makeMultiFrameDocument(frames) : std::make_unique<Document>(nullptr);
        DocumentCommandStack* stack = document->commandStack();
        // The starting frame is set on the capture model and not through the stack, so reaching it
        // costs no undo step.
        if (frames)
            document->captureModel()->setCurrentFrame(start);
        stack->setCurrentFrame(start == 0 ? 0 : start);
        stack->nudgeFrame(delta);
        stack->nudgeFrame(0);
        // Asking for the frame already shown, nudging by zero and a nudge that the clamp brings
        // back to the start add no step. That leaves the one step of a nudge that really moved.
        QCOMPARE(stack->undoStack()->count(), expected == start ? 0 : 1);
        QCOMPARE(document->currentFrame(), expected);
    }

    // No session is ended between the calls, so frame changes from a drag would have folded into
    // one. Each nudge has to stay a step of its own: 0 to 1, 1 to 2 and 2 to 3.
    void nudgesNeverMergeIntoADrag()
    {
        auto document = makeMultiFrameDocument(4);
        DocumentCommandStack* stack = document->commandStack();
        stack->setCurrentFrame(1);
        stack->nudgeFrame(1);
        stack->nudgeFrame(1);
        QCOMPARE(stack->undoStack()->count(), 3);
    }

    // QUndoStack offers two commands for merging when their ids are equal, so a document property
    // must not share an id with another kind of command. Going through the meta-object brings
    // newly declared properties into the check without a change here.
    void documentPropertyIdsStayClearOfOtherKinds()
    {
        const QList<int> fixed{1, 2, 3, 8, 9, 14, 15, 16};
        const QMetaObject* meta = &Document::staticMetaObject;
        for (int i = 0; i < meta->propertyCount(); ++i) {
            // The command is built only to read its id, which comes from the property name. It is
            // never redone, so null pointers for document and stack are enough.
            const UpdateDocumentPropertyCommand command(nullptr, nullptr, QString::fromLatin1(meta->property(i).name()),
                                                        QVariant(), 1);
            // The property's name is the failure message, since the loop would otherwise not tell
            // which property caused the clash.
            QVERIFY2(!fixed.contains(command.id()), meta->property(i).name());
            QVERIFY(command.id() < 100 || command.id() > 2099);
        }
    }

    // Rows hold makers and not finished commands, because a command needs the document and stack
    // that exist only once the test body runs, and the body needs two separate commands of the
    // same kind. Session numbers are fixed at 1 so that the two belong together.
    void mergingChecksTheOtherKind_data()
    {
        QTest::addColumn<CommandMaker>("make");

        QTest::newRow("document property") << CommandMaker([](Document* d, DocumentCommandStack* s) {
            return new UpdateDocumentPropertyCommand(d, s, QStringLiteral("cornerRadius"), 3, 1);
        });
        // This form of PropertyCommand is given its old and new values along with a setter, an id
        // and a session, and has no getter. The setter builds a full ArtboardRect from the QRect
        // through artboardFrom.
        QTest::newRow("artboard") << CommandMaker([](Document* d, DocumentCommandStack*) {
            return new PropertyCommand<QRect>(
                QStringLiteral("artboard"), [d](const QRect& r) { d->setArtboardRect(artboardFrom(d, r)); }, QRect(),
                QRect(0, 0, 10, 10), CommandIds::ArtboardDimensions, 1);
        });
        QTest::newRow("crop") << CommandMaker([](Document* d, DocumentCommandStack* s) {
            return new RepositionCropCommand(d, s, {}, {0, 0, 10, 10}, {}, 1);
        });
        // The session command wraps a first edit, here a property change of the same session, so
        // merging is tried between two wrappers.
        QTest::newRow("artboard session") << CommandMaker([](Document* d, DocumentCommandStack* s) {
            auto* edit = new UpdateDocumentPropertyCommand(d, s, QStringLiteral("cornerRadius"), 3, 1);
            return new ArtboardSessionCommand(edit, 1);
        });
        QTest::newRow("frame") << CommandMaker([](Document*, DocumentCommandStack* s) {
            return new ChangeFrameCommand(s, 0, 1, 1);
        });
        QTest::newRow("selection") << CommandMaker([](Document*, DocumentCommandStack* s) {
            return new SelectionCommand(s, {}, {QStringLiteral("a")});
        });
        // The setter is applyTitle and not setTitle, because setTitle on the document goes through
        // the stack and would push another command.
        QTest::newRow("title") << CommandMaker([](Document* d, DocumentCommandStack*) {
            return new PropertyCommand<QString>(
                QStringLiteral("t"), [d] { return d->title(); }, [d](const QString& t) { d->applyTitle(t); },
                QStringLiteral("x"), 1);
        });
    }

    void mergingChecksTheOtherKind()
    {
        QFETCH(CommandMaker, make);

        auto document = makeDocument();
        // The commands are never pushed, so the test owns them itself. They are declared after the
        // document and thus destroyed before it, while the pointers they hold are still valid.
        std::unique_ptr<QUndoCommand> command(make(document.get(), document->commandStack()));
        // The foreign command reports the same id, so the id cannot tell the two apart. mergeWith
        // has to check the actual type; a plain cast would read members the other object does not
        // have.
        const ForeignCommand foreign(command->id());
        QVERIFY(!command->mergeWith(&foreign));
        // The counterpart to the refusal: a command that turned everything down would pass the
        // first check but fail here. It also shows that the refused merge left the command able to
        // merge.
        std::unique_ptr<QUndoCommand> sameKind(make(document.get(), document->commandStack()));
        QVERIFY(command->mergeWith(sameKind.get()));
    }

private:
    // The directory lasts as long as the test object and is removed by its destructor, so the
    // private folders remain usable through all the test functions.
    QTemporaryDir m_folders;
};

// Generates the main function that creates the application object and runs the private slots. The
// moc output is included after it because the Q_OBJECT class is defined in a source file and not
// in a header.
QTEST_MAIN(TestDocumentCommands)
#include "tst_documentcommands.moc"
