/*
 * Drives a real PinnedImageWidget under an X server and window manager, and checks its sizing,
 * placement, dragging, locking, hover controls, clipboard copy and clean-up of its image file. The
 * helpers at the top either send synthetic events straight to the widget, or run xprop and xdotool
 * as child processes while the event loop keeps turning. initTestCase must run first: it redirects
 * the XDG directories, installs the log recorder and confirms the screen geometry on which the
 * expected numbers rest. Most tests then pair a table of rows with a body that builds a fresh
 * widget from a size in device pixels and compares logical pixels. The recorded log in s_log is
 * shared between tests, so those that count lines clear it first.
 */
#include "exportmanager.h"
#include "logger.h"
#include "pinnedimagewidget.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWidget>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Runs on a 2880x1750 screen at scale factor 2 (1440x875 logical) under openbox.
namespace {

// Expected positions and limits derive from these two values: centring uses the full 1440x875, and
// the largest sizes stop at 1440 wide or 875 high. Another screen setup needs new numbers in the
// tables too.
const QSize kAvailable(1440, 875);
constexpr double kRatio = 2.0;

QStringList s_log;
QtMessageHandler s_previousHandler = nullptr;

// Records each message and passes it on to the handler it replaced, so the normal test output
// still shows it.
void recordMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    s_log.append(message);
    s_previousHandler(type, context, message);
}

// Waits with qWaitFor rather than waitForFinished, so this process keeps handling its own window
// events while the tool runs. A tool that is still running after 20 seconds is killed and gives an
// empty string, which fails a caller's contains() check instead of hanging the run.
QString runX(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 20000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString xprop(WId window, const QString& property)
{
    return runX(QStringLiteral("xprop"), {"-id", QString::number(window), property});
}

// xdotool speaks in device pixels.
QStringList at(const QPoint& logical)
{
    // With ratio 2, logical (300, 102) becomes the arguments "600" and "204".
    return {QString::number(int(logical.x() * kRatio)), QString::number(int(logical.y() * kRatio))};
}

// The event loop must run while the script plays, because the widget under test lives in this
// process and has to react to each pointer step before the next one comes. The result is true only
// if the process stopped within 20 seconds with exit code 0.
bool xdotool(const QStringList& script)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), script);
    return QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 20000)
        && process.exitCode() == 0;
}

// Looks up a QML item by its objectName anywhere below the root object. Gives null when there is
// no QQuickWidget, no loaded root or no such item, so callers check the result before reading
// properties.
QObject* overlayItem(PinnedImageWidget& widget, const char* name)
{
    auto* quick = widget.findChild<QQuickWidget*>();
    return quick && quick->rootObject() ? quick->rootObject()->findChild<QObject*>(QLatin1String(name)) : nullptr;
}

// sendEvent delivers synchronously, so the hover state can be checked on the next line, and the
// real pointer need not be over the window.
void sendEnter(PinnedImageWidget& widget)
{
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), widget.mapToGlobal(QPointF(10, 10)));
    QCoreApplication::sendEvent(&widget, &enter);
}

// The position is local to the widget, and the global one is worked out from where the widget is
// at the time of the call. After a step that moves the window, the same local point therefore
// means another place on the screen. A release passes an empty set of buttons, since none is held
// afterwards.
void sendMouse(PinnedImageWidget& widget, QEvent::Type type, const QPoint& position, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, position, widget.mapToGlobal(QPointF(position)), Qt::LeftButton, buttons, {});
    QCoreApplication::sendEvent(&widget, &event);
}

}

