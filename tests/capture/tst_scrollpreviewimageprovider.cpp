/*
 * Checks the provider that hands the scroll preview to QML, by calling it directly and by loading
 * its URL in a QML Image. One image is set at a time; a request returns it whole or scaled, or a
 * null image when none is set.
 */
#include "scrollpreviewimageprovider.h"
#include "screenlikeimage.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>

#include <memory>

class TestScrollPreviewImageProvider : public QObject
{
    Q_OBJECT

private slots:
    void servesTheImageAtTheRequestedSize_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QSize>("requestedSize");
        QTest::addColumn<QSize>("returned");
        QTest::newRow("no size asked") << "frame?v=1" << QSize(-1, -1) << QSize(400, 1600);
        QTest::newRow("zero size") << "frame?v=2" << QSize(0, 0) << QSize(400, 1600);
        // Scaling needs both components to be positive; with one missing the image comes back in
        // full size.
        QTest::newRow("one component only") << "frame?v=3" << QSize(200, 0) << QSize(400, 1600);
        QTest::newRow("own size") << "frame?v=4" << QSize(400, 1600) << QSize(400, 1600);
        // The smaller factor wins: 200/400 is 0.5 and 200/1600 is 0.125, so the result is 50 x
        // 200.
        QTest::newRow("smaller, keeps aspect") << "frame?v=5" << QSize(200, 200) << QSize(50, 200);
        // The id does not choose the image. The factors are 2 and 2.5, so the result is 800 x
        // 3200.
        QTest::newRow("larger, keeps aspect") << "anything" << QSize(800, 4000) << QSize(800, 3200);
    }

    void servesTheImageAtTheRequestedSize()
    {
        QFETCH(QString, id);
        QFETCH(QSize, requestedSize);
        QFETCH(QSize, returned);
        ScrollPreviewImageProvider provider;
        const QImage image = screenLikeImage(QSize(400, 1600));
        provider.setImage(image);
        QSize size;
        const QImage served = provider.requestImage(id, &size, requestedSize);
        // The reported size is that of the stored image, even when a scaled one is returned.
        QCOMPARE(size, QSize(400, 1600));
        QCOMPARE(served.size(), returned);
        if (returned == image.size())
            QCOMPARE(served, image);
    }

    void withoutAnImageServesNothing()
    {
        ScrollPreviewImageProvider provider;
        // An odd starting value shows that the size is left untouched when there is no image.
        QSize size(7, 7);
        QVERIFY(provider.requestImage(QStringLiteral("frame?v=0"), &size, QSize(100, 100)).isNull());
        QCOMPARE(size, QSize(7, 7));
        provider.setImage(screenLikeImage(QSize(20, 30)));
        provider.clear();
        QVERIFY(provider.requestImage(QStringLiteral("frame?v=1"), &size, QSize()).isNull());
        QCOMPARE(size, QSize(7, 7));
        // The size pointer may be null.
        QVERIFY(provider.requestImage(QStringLiteral("frame?v=1"), nullptr, QSize()).isNull());
    }

    void qmlImageLoadsTheVersionedUrl()
    {
        QQmlEngine engine;
        auto* provider = new ScrollPreviewImageProvider;
        provider->setImage(screenLikeImage(QSize(320, 900)));
        // The engine takes ownership of the provider, so it is not deleted here.
        engine.addImageProvider(QStringLiteral("scrollPreview"), provider);
        QQmlComponent component(&engine);
        // QML caches images by URL, so a changed number after v= makes it ask the provider again.
        component.setData("import QtQuick\nImage { source: \"image://scrollPreview/frame?v=3\" }", QUrl());
        std::unique_ptr<QObject> image(component.create());
        QVERIFY2(image, qPrintable(component.errorString()));
        QTRY_COMPARE(image->property("status").toInt(), 1); // Image.Ready
        QCOMPARE(image->property("sourceSize").toSize(), QSize(320, 900));
    }
};

QTEST_MAIN(TestScrollPreviewImageProvider)
#include "tst_scrollpreviewimageprovider.moc"
