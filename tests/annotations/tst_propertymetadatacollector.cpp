/*
 * Checks how the collector turns an object's designable properties into descriptor maps for an
 * inspector, keyed by property name. A descriptor joins the property's type and current value with
 * the Q_CLASSINFO entries named after the property, such as "shadow.min". Real annotations supply
 * the ordinary cases, and a purpose-built object supplies the remaining value types and malformed
 * entries. The stop meta object passed to the collector decides where in the class hierarchy
 * collection begins, and that class's own properties are included. Descriptors are compared as
 * whole maps, so a surplus key fails a test just as a missing one does.
 */
#include "artboardrect.h"
#include "backgroundfill.h"
#include "propertymetadatacollector.h"
#include "rectangleannotation.h"
#include "shadow.h"
#include "spotlightannotation.h"
#include "toggleoption.h"

#include <QTest>

namespace {

// Inspector metadata of every descriptor type, including malformed entries.
class Inspected : public QObject
{
    Q_OBJECT

    Q_CLASSINFO("alignment.displayName", "Align")
    Q_CLASSINFO("alignment.group", "text")
    Q_CLASSINFO("artboard.handler", "artboardRectEditRequested")
    Q_CLASSINFO("artboard.group", "artboard")
    Q_CLASSINFO("shadow.uiOrder", "not a number")
    Q_CLASSINFO("shadow.min", "low")
    Q_CLASSINFO("shadow.max", "")
    Q_CLASSINFO("shadow.group", "")
    Q_CLASSINFO("label.tooltip", "")
    Q_CLASSINFO("label.group", "")

    Q_PROPERTY(ToggleOption alignment MEMBER alignment)
    Q_PROPERTY(ArtboardRect artboard MEMBER artboard)
    Q_PROPERTY(Shadow shadow MEMBER shadow)
    Q_PROPERTY(BackgroundFill fill MEMBER fill)
    Q_PROPERTY(QPointF anchor MEMBER anchor)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(float scale MEMBER scale)
    Q_PROPERTY(QVariantList samples MEMBER samples)
    Q_PROPERTY(int hidden MEMBER hidden DESIGNABLE false)

public:
    // The indices are deliberately out of ascending order, so the expected currentValue of {2, 0}
    // shows that their order is kept. The second option has an empty group, which must still
    // appear in its descriptor.
    ToggleOption alignment{{2, 0},
                           {{QStringLiteral("Left"), QStringLiteral("icons/left.qml"), QStringLiteral("align")},
                            {QStringLiteral("Bold"), QStringLiteral("icons/bold.qml"), QString()}}};
    ArtboardRect artboard{0, 0, 800, 600, true, 4000};
    // The colour has an alpha of 0x30, which the descriptor's text form "#801020" leaves out; the
    // default entry still holds the full colour.
    Shadow shadow{40, 45.0, 12.0, 6.0, QColor(0x80, 0x10, 0x20, 0x30)};
    BackgroundFill fill;
    QPointF anchor{1, 2};
    QString label = QStringLiteral("x");
    // 1.5 is exact in float, so the comparison does not hinge on rounding.
    float scale = 1.5f;
    QVariantList samples;
    // Marked DESIGNABLE false above, so it must be missing from the collected descriptors.
    int hidden = 0;
};

// Builds an expected descriptor. QVariantMap sorts by key, so the order of the entries does not
// matter, and a repeated key would keep its last value.
QVariantMap descriptor(std::initializer_list<std::pair<QString, QVariant>> entries)
{
    QVariantMap result;
    for (const auto& [key, value] : entries)
        result.insert(key, value);
    return result;
}

// Builds the expected options of an enum property. Unlike the entries of a descriptor, these form
// a list, so they must be given in the order in which the collector lists the enum's keys.
QVariantList enumOptions(std::initializer_list<std::pair<QString, int>> keys)
{
    QVariantList options;
    for (const auto& [label, value] : keys)
        options.append(descriptor({{"label", label}, {"value", value}}));
    return options;
}

} // namespace

class TestPropertyMetadataCollector : public QObject
{
    Q_OBJECT

private slots:
    void describesTheDefaultRectangle_data();
    void describesTheDefaultRectangle();
    void describesEachValueType_data();
    void describesEachValueType();
    void groupsSelectByExactName();
    void stopMetaObjectSetsTheFirstProperty();
    void classInfoLookup();
};

