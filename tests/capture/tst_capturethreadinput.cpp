/*
 * Holds real keys and a mouse button down through xdotool while a capture thread grabs from a fake
 * engine, then checks the input state stored with the last frame. Each data row names the keys and
 * button to press and the buttons, modifiers and key codes the frame must report. The input goes
 * down before capturing starts, so every grab happens with it held, and comes up only after the
 * frame buffer has been read.
 */
#include "capturethread.h"
#include "crossplatformmanager.h"
#include "fakecaptureengine.h"
#include "screenlikeimage.h"
#include "xdotool.h"

#include <QCursor>
#include <QDebug>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>

// Runs on a private Xvfb, also scaled by 2: every grabbed frame carries the pointer (in logical
// coordinates) and the keys held at its grab.
class TestCaptureThreadInput : public QObject
{
    Q_OBJECT

private slots:
    void framesRecordTheInputState_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QList<int>>("keysDown");
        QTest::newRow("nothing held") << QStringList{} << "" << 0 << 0 << QList<int>{};
        QTest::newRow("left Shift and Super, left button")
            << QStringList{"Shift_L", "Super_L"} << "1" << int(Qt::LeftButton)
            << int(Qt::ShiftModifier | Qt::MetaModifier) << QList<int>{55, 56};
        QTest::newRow("Control and Alt, right button")
            << QStringList{"Control_L", "Alt_L"} << "3" << int(Qt::RightButton)
            << int(Qt::ControlModifier | Qt::AltModifier) << QList<int>{58, 59};
        // A letter sets no modifier bit, so modifiers stays 0 while keysDown still lists the key.
        QTest::newRow("a letter only") << QStringList{"s"} << "2" << int(Qt::MiddleButton) << 0 << QList<int>{1};
    }

    void framesRecordTheInputState()
    {
        QFETCH(QStringList, keys);
        QFETCH(QString, button);
        QFETCH(int, buttons);
        QFETCH(int, modifiers);
        QFETCH(QList<int>, keysDown);

        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("250"), QStringLiteral("140")}));
        if (!keys.isEmpty())
            QVERIFY(xdotool(QStringList{QStringLiteral("keydown")} + keys));
        if (!button.isEmpty())
            QVERIFY(xdotool({QStringLiteral("mousedown"), button}));

        auto* engine = new FakeCaptureEngine;
        engine->setFrameImage(screenLikeImage(QSize(64, 40)));
        CrossPlatformManager facade(engine);
        CaptureThread thread(&facade);
        thread.startCapturing(60, 0, false, true);
        QTRY_VERIFY(engine->frameGrabs() >= 2);
        thread.requestStop();
        thread.stopCapturing(false);
        const QList<FrameData> frames = thread.getFrameBuffer();

        // Released before the comparisons, because a failing QVERIFY or QCOMPARE returns from the
        // function at once and would leave the input held for the next row.
        if (!button.isEmpty())
            QVERIFY(xdotool({QStringLiteral("mouseup"), button}));
        if (!keys.isEmpty())
            QVERIFY(xdotool(QStringList{QStringLiteral("keyup")} + keys));

        QVERIFY(!frames.isEmpty());
        const FrameInputEvent& input = frames.last().inputEvent;
        // xdotool moves the pointer in device pixels, the frame stores logical ones: at a scale of
        // 2, (250, 140) becomes (125, 70).
        const QPoint logical = QPoint(250, 140) / QGuiApplication::primaryScreen()->devicePixelRatio();
        QCOMPARE(input.mousePosition, logical);
        QCOMPARE(input.mousePosition, QCursor::pos());
        QCOMPARE(input.buttons, buttons);
        QCOMPARE(input.modifiers, modifiers);
        QVERIFY2(input.keysDown == keysDown, qPrintable(QDebug::toString(input.keysDown)));
    }
};

QTEST_MAIN(TestCaptureThreadInput)
#include "tst_capturethreadinput.moc"
