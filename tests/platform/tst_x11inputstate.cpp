/*
 * Moves the pointer and presses buttons and keys with xdotool, then compares snapshots from
 * X11InputState::read(). Held input lives in the X server and outlasts a test function, so each
 * snapshot is stored and the input released before the comparison, because a failing QCOMPARE
 * returns at once.
 */
#include "x11/x11inputstate.h"
#include "xdotool.h"

#include <QProcess>
#include <QTest>

// Runs on a private Xvfb: the state read through the session's own connection follows what xdotool does.
class TestX11InputState : public QObject
{
    Q_OBJECT

private slots:
    void followsThePointer()
    {
        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("123"), QStringLiteral("45")}));
        QCOMPARE(X11InputState::read().pointerPosition, QPoint(123, 45));
        // A second position shows that read() asks again instead of repeating its first answer.
        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("700"), QStringLiteral("300")}));
        QCOMPARE(X11InputState::read().pointerPosition, QPoint(700, 300));
    }

    void buttonsHeld_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("bit");
        // X numbers the buttons left, middle, right as 1, 2, 3, while Qt's bits for them are 1, 4
        // and 2.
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
        // Pressed in the order 42, 44, 30, so a list in order of pressing would not pass as
        // ascending.
        QVERIFY(xdotool({QStringLiteral("keydown"), QStringLiteral("Shift_L"), QStringLiteral("z"), QStringLiteral("a")}));
        const QList<int> held = X11InputState::read().keysDown;
        QVERIFY(xdotool({QStringLiteral("keyup"), QStringLiteral("a"), QStringLiteral("z"), QStringLiteral("Shift_L")}));
        // evdev codes: a 30, Shift_L 42, z 44.
        QCOMPARE(held, (QList<int>{30, 42, 44}));
        QCOMPARE(X11InputState::read().keysDown, QList<int>());
    }
};

QTEST_GUILESS_MAIN(TestX11InputState)
#include "tst_x11inputstate.moc"
