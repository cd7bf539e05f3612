/*
 * Feeds mouse, hover, key and touch events to a RiveView and reads their effect from the
 * view-model values that the content writes in response. send() and key() hand events directly to
 * the view and report whether it accepted them, while the touch and resting-pointer tests go
 * through the window and so include Qt Quick's own delivery. Each test opens a Scene and waits for
 * the loaded content before its first event, since there is nothing to react earlier. Between
 * steps reset() clears the pointer numbers, so that a value read afterwards belongs to the latest
 * step.
 */
#include "riveview.h"
#include "riveviewfixture.h"
#include "rivviewmodelinstance.h"

#include <QGuiApplication>
#include <QPointingDevice>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>

using namespace riveviewfixture;

// Pointer and key input of the view, against machines whose listeners and key bindings write view-model numbers.
class tst_RiveViewInput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pointsMapIntoTheArtboard_data();
    void pointsMapIntoTheArtboard();
    void pressesAreAcceptedWithoutForwarding_data();
    void pressesAreAcceptedWithoutForwarding();
    void dragsStartAtTheDistance();
    void forwardingOffLetsInputThrough();
    void keysMoveFocusAndType();
    void touchPointsKeepTheirIds();
    void pausedInputShowsOnResume();
    void aRestingPointerLeavesASettledViewAlone();

private:
    struct Scene
    {
        // Declared before the view on purpose: members are initialised in this order, and the view
        // is added to a window that must already exist.
        std::unique_ptr<QQuickWindow> window;
        // Not deleted by the scene, and to be used only while the window lives.
        RiveView *view;
        Scene(const QUrl &source, const QSizeF &size)
            : window(showWindow(size.toSize()))
            , view(addView(window.get(), source, size))
        {
        }
    };

    static bool send(RiveView *view, QEvent::Type type, QPointF point, Qt::MouseButton button = Qt::LeftButton);
    static bool key(RiveView *view, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString &text = {});
    static void reset(RiveView *view);

    QTemporaryDir m_folder;
    // Has no state machine and no view model, for the case where input finds nobody to take it.
    QUrl m_square;
    QUrl m_listeners;
    // Three focusable places, reached by Tab in the order "a", "b" and "field".
    QUrl m_keys;
};

void tst_RiveViewInput::initTestCase()
{
    QVERIFY(m_folder.isValid());
    m_square = write(m_folder, QStringLiteral("square.riv"), RedSquare);
    m_listeners = write(m_folder, QStringLiteral("listeners.riv"), Listeners);
    m_keys = write(m_folder, QStringLiteral("keys.riv"), Keys);
}

// Whether the view accepted the event.
bool tst_RiveViewInput::send(RiveView *view, QEvent::Type type, QPointF point, Qt::MouseButton button)
{
    // Hover events are a class of their own and carry no button, so that argument has no effect
    // here.
    if (type == QEvent::HoverMove || type == QEvent::HoverLeave) {
        QHoverEvent hover(type, point, view->mapToGlobal(point), point);
        QCoreApplication::sendEvent(view, &hover);
        return hover.isAccepted();
    }
    // The buttons still down after the event: none on a release, the given one otherwise. A move
    // names no button of its own but keeps this one held, which makes it a possible drag.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent mouse(type, point, view->mapToScene(point), view->mapToGlobal(point),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
    // sendEvent returns after the view has handled the event, so callers can compare the numbers
    // at once.
    QCoreApplication::sendEvent(view, &mouse);
    // Qt events start out accepted, so false means that the view ignored this one.
    return mouse.isAccepted();
}

bool tst_RiveViewInput::key(RiveView *view, int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(view, &press);
    // Sent whatever became of the press, so that no key stays down for the next call. The result
    // speaks of the press alone.
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(view, &release);
    return press.isAccepted();
}

