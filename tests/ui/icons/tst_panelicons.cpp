#include "icontable.h"
#include "uitestsupport.h"

#include <QColor>
#include <QFile>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlListReference>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <memory>

namespace {

const QString kPermissionsPrefix = QStringLiteral("qrc:/qt/qml/com/orvendale/components/icons/permissions/");
const QString kBrokenImagePath = QStringLiteral(
    "M9 3h10q2 0 2 2v10M15 21H5q-2 0-2-2V9M3 16l5-5m8 2 5 5M3 3l18 18M17 7a1 1 0 1 1-2 0a1 1 0 1 1 2 0");

// The SVG document of the broken image in a stroke colour, with an opacity attribute when one is given.
QString brokenImageDocument(const QString& stroke, const QString& opacity)
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 24 24\">"
                          "<path d=\"")
           + kBrokenImagePath + QStringLiteral("\" fill=\"none\" stroke=\"") + stroke + QStringLiteral("\"")
           + (opacity.isEmpty() ? QString() : QStringLiteral(" stroke-opacity=\"") + opacity + QStringLiteral("\""))
           + QStringLiteral(" stroke-width=\"1.5\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/></svg>");
}

// The component encoding of a URI: all but letters, digits and - _ . ! ~ * ' ( ) become %XX.
QString componentEncoded(const QString& text)
{
    return QString::fromLatin1(text.toUtf8().toPercentEncoding("!~*'()"));
}

QObject* childOfClass(QObject* parent, const char* className)
{
    for (QObject* child : parent->children()) {
        if (qstrcmp(child->metaObject()->className(), className) == 0)
            return child;
        if (QObject* found = childOfClass(child, className))
            return found;
    }
    return nullptr;
}

bool isReadOnly(QObject* object, const char* name)
{
    const int index = object->metaObject()->indexOfProperty(name);
    return index >= 0 && !object->metaObject()->property(index).isWritable();
}

}

