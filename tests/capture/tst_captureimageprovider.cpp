#include "captureimageprovider.h"
#include "logcapture.h"
#include "logger.h"
#include "screenlikeimage.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace {

// Has the form of a UUID, an underscore and a number. The tests append "?n" for a version and
// "_blur" for the blurred copy.
const QString kFrameId = QStringLiteral("6f1c2d3e-4b5a-4c6d-8e7f-9a0b1c2d3e4f_0");

QImage filled(const QSize& size, const QColor& color)
{
    // A new QImage has undefined pixels until it is filled. This format takes four bytes per
    // pixel, on which the megabyte counts in prefixCleanUps_data() rest.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

}

class TestCaptureImageProvider : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs this before every test function and before every data row. The log level is
    // static and some tests raise it to Debug, so it has to be set back here or it would leak into
    // the next test.
    void init()
    {
        Logger::s_logLevel = Logger::Info;
        m_provider = std::make_unique<CaptureImageProvider>();
    }

    // The images are 400x200 in every row. A valid requested size scales the result to fit inside
    // it with the proportions kept: 200x200 allows a factor of 0.5, which gives 200x100.
    void requestsByIdIgnoringTheVersion_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("request");
        QTest::addColumn<QSize>("requestedSize");
        QTest::addColumn<QSize>("returned");
        // QSize(-1, -1) is an invalid size, with which the caller asks for no scaling.
        QTest::newRow("frame with version") << kFrameId << kFrameId + "?3" << QSize(-1, -1) << QSize(400, 200);
        QTest::newRow("frozen") << "frozen" << "frozen?12" << QSize(-1, -1) << QSize(400, 200);
        QTest::newRow("live thumb without version") << "live_thumb" << "live_thumb" << QSize(-1, -1) << QSize(400, 200);
        // One negative side makes the whole QSize invalid, so the width of 200 is ignored and the
        // image comes back at full size.
        QTest::newRow("half-invalid requested size") << "live_preview" << "live_preview?1" << QSize(200, -1) << QSize(400, 200);
        QTest::newRow("requested size fits") << "live_preview" << "live_preview?1" << QSize(200, 200) << QSize(200, 100);
        QTest::newRow("requested size equal") << "frozen" << "frozen?1" << QSize(400, 200) << QSize(400, 200);
    }

    void requestsByIdIgnoringTheVersion()
    {
        QFETCH(QString, id);
        QFETCH(QString, request);
        QFETCH(QSize, requestedSize);
        QFETCH(QSize, returned);
        const QImage image = screenLikeImage(QSize(400, 200));
        m_provider->setScreenshot(image, id);
        QSize size;
        const QImage served = m_provider->requestImage(request, &size, requestedSize);
        // The size written through the pointer is that of the stored image, even when the image
        // served is a scaled one.
        QCOMPARE(size, QSize(400, 200));
        QCOMPARE(served.size(), returned);
        // Pixels can be compared only where nothing was scaled.
        if (returned == image.size())
            QCOMPARE(served, image);
    }

    // The live images are replaced with every frame; only an image's first arrival writes a line.
    void onlyTheFirstArrivalOfAnImageIsLogged()
    {
        const LogCapture log(Logger::Debug);
        const QImage image = screenLikeImage(QSize(40, 20));
        // Thirty stores under the same id stand for thirty live frames, of which only the first
        // may be logged.
        for (int frame = 0; frame < 30; ++frame)
            m_provider->setScreenshot(image, QStringLiteral("live_thumb"));
        m_provider->setScreenshot(image, kFrameId);
        // One line for live_thumb and one for kFrameId.
        QCOMPARE(log.linesWith(QStringLiteral("Cached image")).size(), 2);
        // value(0) gives a default value when no line matched, so the check fails instead of
        // reading past the end of the list.
        QVERIFY(log.linesWith(QStringLiteral("Cached image 'live_thumb': 40x20"))
                    .value(0).endsWith(QStringLiteral("cache now has 1 entries")));
        // Removing the image makes the next store a first arrival again. That adds one line to the
        // earlier one, and the filter names the id, so the kFrameId line is not counted.
        m_provider->removeScreenshot(QStringLiteral("live_thumb"));
        m_provider->setScreenshot(image, QStringLiteral("live_thumb"));
        QCOMPARE(log.linesWith(QStringLiteral("Cached image 'live_thumb'")).size(), 2);
    }

    void missingIdIsNotAnError()
    {
        Logger::s_logLevel = Logger::Debug;
        // Starts at a nonzero size, so that 0x0 afterwards proves the provider wrote to it on a
        // miss.
        QSize size(5, 5);
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("Cache miss for \"frozen\", no screenshot available$")));
        QVERIFY(m_provider->requestImage(QStringLiteral("frozen?2"), &size, QSize()).isNull());
        QCOMPARE(size, QSize(0, 0));
        // A blur id whose base image is absent has nothing to be made from: the request gives a
        // null image and leaves no entry behind. The null size pointer must be accepted as well.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("Cache miss for \"x_blur\", no screenshot available$")));
        QVERIFY(m_provider->requestImage(QStringLiteral("x_blur"), nullptr, QSize()).isNull());
        QVERIFY(!m_provider->hasScreenshot(QStringLiteral("x_blur")));
    }

    void blurIsMadeOnceOnRequest()
    {
        Logger::s_logLevel = Logger::Debug;
        m_provider->setScreenshot(filled(QSize(400, 200), Qt::red), kFrameId);
        const QString blurId = kFrameId + QStringLiteral("_blur");
        // Storing an image does not create its blur yet; the first request below does.
        QVERIFY(!m_provider->hasScreenshot(blurId));
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("Lazily generated blur for \"%1\"$").arg(blurId)));
        QSize size;
        const QImage blur = m_provider->requestImage(blurId + QStringLiteral("?4"), &size, QSize());
        // The blur is a 1024 pixel square whatever the shape of its source, here 400x200.
        QCOMPARE(blur.size(), QSize(1024, 1024));
        QCOMPARE(size, QSize(1024, 1024));
        QVERIFY(m_provider->hasScreenshot(blurId));
        // Images that share the same pixel data have the same cacheKey, and a newly made blur
        // would have another one. Equal keys therefore show that the second request, with a
        // different version, was served from the cache.
        QCOMPARE(m_provider->requestImage(blurId + QStringLiteral("?5"), nullptr, QSize()).cacheKey(), blur.cacheKey());
    }

    void newImageDropsItsStaleBlur()
    {
        m_provider->setScreenshot(filled(QSize(100, 100), Qt::red), kFrameId);
        const QString blurId = kFrameId + QStringLiteral("_blur");
        const QImage redBlur = m_provider->requestImage(blurId, nullptr, QSize());
        m_provider->setScreenshot(filled(QSize(100, 100), Qt::blue), kFrameId);
        // The old blur goes at the moment the new image is stored, not at the next request.
        // Otherwise the red blur would be served for the blue image.
        QVERIFY(!m_provider->hasScreenshot(blurId));
        const QImage blueBlur = m_provider->requestImage(blurId, nullptr, QSize());
        // Blurring one even colour does not change it at the centre, so only the darkening to
        // three quarters shows: 255 * 0.75 = 191.25, read back as 191.
        QCOMPARE(redBlur.pixelColor(512, 512).red(), 191);
        QCOMPARE(blueBlur.pixelColor(512, 512).blue(), 191);
        // No red may be left over from the first image.
        QCOMPARE(blueBlur.pixelColor(512, 512).red(), 0);
    }

    void blurDarkensAndKeepsMarginsClear_data()
    {
        QTest::addColumn<QSize>("imageSize");
        QTest::addColumn<QPoint>("inside");
        QTest::addColumn<QPoint>("margin");
        // Fitted into the 1024 square, 400x200 becomes 1024x512 and covers the rows from 256 to
        // 767. Row 100 lies in the margin above it.
        QTest::newRow("wide") << QSize(400, 200) << QPoint(512, 512) << QPoint(512, 100);
        // 50x100 grows to 512x1024 and covers the columns from 256 to 767, so column 100 lies in
        // the left margin.
        QTest::newRow("tall, scaled up") << QSize(50, 100) << QPoint(512, 512) << QPoint(100, 512);
    }

    void blurDarkensAndKeepsMarginsClear()
    {
        QFETCH(QSize, imageSize);
        QFETCH(QPoint, inside);
        QFETCH(QPoint, margin);
        const QImage blur = CaptureImageProvider::generateBlur(filled(imageSize, QColor(200, 100, 40)), 1024);
        QCOMPARE(blur.size(), QSize(1024, 1024));
        const QColor darkened = blur.pixelColor(inside);
        QCOMPARE(darkened.alpha(), 255);
        // Three quarters of 200 is 150 and of 100 is 75. One step of tolerance allows for rounding
        // while scaling and blurring.
        QVERIFY(qAbs(darkened.red() - 150) <= 1);
        QVERIFY(qAbs(darkened.green() - 75) <= 1);
        QCOMPARE(blur.pixelColor(margin).alpha(), 0);
        // A null image gives a null result, not an empty 1024 square.
        QVERIFY(CaptureImageProvider::generateBlur(QImage(), 1024).isNull());
    }

    void removeAlsoDropsAStrayBlur()
    {
        // The blur is stored directly and "a" itself never exists, so the removal must not stop
        // when it finds no base image.
        m_provider->setScreenshot(filled(QSize(10, 10), Qt::red), QStringLiteral("a_blur"));
        m_provider->removeScreenshot(QStringLiteral("a"));
        QVERIFY(!m_provider->hasScreenshot(QStringLiteral("a_blur")));
    }

    void rename_data()
    {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("image and blur") << QStringList{"c_3", "c_3_blur"} << "c_3" << "c_1" << QStringList{"c_1", "c_1_blur"};
        QTest::newRow("replaces the target") << QStringList{"c_3", "c_1", "c_1_blur"} << "c_3" << "c_1" << QStringList{"c_1", "c_1_blur"};
        // The blur moves along even when its base image is not in the cache.
        QTest::newRow("only the blur") << QStringList{"c_3_blur"} << "c_3" << "c_1" << QStringList{"c_1_blur"};
        // Renaming an id to itself must keep both entries; removing the target first would lose
        // them.
        QTest::newRow("same id") << QStringList{"c_3", "c_3_blur"} << "c_3" << "c_3" << QStringList{"c_3", "c_3_blur"};
        // When the source is absent, nothing changes and no target entry appears.
        QTest::newRow("absent") << QStringList{"c_2"} << "c_3" << "c_1" << QStringList{"c_2"};
    }

    void rename()
    {
        QFETCH(QStringList, present);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, after);
        // Each image gets its own width, so a served image shows which one survived: in "replaces
        // the target" c_3 is 10 wide and c_1 is 11. The lists name a blur after its image, because
        // storing an image drops its blur.
        for (qsizetype i = 0; i < present.size(); ++i)
            m_provider->setScreenshot(filled(QSize(10 + int(i), 10), Qt::red), present.at(i));
        // Fetched before the rename, while the old id still works. It is null in the rows where
        // the source image is absent, and the size check at the end is then skipped.
        const QImage moved = m_provider->requestImage(from, nullptr, QSize());
        m_provider->renameScreenshot(from, to);
        // Checks every id the rows use, so an entry left under the old name is noticed too.
        for (const QString& id : {QStringLiteral("c_1"), QStringLiteral("c_1_blur"), QStringLiteral("c_2"),
                                  QStringLiteral("c_3"), QStringLiteral("c_3_blur")})
            QCOMPARE(m_provider->hasScreenshot(id), after.contains(id));
        if (!moved.isNull())
            QCOMPARE(m_provider->requestImage(to, nullptr, QSize()).size(), moved.size());
    }

    void prefixCleanUps_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("log");
        // The three entries outside the prefix are the small images of 1 MB each, hence 3 MB. The
        // kept ones are counted but not weighed.
        QTest::newRow("keep one capture") << true << "cap-a" << QStringList{"cap-a_0", "cap-a_1"}
                                          << "Cleared 3 stale entries (~3 MB), kept 2 entries for 'cap-a'";
        // Everything goes: two images of 2 MB and three of 1 MB make 7 MB.
        QTest::newRow("keep nothing that matches") << true << "none" << QStringList{}
                                                   << "Cleared 5 stale entries (~7 MB), kept 0 entries for 'none'";
        QTest::newRow("remove live images") << false << "live_" << QStringList{"cap-a_0", "cap-a_1", "frozen"}
                                            << "Removed 2 entries matching 'live_' (~2 MB), 3 entries remain";
        QTest::newRow("remove everything") << false << "" << QStringList{}
                                           << "Removed 5 entries matching '' (~7 MB), 0 entries remain";
        QTest::newRow("case matters") << false << "CAP-A" << QStringList{"cap-a_0", "cap-a_1", "frozen", "live_preview", "live_thumb"} << "";
    }

    void prefixCleanUps()
    {
        QFETCH(bool, keep);
        QFETCH(QString, prefix);
        QFETCH(QStringList, after);
        QFETCH(QString, log);
        // 1024 x 512 x 4 bytes = 2 MB apiece, 1 MB for the small ones.
        const QStringList ids{"cap-a_0", "cap-a_1", "frozen", "live_preview", "live_thumb"};
        for (const QString& id : ids)
            m_provider->setScreenshot(filled(id.startsWith(QLatin1String("cap")) ? QSize(1024, 512) : QSize(512, 512), Qt::red), id);
        // The texts hold parentheses, which a regular expression would take as a group unless
        // escaped. The level is Info from init(), yet the line arrives as a QtDebugMsg.
        if (!log.isEmpty())
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QRegularExpression::escape(log) + QLatin1Char('$')));
        if (keep)
            m_provider->clearExcept(prefix);
        else
            m_provider->removeMatching(prefix);
        for (const QString& id : ids)
            QCOMPARE(m_provider->hasScreenshot(id), after.contains(id));
    }

    void qmlImageLoadsFromStableUrls_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QSize>("size");
        QTest::newRow("frame") << "image://capture/" + kFrameId + "?1" << QSize(400, 200);
        QTest::newRow("frame, newer version") << "image://capture/" + kFrameId + "?2" << QSize(400, 200);
        QTest::newRow("blurred frame") << "image://capture/" + kFrameId + "_blur?1" << QSize(1024, 1024);
        QTest::newRow("live preview") << "image://capture/live_preview?7" << QSize(320, 180);
    }

    void qmlImageLoadsFromStableUrls()
    {
        QFETCH(QString, url);
        QFETCH(QSize, size);
        QQmlEngine engine;
        // Created with plain new and never deleted here, since addImageProvider() hands it to the
        // engine. The images are stored before that.
        auto* provider = new CaptureImageProvider;
        provider->setScreenshot(screenLikeImage(QSize(400, 200)), kFrameId);
        provider->setScreenshot(screenLikeImage(QSize(320, 180)), QStringLiteral("live_preview"));
        engine.addImageProvider(QStringLiteral("capture"), provider);

        QQmlComponent component(&engine);
        component.setData(QStringLiteral("import QtQuick\nImage { source: \"%1\" }").arg(url).toUtf8(), QUrl());
        // Declared after the engine and the component, so it is destroyed before them.
        std::unique_ptr<QObject> image(component.create());
        QVERIFY2(image, qPrintable(component.errorString()));
        // QTRY_COMPARE keeps running the event loop until the value matches or time runs out, so
        // the test does not depend on the image being ready when create() returns.
        QTRY_COMPARE(image->property("status").toInt(), 1); // Image.Ready
        QCOMPARE(image->property("sourceSize").toSize(), size);
    }

    void qmlImageOfAMissingIdFails()
    {
        QQmlEngine engine;
        engine.addImageProvider(QStringLiteral("capture"), new CaptureImageProvider);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nImage { source: \"image://capture/frozen?1\" }", QUrl());
        // Announced before create(), because the load can already fail during that call.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Failed to get image from provider")));
        std::unique_ptr<QObject> image(component.create());
        // A failed load still yields an Image object; the failure shows only in its status.
        QVERIFY(image);
        QTRY_COMPARE(image->property("status").toInt(), 3); // Image.Error
    }

private:
    // Replaced by init(), which also destroys the provider of the previous row.
    std::unique_ptr<CaptureImageProvider> m_provider;
};

QTEST_MAIN(TestCaptureImageProvider)
#include "tst_captureimageprovider.moc"
