#include "displaytitle.h"

#include <QTest>
#include <QElapsedTimer>

// The title a window shows: whole up to the length a user reads, else cut between two graphemes with an
// ellipsis, never past that length however long the stored title is.
class TestDisplayTitle : public QObject
{
    Q_OBJECT

private slots:
    void elided_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("shown");
        const QString ellipsis(QChar(0x2026));
        QTest::newRow("short") << "kestrelio 2026-12-31 10-40-00" << "kestrelio 2026-12-31 10-40-00";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("at the length") << QString(256, u'a') << QString(256, u'a');
        QTest::newRow("one past it") << QString(257, u'a') << QString(255, u'a') + ellipsis;
        // "e" with a combining acute accent is one grapheme of two code units, kept or cut whole.
        QTest::newRow("combining mark across the cut")
            << QString(254, u'a') + QString::fromUtf16(u"e\u0301") + QStringLiteral("tail")
            << QString(254, u'a') + ellipsis;
        QTest::newRow("surrogate pair across the cut")
            << QString(254, u'a') + QString::fromUtf16(u"\U0001F600") + QStringLiteral("tail")
            << QString(254, u'a') + ellipsis;
        QTest::newRow("one grapheme longer than the cut")
            << QStringLiteral("a") + QString(400, QChar(0x0301))
            << QStringLiteral("a") + QString(254, QChar(0x0301)) + ellipsis;
    }

    void elided()
    {
        QFETCH(QString, title);
        QFETCH(QString, shown);
        QCOMPARE(DisplayTitle::elided(title), shown);
        QVERIFY(DisplayTitle::elided(title).size() <= DisplayTitle::MaxLength);
    }

    void aTitleOfTwentyMillionCharactersIsCutAtOnce()
    {
        const QString title = QStringLiteral("Title ").repeated(20000000 / 6);
        QElapsedTimer timer;
        timer.start();
        const QString shown = DisplayTitle::elided(title);
        QVERIFY2(timer.elapsed() < 100, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(shown.size(), DisplayTitle::MaxLength);
        QVERIFY(title.startsWith(shown.chopped(1)));
    }
};

QTEST_APPLESS_MAIN(TestDisplayTitle)
#include "tst_displaytitle.moc"