// The panel, status and action icons beyond their common form: the permission icons' folder, the arrow
// whose shape carries the scale, and the broken image's outline and its data URL for native menus.
class PanelIconsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(UiTest::usePrivateConfig(m_config));
        m_engine = UiTest::makeEngine();
    }

    void permissionIconsLoadBesideTheirDirectoryFile_data()
    {
        QTest::addColumn<QString>("icon");
        // The window's descriptors name the card icons; the check mark has a fixed URL.
        for (const char* icon : {"recording", "accessibility", "quicklook", "checkmark"})
            QTest::newRow(icon) << icon;
    }

    // The folder's one-line module directory file sends the engine to the module's root, and the icons
    // still load from the URL the permissions window builds.
    void permissionIconsLoadBesideTheirDirectoryFile()
    {
        QFETCH(QString, icon);
        QFile qmldir(QStringLiteral(":/qt/qml/com/orvendale/components/icons/permissions/qmldir"));
        QVERIFY(qmldir.open(QIODevice::ReadOnly));
        QCOMPARE(qmldir.readAll(), QByteArray("prefer :/qt/qml/com/orvendale/components/\n"));

        std::unique_ptr<QQuickItem> item(load(QUrl(kPermissionsPrefix + icon + QStringLiteral(".qml"))));
        QVERIFY(item);
        QCOMPARE(item->size(), QSizeF(1200, 1200));
        QCOMPARE(item->property("color").value<QColor>(), QColor("#ffffff"));
    }

    void upRightArrowScalesItsShape_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::newRow("design size") << QSizeF(9, 9);
        QTest::newRow("twice as wide") << QSizeF(18, 9);
        QTest::newRow("2 x 3") << QSizeF(18, 27);
    }

    // The root has no transform and keeps its box; the shape fills it and maps the 9-unit grid onto it.
    void upRightArrowScalesItsShape()
    {
        QFETCH(QSizeF, size);
        std::unique_ptr<QQuickItem> arrow(load(QUrl(iconUrl("up_right_arrow"))));
        QVERIFY(arrow);
        arrow->setSize(size);
        QCOMPARE(QQmlListReference(arrow.get(), "transform").count(), 0);
        const QList<QQuickItem*> shapes = arrow->childItems();
        QCOMPARE(shapes.size(), 1);
        QQuickItem* shape = shapes.first();
        QCOMPARE(shape->position(), QPointF(0, 0));
        QCOMPARE(shape->size(), size);
        QCOMPARE(QQmlListReference(shape, "transform").count(), 1);
        QCOMPARE(shape->mapToItem(arrow.get(), QPointF(9, 9)), QPointF(size.width(), size.height()));
        QCOMPARE(shape->mapToItem(arrow.get(), QPointF(4, 1)), QPointF(4 * size.width() / 9, size.height() / 9));
    }

    // The one outline, read-only, is what the drawn path takes.
    void brokenImageDrawsItsPathData()
    {
        std::unique_ptr<QQuickItem> icon(load(QUrl(iconUrl("image_broken"))));
        QVERIFY(icon);
        QCOMPARE(icon->property("pathData").toString(), kBrokenImagePath);
        QCOMPARE(kBrokenImagePath.size(), 97);
        QVERIFY(isReadOnly(icon.get(), "pathData"));
        QVERIFY(!icon->setProperty("pathData", QStringLiteral("M0 0L24 24")));
        QVERIFY(isReadOnly(icon.get(), "nativeSource"));
        QVERIFY(!icon->setProperty("nativeSource", QUrl(QStringLiteral("data:,x"))));

        QObject* svg = childOfClass(icon.get(), "QQuickPathSvg");
        QVERIFY(svg);
        QCOMPARE(svg->property("path").toString(), kBrokenImagePath);
    }

    void brokenImageNativeSource_data()
    {
        QTest::addColumn<QColor>("colour");  // invalid: left at the default
        QTest::addColumn<QString>("stroke");
        QTest::addColumn<QString>("opacity");  // empty: no opacity attribute
        QTest::newRow("default") << QColor() << "#ffffff" << "";
        QTest::newRow("opaque red") << QColor("red") << "#ff0000" << "";
        QTest::newRow("theme yellow") << QColor("#DCC600") << "#dcc600" << "";
        QTest::newRow("red at alpha 0.5") << QColor(255, 0, 0, 128) << "#ff0000" << "0.502";
        QTest::newRow("green at alpha 0.25") << QColor(0, 128, 0, 64) << "#008000" << "0.251";
        QTest::newRow("transparent") << QColor(Qt::transparent) << "#000000" << "0";
    }

    // "data:image/svg+xml," and the component-encoded document; a translucent colour keeps its alpha in
    // stroke-opacity, since an SVG colour has none.
    void brokenImageNativeSource()
    {
        QFETCH(QColor, colour);
        QFETCH(QString, stroke);
        QFETCH(QString, opacity);
        std::unique_ptr<QQuickItem> icon(load(QUrl(iconUrl("image_broken"))));
        QVERIFY(icon);
        if (colour.isValid())
            icon->setProperty("color", colour);

        const QString document = brokenImageDocument(stroke, opacity);
        const QString url = icon->property("nativeSource").toUrl().toString(QUrl::FullyEncoded);
        QCOMPARE(url, QStringLiteral("data:image/svg+xml,") + componentEncoded(document));
        for (const QChar raw : QStringLiteral("# \"<>"))
            QVERIFY2(!url.contains(raw), qPrintable(QStringLiteral("raw '%1'").arg(raw)));
        if (opacity.isEmpty()) {
            QCOMPARE(document.size(), 293);
            QCOMPARE(componentEncoded(document).size(), 455);
            QCOMPARE(url.size(), 474);
        }
    }

    // Hidden, as the tray's instance is: the URL still follows the colour.
    void brokenImageNativeSourceFollowsTheColourWhileHidden()
    {
        std::unique_ptr<QQuickItem> icon(load(QUrl(iconUrl("image_broken"))));
        QVERIFY(icon);
        icon->setVisible(false);
        const QMetaProperty nativeSource = icon->metaObject()->property(icon->metaObject()->indexOfProperty("nativeSource"));
        QSignalSpy changed(icon.get(), nativeSource.notifySignal());
        const auto strokeOf = [&] {
            const QString url = icon->property("nativeSource").toUrl().toString(QUrl::FullyEncoded);
            const int at = url.indexOf(QLatin1String("stroke%3D%22%23"));
            return at < 0 ? QString() : url.mid(at + 15, 6);
        };
        QCOMPARE(strokeOf(), QStringLiteral("ffffff"));
        icon->setProperty("color", QColor("#1680A6"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(strokeOf(), QStringLiteral("1680a6"));
        icon->setProperty("color", QColor("#C80000"));
        QCOMPARE(changed.count(), 2);
        QCOMPARE(strokeOf(), QStringLiteral("c80000"));
    }

private:
    QQuickItem* load(const QUrl& url)
    {
        QQmlComponent component(m_engine.get(), url);
        auto* item = qobject_cast<QQuickItem*>(component.create());
        if (!item)
            qWarning().noquote() << component.errorString();
        return item;
    }

    QTemporaryDir m_config;
    std::unique_ptr<QQmlEngine> m_engine;
};

QTEST_MAIN(PanelIconsTest)
#include "tst_panelicons.moc"
