/*
 * Drives a real X11 window through WindowAgent with pointer input from xdotool, then compares the
 * geometry and properties held by the X server and the presses that reached the items. Each test
 * starts with a new hidden window and a new agent; showWindow joins the two, so a test calls it
 * before it drags or reads geometry. The points pressed are logical pixels inside a 480 x 320
 * window. Tests that depend on a window manager skip themselves when none is found.
 */
#include "windowagent.h"
#include "x11queries.h"
#include "xdotool.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

namespace {

// An item that takes left presses and counts what reaches it.
class PressTarget : public QQuickItem
{
public:
    explicit PressTarget(QQuickItem* parent)
        : QQuickItem(parent)
    {
        // A QQuickItem accepts no mouse buttons by default, so without this no press would be
        // delivered to it.
        setAcceptedMouseButtons(Qt::LeftButton);
    }

    int presses = 0;
    // Counted apart from presses, so that a press whose release got lost on the way can be
    // noticed.
    int releases = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        ++presses;
        // Accepting the press makes this item the grabber, so the matching release comes here as
        // well.
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent*) override { ++releases; }
};

using X11TestSupport::commandOutput;
using X11TestSupport::serverGeometry;

// A window manager that follows the EWMH standard names a window in this root property, and xprop
// prints "window id" only when the property holds one.
bool windowManagerRunning()
{
    return commandOutput(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
        .contains(QLatin1String("window id"));
}

QString themeVariant(QWindow* window)
{
    return X11TestSupport::xprop(window, QStringLiteral("_GTK_THEME_VARIANT"));
}

QString arg(int value)
{
    return QString::number(value);
}

// Presses at a point of the window (logical pixels inside it), moves by the offset in steps and lets go.
void drag(QWindow* window, QPoint from, QPoint offset)
{
    // Mapped once, before the press. The window may move during the drag, and mapping again would
    // add its own motion to the pointer's path.
    const QPoint start = window->mapToGlobal(from);
    xdotool({QStringLiteral("mousemove"), arg(start.x()), arg(start.y())});
    QTest::qWait(100);
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    // The waits here run the event loop, so the window can handle each input before the next one
    // is sent.
    QTest::qWait(200);
    constexpr int steps = 5;
    for (int step = 1; step <= steps; ++step) {
        // Multiplying before dividing makes the last step land exactly on the full offset: (-120,
        // 90) goes through (-24, 18), (-48, 36) and so on.
        const QPoint at = start + offset * step / steps;
        xdotool({QStringLiteral("mousemove"), arg(at.x()), arg(at.y())});
        QTest::qWait(60);
    }
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    QTest::qWait(200);
}

}

// A frameless window with a 40 px title strip: a registered caption button at its right end, an item in
// the strip that nobody registered, and content below the strip.
class tst_WindowAgent : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void setupMakesTheWindowFrameless();
    void pressAndDrag_data();
    void pressAndDrag();
    void hiddenRegisteredItemDragsTheWindow();
    void unregisteringGivesTheStripBack();
    void edgesResize_data();
    void edgesResize();
    void maximisedWindowDoesNotResize();
    void bordersShowTheResizeCursor_data();
    void bordersShowTheResizeCursor();
    void darkModeSetsTheThemeVariant();

private:
    void showWindow(bool registerBeforeSetup = false);

    std::unique_ptr<QQuickWindow> m_window;
    // Declared after the window, so it is destroyed first even without cleanup().
    std::unique_ptr<WindowAgent> m_agent;
    // These items belong to the window's item tree. The pointers are valid from init() until
    // cleanup() destroys the window.
    QQuickItem* m_titleBar = nullptr;
    PressTarget* m_button = nullptr;
    PressTarget* m_wordmark = nullptr;
    PressTarget* m_content = nullptr;
};

