#include "annotation.h"
#include "annotationfactory.h"
#include "compositionmodel.h"
#include "document.h"
#include "documentmanager.h"
#include "managedclientwindow.h"
#include "privatesessionbus.h"
#include "programrun.h"
#include "x11queries.h"
#include "xdotool.h"

#include "x11/xcbconnection.h"

#include <QImage>

#include <xcb/xfixes.h>

namespace {

using X11TestSupport::commandOutput;

QString activeWindowName()
{
    return commandOutput(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow"), QStringLiteral("getwindowname")});
}

quint32 activeWindow()
{
    return commandOutput(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}).toUInt();
}

bool panelShowing()
{
    return !commandOutput(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                      QStringLiteral("--name"), QStringLiteral("^EyedropperOverlay$")})
                .isEmpty();
}

bool key(const QString& keys)
{
    return xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60"), keys});
}

bool moveTo(QPoint at)
{
    return xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
}

// A click where the pointer has come to rest, as a user aims: the panel has moved away from the point.
bool click(QPoint at)
{
    const bool moved = moveTo(at);
    QTest::qWait(200);
    return moved && xdotool({QStringLiteral("click"), QStringLiteral("1")});
}

bool drag(QPoint from, QPoint to)
{
    bool sent = moveTo(from) && xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    for (int step = 1; step <= 8; ++step) {
        QTest::qWait(20);
        sent = sent && moveTo(from + (to - from) * step / 8);
    }
    return sent && xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
}

// The hot spot of the cursor the X server shows now.
QPoint cursorHotSpot()
{
    XcbConnection connection;
    xcb_xfixes_query_version_reply(connection.get(), xcb_xfixes_query_version(connection.get(), 4, 0), nullptr);
    const XcbReply<xcb_xfixes_get_cursor_image_reply_t> reply(
        xcb_xfixes_get_cursor_image_reply(connection.get(), xcb_xfixes_get_cursor_image(connection.get()), nullptr));
    return reply ? QPoint(reply->xhot, reply->yhot) : QPoint(-1, -1);
}

}

