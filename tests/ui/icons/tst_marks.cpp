/*
 * Checks the brand and platform marks as live QML objects, without drawing a pixel. A local list
 * of marks drives the loading test, which takes each mark's design size, colour and scaling from
 * the shared icon table and adds what that table doesn't hold: further properties and the number
 * of rectangles. Two more tests load the marks through the document's chrome options and measure
 * the Windows key's panes at several sizes. The tests share one engine, made once before they run,
 * and each destroys the objects it creates.
 */
#include "icontable.h"
#include "uitestsupport.h"

#include <document.h>

#include <QColor>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlListReference>
#include <QQuickItem>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// What a mark declares besides its colour, and how it is drawn.
struct MarkRow
{
    // The file name without its extension, and also the key that finds the mark in the icon table.
    const char* name;
    // Property name to expected default; an empty map adds no checks.
    QVariantMap extraProperties;
    // Pane items instead of a Shape.
    int rectangles = 0;
};

const QList<MarkRow>& marks()
{
    // Rows that leave out the last value get 0 rectangles and so must contain exactly one Shape.
    static const QList<MarkRow> rows = {
        {"chrome_macos", {}},
        {"chrome_windows", {}},
        {"keslogo", {}},
        {"kestrelio_wordmark", {}},
        {"orvendale_wordmark", {{"outlineColor", QColor(Qt::transparent)}, {"outlineWidth", 0.0}}},
        {"social_facebook", {}},
        {"social_instagram", {}},
        {"social_linkedin", {}},
        {"social_threads", {}},
        {"social_x", {}},
        {"store_apple", {}},
        {"store_windows", {}},
        {"windows_key", {}, 4},
    };
    return rows;
}

// Walks the visual children depth first, each match ahead of its own descendants, and leaves out
// the item itself. Callers compare the result by position, so this order matters. The class is
// matched by name, subclasses included; T must be a base of it or the class itself, or the cast
// appends null.
template <typename T>
QList<T*> descendants(QQuickItem* item, const char* className)
{
    QList<T*> found;
    for (QQuickItem* child : item->childItems()) {
        if (child->inherits(className))
            found.append(qobject_cast<T*>(child));
        found += descendants<T>(child, className);
    }
    return found;
}

}