// Every number of the bound view model back to 0.
void tst_RiveViewInput::reset(RiveView *view)
{
    // Goes straight to the runtime's instance. The view model is not checked, so callers first
    // wait until it is bound.
    riv::ViewModelInstance *runtime = view->viewModel()->raw();
    // The numbers the pointer tests read. "key" and "title" of the key test are left as they are.
    for (const char *name : { "down", "move", "up", "exit", "enter", "dragStart", "dragEnd", "last" })
        runtime->set(name, riv::Value{ .kind = riv::PropertyKind::Number, .number = 0 });
}

void tst_RiveViewInput::pointsMapIntoTheArtboard_data()
{
    QTest::addColumn<RiveView::Fit>("fit");
    QTest::addColumn<QPointF>("itemPoint");
    QTest::addColumn<QPointF>("artboardPoint");

    // A 200 x 100 view of the 100 x 100 artboard, centred.
    QTest::newRow("contain, centre") << RiveView::Fit::Contain << QPointF(100, 50) << QPointF(50, 50);
    // The artboard is centred with 50 spare units on either side, so item x 50 is its left edge:
    // 50 - 50 = 0.
    QTest::newRow("contain, left edge") << RiveView::Fit::Contain << QPointF(50, 10) << QPointF(0, 10);
    QTest::newRow("fill, centre") << RiveView::Fit::Fill << QPointF(100, 50) << QPointF(50, 50);
    // Only x is stretched, by 2, so (20, 20) becomes (10, 20); one common factor for both axes
    // would fail here.
    QTest::newRow("fill scales x and y apart") << RiveView::Fit::Fill << QPointF(20, 20) << QPointF(10, 20);
}

void tst_RiveViewInput::pointsMapIntoTheArtboard()
{
    QFETCH(RiveView::Fit, fit);
    QFETCH(QPointF, itemPoint);
    QFETCH(QPointF, artboardPoint);
    Scene scene(m_listeners, QSizeF(200, 100));
    scene.view->setFit(fit);
    // A press sent before the machine exists would leave "down" at 0 and look like a miss.
    QTRY_VERIFY_WITH_TIMEOUT(scene.view->stateMachine() && scene.view->viewModel(), 30000);

    QCOMPARE(scene.view->mapToArtboard(itemPoint), artboardPoint);
    // The press lands where the mapping says: on the centre's listener only at the artboard's centre.
    const bool atCentre = artboardPoint == QPointF(50, 50);
    // Accepted in every row, also where no listener lies under the point.
    QVERIFY(send(scene.view, QEvent::MouseButtonPress, itemPoint));
    QCOMPARE(number(scene.view, "down"), atCentre ? 1.0 : 0.0);
}

void tst_RiveViewInput::pressesAreAcceptedWithoutForwarding_data()
{
    QTest::addColumn<bool>("machine");
    QTest::addColumn<Qt::MouseButton>("button");

    QTest::newRow("no machine") << false << Qt::LeftButton;
    QTest::newRow("right button") << true << Qt::RightButton;
    QTest::newRow("middle button") << true << Qt::MiddleButton;
}

void tst_RiveViewInput::pressesAreAcceptedWithoutForwarding()
{
    QFETCH(bool, machine);
    QFETCH(Qt::MouseButton, button);
    Scene scene(machine ? m_listeners : m_square, QSizeF(100, 100));
    // The square has no view model to wait for, so there a frame count above 0 tells that the
    // content is loaded.
    QTRY_VERIFY_WITH_TIMEOUT(machine ? scene.view->viewModel() != nullptr : scene.view->frameCount() > 0, 30000);

    QVERIFY(send(scene.view, QEvent::MouseButtonPress, QPointF(50, 50), button));
    // The press gives the view the focus even if the machine never hears of it, so keys can
    // follow.
    QVERIFY(scene.view->hasActiveFocus());
    QVERIFY(send(scene.view, QEvent::MouseButtonRelease, QPointF(50, 50), button));
    if (machine) {
        // A left press on this same artboard point sets "down" to 1 in pointsMapIntoTheArtboard(),
        // so the 0 is owed to the button and not to the place.
        QCOMPARE(number(scene.view, "down"), 0.0);
        QCOMPARE(number(scene.view, "up"), 0.0);
    }
}

