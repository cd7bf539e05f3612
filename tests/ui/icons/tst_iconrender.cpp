#include "iconstage.h"
#include "icontable.h"

#include <QImage>
#include <QMarginsF>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

using IconStage::inked;
using IconStage::solidRed;

constexpr int kMargin = 8;
constexpr int kScale = 3;

// Red ink over white, or a blend of the two along an edge.
bool redTone(QRgb pixel)
{
    return qRed(pixel) >= 245 && qAbs(qGreen(pixel) - qBlue(pixel)) <= 12;
}

}

// The icons and the icon loader as the GPU draws them, multisampled as the program's windows are.
class IconRenderTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_setup.start(QSize(400, 400));
        if (QTest::currentTestFailed())
            return;
        m_page = m_setup.window->contentItem();
    }

    void inksOnlyItsItemInItsColour_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QSizeF>("drawnSize");
        QTest::addColumn<QMarginsF>("inkPastPixels");
        QTest::addColumn<bool>("ownColours");
        for (const IconRow& row : kIcons) {
            const QSizeF size =
                row.renderedAt > 0 ? QSizeF(row.renderedAt, row.renderedAt) : QSizeF(row.width, row.height) * kScale;
            QTest::newRow(row.name) << iconUrl(row.name) << size
                                    << QMarginsF(row.inkLeft, row.inkAbove, row.inkRight, row.inkBelow) * (size.width() / row.width)
                                    << row.ownColours;
        }
    }

    // Drawn in red at three times its design size (or the row's size) on a white stage: red ink inside the
    // item, and outside it nothing but an edge pixel of antialiasing (and what a figure declares past its item). An icon
    // with colours of its own keeps them; its ink still stays in bounds.
    void inksOnlyItsItemInItsColour()
    {
        QFETCH(QString, url);
        QFETCH(QSizeF, drawnSize);
        QFETCH(QMarginsF, inkPastPixels);
        QFETCH(bool, ownColours);

        const QSize size = drawnSize.toSize();
        QQuickItem* stage = makeStage(size + QSize(2 * kMargin, 2 * kMargin));
        QQuickItem* icon = loadIcon(url, stage);
        QVERIFY(icon);
        icon->setPosition(QPointF(kMargin, kMargin));
        icon->setSize(size);
        icon->setProperty("color", QColor("red"));

        const QImage image = IconStage::grab(stage);
        QCOMPARE(image.size(), stage->size().toSize());
        const QRect itemBox(kMargin, kMargin, size.width(), size.height());
        const QRect allowed = itemBox.adjusted(-1 - qCeil(inkPastPixels.left()), -1 - qCeil(inkPastPixels.top()),
                                               1 + qCeil(inkPastPixels.right()), 1 + qCeil(inkPastPixels.bottom()));
        int solid = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                if (!inked(pixel))
                    continue;
                QVERIFY2(ownColours || redTone(pixel), qPrintable(QStringLiteral("foreign ink at %1,%2").arg(x).arg(y)));
                QVERIFY2(allowed.contains(x, y), qPrintable(QStringLiteral("ink outside at %1,%2").arg(x).arg(y)));
                solid += itemBox.contains(x, y) && (ownColours || solidRed(pixel));
            }
        }
        QVERIFY2(solid > 0, "no red ink inside the item");
        delete stage;
    }

    // The fillet is the sliver between its curve and the top-right corner.
    void convexCornerFillsTowardsItsTopRight()
    {
        const QSize size(7 * kScale, 6 * kScale);
        QQuickItem* stage = makeStage(size);
        QQuickItem* icon = loadIcon(iconUrl("panel_convex_corner"), stage);
        QVERIFY(icon);
        icon->setSize(size);
        icon->setProperty("color", QColor("red"));

        const QImage image = IconStage::grab(stage);
        QVERIFY(solidRed(image.pixel(size.width() - 2, 1)));
        QVERIFY(solidRed(image.pixel(size.width() - 1, size.height() / 2)));
        QVERIFY(!inked(image.pixel(1, size.height() - 2)));
        QVERIFY(!inked(image.pixel(size.width() / 3, size.height() / 2)));
        delete stage;
    }

    // Multisampling: pixels that a slanted edge crosses are partly covered.
    void diagonalEdgesAreAntialiased()
    {
        const QSize size(80, 60);
        QQuickItem* stage = makeStage(size);
        QQuickItem* caret = loadIcon(iconUrl("down_caret"), stage);
        QVERIFY(caret);
        caret->setSize(size);
        caret->setProperty("color", QColor("red"));

        const QImage image = IconStage::grab(stage);
        // Row 35 crosses the left arm, drawn from (10, 20) to (40, 50), twice.
        int partial = 0;
        int solid = 0;
        for (int x = 0; x < 40; ++x) {
            const QRgb pixel = image.pixel(x, 35);
            partial += qGreen(pixel) > 30 && qGreen(pixel) < 225;
            solid += solidRed(pixel);
        }
        QVERIFY2(solid > 5, "the arm is drawn");
        QVERIFY2(partial >= 2, qPrintable(QStringLiteral("partly covered pixels: %1").arg(partial)));
        delete stage;
    }

    // A 64 x 32 image drawn four times larger: every pixel is one of the image's, in 4 x 4 blocks.
    void imageIconsKeepHardPixelEdges()
    {
        QTemporaryDir folder;
        QImage checker(64, 32, QImage::Format_RGB32);
        for (int y = 0; y < checker.height(); ++y)
            for (int x = 0; x < checker.width(); ++x)
                checker.setPixel(x, y, (x + y) % 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
        const QString file = folder.filePath(QStringLiteral("checker.png"));
        QVERIFY(checker.save(file));

        const QSize size(256, 128);
        QQuickItem* stage = makeStage(size);
        QQmlComponent component(m_setup.engine.get());
        component.setData("import com.orvendale.components\nThemedIconLoader { width: 256; height: 128 }\n",
                          QUrl(QStringLiteral("qrc:/uitest/Loader.qml")));
        auto* loader = qobject_cast<QQuickItem*>(component.create());
        QVERIFY2(loader, qPrintable(component.errorString()));
        loader->setParent(stage);
        loader->setParentItem(stage);
        loader->setProperty("source", QUrl::fromLocalFile(file).toString());
        QTRY_COMPARE(loader->property("item").value<QQuickItem*>()->property("status").toInt(), 1);

        const QImage image = IconStage::grab(stage);
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const QRgb want = checker.pixel(x / 4, y / 4);
                const QRgb got = image.pixel(x, y);
                QVERIFY2(qAbs(qRed(got) - qRed(want)) <= 2 && qAbs(qBlue(got) - qBlue(want)) <= 2,
                         qPrintable(QStringLiteral("blended pixel at %1,%2").arg(x).arg(y)));
            }
        }
        delete stage;
    }

private:
    QQuickItem* makeStage(QSize size) { return IconStage::make(*m_setup.engine, m_page, size); }

    QQuickItem* loadIcon(const QString& url, QQuickItem* parent)
    {
        return IconStage::load(*m_setup.engine, QUrl(url), parent);
    }

    IconStage::RenderSetup m_setup;
    QQuickItem* m_page = nullptr;
};

QTEST_MAIN(IconRenderTest)
#include "tst_iconrender.moc"
