/*
 * Compares the constants of the PropertyTypes QML singleton with the type entry in the descriptors
 * that the C++ side produces. initTestCase() loads the singleton and makes one document and three
 * annotations, which all rows share. Each row names a constant and a property; descriptorOf()
 * fetches that property's descriptor by one of three routes, and the test compares the two kinds
 * as strings. A kind renamed on one side alone therefore fails its rows.
 */
#include "annotation.h"
#include "annotationfactory.h"
#include "document.h"
#include "documenttestsupport.h"
#include "propertymetadatacollector.h"
#include "uitestsupport.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QTest>

#include <memory>

// The property kinds that the tool options compare against are the ones that the native descriptors of
// real annotations and of a document carry.
class TestPropertyTypes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void kindMatchesTheDescriptor_data();
    void kindMatchesTheDescriptor();

private:
    QVariantMap descriptorOf(const QString& source, const QString& path, const QString& property) const;

    QTemporaryDir m_config;
    std::unique_ptr<QQmlEngine> m_engine;
    // Belongs to m_engine, so it is valid only as long as that engine.
    QObject* m_types = nullptr;
    std::unique_ptr<Document> m_document;
    QHash<QString, Annotation*> m_annotations;
};

void TestPropertyTypes::initTestCase()
{
    QVERIFY(UiTest::usePrivateConfig(m_config));
    AnnotationFactory::initialize();
    m_engine = UiTest::makeEngine();
    QObject* probe = UiTest::createFromQml(*m_engine, "import QtQml\nimport com.orvendale.components\n"
                                                      "QtObject { property QtObject types: PropertyTypes }\n");
    QVERIFY(probe);
    m_types = probe->property("types").value<QObject*>();
    QVERIFY(m_types);

    m_document = DocumentTestSupport::makeDocument();
    // These types are the keys under which rows name their annotation; a row for another type
    // needs it added here, or its lookup yields null.
    for (const QString& type : {QStringLiteral("arrow"), QStringLiteral("text"), QStringLiteral("counter")}) {
        Annotation* annotation = AnnotationFactory::instance()->createAnnotation(type);
        QVERIFY2(annotation, qPrintable(type));
        // The test object becomes the parent and deletes the annotations; the hash holds plain
        // pointers.
        annotation->setParent(this);
        m_annotations.insert(type, annotation);
    }
}

// "options": what the tool options list for an annotation; "group:<name>": the document's properties of
// that group; "direct": the descriptor of a property that no list offers.
QVariantMap TestPropertyTypes::descriptorOf(const QString& source, const QString& path, const QString& property) const
{
    // The cast gives both branches a common type, without which the conditional expression would
    // not compile.
    QObject* object = source == QLatin1String("document") ? static_cast<QObject*>(m_document.get())
                                                          : m_annotations.value(source);
    // This route looks the source up among the annotations, so it cannot be used with "document".
    if (path == QLatin1String("options"))
        return m_annotations.value(source)->properties().value(QStringLiteral("configurableProperties"))
            .toMap().value(property).toMap();
    if (path.startsWith(QLatin1String("group:")))
        return m_document->collectPropertiesByGroup(path.mid(6)).value(property).toMap();
    const QMetaObject* metaObject = object->metaObject();
    // The name is looked up in the meta-object, which finds declared properties only; for an
    // unknown name the index is -1 and the QMetaProperty is invalid.
    return PropertyMetadataCollector::extractPropertyMetadata(
        metaObject->property(metaObject->indexOfProperty(qPrintable(property))), metaObject, object);
}

void TestPropertyTypes::kindMatchesTheDescriptor_data()
{
    QTest::addColumn<QString>("constant");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("property");

    QTest::newRow("double") << "numberType" << "text" << "options" << "fontSize";
    QTest::newRow("counter size") << "numberType" << "counter" << "options" << "size";
    // An integer property is expected to carry the same kind as the floating-point ones above; the
    // QML side has one constant for numbers.
    QTest::newRow("int") << "numberType" << "document" << "direct" << "canvasWidth";
    QTest::newRow("colour") << "colorType" << "arrow" << "options" << "color";
    QTest::newRow("document colour") << "colorType" << "document" << "group:spotlight" << "spotlightColor";
    QTest::newRow("bool") << "boolType" << "arrow" << "options" << "shadowEnabled";
    QTest::newRow("string") << "stringType" << "document" << "direct" << "title";
    QTest::newRow("enumeration") << "enumType" << "arrow" << "options" << "style";
    QTest::newRow("editor enumeration") << "enumType" << "text" << "options" << "fontStyle";
    QTest::newRow("point") << "pointType" << "arrow" << "direct" << "startPoint";
    // A size has no constant of its own in this table and is expected under the general
    // variantType.
    QTest::newRow("size") << "variantType" << "document" << "direct" << "dimensions";
    QTest::newRow("toggle group") << "toggleGroupType" << "text" << "options" << "textAlignment";
    QTest::newRow("window chrome") << "toggleGroupType" << "document" << "group:artboard" << "windowChrome";
    QTest::newRow("artboard rectangle") << "artboardRectType" << "document" << "group:artboard" << "artboardRect";
    QTest::newRow("shadow") << "shadowType" << "document" << "group:artboard" << "artboardShadow";
    QTest::newRow("background fill") << "backgroundFillType" << "document" << "group:artboard" << "backgroundFill";
}

void TestPropertyTypes::kindMatchesTheDescriptor()
{
    QFETCH(QString, constant);
    QFETCH(QString, source);
    QFETCH(QString, path);
    QFETCH(QString, property);

    const QVariant kind = m_types->property(qPrintable(constant));
    // A misspelt constant reads as an invalid QVariant, whose string is empty. Without this check
    // it would match a descriptor that has no type entry.
    QVERIFY2(kind.isValid(), qPrintable(constant));
    const QVariantMap descriptor = descriptorOf(source, path, property);
    // Separates a property that was not found, reported as for example "text.fontSize", from one
    // with the wrong kind.
    QVERIFY2(!descriptor.isEmpty(), qPrintable(source + QLatin1Char('.') + property));
    QCOMPARE(descriptor.value(QStringLiteral("type")).toString(), kind.toString());
}

QTEST_MAIN(TestPropertyTypes)
#include "tst_propertytypes.moc"
