/*
 * Checks that the icon paths named in annotation and document metadata, and in the toggle options
 * of freshly created annotations, lead to icon components that load. Both kinds of path end in one
 * shared helper, which joins the path to the module's root, compares the result with the icon
 * table's URL and creates the component to compare its implicit size with the table's row. A
 * separate data-driven test sets an icon's inputs and reads back the tone computed from them.
 * Nothing is drawn here: values are read from the created objects. The tests share one QML engine,
 * made once before the first of them runs.
 */
#include "icontable.h"
#include "uitestsupport.h"

#include "annotation.h"
#include "annotationfactory.h"
#include "document.h"
#include "propertymetadatacollector.h"
#include "toggleoption.h"

#include <QColor>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>

#include <memory>

namespace {

// The trailing slash matters: QUrl::resolved() replaces whatever follows the last slash of the
// base, so without it "components" would drop out of the joined URL.
const QString kModuleRoot = QStringLiteral("qrc:/qt/qml/com/orvendale/components/");

}

// The tool option icons as their users reach them: the paths the annotation and document metadata name,
// and the tones that some of them derive from their colour.
class OptionIconsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // QVERIFY returns on failure, so neither the factory nor the engine is set up unless the
        // private configuration is in place. Qt Test then skips the test functions too.
        QVERIFY(UiTest::usePrivateConfig(m_config));
        AnnotationFactory::initialize();
        m_engine = UiTest::makeEngine();
    }

    void metadataNamesAnIcon_data()
    {
        // The string literals streamed into the rows below are stored as QString, which is why the
        // columns have that type.
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("icon");
        for (const char* type : {"pen", "highlight", "line", "rectangle", "ellipse", "arrow"})
            QTest::addRow("%s strokeWidth", type) << type << "strokeWidth" << "stroke_width";
        for (const char* type : {"pen", "highlight", "line", "arrow", "rectangle", "ellipse", "text", "sticky_note",
                                 "media", "counter"})
            QTest::addRow("%s shadowEnabled", type) << type << "shadowEnabled" << "shadow";
        QTest::newRow("pen thinning") << "pen" << "thinning" << "pressure";
        QTest::newRow("highlight thinning") << "highlight" << "thinning" << "pressure";
        QTest::newRow("text fontStyle") << "text" << "fontStyle" << "font_selection";
        QTest::newRow("text fontSize") << "text" << "fontSize" << "font_size";
        QTest::newRow("counter size") << "counter" << "size" << "counter_size";
        QTest::newRow("document artboardShadow") << "document" << "artboardShadow" << "shadow";
        QTest::newRow("document spotlightColor") << "document" << "spotlightColor" << "color";
        QTest::newRow("document backgroundColor") << "document" << "backgroundColor" << "color";
    }

    // The ".icon" entry, joined to the module's root, loads the icon of that name.
    void metadataNamesAnIcon()
    {
        QFETCH(QString, owner);
        QFETCH(QString, property);
        QFETCH(QString, icon);
        // The document's class info is read from its static meta-object, so this owner needs no
        // instance. For an annotation, the virtual metaObject() gives the created object's own
        // class, including inherited properties.
        const QMetaObject* meta = &Document::staticMetaObject;
        std::unique_ptr<Annotation> annotation;
        if (owner != QLatin1String("document")) {
            annotation.reset(AnnotationFactory::instance()->createAnnotation(owner));
            QVERIFY2(annotation, qPrintable(owner));
            meta = annotation->metaObject();
        }
        // An entry's key is plain text that the compiler doesn't tie to a property, so the
        // property's existence is checked separately. Index 0 is valid; -1 means not found.
        QVERIFY2(meta->indexOfProperty(qPrintable(property)) >= 0, qPrintable(property));
        // For pen and strokeWidth the key is "strokeWidth.icon" and the expected value
        // "icons/stroke_width.qml".
        const QString path = PropertyMetadataCollector::getClassInfo(meta, property + QStringLiteral(".icon"));
        QCOMPARE(path, QStringLiteral("icons/%1.qml").arg(icon));
        verifyLoads(path, icon);
    }

    void toggleOptionsNameTheirIcons_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QStringList>("icons");
        const QStringList alignment = {"align_left", "align_center", "align_right"};
        const QStringList formatting = {"bold", "italic", "underline", "strikethrough"};
        for (const char* type : {"text", "sticky_note"}) {
            QTest::addRow("%s textAlignment", type) << type << "textAlignment" << alignment;
            QTest::addRow("%s textFormatting", type) << type << "textFormatting" << formatting;
        }
    }

    void toggleOptionsNameTheirIcons()
    {
        QFETCH(QString, type);
        QFETCH(QString, property);
        QFETCH(QStringList, icons);
        const std::unique_ptr<Annotation> annotation(AnnotationFactory::instance()->createAnnotation(type));
        QVERIFY(annotation);
        const QVariant value = annotation->property(qPrintable(property));
        // An unknown property gives an invalid QVariant, which fails here instead of turning into
        // a default-constructed ToggleOption.
        QVERIFY2(value.canConvert<ToggleOption>(), qPrintable(property));
        const ToggleOption toggle = value.value<ToggleOption>();
        // The sizes must match before the loop, which indexes both lists with the same i. Order
        // counts as well: the first alignment option has to be align_left.
        QCOMPARE(toggle.options.size(), icons.size());
        for (int i = 0; i < icons.size(); ++i) {
            QCOMPARE(toggle.options.at(i).icon, QStringLiteral("icons/%1.qml").arg(icons.at(i)));
            verifyLoads(toggle.options.at(i).icon, icons.at(i));
        }
    }

    void derivedTones_data()
    {
        // An invalid colour or a negative bodyOpacity means the icon keeps its own default. The
        // two tones treat alpha differently: font_size replaces it, so 0.3 becomes 0.6, while
        // eyedropper multiplies it by bodyOpacity, so 0.5 * 0.4 gives 0.2.
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("tone");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<qreal>("bodyOpacity");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("font_size default") << "font_size" << "alternateColor" << QColor() << -1.0 << QColor::fromRgbF(0, 0, 0, 0.6f);
        QTest::newRow("font_size opaque") << "font_size" << "alternateColor" << QColor("#9da29e") << -1.0
                                          << QColor::fromRgbF(0x9d / 255.f, 0xa2 / 255.f, 0x9e / 255.f, 0.6f);
        QTest::newRow("font_size alpha 0.3 is replaced") << "font_size" << "alternateColor" << QColor::fromRgbF(1, 0, 0, 0.3f)
                                                          << -1.0 << QColor::fromRgbF(1, 0, 0, 0.6f);
        QTest::newRow("eyedropper default") << "eyedropper" << "_bodyColor" << QColor() << -1.0 << QColor::fromRgbF(1, 1, 1, 0.4f);
        QTest::newRow("eyedropper alpha 0.5") << "eyedropper" << "_bodyColor" << QColor::fromRgbF(0, 0, 1, 0.5f) << -1.0
                                              << QColor::fromRgbF(0, 0, 1, 0.2f);
        QTest::newRow("eyedropper body 0") << "eyedropper" << "_bodyColor" << QColor("red") << 0.0 << QColor::fromRgbF(1, 0, 0, 0);
        QTest::newRow("eyedropper body 1") << "eyedropper" << "_bodyColor" << QColor("red") << 1.0 << QColor("red");
    }

    // A tone derived from `color` follows it and cannot be assigned.
    void derivedTones()
    {
        QFETCH(QString, icon);
        QFETCH(QString, tone);
        QFETCH(QColor, color);
        QFETCH(qreal, bodyOpacity);
        QFETCH(QColor, expected);
        QQmlComponent component(m_engine.get(), QUrl(iconUrl(icon.toLatin1().constData())));
        std::unique_ptr<QObject> item(component.create());
        QVERIFY2(item, qPrintable(component.errorString()));
        // setProperty() returns false for a name the icon doesn't declare, so a missing property
        // fails here.
        if (color.isValid())
            QVERIFY(item->setProperty("color", color));
        if (bodyOpacity >= 0)
            QVERIFY(item->setProperty("bodyOpacity", bodyOpacity));
        if (icon == QLatin1String("eyedropper") && bodyOpacity < 0)
            QCOMPARE(item->property("bodyOpacity").toReal(), 0.4);

        const QColor got = item->property(qPrintable(tone)).value<QColor>();
        // The tolerance is slightly more than one 8-bit colour step (1 / 255 is about 0.0039),
        // which absorbs rounding in the stored channels.
        QVERIFY2(qAbs(got.redF() - expected.redF()) < 0.005 && qAbs(got.greenF() - expected.greenF()) < 0.005
                     && qAbs(got.blueF() - expected.blueF()) < 0.005 && qAbs(got.alphaF() - expected.alphaF()) < 0.005,
                 qPrintable(got.name(QColor::HexArgb)));
        const QMetaObject* meta = item->metaObject();
        QVERIFY(!meta->property(meta->indexOfProperty(qPrintable(tone))).isWritable());
        // The write must be refused, and the tone read again afterwards must still be the derived
        // one, not lime.
        QVERIFY(!item->setProperty(qPrintable(tone), QColor("lime")));
        QCOMPARE(item->property(qPrintable(tone)).value<QColor>(), got);
    }

private:
    // A failed check returns from this helper alone; the test is marked as failed, but a caller's
    // loop goes on to its next icon.
    void verifyLoads(const QString& path, const QString& name)
    {
        const QUrl joined = QUrl(kModuleRoot).resolved(QUrl(path));
        QCOMPARE(joined, QUrl(iconUrl(name.toLatin1().constData())));
        const IconRow* row = iconRow(name);
        QVERIFY2(row, qPrintable(name + QStringLiteral(" has no icon row")));
        QQmlComponent component(m_engine.get(), joined);
        std::unique_ptr<QObject> icon(component.create());
        QVERIFY2(icon, qPrintable(component.errorString()));
        QCOMPARE(QSizeF(icon->property("implicitWidth").toReal(), icon->property("implicitHeight").toReal()),
                 QSizeF(row->width, row->height));
    }

    // Declared before the engine, so it is destroyed after it: the directory outlasts the engine.
    QTemporaryDir m_config;
    std::unique_ptr<QQmlEngine> m_engine;
};

QTEST_MAIN(OptionIconsTest)
#include "tst_optionicons.moc"
