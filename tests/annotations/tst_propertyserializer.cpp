/*
 * Checks how an object's stored properties are written to a CBOR map and read back. A fixture with
 * one property of each kind goes through the serializer, either whole or narrowed to one property
 * by excluding the rest. Reading follows two rules that the tables keep apart: a value of the
 * wrong kind usually becomes a fallback that is assigned, while a number that is not finite or
 * does not fit its type leaves the property as it was. The helper functions for transforms and
 * rectangles are also called directly, since their results can differ from those seen through a
 * property.
 */
#include "annotationtesthelpers.h"
#include "artboardrect.h"
#include "backgroundfill.h"
#include "cborserializationutils.h"
#include "propertyserializer.h"
#include "shadow.h"
#include "toggleoption.h"
#include "variableaxes.h"

#include <QCborArray>
#include <QCborMap>
#include <QColor>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QTest>
#include <QTransform>

#include <limits>

// One stored property of every kind the encoding distinguishes.
class Fixture : public QObject
{
    Q_OBJECT

    Q_PROPERTY(Mode mode MEMBER mode)
    Q_PROPERTY(Options options READ options WRITE setOptions)
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(ToggleOption toggle MEMBER toggle)
    Q_PROPERTY(VariableAxes axes MEMBER axes)
    Q_PROPERTY(ArtboardRect artboard MEMBER artboard)
    Q_PROPERTY(Shadow shadow MEMBER shadow)
    Q_PROPERTY(BackgroundFill fill MEMBER fill)
    Q_PROPERTY(QPointF point MEMBER point)
    Q_PROPERTY(QSize size MEMBER size)
    Q_PROPERTY(QSizeF sizeF MEMBER sizeF)
    Q_PROPERTY(QRect rect MEMBER rect)
    Q_PROPERTY(QRectF rectF MEMBER rectF)
    Q_PROPERTY(QTransform transform MEMBER transform)
    Q_PROPERTY(double number MEMBER number)
    Q_PROPERTY(float single MEMBER single)
    Q_PROPERTY(bool flag MEMBER flag)
    Q_PROPERTY(int count MEMBER count)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QVariantList samples MEMBER samples)
    Q_PROPERTY(int transient MEMBER transient STORED false)
    Q_PROPERTY(int derived READ derived)

public:
    // The keys run from 0 to 2 without a gap, so 3 and -1 are the nearest values that the reader
    // has to refuse.
    enum Mode { First = 0, Second = 1, Third = 2 };
    Q_ENUM(Mode)
    enum Option { NoOption = 0x0, Bold = 0x1, Italic = 0x2 };
    // Declares the bits 1 and 2, so 3 is a valid combination although no single key has that
    // value, and 4 is not.
    Q_DECLARE_FLAGS(Options, Option)
    Q_FLAG(Options)

    int derived() const { return 7; }
    Options options() const { return m_options; }
    void setOptions(Options options) { m_options = options; }

    Mode mode = Second;
    // Red, green, blue, then alpha. The written text puts alpha first, giving "#78123456".
    QColor color = QColor(0x12, 0x34, 0x56, 0x78);
    // Only the indices are stored. The options belong to the object and have to survive a read
    // unchanged.
    ToggleOption toggle{{0, 2}, {{QStringLiteral("Left"), QStringLiteral("icons/left.qml"), QStringLiteral("align")}}};
    VariableAxes axes{110.0, 500.0, 12.0};
    ArtboardRect artboard{1, 2, 300, 200, true, 4096};
    // The colour is opaque because a shadow is written without alpha.
    Shadow shadow{50, 45.0, 10.0, 3.0, QColor(0x10, 0x20, 0x30)};
    BackgroundFill fill;
    QPointF point{1.5, -2.0};
    QSize size{3, 4};
    QSizeF sizeF{3.5, 4.5};
    QRect rect{10, 20, 30, 40};
    QRectF rectF{0.5, 1.5, 2.5, 3.5};
    QTransform transform = QTransform::fromTranslate(5, 6);
    double number = 2.5;
    float single = 0.25f;
    bool flag = true;
    int count = 9;
    QString text = QStringLiteral("hello");
    QVariantList samples{1.0, 2.0, 0.5};
    // Declared STORED false, so it must neither be written nor be changed by a map that contains
    // its name.
    int transient = 3;

