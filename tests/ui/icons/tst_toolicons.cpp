/*
 * Loads the icons as QML objects and checks their properties and geometry without drawing
 * anything. One engine, made in initTestCase(), serves all tests. The icons come either from the
 * path in an annotation's spec, from load(), or through the themed loader, and are compared with
 * the icon table or with fixed values. The theme mode is global and is not reset between rows, so
 * the test that depends on it sets it itself.
 */
#include "icontable.h"
#include "uitestsupport.h"

#include "annotation.h"
#include "annotationfactory.h"
#include "annotationspec.h"
#include "settingsmanager.h"

#include <QColor>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>

#include <memory>

namespace {

// The trailing slash matters: QUrl::resolved() replaces whatever follows the last slash, so
// without it "components" would be dropped from the joined address.
const QString kModuleRoot = QStringLiteral("qrc:/qt/qml/com/orvendale/components/");

}

// The editor's tool icons as their users reach them: through the annotation types' tool metadata, the
// inner placement of the media glyph, and the mosaics' theme greys.
class ToolIconsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Comes before the first use of SettingsManager here, so the mode set below is written
        // after the private configuration is in place.
        QVERIFY(UiTest::usePrivateConfig(m_config));
        SettingsManager::instance()->setThemeMode(QStringLiteral("dark"));
        // Qt Test runs initTestCase() before the _data functions, so the factory is filled by the
        // time everyToolNamesAnIconFile_data() lists its types.
        AnnotationFactory::initialize();
        m_engine = UiTest::makeEngine();
    }

    // The module-relative path of every tool names an icon file, and joined to the module's root it
    // loads that icon.
    void everyToolNamesAnIconFile_data()
    {
        QTest::addColumn<QString>("type");
        // The rows come from the factory itself, so a newly registered type is tested without a
        // change here.
        for (const QString& type : AnnotationFactory::instance()->registeredTypes())
            QTest::newRow(qPrintable(type)) << type;
    }

    void everyToolNamesAnIconFile()
    {
        QFETCH(QString, type);
        const std::unique_ptr<Annotation> annotation(AnnotationFactory::instance()->createAnnotation(type));
        QVERIFY(annotation);
        const QString path = annotation->spec().icon;
        // The cutting below relies on this form: it takes off 6 characters in front and 4 at the
        // end, which turns "icons/arrow.qml" into "arrow".
        QVERIFY2(path.startsWith(QLatin1String("icons/")) && path.endsWith(QLatin1String(".qml")), qPrintable(path));
        const QString name = path.mid(6).chopped(4);
        const IconRow* row = iconRow(name);
        QVERIFY2(row, qPrintable(path + QStringLiteral(" names no icon")));

        const QUrl joined = QUrl(kModuleRoot).resolved(QUrl(path));
        // The address built from the tool's path and the one from the icon table must be the same
        // file.
        QCOMPARE(joined, QUrl(iconUrl(row->name)));
        QQmlComponent component(m_engine.get(), joined);
        std::unique_ptr<QObject> icon(component.create());
        QVERIFY2(icon, qPrintable(component.errorString()));
        // The size comes from the file that was loaded, so this also catches a table row that no
        // longer agrees with its icon.
        QCOMPARE(QSizeF(icon->property("implicitWidth").toReal(), icon->property("implicitHeight").toReal()),
                 QSizeF(row->width, row->height));
    }

    // The glyph sits on its own 28 x 20 shape, centred on the 24-unit grid at a fixed scale.
    void mediaGlyphHasAFixedPlacement()
    {
        std::unique_ptr<QQuickItem> icon(load("media"));
        QVERIFY(icon);
        QQuickItem* glyph = nullptr;
        // The glyph has no name to search for, so it is recognised as the child that has a
        // contentScale property.
        for (QQuickItem* child : icon->childItems()) {
            if (child->metaObject()->indexOfProperty("contentScale") >= 0)
                glyph = child;
        }
        QVERIFY(glyph);
        QCOMPARE(glyph->property("contentScale").toReal(), 1.0);
        // Centring 28 x 20 on 24 x 24 gives (24 - 28) / 2 = -2 and (24 - 20) / 2 = 2, so the glyph
        // reaches 2 units past each side.
        QCOMPARE(glyph->position(), QPointF(-2, 2));
        QCOMPARE(glyph->size(), QSizeF(28, 20));

        const QMetaProperty contentScale = glyph->metaObject()->property(glyph->metaObject()->indexOfProperty("contentScale"));
        QVERIFY(!contentScale.isWritable());
        // setProperty() returns false for a read-only property. The checks after it make sure that
        // neither scale nor position moved.
        QVERIFY(!glyph->setProperty("contentScale", 2.0));
        QCOMPARE(glyph->property("contentScale").toReal(), 1.0);
        QCOMPARE(glyph->position(), QPointF(-2, 2));
    }

    void mosaicGreysFollowTheTheme_data()
    {
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("greys");
        // In the order of `names` in the test: baseGrey first, which equals grey1, then the six
        // greys.
        const QStringList dark = {"#808080", "#808080", "#CDCDCD", "#666666", "#4D4D4D", "#F3F3F3", "#A6A6A6"};
        const QStringList light = {"#666666", "#666666", "#B3B3B3", "#4C4C4C", "#333333", "#D9D9D9", "#8C8C8C"};
        for (const char* icon : {"blur", "redact"}) {
            QTest::addRow("%s, dark", icon) << icon << "dark" << dark;
            QTest::addRow("%s, light", icon) << icon << "light" << light;
        }
    }

    // baseGrey, then grey1 to grey6: read-only, and re-derived on the same item when the theme changes.
    void mosaicGreysFollowTheTheme()
    {
        QFETCH(QString, icon);
        QFETCH(QString, mode);
        QFETCH(QStringList, greys);
        const QString other = mode == QLatin1String("dark") ? QStringLiteral("light") : QStringLiteral("dark");
        // The icon is created in the opposite theme, so the expected greys can only come from
        // reacting to the change and not from the values it had on loading.
        SettingsManager::instance()->setThemeMode(other);
        std::unique_ptr<QQuickItem> mosaic(load(icon));
        QVERIFY(mosaic);

        SettingsManager::instance()->setThemeMode(mode);
        const char* names[] = {"baseGrey", "grey1", "grey2", "grey3", "grey4", "grey5", "grey6"};
        for (int i = 0; i < 7; ++i) {
            const QMetaObject* meta = mosaic->metaObject();
            const int index = meta->indexOfProperty(names[i]);
            QVERIFY2(index >= 0, names[i]);
            QVERIFY2(!meta->property(index).isWritable(), names[i]);
            QCOMPARE(mosaic->property(names[i]).value<QColor>(), QColor(greys.at(i)));
        }
        // The colour is only there to be bound: it reads back what it was given.
        QVERIFY(mosaic->setProperty("color", QColor("#00ff00")));
        QCOMPARE(mosaic->property("color").value<QColor>(), QColor("#00ff00"));
        // The greys stay as they were after the colour has been set.
        QCOMPARE(mosaic->property("grey1").value<QColor>(), QColor(greys.at(1)));
    }

    // A height alone keeps the icon's aspect: the themed loader makes spotlight 12.857 wide at 9 high.
    void spotlightFromAHeightKeepsItsAspect()
    {
        std::unique_ptr<QObject> loader(UiTest::createFromQml(*m_engine,
            "import com.orvendale.components\n"
            "ThemedIconLoader { iconHeight: 9; source: \"qrc:/qt/qml/com/orvendale/components/icons/spotlight.qml\" }\n"));
        QVERIFY(loader);
        loader->setParent(nullptr);
        auto* item = qobject_cast<QQuickItem*>(loader.get());
        // Waits for the loader to create its item, as the sizes below depend on the icon's own
        // proportions.
        QTRY_VERIFY(item->property("item").value<QQuickItem*>());
        QCOMPARE(item->height(), 9.0);
        // 30 / 21 is spotlight's design aspect. The quotient is not exact in binary, hence the
        // small tolerance.
        QVERIFY(qAbs(item->width() - 9.0 * 30 / 21) < 1e-9);
        // The icon fills the loader completely and does not stay at its design size.
        QCOMPARE(item->property("item").value<QQuickItem*>()->size(), item->size());
    }

private:
    // Returns a new icon that the caller has to own, which the tests do with a unique_ptr. The
    // result is null if the file does not load or its root is not an item, and the component's
    // errors are then logged.
    QQuickItem* load(const QString& name)
    {
        QQmlComponent component(m_engine.get(), QUrl(iconUrl(name.toLatin1().constData())));
        auto* icon = qobject_cast<QQuickItem*>(component.create());
        if (!icon)
            qWarning().noquote() << component.errorString();
        return icon;
    }

    // Declared before the engine, so it is destroyed after it and the directory outlives the
    // engine.
    QTemporaryDir m_config;
    std::unique_ptr<QQmlEngine> m_engine;
};

QTEST_MAIN(ToolIconsTest)
#include "tst_toolicons.moc"
