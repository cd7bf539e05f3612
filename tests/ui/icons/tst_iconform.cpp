#include "icontable.h"
#include "uitestsupport.h"

#include <QColor>
#include <QDir>
#include <QDirIterator>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlListReference>
#include <QQuickItem>
#include <QTest>

#include <iterator>
#include <memory>

namespace {

// The item whose transform maps the design grid onto the icon: the icon itself, or the shape that
// carries the scale in its place.
QQuickItem* scaledItem(QQuickItem* icon)
{
    if (QQmlListReference(icon, "transform").count() > 0)
        return icon;
    for (QQuickItem* child : icon->childItems()) {
        if (QQmlListReference(child, "transform").count() > 0)
            return child;
    }
    return icon;
}

}

// What every loader relies on of an icon: it loads from its URL, declares its own colour with its default,
// and takes its design size when nobody sizes it.
class IconFormTest : public QObject
{
    Q_OBJECT

private slots:
    // The icons that draw in theme colours import the UI module, which the engine finds in the resources.
    void initTestCase()
    {
        QVERIFY(UiTest::usePrivateConfig(m_config));
        m_engine = UiTest::makeEngine();
    }

    // Subfolders included (icons/permissions/); the image files beside the icons are no components.
    void everyIconFileHasARow()
    {
        const QDir folder(QStringLiteral(":/qt/qml/com/orvendale/components/icons"));
        QStringList rows;
        for (const IconRow& row : kIcons)
            rows.append(QLatin1String(row.name) + QStringLiteral(".qml"));
        int files = 0;
        QDirIterator it(folder.path(), {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = folder.relativeFilePath(it.next());
            QVERIFY2(rows.contains(file), qPrintable(file + QStringLiteral(" has no row in the icon table")));
            ++files;
        }
        QCOMPARE(files, int(std::size(kIcons)));
    }

    void loadsWithItsDesignSizeAndColour_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QSizeF>("designSize");
        QTest::addColumn<QColor>("defaultColor");
        for (const IconRow& row : kIcons)
            QTest::newRow(row.name) << iconUrl(row.name) << QSizeF(row.width, row.height) << QColor(row.defaultColor);
    }

    void loadsWithItsDesignSizeAndColour()
    {
        QFETCH(QString, url);
        QFETCH(QSizeF, designSize);
        QFETCH(QColor, defaultColor);

        QQmlComponent component(m_engine.get(), QUrl(url));
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        auto* icon = qobject_cast<QQuickItem*>(object.get());
        QVERIFY(icon);

        QCOMPARE(QSizeF(icon->implicitWidth(), icon->implicitHeight()), designSize);
        QCOMPARE(QSizeF(icon->width(), icon->height()), designSize);
        // Declared by the icon itself, not inherited from a Qt Quick type: that is what the loader tints.
        const int colour = icon->metaObject()->indexOfProperty("color");
        QVERIFY(colour >= QQuickItem::staticMetaObject.propertyCount());
        QCOMPARE(icon->property("color").value<QColor>(), defaultColor);
    }

    void scalesItsGridOntoItsSize_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QSizeF>("designSize");
        QTest::addColumn<QSizeF>("grid");
        QTest::addColumn<int>("scaling");
        for (const IconRow& row : kIcons)
            QTest::newRow(row.name) << iconUrl(row.name) << QSizeF(row.width, row.height) << gridOf(row) << int(row.scaling);
    }

    // Twice as wide and three times as high: the design grid's far corner lands on the item's, through the
    // item's scale or its shape's; a rectangle icon's rectangle fills the item; an icon without a scale keeps
    // its grid at one unit a pixel.
    void scalesItsGridOntoItsSize()
    {
        QFETCH(QString, url);
        QFETCH(QSizeF, designSize);
        QFETCH(QSizeF, grid);
        QFETCH(int, scaling);

        QQmlComponent component(m_engine.get(), QUrl(url));
        std::unique_ptr<QObject> object(component.create());
        auto* icon = qobject_cast<QQuickItem*>(object.get());
        QVERIFY(icon);
        const QSizeF size(designSize.width() * 2, designSize.height() * 3);
        icon->setSize(size);
        QVERIFY(!icon->childItems().isEmpty());
        QQuickItem* figure = icon->childItems().constFirst();

        QSizeF want = size;
        QPointF gridCorner;
        switch (IconScaling(scaling)) {
        case IconScaling::Item:
            gridCorner = scaledItem(icon)->mapToItem(nullptr, QPointF(grid.width(), grid.height()));
            break;
        case IconScaling::Shape:
            QCOMPARE(icon->mapToItem(nullptr, QPointF(1, 1)), QPointF(1, 1));
            QCOMPARE(figure->size(), grid);
            gridCorner = figure->mapToItem(nullptr, QPointF(grid.width(), grid.height()));
            break;
        case IconScaling::Fill:
            gridCorner = figure->mapToItem(nullptr, QPointF(figure->width(), figure->height()));
            break;
        case IconScaling::None:
            gridCorner = figure->mapToItem(nullptr, QPointF(grid.width(), grid.height()));
            want = grid;
            break;
        }
        QVERIFY2(qAbs(gridCorner.x() - want.width()) < 1e-3 && qAbs(gridCorner.y() - want.height()) < 1e-3,
                 qPrintable(QStringLiteral("%1,%2").arg(gridCorner.x()).arg(gridCorner.y())));
    }

private:
    QTemporaryDir m_config;
    std::unique_ptr<QQmlEngine> m_engine;
};

QTEST_MAIN(IconFormTest)
#include "tst_iconform.moc"
