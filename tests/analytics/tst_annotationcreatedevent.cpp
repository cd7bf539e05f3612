#include "annotation.h"
#include "annotationcreatedevent.h"
#include "annotationfactory.h"

#include <QTest>

#include <memory>

namespace {

const QString kWritten = QStringLiteral("Call Dana about the contract");

}

class TestAnnotationCreatedEvent : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AnnotationFactory::initialize(); }

    void segmentation_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("present");
        QTest::newRow("text") << QStringLiteral("text") << QStringList{"fontSize", "color", "fontStyle"};
        QTest::newRow("sticky note") << QStringLiteral("sticky_note") << QStringList{"textAlignment"};
        QTest::newRow("rectangle") << QStringLiteral("rectangle") << QStringList{"strokeWidth", "color", "fillStyle"};
        QTest::newRow("pen") << QStringLiteral("pen") << QStringList{"strokeWidth", "color", "thinning"};
        QTest::newRow("counter") << QStringLiteral("counter") << QStringList{"size", "counterStyle"};
    }

    // The type and the inspector's properties go out; what the user wrote, geometry and the
    // constrained flag of an unconstrained stroke do not.
    void segmentation()
    {
        QFETCH(QString, type);
        QFETCH(QStringList, present);
        std::unique_ptr<Annotation> annotation(AnnotationFactory::instance()->createAnnotation(type));
        QVERIFY(annotation);
        if (annotation->metaObject()->indexOfProperty("text") >= 0)
            QVERIFY(annotation->setProperty("text", kWritten));

        const QVariantMap properties = AnnotationCreatedEvent::segmentation(*annotation);
        QCOMPARE(properties.value(QStringLiteral("type")).toString(), type);
        for (const QString& name : present)
            QVERIFY2(properties.contains(name), qPrintable(name));
        for (const char* absent : {"text", "startPoint", "endPoint", "constrained", "properties", "resizing"})
            QVERIFY2(!properties.contains(QLatin1String(absent)), absent);
        for (const QVariant& value : properties)
            QVERIFY(!value.toString().contains(QStringLiteral("Dana")));
    }

    void constrainedStrokeSaysSo()
    {
        std::unique_ptr<Annotation> pen(AnnotationFactory::instance()->createAnnotation(QStringLiteral("pen")));
        QVERIFY(pen->setProperty("constrained", true));
        const QVariantMap properties = AnnotationCreatedEvent::segmentation(*pen);
        QCOMPARE(properties.value(QStringLiteral("constrained")), QVariant(true));
    }
};

QTEST_MAIN(TestAnnotationCreatedEvent)
#include "tst_annotationcreatedevent.moc"
