#include "annotationfactory.h"
#include "annotationtesthelpers.h"
#include "rectangleannotation.h"

#include <QCborArray>
#include <QCborMap>
#include <QSignalSpy>
#include <QRegularExpression>
#include <QTest>

#include <limits>
#include <memory>

namespace {

using AnnotationTestHelpers::cborMap;
using AnnotationTestHelpers::storedValues;

// An annotation with one control point that keeps the base behaviour of every optional operation.
class PinAnnotation : public Annotation
{
public:
    QString type() const override { return QStringLiteral("pin"); }
    AnnotationSpec spec() const override { return {}; }
    QList<ControlPoint> getControlPoints() const override
    {
        if (!hasPoint)
            return {};
        ControlPoint pin;
        pin.id = QStringLiteral("pin");
        pin.position = QPointF(4, 5);
        return {pin};
    }
    void onControlPointChanged(const QString& id) override { changedIds.append(id); }
    bool containsPoint(const QPointF&, double) const override { return false; }
    bool intersectsRect(const QRectF&) const override { return false; }

    bool hasPoint = true;
    QStringList changedIds;
};

RectangleAnnotation* customisedRectangle()
{
    auto* rectangle = new RectangleAnnotation();
    rectangle->setStartPoint(QPointF(3, 4));
    rectangle->setEndPoint(QPointF(30, 40));
    rectangle->setStrokeWidth(2.5);
    rectangle->setCornerStyle(RectangleAnnotation::Rounded);
    rectangle->setColor(QColor(10, 20, 30, 40));
    rectangle->setFillStyle(RectangleAnnotation::Filled);
    rectangle->setShadowEnabled(false);
    return rectangle;
}

} // namespace

class TestAnnotation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void writesTheDefaultRectangleExactly();
    void formHoldsOnlyTypeAndStoredProperties_data();
    void formHoldsOnlyTypeAndStoredProperties();
    void typeMismatchIsLoggedAndPropertiesApplied_data();
    void typeMismatchIsLoggedAndPropertiesApplied();
    void readingFallsBackPerValue_data();
    void readingFallsBackPerValue();
    void craftedValuesLeavePropertiesUnchanged();
    void propertiesHoldExactlyTheToolKeys();
    void boundingRectSpansControlPoints();
    void baseControlPointUpdate();
    void baseIgnoresBoundsResize();
    void anyPropertyChangedOnlyAfterFinalizing();
    void resizingNotifiesOnChange();
    void toleranceScales();
};

void TestAnnotation::initTestCase()
{
    AnnotationFactory::initialize();
}

void TestAnnotation::writesTheDefaultRectangleExactly()
{
    const RectangleAnnotation rectangle;
    const QCborMap expected = cborMap({
        {"type", "rectangle"},
        {"startPoint", QCborArray{0.0, 0.0}},
        {"endPoint", QCborArray{100.0, 100.0}},
        {"strokeWidth", 6.0},
        {"cornerStyle", 0},
        {"color", "#ffa2eaeb"},
        {"fillStyle", 0},
        {"shadowEnabled", true},
    });
    // The encoded bytes pin key order and the integer/double distinction.
    QCOMPARE(rectangle.toCbor().toCborValue().toCbor(), expected.toCborValue().toCbor());
}

void TestAnnotation::formHoldsOnlyTypeAndStoredProperties_data()
{
    QTest::addColumn<QString>("type");
    for (const QString& type : AnnotationFactory::instance()->registeredTypes())
        QTest::newRow(qPrintable(type)) << type;
}

void TestAnnotation::formHoldsOnlyTypeAndStoredProperties()
{
    QFETCH(QString, type);
    const std::unique_ptr<Annotation> annotation(AnnotationFactory::instance()->createAnnotation(type));
    const QCborMap form = annotation->toCbor();
    QCOMPARE(form.constBegin().key().toString(), QStringLiteral("type"));
    QCOMPARE(form.value(QStringLiteral("type")).toString(), type);
    for (const char* absent : {"properties", "resizing", "controlPoints", "objectName"})
        QVERIFY2(!form.contains(QLatin1String(absent)), absent);
}

