/*
 * Pins the mapping between numeric tool types and their type strings, and the defaults and
 * equality of the small value types used by annotations. Qt Test runs a slot once for each row of
 * the slot of the same name ending in _data, so the two conversion tests are table-driven. The
 * forward table also checks the way back wherever a string exists. Every test builds its own
 * objects, so the order of the slots does not matter.
 */
#include "annotationspec.h"
#include "artboardrect.h"
#include "controlpoint.h"
#include "editortypes.h"
#include "shadow.h"
#include "toggleoption.h"
#include "variableaxes.h"

#include <QMetaProperty>
#include <QTest>

class TestEditorTypes : public QObject
{
    Q_OBJECT

private slots:
    void toolTypeToString_data();
    void toolTypeToString();
    void stringToToolType_data();
    void stringToToolType();
    void typeStringPropertiesInOrder();
    void valueTypeDefaults();
    void valueTypeEquality();
};

void TestEditorTypes::toolTypeToString_data()
{
    QTest::addColumn<int>("toolType");
    QTest::addColumn<QString>("typeString");

    // The position in the list is the tool number, so "pen" is 10 and "highlight" is 11. Numbers
    // 0, 7, 9 and 15 have no string; inserting an entry would shift all later ones.
    const QStringList strings = {"",     "arrow",     "line",      "text", "rectangle", "ellipse",
                                 "spotlight", "",     "redact",    "",     "pen",       "highlight",
                                 "media", "counter", "sticky_note", ""};
    for (int tool = 0; tool < strings.size(); ++tool)
        QTest::addRow("%d", tool) << tool << strings.at(tool);
    // The list ends at 15, so 16 is the first number above the range. Numbers outside it must give
    // an empty string.
    QTest::newRow("past the end") << 16 << "";
    QTest::newRow("negative") << -1 << "";
}

void TestEditorTypes::toolTypeToString()
{
    QFETCH(int, toolType);
    QFETCH(QString, typeString);
    QCOMPARE(EditorTypes::toolTypeToString(toolType), typeString);
    // Tools without a string cannot be converted back: 7 gives "", and "" gives 0.
    if (!typeString.isEmpty())
        QCOMPARE(EditorTypes::stringToToolType(typeString), toolType);
}

void TestEditorTypes::stringToToolType_data()
{
    QTest::addColumn<QString>("typeString");
    QTest::addColumn<int>("toolType");

    QTest::newRow("highlight") << "highlight" << 11;
    QTest::newRow("sticky note") << "sticky_note" << 14;
    QTest::newRow("highlighter is no type") << "highlighter" << 0;
    QTest::newRow("case-sensitive") << "Rectangle" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("tool without a type") << "select" << 0;
}

void TestEditorTypes::stringToToolType()
{
    QFETCH(QString, typeString);
    QFETCH(int, toolType);
    QCOMPARE(EditorTypes::stringToToolType(typeString), toolType);
}

void TestEditorTypes::typeStringPropertiesInOrder()
{
    EditorTypes types;
    const QMetaObject* meta = types.metaObject();
    QStringList values;
    // Starting at propertyOffset() skips the properties inherited from QObject, such as
    // objectName.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        QVERIFY(meta->property(i).isConstant());
        values.append(meta->property(i).read(&types).toString());
    }
    // Properties come in declaration order, which differs from the tool numbers: here "pen"
    // follows "counter", though 10 is below 13.
    QCOMPARE(values, QStringList({"arrow", "line", "text", "rectangle", "ellipse", "spotlight", "redact", "media",
                                  "counter", "pen", "highlight", "sticky_note"}));
}

void TestEditorTypes::valueTypeDefaults()
{
    const AnnotationSpec spec;
    QCOMPARE(spec.requiredPoints, 1);
    QCOMPARE(spec.controlPointVisibility, static_cast<int>(EditorTypes::ControlPointVisibility::OnSelect));
    QVERIFY(!spec.showBoundingBox);

    const ControlPoint point;
    QVERIFY(point.visible);
    QCOMPARE(point.type, static_cast<int>(EditorTypes::ControlPointType::Anchor));

    const Shadow shadow;
    QCOMPARE(shadow.opacity, 35);
    QCOMPARE(shadow.angle, 90.0);
    QCOMPARE(shadow.blur, 90.0);
    QCOMPARE(shadow.distance, 15.0);
    QCOMPARE(shadow.color, QColor(Qt::black));

    QCOMPARE(ArtboardRect().maxValue, 8192);
    QCOMPARE(VariableAxes().weight, 400.0);
}

void TestEditorTypes::valueTypeEquality()
{
    ToggleOption left{{0, 1}, {{"L", "", "align"}}};
    // The same two numbers in another order make a different option, so the comparison must
    // respect order.
    ToggleOption reordered{{1, 0}, {{"L", "", "align"}}};
    ToggleOption otherGroup{{0, 1}, {{"L", "", "other"}}};
    QVERIFY(left == (ToggleOption{{0, 1}, {{"L", "", "align"}}}));
    QVERIFY(!(left == reordered));
    QVERIFY(!(left == otherGroup));

    Shadow tinted;
    // One step of blue away from the default black is enough to make two shadows unequal.
    tinted.color = QColor(0, 0, 1);
    QVERIFY(!(Shadow() == tinted));
    QVERIFY(!(ArtboardRect() == (ArtboardRect{0, 0, 0, 0, true, 8192})));
    QVERIFY(!(VariableAxes() == (VariableAxes{100.0, 400.0, 31.0})));
    QVERIFY((ControlPointResetAction{"strokeWidth", 6.0}) == (ControlPointResetAction{"strokeWidth", 6.0}));
    QVERIFY(!((ControlPointResetAction{"strokeWidth", 6.0}) == (ControlPointResetAction{"strokeWidth", 7.0})));
}

QTEST_GUILESS_MAIN(TestEditorTypes)
#include "tst_editortypes.moc"