void tst_RiveViewInput::dragsStartAtTheDistance()
{
    Scene scene(m_listeners, QSizeF(100, 100));
    QTRY_VERIFY_WITH_TIMEOUT(scene.view->stateMachine() && scene.view->viewModel(), 30000);
    // The platform's own value, so the points below are computed from it. With a distance of 10,
    // the move to x 29 starts nothing and the one to x 30 starts the drag.
    const int distance = QGuiApplication::styleHints()->startDragDistance();

    QVERIFY(send(scene.view, QEvent::MouseButtonPress, QPointF(20, 20)));
    QVERIFY(send(scene.view, QEvent::MouseMove, QPointF(20 + distance - 1, 20)));
    // Below the distance the move still reaches the machine; only the drag is held back.
    QCOMPARE(number(scene.view, "move"), 1.0);
    QCOMPARE(number(scene.view, "dragStart"), 0.0);

    // Exactly the distance is enough: the limit itself counts as a drag.
    QVERIFY(send(scene.view, QEvent::MouseMove, QPointF(20 + distance, 20)));
    QCOMPARE(number(scene.view, "dragStart"), 1.0);
    // Clears the first start, so that a second one would show in the next check.
    reset(scene.view);
    QVERIFY(send(scene.view, QEvent::MouseMove, QPointF(20 + 3 * distance, 20)));
    QCOMPARE(number(scene.view, "dragStart"), 0.0); // one start per press
    QCOMPARE(number(scene.view, "move"), 1.0);

    QVERIFY(send(scene.view, QEvent::MouseButtonRelease, QPointF(20 + 3 * distance, 20)));
    QCOMPARE(number(scene.view, "dragEnd"), 1.0);
    QCOMPARE(number(scene.view, "up"), 1.0);
    QCOMPARE(number(scene.view, "last"), 2.0); // the pointer up came after the drag end

    // A release without a drag ends none.
    reset(scene.view);
    // Press and release at one point, with the numbers cleared, so an end could only come from a
    // drag wrongly carried over from the press before.
    QVERIFY(send(scene.view, QEvent::MouseButtonPress, QPointF(20, 20)));
    QVERIFY(send(scene.view, QEvent::MouseButtonRelease, QPointF(20, 20)));
    QCOMPARE(number(scene.view, "dragEnd"), 0.0);
    QCOMPARE(number(scene.view, "up"), 1.0);
}

void tst_RiveViewInput::forwardingOffLetsInputThrough()
{
    Scene scene(m_listeners, QSizeF(100, 100));
    QTRY_VERIFY_WITH_TIMEOUT(scene.view->stateMachine() && scene.view->viewModel(), 30000);
    // Switched off only after machine and view model are there, so the zeros below come from the
    // switch and not from content still loading.
    scene.view->setInputForwarding(false);

    // Not accepted means that Qt offers the event to whatever lies beneath the view.
    QVERIFY(!send(scene.view, QEvent::MouseButtonPress, QPointF(50, 50)));
    QVERIFY(!send(scene.view, QEvent::MouseMove, QPointF(60, 50)));
    QVERIFY(!send(scene.view, QEvent::MouseButtonRelease, QPointF(60, 50)));
    // The answer is not looked at here; what counts is that "enter" stays 0 below.
    send(scene.view, QEvent::HoverMove, QPointF(50, 50));
    QVERIFY(!key(scene.view, Qt::Key_Tab));
    QTouchEvent touch(QEvent::TouchBegin, QPointingDevice::primaryPointingDevice(), Qt::NoModifier,
                      { QEventPoint(1, QEventPoint::Pressed, QPointF(50, 50), QPointF(50, 50)) });
    QCoreApplication::sendEvent(scene.view, &touch);
    // The event was created accepted, so the view has to refuse it actively.
    QVERIFY(!touch.isAccepted());
    for (const char *name : { "down", "move", "up", "enter" })
        QCOMPARE(number(scene.view, name), 0.0);

    // Forwarded, the hover reaches the machine.
    scene.view->setInputForwarding(true);
    // The same point as the hover sent while forwarding was off: it must still count as entering,
    // so the earlier one cannot have been remembered as the pointer's place.
    send(scene.view, QEvent::HoverMove, QPointF(50, 50));
    QCOMPARE(number(scene.view, "enter"), 1.0);
    send(scene.view, QEvent::HoverLeave, QPointF(50, 50));
    QCOMPARE(number(scene.view, "exit"), 1.0);
}