private:
    Options m_options = Bold;
};

namespace {

using AnnotationTestHelpers::cborMap;

const QStringList kNoExclusions;

// Differs from a default fill in several fields and has one opaque and one half-transparent
// gradient colour, so the round trip fails if the alpha of a gradient colour is lost.
BackgroundFill gradientFill()
{
    BackgroundFill fill;
    fill.type = 1;
    fill.gradientColors = {QColor(Qt::red), QColor(0, 0, 255, 128)};
    fill.noiseScale = 2.0;
    fill.presetIndex = 3;
    fill.imageAssetId = QStringLiteral("asset-1");
    return fill;
}

// Writes a single property by naming all the others as exclusions. The loop may skip QObject's own
// properties because the serializer, given QObject as its stop class, does not write them either.
QCborMap writeOne(Fixture& fixture, const QString& name)
{
    QStringList others;
    const QMetaObject* meta = fixture.metaObject();
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        if (QString::fromLatin1(meta->property(i).name()) != name)
            others.append(QString::fromLatin1(meta->property(i).name()));
    }
    return PropertySerializer::serializeStoredProperties(&fixture, &QObject::staticMetaObject, others);
}

// Reads a map holding just this key. The other properties keep their values, since a missing key
// changes nothing.
void readOne(Fixture& fixture, const QString& name, const QCborValue& value)
{
    PropertySerializer::deserializeStoredProperties(&fixture, cborMap({{name, value}}), &QObject::staticMetaObject,
                                                    kNoExclusions);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

} // namespace

class TestPropertySerializer : public QObject
{
    Q_OBJECT

private slots:
    void writesEachKindInItsForm_data();
    void writesEachKindInItsForm();
    void walksStoredPropertiesInDeclarationOrder();
    void readsWrongKindsAsFallbacks_data();
    void readsWrongKindsAsFallbacks();
    void keepsPropertyForUnusableNumbers_data();
    void keepsPropertyForUnusableNumbers();
    void roundTripsEveryKind();
    void leavesMissingKeysAndIgnoresUnknownOnes();
    void nullObjectIsHarmless();
    void transformForm_data();
    void transformForm();
    void rectForm();
};

