/*
 * Checks the ordering of version strings, with each pair compared in both directions and against
 * itself.
 */
#include "versioncomparator.h"

#include <QTest>

class TstVersionComparator : public QObject
{
    Q_OBJECT

private slots:
    void compare_data()
    {
        QTest::addColumn<QString>("older");
        QTest::addColumn<QString>("newer");
        QTest::newRow("build numbers") << "1875" << "1900";
        QTest::newRow("more digits") << "999" << "1000";
        QTest::newRow("minor by value") << "1.9" << "1.10";
        QTest::newRow("patch by value") << "1.3.3" << "1.3.10";
        QTest::newRow("more parts") << "1.3" << "1.3.1";
        // A part with letters ranks below the end of the string and, two rows further on, below a
        // further number.
        QTest::newRow("pre-release before its release") << "1.0b1" << "1.0";
        QTest::newRow("pre-releases in order") << "1.0a2" << "1.0b1";
        QTest::newRow("pre-release numbers by value") << "1.0b2" << "1.0b10";
        QTest::newRow("pre-release before a patch") << "1.0b1" << "1.0.1";
        QTest::newRow("major beats everything after it") << "1.99.99" << "2.0";
        // The first number is 2 to the power of 64, so neither fits an unsigned 64-bit integer; a
        // comparison through such a type could not tell them apart.
        QTest::newRow("longer than 64 bits") << "1.18446744073709551616" << "1.18446744073709551617";
        QTest::newRow("empty before anything") << "" << "0.1";
    }

    void compare()
    {
        QFETCH(QString, older);
        QFETCH(QString, newer);
        // Only the sign counts for unequal versions; equality has to be exactly 0.
        QVERIFY(VersionComparator::compare(older, newer) < 0);
        QVERIFY(VersionComparator::compare(newer, older) > 0);
        QCOMPARE(VersionComparator::compare(older, older), 0);
        QCOMPARE(VersionComparator::compare(newer, newer), 0);
    }

    void sameVersion_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::newRow("leading zeros") << "1.03" << "1.3";
        // Separators split the parts but carry no order of their own.
        QTest::newRow("other separators") << "1-3-3" << "1.3.3";
    }

    void sameVersion()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QCOMPARE(VersionComparator::compare(a, b), 0);
    }
};

QTEST_APPLESS_MAIN(TstVersionComparator)

#include "tst_versioncomparator.moc"
