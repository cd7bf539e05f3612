/*
 * Runs NoticeText::name over a table of awkward names and compares the whole result, so an
 * invisible character too many or too few fails its row as well.
 */
#include "noticetext.h"

#include <QTest>

class TestNoticeText : public QObject
{
    Q_OBJECT

private slots:
    void namesCannotReorderOrBreakTheSentence_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        const QString isolateStart(QChar(0x2068));
        const QString isolateEnd(QChar(0x2069));
        QTest::newRow("plain name kept as it is") << QStringLiteral("picture (2).kescapture")
                                                  << QStringLiteral("picture (2).kescapture");
        // The control goes and what is left is wrapped in an isolate pair: "Editor" and "gpj.exe"
        // simply join.
        QTest::newRow("right-to-left override taken out")
            << QStringLiteral("Editor\u202Egpj.exe") << isolateStart + QStringLiteral("Editorgpj.exe") + isolateEnd;
        QTest::newRow("every kind of bidirectional control")
            << QStringLiteral("a\u061Cb\u200Ec\u200Fd\u202Ae\u2066f\u2069") << isolateStart + QStringLiteral("abcdef") + isolateEnd;
        // "\r" and "\x1b" give one space each, hence the two before "[31m"; this result gets no
        // isolates.
        QTest::newRow("line breaks and escapes as spaces")
            << QStringLiteral("first\nsecond\r\x1b[31m") << QStringLiteral("first second  [31m");
        QTest::newRow("right-to-left text isolated")
            << QStringLiteral("\u05E2\u05D5\u05E8\u05DA") << isolateStart + QStringLiteral("\u05E2\u05D5\u05E8\u05DA") + isolateEnd;
        // QString comparison treats null and empty alike, so either result passes.
        QTest::newRow("nothing") << QString() << QString();
    }

    void namesCannotReorderOrBreakTheSentence()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QCOMPARE(NoticeText::name(name), shown);
    }
};

QTEST_APPLESS_MAIN(TestNoticeText)

#include "tst_noticetext.moc"
