#include "crossplatformmanager.h"
#include "fakecaptureengine.h"
#include "managedclientwindow.h"
#include "otherclientwindow.h"
#include "eyedropperpanel.h"
#include "uitestsupport.h"
#include "x11queries.h"
#include "xdotool.h"

#include "x11/x11eyedroppergrab.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QProcess>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include <xcb/xfixes.h>

namespace {

// When each signal it is connected to arrived, from its start.
class Stopwatch : public QObject
{
    Q_OBJECT

public:
    Stopwatch() { m_clock.start(); }
    QList<qint64> marks;

public slots:
    void mark() { marks.append(m_clock.elapsed()); }

private:
    QElapsedTimer m_clock;
};

const QRect kBlueArea(100, 100, 300, 300);
const QRect kRedArea(400, 100, 300, 300);
const QString kBlue = QStringLiteral("#2a7fd0");
const QString kRed = QStringLiteral("#e04040");

bool movePointer(QPoint at)
{
    return xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
}

// The hot spot of the cursor the X server shows now; the eyedropper's is its bottom-left pixel.
QPoint cursorHotSpot()
{
    XcbConnection connection;
    XcbReply<xcb_xfixes_query_version_reply_t>(
        xcb_xfixes_query_version_reply(connection.get(), xcb_xfixes_query_version(connection.get(), 4, 0), nullptr));
    const XcbReply<xcb_xfixes_get_cursor_image_reply_t> reply(
        xcb_xfixes_get_cursor_image_reply(connection.get(), xcb_xfixes_get_cursor_image(connection.get()), nullptr));
    return reply ? QPoint(reply->xhot, reply->yhot) : QPoint(-1, -1);
}

const QPoint kEyedropperHotSpot(0, 15);

}