void TestPropertyMetadataCollector::describesTheDefaultRectangle_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariantMap>("expected");

    // The numbers in class info are text, yet the descriptor holds them converted: min and max as
    // doubles and uiOrder as an integer. There is no group key here, because a property without a
    // group gets none rather than an empty one.
    QTest::newRow("strokeWidth") << "strokeWidth"
                                 << descriptor({{"type", "number"},
                                                {"default", 6.0},
                                                {"displayName", "Width"},
                                                {"tooltip", "Stroke width"},
                                                {"icon", "icons/stroke_width.qml"},
                                                {"min", 0.1},
                                                {"max", 40.0},
                                                {"uiOrder", 1}});
    // The default keeps the enum's own type, while the option values are plain integers. A reader
    // of the descriptor therefore has to match the two by numeric value.
    QTest::newRow("cornerStyle") << "cornerStyle"
                                 << descriptor({{"type", "enum"},
                                                {"options", enumOptions({{"Sharp", 0}, {"Rounded", 1}})},
                                                {"default", QVariant::fromValue(RectangleAnnotation::Sharp)},
                                                {"displayName", "Corners"},
                                                {"tooltip", "Corner style"},
                                                {"uiOrder", 2}});
    // The order for display comes from uiOrder, here 1, 2, 3, 90 and 100 over the five properties,
    // and not from the map, which is sorted by name.
    QTest::newRow("color") << "color"
                           << descriptor({{"type", "color"},
                                          {"default", QColor(0xA2, 0xEA, 0xEB)},
                                          {"displayName", "Color"},
                                          {"tooltip", "Annotation color"},
                                          {"uiOrder", 100}});
    QTest::newRow("fillStyle") << "fillStyle"
                               << descriptor({{"type", "enum"},
                                              {"options", enumOptions({{"Open", 0}, {"Filled", 1}})},
                                              {"default", QVariant::fromValue(RectangleAnnotation::Open)},
                                              {"displayName", "Fill"},
                                              {"tooltip", "Annotation fill style"},
                                              {"uiOrder", 3}});
    // The only one of the five rows with a group, which is passed on as written in the class info.
    QTest::newRow("shadowEnabled") << "shadowEnabled"
                                   << descriptor({{"type", "bool"},
                                                  {"default", true},
                                                  {"displayName", "Shadow"},
                                                  {"tooltip", "Enable drop shadow"},
                                                  {"icon", "icons/shadow.qml"},
                                                  {"uiOrder", 90},
                                                  {"group", "shadow"}});
}

void TestPropertyMetadataCollector::describesTheDefaultRectangle()
{
    QFETCH(QString, property);
    QFETCH(QVariantMap, expected);
    const RectangleAnnotation rectangle;
    // Stopping at Annotation keeps QObject's objectName out, so the collected names are exactly
    // the five below.
    const QVariantMap descriptors =
        PropertyMetadataCollector::collectDesignableProperties(&rectangle, &Annotation::staticMetaObject);
    QCOMPARE(descriptors.keys(),
             QStringList({"color", "cornerStyle", "fillStyle", "shadowEnabled", "strokeWidth"}));
    // An absent property would give an empty map here and so fail against any of the expected
    // descriptors.
    QCOMPARE(descriptors.value(property).toMap(), expected);
}

void TestPropertyMetadataCollector::describesEachValueType_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariantMap>("expected");

    // A second object with the same initial values as the one in the test. Its members serve as
    // expected defaults, which works because the values are compared by equality and not by
    // identity.
    const Inspected inspected;
    QTest::newRow("toggle group")
        << "alignment"
        << descriptor({{"type", "toggleGroup"},
                       {"currentValue", QVariantList{2, 0}},
                       {"options",
                        QVariantList{descriptor({{"label", "Left"}, {"icon", "icons/left.qml"}, {"group", "align"}}),
                                     descriptor({{"label", "Bold"}, {"icon", "icons/bold.qml"}, {"group", ""}})}},
                       {"default", QVariant::fromValue(inspected.alignment)},
                       {"displayName", "Align"},
                       {"group", "text"},
                       {"uiOrder", 999}});
    // The rectangle's fields are spread into the descriptor beside the default, which holds the
    // whole value. The handler key appears only where the class info names one. With no uiOrder
    // entry the order is 999, placing the property after those with smaller numbers.
    QTest::newRow("artboard with handler") << "artboard"
                                           << descriptor({{"type", "artboardRect"},
                                                          {"x", 0},
                                                          {"y", 0},
                                                          {"width", 800},
                                                          {"height", 600},
                                                          {"locked", true},
                                                          {"maxValue", 4000},
                                                          {"default", QVariant::fromValue(inspected.artboard)},
                                                          {"handler", "artboardRectEditRequested"},
                                                          {"group", "artboard"},
                                                          {"uiOrder", 999}});
    // Text that is no number becomes zero: "low" gives a min of 0.0 and "not a number" a uiOrder
    // of 0, which differs from the 999 of a missing entry. The empty max and group are dropped
    // altogether.
    QTest::newRow("shadow with malformed numbers") << "shadow"
                                                   << descriptor({{"type", "shadow"},
                                                                  {"opacity", 40},
                                                                  {"angle", 45.0},
                                                                  {"blur", 12.0},
                                                                  {"distance", 6.0},
                                                                  {"color", "#801020"},
                                                                  {"default", QVariant::fromValue(inspected.shadow)},
                                                                  {"min", 0.0},
                                                                  {"uiOrder", 0}});
    // Unlike the shadow and the artboard, a fill is not spread into single fields; its data is
    // reachable through the default alone.
    QTest::newRow("background fill") << "fill"
                                     << descriptor({{"type", "backgroundFill"},
                                                    {"default", QVariant::fromValue(inspected.fill)},
                                                    {"uiOrder", 999}});
    QTest::newRow("point") << "anchor"
                           << descriptor({{"type", "point"}, {"default", QPointF(1, 2)}, {"uiOrder", 999}});
    // The class info has an empty tooltip and an empty group for label, and an empty entry counts
    // as none.
    QTest::newRow("string, empty entries absent")
        << "label" << descriptor({{"type", "string"}, {"default", "x"}, {"uiOrder", 999}});
    // The type is "number" as for a double, but the default remains a float.
    QTest::newRow("float") << "scale" << descriptor({{"type", "number"}, {"default", 1.5f}, {"uiOrder", 999}});
    // A list has no descriptor type of its own and falls back to "variant", so a property of an
    // unlisted type is still described instead of being skipped.
    QTest::newRow("anything else") << "samples"
                                   << descriptor({{"type", "variant"}, {"default", QVariantList()}, {"uiOrder", 999}});
}

