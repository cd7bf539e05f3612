/*
 * Tests PausableTimer without waiting for real time. init() builds a new engine and timer for each
 * test, while one manual clock serves them all, so only the time advanced within a test matters.
 * The tests call the timer's methods or set its properties, let queued work run with settle(),
 * move the clock with advance() and count the triggers that the QML handler adds up. Most check
 * one millisecond before the deadline and again on it.
 */
#include "manualanimationclock.h"
#include "uitestsupport.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QTest>

// The pausable timer on an animation clock that the test moves by hand: its delay, pause and resume, stop
// and start, a repeating timer that changes its interval, and a bound running flag.
class TestPausableTimer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void triggersAfterItsDelay_data();
    void triggersAfterItsDelay();
    void pauseHoldsTheRestOfTheDelay();
    void stopDiscardsTheRestOfTheDelay();
    void repeatingTimerTakesANewIntervalForTheNextDelay();
    void repeatingTimerKeepsItsRhythm();
    void runningBindsLikeATimers();

private:
    // Advances the clock in steps no longer than a frame, as a running scene would.
    void advance(qint64 milliseconds);
    // Lets queued starts run, so that the next tick counts for them.
    static void settle() { QCoreApplication::processEvents(); QCoreApplication::processEvents(); }
    int triggerCount() const { return m_fixture->property("triggers").toInt(); }

    QTemporaryDir m_config;
    // Declared before the engine and therefore destroyed after it, so the clock is still there
    // when the engine's animations go.
    std::unique_ptr<ManualAnimationClock> m_clock;
    std::unique_ptr<QQmlEngine> m_engine;
    // Plain pointers into the QML of the current test; cleanup() clears them together with the
    // engine, and init() sets them again.
    QObject* m_fixture = nullptr;
    QObject* m_timer = nullptr;
};

void TestPausableTimer::initTestCase()
{
    QVERIFY(UiTest::usePrivateConfig(m_config));
    m_clock = std::make_unique<ManualAnimationClock>();
    // With only pauses running Qt would wait on a wall-clock timer; the running clock keeps ticking, as
    // in the scenes that use the timer.
    m_clock->installRunning();
}

void TestPausableTimer::init()
{
    m_engine = UiTest::makeEngine();
    m_fixture = UiTest::createFromQml(*m_engine, R"(
import QtQuick
import com.orvendale.components
Item {
    property alias timer: timer
    property int triggers: 0
    property int nextInterval: 0
    property bool sceneActive: false
    PausableTimer {
        id: timer
        onTriggered: {
            ++triggers
            if (nextInterval > 0)
                interval = nextInterval
        }
    }
}
)");
    QVERIFY(m_fixture);
    m_timer = m_fixture->property("timer").value<QObject*>();
    QVERIFY(m_timer);
    settle();
}

void TestPausableTimer::cleanup()
{
    m_engine.reset();
    m_fixture = nullptr;
    m_timer = nullptr;
}

void TestPausableTimer::advance(qint64 milliseconds)
{
    while (milliseconds > 0) {
        // A span that is no multiple of 16 ends in a shorter step: 250 ms is 15 steps of 16 and
        // one of 10. The clock thus lands exactly on the requested time, which the checks one
        // millisecond apart rely on.
        const qint64 step = qMin<qint64>(milliseconds, 16);
        m_clock->advanceBy(step);
        milliseconds -= step;
        settle();
    }
}

void TestPausableTimer::triggersAfterItsDelay_data()
{
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("delay");

    QTest::newRow("default second") << 1000 << 1000;
    QTest::newRow("250 ms") << 250 << 250;
    QTest::newRow("0 is 1 ms") << 0 << 1;
    QTest::newRow("negative is 1 ms") << -40 << 1;
}

void TestPausableTimer::triggersAfterItsDelay()
{
    QFETCH(int, interval);
    QFETCH(int, delay);
    // The row with 1000 leaves the property untouched, so it tests the timer's default interval.
    if (interval != 1000)
        m_timer->setProperty("interval", interval);
    QVERIFY(QMetaObject::invokeMethod(m_timer, "start"));
    settle();
    QVERIFY(m_timer->property("running").toBool());

    // With a delay of 1 this advances by 0, which skips the loop in advance(), and the check shows
    // that starting alone does not trigger.
    advance(delay - 1);
    QCOMPARE(triggerCount(), 0);
    advance(1);
    QCOMPARE(triggerCount(), 1);
    QVERIFY(!m_timer->property("running").toBool());
    // Three more delays, or at least three full frames (48 ms) for the shortest ones, show that a
    // timer without repeat triggers once.
    advance(3 * qMax(delay, 16));
    QCOMPARE(triggerCount(), 1);
}