void TestPropertySerializer::writesEachKindInItsForm_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QCborValue>("expected");

    // Enums and flags are stored by number and not by key name, so renumbering the keys would
    // change the meaning of stored data.
    QTest::newRow("enum") << "mode" << QCborValue(1);
    QTest::newRow("flags") << "options" << QCborValue(1);
    QTest::newRow("colour with alpha") << "color" << QCborValue(QStringLiteral("#78123456"));
    // The fixture also has an option with label, icon and group, none of which appears in the
    // written value.
    QTest::newRow("toggle indices only") << "toggle" << QCborValue(QCborArray{0, 2});
    QTest::newRow("axes")
        << "axes" << QCborValue(cborMap({{"width", 110.0}, {"weight", 500.0}, {"opticalSize", 12.0}}));
    QTest::newRow("artboard") << "artboard"
                              << QCborValue(cborMap({{"x", 1},
                                                 {"y", 2},
                                                 {"width", 300},
                                                 {"height", 200},
                                                 {"locked", true},
                                                 {"maxValue", 4096}}));
    // An opaque "#102030" with six digits, in contrast to the colour property and the fill, which
    // write eight.
    QTest::newRow("shadow without alpha") << "shadow"
                                          << QCborValue(cborMap({{"opacity", 50},
                                                             {"angle", 45.0},
                                                             {"blur", 10.0},
                                                             {"distance", 3.0},
                                                             {"color", "#102030"}}));
    // A fill writes all its fields even when they have their default values, so the stored form
    // does not depend on the defaults of a later reader.
    QTest::newRow("default fill") << "fill"
                                  << QCborValue(cborMap({{"type", -1},
                                                     {"solidColor", "#ffd6e5ed"},
                                                     {"gradientColors", QCborArray()},
                                                     {"noiseScale", 1.0},
                                                     {"noiseIntensity", 1.0},
                                                     {"presetIndex", 0},
                                                     {"gradientGrain", 0.015},
                                                     {"gradientRotation", 0.0},
                                                     {"imageMode", 0},
                                                     {"imageAssetId", ""}}));
    // A point is a plain array, whereas sizes and rectangles are maps with named fields. The
    // reader accepts no map for a point.
    QTest::newRow("point") << "point" << QCborValue(QCborArray{1.5, -2.0});
    // QSize stores integers and QSizeF doubles. The byte comparison in the test tells 3 from 3.0.
    QTest::newRow("size") << "size" << QCborValue(cborMap({{"width", 3}, {"height", 4}}));
    QTest::newRow("sizeF") << "sizeF" << QCborValue(cborMap({{"width", 3.5}, {"height", 4.5}}));
    QTest::newRow("rect") << "rect" << QCborValue(cborMap({{"x", 10}, {"y", 20}, {"width", 30}, {"height", 40}}));
    QTest::newRow("rectF") << "rectF" << QCborValue(cborMap({{"x", 0.5}, {"y", 1.5}, {"width", 2.5}, {"height", 3.5}}));
    // The nine matrix elements go row by row, which puts the translation by (5, 6) at the seventh
    // and eighth places.
    QTest::newRow("transform") << "transform"
                               << QCborValue(QCborArray{1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 5.0, 6.0, 1.0});
    QTest::newRow("double") << "number" << QCborValue(2.5);
    // 0.25 is exact in both float and double, so widening it leaves the expected number unchanged.
    QTest::newRow("float") << "single" << QCborValue(0.25);
    QTest::newRow("bool") << "flag" << QCborValue(true);
    QTest::newRow("int") << "count" << QCborValue(9);
    QTest::newRow("string") << "text" << QCborValue(QStringLiteral("hello"));
    QTest::newRow("list, generic") << "samples" << QCborValue(QCborArray{1.0, 2.0, 0.5});
    // A property without a setter is still written, although reading cannot assign it.
    QTest::newRow("read-only") << "derived" << QCborValue(7);
}

void TestPropertySerializer::writesEachKindInItsForm()
{
    QFETCH(QString, property);
    QFETCH(QCborValue, expected);
    Fixture fixture;
    const QCborMap written = writeOne(fixture, property);
    // Ensures that the exclusions left exactly one key, so a property that failed to be excluded
    // cannot go unnoticed.
    QCOMPARE(written.keys(), QList<QCborValue>{property});
    // Compared through the encoded bytes: integers and doubles, and key order, must match.
    QCOMPARE(written.value(property).toCbor(), expected.toCbor());
}

void TestPropertySerializer::walksStoredPropertiesInDeclarationOrder()
{
    Fixture fixture;
    // Exclusions are case-sensitive: "color" is left out, while "Count" matches nothing and count
    // is still written.
    const QCborMap written = PropertySerializer::serializeStoredProperties(
        &fixture, &QObject::staticMetaObject, {QStringLiteral("color"), QStringLiteral("Count")});
    // QCborMap keeps its insertion order, so the keys show the order in which the serializer
    // walked the properties.
    QStringList keys;
    for (const QCborValue& key : written.keys())
        keys.append(key.toString());
    // Base to derived and top to bottom as declared, without color, which is excluded, and
    // transient, which is not stored. Moving a declaration changes the written bytes.
    QCOMPARE(keys, QStringList({"mode", "options", "toggle", "axes", "artboard", "shadow", "fill", "point", "size",
                                "sizeF", "rect", "rectF", "transform", "number", "single", "flag", "count", "text",
                                "samples", "derived"}));

    // A null stop class takes in the whole hierarchy, QObject's objectName included. The stored
    // flag still applies, so transient stays out.
    const QCborMap withObjectName = PropertySerializer::serializeStoredProperties(&fixture, nullptr, kNoExclusions);
    QVERIFY(withObjectName.contains(QStringLiteral("objectName")));
    QVERIFY(!withObjectName.contains(QStringLiteral("transient")));
}

