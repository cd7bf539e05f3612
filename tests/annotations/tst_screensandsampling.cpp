#include "colorsampler.h"
#include "screenutils.h"

#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

class TestScreensAndSampling : public QObject
{
    Q_OBJECT

private slots:
    void twoScreensConfigured()
    {
        QCOMPARE(QGuiApplication::screens().size(), 2);
    }

    void screenAtPoint_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QString>("screen");
        QTest::newRow("primary") << QPoint(10, 10) << "left";
        QTest::newRow("second") << QPoint(2000, 500) << "right";
        QTest::newRow("second's last pixel") << QPoint(3199, 899) << "right";
        QTest::newRow("below the shorter screen falls back to primary") << QPoint(2000, 1000) << "left";
        QTest::newRow("far outside") << QPoint(-5000, -5000) << "left";
    }

    void screenAtPoint()
    {
        QFETCH(QPoint, point);
        QFETCH(QString, screen);
        QScreen* found = ScreenUtils::screenAtPoint(point);
        QVERIFY(found);
        QCOMPARE(found->name(), screen);
    }

    void screenAtCursorFollowsTheCursor()
    {
        QCursor::setPos(QPoint(2500, 300));
        if (QCursor::pos() != QPoint(2500, 300))
            QSKIP("this platform does not move the cursor");
        QCOMPARE(ScreenUtils::screenAtCursor()->name(), QStringLiteral("right"));
    }

    void sampleCorner()
    {
        QImage image(10, 10, QImage::Format_ARGB32);
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 10; ++x)
                image.setPixelColor(x, y, QColor(x * 20, y * 20, 7, 10));
        }
        const QStringList names = ColorSampler::sampleFromImage(image, 0, 0, 1);
        QCOMPARE(names.size(), 9);
        for (int outside : {0, 1, 2, 3, 6})
            QCOMPARE(names.at(outside), QStringLiteral("#000000"));
        QCOMPARE(names.at(4), QStringLiteral("#000007"));
        QCOMPARE(names.at(5), QStringLiteral("#140007"));
        QCOMPARE(names.at(7), QStringLiteral("#001407"));
        QCOMPARE(names.at(8), QStringLiteral("#141407"));
    }

    void sampleSizes_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<int>("radius");
        QTest::addColumn<int>("count");
        QImage white(5, 5, QImage::Format_RGB32);
        white.fill(Qt::white);
        QTest::newRow("radius 0") << white << 0 << 1;
        QTest::newRow("radius 2") << white << 2 << 25;
        QTest::newRow("negative radius") << white << -1 << 0;
        QTest::newRow("null image") << QImage() << 1 << 0;
    }

    void sampleSizes()
    {
        QFETCH(QImage, image);
        QFETCH(int, radius);
        QFETCH(int, count);
        const QStringList names = ColorSampler::sampleFromImage(image, 2, 2, radius);
        QCOMPARE(names.size(), count);
        if (count > 0)
            QCOMPARE(names.at(radius * (2 * radius + 1) + radius), QStringLiteral("#ffffff"));
    }

    void hugeRadiusAndExtremePointsAreSafe()
    {
        QImage white(2, 2, QImage::Format_RGB32);
        white.fill(Qt::white);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("radius")));
        QVERIFY(ColorSampler::sampleFromImage(white, 0, 0, 100000).isEmpty());
        const QStringList names = ColorSampler::sampleFromImage(white, INT_MAX, INT_MIN, 1);
        QCOMPARE(names, QStringList(9, QStringLiteral("#000000")));
    }
};

// Two screens side by side, the second shorter: the geometry comes from the offscreen platform's
// configuration file, written before the application starts.
int main(int argc, char* argv[])
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly))
        qFatal("Cannot write the screen configuration");
    file.write(R"({"screens": [
        {"name": "left", "x": 0, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
        {"name": "right", "x": 1920, "y": 0, "width": 1280, "height": 900, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
    ]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    QGuiApplication app(argc, argv);
    TestScreensAndSampling test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screensandsampling.moc"