// The eyedropper panel on the real X11 facade under Xvfb + openbox, over windows of another client with
// known colours: its place, the grid read through MIT-SHM, the pointer grabbed with the eyedropper cursor,
// picks by clicks that never reach the window beneath, Escape, the focus lost, the watchdog and a crash
// giving the grab back, the timed end with the cursor and the trackers off, and the cut to the card without a
// compositing manager (run once more with one).
class TestEyedropperX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(UiTest::usePrivateConfig(m_config));
        m_blue = std::make_unique<ManagedClientWindow>(kBlueArea, 0x2a7fd0, QStringLiteral("Blue"),
                                                       ManagedClientWindow::Undecorated);
        m_red = std::make_unique<ManagedClientWindow>(kRedArea, 0xe04040, QStringLiteral("Red"),
                                                      ManagedClientWindow::Undecorated);
        // The window manager may frame the windows: the border is where the red one's client area begins.
        QTRY_VERIFY(X11TestSupport::xwininfoGeometry(m_red->id()).width() == kRedArea.width());
        m_border = X11TestSupport::xwininfoGeometry(m_red->id()).x();
        m_blueCentre = X11TestSupport::xwininfoGeometry(m_blue->id()).center();
        m_otherClient = std::make_unique<OtherClientWindow>(QRect(1000, 700, 40, 40));
        QVERIFY(m_otherClient->isValid());
    }

    void cleanupTestCase()
    {
        m_otherClient.reset();
        m_red.reset();
        m_blue.reset();
    }

    void init()
    {
        m_platform = std::make_unique<CrossPlatformManager>(new FakeCaptureEngine);
        const QString error = m_panel.load(m_platform.get());
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QTRY_COMPARE(m_platform->sampleScreenColors(m_blueCentre.x(), m_blueCentre.y(), 0), QVariantList({kBlue}));
    }

    void cleanup()
    {
        setActive(false);
        m_panel.unload();
        m_platform.reset();
    }

    // Over the blue window the panel shows at the pointer + 20, fades in, and every cell, the swatch and
    // the text read its colour; the cells, the grid lines and the centre marker lie on whole pixels.
    void theActivePanelOverAnotherClient()
    {
        QVERIFY(movePointer(m_blueCentre));
        QTRY_COMPARE(QCursor::pos(), m_blueCentre);
        setActive(true);
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QVERIFY(window()->opacity() < 1.0);
        QTRY_COMPARE_WITH_TIMEOUT(window()->opacity(), 1.0, 1000);
        QTRY_COMPARE(window()->geometry(), QRect(m_blueCentre + QPoint(20, 20), window()->size()));
        QTRY_COMPARE(X11TestSupport::xwininfoGeometry(window()), window()->geometry());
        QCOMPARE(m_panel.text("eyedropperColorText"), kBlue);
        QCOMPARE(m_panel.text("eyedropperHint"), QStringLiteral("Click to sample color"));

        const QImage picture = window()->grabWindow();
        const QPoint view = m_panel.item("eyedropperMagnifier")->mapToScene(QPointF(0, 0)).toPoint();
        const auto pixel = [&picture, view](int x, int y) { return QColor(picture.pixel(view + QPoint(x, y))).name(); };
        const QString line = EyedropperPanel::colourOf(m_panel.item("eyedropperColumnLine"));
        for (int row = 0; row < 7; ++row) {
            for (int column = 0; column < 7; ++column) {
                if (row != 3 || column != 3)
                    QCOMPARE(pixel(column * 9 + 4, row * 9 + 4), kBlue);
            }
        }
        for (int at = 9; at <= 54; at += 9) {
            QCOMPARE(pixel(at, 13), line);
            QCOMPARE(pixel(13, at), line);
            QCOMPARE(pixel(at + 1, 13), kBlue);
        }
        const QQuickItem* marker = m_panel.item("eyedropperCenterMarker");
        QCOMPARE(QRectF(marker->x(), marker->y(), marker->width(), marker->height()), QRectF(27, 27, 9, 9));
        QCOMPARE(pixel(27, 31), QColor(marker->property("border").value<QObject*>()->property("color").value<QColor>()).name());
        QCOMPARE(pixel(31, 31), kBlue);
        const QPoint swatchCentre = m_panel.item("eyedropperSwatch")->mapToScene(QPointF(9, 9)).toPoint();
        QCOMPARE(QColor(picture.pixel(swatchCentre)).name(), kBlue);

        // Never taking the focus: a utility window that declines input.
        QVERIFY(X11TestSupport::xprop(window(), QStringLiteral("WM_HINTS")).contains(QStringLiteral("False")));
    }

    // One pixel left of the border: four columns of blue, then three of red, in every row.
    void theGridFollowsThePointerAcrossABorder()
    {
        QVERIFY(movePointer(m_blueCentre));
        setActive(true);
        QVERIFY(movePointer(QPoint(m_border - 1, m_blueCentre.y())));
        QTRY_COMPARE(m_panel.text("eyedropperColorText"), kBlue);
        QTRY_VERIFY(m_panel.cellColours().last() == kRed);
        const QStringList cells = m_panel.cellColours();
        for (int row = 0; row < 7; ++row)
            QCOMPARE(cells.mid(row * 7, 7), QStringList({kBlue, kBlue, kBlue, kBlue, kRed, kRed, kRed}));
        QTRY_COMPARE(window()->position(), QPoint(m_border - 1 + 20, m_blueCentre.y() + 20));
    }

    // Activating again without a move samples afresh: the window beneath changed colour meanwhile.
    void aNewActivationSamplesAfresh()
    {
        ManagedClientWindow green(QRect(120, 450, 200, 100), 0x10c060, QStringLiteral("Green"),
                                  ManagedClientWindow::Undecorated);
        const auto inside = [&green] { return X11TestSupport::xwininfoGeometry(green.id()).center(); };
        QTRY_COMPARE(m_platform->sampleScreenColors(inside().x(), inside().y(), 0), QVariantList({QStringLiteral("#10c060")}));
        QVERIFY(movePointer(inside()));
        setActive(true);
        QCOMPARE(m_panel.text("eyedropperColorText"), QStringLiteral("#10c060"));
        setActive(false);
        QVERIFY(movePointer(m_blueCentre));
        QVERIFY(movePointer(inside()));
        setActive(true);
        QCOMPARE(m_panel.text("eyedropperColorText"), QStringLiteral("#10c060"));
        // Shown again where the pointer is now, also on a window that has been mapped before.
        setActive(false);
        QVERIFY(movePointer(m_blueCentre));
        QTRY_COMPARE(QCursor::pos(), m_blueCentre);
        setActive(true);
        QCOMPARE(m_panel.text("eyedropperColorText"), kBlue);
        QTRY_COMPARE(window()->geometry(), QRect(m_blueCentre + QPoint(20, 20), window()->size()));
        QTRY_COMPARE(X11TestSupport::xwininfoGeometry(window()), window()->geometry());
    }

    // A click on the blue window picks its colour once, and the window never gets the press: the
    // pointer is grabbed, with the eyedropper cursor over another program's window too. 150 ms later the
    // eyedropper has ended: panel hidden, grab and override cursor gone, trackers off. A second click
    // within those 150 ms picks again and restarts them.
    void aClickPicksAndNeverReachesTheWindowBeneath_data()
    {
        QTest::addColumn<int>("clicks");
        QTest::newRow("one click") << 1;
        QTest::newRow("two clicks 80 ms apart") << 2;
    }

    void aClickPicksAndNeverReachesTheWindowBeneath()
    {
        QFETCH(int, clicks);
        QVERIFY(movePointer(m_blueCentre));
        const int pressesBefore = m_blue->presses();
        QSignalSpy picks(m_panel.events, SIGNAL(eyedropperColorPicked(QColor)));
        setActive(true);
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QVERIFY(QGuiApplication::overrideCursor() != nullptr);
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::BitmapCursor);
        QVERIFY(m_platform->isEyedropperGrabHeld());
        QCOMPARE(m_otherClient->grabPointer(), int(XCB_GRAB_STATUS_ALREADY_GRABBED));
        QTRY_COMPARE(cursorHotSpot(), kEyedropperHotSpot);
        Stopwatch pickTimes;
        Stopwatch endTimes;
        QVERIFY(connect(m_panel.events, SIGNAL(eyedropperColorPicked(QColor)), &pickTimes, SLOT(mark())));
        QVERIFY(connect(m_panel.session, SIGNAL(eyedropperActiveChanged()), &endTimes, SLOT(mark())));
        QSignalSpy moves(m_platform.get(), &CrossPlatformManager::globalMouseMoved);
        // Sent while the event loop runs, as a user's clicks arrive.
        QProcess clicker;
        clicker.start(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(clicks),
                                                  QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
        QTRY_COMPARE(endTimes.marks.size(), 1);
        QVERIFY(clicker.state() == QProcess::NotRunning || clicker.waitForFinished());
        QCOMPARE(pickTimes.marks.size(), clicks);
        for (const QList<QVariant>& pick : picks)
            QCOMPARE(pick.first().value<QColor>().name(), kBlue);
        const qint64 afterLastPick = endTimes.marks.first() - pickTimes.marks.last();
        QVERIFY2(afterLastPick >= 100 && afterLastPick <= 200, qPrintable(QString::number(afterLastPick)));
        QVERIFY(!active());
        QCOMPARE(picks.size(), clicks);
        QCOMPARE(m_blue->presses() - pressesBefore, 0);
        QVERIFY(!window()->isVisible());
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        QVERIFY(!m_platform->isEyedropperGrabHeld());
        QVERIFY(cursorHotSpot() != kEyedropperHotSpot);
        QCOMPARE(m_otherClient->grabPointer(), int(XCB_GRAB_STATUS_SUCCESS));
        m_otherClient->ungrabPointer();
        moves.clear();
        QVERIFY(movePointer(m_blueCentre + QPoint(30, 30)));
        QTest::qWait(150);
        QCOMPARE(moves.size(), 0);
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
        QTest::qWait(150);
        QCOMPARE(picks.size(), clicks);
        QCOMPARE(m_blue->presses() - pressesBefore, 1);
    }

    // Escape, and the application losing the focus to another program, end the eyedropper without a pick
    // and give the pointer back at once.
    void escapeAndAFocusLossCancel_data()
    {
        QTest::addColumn<bool>("focusLoss");
        QTest::newRow("Escape") << false;
        QTest::newRow("focus lost") << true;
    }

    void escapeAndAFocusLossCancel()
    {
        QFETCH(bool, focusLoss);
        QWindow focused;
        focused.setGeometry(QRect(1100, 100, 120, 80));
        focused.show();
        focused.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&focused));
        QVERIFY(movePointer(m_blueCentre));
        const int pressesBefore = m_blue->presses();
        QSignalSpy picks(m_panel.events, SIGNAL(eyedropperColorPicked(QColor)));
        setActive(true);
        QVERIFY(m_platform->isEyedropperGrabHeld());
        if (focusLoss)
            m_otherClient->takeFocus();
        else
            QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
        QTRY_VERIFY(!active());
        QVERIFY(!window()->isVisible());
        QVERIFY(!m_platform->isEyedropperGrabHeld());
        QCOMPARE(m_otherClient->grabPointer(), int(XCB_GRAB_STATUS_SUCCESS));
        m_otherClient->ungrabPointer();
        QCOMPARE(picks.size(), 0);
        QCOMPARE(m_blue->presses(), pressesBefore);
    }

    // A grab whose pointer and keys stay idle past the watchdog's limit is given back and reported as
    // cancelled; moves keep it alive.
    void theWatchdogReleasesAGrabLeftIdle()
    {
        X11EyedropperGrab grab(std::chrono::milliseconds(400));
        QSignalSpy cancelled(&grab, &EyedropperGrab::cancelled);
        QSignalSpy moved(&grab, &EyedropperGrab::moved);
        QVERIFY(grab.begin());
        for (int step = 1; step <= 4; ++step) {
            QTest::qWait(150);
            QVERIFY(movePointer(m_blueCentre + QPoint(step, 0)));
        }
        QTRY_COMPARE(moved.size(), 4);
        QCOMPARE(moved.last().first().toPointF(), QPointF(m_blueCentre + QPoint(4, 0)));
        QCOMPARE(cancelled.size(), 0);
        QCOMPARE(m_otherClient->grabPointer(), int(XCB_GRAB_STATUS_ALREADY_GRABBED));
        QTRY_COMPARE_WITH_TIMEOUT(cancelled.size(), 1, 2000);
        QVERIFY(!grab.isHeld());
        QCOMPARE(m_otherClient->grabPointer(), int(XCB_GRAB_STATUS_SUCCESS));
        m_otherClient->ungrabPointer();
    }

    // A crash gives the grab back at once, though a slow crash reporter keeps the crashed process alive.
    void aCrashGivesTheGrabBack()
    {
        QProcess crasher;
        crasher.start(QStringLiteral(EYEDROPPER_CRASHER), {});
        QVERIFY(crasher.waitForReadyRead(10000));
        QCOMPARE(crasher.readLine().trimmed(), QByteArray("held"));
        QCOMPARE(m_otherClient->grabPointer(), int(XCB_GRAB_STATUS_ALREADY_GRABBED));
        QTRY_COMPARE_WITH_TIMEOUT(m_otherClient->grabPointer(), int(XCB_GRAB_STATUS_SUCCESS), 2000);
        QCOMPARE(crasher.state(), QProcess::Running);
        m_otherClient->ungrabPointer();
        QVERIFY(crasher.waitForFinished(10000));
        QCOMPARE(crasher.exitCode(), 70);
    }

    // Without a compositing manager the card's corners would show black: the window is cut to the
    // rounded card. With one, it keeps its whole area.
    void theWindowIsCutToTheCardWithoutACompositor()
    {
        QVERIFY(movePointer(m_blueCentre));
        setActive(true);
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        const QRegion mask = window()->mask();
        if (m_platform->isCompositingActive()) {
            QVERIFY(mask.isEmpty());
            return;
        }
        QVERIFY(!mask.contains(QPoint(0, 0)));
        QVERIFY(!mask.contains(QPoint(window()->width() - 1, 0)));
        QVERIFY(mask.contains(QPoint(window()->width() / 2, 0)));
        QVERIFY(mask.contains(QPoint(window()->width() / 2, window()->height() / 2)));
        // What shows at the corner is the blue window beneath, not black.
        const QPoint corner = window()->position();
        QTRY_COMPARE(m_platform->sampleScreenColors(corner.x(), corner.y(), 0), QVariantList({kBlue}));
    }

private:
    void setActive(bool on) { QVERIFY(m_panel.setActive(on)); }
    bool active() const { return m_panel.isActive(); }
    QQuickWindow* window() const { return m_panel.window.get(); }

    QTemporaryDir m_config;
    std::unique_ptr<ManagedClientWindow> m_blue;
    std::unique_ptr<ManagedClientWindow> m_red;
    std::unique_ptr<OtherClientWindow> m_otherClient;
    int m_border = 0;
    QPoint m_blueCentre;
    std::unique_ptr<CrossPlatformManager> m_platform;
    EyedropperPanel::Loaded m_panel;
};

QTEST_MAIN(TestEyedropperX11)
#include "tst_eyedropperx11.moc"
