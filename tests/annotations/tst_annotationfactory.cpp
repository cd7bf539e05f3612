/*
 * Checks the process-wide annotation registry: which type strings it knows, what object it builds
 * for each, and what it refuses. initTestCase fills the registry once and the later tests read
 * that same singleton, so a test that changed it would disturb those after it. Expected log lines
 * are announced with QTest::ignoreMessage before the call that prints them, and an announced line
 * that does not arrive fails the test, so the refusal tests check the warning as well as the
 * result.
 */
#include "annotationfactory.h"
#include "ellipseannotation.h"
#include "logger.h"
#include "rectangleannotation.h"

#include <QJSEngine>
#include <QRegularExpression>
#include <QTest>

#include <memory>

class TestAnnotationFactory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void createsEachBoxTypeByItsString_data();
    void createsEachBoxTypeByItsString();
    void everyRegisteredTypeCreatesItsOwnType();
    void unknownTypesGiveNothing_data();
    void unknownTypesGiveNothing();
    void refusesEmptyAndDuplicateRegistrations();
    void secondInitializeRegistersNothingNew();
    void propertiesComeFromATemporaryWithDefaults();
    void uiSingletonStaysNativelyOwned();
};

void TestAnnotationFactory::initTestCase()
{
    // The Registered line needs the Debug level, so the level is raised just around this call. The
    // Initialized line also gets through at Info: secondInitializeRegistersNothingNew expects it
    // after the level has been put back.
    Logger::s_logLevel = Logger::Debug;
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("\\[AnnotationFactory\\] Registered annotation type: rectangle$"));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("\\[AnnotationFactory\\] Initialized with \\d+ types$"));
    AnnotationFactory::initialize();
    Logger::s_logLevel = Logger::Info;
}

void TestAnnotationFactory::createsEachBoxTypeByItsString_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("className");

    QTest::newRow("rectangle") << "rectangle" << "RectangleAnnotation";
    QTest::newRow("ellipse") << "ellipse" << "EllipseAnnotation";
    QTest::newRow("spotlight") << "spotlight" << "SpotlightAnnotation";
    QTest::newRow("redact") << "redact" << "RedactAnnotation";
    QTest::newRow("media") << "media" << "MediaAnnotation";
}

void TestAnnotationFactory::createsEachBoxTypeByItsString()
{
    QFETCH(QString, type);
    QFETCH(QString, className);
    QVERIFY(AnnotationFactory::instance()->registeredTypes().contains(type));
    // The caller owns the new object, hence the unique_ptr. The null parent checked below matters
    // for that: a QObject parent would be a second owner.
    const std::unique_ptr<Annotation> annotation(AnnotationFactory::instance()->createAnnotation(type));
    QVERIFY(annotation);
    QCOMPARE(QString::fromLatin1(annotation->metaObject()->className()), className);
    QVERIFY(!annotation->parent());
}

void TestAnnotationFactory::everyRegisteredTypeCreatesItsOwnType()
{
    const AnnotationFactory* factory = AnnotationFactory::instance();
    QCOMPARE(factory->getRegisteredTypes(), factory->registeredTypes());
    for (const QString& type : factory->registeredTypes()) {
        const std::unique_ptr<Annotation> first(factory->createAnnotation(type));
        // Both objects stay alive together, because a freed first one could hand its address to
        // the second and make two separate objects look like one.
        const std::unique_ptr<Annotation> second(factory->createAnnotation(type));
        QCOMPARE(first->type(), type);
        QVERIFY(first.get() != second.get());
    }
}

void TestAnnotationFactory::unknownTypesGiveNothing_data()
{
    QTest::addColumn<QString>("type");
    QTest::newRow("case differs") << "Rectangle";
    QTest::newRow("empty") << "";
    QTest::newRow("tool name, not a type") << "highlighter";
}

void TestAnnotationFactory::unknownTypesGiveNothing()
{
    QFETCH(QString, type);
    // The type is escaped because it becomes part of a pattern. For the empty row the pattern
    // expects a pair of quotes with nothing between them.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("\\[AnnotationFactory\\] Unknown annotation type: \"%1\"$").arg(QRegularExpression::escape(type))));
    QVERIFY(!AnnotationFactory::instance()->createAnnotation(type));

    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("\\[AnnotationFactory\\] Cannot get properties for unregistered type: \"%1\"$").arg(QRegularExpression::escape(type))));
    QVERIFY(AnnotationFactory::instance()->getProperties(type).isEmpty());
}

void TestAnnotationFactory::refusesEmptyAndDuplicateRegistrations()
{
    AnnotationFactory* factory = AnnotationFactory::instance();
    const QStringList before = factory->registeredTypes();

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("\\[AnnotationFactory\\] Cannot register annotation with empty type string$")));
    QVERIFY(!factory->registerAnnotationType(QString(), [] { return new RectangleAnnotation(); }));

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("\\[AnnotationFactory\\] Annotation type \"rectangle\" is already registered$")));
    // This creator builds an ellipse under the name of the rectangle. If it replaced the
    // registered one, the list of names would still be equal, and the cast to RectangleAnnotation
    // at the end is what would fail.
    QVERIFY(!factory->registerAnnotationType(QStringLiteral("rectangle"), [] { return new EllipseAnnotation(); }));

    QCOMPARE(factory->registeredTypes(), before);
    const std::unique_ptr<Annotation> rectangle(factory->createAnnotation(QStringLiteral("rectangle")));
    QVERIFY(qobject_cast<RectangleAnnotation*>(rectangle.get()));
}

void TestAnnotationFactory::secondInitializeRegistersNothingNew()
{
    const QStringList before = AnnotationFactory::instance()->registeredTypes();
    // One announced message is used up by one match, so the repeated initialize needs one expected
    // warning per type already registered.
    for (const QString& type : before)
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("\\[AnnotationFactory\\] Annotation type \"%1\" is already registered$").arg(QRegularExpression::escape(type))));
    QTest::ignoreMessage(QtDebugMsg,
                         QRegularExpression(QStringLiteral("\\[AnnotationFactory\\] Initialized with %1 types$").arg(before.size())));
    AnnotationFactory::initialize();
    QCOMPARE(AnnotationFactory::instance()->registeredTypes(), before);
}

void TestAnnotationFactory::propertiesComeFromATemporaryWithDefaults()
{
    const QVariantMap properties = AnnotationFactory::instance()->getProperties(QStringLiteral("ellipse"));
    // A fresh ellipse supplies the expected map, so the factory must report class defaults and not
    // the state of some annotation in use.
    QCOMPARE(properties, EllipseAnnotation().properties());
    QCOMPARE(properties.size(), 10);
    const QVariantMap configurable = properties.value(QStringLiteral("configurableProperties")).toMap();
    QCOMPARE(configurable.value(QStringLiteral("strokeWidth")).toMap().value(QStringLiteral("default")), QVariant(6.0));
}

void TestAnnotationFactory::uiSingletonStaysNativelyOwned()
{
    QJSEngine engine;
    // A QML engine may delete singleton objects that it owns. This engine dies at the end of the
    // function while the factory instance lives on, so create() has to return the shared instance
    // marked as owned by C++.
    AnnotationFactory* factory = AnnotationFactory::create(nullptr, &engine);
    QCOMPARE(factory, AnnotationFactory::instance());
    QCOMPARE(QJSEngine::objectOwnership(factory), QJSEngine::CppOwnership);
}

QTEST_GUILESS_MAIN(TestAnnotationFactory)
#include "tst_annotationfactory.moc"