void TestPropertySerializer::readsWrongKindsAsFallbacks_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QCborValue>("stored");
    QTest::addColumn<QVariant>("expected");

    // Supplies the initial values for the rows in which the property must stay unchanged.
    const Fixture initial;
    // Fractions are cut towards zero before the key is looked up: 1.9 gives 1, and -0.5 gives 0
    // and is accepted, whereas -1 is refused.
    QTest::newRow("enum from double truncates") << "mode" << QCborValue(1.9) << QVariant::fromValue(Fixture::Second);
    QTest::newRow("enum from -0.5 truncates to 0") << "mode" << QCborValue(-0.5) << QVariant::fromValue(Fixture::First);
    // Text counts as 0 even if it spells a number, so the result is First and not the initial
    // Second.
    QTest::newRow("enum from text is 0") << "mode" << QCborValue("2") << QVariant::fromValue(Fixture::First);
    QTest::newRow("flags combined") << "options" << QCborValue(3)
                                    << QVariant::fromValue(Fixture::Options(Fixture::Bold | Fixture::Italic));
    // Empty text and values that are not text leave a colour alone, but text that names no colour
    // is assigned as an invalid colour.
    QTest::newRow("colour from empty text unchanged") << "color" << QCborValue("") << QVariant(initial.color);
    QTest::newRow("colour from number unchanged") << "color" << QCborValue(5) << QVariant(initial.color);
    QTest::newRow("colour by name") << "color" << QCborValue("white") << QVariant(QColor(Qt::white));
    QTest::newRow("colour nonsense is invalid") << "color" << QCborValue("notacolour") << QVariant(QColor());
    // The array must have exactly two elements. Any other length, or a map, gives (0, 0) and
    // replaces the initial (1.5, -2).
    QTest::newRow("point from one element") << "point" << QCborValue(QCborArray{4.0}) << QVariant(QPointF(0, 0));
    QTest::newRow("point from three elements") << "point" << QCborValue(QCborArray{1, 2, 3}) << QVariant(QPointF(0, 0));
    QTest::newRow("point from map") << "point" << QCborValue(cborMap({{"x", 1}, {"y", 2}})) << QVariant(QPointF(0, 0));
    QTest::newRow("point from integers") << "point" << QCborValue(QCborArray{1, 2}) << QVariant(QPointF(1, 2));
    // With the right length, an element that is no number becomes 0 by itself and the other one is
    // still used.
    QTest::newRow("point with text element") << "point" << QCborValue(QCborArray{"a", 2.5})
                                             << QVariant(QPointF(0, 2.5));
    QTest::newRow("double from text") << "number" << QCborValue("5") << QVariant(0.0);
    QTest::newRow("double from null") << "number" << QCborValue(nullptr) << QVariant(0.0);
    QTest::newRow("double from integer") << "number" << QCborValue(4) << QVariant(4.0);
    QTest::newRow("float from double") << "single" << QCborValue(0.5) << QVariant(0.5f);
    // The largest finite float is still accepted; the refusals begin beyond it, as with 1e39.
    QTest::newRow("float at the top of its range") << "single" << QCborValue(double(std::numeric_limits<float>::max()))
                                                   << QVariant(std::numeric_limits<float>::max());
    // Only a CBOR boolean can give true. The fixture starts with true, so the expected false also
    // proves that the fallback was assigned.
    QTest::newRow("bool from integer 1") << "flag" << QCborValue(1) << QVariant(false);
    QTest::newRow("bool from text") << "flag" << QCborValue("true") << QVariant(false);
    // Truncated towards zero and not rounded, hence 2 and -2 and not 3 and -3.
    QTest::newRow("int from 2.9") << "count" << QCborValue(2.9) << QVariant(2);
    QTest::newRow("int from -2.9") << "count" << QCborValue(-2.9) << QVariant(-2);
    QTest::newRow("int from text") << "count" << QCborValue("12") << QVariant(0);
    QTest::newRow("string from number") << "text" << QCborValue(3) << QVariant(QString());
    // A value that is no map gives Qt's invalid size of -1 by -1, while a map that lacks a field
    // gives 0 for that field.
    QTest::newRow("size from array") << "size" << QCborValue(QCborArray{1, 2}) << QVariant(QSize(-1, -1));
    QTest::newRow("size missing height") << "size" << QCborValue(cborMap({{"width", 5}})) << QVariant(QSize(5, 0));
    QTest::newRow("sizeF from number") << "sizeF" << QCborValue(1) << QVariant(QSizeF(-1, -1));
    QTest::newRow("rect from array") << "rect" << QCborValue(QCborArray{}) << QVariant(QRect());
    // Missing y and width become 0 and a height of 2.7 is cut to 2, so nothing remains of the
    // initial rectangle.
    QTest::newRow("rect missing keys") << "rect" << QCborValue(cborMap({{"x", 3}, {"height", 2.7}}))
                                       << QVariant(QRect(3, 0, 0, 2));
    QTest::newRow("rectF from text") << "rectF" << QCborValue("x") << QVariant(QRectF(0, 0, 0, 0));
    // Any length other than nine gives the identity, which replaces the fixture's initial
    // translation.
    QTest::newRow("transform of eight") << "transform" << QCborValue(QCborArray{1, 0, 0, 0, 1, 0, 0, 0})
                                        << QVariant(QTransform());
    // The text stands in the seventh place, so only the horizontal shift falls to 0 while the
    // scale of 2 and the vertical shift of 3 are kept.
    QTest::newRow("transform with text element")
        << "transform" << QCborValue(QCborArray{2, 0, 0, 0, 2, 0, "x", 3, 1})
        << QVariant(QTransform(2, 0, 0, 0, 2, 0, 0, 3, 1));
    QTest::newRow("transform from map") << "transform" << QCborValue(QCborMap()) << QVariant(QTransform());

    // Starts from the initial value, because a value that is no array empties the indices but must
    // not touch the options.
    ToggleOption cleared = initial.toggle;
    cleared.indices.clear();
    QTest::newRow("toggle from number clears indices") << "toggle" << QCborValue(1) << QVariant::fromValue(cleared);
    ToggleOption picked = initial.toggle;
    // From the array {1.7, "x", 3}: 1.7 is cut to 1, the text becomes 0 and 3 is taken as it is.
    // An unusable element keeps its place in the list.
    picked.indices = {1, 0, 3};
    QTest::newRow("toggle keeps its options") << "toggle" << QCborValue(QCborArray{1.7, "x", 3})
                                              << QVariant::fromValue(picked);

    QTest::newRow("axes from number") << "axes" << QCborValue(1) << QVariant::fromValue(VariableAxes());
    // Fields fall back one by one: the text width gives 100 and the missing optical size 30, not
    // the fixture's 110 and 12.
    QTest::newRow("axes partial") << "axes" << QCborValue(cborMap({{"weight", 700}, {"width", "wide"}}))
                                  << QVariant::fromValue(VariableAxes{100.0, 700.0, 30.0});
    QTest::newRow("artboard from array")
        << "artboard" << QCborValue(QCborArray{}) << QVariant::fromValue(ArtboardRect());
    // A locked of 1 is no boolean and reads as false, and an absent maxValue becomes 8192 instead
    // of the fixture's 4096.
    QTest::newRow("artboard locked 1 and no maximum")
        << "artboard" << QCborValue(cborMap({{"width", 640}, {"locked", 1}}))
        << QVariant::fromValue(ArtboardRect{0, 0, 640, 0, false, 8192});
    QTest::newRow("shadow from number") << "shadow" << QCborValue(4) << QVariant::fromValue(Shadow());
    // Spells out the value that each field takes when its key is missing; none of them comes from
    // the fixture's own shadow.
    QTest::newRow("shadow from empty map") << "shadow" << QCborValue(QCborMap())
                                           << QVariant::fromValue(Shadow{20, 90.0, 20.0, 4.0, Qt::black});
    // Alpha is honoured on reading although the writer leaves it out, so eight-digit text is
    // accepted too.
    QTest::newRow("shadow colour with alpha read")
        << "shadow" << QCborValue(cborMap({{"color", "#80ff0000"}, {"opacity", 60}}))
        << QVariant::fromValue(Shadow{60, 90.0, 20.0, 4.0, QColor(255, 0, 0, 128)});
    QTest::newRow("fill from number") << "fill" << QCborValue(0) << QVariant::fromValue(BackgroundFill());
    BackgroundFill solid;
    solid.type = 0;
    solid.solidColor = Qt::red;
    QTest::newRow("fill partial") << "fill" << QCborValue(cborMap({{"type", 0}, {"solidColor", "#ff0000"}}))
                                  << QVariant::fromValue(solid);
    // The elements keep their CBOR kind, so 3.0 arrives as a double and 4 as a 64-bit integer.
    QTest::newRow("list generic") << "samples" << QCborValue(QCborArray{3.0, 4})
                                  << QVariant(QVariantList{3.0, qlonglong(4)});
}

