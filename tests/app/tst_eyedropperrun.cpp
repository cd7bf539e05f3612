#include "annotation.h"
#include "annotationfactory.h"
#include "compositionmodel.h"
#include "document.h"
#include "documentmanager.h"
#include "managedclientwindow.h"
#include "privatesessionbus.h"
#include "programrun.h"
#include "shotineditor.h"
#include "wheelonscreen.h"

#include "x11/xcbconnection.h"

#include <QImage>

#include <xcb/xfixes.h>

namespace {

using namespace ShotInEditor;
using X11TestSupport::commandOutput;

constexpr int kWait = ProgramRun::kWindowTimeoutMs;

bool panelShowing()
{
    return !commandOutput(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                      QStringLiteral("--name"), QStringLiteral("^Kestrelio Color Picker$")})
                .isEmpty();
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
        QImage source(400, 300, QImage::Format_RGB32);
        source.fill(QColor(0x285aa0));
        const OpenedEditor opened = openShot(program, source);
        QVERIFY2(opened.failure.isEmpty(), qPrintable(opened.failure));
        const quint32 editor = opened.window;
        const QPoint centre = opened.frame.center();

        // Another program's window, kept above the editor, which keeps the focus.
        ManagedClientWindow other(QRect(20, 20, 160, 120), 0x2a7fd0, QStringLiteral("Other"),
                                  ManagedClientWindow::Undecorated);
        QTRY_VERIFY_WITH_TIMEOUT(X11TestSupport::windowTitles().contains(QStringLiteral("Other")), kWait);
        QVERIFY(ManagedClientWindow::wmctrl({QStringLiteral("-i"), QStringLiteral("-r"), other.hexId(),
                                             QStringLiteral("-b"), QStringLiteral("add,above")}));
        QVERIFY(xdotool({QStringLiteral("windowactivate"), QString::number(editor)}));
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), QStringLiteral("shot"), kWait);
        const QPoint onOther = X11TestSupport::xwininfoGeometry(other.id()).center();

        // The rectangle tool, whose colour selector "I" needs: it slides in once its wheel is drawn, which
        // the first time waits for the wheel's shader. Its pointer, before the eyedropper starts.
        QVERIFY(key(QStringLiteral("r")));
        QVERIFY2(WheelOnScreen::settledWheel(opened.frame), "the colour selector never came to rest on the screen");
        QVERIFY(moveTo(centre));
        const QPoint plainHotSpot = cursorHotSpot();

        // "I" starts it: the panel shows and the pointer over the editor is the eyedropper.
        QVERIFY(key(QStringLiteral("i")));
        QTRY_VERIFY_WITH_TIMEOUT(panelShowing(), kWait);
        QVERIFY(moveTo(centre + QPoint(5, 5)));
        QTRY_COMPARE_WITH_TIMEOUT(cursorHotSpot(), QPoint(0, 15), kWait);
        QVERIFY(plainHotSpot != QPoint(0, 15));

        // Over the other program's window the pointer is the eyedropper too. A click there picks its colour
        // and ends the eyedropper; the window never gets the press.
        const int pressesBefore = other.presses();
        QVERIFY(moveTo(onOther));
        QTRY_COMPARE_WITH_TIMEOUT(cursorHotSpot(), QPoint(0, 15), kWait);
        QVERIFY(click(onOther));
        QTRY_VERIFY_WITH_TIMEOUT(!panelShowing(), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(cursorHotSpot() != QPoint(0, 15), kWait);
        QCOMPARE(other.presses(), pressesBefore);
        QVERIFY(xdotool({QStringLiteral("windowactivate"), QString::number(editor)}));
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), QStringLiteral("shot"), kWait);
        QVERIFY(drawAnnotation(program, centre + QPoint(-120, -80), centre + QPoint(-40, -20)));
        // Deselected, so that the next pick sets the tool's colour and leaves this rectangle's alone.
        QVERIFY(key(QStringLiteral("Escape")));

        // A click on the canvas picks the image's colour and draws nothing. The point is left of the pointer
        // and of the other rectangle: the panel trails the pointer at its lower right, so it never lay over
        // the point, where a busy program would not yet have drawn the canvas again.
        QVERIFY(key(QStringLiteral("i")));
        QTRY_VERIFY_WITH_TIMEOUT(panelShowing(), kWait);
        QVERIFY(click(centre + QPoint(-60, 50)));
        QTRY_VERIFY_WITH_TIMEOUT(!panelShowing(), kWait);
        QVERIFY(drawAnnotation(program, centre + QPoint(40, -80), centre + QPoint(120, -20)));
        QVERIFY(key(QStringLiteral("Escape")));

        // Escape and "I" again end it without a pick.
        QVERIFY(key(QStringLiteral("i")));
        QTRY_VERIFY_WITH_TIMEOUT(panelShowing(), kWait);
        QVERIFY(key(QStringLiteral("Escape")));
        QTRY_VERIFY_WITH_TIMEOUT(!panelShowing(), kWait);
        QVERIFY(key(QStringLiteral("i")));
        QTRY_VERIFY_WITH_TIMEOUT(panelShowing(), kWait);
        QVERIFY(key(QStringLiteral("i")));
        QTRY_VERIFY_WITH_TIMEOUT(!panelShowing(), kWait);
        QVERIFY(drawAnnotation(program, centre + QPoint(-120, 40), centre + QPoint(-40, 100)));

        QVERIFY(key(QStringLiteral("ctrl+shift+s")));
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), QStringLiteral("Save Project As"), kWait);
        QVERIFY(key(QStringLiteral("ctrl+a")));
        QVERIFY(type(home + QStringLiteral("/picked")));
        QVERIFY(key(QStringLiteral("Return")));
        const QString saved = home + QStringLiteral("/picked.kescapture");
        QTRY_VERIFY2_WITH_TIMEOUT(program.output().contains(QStringLiteral("Document saved successfully to: \"") + saved + QLatin1Char('"')),
                                  qPrintable(program.output().right(3000)), kWait);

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