// Qt Test calls this before each test function and again for each data row, so the press counters
// start at zero and no registration carries over.
void tst_WindowAgent::init()
{
    m_window = std::make_unique<QQuickWindow>();
    m_window->setGeometry(300, 200, 480, 320);
    m_agent = std::make_unique<WindowAgent>();
    QQuickItem* root = m_window->contentItem();
    m_titleBar = new QQuickItem(root);
    m_titleBar->setSize({480, 40});
    m_wordmark = new PressTarget(m_titleBar);
    // Covers x 200 to 280 and y 12 to 28, so a press at (240, 20) lands on it.
    m_wordmark->setPosition({200, 12});
    m_wordmark->setSize({80, 16});
    m_button = new PressTarget(m_titleBar);
    // Ends flush with the window, 434 + 46 = 480, and fills the strip's height. The point (456, 1)
    // is therefore both on the button and in the top border.
    m_button->setPosition({434, 0});
    m_button->setSize({46, 40});
    m_content = new PressTarget(root);
    m_content->setPosition({0, 40});
    m_content->setSize({480, 280});
}

void tst_WindowAgent::cleanup()
{
    // The agent goes first, while the window it was set up with still exists.
    m_agent.reset();
    m_window.reset();
}

// Sets the agent up while the window is still hidden, then shows it. Items can be registered on
// either side of setup(), and the flag picks the side, since both orders have to work.
void tst_WindowAgent::showWindow(bool registerBeforeSetup)
{
    const auto registerItems = [this] {
        m_agent->setTitleBar(m_titleBar);
        m_agent->setSystemButton(WindowAgent::Close, m_button);
    };
    if (registerBeforeSetup)
        registerItems();
    QVERIFY(m_agent->setup(m_window.get()));
    if (!registerBeforeSetup)
        registerItems();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Exposure only tells that the window is on screen; the extra time lets its position and size
    // settle before a test reads them.
    QTest::qWait(300);
}

void tst_WindowAgent::setupMakesTheWindowFrameless()
{
    showWindow();
    QVERIFY(m_window->flags().testFlag(Qt::FramelessWindowHint));
    // The Motif hints (flags, functions, decorations, ...) state the decorations, and there are none.
    const QString hints = X11TestSupport::xprop(m_window.get(), QStringLiteral("_MOTIF_WM_HINTS"));
    // For output ending in "= 0x2, 0x0, 0x0, 0x0, 0x0" the words are the five numbers; toUInt with
    // base 16 accepts the 0x prefix.
    const QStringList words = hints.section(QStringLiteral("= "), 1).split(QStringLiteral(", "));
    QVERIFY2(words.size() >= 3, qPrintable(hints));
    // Bit 1 of the flags says that the decorations field is in use. Without it, a zero in that
    // field would not ask for a bare window.
    constexpr uint kDecorationsHint = 1u << 1;
    QVERIFY2(words[0].toUInt(nullptr, 16) & kDecorationsHint, qPrintable(hints));
    QCOMPARE(words[2].toUInt(nullptr, 16), 0u);
    // A second window cannot take over the agent; the first stays set up.
    QQuickWindow other;
    QVERIFY(!m_agent->setup(&other));
    // Repeating setup() with the window already held succeeds and keeps the registrations, as the
    // next checks show.
    QVERIFY(m_agent->setup(m_window.get()));
    QCOMPARE(m_agent->window(), m_window.get());
    QCOMPARE(m_agent->systemButton(WindowAgent::Close), m_button);
    // Registering a system button is enough to let presses through to it; setHitTestVisible() was
    // not called.
    QVERIFY(m_agent->isHitTestVisible(m_button));
}

void tst_WindowAgent::pressAndDrag_data()
{
    QTest::addColumn<QPoint>("pressAt");
    QTest::addColumn<bool>("registerBeforeSetup");
    QTest::addColumn<bool>("moves");
    // Names the item that should get the press; it is empty where the strip takes the press to
    // move the window.
    QTest::addColumn<QString>("receiver");

    QTest::newRow("unregistered item in the strip") << QPoint(240, 20) << false << true << QString();
    QTest::newRow("empty strip") << QPoint(80, 20) << false << true << QString();
    QTest::newRow("registered before setup") << QPoint(80, 20) << true << true << QString();
    QTest::newRow("registered caption button") << QPoint(456, 20) << false << false << QStringLiteral("button");
    QTest::newRow("content below the strip") << QPoint(240, 160) << false << false << QStringLiteral("content");
}