void TestPropertySerializer::readsWrongKindsAsFallbacks()
{
    QFETCH(QString, property);
    QFETCH(QCborValue, stored);
    QFETCH(QVariant, expected);
    // A new fixture for each row, so every read starts from the known initial values.
    Fixture fixture;
    readOne(fixture, property, stored);
    QCOMPARE(fixture.property(property.toLatin1()), expected);
}

void TestPropertySerializer::keepsPropertyForUnusableNumbers_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QCborValue>("stored");

    // These rows hold numbers that cannot be represented. In contrast to the wrong kinds above, no
    // fallback may be assigned, as a zero would silently replace good data.
    QTest::newRow("enum beyond its keys") << "mode" << QCborValue(3);
    QTest::newRow("enum negative") << "mode" << QCborValue(-1);
    QTest::newRow("enum from NaN") << "mode" << QCborValue(kNaN);
    QTest::newRow("enum beyond int") << "mode" << QCborValue(qint64(1) << 33);
    // One undeclared bit is enough to refuse the value, while the combination 3 of declared bits
    // is read.
    QTest::newRow("flag bit not declared") << "options" << QCborValue(4);
    QTest::newRow("double NaN") << "number" << QCborValue(kNaN);
    QTest::newRow("double infinity") << "number" << QCborValue(-kInfinity);
    QTest::newRow("float infinity") << "single" << QCborValue(kInfinity);
    // 1e39 is finite as a double but exceeds the float maximum of about 3.4e38, so the check has
    // to be made against the target type.
    QTest::newRow("float beyond float range") << "single" << QCborValue(1e39);
    QTest::newRow("float beyond float range, negative") << "single" << QCborValue(-1e300);
    QTest::newRow("int from huge double") << "count" << QCborValue(1e20);
    QTest::newRow("int beyond int") << "count" << QCborValue(qint64(1) << 40);
    // One bad element discards the whole point; the usable 1.0 beside it is not applied.
    QTest::newRow("point with NaN") << "point" << QCborValue(QCborArray{kNaN, 1.0});
    QTest::newRow("sizeF with infinity") << "sizeF" << QCborValue(cborMap({{"width", kInfinity}}));
    QTest::newRow("size beyond int") << "size" << QCborValue(cborMap({{"width", 1e12}}));
    QTest::newRow("rect beyond int") << "rect" << QCborValue(cborMap({{"x", kNaN}}));
    QTest::newRow("rectF with NaN") << "rectF" << QCborValue(cborMap({{"height", kNaN}}));
    QTest::newRow("transform with infinity")
        << "transform" << QCborValue(QCborArray{1, 0, 0, 0, 1, 0, kInfinity, 0, 1});
    QTest::newRow("axes with NaN") << "axes" << QCborValue(cborMap({{"weight", kNaN}}));
    QTest::newRow("artboard beyond int") << "artboard" << QCborValue(cborMap({{"maxValue", 1e30}}));
    QTest::newRow("shadow with infinity") << "shadow" << QCborValue(cborMap({{"blur", kInfinity}}));
    // The type is valid by itself, yet the NaN in noiseScale means that no field of the fill
    // changes.
    QTest::newRow("fill with NaN") << "fill" << QCborValue(cborMap({{"type", 1}, {"noiseScale", kNaN}}));
    // The valid index 0 before the bad one must not be kept either, so the list is replaced as a
    // whole or left alone.
    QTest::newRow("toggle index beyond int") << "toggle" << QCborValue(QCborArray{0, 1e40});
    QTest::newRow("list with NaN") << "samples" << QCborValue(QCborArray{1.0, kNaN, 2.0});
}