class tst_PinnedImageWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Debug level lets the later tests look for the widget's clean-up messages in s_log.
        Logger::s_logLevel = Logger::Debug;
        QVERIFY(m_runtime.isValid());
        // Set before the first call to pinTempDirPath() here, so that runtime and config paths
        // taken from these variables fall inside the temporary directory and not in the user's
        // own.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_runtime.path()));
        s_previousHandler = qInstallMessageHandler(recordMessage);
        QVERIFY(QGuiApplication::primaryScreen());
        // Stops the run early on a different screen, where the expected sizes would fail one by
        // one for no clear reason. The initTestCase failure makes Qt Test skip the test functions.
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry().size(), kAvailable);
        QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), kRatio);
        QVERIFY(QDir().mkpath(ExportManager::pinTempDirPath()));
    }

    void cleanupTestCase() { qInstallMessageHandler(s_previousHandler); }

    void initialSize_data()
    {
        // "pixels" is the image in device pixels, the other sizes are logical. For the fitted row,
        // 4000x3000 is 2000x1500 logical; 80% of 1440x875 is 1152x700, the height limits first,
        // and 700 * 4 / 3 gives 933. Scaling that to 50% gives 466.5, cut to 466, and a height of
        // 349.
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("scaledTo");
        QTest::addColumn<QSize>("scaledSize");
        // Fitted into 80% of the available area, and centred.
        QTest::newRow("fitted") << QSize(4000, 3000) << QSize(933, 700) << 50 << QSize(466, 349);
        QTest::newRow("fits") << QSize(600, 400) << QSize(300, 200) << 200 << QSize(600, 400);
        // One pixel wide at ratio 2 becomes 1 logical pixel, and the aspect ratio follows that.
        QTest::newRow("thin") << QSize(1, 400) << QSize(1, 200) << 200 << QSize(4, 875);
        // 800x1 pixels start as 400x1 logical, an aspect of 400. Here even 100% changes the size:
        // the window grows until the screen width stops it at 1440, and 1440 / 400 = 3.6 is cut to
        // 3.
        QTest::newRow("flat") << QSize(800, 1) << QSize(400, 1) << 100 << QSize(1440, 3);
    }

    void initialSize()
    {
        QFETCH(QSize, pixels);
        QFETCH(QSize, size);
        QFETCH(int, scaledTo);
        QFETCH(QSize, scaledSize);
        PinnedImageWidget widget(QString(), pixels.width(), pixels.height());
        QCOMPARE(widget.size(), size);
        // Integer division rounds the margins down: a 933x700 window sits at (253, 87).
        QCOMPARE(widget.pos(), QPoint((kAvailable.width() - size.width()) / 2, (kAvailable.height() - size.height()) / 2));
        // 100% means the initial size, even when a large image was shrunk to fit the screen, and
        // not one image pixel per device pixel.
        QCOMPARE(widget.scalePercent(), 100);
        widget.setScalePercent(scaledTo);
        QCOMPARE(widget.size(), scaledSize);
    }

    void scaling_data()
    {
        // "shownPercent" is what the widget reports after its limits apply, so it can differ from
        // the request. 10% would be 30x20, but the height is raised to 120 and the width follows
        // at 180, which is 60% of 300.
        QTest::addColumn<int>("percent");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("shownPercent");
        // Base 300x200, aspect 1.5.
        QTest::newRow("10%: the smallest height") << 10 << QSize(180, 120) << 60;
        QTest::newRow("100%") << 100 << QSize(300, 200) << 100;
        QTest::newRow("250%") << 250 << QSize(750, 500) << 250;
        // 1000% asks for 3000x2000. A width of 1440 would need 960 of height, more than the screen
        // has, so the height becomes 875 and the width 1312.5, cut to 1312; 1312 / 300 reports as
        // 437%.
        QTest::newRow("width beyond the screen, then the height") << 1000 << QSize(1312, 875) << 437;
    }

    void scaling()
    {
        QFETCH(int, percent);
        QFETCH(QSize, size);
        QFETCH(int, shownPercent);
        PinnedImageWidget widget(QString(), 600, 400);
        const QPoint corner = widget.pos();
        QSignalSpy changed(&widget, &PinnedImageWidget::scalePercentChanged);
        widget.setScalePercent(percent);
        QCOMPARE(widget.size(), size);
        // Scaling by percent keeps the top left corner in place, unlike an edge drag, which holds
        // the opposite side.
        QCOMPARE(widget.pos(), corner);
        QCOMPARE(widget.scalePercent(), shownPercent);
        // Holds for the 100% row as well: the signal comes even when the size stays the same.
        QVERIFY(!changed.isEmpty());
    }

    void edgeBands_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<PinnedImageWidget::ResizeHandle>("handle");
        using H = PinnedImageWidget::ResizeHandle;
        // A 400x300 window.
        QTest::newRow("w-8") << QPoint(392, 150) << H::None;
        QTest::newRow("w-7") << QPoint(393, 150) << H::Right;
        QTest::newRow("x 7") << QPoint(7, 150) << H::Left;
        QTest::newRow("x 8") << QPoint(8, 150) << H::None;
        QTest::newRow("y 7") << QPoint(200, 7) << H::Top;
        QTest::newRow("h-7") << QPoint(200, 293) << H::Bottom;
        QTest::newRow("h-8") << QPoint(200, 292) << H::None;
        QTest::newRow("top left") << QPoint(0, 0) << H::TopLeft;
        QTest::newRow("top right") << QPoint(399, 3) << H::TopRight;
        QTest::newRow("bottom left") << QPoint(3, 299) << H::BottomLeft;
        QTest::newRow("bottom right") << QPoint(399, 299) << H::BottomRight;
    }

    void edgeBands()
    {
        QFETCH(QPoint, point);
        QFETCH(PinnedImageWidget::ResizeHandle, handle);
        QCOMPARE(PinnedImageWidget::handleAt(point, QSize(400, 300)), handle);
    }

    // An editor's canvas on a 1920x1080 screen whose top 30 px a panel takes.
    void placementBesideTheCanvas_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("canvas");
        QTest::addColumn<QPoint>("expected");
        // The gap to the canvas is 16 px: 510 + 900 + 16 = 1426. The other axis is centred through
        // QRect::center(), which rounds down: the canvas centre is y = 549, and 549 - 100 gives
        // 449.
        const QRect centred(510, 270, 900, 560);
        QTest::newRow("right of a centred canvas") << QSize(300, 200) << centred << QPoint(1426, 449);
        // On the right the window would start at 1816 and end at 2116, past the 1920 edge, so it
        // goes to 900 - 16 - 300 = 584.
        QTest::newRow("left when the right is too narrow") << QSize(300, 200) << QRect(900, 270, 900, 560)
                                                          << QPoint(584, 449);
        QTest::newRow("below a wide canvas") << QSize(300, 200) << QRect(0, 30, 1920, 600) << QPoint(809, 646);
        QTest::newRow("above a wide canvas at the bottom") << QSize(300, 200) << QRect(0, 600, 1920, 480)
                                                           << QPoint(809, 384);
        QTest::newRow("clamped into the screen beside a tall canvas")
            << QSize(300, 1200) << QRect(100, 30, 900, 1050) << QPoint(1016, 30);
        // No side has room for 1600x500. Pushed back into the screen, the spot above starts at y =
        // 30 and covers 130 rows of the canvas, while the one below would start at 580 and cover
        // 220, so the upper one wins.
        QTest::newRow("least cover when nothing fits")
            << QSize(1600, 500) << QRect(510, 400, 900, 400) << QPoint(159, 30);
    }

    void placementBesideTheCanvas()
    {
        QFETCH(QSize, size);
        QFETCH(QRect, canvas);
        QFETCH(QPoint, expected);
        const QRect available(0, 30, 1920, 1050);
        const QPoint placed = PinnedImageWidget::placeBeside(size, canvas, available);
        QCOMPARE(placed, expected);
        const QRect window(placed, size);
        // The 1200 px high row cannot fit into 1050, so only its position is checked.
        if (size.width() <= available.width() && size.height() <= available.height())
            QVERIFY(available.contains(window));
    }

    void edgeDrag_data()
    {
        // "press" is local to the window and "delta" is the pointer's movement. The side opposite
        // the handle stays put, and a single edge keeps the window centred on the other axis. Top
        // down by 10 leaves 290 of height and 387 of width, with the bottom still at y = 400 and x
        // moved to 106.
        QTest::addColumn<QPoint>("press");
        QTest::addColumn<QPoint>("delta");
        QTest::addColumn<QRect>("geometry");
        // A 400x300 window at (100, 100), aspect 4:3.
        QTest::newRow("top down by 10") << QPoint(200, 2) << QPoint(0, 10) << QRect(106, 110, 387, 290);
        QTest::newRow("bottom down by 30") << QPoint(200, 297) << QPoint(0, 30) << QRect(80, 100, 440, 330);
        QTest::newRow("right to half") << QPoint(397, 150) << QPoint(-200, 0) << QRect(100, 175, 200, 150);
        QTest::newRow("left out by 40") << QPoint(2, 150) << QPoint(-40, 0) << QRect(60, 85, 440, 330);
        // A tie follows the vertical movement.
        QTest::newRow("bottom right tie") << QPoint(398, 298) << QPoint(30, 30) << QRect(100, 100, 440, 330);
        // The horizontal movement is larger, so it sets the width to 440 and the height follows at
        // 330. The bottom right corner stays at (500, 400), which puts the origin at (60, 70).
        QTest::newRow("top left larger dx") << QPoint(1, 1) << QPoint(-40, -10) << QRect(60, 70, 440, 330);
        QTest::newRow("top right up") << QPoint(398, 1) << QPoint(0, -30) << QRect(100, 70, 440, 330);
        QTest::newRow("bottom left") << QPoint(1, 298) << QPoint(-3, 30) << QRect(60, 100, 440, 330);
        // Dragging stops at 40 wide, which allows a window far lower than the 120 px that
        // setScalePercent keeps to.
        QTest::newRow("no smaller than 40 wide") << QPoint(397, 150) << QPoint(-1000, 0) << QRect(100, 235, 40, 30);
    }

    void edgeDrag()
    {
        QFETCH(QPoint, press);
        QFETCH(QPoint, delta);
        QFETCH(QRect, geometry);
        PinnedImageWidget widget(QString(), 800, 600);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        // Moved only after the window is exposed, since the window manager may place a new window
        // itself. The move takes effect asynchronously, hence the retrying compare.
        widget.move(100, 100);
        QTRY_COMPARE(widget.geometry(), QRect(100, 100, 400, 300));
        QSignalSpy percent(&widget, &PinnedImageWidget::scalePercentChanged);
        sendMouse(widget, QEvent::MouseButtonPress, press, Qt::LeftButton);
        // Takes off any distance the window has moved since the press, so the global pointer
        // position is always (100, 100) + press + delta.
        sendMouse(widget, QEvent::MouseMove, press + delta - (widget.pos() - QPoint(100, 100)), Qt::LeftButton);
        QCOMPARE(widget.geometry(), geometry);
        QVERIFY(!percent.isEmpty());
        // The resize may have shifted the window's origin, so the same global point is mapped back
        // to local coordinates for the release.
        sendMouse(widget, QEvent::MouseButtonRelease, widget.mapFromGlobal(QPoint(100, 100) + press + delta), {});
        // The window manager keeps what the window asked for.
        QTest::qWait(200);
        QCOMPARE(widget.geometry(), geometry);
    }

    // Through the X server and openbox: the pointer drags the top edge, then the image.
    void pointerDrags()
    {
        PinnedImageWidget widget(QString(), 800, 600);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        widget.move(100, 100);
        QTRY_COMPARE(widget.geometry(), QRect(100, 100, 400, 300));
        // Global (300, 102) is local (200, 2), inside the top band. Ending 10 px lower must give
        // the same geometry as the "top down by 10" row of edgeDrag. The pauses let the widget and
        // the window manager handle each step.
        QVERIFY(xdotool(QStringList{"mousemove"} + at({300, 102}) + QStringList{"sleep", "0.2", "mousedown", "1",
                        "sleep", "0.2", "mousemove"} + at({300, 107}) + QStringList{"sleep", "0.2", "mousemove"}
                        + at({300, 112}) + QStringList{"sleep", "0.3", "mouseup", "1"}));
        QTRY_COMPARE(widget.geometry(), QRect(106, 110, 387, 290));

        const QPoint start = widget.pos();
        // A point well away from the edge bands, so the press moves the window and its size must
        // stay as the first drag left it.
        const QPoint centre = start + QPoint(150, 145);
        QVERIFY(xdotool(QStringList{"mousemove"} + at(centre) + QStringList{"sleep", "0.2", "mousedown", "1",
                        "sleep", "0.2", "mousemove"} + at(centre + QPoint(20, 10)) + QStringList{"sleep", "0.2",
                        "mousemove"} + at(centre + QPoint(40, 25)) + QStringList{"sleep", "0.3", "mouseup", "1"}));
        QTRY_COMPARE(widget.pos(), start + QPoint(40, 25));
        QCOMPARE(widget.size(), QSize(387, 290));
    }

    void lockedWindowHoldsStill()
    {
        PinnedImageWidget widget(QString(), 600, 400);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        QSignalSpy locked(&widget, &PinnedImageWidget::isLockedChanged);
        widget.toggleLock();
        QVERIFY(widget.isLocked());
        QCOMPARE(locked.count(), 1);
        // The locked window is then tried by each route in turn: percent, direct resize, a press
        // in the right edge band (x = 298 of 300) and the window drag calls.
        const QRect geometry = widget.geometry();
        widget.setScalePercent(200);
        widget.resizeTo(500);
        sendMouse(widget, QEvent::MouseButtonPress, QPoint(298, 100), Qt::LeftButton);
        sendMouse(widget, QEvent::MouseMove, QPoint(350, 100), Qt::LeftButton);
        sendMouse(widget, QEvent::MouseButtonRelease, QPoint(350, 100), {});
        widget.onDragWindowStart(100, 100);
        widget.onDragWindowMove(150, 130);
        widget.onDragWindowEnd();
        QTest::qWait(100);
        QCOMPARE(widget.geometry(), geometry);
        QCOMPARE(widget.scalePercent(), 100);
        widget.toggleLock();
        QVERIFY(!widget.isLocked());
        // Unlocking brings scaling back. 50% would be 150x100, but the smallest height of 120
        // applies and gives 180x120.
        widget.setScalePercent(50);
        QCOMPARE(widget.size(), QSize(180, 120));
    }

    void windowManagerState()
    {
        PinnedImageWidget pin(QString(), 800, 600);
        QVERIFY(pin.isOverlayLoaded());
        pin.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pin));
        // The window manager sets these properties some time after the window is mapped, so xprop
        // is run again until they show up.
        QTRY_VERIFY(xprop(pin.winId(), "_NET_WM_STATE").contains("_NET_WM_STATE_ABOVE"));
        QTRY_VERIFY(xprop(pin.winId(), "_NET_FRAME_EXTENTS").contains("= 0, 0, 0, 0"));
        // Task bars and window lists read either name.
        QCOMPARE(xprop(pin.winId(), "_NET_WM_NAME").trimmed(), QStringLiteral("_NET_WM_NAME(UTF8_STRING) = \"Kestrelio Pinned Image\""));
        QCOMPARE(xprop(pin.winId(), "WM_NAME").trimmed(), QStringLiteral("WM_NAME(STRING) = \"Kestrelio Pinned Image\""));

        QWidget normal;
        normal.resize(600, 500);
        normal.move(200, 150);
        normal.show();
        QVERIFY(QTest::qWaitForWindowExposed(&normal));
        normal.activateWindow();
        QTRY_VERIFY(normal.isActiveWindow());
        QTest::qWait(200);
        // This root property lists the windows from bottom to top, so a smaller index means lower
        // in the stack. Activating the normal window should not lift it over the pin. The ids are
        // written in lower-case hex to match the text xprop prints.
        const QString stacking = runX(QStringLiteral("xprop"), {"-root", "_NET_CLIENT_LIST_STACKING"});
        const QString pinId = QStringLiteral("0x%1").arg(pin.winId(), 0, 16);
        const QString normalId = QStringLiteral("0x%1").arg(normal.winId(), 0, 16);
        QVERIFY2(stacking.indexOf(normalId) >= 0 && stacking.indexOf(normalId) < stacking.indexOf(pinId),
                 qPrintable(stacking));
        QVERIFY(xprop(pin.winId(), "_NET_WM_STATE").contains("_NET_WM_STATE_ABOVE"));
    }

    void controlsVisibility_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("bar");
        QTest::addColumn<bool>("pill");
        // The bar needs more than 80 of width and the pill more than 100 of height, each on its
        // own. The close button has no such limit and must show in each row.
        QTest::newRow("80 wide") << QSize(80, 200) << false << true;
        QTest::newRow("81 wide") << QSize(81, 200) << true << true;
        QTest::newRow("100 high") << QSize(300, 100) << true << false;
        QTest::newRow("101 high") << QSize(300, 101) << true << true;
        QTest::newRow("small") << QSize(40, 30) << false << false;
    }

    void controlsVisibility()
    {
        QFETCH(QSize, size);
        QFETCH(bool, bar);
        QFETCH(bool, pill);
        // Doubled because the constructor takes device pixels. These sizes are below the 80%
        // limit, so the window opens at exactly the size in the row.
        PinnedImageWidget widget(QString(), size.width() * 2, size.height() * 2);
        QVERIFY(widget.isOverlayLoaded());
        QCOMPARE(widget.size(), size);
        QObject* close = overlayItem(widget, "closeButton");
        QObject* utilityBar = overlayItem(widget, "utilityBar");
        QObject* scalePill = overlayItem(widget, "scalePill");
        QVERIFY(close && utilityBar && scalePill);
        QVERIFY(!close->property("visible").toBool());
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        sendEnter(widget);
        QVERIFY(widget.showControls());
        QVERIFY(close->property("visible").toBool());
        QCOMPARE(utilityBar->property("visible").toBool(), bar);
        QCOMPARE(scalePill->property("visible").toBool(), pill);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&widget, &leave);
        QVERIFY(!close->property("visible").toBool());
        QVERIFY(!utilityBar->property("visible").toBool());
        QVERIFY(!scalePill->property("visible").toBool());
    }

    // The bar of copy, drag and lock shows whole, inset from the window's edge, its buttons inside it with its padding.
    void barShowsWholeInsideTheWindow()
    {
        PinnedImageWidget widget(QString(), 600, 400);
        QVERIFY(widget.isOverlayLoaded());
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        sendEnter(widget);
        auto* quick = widget.findChild<QQuickWidget*>();
        auto* bar = qobject_cast<QQuickItem*>(overlayItem(widget, "utilityBar"));
        QVERIFY(quick && bar && bar->isVisible());
        // Gives the QML layout time to settle before positions are measured.
        QTest::qWait(200);
        const qreal padding = bar->property("contentPadding").toReal();
        const QRectF barRect = bar->mapRectToItem(quick->rootObject(), QRectF(0, 0, bar->width(), bar->height()));
        // As far in from the left edge as the close button is from the right one.
        auto* close = qobject_cast<QQuickItem*>(overlayItem(widget, "closeButton"));
        QVERIFY(close);
        const qreal closeInset = widget.width() - close->mapToItem(quick->rootObject(), QPointF(close->width(), 0)).x();
        QVERIFY(closeInset > 0);
        QCOMPARE(barRect.left(), closeInset);
        QVERIFY2(barRect.right() <= widget.width(), qPrintable(QDebug::toString(barRect)));
        int buttons = 0;
        const auto items = bar->findChildren<QQuickItem*>();
        for (QQuickItem* item : items) {
            // QML gives its types generated class names that begin with the component's name, so
            // only the prefix is compared. Hidden items are passed over, and nested ones are found
            // because findChildren is recursive.
            if (!item->isVisible() || !QByteArray(item->metaObject()->className()).startsWith("IconButton"))
                continue;
            ++buttons;
            const QRectF rect = item->mapRectToItem(bar, QRectF(0, 0, item->width(), item->height()));
            // Half a pixel of tolerance allows for fractional layout positions.
            QVERIFY2(rect.left() >= padding - 0.5 && rect.right() <= bar->width() - padding + 0.5,
                     qPrintable(QDebug::toString(rect) + QStringLiteral(" in a bar %1 wide").arg(bar->width())));
        }
        QCOMPARE(buttons, 3);
    }

    void pillFollowsEdgeDrag()
    {
        PinnedImageWidget widget(QString(), 4000, 3000);
        QObject* text = overlayItem(widget, "scaleText");
        QVERIFY(text);
        QCOMPARE(text->property("text").toString(), QStringLiteral("100%"));
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        // The window opens 933 wide, so x = 930 is in the right band. Moving 466 to the left
        // leaves 467, and 467 / 933 shows as 50%.
        sendMouse(widget, QEvent::MouseButtonPress, QPoint(930, 350), Qt::LeftButton);
        sendMouse(widget, QEvent::MouseMove, QPoint(930 - 466, 350), Qt::LeftButton);
        sendMouse(widget, QEvent::MouseButtonRelease, QPoint(930 - 466, 350), {});
        QCOMPARE(widget.width(), 467);
        QCOMPARE(text->property("text").toString(), QStringLiteral("50%"));
    }

    void leavingDuringResize_data()
    {
        QTest::addColumn<QPoint>("release");
        QTest::addColumn<bool>("shown");
        QTest::newRow("released inside") << QPoint(150, 100) << true;
        QTest::newRow("released outside") << QPoint(450, 100) << false;
    }

    void leavingDuringResize()
    {
        QFETCH(QPoint, release);
        QFETCH(bool, shown);
        PinnedImageWidget widget(QString(), 600, 400);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        sendEnter(widget);
        sendMouse(widget, QEvent::MouseButtonPress, QPoint(298, 100), Qt::LeftButton);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&widget, &leave);
        // A Leave during a resize must not hide the controls, as the pointer can slip off the edge
        // while the button is held. The decision waits for the release, whose position is either
        // inside the 300x200 window or, at x = 450, outside it.
        QVERIFY(widget.showControls());
        sendMouse(widget, QEvent::MouseButtonRelease, release, {});
        QCOMPARE(widget.showControls(), shown);
    }

    void dragButtonEmitsOnPress()
    {
        PinnedImageWidget widget(QString(), 600, 400);
        auto* quick = widget.findChild<QQuickWidget*>();
        QVERIFY(quick && quick->rootObject());
        // The signal is declared in QML and has no C++ member pointer, so the string form of
        // SIGNAL is needed.
        QSignalSpy dragged(quick->rootObject(), SIGNAL(dragClicked()));
        QObject* utilityBar = overlayItem(widget, "utilityBar");
        QVERIFY(utilityBar);
        QMetaObject::invokeMethod(utilityBar, "dragStarted");
        QCOMPARE(dragged.count(), 1);
    }

    void copyLeavesThePinFile()
    {
        const QString path = ExportManager::pinTempDirPath() + QStringLiteral("/copy_1.png");
        QImage image(300, 200, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(20, 120, 220));
        QVERIFY(image.save(path, "PNG"));
        {
            // The inner scope ends the widget's life before the last check: the file must outlast
            // the copy and go only with the widget.
            PinnedImageWidget widget(path, 300, 200);
            QVERIFY(widget.isOverlayLoaded());
            auto* quick = widget.findChild<QQuickWidget*>();
            QMetaObject::invokeMethod(quick->rootObject(), "copyClicked");
            QProcess xclip;
            xclip.start(QStringLiteral("xclip"), {"-selection", "clipboard", "-t", "image/png", "-o"});
            // The clipboard's owner is this process, so it has to keep handling events to answer
            // xclip's request. A blocking wait would leave both sides waiting for each other.
            QVERIFY(QTest::qWaitFor([&] { return xclip.state() == QProcess::NotRunning; }, 20000));
            const QImage pasted = QImage::fromData(xclip.readAllStandardOutput(), "PNG");
            // QImage's comparison also looks at the format, and a decoded PNG may come back in
            // another one, so it is converted first.
            QCOMPARE(pasted.convertToFormat(QImage::Format_ARGB32_Premultiplied), image);
            QVERIFY(QFile::exists(path));
        }
        QVERIFY(!QFile::exists(path));
    }

    void removesOnlyItsPinFile_data()
    {
        QTest::addColumn<bool>("inPinFolder");
        QTest::addColumn<bool>("removed");
        QTest::newRow("pin file") << true << true;
        QTest::newRow("a user's file") << false << false;
    }

    void removesOnlyItsPinFile()
    {
        QFETCH(bool, inPinFolder);
        QFETCH(bool, removed);
        QTemporaryDir elsewhere;
        const QString folder = inPinFolder ? ExportManager::pinTempDirPath() : elsewhere.path();
        const QString path = folder + QStringLiteral("/mine.png");
        QImage image(20, 20, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(path, "PNG"));
        // Cleared right before the widget is created, so a line logged by an earlier row for the
        // same path is not counted.
        s_log.clear();
        delete new PinnedImageWidget(path, 20, 20);
        QCOMPARE(!QFile::exists(path), removed);
        QCOMPARE(s_log.filter(QStringLiteral("Removed temporary file: ") + path).size(), removed ? 1 : 0);
        // Clears up the file that the widget rightly left alone; where it is already gone, the
        // call does nothing.
        QFile::remove(path);
    }

    void fileAlreadyGoneWritesNoLine()
    {
        const QString path = ExportManager::pinTempDirPath() + QStringLiteral("/gone.png");
        // The path is never created on disk. A unique_ptr lets the log be cleared between
        // construction and destruction, so only the destructor's lines are counted.
        auto widget = std::make_unique<PinnedImageWidget>(path, 20, 20);
        s_log.clear();
        widget.reset();
        QCOMPARE(s_log.filter(QStringLiteral("temporary file")).size(), 0);
        // Shows that the destructor did log and was recorded, so the zero above does not come from
        // a silent log.
        QCOMPARE(s_log.filter(QStringLiteral("Widget destroyed")).size(), 1);
    }

private:
    // Holds the redirected XDG directories for the whole run and deletes them with the test
    // object.
    QTemporaryDir m_runtime;
};

// Creates the QApplication and runs the slots. The class is declared in a .cpp file, so its moc
// output has to be included here as well.
QTEST_MAIN(tst_PinnedImageWidget)
#include "tst_pinnedimagewidget.moc"
