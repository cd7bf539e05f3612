#include "x11/x11inputstate.h"

#include <QProcess>
#include <QTest>

namespace {

bool xdotool(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

}

// Runs on a private Xvfb: the state read through the session's own connection follows what xdotool does.
class TestX11InputState : public QObject
{
    Q_OBJECT

private slots:
    void macKeyCodes_data()
    {
        QTest::addColumn<int>("evdev");
        QTest::addColumn<int>("mac");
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
        QTest::newRow("Up") << 103 << 126;
        QTest::newRow("F1") << 59 << 122;
        QTest::newRow("no macOS key") << 200 << -1;
    }

    void macKeyCodes()
    {
        QFETCH(int, evdev);
        QFETCH(int, mac);
        QCOMPARE(X11InputState::macKeyCodeForEvdev(evdev), mac);
    }

    void followsThePointer()
    {
        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("123"), QStringLiteral("45")}));
        QCOMPARE(X11InputState::read().pointerPosition, QPoint(123, 45));
        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("700"), QStringLiteral("300")}));
        QCOMPARE(X11InputState::read().pointerPosition, QPoint(700, 300));
    }

    void buttonsHeld_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("bit");
        QTest::newRow("left") << "1" << int(Qt::LeftButton);
        QTest::newRow("middle") << "2" << int(Qt::MiddleButton);
        QTest::newRow("right") << "3" << int(Qt::RightButton);
    }

    void buttonsHeld()
    {
        QFETCH(QString, button);
        QFETCH(int, bit);
        QVERIFY(xdotool({QStringLiteral("mousedown"), button}));
        const int held = X11InputState::read().buttons;
        QVERIFY(xdotool({QStringLiteral("mouseup"), button}));
        QCOMPARE(held, bit);
        QCOMPARE(X11InputState::read().buttons, 0);
    }

    void keysHeldAscending()
    {
        QVERIFY(xdotool({QStringLiteral("keydown"), QStringLiteral("Shift_L"), QStringLiteral("z"), QStringLiteral("a")}));
        const QList<int> held = X11InputState::read().macKeysDown;
        QVERIFY(xdotool({QStringLiteral("keyup"), QStringLiteral("a"), QStringLiteral("z"), QStringLiteral("Shift_L")}));
        QCOMPARE(held, (QList<int>{0, 6, 56}));
        QCOMPARE(X11InputState::read().macKeysDown, QList<int>());
    }
};

QTEST_GUILESS_MAIN(TestX11InputState)
#include "tst_x11inputstate.moc"