void TestPropertySerializer::keepsPropertyForUnusableNumbers()
{
    QFETCH(QString, property);
    QFETCH(QCborValue, stored);
    Fixture fixture;
    // Taken before the read, so the comparison holds for whatever initial value the property has.
    const QVariant before = fixture.property(property.toLatin1());
    readOne(fixture, property, stored);
    QCOMPARE(fixture.property(property.toLatin1()), before);
}

void TestPropertySerializer::roundTripsEveryKind()
{
    Fixture source;
    // The values differ from those of a new fixture, so a property that was not restored shows up
    // in the comparison.
    source.mode = Fixture::Third;
    source.setOptions(Fixture::Italic);
    source.color = QColor(1, 2, 3, 4);
    source.toggle.indices = {2};
    source.axes = {75.0, 300.0, 14.0};
    source.artboard = {0, 0, 1920, 1080, false, 8192};
    // Opaque on purpose: a translucent shadow colour would come back without its alpha.
    source.shadow = {80, 180.0, 5.0, 1.0, QColor(9, 8, 7)};
    source.fill = gradientFill();
    source.point = {-3.25, 8.0};
    source.size = {0, 11};
    source.sizeF = {0.125, 99.0};
    source.rect = {-5, -6, 7, 8};
    source.rectF = {-0.5, 0.0, 10.0, 0.25};
    // Rotation with scaling fills four matrix elements with inexact fractions, which must come
    // back at full double precision.
    source.transform = QTransform().rotate(30).scale(2, 3);
    source.number = -1e-9;
    source.single = 3.5f;
    source.flag = false;
    source.count = -42;
    // Contains a letter outside ASCII to cover the text encoding.
    source.text = QStringLiteral("wörd");
    source.samples = {0.0, 1.0, -2.5};

    const QCborMap written = PropertySerializer::serializeStoredProperties(&source, &QObject::staticMetaObject,
                                                                           kNoExclusions);
    Fixture restored;
    // Only the indices are cleared. The options must stay, since they are not stored and the
    // comparison at the end covers the whole toggle value.
    restored.toggle.indices.clear();
    // Goes through encoded bytes and not just the map in memory, so anything the encoding would
    // alter is seen.
    const QCborMap reread = QCborValue::fromCbor(written.toCborValue().toCbor()).toMap();
    PropertySerializer::deserializeStoredProperties(&restored, reread, &QObject::staticMetaObject, kNoExclusions);

    const QMetaObject* meta = source.metaObject();
    // Walks the meta object instead of a list of names, so a property added to the fixture is
    // checked without a change here.
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (!property.isStored())
            continue;
        QCOMPARE(property.read(&restored), property.read(&source));
    }
}

