/*
 * Compares the editor's event bus, as the Qt meta-object describes it, with a table of written-out
 * signatures. initTestCase() loads the bus through a small QML object and keeps it in m_bus for
 * the other tests. signalDeclaration() finds each row exactly once, and declaresNothingElse()
 * checks that the number of signals equals the number of rows; only together do they prove that
 * the lists match. A new signal therefore needs a table row and a change to both counts of 87.
 */
#include "uitestsupport.h"

#include <QGuiApplication>
#include <QMetaMethod>
#include <QQmlEngine>
#include <QSet>
#include <QTest>

// The editor's event bus as its listeners see it: every signal with its argument names, order and types,
// and nothing else but showToast.
class TestEditorEvents : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this once before the other tests and skips them if it fails, so they can use
    // m_bus without a null check.
    void initTestCase();

    void signalDeclaration_data();
    void signalDeclaration();
    void declaresNothingElse();
    void showToastTakesFiveArguments();

private:
    // "name(Type argument, ...)" of a method of the bus.
    static QString signature(const QMetaMethod& method);

    // Members are destroyed in reverse order, so the directory given to usePrivateConfig()
    // outlives the engine declared after it.
    QTemporaryDir m_config;
    std::unique_ptr<QQmlEngine> m_engine;
    // Borrowed from the QML side and not deleted here; null until initTestCase() has run.
    QObject* m_bus = nullptr;
};

// Builds the text that the table rows are compared with, character by character: each type, one
// space, the argument name, and a comma and space between arguments. A signal without arguments
// gives "undoRequested()". Types appear under their C++ names, so a QML real reads double and a
// var reads QVariant.
QString TestEditorEvents::signature(const QMetaMethod& method)
{
    QStringList arguments;
    const QList<QByteArray> types = method.parameterTypes();
    const QList<QByteArray> names = method.parameterNames();
    // names.value(i) gives an empty name where at(i) would fail on a shorter list. An unnamed
    // argument then leaves a trailing space, which matches no row.
    for (int i = 0; i < types.size(); ++i)
        arguments.append(QString::fromLatin1(types.at(i) + ' ' + names.value(i)));
    return QString::fromLatin1(method.name()) + QLatin1Char('(') + arguments.join(QStringLiteral(", ")) + QLatin1Char(')');
}

void TestEditorEvents::initTestCase()
{
    // The private configuration is set up before the engine exists, so nothing the engine loads
    // can run ahead of it.
    QVERIFY(UiTest::usePrivateConfig(m_config));
    m_engine = UiTest::makeEngine();
    // The bus is reached by its QML name, so a throwaway object binds it to a property that C++
    // can read. The import and the name EditorEvents are thus part of what is tested.
    QObject* probe = UiTest::createFromQml(*m_engine, "import QtQml\nimport com.orvendale.components\n"
                                                      "QtObject { property QtObject bus: EditorEvents }\n");
    QVERIFY(probe);
    m_bus = probe->property("bus").value<QObject*>();
    QVERIFY(m_bus);
}

