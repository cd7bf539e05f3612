/*
 * Repeats file exports on a screen with two device pixels per logical pixel, where the render
 * multiplier and the written resolution part ways. The multiplier is the export DPI divided by the
 * pixel ratio, while the stamp still follows the undivided export DPI. The last test uses that to
 * let two kinds of output meet in one cache entry. The environment must set the scale factor
 * before the program starts, and init() stops the test if it did not.
 */
#include "documenttestsupport.h"
#include "exportmanager.h"
#include "logger.h"
#include "renderwindow.h"

#include <QImageReader>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Renders on a window of device pixel ratio 2 (QT_SCALE_FACTOR=2): the export DPI counts screen pixels.
class tst_ExportScaledRender : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        Logger::s_logLevel = Logger::Warn;
        QVERIFY(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    }

    void init()
    {
        m_manager = std::make_unique<ExportManager>();
        m_document = DocumentTestSupport::makeDocument();
        m_window = std::make_unique<RenderWindow>();
        QVERIFY(m_window->show());
        QVERIFY(m_window->rendersWithOpenGL());
        QCOMPARE(m_window->window()->devicePixelRatio(), 2.0);
        QCOMPARE(m_window->window()->screen()->logicalDotsPerInch(), 96.0);
    }

    void cleanup()
    {
        // Same order as the dependencies: the document goes while the manager that may hold it
        // still exists.
        m_window.reset();
        m_document.reset();
        m_manager.reset();
    }

    void exportDpiIsDividedByThePixelRatio_data()
    {
        QTest::addColumn<double>("exportDpi");
        QTest::addColumn<bool>("cached");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("dotsPerMeter");
        // 2 / 2 = 1 keeps the 400 x 300 item at its size, and the stamp is still 2 * 96 / 0.0254 =
        // 7559.
        QTest::newRow("DPI 2") << 2.0 << false << QSize(400, 300) << 7559;
        QTest::newRow("DPI 2 through the cache") << 2.0 << true << QSize(400, 300) << 7559;
        // 1 / 2 = 0.5 gives 200 x 150.
        QTest::newRow("DPI 1") << 1.0 << false << QSize(200, 150) << 3780;
    }

    void exportDpiIsDividedByThePixelRatio()
    {
        QFETCH(double, exportDpi);
        QFETCH(bool, cached);
        QFETCH(QSize, size);
        QFETCH(int, dotsPerMeter);
        if (cached)
            m_manager->setActiveDocument(m_document.get());
        m_manager->setExportDPI(exportDpi);
        const QImage image = exportedFile();
        QCOMPARE(image.size(), size);
        QCOMPARE(image.dotsPerMeterX(), dotsPerMeter);
    }

    // At DPI 2 on this screen a pin and a file export share the key {1, 1}: the stamp is the file's own.
    void pinRenderServesAFileExportWithItsStamp()
    {
        m_manager->setActiveDocument(m_document.get());
        QImage pinned;
        m_manager->contentToImage(m_window->item(), 1.0, QStringLiteral("pin"),
                                  [&pinned](const QImage& image) { pinned = image; });
        QTRY_VERIFY(!pinned.isNull());
        // The cached picture itself must not carry the file's stamp, or the last check would prove
        // nothing.
        QVERIFY(pinned.dotsPerMeterX() != 7559);

        QSignalSpy started(m_manager.get(), &ExportManager::exportStarted);
        const QImage image = exportedFile();
        // No start signal means the pin's render was reused.
        QCOMPARE(started.count(), 0);
        QCOMPARE(image.size(), pinned.size());
        QCOMPARE(image.dotsPerMeterX(), 7559);
    }

private:
    QImage exportedFile()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("export.png"));
        QSignalSpy completed(m_manager.get(), &ExportManager::exportCompleted);
        m_manager->exportToFile(m_window->item(), 1.0, QStringLiteral("PNG"), path);
        // A timeout gives a null image, whose size then fails the caller's comparison.
        if (!completed.wait(5000))
            return {};
        // The image is read before the local folder is destroyed and takes the file with it.
        return QImageReader(path).read();
    }

    QTemporaryDir m_config;
    std::unique_ptr<ExportManager> m_manager;
    std::unique_ptr<Document> m_document;
    std::unique_ptr<RenderWindow> m_window;
};

QTEST_MAIN(tst_ExportScaledRender)
#include "tst_exportscaledrender.moc"