void TestPropertyMetadataCollector::describesEachValueType()
{
    QFETCH(QString, property);
    QFETCH(QVariantMap, expected);
    const Inspected inspected;
    const QVariantMap descriptors =
        PropertyMetadataCollector::collectDesignableProperties(&inspected, &QObject::staticMetaObject);
    // Checked apart from the rows, since no expected descriptor would reveal a property that
    // should not be there.
    QVERIFY(!descriptors.contains(QStringLiteral("hidden")));
    QCOMPARE(descriptors.value(property).toMap(), expected);
}

void TestPropertyMetadataCollector::groupsSelectByExactName()
{
    const Inspected inspected;
    // Only artboard carries this group; alignment has "text", and the other properties have an
    // empty group or none.
    QCOMPARE(PropertyMetadataCollector::collectPropertiesByGroup(&inspected, QStringLiteral("artboard"),
                                                                 &QObject::staticMetaObject)
                 .keys(),
             QStringList{QStringLiteral("artboard")});
    // An empty group name selects nothing, not even shadow and label, whose group entries are
    // empty. It is therefore no way to ask for the ungrouped properties.
    QVERIFY(PropertyMetadataCollector::collectPropertiesByGroup(&inspected, QString(), &QObject::staticMetaObject)
                .isEmpty());
    // The comparison is case-sensitive, so a capital letter is enough to miss the group.
    QVERIFY(PropertyMetadataCollector::collectPropertiesByGroup(&inspected, QStringLiteral("Artboard"),
                                                                &QObject::staticMetaObject)
                .isEmpty());

    const SpotlightAnnotation spotlight;
    const QVariantMap spotlightDescriptors =
        PropertyMetadataCollector::collectDesignableProperties(&spotlight, &Annotation::staticMetaObject);
    // The spotlight offers a single property from Annotation on, and its group comes through in
    // the same way for a real annotation.
    QCOMPARE(spotlightDescriptors.keys(), QStringList{QStringLiteral("shape")});
    QCOMPARE(spotlightDescriptors.value("shape").toMap().value("group"), QVariant("spotlight"));
}

void TestPropertyMetadataCollector::stopMetaObjectSetsTheFirstProperty()
{
    const Inspected inspected;
    // A null stop class yields nothing instead of meaning the whole hierarchy, so callers must
    // name the class to start from. A null object also gives an empty map.
    QVERIFY(PropertyMetadataCollector::collectDesignableProperties(&inspected, nullptr).isEmpty());
    QVERIFY(PropertyMetadataCollector::collectDesignableProperties(nullptr, &QObject::staticMetaObject).isEmpty());
    // The stop class's own properties take part: from QObject on, objectName is included.
    QVERIFY(PropertyMetadataCollector::collectDesignableProperties(&inspected, &QObject::staticMetaObject)
                .contains(QStringLiteral("objectName")));
    // Starting at the object's own class leaves out what it inherits.
    QVERIFY(!PropertyMetadataCollector::collectDesignableProperties(&inspected, &Inspected::staticMetaObject)
                 .contains(QStringLiteral("objectName")));
}

void TestPropertyMetadataCollector::classInfoLookup()
{
    // Class info comes back as the raw text; the conversion to a number seen in the descriptors
    // happens in the collector, not in this lookup.
    QCOMPARE(PropertyMetadataCollector::getClassInfo(&RectangleAnnotation::staticMetaObject,
                                                     QStringLiteral("strokeWidth.min")),
             QStringLiteral("0.1"));
    // Keys are case-sensitive. A miss returns an empty string, as does a null meta object below,
    // so a caller cannot tell an absent entry from an empty one by the result.
    QCOMPARE(PropertyMetadataCollector::getClassInfo(&RectangleAnnotation::staticMetaObject,
                                                     QStringLiteral("strokewidth.min")),
             QString());
    QCOMPARE(PropertyMetadataCollector::getClassInfo(nullptr, QStringLiteral("strokeWidth.min")), QString());
}

QTEST_GUILESS_MAIN(TestPropertyMetadataCollector)
#include "tst_propertymetadatacollector.moc"