void TestPropertySerializer::leavesMissingKeysAndIgnoresUnknownOnes()
{
    Fixture fixture;
    fixture.count = 5;
    // The map has no count, one name the fixture lacks, and a value for the read-only derived;
    // none of these may disturb the reading of text.
    const QCborMap stored = cborMap({{"text", "new"}, {"unknown", 1}, {"derived", 9}});
    PropertySerializer::deserializeStoredProperties(&fixture, stored, &QObject::staticMetaObject, kNoExclusions);
    QCOMPARE(fixture.text, QStringLiteral("new"));
    // Compared with 5 and not with the initial 9, so this also shows that a missing key does not
    // reset the property.
    QCOMPARE(fixture.count, 5);
    QCOMPARE(fixture.derived(), 7);

    // Exclusions apply to reading as well, and the stored flag blocks transient even when the map
    // supplies it.
    PropertySerializer::deserializeStoredProperties(&fixture, cborMap({{"text", "skipped"}, {"transient", 8}}),
                                                    &QObject::staticMetaObject, {QStringLiteral("text")});
    QCOMPARE(fixture.text, QStringLiteral("new"));
    QCOMPARE(fixture.transient, 3);
}

void TestPropertySerializer::nullObjectIsHarmless()
{
    // A null object gives an empty map when writing, and reading into one has to return without
    // effect. The stop class is null too, so neither argument is needed for that.
    QVERIFY(PropertySerializer::serializeStoredProperties(nullptr, nullptr, kNoExclusions).isEmpty());
    PropertySerializer::deserializeStoredProperties(nullptr, cborMap({{"count", 1}}), nullptr, kNoExclusions);
    QVERIFY(PropertySerializer::serializeAnnotation(nullptr).isEmpty());
}