void tst_WindowAgent::pressAndDrag()
{
    QFETCH(QPoint, pressAt);
    QFETCH(bool, registerBeforeSetup);
    QFETCH(bool, moves);
    QFETCH(QString, receiver);

    showWindow(registerBeforeSetup);
    const QRect before = serverGeometry(m_window.get());
    QVERIFY(before.isValid());
    // The axes differ in sign and size, so a swapped or mirrored move cannot pass for the right
    // one.
    const QPoint offset(-120, 90);
    drag(m_window.get(), pressAt, offset);

    const QRect expected = moves ? before.translated(offset) : before;
    // A move reaches the server with some delay, hence the retries. Where nothing should move this
    // can pass at once, but drag() has already waited after the release.
    QTRY_COMPARE_WITH_TIMEOUT(serverGeometry(m_window.get()), expected, 3000);
    // Qt's own idea of the position has to follow the server's, or later mapping to global points
    // would be off.
    QCOMPARE(m_window->position(), expected.topLeft());
    // Holds even for the row that presses right on this item: unregistered items in the strip do
    // not see the press.
    QCOMPARE(m_wordmark->presses, 0);
    QCOMPARE(m_button->presses, receiver == QLatin1String("button") ? 1 : 0);
    QCOMPARE(m_button->releases, m_button->presses);
    QCOMPARE(m_content->presses, receiver == QLatin1String("content") ? 1 : 0);
}

void tst_WindowAgent::hiddenRegisteredItemDragsTheWindow()
{
    showWindow();
    // The button stays registered; being hidden alone must turn its area back into strip.
    m_button->setVisible(false);
    const QRect before = serverGeometry(m_window.get());
    drag(m_window.get(), {456, 20}, {60, 60});
    QTRY_COMPARE_WITH_TIMEOUT(serverGeometry(m_window.get()), before.translated(60, 60), 3000);
    QCOMPARE(m_button->presses, 0);
}

void tst_WindowAgent::unregisteringGivesTheStripBack()
{
    m_agent->setHitTestVisible(m_wordmark, true);
    showWindow();
    // Registered once before setup and again after it. The single call with false further down
    // must still undo both, so registrations may not be counted.
    m_agent->setHitTestVisible(m_wordmark, true);
    const QRect before = serverGeometry(m_window.get());
    drag(m_window.get(), {240, 20}, {50, 40});
    QCOMPARE(m_wordmark->presses, 1);
    // Compared without retries, because the window must not have moved by the time the drag is
    // over.
    QCOMPARE(serverGeometry(m_window.get()), before);

    m_agent->setHitTestVisible(m_wordmark, false);
    QVERIFY(!m_agent->isHitTestVisible(m_wordmark));
    drag(m_window.get(), {240, 20}, {50, 40});
    QTRY_COMPARE_WITH_TIMEOUT(serverGeometry(m_window.get()), before.translated(50, 40), 3000);
    // Still the one press from the first drag: the second went to the strip.
    QCOMPARE(m_wordmark->presses, 1);
}

void tst_WindowAgent::edgesResize_data()
{
    QTest::addColumn<QPoint>("pressAt");
    QTest::addColumn<QPoint>("offset");
    // How far each side moves outwards, in the order left, top, right, bottom.
    QTest::addColumn<QMargins>("growth");

    QTest::newRow("right edge") << QPoint(478, 160) << QPoint(60, 0) << QMargins(0, 0, 60, 0);
    QTest::newRow("bottom edge") << QPoint(240, 318) << QPoint(0, 50) << QMargins(0, 0, 0, 50);
    QTest::newRow("bottom-right corner") << QPoint(478, 318) << QPoint(40, 30) << QMargins(0, 0, 40, 30);
    // Pulling the left edge by -50 must lower x by 50 and widen the window from 480 to 530, with
    // the right edge staying where it is.
    QTest::newRow("left edge") << QPoint(1, 160) << QPoint(-50, 0) << QMargins(50, 0, 0, 0);
    // This point is in the title strip as well; the border must win, or the window would move up
    // instead of growing.
    QTest::newRow("top edge inside the strip") << QPoint(240, 1) << QPoint(0, -40) << QMargins(0, 40, 0, 0);
}

void tst_WindowAgent::edgesResize()
{
    QFETCH(QPoint, pressAt);
    QFETCH(QPoint, offset);
    QFETCH(QMargins, growth);

    if (!windowManagerRunning())
        QSKIP("Resizing goes through the window manager");
    showWindow();
    const QRect before = serverGeometry(m_window.get());
    drag(m_window.get(), pressAt, offset);
    QTRY_COMPARE_WITH_TIMEOUT(serverGeometry(m_window.get()), before + growth, 3000);
    // The right edge's point at (478, 160) lies over the content, which must not see a press that
    // starts a resize.
    QCOMPARE(m_content->presses, 0);
}