void tst_RiveViewInput::keysMoveFocusAndType()
{
    Scene scene(m_keys, QSizeF(100, 100));
    QTRY_VERIFY_WITH_TIMEOUT(scene.view->stateMachine() && scene.view->viewModel(), 30000);
    // Reads the runtime's value anew at each call, so it shows the text as it is at that moment.
    const auto title = [&scene] { return scene.view->viewModel()->raw()->value("title")->text; };

    QVERIFY(key(scene.view, Qt::Key_Tab)); // to "a"
    // Space is bound on both nodes and writes 1 on "a" and 2 on "b", so the number tells where the
    // focus is.
    QVERIFY(key(scene.view, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")));
    QCOMPARE(number(scene.view, "key"), 1.0);
    QVERIFY(key(scene.view, Qt::Key_Tab)); // to "b"
    QVERIFY(key(scene.view, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")));
    QCOMPARE(number(scene.view, "key"), 2.0);
    QVERIFY(key(scene.view, Qt::Key_Tab, Qt::ShiftModifier)); // back to "a"
    QVERIFY(key(scene.view, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")));
    QCOMPARE(number(scene.view, "key"), 1.0);
    // The three spaces carried text as well, but the bindings took them, so none of it was typed.
    QCOMPARE(title(), QByteArray());

    // On the field, a printable key no binding takes goes in as text.
    QVERIFY(key(scene.view, Qt::Key_Backtab)); // from "a" round to "field"
    QVERIFY(key(scene.view, Qt::Key_X, Qt::NoModifier, QStringLiteral("x")));
    QCOMPARE(title(), QByteArray("x"));
    // A key without text or mapping propagates.
    QVERIFY(!key(scene.view, Qt::Key_F30));

    // Nothing to focus: Tab goes in as a key that nothing takes, and propagates.
    scene.view->setArtboard(QStringLiteral("Plain"));
    // The new artboard has no state machine, so an empty list of names tells that the switch is
    // done.
    QTRY_VERIFY_WITH_TIMEOUT(scene.view->stateMachineNames().isEmpty(), 30000);
    // Left unaccepted, the key remains free for Qt's own focus handling.
    QVERIFY(!key(scene.view, Qt::Key_Tab));
}

void tst_RiveViewInput::touchPointsKeepTheirIds()
{
    // The artboard sits in x 50 to 150.
    Scene scene(m_listeners, QSizeF(200, 100));
    QTRY_VERIFY_WITH_TIMEOUT(scene.view->stateMachine() && scene.view->viewModel(), 30000);
    QPointingDevice *device = QTest::createTouchDevice();

    // Window x 100 is artboard x 50, the centre, so one touch both enters and presses. The
    // sequence is sent when the temporary object dies at the end of the statement, which is why
    // the numbers can be read on the next line.
    QTest::touchEvent(scene.window.get(), device).press(1, QPoint(100, 50));
    QCOMPARE(number(scene.view, "down"), 1.0);
    QCOMPARE(number(scene.view, "enter"), 1.0);
    reset(scene.view);
    // The second finger enters the pad on its own.
    QTest::touchEvent(scene.window.get(), device).stationary(1).press(2, QPoint(60, 50));
    QCOMPARE(number(scene.view, "enter"), 1.0);
    reset(scene.view);
    // It leaves the pad while the first finger rests; moves reach the item with the next frame.
    QTest::touchEvent(scene.window.get(), device).stationary(1).move(2, QPoint(10, 50));
    // Every poll asks for a new frame before it reads, because an idle window might draw none and
    // the move would then never be delivered.
    QTRY_COMPARE_WITH_TIMEOUT((scene.window->update(), number(scene.view, "exit")), 1.0, 30000);
    // Finger 2 is now at artboard x 10 - 50 = -40, outside the pad, and the resting finger 1 must
    // not be passed on as a move.
    QCOMPARE(number(scene.view, "move"), 0.0);
    // Only finger 1 is lifted over the pad, so "up" comes from it although both end in the same
    // event.
    QTest::touchEvent(scene.window.get(), device).release(1, QPoint(100, 50)).release(2, QPoint(10, 50));
    QCOMPARE(number(scene.view, "up"), 1.0);
}

void tst_RiveViewInput::pausedInputShowsOnResume()
{
    Scene scene(m_listeners, QSizeF(100, 100));
    // Waiting for "idle" gives a known starting state; otherwise the change to "pressed" might not
    // be the first one seen.
    QTRY_VERIFY_WITH_TIMEOUT(scene.view->stateMachine()
                                 && scene.view->stateMachine()->currentStateTimeline() == QLatin1String("idle"),
                             30000);
    scene.view->setPlaying(false);
    QVERIFY(send(scene.view, QEvent::MouseButtonPress, QPointF(50, 50)));
    // Listeners run at once even while paused; only the machine's advance to its next state waits.
    QCOMPARE(number(scene.view, "down"), 1.0);
    // Three frames in which a paused machine could advance if it were still driven.
    waitFrames(scene.window.get(), 3);
    QCOMPARE(scene.view->stateMachine()->currentStateTimeline(), QStringLiteral("idle"));

    // Connected after the pause, so the first entry must be the change caused by the press.
    QSignalSpy states(scene.view, &RiveView::stateMachineStateChanged);
    scene.view->setPlaying(true);
    QTRY_COMPARE_WITH_TIMEOUT(scene.view->stateMachine()->currentStateTimeline(), QStringLiteral("pressed"), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!states.isEmpty(), 30000);
    QCOMPARE(states.first(), QVariantList({ QStringLiteral("0"), QStringLiteral("pressed") }));
}

// While anything in the window moves, Qt repeats the last hover at the same place in every frame: that reaches
// neither the machine nor the drawing of a settled view; a real move does.
void tst_RiveViewInput::aRestingPointerLeavesASettledViewAlone()
{
    Scene scene(m_listeners, QSizeF(100, 100));
    QTRY_VERIFY_WITH_TIMEOUT(scene.view->stateMachine()
                                 && scene.view->stateMachine()->currentStateTimeline() == QLatin1String("idle"),
                             30000);
    scene.view->setPlaying(false);
    // Child of the window's content item but living on the stack: declared after the scene, it is
    // destroyed first, so its parent does not try to delete it.
    QQuickItem mover(scene.window->contentItem());
    mover.setSize(QSizeF(1, 1));
    // x flips between 0 and 1 (1 - 0 = 1, 1 - 1 = 0), and each swap thereby causes the next frame.
    // Queued, because the threaded loop emits frameSwapped on the render thread while items may
    // only be changed on this one.
    connect(scene.window.get(), &QQuickWindow::frameSwapped, &mover, [&mover] { mover.setX(1 - mover.x()); },
            Qt::QueuedConnection);

    QTest::mouseMove(scene.window.get(), QPoint(50, 50));
    QTRY_COMPARE_WITH_TIMEOUT(number(scene.view, "move"), 1.0, 30000);
    // Lets the drawing that the first move caused finish before the count is taken.
    waitFrames(scene.window.get(), 3);
    reset(scene.view);
    const int drawn = drawnFrames(scene.view);
    waitFrames(scene.window.get(), 10);
    QCOMPARE(number(scene.view, "move"), 0.0);
    QCOMPARE(drawnFrames(scene.view), drawn);

    // The counterpart: a move of 10 units gets through, so the silence above was not a view that
    // hears no hover at all.
    QTest::mouseMove(scene.window.get(), QPoint(60, 50));
    QTRY_COMPARE_WITH_TIMEOUT(number(scene.view, "move"), 1.0, 30000);
}

QTEST_MAIN(tst_RiveViewInput)
#include "tst_riveviewinput.moc"