// The product's, the maker's, the platforms' and the networks' marks as their users load them.
class MarksTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Runs before the engine is made; a failure returns here and leaves the engine null.
        QVERIFY(UiTest::usePrivateConfig(m_config));
        m_engine = UiTest::makeEngine();
    }

    void loadsAsItsUsersExpect_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariantMap>("extraProperties");
        QTest::addColumn<int>("rectangles");
        for (const MarkRow& row : marks())
            QTest::newRow(row.name) << QString::fromLatin1(row.name) << row.extraProperties << row.rectangles;
    }

    // From its URL, with a colour of its own, its design size and colour, its further properties' defaults;
    // a mark drawn with panes has no Shape and needs no module but QtQuick.
    void loadsAsItsUsersExpect()
    {
        QFETCH(QString, name);
        QFETCH(QVariantMap, extraProperties);
        QFETCH(int, rectangles);
        // Null when the table lacks the name, so it is checked before the first use below.
        const IconRow* row = iconRow(name);
        QVERIFY2(row, "every mark has its row in the icon table");

        const QString url = iconUrl(row->name);
        QVERIFY(url.startsWith(QLatin1String("qrc:/qt/qml/com/orvendale/components/icons/")));
        QQmlComponent component(m_engine.get(), QUrl(url));
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        auto* icon = qobject_cast<QQuickItem*>(object.get());
        QVERIFY(icon);
        // A missing property gives -1 and fails here too.
        QVERIFY(icon->metaObject()->indexOfProperty("color") >= QQuickItem::staticMetaObject.propertyCount());
        QCOMPARE(QSizeF(icon->implicitWidth(), icon->implicitHeight()), QSizeF(row->width, row->height));
        QCOMPARE(icon->property("color").value<QColor>(), QColor(row->defaultColor));
        for (auto it = extraProperties.cbegin(); it != extraProperties.cend(); ++it) {
            // Looked up first so that a missing property is reported by name instead of as a
            // mismatch with an invalid value.
            QVERIFY2(icon->metaObject()->indexOfProperty(qPrintable(it.key())) >= 0, qPrintable(it.key()));
            QCOMPARE(icon->property(qPrintable(it.key())), it.value());
        }

        const QList<QQuickItem*> shapes = descendants<QQuickItem>(icon, "QQuickShape");
        if (rectangles > 0) {
            QVERIFY(shapes.isEmpty());
            QCOMPARE(descendants<QQuickItem>(icon, "QQuickRectangle").size(), rectangles);
            QFile file(QStringLiteral(":/qt/qml/com/orvendale/components/icons/") + name + QStringLiteral(".qml"));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            // The multiline option lets ^ match at every line start. Only the first word after
            // import is captured, so a version or alias is ignored, while a second import of any
            // kind lengthens the list and fails the comparison.
            const QRegularExpression imports(QStringLiteral("^import\\s+(\\S+)"), QRegularExpression::MultilineOption);
            QStringList modules;
            for (auto match = imports.globalMatch(text); match.hasNext();)
                modules.append(match.next().captured(1));
            QCOMPARE(modules, QStringList{QStringLiteral("QtQuick")});
        } else {
            QCOMPARE(shapes.size(), 1);
        }
        // The chrome marks scale their Shape; the others their root item.
        QCOMPARE(QQmlListReference(icon, "transform").count(), (row->scaling == IconScaling::Shape) ? 0 : 1);
        // Taking the first shape needs a non-empty list. The count above ensures that only for
        // marks without rectangles, so a rectangle mark can't use Shape scaling.
        if ((row->scaling == IconScaling::Shape))
            QCOMPARE(QQmlListReference(shapes.constFirst(), "transform").count(), 1);
    }

    // The document's chrome choices name their marks by a path under the module.
    void windowChromeOptionsLoadTheirMarks()
    {
        // Kept by value, because the temporary document is gone after this statement.
        const ToggleOption chrome = Document(nullptr).windowChrome();
        QStringList loaded;
        for (const OptionItem& option : chrome.options) {
            QQmlComponent component(m_engine.get(), QUrl(QStringLiteral("qrc:/qt/qml/com/orvendale/components/") + option.icon));
            std::unique_ptr<QObject> icon(component.create());
            QVERIFY2(icon, qPrintable(option.icon + QLatin1Char(' ') + component.errorString()));
            loaded.append(option.label);
        }
        // Fixes the number and order of the options as well; with no options the loop checks
        // nothing, but this comparison fails.
        QCOMPARE(loaded, (QStringList{QStringLiteral("macOS"), QStringLiteral("Windows")}));
    }

    void windowsKeyPanesFollowItsSize_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QList<QRectF>>("panes");
        QTest::addColumn<QSizeF>("radius");
        // Every expected value is in sixteenths of the size: panes start at 1 and 9, are 6 wide,
        // and have radius 1. At 11 a unit is 0.6875, so the second pane starts at 9 x 0.6875 =
        // 6.1875 and is 4.125 wide.
        QTest::newRow("key chip, 11") << QSizeF(11, 11)
                                      << QList<QRectF>{{0.6875, 0.6875, 4.125, 4.125}, {6.1875, 0.6875, 4.125, 4.125},
                                                       {0.6875, 6.1875, 4.125, 4.125}, {6.1875, 6.1875, 4.125, 4.125}}
                                      << QSizeF(0.6875, 0.6875);
        QTest::newRow("keycap, 24") << QSizeF(24, 24)
                                    << QList<QRectF>{{1.5, 1.5, 9, 9}, {13.5, 1.5, 9, 9}, {1.5, 13.5, 9, 9}, {13.5, 13.5, 9, 9}}
                                    << QSizeF(1.5, 1.5);
        // The units differ by axis, 2 across and 1 down, so a scale taken from one side alone
        // would fail.
        QTest::newRow("stretched, 32 x 16") << QSizeF(32, 16)
                                            << QList<QRectF>{{2, 1, 12, 6}, {18, 1, 12, 6}, {2, 9, 12, 6}, {18, 9, 12, 6}}
                                            << QSizeF(2, 1);
    }

    // Panes, gutter and radius scale with the glyph, each axis on its own.
    void windowsKeyPanesFollowItsSize()
    {
        QFETCH(QSizeF, size);
        QFETCH(QList<QRectF>, panes);
        QFETCH(QSizeF, radius);

        QQmlComponent component(m_engine.get(), QUrl(iconUrl("windows_key")));
        std::unique_ptr<QObject> object(component.create());
        auto* icon = qobject_cast<QQuickItem*>(object.get());
        QVERIFY(icon);
        icon->setSize(size);
        QList<QRectF> drawn;
        for (QQuickItem* pane : descendants<QQuickItem>(icon, "QQuickRectangle")) {
            // A pane's own width ignores the scale on its ancestors; mapping to the scene applies
            // it.
            drawn.append(pane->mapRectToScene(QRectF(0, 0, pane->width(), pane->height())));
            const qreal r = pane->property("radius").toReal();
            // The radius is one number, so it is mapped as a square to show the scale on both
            // axes: at 32 x 16 it becomes 2 x 1.
            const QRectF corner = pane->mapRectToScene(QRectF(0, 0, r, r));
            QCOMPARE(corner.size(), radius);
        }
        // Compares in child order: top left, top right, bottom left, bottom right.
        QCOMPARE(drawn, panes);
    }

private:
    // Declared before the engine so that it is destroyed after it, and the folder outlives the
    // engine.
    QTemporaryDir m_config;
    std::unique_ptr<QQmlEngine> m_engine;
};

QTEST_MAIN(MarksTest)
#include "tst_marks.moc"