void TestPropertySerializer::transformForm_data()
{
    QTest::addColumn<QCborArray>("array");
    QTest::addColumn<QTransform>("expected");

    // Fed row by row, as the uneven off-diagonal values 2 and 3 show: a reader that swapped rows
    // and columns would exchange them.
    QTest::newRow("nine numbers") << QCborArray{1.0, 2.0, 0.0, 3.0, 4.0, 0.0, 5.0, 6.0, 1.0}
                                  << QTransform(1, 2, 0, 3, 4, 0, 5, 6, 1);
    QTest::newRow("integers") << QCborArray{2, 0, 0, 0, 2, 0, 7, 8, 1} << QTransform(2, 0, 0, 0, 2, 0, 7, 8, 1);
    // Too few and too many elements are treated alike. Both give the identity and not a matrix
    // built from those present.
    QTest::newRow("eight") << QCborArray{2, 0, 0, 0, 2, 0, 7, 8} << QTransform();
    QTest::newRow("ten") << QCborArray{2, 0, 0, 0, 2, 0, 7, 8, 1, 0} << QTransform();
    // A null counts as 0 for its own place, like text does, and leaves the other eight numbers in
    // force.
    QTest::newRow("null element") << QCborArray{2, 0, 0, 0, 2, 0, QCborValue(nullptr), 8, 1}
                                  << QTransform(2, 0, 0, 0, 2, 0, 0, 8, 1);
    // A NaN gives the identity here, while reading the same kind of array into a property keeps
    // the property's previous transform.
    QTest::newRow("NaN element") << QCborArray{2, 0, 0, 0, 2, 0, kNaN, 8, 1} << QTransform();
}

void TestPropertySerializer::transformForm()
{
    QFETCH(QCborArray, array);
    QFETCH(QTransform, expected);
    QCOMPARE(CborSerializationUtils::deserializeTransform(array), expected);
    // Does not depend on the row: the identity is written in full as nine doubles and is not
    // shortened.
    QCOMPARE(CborSerializationUtils::serializeTransform(QTransform()),
             (QCborArray{1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0}));
}

void TestPropertySerializer::rectForm()
{
    const QCborMap written = CborSerializationUtils::serializeRect(QRect(10, 20, 30, 40));
    // Comparing the bytes fixes the order of the keys as well as the integer encoding.
    QCOMPARE(written.toCborValue().toCbor(),
             QCborValue(cborMap({{"x", 10}, {"y", 20}, {"width", 30}, {"height", 40}})).toCbor());
    QCOMPARE(CborSerializationUtils::deserializeRect(written), QRect(10, 20, 30, 40));
    // The fields are read one by one: 2.9 is cut to 2, and the text width and the missing x and
    // height become 0.
    QCOMPARE(CborSerializationUtils::deserializeRect(cborMap({{"y", 2.9}, {"width", "w"}})), QRect(0, 2, 0, 0));
    // QRect adds an edge and an extent before it takes one off: that sum must stay within int, for the
    // clamp's own bound (2^30) as for anything larger.
    for (const qint64 extreme : {qint64(1) << 30, qint64(INT_MAX), -(qint64(1) << 30), qint64(INT_MIN)}) {
        // The four extremes fit in an int, so it is their sum and not their range that matters:
        // 2^30 + 2^30 is 2^31, one more than INT_MAX.
        const QRect huge = CborSerializationUtils::deserializeRect(
            cborMap({{"x", extreme}, {"y", extreme}, {"width", extreme}, {"height", extreme}}));
        // Widened to 64 bits before adding, so that the check itself cannot overflow. The message
        // names the extreme that failed, which the loop would otherwise hide.
        QVERIFY2(qAbs(qint64(huge.x()) + huge.width()) <= INT_MAX, qPrintable(QString::number(extreme)));
        QVERIFY2(qAbs(qint64(huge.y()) + huge.height()) <= INT_MAX, qPrintable(QString::number(extreme)));
        // Limiting the size must not turn a large positive position into zero or a negative one,
        // nor a negative position into a positive one.
        QCOMPARE(huge.x() > 0, extreme > 0);
    }
}

QTEST_GUILESS_MAIN(TestPropertySerializer)
#include "tst_propertyserializer.moc"