void TestPausableTimer::pauseHoldsTheRestOfTheDelay()
{
    QVERIFY(QMetaObject::invokeMethod(m_timer, "start"));
    settle();
    advance(300);
    QVERIFY(QMetaObject::invokeMethod(m_timer, "pause"));
    // Five times the whole interval passes during the pause and must not count: 300 ms ran before
    // it, so 699 + 1 ms remain of the 1000 afterwards.
    advance(5000);
    QCOMPARE(triggerCount(), 0);

    QVERIFY(QMetaObject::invokeMethod(m_timer, "resume"));
    settle();
    advance(699);
    QCOMPARE(triggerCount(), 0);
    advance(1);
    QCOMPARE(triggerCount(), 1);
}

void TestPausableTimer::stopDiscardsTheRestOfTheDelay()
{
    QVERIFY(QMetaObject::invokeMethod(m_timer, "start"));
    settle();
    advance(600);
    QVERIFY(QMetaObject::invokeMethod(m_timer, "stop"));
    advance(2000);
    QCOMPARE(triggerCount(), 0);

    QVERIFY(QMetaObject::invokeMethod(m_timer, "start"));
    settle();
    // The 600 ms before the stop are lost. Had they counted, the timer would trigger after 400 ms
    // instead of 1000.
    advance(999);
    QCOMPARE(triggerCount(), 0);
    advance(1);
    QCOMPARE(triggerCount(), 1);
}

void TestPausableTimer::repeatingTimerTakesANewIntervalForTheNextDelay()
{
    m_timer->setProperty("repeat", true);
    // The handler in the fixture sets the new interval while the first trigger is being handled,
    // so the delay that follows must already last 3000 ms: triggers fall at 1000, 4000 and 7000
    // ms.
    m_fixture->setProperty("nextInterval", 3000);
    QVERIFY(QMetaObject::invokeMethod(m_timer, "start"));
    settle();

    advance(1000);
    QCOMPARE(triggerCount(), 1);
    QVERIFY(m_timer->property("running").toBool());
    advance(2999);
    QCOMPARE(triggerCount(), 1);
    advance(1);
    QCOMPARE(triggerCount(), 2);
    advance(3000);
    QCOMPARE(triggerCount(), 3);
}

void TestPausableTimer::repeatingTimerKeepsItsRhythm()
{
    m_timer->setProperty("repeat", true);
    m_timer->setProperty("interval", 100);
    QVERIFY(QMetaObject::invokeMethod(m_timer, "start"));
    settle();
    // 100 is no multiple of the 16 ms step, so the first trigger comes on the tick at 112. A timer
    // that counted its next delay from there would trigger every 112 ms and reach only 8 by 1000
    // ms; ten triggers prove that the overshoot is carried over.
    advance(1000);
    QCOMPARE(triggerCount(), 10);
    QVERIFY(QMetaObject::invokeMethod(m_timer, "stop"));
    advance(1000);
    QCOMPARE(triggerCount(), 10);
}

void TestPausableTimer::runningBindsLikeATimers()
{
    auto engine = UiTest::makeEngine();
    QObject* scene = UiTest::createFromQml(*engine, R"(
import QtQuick
import com.orvendale.components
Item {
    property bool wanted: false
    property bool sceneActive: true
    property int triggers: 0
    property alias timer: timer
    PausableTimer {
        id: timer
        interval: 500
        running: wanted
        // Stands still while the scene is inactive; a stopped timer never counts as paused.
        paused: running && !sceneActive
        onTriggered: ++triggers
    }
}
)");
    QVERIFY(scene);
    QObject* timer = scene->property("timer").value<QObject*>();
    settle();
    advance(1000);
    QVERIFY(!timer->property("running").toBool());
    QCOMPARE(scene->property("triggers").toInt(), 0);

    scene->setProperty("wanted", true);
    settle();
    QVERIFY(timer->property("running").toBool());
    advance(200);
    scene->setProperty("sceneActive", false);
    // Checked without settle(), since the binding on paused must follow the scene at once.
    QVERIFY(timer->property("paused").toBool());
    advance(1000);
    QCOMPARE(scene->property("triggers").toInt(), 0);
    scene->setProperty("sceneActive", true);
    settle();
    // 200 ms ran before the pause and 300 after it, which makes up the interval of 500.
    advance(300);
    QCOMPARE(scene->property("triggers").toInt(), 1);
    QVERIFY(!timer->property("paused").toBool());

    // The timer has stopped by itself while wanted stayed true, so wanted must go false first for
    // a change that starts it again. The new run needs its full 500 ms, and stopping it at 499
    // leaves the count at 1.
    scene->setProperty("wanted", false);
    scene->setProperty("wanted", true);
    settle();
    advance(499);
    QCOMPARE(scene->property("triggers").toInt(), 1);
    scene->setProperty("wanted", false);
    QVERIFY(!timer->property("running").toBool());
    advance(1000);
    QCOMPARE(scene->property("triggers").toInt(), 1);
}

QTEST_MAIN(TestPausableTimer)
#include "tst_pausabletimer.moc"
