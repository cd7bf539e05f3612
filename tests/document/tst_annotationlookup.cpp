/*
 * Checks that AnnotationLookup turns an annotation id into the object a composition model holds
 * under it, and keeps that answer current. The tests fill a real document, point the lookup at its
 * model and id, then change the document through its command stack or destroy it. What the lookup
 * returns and how often annotationChanged fires are checked after each step.
 */
#include "annotationfactory.h"
#include "annotationlookup.h"
#include "documenttestsupport.h"

#include <QSignalSpy>
#include <QTest>

class tst_AnnotationLookup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AnnotationFactory::initialize(); }
    void findsTheId_data();
    void findsTheId();
    void followsRemovalAndUndo();
    void emptyWithoutAModel();
};

namespace {

QString addRectangle(Document& document)
{
    return document.addAnnotation(QStringLiteral("rectangle"), {{QStringLiteral("endPoint"), QPointF(20, 10)}});
}

}

void tst_AnnotationLookup::findsTheId_data()
{
    QTest::addColumn<QString>("annotationId");
    QTest::addColumn<bool>("found");

    // The real id exists only once the test has added its rectangle, so "added" stands for it here
    // and is swapped for the real one in the test.
    QTest::newRow("the annotation's id") << QStringLiteral("added") << true;
    QTest::newRow("an id the composition does not hold") << QStringLiteral("elsewhere") << false;
    QTest::newRow("no id") << QString() << false;
}

void tst_AnnotationLookup::findsTheId()
{
    QFETCH(QString, annotationId);
    QFETCH(bool, found);

    const auto document = DocumentTestSupport::makeDocument();
    const QString added = addRectangle(*document);
    AnnotationLookup lookup;
    lookup.setCompositionModel(document->compositionModel());
    lookup.setAnnotationId(annotationId == QLatin1String("added") ? added : annotationId);
    QCOMPARE(lookup.annotation(), found ? document->compositionModel()->getAnnotationObject(added) : nullptr);
}

// Undo puts a new object behind the removed id: the lookup notifies each change of object once.
void tst_AnnotationLookup::followsRemovalAndUndo()
{
    const auto document = DocumentTestSupport::makeDocument();
    const QString id = addRectangle(*document);
    AnnotationLookup lookup;
    lookup.setCompositionModel(document->compositionModel());
    lookup.setAnnotationId(id);
    QVERIFY(lookup.annotation());
    // Attached after the set-up, so the signals from setting the model and id are not counted.
    QSignalSpy changed(&lookup, &AnnotationLookup::annotationChanged);

    // Another annotation arriving must not notify, since the object behind the watched id stays
    // the same.
    addRectangle(*document);
    QCOMPARE(changed.size(), 0);

    document->commandStack()->removeAnnotations({id});
    QCOMPARE(changed.size(), 1);
    QCOMPARE(lookup.annotation(), nullptr);

    document->commandStack()->undo();
    QCOMPARE(changed.size(), 2);
    // Checked first because two null pointers would also pass the comparison that follows.
    QVERIFY(lookup.annotation());
    QCOMPARE(lookup.annotation(), document->compositionModel()->getAnnotationObject(id));
}

void tst_AnnotationLookup::emptyWithoutAModel()
{
    auto document = DocumentTestSupport::makeDocument();
    AnnotationLookup lookup;
    // The id is set before any model: the lookup has to remember it and resolve it when the model
    // arrives.
    lookup.setAnnotationId(addRectangle(*document));
    QCOMPARE(lookup.annotation(), nullptr);
    lookup.setCompositionModel(document->compositionModel());
    QVERIFY(lookup.annotation());

    QSignalSpy changed(&lookup, &AnnotationLookup::annotationChanged);
    // Destroys the document with its model while the lookup still points at it; the lookup must
    // drop both pointers.
    document.reset();
    QVERIFY(changed.size() >= 1);
    QCOMPARE(lookup.annotation(), nullptr);
    QCOMPARE(lookup.compositionModel(), nullptr);
}

QTEST_MAIN(tst_AnnotationLookup)
#include "tst_annotationlookup.moc"