void TestEditorEvents::signalDeclaration_data()
{
    QTest::addColumn<QString>("expected");

    // Each row must be written exactly as signature() prints it, spaces included. The order of
    // rows has no effect, since every row is looked up by name.
    const QStringList table{
        // Tool selection
        "selectModeRequested()",
        "toolRequested(QString toolType)",
        "toolDeselected()",
        "toolPropertyDefaultRequested(QString propertyName, QVariant value)",
        "mediaImportRequested()",
        "mediaPasteRequested()",
        // Annotation creation
        "annotationAddRequested(QString type, QVariant properties)",
        "annotationStartRequested(QString type, QVariant properties)",
        "annotationActiveUpdateRequested(QVariant properties)",
        "annotationEndRequested()",
        "strokePointAdded(double x, double y)",
        "constrainedStrokeUpdated(double x1, double y1, double x2, double y2)",
        // Annotation edits
        "annotationRemoveRequested(QString annotationId)",
        "annotationUpdateRequested(QString annotationId, QVariant properties)",
        "annotationBatchUpdateRequested(QVariant annotationIds, QVariant properties)",
        "annotationControlPointUpdateRequested(QString annotationId, QString controlPointId, QPointF position)",
        "annotationBoundsUpdateRequested(QString annotationId, QRectF bounds, int source)",
        "annotationRotateRequested(QVariant annotationIds, double angleDegrees, double snapIncrement)",
        "annotationFlipRequested(QString annotationId, bool horizontal)",
        "bringToFrontRequested(QString annotationId)",
        "sendToBackRequested(QString annotationId)",
        "annotationMoveRequested(QVariant annotationIds, QPointF delta)",
        "annotationDragStarted(QString annotationId, QPointF startPos)",
        "annotationDragCompleted(QString annotationId)",
        // Frame, artboard and document
        "rotateFrameRequested(bool clockwise)",
        "flipFrameRequested(bool horizontal)",
        "resetArtboardRequested()",
        "documentPropertyUpdateRequested(QString propertyName, QVariant value)",
        "artboardRectEditRequested(QVariant newValue)",
        "artboardDragStarted(QRectF originalBounds)",
        "artboardBoundsUpdateRequested(QRectF originalBounds, QRectF newBounds)",
        "artboardBoundsCommitted(QRectF originalBounds, QRectF finalBounds)",
        "backgroundBoundsUpdateRequested(QRectF originalBounds, QRectF newBounds)",
        "backgroundBoundsCommitted(QRectF originalBounds, QRectF finalBounds)",
        "cropRepositionCommitted(QRectF originalCrop, QRectF newCrop, QRectF fixedBackground)",
        "cropRepositionDragEnded()",
        // Undo and redo
        "undoRequested()",
        "redoRequested()",
        // Selection
        "annotationClicked(QString annotationId, bool multiSelect)",
        "clearSelectionRequested()",
        "selectAllByTypeRequested(QString annotationType)",
        "backgroundClicked()",
        "selectionRectangleCompleted(QRectF selectionRect)",
        // Drag gestures
        "dragStarted(QPointF position)",
        "dragUpdated(QPointF startPoint, QPointF currentPoint, double distance)",
        "dragEnded(QPointF startPoint, QPointF endPoint)",
        "clicked(QPointF position)",
        "dragSessionEnded(int dragMode, QString targetId)",
        // Viewport
        "zoomRequested(double factor, QPointF anchor)",
        "setZoomRequested(double zoom, QPointF anchor)",
        "setZoomToLevelRequested(double zoom)",
        "zoomInRequested()",
        "zoomOutRequested()",
        "resetZoomRequested()",
        "panRequested(QPointF delta)",
        "setPanRequested(QPointF position)",
        "fitToViewRequested(double width, double height, double viewWidth, double viewHeight)",
        "fitToWindowRequested()",
        "resetViewRequested()",
        "centerOnSelectionRequested(QRectF selectionRect, double viewWidth, double viewHeight)",
        "viewportInitializationRequested()",
        "viewportSizeChanged(double width, double height)",
        // Canvas pointer input and cursor
        "canvasPressed(QPointF canvasPoint, int modifiers, int button)",
        "canvasPositionChanged(QPointF canvasPoint, bool pressed, int modifiers)",
        "canvasReleased(QPointF canvasPoint, int modifiers)",
        "canvasDoubleClicked(QPointF canvasPoint)",
        "canvasExited()",
        "canvasCanceled()",
        "cursorShapeRequested(int cursorShape)",
        // Editing, spotlights and the combined image
        "editRequested(QString annotationId)",
        "editFinished(QString annotationId, QString annotationType, QVariant value, bool canceled)",
        "canvasFocusRequested()",
        "spotlightMaskUpdated(QString annotationId, QRectF bounds, double angle, int shape, bool visible)",
        "spotlightMaskRemoved(QString annotationId)",
        "combinedImageChanged(QQuickItem* combinedImage)",
        // Colour
        "colorSelectorColorChanged(QColor newColor)",
        "colorPropertyValueChanged(QString propertyName, QColor newColor)",
        "addFavoriteColorRequested(QString hex)",
        "addToColorHistoryRequested(QString hex)",
        "eyedropperColorPicked(QColor newColor)",
        "colorControlsRequested()",
        // Export choices, popups, recognition and toasts
        "exportScaleChangeRequested(double newScale)",
        "exportFormatChangeRequested(QString newFormat)",
        "exportDpiChangeRequested(double newDpi)",
        "dismissPopupsRequested()",
        "ocrArtboardRequested()",
        "toastRequested(QString title, QString message, int state, int duration, QString dismissKey)",
    };
    // The set holds the part before the first bracket, so "zoomRequested(double factor, QPointF
    // anchor)" counts as zoomRequested. A row that repeats a name adds nothing towards the 87.
    QSet<QString> names;
    for (const QString& row : table)
        names.insert(row.section(QLatin1Char('('), 0, 0));
    QCOMPARE(names.size(), 87);
    for (const QString& row : table)
        QTest::newRow(qPrintable(row.section(QLatin1Char('('), 0, 0))) << row;
}

