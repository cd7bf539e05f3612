/*
 * Checks how evdev key codes become macOS virtual key codes, one key at a time from a table and as
 * whole lists.
 */
#include "mackeycodes.h"

#include <QTest>

class TestMacKeyCodes : public QObject
{
    Q_OBJECT

private slots:
    void macKeyCodes_data()
    {
        QTest::addColumn<int>("evdev");
        QTest::addColumn<int>("mac");
        // 0 is a real macOS code, so a missing key is reported as -1.
        QTest::newRow("A") << 30 << 0;
        QTest::newRow("Z") << 44 << 6;
        QTest::newRow("1") << 2 << 18;
        QTest::newRow("Return") << 28 << 36;
        QTest::newRow("Escape") << 1 << 53;
        QTest::newRow("left Shift") << 42 << 56;
        QTest::newRow("right Shift") << 54 << 60;
        QTest::newRow("left Control") << 29 << 59;
        QTest::newRow("right Control") << 97 << 62;
        QTest::newRow("left Alt is Option") << 56 << 58;
        QTest::newRow("right Alt is right Option") << 100 << 61;
        QTest::newRow("left Super is Command") << 125 << 55;
        QTest::newRow("right Super is right Command") << 126 << 54;
        // The two numberings overlap: 126 is Up on macOS but right Super in evdev.
        QTest::newRow("Up") << 103 << 126;
        QTest::newRow("F1") << 59 << 122;
        QTest::newRow("no macOS key") << 200 << -1;
    }

    void macKeyCodes()
    {
        QFETCH(int, evdev);
        QFETCH(int, mac);
        QCOMPARE(MacKeyCodes::fromEvdev(evdev), mac);
    }

    // Keys without a virtual key code drop out; the rest come back ascending.
    void listsAreConvertedAndSorted()
    {
        // 30, 42, 44 and 200 become 0, 56, 6 and no key, which leaves 0, 6, 56 once sorted.
        QCOMPARE(MacKeyCodes::fromEvdev(QList<int>{30, 42, 44, 200}), (QList<int>{0, 6, 56}));
        QCOMPARE(MacKeyCodes::fromEvdev(QList<int>{}), QList<int>());
    }
};

// The conversion needs no application object, so the test runs without one.
QTEST_APPLESS_MAIN(TestMacKeyCodes)
#include "tst_mackeycodes.moc"
