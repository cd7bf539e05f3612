#include "capturefilename.h"

#include <QSet>
#include <QTest>

// The name a new capture gets in its save folder, beside the paths already taken.
class TestCaptureFileName : public QObject
{
    Q_OBJECT

private slots:
    void theFirstFreeNameIsChosen_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("expected");

        const QString plain = QStringLiteral("/shots/kestrelio 2026-12-28 20-35-29.kescapture");
        const QString second = QStringLiteral("/shots/kestrelio 2026-12-28 20-35-29 (2).kescapture");
        const QString third = QStringLiteral("/shots/kestrelio 2026-12-28 20-35-29 (3).kescapture");
        QTest::newRow("free") << "/shots" << QStringList() << plain;
        QTest::newRow("folder with a trailing slash") << "/shots/" << QStringList() << plain;
        QTest::newRow("taken once") << "/shots" << QStringList{plain} << second;
        QTest::newRow("taken three times") << "/shots" << QStringList{plain, second, third}
                                           << "/shots/kestrelio 2026-12-28 20-35-29 (4).kescapture";
        QTest::newRow("a gap is filled") << "/shots" << QStringList{plain, third} << second;
        QTest::newRow("another second is no clash")
            << "/shots" << QStringList{"/shots/kestrelio 2026-12-28 20-35-28.kescapture"} << plain;
        QTest::newRow("another folder is no clash")
            << "/shots" << QStringList{"/other/kestrelio 2026-12-28 20-35-29.kescapture"} << plain;
    }

    void theFirstFreeNameIsChosen()
    {
        QFETCH(QString, folder);
        QFETCH(QStringList, taken);
        QFETCH(QString, expected);
        const QSet<QString> paths(taken.cbegin(), taken.cend());
        const QDateTime time(QDate(2026, 12, 28), QTime(20, 35, 29, 700));
        QCOMPARE(CaptureFileName::freePath(folder, time, [&paths](const QString& path) { return paths.contains(path); }),
                 expected);
    }
};

QTEST_APPLESS_MAIN(TestCaptureFileName)

#include "tst_capturefilename.moc"