// The eyedropper as a new user meets it in the editor: a PNG opened by a second launch, the rectangle
// tool chosen so that the colour selector shows, "I" pressed, colours picked from another program's
// window and from the canvas, rectangles drawn in them, the document saved and read back.
class TestEyedropperRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        AnnotationFactory::initialize();
        QVERIFY(!startPrivateSessionBus(m_bus).isEmpty());
    }

    void cleanupTestCase()
    {
        m_bus.kill();
        m_bus.waitForFinished();
    }

    void pickingInTheEditor()
    {
        ProgramRun program;
        const QString home = program.path(QStringLiteral("home"));
        program.seed({{QStringLiteral("legal/accepted"), true},
                      {QStringLiteral("onboarding/dontShowAgain"), true},
                      {QStringLiteral("changelog/lastSeenBuild"), QStringLiteral("1875")},
                      {QStringLiteral("capture/saveDirectory"), home + QStringLiteral("/Pictures/kestrelio")}});
        const QString png = home + QStringLiteral("/shot.png");
        QImage source(400, 300, QImage::Format_RGB32);
        source.fill(QColor(0x285aa0));
        QVERIFY(source.save(png));
        program.start();
        QVERIFY2(program.waitForOutput(QStringLiteral("Splash dismissed, flushing pending window actions"), 20000),
                 qPrintable(program.output()));
        ProgramRun second;
        second.environment() = program.environment();
        second.start({png});
        QVERIFY2(second.waitForExit(10000), qPrintable(second.output()));
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), QStringLiteral("shot"), 10000);
        const quint32 editor = activeWindow();
        QTest::qWait(1000);
        const QRect frame = X11TestSupport::xwininfoGeometry(editor);
        const QPoint centre = frame.center();

        // Another program's window, kept above the editor, which keeps the focus.
        ManagedClientWindow other(QRect(20, 20, 160, 120), 0x2a7fd0, QStringLiteral("Other"),
                                  ManagedClientWindow::Undecorated);
        QVERIFY(ManagedClientWindow::wmctrl({QStringLiteral("-i"), QStringLiteral("-r"), other.hexId(),
                                             QStringLiteral("-b"), QStringLiteral("add,above")}));
        QVERIFY(xdotool({QStringLiteral("windowactivate"), QString::number(editor)}));
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), QStringLiteral("shot"), 10000);
        const QPoint onOther = X11TestSupport::xwininfoGeometry(other.id()).center();

        QVERIFY(key(QStringLiteral("r")));
        QTest::qWait(300);
        const QPoint plainHotSpot = (moveTo(centre), QTest::qWait(100), cursorHotSpot());

        // "I" starts it: the panel shows and the pointer over the editor is the eyedropper.
        QVERIFY(key(QStringLiteral("i")));
        QTRY_VERIFY(panelShowing());
        QVERIFY(moveTo(centre + QPoint(5, 5)));
        QTRY_COMPARE(cursorHotSpot(), QPoint(0, 15));
        QVERIFY(plainHotSpot != QPoint(0, 15));

        // A click on the other program's window picks its colour; it ends the eyedropper.
        const int pressesBefore = other.presses();
        QVERIFY(click(onOther));
        QTRY_VERIFY(!panelShowing());
        QTRY_COMPARE(other.presses(), pressesBefore + 1);
        QTRY_VERIFY(cursorHotSpot() != QPoint(0, 15));
        QVERIFY(xdotool({QStringLiteral("windowactivate"), QString::number(editor)}));
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), QStringLiteral("shot"), 10000);
        QVERIFY(drag(centre + QPoint(-120, -80), centre + QPoint(-40, -20)));
        QTest::qWait(300);
        // Deselected, so that the next pick sets the tool's colour and leaves this rectangle's alone.
        QVERIFY(key(QStringLiteral("Escape")));

        // A click on the canvas picks the image's colour and draws nothing.
        QVERIFY(key(QStringLiteral("i")));
        QTRY_VERIFY(panelShowing());
        QVERIFY(click(centre + QPoint(60, 50)));
        QTRY_VERIFY(!panelShowing());
        QVERIFY(drag(centre + QPoint(40, -80), centre + QPoint(120, -20)));
        QTest::qWait(300);
        QVERIFY(key(QStringLiteral("Escape")));

        // Escape and "I" again end it without a pick.
        QVERIFY(key(QStringLiteral("i")));
        QTRY_VERIFY(panelShowing());
        QVERIFY(key(QStringLiteral("Escape")));
        QTRY_VERIFY(!panelShowing());
        QVERIFY(key(QStringLiteral("i")));
        QTRY_VERIFY(panelShowing());
        QVERIFY(key(QStringLiteral("i")));
        QTRY_VERIFY(!panelShowing());
        QVERIFY(drag(centre + QPoint(-120, 40), centre + QPoint(-40, 100)));
        QTest::qWait(300);

        QVERIFY(key(QStringLiteral("ctrl+shift+s")));
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), QStringLiteral("Save Project As"), 10000);
        QVERIFY(key(QStringLiteral("ctrl+a")));
        QVERIFY(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), home + QStringLiteral("/picked")}));
        QVERIFY(key(QStringLiteral("Return")));
        const QString saved = home + QStringLiteral("/picked.kescapture");
        QTRY_VERIFY2_WITH_TIMEOUT(program.output().contains(QStringLiteral("Document saved successfully to: ") + saved),
                                  qPrintable(program.output().right(3000)), 15000);

        DocumentManager reader(nullptr);
        Document* loaded = reader.loadDocument(saved);
        QVERIFY(loaded);
        CompositionModel* model = loaded->compositionModel();
        QStringList colours;
        for (const QString& id : model->getAllAnnotationIds()) {
            Annotation* annotation = model->getAnnotation(id);
            QCOMPARE(annotation->type(), QStringLiteral("rectangle"));
            colours.append(annotation->property("color").value<QColor>().name());
        }
        // The other program's colour once, the canvas's for the second rectangle and, unchanged by the
        // eyedropper ended without a pick, for the third.
        colours.sort();
        QCOMPARE(colours, QStringList({QStringLiteral("#285aa0"), QStringLiteral("#285aa0"), QStringLiteral("#2a7fd0")}));
    }

private:
    QProcess m_bus;
};

QTEST_MAIN(TestEyedropperRun)
#include "tst_eyedropperrun.moc"
