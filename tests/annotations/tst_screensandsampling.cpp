/*
 * Tests the screen lookup by point and by cursor position against two virtual screens. main()
 * writes their geometry to a temporary file, names that file in QT_QPA_PLATFORM and then runs the
 * tests inside the application it creates. The expected names "left" and "right" hold only for
 * that layout, so the points in the tests and the JSON in main() have to change together.
 */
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
        // The right screen covers x 1920 to 3199 and y 0 to 899, so this point is just inside,
        // while (2000, 1000) lies on no screen.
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
    // Closing flushes the buffered text, so the platform plugin finds complete JSON.
    file.close();
    // Has to be set before QGuiApplication is constructed, because that loads the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    QGuiApplication app(argc, argv);
    TestScreensAndSampling test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screensandsampling.moc"
