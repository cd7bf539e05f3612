/*
 * Checks Document's annotation calls from outside: a slot drives the document, then reads back
 * ids, properties, transforms, layers and the signals sent. Each slot builds its own document, so
 * slots share nothing but the private folders and the annotation factory, both set up once before
 * the rest. Where signals are counted, the spy is mostly attached after the setup, so that the
 * count covers only the calls under test. A slot ending in _data fills a table, and the slot of
 * the same name runs once for each row, fetching its columns by name.
 */
#include "annotation.h"
#include "annotationfactory.h"
#include "document.h"
#include "documenttestsupport.h"
#include "gpuinfo.h"
#include "privateuserfolders.h"
#include "toggleoption.h"
#include "transformhelper.h"

#include <QJSEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>


using DocumentTestSupport::makeDocument;

namespace {

// The two points may come in any order: controlPointReads passes a start that lies below its end.
QMap<QString, QVariant> corners(const QPointF& start, const QPointF& end)
{
    return {{QStringLiteral("startPoint"), start}, {QStringLiteral("endPoint"), end}};
}

// Takes braced pairs so that a nested map can be written inline. A repeated key would keep its
// last value, because insert overwrites.
QCborMap cbor(std::initializer_list<std::pair<QString, QCborValue>> entries)
{
    QCborMap map;
    for (const auto& [key, value] : entries)
        map.insert(key, value);
    return map;
}

// Reads only the translation terms and ignores rotation and scale, so fromTranslate(3, 4) gives
// (3, 4).
QPointF position(const QTransform& transform)
{
    return QPointF(transform.m31(), transform.m32());
}

}

