/*
 * Checks how annotations are created through DocumentCommandStack, either in one call or as a
 * gesture. A gesture is started with startAddAnnotation, fed with property updates or stroke
 * points, and then ended or cancelled; however many updates it receives, it must come out as a
 * single undo step. Further tests cover the size limit for strokes, calls made in the wrong order,
 * unknown types and clearing the stack halfway through. A frame rotation often serves as an
 * unrelated step, to show that the undo history around a gesture stays usable.
 */
#include "annotationfactory.h"
#include "document.h"
#include "documentcommandstack.h"
#include "documenttestsupport.h"
#include "freehandannotation.h"
#include "gpuinfo.h"
#include "privateuserfolders.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <memory>

using DocumentTestSupport::makeDocument;

namespace {

// Unlike a fixture with ready-made annotations, this one starts with an empty document, so
// whatever a test finds there it has created itself.
struct Fixture
{
    std::unique_ptr<Document> document = makeDocument();
    DocumentCommandStack* stack = document->commandStack();

    int steps() const { return stack->undoStack()->count(); }
    // The cast gives null for an annotation that isn't freehand. The callers use the result
    // unchecked, so they must pass the id of an existing pen or highlight stroke.
    FreehandAnnotation* stroke(const QString& id) const
    {
        return qobject_cast<FreehandAnnotation*>(document->getAnnotation(id));
    }
    // The largest extent of a stroke being drawn, from the same texture limit as the safe size.
    double strokeLimit(const QString& id) const
    {
        const double size = stroke(id)->getFreehandOptions().size;
        // Dividing by the pixel ratio turns device pixels into logical units, and a margin that
        // grows with the stroke size is taken off on both sides. With a texture limit of 16384, a
        // ratio of 1 and a size of 10, that is 13107.2 - 2 * 47 = 13013.2.
        return GPUInfo::instance()->maxTextureSize() * 0.8 / qGuiApp->devicePixelRatio() - 2 * (size * 0.5 + 42);
    }
};

}