void TestEditorEvents::signalDeclaration()
{
    QFETCH(QString, expected);
    // The lookup uses the bare name, so a signal whose arguments have changed is still found and
    // the last comparison shows both signatures, rather than only reporting that it is missing.
    const QByteArray name = expected.section(QLatin1Char('('), 0, 0).toLatin1();
    const QMetaObject* metaObject = m_bus->metaObject();

    QList<QMetaMethod> found;
    // Starting at methodOffset() leaves out what the bus inherits, such as QObject's destroyed and
    // deleteLater. The loop gathers all methods of that name instead of stopping at the first,
    // which is how an overload is noticed.
    for (int i = metaObject->methodOffset(); i < metaObject->methodCount(); ++i) {
        if (metaObject->method(i).name() == name)
            found.append(metaObject->method(i));
    }
    // This check must also come before constFirst(), which needs a non-empty list; QCOMPARE leaves
    // the function when it fails.
    QCOMPARE(found.size(), 1);  // one declaration: a listener cannot pick the wrong overload
    QCOMPARE(found.constFirst().methodType(), QMetaMethod::Signal);
    QCOMPARE(signature(found.constFirst()), expected);
}

void TestEditorEvents::declaresNothingElse()
{
    const QMetaObject* metaObject = m_bus->metaObject();
    // Methods are split by kind: signals are only counted, as their names are checked row by row,
    // while slots and plain functions are kept by name. A property added in QML would raise the
    // count too, through its change signal.
    int signalCount = 0;
    QStringList others;
    for (int i = metaObject->methodOffset(); i < metaObject->methodCount(); ++i) {
        const QMetaMethod method = metaObject->method(i);
        if (method.methodType() == QMetaMethod::Signal)
            ++signalCount;
        else
            others.append(QString::fromLatin1(method.name()));
    }
    // With every row found once, the count makes the table the whole list.
    QCOMPARE(signalCount, 87);
    // Comparing the whole list also catches a second showToast overload, which would appear as a
    // second entry.
    QCOMPARE(others, QStringList{QStringLiteral("showToast")});
    // No state: nothing a listener could read instead of the arguments.
    QCOMPARE(metaObject->propertyCount() - metaObject->propertyOffset(), 0);
}

void TestEditorEvents::showToastTakesFiveArguments()
{
    const QMetaObject* metaObject = m_bus->metaObject();
    // indexOfMethod() matches the full normalised signature, without spaces or argument names, and
    // gives -1 if there is none. Untyped QML parameters show up as QVariant.
    const int index = metaObject->indexOfMethod("showToast(QVariant,QVariant,QVariant,QVariant,QVariant)");
    QVERIFY(index >= 0);
    // Callers pass these by position, so the order counts: state comes before duration, as in
    // toastRequested.
    QCOMPARE(metaObject->method(index).parameterNames(),
             (QList<QByteArray>{"title", "message", "state", "duration", "dismissKey"}));
}

// This main creates the application object before any test runs, so it exists when initTestCase()
// builds the engine.
QTEST_MAIN(TestEditorEvents)
#include "tst_editorevents.moc"