void TestAnnotation::typeMismatchIsLoggedAndPropertiesApplied_data()
{
    QTest::addColumn<QCborValue>("storedType");
    QTest::addColumn<QString>("shownType");

    QTest::newRow("another type") << QCborValue("ellipse") << "ellipse";
    QTest::newRow("type not a text") << QCborValue(4) << "";
}

void TestAnnotation::typeMismatchIsLoggedAndPropertiesApplied()
{
    QFETCH(QCborValue, storedType);
    QFETCH(QString, shownType);
    const std::unique_ptr<RectangleAnnotation> rectangle(customisedRectangle());
    const QVariantMap before = storedValues(*rectangle);

    QTest::ignoreMessage(QtDebugMsg,
                         QRegularExpression(QStringLiteral("\\[Annotation\\] Type mismatch: expected \"rectangle\" got \"%1\"$")
                                                .arg(QRegularExpression::escape(shownType))));
    rectangle->fromCbor(cborMap({{"type", storedType}}));
    QCOMPARE(storedValues(*rectangle), before);

    QTest::ignoreMessage(QtDebugMsg,
                         QRegularExpression(QStringLiteral("\\[Annotation\\] Type mismatch: expected \"rectangle\" got \"%1\"$")
                                                .arg(QRegularExpression::escape(shownType))));
    rectangle->fromCbor(cborMap({{"type", storedType}, {"strokeWidth", 9.0}}));
    QCOMPARE(rectangle->strokeWidth(), 9.0);
}

void TestAnnotation::readingFallsBackPerValue_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QCborValue>("stored");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("empty colour text keeps the colour")
        << "color" << QCborValue("") << QVariant(QColor(10, 20, 30, 40));
    QTest::newRow("eight-digit colour with alpha") << "color" << QCborValue("#80112233")
                                                   << QVariant(QColor(0x11, 0x22, 0x33, 0x80));
    QTest::newRow("one-element point") << "startPoint" << QCborValue(QCborArray{7.0}) << QVariant(QPointF(0, 0));
    QTest::newRow("text for a double") << "strokeWidth" << QCborValue("5") << QVariant(0.0);
    QTest::newRow("integer 1 for a bool") << "shadowEnabled" << QCborValue(1) << QVariant(false);
    QTest::newRow("enum stored as 1.9") << "fillStyle" << QCborValue(1.9)
                                        << QVariant::fromValue(RectangleAnnotation::Filled);
    QTest::newRow("enum stored as text") << "cornerStyle" << QCborValue("Rounded")
                                         << QVariant::fromValue(RectangleAnnotation::Sharp);
}

void TestAnnotation::readingFallsBackPerValue()
{
    QFETCH(QString, property);
    QFETCH(QCborValue, stored);
    QFETCH(QVariant, expected);
    const std::unique_ptr<RectangleAnnotation> rectangle(customisedRectangle());
    rectangle->fromCbor(cborMap({{"type", "rectangle"}, {property, stored}}));
    QCOMPARE(rectangle->property(property.toLatin1()), expected);
}

void TestAnnotation::craftedValuesLeavePropertiesUnchanged()
{
    const std::unique_ptr<RectangleAnnotation> rectangle(customisedRectangle());
    const QVariantMap before = storedValues(*rectangle);
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double infinity = std::numeric_limits<double>::infinity();

    rectangle->fromCbor(cborMap({
        {"type", "rectangle"},
        {"startPoint", QCborArray{nan, 1.0}},
        {"endPoint", QCborArray{0.0, -infinity}},
        {"strokeWidth", infinity},
        {"cornerStyle", 2},
        {"fillStyle", -1.5},
        {"shadowEnabled", true},
    }));

    QVariantMap expected = before;
    expected.insert(QStringLiteral("shadowEnabled"), true);
    QCOMPARE(storedValues(*rectangle), expected);
}