class TestAnnotationCreation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(usePrivateUserFolders(m_folders));
        AnnotationFactory::initialize();
    }

    // Follows a gesture from start to redo. The third argument is the selection from before, which
    // undo requests again, while ending and redoing request the new annotation.
    void gestureIsOneStepThatSelects()
    {
        Fixture f;
        QSignalSpy started(f.stack, &DocumentCommandStack::addAnnotationStarted);
        QSignalSpy ended(f.stack, &DocumentCommandStack::addAnnotationEnded);
        QSignalSpy selection(f.stack, &DocumentCommandStack::selectionChangeRequested);
        const QString id = f.stack->startAddAnnotation(QStringLiteral("arrow"), {}, {QStringLiteral("previous")});
        QVERIFY(!id.isEmpty());
        QCOMPARE(started.first().first().toString(), id);
        // While the gesture is open, undo must be unavailable; it would otherwise act on a
        // half-finished step.
        QVERIFY(!f.stack->undoStack()->canUndo());
        for (int i = 1; i <= 3; ++i)
            f.stack->updateActiveAnnotation({{QStringLiteral("endPoint"), QPointF(i * 10, i * 20)}});
        f.stack->endAddAnnotation();

        QCOMPARE(ended.first().first().toString(), id);
        QCOMPARE(f.steps(), 1);
        QCOMPARE(f.stack->undoStack()->undoText(), QStringLiteral("Create Arrow"));
        QCOMPARE(selection.last().first().toStringList(), QStringList{id});

        f.stack->undo();
        QVERIFY(!f.document->getAnnotation(id));
        QCOMPARE(selection.last().first().toStringList(), QStringList{QStringLiteral("previous")});
        f.stack->redo();
        // The three updates end at (30, 60). Redo restores that final point, not the empty
        // properties the gesture was started with.
        QCOMPARE(f.document->getAnnotationProperty(id, QStringLiteral("endPoint")).toPointF(), QPointF(30, 60));
        QCOMPARE(selection.last().first().toStringList(), QStringList{id});
    }

    // The undo text is made from the type name, with underscores turned into spaces and each word
    // capitalised: "sticky_note" becomes "Create Sticky Note".
    void undoTextNamesTheType_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("gesture");
        QTest::addColumn<QString>("text");

        QTest::newRow("gesture") << "rectangle" << true << "Create Rectangle";
        QTest::newRow("words of the type") << "sticky_note" << true << "Create Sticky Note";
        QTest::newRow("single click") << "counter" << false << "Create Counter";
    }

    void undoTextNamesTheType()
    {
        QFETCH(QString, type);
        QFETCH(bool, gesture);
        QFETCH(QString, text);

        Fixture f;
        QSignalSpy started(f.stack, &DocumentCommandStack::addAnnotationStarted);
        QSignalSpy ended(f.stack, &DocumentCommandStack::addAnnotationEnded);
        if (gesture) {
            f.stack->startAddAnnotation(type, {}, {});
            f.stack->endAddAnnotation();
        } else {
            f.stack->addAnnotation(type, {}, {});
        }
        QCOMPARE(f.stack->undoStack()->undoText(), text);
        QCOMPARE(f.steps(), 1);
        // Only a gesture announces a start. Both ways of adding announce the end once, so that is
        // the signal to listen to for a finished annotation.
        QCOMPARE(started.size(), gesture ? 1 : 0);
        QCOMPARE(ended.size(), 1);
        QCOMPARE(f.document->getAnnotationType(ended.first().first().toString()), type);
    }

    // Feeds in 200 points and expects one step. The point count and bounds are compared with those
    // from before the undo, not with 200, so the test doesn't fix how many points a stroke keeps.
    void freehandStrokeIsOneStep()
    {
        Fixture f;
        const QString id = f.stack->startAddAnnotation(QStringLiteral("pen"), {}, {});
        for (int i = 0; i < 200; ++i)
            f.stack->addStrokePointToActive(i, 40 * std::sin(i / 10.0));
        f.stack->endAddAnnotation();
        const int points = f.stroke(id)->pointCount();
        const QRectF bounds = f.stroke(id)->computeBounds();
        QVERIFY(points > 1);
        QCOMPARE(f.steps(), 1);

        f.stack->undo();
        QVERIFY(!f.document->getAnnotation(id));
        f.stack->redo();
        QCOMPARE(f.stroke(id)->pointCount(), points);
        QCOMPARE(f.stroke(id)->computeBounds(), bounds);
    }

    // A point is clamped so that the stroke's total extent stays within the limit on either axis,
    // measured from the points already there. In the third row x already spans 0 to 0.5, so the
    // new point can go no further left than 0.5 - 1 = -0.5, while y can go up to -1. A first point
    // has no extent yet and is kept wherever it is.
    void strokeStaysWithinTheTextureLimit_data()
    {
        QTest::addColumn<QList<QPointF>>("points");
        QTest::addColumn<QPointF>("lastPoint");

        // Given as multiples of the limit.
        QTest::newRow("first point is never clamped") << QList<QPointF>{{3, -2}} << QPointF(3, -2);
        QTest::newRow("far to the right") << QList<QPointF>{{0, 0}, {2, 0.5}} << QPointF(1, 0.5);
        QTest::newRow("far up and left") << QList<QPointF>{{0, 0}, {0.5, 0}, {-3, -3}} << QPointF(-0.5, -1);
        QTest::newRow("within the limit") << QList<QPointF>{{0, 0}, {0.25, 0.75}} << QPointF(0.25, 0.75);
    }

    void strokeStaysWithinTheTextureLimit()
    {
        QFETCH(QList<QPointF>, points);
        QFETCH(QPointF, lastPoint);

        Fixture f;
        const QString id = f.stack->startAddAnnotation(QStringLiteral("highlight"), {}, {});
        const double limit = f.strokeLimit(id);
        for (const QPointF& point : points)
            f.stack->addStrokePointToActive(point.x() * limit, point.y() * limit);
        // The data is a flat list with three numbers per point: x, y and a third value, which is
        // 0.5 when only a position was given. The last point is therefore read back from the end
        // of the list.
        const QVariantList data = f.stroke(id)->property("strokeData").toList();
        QCOMPARE(data.size(), points.size() * 3);
        QCOMPARE(data.at(data.size() - 3).toDouble(), lastPoint.x() * limit);
        QCOMPARE(data.at(data.size() - 2).toDouble(), lastPoint.y() * limit);
        QCOMPARE(data.last().toDouble(), 0.5);
    }

    // The expected edges lie half the limit to either side of zero. Clamping from one end, as for
    // freehand points, would leave the stroke lopsided.
    void constrainedStrokeIsClampedAboutItsOrigin()
    {
        Fixture f;
        const QString id = f.stack->startAddAnnotation(QStringLiteral("pen"), {}, {});
        const double half = f.strokeLimit(id) / 2;
        f.stack->setConstrainedStroke(-5000, 10, 5000, 0);
        const QRectF bounds = f.stroke(id)->computeBounds();
        QCOMPARE(bounds.left(), -half);
        QCOMPARE(bounds.right(), half);
    }

    // Cancelling must take the annotation away and leave the earlier frame rotation as the next
    // step to undo. The cancelled gesture is undone rather than erased, which is why its text
    // shows up as the redo text.
    void escapeCancelsTheGesture()
    {
        Fixture f;
        f.stack->rotateFrame(true);
        f.stack->setCurrentToolType(EditorTypes::ToolType::Arrow);
        const QString id = f.stack->startAddAnnotation(QStringLiteral("arrow"), {}, {});
        for (int i = 1; i <= 3; ++i)
            f.stack->updateActiveAnnotation({{QStringLiteral("endPoint"), QPointF(i, i)}});

        // Both handlers write to one list so that the order across two signals can be checked,
        // which separate spies wouldn't show: the removal has to come before the cancellation.
        QStringList events;
        connect(f.stack, &DocumentCommandStack::annotationRemoved, this,
                [&events](const QString& removed) { events << QStringLiteral("removed ") + removed; });
        connect(f.stack, &DocumentCommandStack::addAnnotationCancelled, this,
                [&events](const QString& cancelled) { events << QStringLiteral("cancelled ") + cancelled; });
        QSignalSpy hints(f.stack, &DocumentCommandStack::toolSwitchHint);
        f.stack->cancelAddAnnotation();

        QCOMPARE(events, QStringList({QStringLiteral("removed ") + id, QStringLiteral("cancelled ") + id}));
        QCOMPARE(hints.size(), 0);
        QVERIFY(!f.document->getAnnotation(id));
        QCOMPARE(f.stack->undoStack()->redoText(), QStringLiteral("Create Arrow"));
        QCOMPARE(f.stack->undoStack()->undoText(), QStringLiteral("Rotate Clockwise"));
        f.stack->undo();
        QCOMPARE(f.document->frameRotation(), 0);
    }

    // Starting a second gesture cancels the open one first. One step remains at the end because
    // pushing a new command onto a QUndoStack discards the undone ones, here the cancelled
    // rectangle.
    void secondStartCancelsTheFirst()
    {
        Fixture f;
        QSignalSpy cancelled(f.stack, &DocumentCommandStack::addAnnotationCancelled);
        const QString first = f.stack->startAddAnnotation(QStringLiteral("rectangle"), {}, {});
        const QString second = f.stack->startAddAnnotation(QStringLiteral("ellipse"), {}, {});
        f.stack->endAddAnnotation();
        QCOMPARE(cancelled.size(), 1);
        QCOMPARE(cancelled.first().first().toString(), first);
        QVERIFY(!f.document->getAnnotation(first));
        QCOMPARE(f.document->getAnnotationType(second), QStringLiteral("ellipse"));
        QCOMPARE(f.steps(), 1);
    }

    // Without an open gesture, ending, cancelling and updating must do nothing: no signal, no step
    // and no change to the rectangle that is already there. The second part makes stroke calls
    // during a rectangle gesture, which must be ignored without spoiling the gesture.
    void operationsWithoutAGestureChangeNothing()
    {
        Fixture f;
        const QString rectangle = f.document->addAnnotation(QStringLiteral("rectangle"), {});
        QSignalSpy ended(f.stack, &DocumentCommandStack::addAnnotationEnded);
        QSignalSpy cancelled(f.stack, &DocumentCommandStack::addAnnotationCancelled);
        f.stack->endAddAnnotation();
        f.stack->cancelAddAnnotation();
        f.stack->updateActiveAnnotation({{QStringLiteral("endPoint"), QPointF(5, 5)}});
        f.stack->addStrokePointToActive(1, 1);
        f.stack->setConstrainedStroke(0, 0, 1, 1);
        QCOMPARE(ended.size() + cancelled.size(), 0);
        QCOMPARE(f.steps(), 0);

        // A shape has no stroke to extend.
        f.stack->startAddAnnotation(QStringLiteral("rectangle"), {}, {});
        f.stack->addStrokePointToActive(1, 1);
        f.stack->setConstrainedStroke(0, 0, 1, 1);
        f.stack->endAddAnnotation();
        QCOMPARE(f.steps(), 1);
        QVERIFY(f.document->getAnnotation(rectangle));
    }

    void unknownTypeLeavesNoGestureOpen_data()
    {
        QTest::addColumn<bool>("gesture");

        QTest::newRow("gesture") << true;
        QTest::newRow("single click") << false;
    }

    // A failed start must not leave the stack waiting for an end. The rotation pushed first makes
    // this visible: a QUndoStack with an open macro reports that it can't undo, so canUndo being
    // true shows that nothing was left open. The arrow at the end shows that the next gesture
    // works normally.
    void unknownTypeLeavesNoGestureOpen()
    {
        QFETCH(bool, gesture);

        Fixture f;
        f.stack->rotateFrame(true);
        QSignalSpy ended(f.stack, &DocumentCommandStack::addAnnotationEnded);
        if (gesture)
            QVERIFY(f.stack->startAddAnnotation(QStringLiteral("hexagon"), {}, {}).isEmpty());
        else
            f.stack->addAnnotation(QStringLiteral("hexagon"), {}, {});
        QCOMPARE(ended.size(), 0);
        QVERIFY(f.stack->undoStack()->canUndo());
        QCOMPARE(f.stack->undoStack()->undoText(), QStringLiteral("Rotate Clockwise"));

        f.stack->undo();
        QCOMPARE(f.document->frameRotation(), 0);
        f.stack->startAddAnnotation(QStringLiteral("arrow"), {}, {});
        f.stack->endAddAnnotation();
        QCOMPARE(f.stack->undoStack()->undoText(), QStringLiteral("Create Arrow"));
    }

    // Clearing in mid-gesture drops the history but not the annotation, which stays in the
    // document without a step to undo it. The rotation afterwards can be undone, so the gesture no
    // longer holds the stack open.
    void clearDropsAnOpenGestureAndKeepsItsAnnotation()
    {
        Fixture f;
        const QString id = f.stack->startAddAnnotation(QStringLiteral("arrow"), {}, {});
        f.stack->clear();
        QVERIFY(f.document->getAnnotation(id));
        QCOMPARE(f.steps(), 0);
        f.stack->rotateFrame(true);
        QVERIFY(f.stack->undoStack()->canUndo());
    }

private:
    // Has to outlive the tests, since the directory is deleted together with this object.
    QTemporaryDir m_folders;
};

QTEST_MAIN(TestAnnotationCreation)
#include "tst_annotationcreation.moc"