class TestDocumentAnnotations : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the other slots and runs none of them if a check in it fails.
    // The factory has to be initialized here because later slots create annotations from type
    // names, both directly and through the document.
    void initTestCase()
    {
        QVERIFY(usePrivateUserFolders(m_folders));
        AnnotationFactory::initialize();
    }

    // Follows each entry of the property map to where it ends up: geometry and colour on the
    // annotation, the position in the composition that places it on the canvas.
    void addingFromATypeAndProperties()
    {
        auto document = makeDocument();
        QSignalSpy modified(document.get(), &Document::modifiedAtChanged);
        QMap<QString, QVariant> properties = corners({0, 0}, {40, 30});
        // Goes in as text but is read back below as a QColor equal to Qt::red, so a conversion has
        // to happen on the way in.
        properties.insert(QStringLiteral("color"), QStringLiteral("#ff0000"));
        properties.insert(QStringLiteral("position"), QPointF(120, 80));

        const QString first = document->addAnnotation(QStringLiteral("rectangle"), properties);
        const QString second = document->addAnnotation(QStringLiteral("counter"), {});
        QVERIFY(!first.isEmpty());
        QCOMPARE(modified.size(), 2);

        Annotation* annotation = document->getAnnotation(first);
        QCOMPARE(annotation->property("endPoint").toPointF(), QPointF(40, 30));
        QCOMPARE(annotation->property("color").value<QColor>(), QColor(Qt::red));
        // QObject::property also finds dynamic properties, so an invalid result proves that the
        // position was taken out of the map and not left on the annotation as a second, stale
        // copy.
        QVERIFY(!annotation->property("position").isValid());
        QCOMPARE(document->getAnnotationType(first), QStringLiteral("rectangle"));

        const AnnotationComposition* placed = document->getComposition(first);
        QCOMPARE(placed->transform, QTransform::fromTranslate(120, 80));
        // Layers count from 0 in the order of adding: the rectangle gets 0 and the counter gets 1.
        // A new composition is visible and has no frame ranges.
        QCOMPARE(placed->layer, 0);
        QVERIFY(placed->visible);
        QVERIFY(placed->frameRanges.isEmpty());
        QCOMPARE(document->getComposition(second)->layer, 1);
        QCOMPARE(document->getComposition(second)->transform, QTransform());
    }

    void positionEntry_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QPointF>("expected");
        QTest::newRow("point") << QVariant(QPointF(12.5, -3)) << QPointF(12.5, -3);
        // QPoint and QPointF are different variant types, so an integer point needs a row of its
        // own. Text that is no point falls back to the origin, and the annotation is still added.
        QTest::newRow("integer point") << QVariant(QPoint(7, 9)) << QPointF(7, 9);
        QTest::newRow("not a point") << QVariant(QStringLiteral("left")) << QPointF(0, 0);
    }

    void positionEntry()
    {
        QFETCH(QVariant, value);
        QFETCH(QPointF, expected);

        auto document = makeDocument();
        const QString id = document->addAnnotation(QStringLiteral("media"), {{QStringLiteral("position"), value}});
        // Compares the whole matrix, so a stray scale or rotation would fail as well as a wrong
        // offset.
        QCOMPARE(document->getAnnotationTransform(id), QTransform::fromTranslate(expected.x(), expected.y()));
        QVERIFY(!document->getAnnotation(id)->property("position").isValid());
    }

    // The corners are usable, which leaves the type name as the sole reason for the refusal.
    // Callers learn of it from the empty id.
    void addingAnUnknownTypeChangesNothing()
    {
        auto document = makeDocument();
        QSignalSpy modified(document.get(), &Document::modifiedAtChanged);
        // Watching the model's signal as well as its row count would also catch an annotation that
        // was inserted and then taken out again.
        QSignalSpy added(document->compositionModel(), &CompositionModel::annotationAdded);
        QVERIFY(document->addAnnotation(QStringLiteral("hologram"), corners({0, 0}, {1, 1})).isEmpty());
        QVERIFY(modified.isEmpty());
        QVERIFY(added.isEmpty());
        QCOMPARE(document->compositionModel()->rowCount(), 0);
    }

    // The converted column says whether a ToggleOption is expected. Where it is false, the value
    // must come back untouched and the last two columns are not looked at.
    void toggleGroupConversion_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("converted");
        QTest::addColumn<QVariantList>("indices");
        QTest::addColumn<QStringList>("labels"); // empty: the current options

        const QVariantMap option{{QStringLiteral("label"), QStringLiteral("A")}, {QStringLiteral("icon"), QStringLiteral("a.qml")}};
        QTest::newRow("indices only") << "textFormatting" << QVariant(QVariantMap{{"indices", QVariantList{1}}})
                                      << true << QVariantList{1} << QStringList{};
        // Three entries give two options: the map yields label "A", the bare string is dropped,
        // and the empty map stays as an option with an empty label. Without an indices key the
        // selection becomes empty.
        QTest::newRow("options only") << "textFormatting"
                                      << QVariant(QVariantMap{{"options", QVariantList{option, "plain", QVariantMap{}}}})
                                      << true << QVariantList{} << QStringList{"A", ""};
        // A number where a list belongs still converts, but to an empty selection and not to index
        // 2.
        QTest::newRow("indices not a list") << "textFormatting" << QVariant(QVariantMap{{"indices", 2}}) << true
                                            << QVariantList{} << QStringList{};
        QTest::newRow("number") << "textFormatting" << QVariant(5) << false << QVariantList{} << QStringList{};
        QTest::newRow("text") << "textFormatting" << QVariant(QStringLiteral("bold")) << false << QVariantList{}
                              << QStringList{};
        QTest::newRow("untyped") << "textFormatting" << QVariant() << false << QVariantList{} << QStringList{};
        // The property is declared but is not a toggle group, so the text passes through
        // unchanged.
        QTest::newRow("colour from text") << "color" << QVariant(QStringLiteral("#00ff00")) << false << QVariantList{}
                                          << QStringList{};
        QTest::newRow("undeclared") << "sparkle" << QVariant(QVariantMap{{"indices", QVariantList{1}}}) << false
                                    << QVariantList{} << QStringList{};
    }

    void toggleGroupConversion()
    {
        QFETCH(QString, property);
        QFETCH(QVariant, value);
        QFETCH(bool, converted);
        QFETCH(QVariantList, indices);
        QFETCH(QStringList, labels);

        auto document = makeDocument();
        // No document takes this annotation, so the unique_ptr has to free it.
        std::unique_ptr<Annotation> text(AnnotationFactory::instance()->createAnnotation(QStringLiteral("text")));
        const QVariant result = document->convertValueToPropertyType(text.get(), property, value);
        if (!converted) {
            QCOMPARE(result, value);
            return;
        }
        const ToggleOption option = result.value<ToggleOption>();
        QCOMPARE(option.indices, indices);
        // An empty label list stands for a value that brought no options; the result must then
        // carry those the annotation already has.
        if (labels.isEmpty()) {
            QCOMPARE(option.options, text->property("textFormatting").value<ToggleOption>().options);
        } else {
            QStringList actual;
            for (const OptionItem& item : option.options)
                actual << item.label;
            QCOMPARE(actual, labels);
        }
        // Without an annotation there is no property type to convert to, so even a value that was
        // converted above comes back as it was.
        QCOMPARE(document->convertValueToPropertyType(nullptr, property, value), value);
    }

    // Converts one script object twice with the same call, before and after the annotation is
    // bound to an engine; the binding alone changes the result.
    void toggleGroupFromAScriptObject()
    {
        auto document = makeDocument();
        Annotation* text = AnnotationFactory::instance()->createAnnotation(QStringLiteral("text"));
        QJSEngine engine;
        // The outer parentheses make the engine read an object literal; bare braces would be
        // parsed as a block.
        const QJSValue script = engine.evaluate(QStringLiteral("({indices: [2], options: [{label: 'L', group: 'g'}]})"));

        // Outside a script engine a script value gives an empty map.
        const ToggleOption unbound =
            document->convertValueToPropertyType(text, QStringLiteral("textFormatting"), QVariant::fromValue(script))
                .value<ToggleOption>();
        QVERIFY(unbound.indices.isEmpty());
        QCOMPARE(unbound.options.size(), text->property("textFormatting").value<ToggleOption>().options.size());

        // newQObject would otherwise hand an object without a parent to the engine's garbage
        // collector, and the delete at the end of this slot would then free it a second time.
        QJSEngine::setObjectOwnership(text, QJSEngine::CppOwnership);
        engine.newQObject(text);
        const ToggleOption bound =
            document->convertValueToPropertyType(text, QStringLiteral("textFormatting"), QVariant::fromValue(script))
                .value<ToggleOption>();
        QCOMPARE(bound.indices.size(), 1);
        // Script numbers arrive inside variants, so the index is compared as an int, whichever
        // numeric type the variant holds.
        QCOMPARE(bound.indices.first().toInt(), 2);
        QCOMPARE(bound.options.size(), 1);
        QCOMPARE(bound.options.first().label, QStringLiteral("L"));
        QCOMPARE(bound.options.first().group, QStringLiteral("g"));
        delete text;
    }

    // Removing an unknown id still emits modifiedAtChanged, so the count goes to 1 for "absent"
    // and to 2 for the real removal.
    void removing()
    {
        auto document = makeDocument();
        const QString id = document->addAnnotation(QStringLiteral("rectangle"), corners({0, 0}, {5, 5}));
        QSignalSpy modified(document.get(), &Document::modifiedAtChanged);

        document->removeAnnotation(QStringLiteral("absent"));
        QCOMPARE(modified.size(), 1);
        document->removeAnnotation(id);
        QCOMPARE(modified.size(), 2);
        QVERIFY(!document->getAnnotation(id));
        QCOMPARE(document->compositionModel()->rowCount(), 0);
    }

    void restoring_data()
    {
        QTest::addColumn<QCborMap>("composition");
        QTest::addColumn<QPointF>("expectedPosition");
        QTest::addColumn<int>("expectedLayer");

        AnnotationComposition stored;
        stored.layer = 7;
        stored.transform = QTransform::fromTranslate(3, 4);
        // With no stored composition, the position comes from the annotation's own data, (10, 20),
        // and the layer is the next free one: the two rectangles hold 0 and 1, so the arrow gets
        // 2.
        QTest::newRow("legacy position on top") << QCborMap() << QPointF(10, 20) << 2;
        // The annotation data still carries (10, 20) in this row, so (3, 4) and layer 7 show that
        // the stored composition takes precedence.
        QTest::newRow("stored composition wins") << stored.toCbor() << QPointF(3, 4) << 7;
    }

    void restoring()
    {
        QFETCH(QCborMap, composition);
        QFETCH(QPointF, expectedPosition);
        QFETCH(int, expectedLayer);

        auto document = makeDocument();
        document->addAnnotation(QStringLiteral("rectangle"), {});
        document->addAnnotation(QStringLiteral("rectangle"), {});
        // An annotation outside the document supplies the serialized data, so the restore reads
        // what toCbor really writes.
        std::unique_ptr<Annotation> source(AnnotationFactory::instance()->createAnnotation(QStringLiteral("arrow")));
        source->setProperty("endPoint", QPointF(50, 60));
        QCborMap data = source->toCbor();
        // One coordinate is an integer and the other a double, because CBOR keeps the two apart
        // and both must be read as numbers.
        data.insert(QStringLiteral("position"), cbor({{"x", 10}, {"y", 20.0}}));
        QSignalSpy modified(document.get(), &Document::modifiedAtChanged);

        document->restoreAnnotation(QStringLiteral("kept-id"), QStringLiteral("arrow"), data, composition);
        QCOMPARE(modified.size(), 1);
        QCOMPARE(document->getAnnotationProperty(QStringLiteral("kept-id"), QStringLiteral("endPoint")).toPointF(),
                 QPointF(50, 60));
        QCOMPARE(position(document->getAnnotationTransform(QStringLiteral("kept-id"))), expectedPosition);
        QCOMPARE(document->getComposition(QStringLiteral("kept-id"))->layer, expectedLayer);
        // Last in the order means on top. This holds in both rows, since 2 and 7 are each above
        // the rectangles' layers.
        QCOMPARE(document->getAnnotationOrder().last(), QStringLiteral("kept-id"));
    }

    // Each row has a single ground for refusal. The first asks for a rectangle under an id that
    // belongs to an ellipse, so a replacement would show in the type check at the end.
    void refusedRestoresChangeNothing_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("type");
        QTest::newRow("id in use") << "taken" << "rectangle";
        QTest::newRow("empty id") << "" << "rectangle";
        QTest::newRow("unknown type") << "fresh" << "hologram";
    }

    void refusedRestoresChangeNothing()
    {
        QFETCH(QString, id);
        QFETCH(QString, type);

        auto document = makeDocument();
        // Has to succeed before the spies are attached; it also shows that empty data and an empty
        // composition are enough for a restore.
        document->restoreAnnotation(QStringLiteral("taken"), QStringLiteral("ellipse"), {}, {});
        QSignalSpy modified(document.get(), &Document::modifiedAtChanged);
        QSignalSpy added(document->compositionModel(), &CompositionModel::annotationAdded);

        document->restoreAnnotation(id, type, {}, {});
        QVERIFY(modified.isEmpty());
        QVERIFY(added.isEmpty());
        QCOMPARE(document->getAllAnnotationIds(), QStringList({QStringLiteral("taken")}));
        QCOMPARE(document->getAnnotationType(QStringLiteral("taken")), QStringLiteral("ellipse"));
    }

    // The touches column says whether the call is expected to emit modifiedAtChanged, which is not
    // the same as the value having changed.
    void settingAProperty_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("touches");
        QTest::addColumn<QVariant>("expected");

        QTest::newRow("declared") << "strokeWidth" << QVariant(9.0) << true << QVariant(9.0);
        // Writing a read-only property counts as a modification although the type stays
        // "rectangle".
        QTest::newRow("read-only") << "type" << QVariant(QStringLiteral("ellipse")) << true
                                   << QVariant(QStringLiteral("rectangle"));
        // An undeclared name sends no signal and reads back as an invalid variant, so no dynamic
        // property was created either.
        QTest::newRow("undeclared") << "sparkle" << QVariant(1) << false << QVariant();
    }

    void settingAProperty()
    {
        QFETCH(QString, name);
        QFETCH(QVariant, value);
        QFETCH(bool, touches);
        QFETCH(QVariant, expected);

        auto document = makeDocument();
        const QString id = document->addAnnotation(QStringLiteral("rectangle"), {});
        QSignalSpy modified(document.get(), &Document::modifiedAtChanged);
        document->setAnnotationProperty(id, name, value);
        QCOMPARE(modified.size(), touches ? 1 : 0);
        QCOMPARE(document->getAnnotationProperty(id, name), expected);
        // The count must stay where the first call left it: an absent id adds no signal, unlike in
        // removeAnnotation.
        document->setAnnotationProperty(QStringLiteral("absent"), name, value);
        QCOMPARE(modified.size(), touches ? 1 : 0);
    }

    void controlPointEditsStayWithinTheSafeSize_data()
    {
        QTest::addColumn<QPointF>("target");
        QTest::addColumn<bool>("stands");
        // The limit is asked for at run time, so the second row lies 50 past it on any machine.
        // The rectangle starts at the origin, which makes the target's x its width.
        const double safe = GPUInfo::instance()->safeAnnotationSize();
        QTest::newRow("within") << QPointF(300, 200) << true;
        QTest::newRow("too wide") << QPointF(safe + 50, 200) << false;
    }

    void controlPointEditsStayWithinTheSafeSize()
    {
        QFETCH(QPointF, target);
        QFETCH(bool, stands);

        auto document = makeDocument();
        const QString id = document->addAnnotation(QStringLiteral("rectangle"), corners({0, 0}, {100, 100}));
        QSignalSpy modified(document.get(), &Document::modifiedAtChanged);
        document->updateAnnotationControlPoint(id, QStringLiteral("end"), target);
        // A refused edit is dropped whole, not clamped: the end point stays at (100, 100) and no
        // signal is sent.
        QCOMPARE(document->getAnnotationControlPointPosition(id, QStringLiteral("end")),
                 stands ? target : QPointF(100, 100));
        QCOMPARE(modified.size(), stands ? 1 : 0);
    }

    void controlPointReads()
    {
        auto document = makeDocument();
        const QString id = document->addAnnotation(QStringLiteral("rectangle"), corners({10, 40}, {30, 20}));
        const QString dot = document->addAnnotation(QStringLiteral("rectangle"), corners({5, 6}, {5, 6}));
        // The start is below the end, so the bounds are normalized: left 10, top 20, then 30 - 10
        // and 40 - 20 for the size. The control point itself keeps the raw (10, 40).
        QCOMPARE(document->getAnnotationBounds(id), QRectF(10, 20, 20, 20));
        // A shape without extent still reports where it is, which sets it apart from the null
        // rectangle of an absent id.
        QCOMPARE(document->getAnnotationBounds(dot), QRectF(5, 6, 0, 0));
        QCOMPARE(document->getAnnotationBounds(QStringLiteral("absent")), QRectF());
        QCOMPARE(document->getAnnotationControlPointPosition(id, QStringLiteral("start")), QPointF(10, 40));
        QCOMPARE(document->getAnnotationControlPointPosition(id, QStringLiteral("bend")), QPointF());
    }

    // Mirroring along one axis reverses the sense of rotation, so 30 degrees become -30, while the
    // centre has to stay where it was on the canvas.
    void flippingMirrorsTheRotation()
    {
        auto document = makeDocument();
        const QString id = document->addAnnotation(QStringLiteral("rectangle"), corners({0, 0}, {40, 20}));
        // The vertical flip is set first, so that toggling the horizontal one can be seen to leave
        // it alone.
        document->setAnnotationFlip(id, false, true);
        document->rotateAnnotation(id, 30);
        // (20, 10) is the middle of the 40 x 20 rectangle in its own coordinates.
        const QPointF centre = document->compositionModel()->toCanvasCoordinates(id, QPointF(20, 10));
        QSignalSpy modified(document.get(), &Document::modifiedAtChanged);

        document->toggleAnnotationFlip(id, true);
        bool flipX = false;
        bool flipY = false;
        document->getAnnotationFlip(id, flipX, flipY);
        QVERIFY(flipX);
        QVERIFY(flipY);
        QCOMPARE(qRound(TransformHelper::extractRotation(document->getAnnotationTransform(id))), -30);
        const QPointF after = document->compositionModel()->toCanvasCoordinates(id, QPointF(20, 10));
        // The rotation leaves tiny rounding errors, so the centre is compared with a tolerance and
        // the angle as a rounded number.
        QVERIFY(std::abs(after.x() - centre.x()) < 1e-9 && std::abs(after.y() - centre.y()) < 1e-9);
        // One toggle emits the signal twice, so listeners cannot take one signal for one user
        // action.
        QCOMPARE(modified.size(), 2);

        document->toggleAnnotationFlip(id, false);
        document->getAnnotationFlip(id, flipX, flipY);
        QVERIFY(flipX);
        QVERIFY(!flipY);
    }

    // For an absent id, moving and rotating return the identity transform, yet each still emits
    // modifiedAtChanged.
    void movesAndRotationsOfAnAbsentId()
    {
        auto document = makeDocument();
        QSignalSpy modified(document.get(), &Document::modifiedAtChanged);
        QCOMPARE(document->moveAnnotation(QStringLiteral("absent"), QPointF(5, 5)), QTransform());
        QCOMPARE(document->rotateAnnotation(QStringLiteral("absent"), 45), QTransform());
        QCOMPARE(modified.size(), 2);

        const QString id = document->addAnnotation(QStringLiteral("rectangle"), corners({0, 0}, {10, 10}));
        QCOMPARE(position(document->moveAnnotation(id, QPointF(5, 6))), QPointF(5, 6));
    }

    // Two media annotations share one asset, a third has an empty asset id and the rectangle has
    // none, so the result is a set holding just "asset-1".
    void referencedAssets()
    {
        auto document = makeDocument();
        document->addAnnotation(QStringLiteral("media"), {{QStringLiteral("assetId"), QStringLiteral("asset-1")}});
        const QString hidden =
            document->addAnnotation(QStringLiteral("media"), {{QStringLiteral("assetId"), QStringLiteral("asset-1")}});
        document->addAnnotation(QStringLiteral("media"), {{QStringLiteral("assetId"), QString()}});
        document->addAnnotation(QStringLiteral("rectangle"), {});
        // An empty order must not lose anything: all four ids, and the asset they refer to, are
        // still found afterwards.
        document->setAnnotationOrder({});

        QCOMPARE(document->getReferencedAssetIds(), QSet<QString>({QStringLiteral("asset-1")}));
        QCOMPARE(document->getAllAnnotationIds().size(), 4);
        QVERIFY(document->getAllAnnotationIds().contains(hidden));
    }

    void geometryChangesReachTheCommandStack()
    {
        auto document = makeDocument();
        const QString id = document->addAnnotation(QStringLiteral("rectangle"), corners({0, 0}, {10, 10}));
        QSignalSpy geometry(document->commandStack(), &DocumentCommandStack::annotationGeometryChanged);
        document->updateAnnotationControlPoint(id, QStringLiteral("end"), QPointF(20, 20));
        // The number of signals is left open; what counts is that at least one came and that the
        // last one names this annotation.
        QVERIFY(!geometry.isEmpty());
        QCOMPARE(geometry.last().first().toString(), id);
    }

private:
    // A member, so that the folder outlives every slot and is deleted with the test object.
    QTemporaryDir m_folders;
};

// Supplies a main that creates the application object before the slots run. The moc file is
// included after it because a Q_OBJECT class declared in a .cpp needs its generated code in the
// same unit.
QTEST_MAIN(TestDocumentAnnotations)
#include "tst_documentannotations.moc"