void TestAnnotation::propertiesHoldExactlyTheToolKeys()
{
    const RectangleAnnotation rectangle;
    const QVariantMap properties = rectangle.properties();
    QStringList keys = properties.keys();
    keys.sort();
    QCOMPARE(keys, QStringList({"configurableProperties", "continuousDrawing", "controlPointVisibility", "cursor",
                                "defaultsGroup", "editable", "icon", "requiredPoints", "showBoundingBox", "tooltip"}));
    QCOMPARE(properties.value("tooltip"), QVariant("Draw Rectangle"));
    QCOMPARE(properties.value("icon"), QVariant("icons/rectangle.qml"));
    QCOMPARE(properties.value("cursor"), QVariant(2));
    QCOMPARE(properties.value("requiredPoints"), QVariant(2));
    QCOMPARE(properties.value("controlPointVisibility"), QVariant(0));
    QCOMPARE(properties.value("showBoundingBox"), QVariant(true));
    QCOMPARE(properties.value("editable"), QVariant(false));
    QCOMPARE(properties.value("continuousDrawing"), QVariant(false));
    QCOMPARE(properties.value("defaultsGroup"), QVariant("shape"));
}

void TestAnnotation::boundingRectSpansControlPoints()
{
    PinAnnotation empty;
    empty.hasPoint = false;
    QCOMPARE(empty.localBoundingRect(), QRectF(0, 0, 0, 0));

    PinAnnotation pin;
    QCOMPARE(pin.localBoundingRect(), QRectF(4, 5, 0, 0));

    RectangleAnnotation rectangle;
    rectangle.setStartPoint(QPointF(30, 40));
    rectangle.setEndPoint(QPointF(10, -5));
    QCOMPARE(rectangle.localBoundingRect(), QRectF(10, -5, 20, 45));
}

void TestAnnotation::baseControlPointUpdate()
{
    PinAnnotation pin;
    QSignalSpy updated(&pin, &Annotation::controlPointUpdated);

    QVERIFY(!pin.updateControlPoint(QStringLiteral("Pin"), QPointF(1, 1)));
    QCOMPARE(updated.count(), 0);
    QVERIFY(pin.changedIds.isEmpty());

    QVERIFY(pin.updateControlPoint(QStringLiteral("pin"), QPointF(1, 2)));
    QCOMPARE(pin.changedIds, QStringList{QStringLiteral("pin")});
    QCOMPARE(updated.count(), 1);
    QCOMPARE(updated.at(0).at(0).toString(), QStringLiteral("pin"));
    QCOMPARE(updated.at(0).at(1).toPointF(), QPointF(1, 2));
}

void TestAnnotation::baseIgnoresBoundsResize()
{
    PinAnnotation pin;
    QSignalSpy geometry(&pin, &Annotation::geometryChanged);
    QVERIFY(!pin.updateFromBounds(QRectF(0, 0, 10, 10)));
    QCOMPARE(geometry.count(), 0);
}

void TestAnnotation::anyPropertyChangedOnlyAfterFinalizing()
{
    RectangleAnnotation rectangle;
    QSignalSpy anyChanged(&rectangle, &Annotation::anyPropertyChanged);
    rectangle.setStrokeWidth(3.0);
    QCOMPARE(anyChanged.count(), 0);

    rectangle.finalizeCreation();
    rectangle.setStrokeWidth(4.0);
    QCOMPARE(anyChanged.count(), 1);
    rectangle.setStrokeWidth(4.0);
    QCOMPARE(anyChanged.count(), 1);
    rectangle.setColor(Qt::red);
    QCOMPARE(anyChanged.count(), 2);
    rectangle.setObjectName(QStringLiteral("named"));
    QCOMPARE(anyChanged.count(), 3);
    // startPointChanged and geometryChanged (the control points' notify signal) both report.
    rectangle.setStartPoint(QPointF(1, 1));
    QCOMPARE(anyChanged.count(), 5);
}

void TestAnnotation::resizingNotifiesOnChange()
{
    RectangleAnnotation rectangle;
    QSignalSpy resizing(&rectangle, &Annotation::resizingChanged);
    rectangle.setResizing(false);
    QCOMPARE(resizing.count(), 0);
    rectangle.setResizing(true);
    rectangle.setResizing(true);
    QCOMPARE(resizing.count(), 1);
    QVERIFY(rectangle.resizing());
}

void TestAnnotation::toleranceScales()
{
    const PinAnnotation pin;
    QCOMPARE(pin.getScaledTolerance(11.0, 2.5), 27.5);
}

QTEST_GUILESS_MAIN(TestAnnotation)
#include "tst_annotation.moc"
