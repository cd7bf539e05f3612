/*
 * Checks that an image provider hands out the pixmaps an AssetManager holds, first by calling
 * requestImage() directly and then through a QML Image. Each test imports a pixmap of known size,
 * asks for it by the id the import returned, and compares the image received with the size
 * expected. The direct tests also swap the manager under one provider, since an id only resolves
 * in the manager that issued it.
 */
#include "assetmanager.h"
#include "mediaimageprovider.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace {

QPixmap pixmapOfSize(const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it is filled before use.
    image.fill(Qt::magenta);
    return QPixmap::fromImage(image);
}

}

class TestMediaImageProvider : public QObject
{
    Q_OBJECT

private slots:
    void servesTheAssetAtTheRequestedSize_data()
    {
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<QSize>("delivered");
        QTest::newRow("no size asked") << QSize(-1, -1) << QSize(400, 200);
        QTest::newRow("own size") << QSize(400, 200) << QSize(400, 200);
        // The smaller ratio wins: 100/400 is 0.25 and 100/200 is 0.5, so 400x200 shrinks to
        // 100x50.
        QTest::newRow("box keeps the aspect") << QSize(100, 100) << QSize(100, 50);
        QTest::newRow("larger box") << QSize(800, 800) << QSize(800, 400);
        // A side of 0 is left free and follows the other one: 200 * 100/400 gives 50.
        QTest::newRow("width only") << QSize(100, 0) << QSize(100, 50);
        QTest::newRow("height only") << QSize(0, 50) << QSize(100, 50);
        QTest::newRow("neither side") << QSize(0, 0) << QSize(400, 200);
    }

    void servesTheAssetAtTheRequestedSize()
    {
        QFETCH(QSize, requested);
        QFETCH(QSize, delivered);
        AssetManager assets;
        const QString id = assets.importPixmap(pixmapOfSize(QSize(400, 200)));
        MediaImageProvider provider(&assets);

        QSize reported;
        const QImage image = provider.requestImage(id, &reported, requested);
        QCOMPARE(image.size(), delivered);
        // The size reported is that of the stored asset, whatever size was asked for.
        QCOMPARE(reported, QSize(400, 200));
        // Equal cache keys mean the two images share their pixel data, so a request that needs no
        // scaling makes no copy.
        if (delivered == QSize(400, 200))
            QCOMPARE(image.cacheKey(), assets.loadImageData(id).cacheKey());
        QVERIFY(!provider.requestImage(id, nullptr, requested).isNull());
    }

    void failsCleanlyWithoutTheAsset()
    {
        AssetManager shown;
        AssetManager other;
        const QString elsewhere = other.importPixmap(pixmapOfSize(QSize(10, 10)));
        MediaImageProvider provider;
        QCOMPARE(provider.assetManager(), nullptr);

        // Starting from a size other than zero shows that a failed request writes 0x0 instead of
        // leaving the argument alone.
        QSize reported(5, 5);
        // The expected warning has to be announced before the call that prints it; the test fails
        // if it does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No AssetManager set when requesting image for: \"" + elsewhere + "\""));
        QVERIFY(provider.requestImage(elsewhere, &reported, QSize()).isNull());
        QCOMPARE(reported, QSize(0, 0));

        // Only the document shown is served, whichever other document holds the asset.
        provider.setAssetManager(&shown);
        QCOMPARE(provider.assetManager(), &shown);
        reported = QSize(5, 5);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Failed to load image for asset: \"" + elsewhere + "\""));
        QVERIFY(provider.requestImage(elsewhere, &reported, QSize()).isNull());
        QCOMPARE(reported, QSize(0, 0));

        provider.setAssetManager(&other);
        QCOMPARE(provider.requestImage(elsewhere, &reported, QSize()).size(), QSize(10, 10));
        provider.setAssetManager(nullptr);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No AssetManager set"));
        QVERIFY(provider.requestImage(elsewhere, nullptr, QSize()).isNull());
    }

    void servesImagesToQml_data()
    {
        QTest::addColumn<bool>("asynchronous");
        QTest::newRow("on the GUI thread") << false;
        QTest::newRow("on the image-loading thread") << true;
    }

    void servesImagesToQml()
    {
        QFETCH(bool, asynchronous);
        // Declared before the engine, so it outlives the provider that points to it.
        AssetManager assets;
        const QString id = assets.importPixmap(pixmapOfSize(QSize(64, 24)));
        QQmlEngine engine;
        // The engine owns the provider from here on.
        engine.addImageProvider(QStringLiteral("media"), new MediaImageProvider(&assets));
        QQmlComponent component(&engine);
        // Only the width is given, so the height follows the aspect: 24 * 32/64 is 12.
        component.setData("import QtQuick\nImage { sourceSize.width: 32 }", QUrl());
        // Initial properties are in place before the component completes, so the load already
        // starts in the chosen mode.
        std::unique_ptr<QObject> image(component.createWithInitialProperties(
            {{QStringLiteral("asynchronous"), asynchronous}, {QStringLiteral("source"), QUrl("image://media/" + id)}}));
        QVERIFY2(image, qPrintable(component.errorString()));
        // Image.Ready is 1.
        QTRY_COMPARE(image->property("status").toInt(), 1);
        QCOMPARE(image->property("implicitWidth").toDouble(), 32.0);
        QCOMPARE(image->property("implicitHeight").toDouble(), 12.0);
    }
};

QTEST_MAIN(TestMediaImageProvider)
#include "tst_mediaimageprovider.moc"