void tst_WindowAgent::maximisedWindowDoesNotResize()
{
    if (!windowManagerRunning())
        QSKIP("Maximising goes through the window manager");
    showWindow();
    m_window->showMaximized();
    QTRY_VERIFY(m_window->windowStates().testFlag(Qt::WindowMaximized));
    QTest::qWait(300);
    // The content item keeps its 480 px when the window grows, so it is widened here to reach the
    // point pressed next to the new right edge.
    m_content->setWidth(m_window->width());
    const QRect before = serverGeometry(m_window.get());
    drag(m_window.get(), {m_window->width() - 2, 160}, {-60, 0});
    QCOMPARE(serverGeometry(m_window.get()), before);
    // With no resize border while maximised, a press 2 px from the edge is an ordinary one and
    // reaches the content.
    QCOMPARE(m_content->presses, 1);
}

void tst_WindowAgent::bordersShowTheResizeCursor_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("shape");

    QTest::newRow("right edge") << QPoint(478, 160) << int(Qt::SizeHorCursor);
    QTest::newRow("left edge") << QPoint(1, 160) << int(Qt::SizeHorCursor);
    QTest::newRow("top edge in the strip") << QPoint(240, 1) << int(Qt::SizeVerCursor);
    QTest::newRow("bottom edge") << QPoint(240, 318) << int(Qt::SizeVerCursor);
    // SizeFDiagCursor runs from top left to bottom right and SizeBDiagCursor the other way, so
    // each corner needs its own.
    QTest::newRow("top-left corner") << QPoint(1, 1) << int(Qt::SizeFDiagCursor);
    QTest::newRow("bottom-left corner") << QPoint(1, 318) << int(Qt::SizeBDiagCursor);
    // A registered button wins over the border: at the same height, (240, 1) shows the resize
    // cursor but (456, 1) keeps the button's.
    QTest::newRow("registered button at the top edge") << QPoint(456, 1) << int(Qt::PointingHandCursor);
}

void tst_WindowAgent::bordersShowTheResizeCursor()
{
    QFETCH(QPoint, at);
    QFETCH(int, shape);

    m_button->setCursor(Qt::PointingHandCursor);
    showWindow();
    const auto pointTo = [this](QPoint where) {
        const QPoint global = m_window->mapToGlobal(where);
        xdotool({QStringLiteral("mousemove"), arg(global.x()), arg(global.y())});
    };
    // From the button, so that Qt Quick has set a cursor of its own first.
    pointTo({456, 20});
    QTRY_COMPARE(m_window->cursor().shape(), Qt::PointingHandCursor);
    pointTo(at);
    // Retried because the pointer's motion comes back through the X server and the event loop.
    QTRY_COMPARE(int(m_window->cursor().shape()), shape);
    // Back over the button: the button's cursor again.
    pointTo({456, 20});
    QTRY_COMPARE(m_window->cursor().shape(), Qt::PointingHandCursor);
}

void tst_WindowAgent::darkModeSetsTheThemeVariant()
{
    // Set before there is a window to carry it, so the agent must keep the value and apply it once
    // it has one. An attribute it does not support is refused with false.
    QVERIFY(m_agent->setWindowAttribute(QStringLiteral("dark-mode"), true));
    QVERIFY(!m_agent->setWindowAttribute(QStringLiteral("blur-effect"), true));
    showWindow();
    QCOMPARE(themeVariant(m_window.get()), QStringLiteral("_GTK_THEME_VARIANT(UTF8_STRING) = \"dark\""));
    QVERIFY(m_agent->setWindowAttribute(QStringLiteral("dark-mode"), false));
    // Read straight after the call on a visible window, so the change must have reached the server
    // without a new setup or show.
    QCOMPARE(themeVariant(m_window.get()), QStringLiteral("_GTK_THEME_VARIANT(UTF8_STRING) = \"light\""));
    // An invalid QVariant does not equal QVariant(false), so the stored value itself must come
    // back.
    QCOMPARE(m_agent->windowAttribute(QStringLiteral("dark-mode")), QVariant(false));
}

QTEST_MAIN(tst_WindowAgent)
#include "tst_windowagent.moc"
