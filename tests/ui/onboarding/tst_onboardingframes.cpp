/*
 * Drives OnboardingFrames with real top-level windows on an X11 display and checks its signals,
 * mesh addresses, indicator placement and stacking. Each test gets a fresh engine, scene and
 * frames object from init(), hands over the scene's windows and waits with a timeout, since frames
 * and window moves complete asynchronously. The frame tests count signals with spies; the
 * placement tests compare the anchor's position as Qt knows it with geometry and stacking read
 * from the X server. Moves and raises go through xdotool, so they reach the program as changes
 * from outside.
 */
#include "onboardingframes.h"
#include "uitestsupport.h"
#include "x11queries.h"
#include "x11stacking.h"
#include "xdotool.h"

#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

using namespace X11TestSupport;

namespace {

// A shell window with an anchor laid out by the UI scale, a small indicator window of its own and a
// third window that is neither; all are top-level windows on the threaded render loop.
const QByteArray scene = R"(
import QtQuick
import QtQuick3D

Item {
    // Stands for the UI scale, which lays the anchor out.
    property real layoutScale: 1
    property Window shell: Window {
        title: "shell"
        x: 100; y: 100; width: 480; height: 320
        color: "#202020"
        Item {
            objectName: "anchor"
            x: Math.round(120 * layoutScale); y: Math.round(40 * layoutScale)
            width: Math.round(200 * layoutScale); height: 160
        }
    }
    property Window indicator: Window {
        title: "indicator"
        flags: Qt.FramelessWindowHint | Qt.WindowDoesNotAcceptFocus
        width: 120; height: 60
        color: "#3050a0"
    }
    property Window other: Window {
        title: "other"
        x: 700; y: 100; width: 200; height: 120
    }
    property QtObject primitive: Model { source: "#Cube" }
    property QtObject none: QtObject {}
}
)";

// Milliseconds, an upper limit only: the waits end as soon as their condition holds, so just a
// failing test takes this long.
constexpr int windowWait = 30000;

// winId() creates the native window if there is none yet. X11 ids have 32 bits, so narrowing the
// wider WId loses nothing.
quint32 idOf(const QWindow* window)
{
    return quint32(window->winId());
}

// Whether the first window's top-level lies somewhere below the second's.
bool stackedBelow(const QWindow* lower, const QWindow* upper)
{
    const QList<quint32> order = rootChildrenBottomToTop();
    const qsizetype below = order.indexOf(X11WindowHints::topLevelOf(idOf(lower)));
    const qsizetype above = order.indexOf(X11WindowHints::topLevelOf(idOf(upper)));
    // indexOf() gives -1 for a window not in the list. Without the checks against 0, a missing
    // lower window would count as below: -1 < 2.
    return below >= 0 && above >= 0 && below < above;
}

} // namespace

// Holds one scene and one OnboardingFrames at a time; the helpers look windows up by their
// property name on the scene's root.
class tst_OnboardingFrames : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test runs init() and cleanup() around each test function and each data row, so a changed
    // scale or mesh source never reaches the next one.
    void init();
    void cleanup();

    void reportsOnlyTheLatestTicket();
    void dropsARequestMadeWithoutWindow();
    void tagsAFrameWithNothingChanged();
    void announcesFirstFramesOncePerWindow();
    // Qt Test pairs the _data suffix with the function of the same name and runs that once per
    // row.
    void resolvesMeshSources_data();
    void resolvesMeshSources();
    void keepsIndicatorCentredOnAnchor();
    void raisesIndicatorOnlyWhileShellActive();

private:
    QQuickWindow* window(const char* name) const { return m_root->property(name).value<QQuickWindow*>(); }
    QQuickItem* anchorItem() const { return window("shell")->findChild<QQuickItem*>("anchor"); }
    void showShell();
    void showIndicator();
    QPoint anchorCentreOffset() const;

    QTemporaryDir m_config;
    // Declared in the order of dependence: destruction runs backwards, frames before scene before
    // engine, as in cleanup().
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QObject> m_root;
    std::unique_ptr<OnboardingFrames> m_frames;
};

void tst_OnboardingFrames::initTestCase()
{
    QVERIFY(UiTest::usePrivateConfig(m_config));
}

void tst_OnboardingFrames::init()
{
    m_engine = std::make_unique<QQmlEngine>();
    QQmlComponent component(m_engine.get());
    // Nothing is loaded from this address; it is the base against which relative URLs in the scene
    // resolve, and the mesh test expects its folder in the result.
    component.setData(scene, QUrl(QStringLiteral("qrc:/qt/qml/com/orvendale/components/ui/set/Probe.qml")));
    m_root.reset(component.create());
    QVERIFY2(m_root, qPrintable(component.errorString()));
    m_frames = std::make_unique<OnboardingFrames>();
}

void tst_OnboardingFrames::cleanup()
{
    // The frames object goes first, as it was handed windows and an item that the scene owns; the
    // scene goes before the engine that runs its bindings.
    m_frames.reset();
    m_root.reset();
    m_engine.reset();
}

void tst_OnboardingFrames::showShell()
{
    QQuickWindow* shell = window("shell");
    shell->show();
    QVERIFY(QTest::qWaitForWindowExposed(shell, windowWait));
}

void tst_OnboardingFrames::showIndicator()
{
    QQuickWindow* indicator = window("indicator");
    indicator->show();
    QVERIFY(QTest::qWaitForWindowExposed(indicator, windowWait));
}

// Where the indicator's centre lies off the anchor's centre, in screen pixels, as the server has them.
QPoint tst_OnboardingFrames::anchorCentreOffset() const
{
    QQuickItem* anchor = anchorItem();
    const QPointF centre = anchor->mapToGlobal(QPointF(anchor->width() / 2, anchor->height() / 2));
    const QRect indicator = xwininfoGeometry(window("indicator"));
    // QRect::center() rounds down for even sizes. With the shell at (100, 100) the anchor's centre
    // is (320, 220); a 120x60 indicator placed exactly at (260, 190) has center() (319, 219), so a
    // perfect placement reads (-1, -1).
    return indicator.center() - centre.toPoint();
}

void tst_OnboardingFrames::reportsOnlyTheLatestTicket()
{
    showShell();
    QSignalSpy completed(m_frames.get(), &OnboardingFrames::frameCompleted);
    m_frames->setWindow(window("shell"));
    m_frames->requestFrame(7);
    m_frames->requestFrame(8);
    QTRY_COMPARE_WITH_TIMEOUT(completed.size(), 1, windowWait);
    // Had ticket 7 been reported as well, it would come first and fail here.
    QCOMPARE(completed.at(0).at(0).toInt(), 8);
    // Later frames carry no ticket: the next report is the next request's.
    window("shell")->update();
    m_frames->requestFrame(9);
    QTRY_COMPARE_WITH_TIMEOUT(completed.size(), 2, windowWait);
    QCOMPARE(completed.at(1).at(0).toInt(), 9);
}

void tst_OnboardingFrames::dropsARequestMadeWithoutWindow()
{
    showShell();
    QSignalSpy completed(m_frames.get(), &OnboardingFrames::frameCompleted);
    QSignalSpy presented(m_frames.get(), &OnboardingFrames::shellPresented);
    // Were this ticket kept until a window is set, 3 would be the first report and the final
    // comparison with 4 would fail.
    m_frames->requestFrame(3);
    m_frames->setWindow(window("shell"));
    window("shell")->update();
    // A ticketed request afterwards proves frames have run meanwhile.
    QTRY_VERIFY_WITH_TIMEOUT(presented.size() == 1 || completed.size() > 0, windowWait);
    m_frames->requestFrame(4);
    QTRY_COMPARE_WITH_TIMEOUT(completed.size(), 1, windowWait);
    QCOMPARE(completed.at(0).at(0).toInt(), 4);
}

void tst_OnboardingFrames::tagsAFrameWithNothingChanged()
{
    showShell();
    QSignalSpy presented(m_frames.get(), &OnboardingFrames::shellPresented);
    m_frames->setWindow(window("shell"));
    window("shell")->update();
    QTRY_COMPARE_WITH_TIMEOUT(presented.size(), 1, windowWait);
    QSignalSpy completed(m_frames.get(), &OnboardingFrames::frameCompleted);
    QElapsedTimer elapsed;
    elapsed.start();
    // The first frame is already out and nothing in the scene moves, so the request itself has to
    // bring about the frame that carries the ticket.
    m_frames->requestFrame(11);
    QTRY_COMPARE_WITH_TIMEOUT(completed.size(), 1, windowWait);
    const double workMs = completed.at(0).at(1).toDouble();
    QCOMPARE(completed.at(0).at(0).toInt(), 11);
    QVERIFY2(workMs > 0, qPrintable(QString::number(workMs)));
    // The clock started before the request and is read after the report, so it bounds the frame's
    // work from above: a report 20 ms later allows any work time under 20.0.
    QVERIFY2(workMs < double(elapsed.nsecsElapsed()) / 1e6, qPrintable(QString::number(workMs)));
}

void tst_OnboardingFrames::announcesFirstFramesOncePerWindow()
{
    QThread* guiThread = QThread::currentThread();
    QList<QThread*> threads;
    auto recordThread = [&threads] { threads << QThread::currentThread(); };
    // A direct connection runs the lambda in the emitting thread. An automatic one would queue it
    // to this object's thread and record the GUI thread whatever the emitter was.
    connect(m_frames.get(), &OnboardingFrames::shellPresented, this, recordThread, Qt::DirectConnection);
    connect(m_frames.get(), &OnboardingFrames::indicatorPresented, this, recordThread, Qt::DirectConnection);
    QSignalSpy shell(m_frames.get(), &OnboardingFrames::shellPresented);
    QSignalSpy indicator(m_frames.get(), &OnboardingFrames::indicatorPresented);
    // Both windows are handed over before they are shown, so their first frames cannot be missed.
    m_frames->setWindow(window("shell"));
    m_frames->setIndicator(window("indicator"));
    showShell();
    showIndicator();
    QTRY_COMPARE_WITH_TIMEOUT(shell.size(), 1, windowWait);
    QTRY_COMPARE_WITH_TIMEOUT(indicator.size(), 1, windowWait);
    // More frames of the same windows announce nothing.
    m_frames->setWindow(window("shell"));
    QSignalSpy completed(m_frames.get(), &OnboardingFrames::frameCompleted);
    m_frames->requestFrame(5);
    window("indicator")->update();
    QTRY_COMPARE_WITH_TIMEOUT(completed.size(), 1, windowWait);
    QCOMPARE(shell.size(), 1);
    QCOMPARE(indicator.size(), 1);
    // A new window is announced afresh.
    m_frames->setWindow(window("other"));
    window("other")->show();
    QTRY_COMPARE_WITH_TIMEOUT(shell.size(), 2, windowWait);
    for (QThread* thread : std::as_const(threads))
        QCOMPARE(thread, guiThread);
}

void tst_OnboardingFrames::resolvesMeshSources_data()
{
    // An empty model stands for a null object, and an empty source leaves the model's own source
    // untouched.
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QUrl>("expected");
    QTest::newRow("primitive") << "primitive" << "" << QUrl(QStringLiteral("#Cube"));
    QTest::newRow("relative path of a set model") << "primitive" << "meshes/x.mesh"
                                                  << QUrl(QStringLiteral("qrc:/qt/qml/com/orvendale/components/ui/set/meshes/x.mesh"));
    QTest::newRow("no source property") << "none" << "" << QUrl();
    QTest::newRow("null") << "" << "" << QUrl();
}

void tst_OnboardingFrames::resolvesMeshSources()
{
    QFETCH(QString, model);
    QFETCH(QString, source);
    QFETCH(QUrl, expected);
    QObject* object = model.isEmpty() ? nullptr : m_root->property(qPrintable(model)).value<QObject*>();
    // The one row with a source also names a model, so object is not null here.
    if (!source.isEmpty())
        object->setProperty("source", QUrl(source));
    QCOMPARE(m_frames->meshSource(object), expected);
}

void tst_OnboardingFrames::keepsIndicatorCentredOnAnchor()
{
    m_frames->setWindow(window("shell"));
    m_frames->setIndicator(window("indicator"));
    m_frames->setAnchor(anchorItem());
    showShell();
    showIndicator();
    auto centred = [this] {
        const QPoint offset = anchorCentreOffset();
        return qAbs(offset.x()) <= 1 && qAbs(offset.y()) <= 1;
    };
    QTRY_VERIFY_WITH_TIMEOUT(centred(), windowWait);
    QVERIFY(xdotool({QStringLiteral("windowmove"), windowIdArgument(window("shell")), QStringLiteral("260"),
                     QStringLiteral("180")}));
    // Waits until Qt has learnt of the move from x 100 towards 260. Before that, the anchor still
    // maps to the old place and centred() could pass with nothing moved.
    QTRY_VERIFY_WITH_TIMEOUT(window("shell")->position().x() > 200, windowWait);
    QTRY_VERIFY_WITH_TIMEOUT(centred(), windowWait);
    // The anchor goes from x 120, y 40, width 200 to 150, 50 and 250, so its centre in the shell
    // shifts from (220, 120) to (275, 130), far beyond the tolerance if the indicator stayed
    // behind.
    m_root->setProperty("layoutScale", 1.25);
    QCOMPARE(anchorItem()->x(), 150.0);
    QTRY_VERIFY_WITH_TIMEOUT(centred(), windowWait);
    // Given a size, the element sizes the indicator and keeps it centred.
    m_frames->setIndicatorSize(QSizeF(90, 40));
    QTRY_VERIFY_WITH_TIMEOUT(xwininfoGeometry(window("indicator")).size() == QSize(90, 40) && centred(), windowWait);
}

void tst_OnboardingFrames::raisesIndicatorOnlyWhileShellActive()
{
    QQuickWindow* shell = window("shell");
    QQuickWindow* indicator = window("indicator");
    QQuickWindow* other = window("other");
    m_frames->setWindow(shell);
    m_frames->setIndicator(indicator);
    m_frames->setAnchor(anchorItem());
    showIndicator();
    showShell();
    // Raising changes the stacking but not the input focus, so the active window stays as it was.
    const auto raise = [](QWindow* window) {
        return xdotool({QStringLiteral("windowraise"), windowIdArgument(window)});
    };
    // Activating the shell puts it on top, and the indicator back over it.
    shell->requestActivate();
    QTRY_VERIFY_WITH_TIMEOUT(shell->isActive(), windowWait);
    QVERIFY(raise(shell));
    // The raise has just put the shell on top, so the indicator has to be brought back over it.
    m_frames->reposition();
    QTRY_VERIFY_WITH_TIMEOUT(stackedBelow(shell, indicator), windowWait);

    // With another window active a move places the indicator and leaves the stacking alone.
    other->show();
    other->requestActivate();
    QTRY_VERIFY_WITH_TIMEOUT(other->isActive(), windowWait);
    QVERIFY(raise(shell));
    // Settles the starting order; otherwise the last check could not tell an untouched stacking
    // from a raise that had not yet arrived.
    QTRY_VERIFY_WITH_TIMEOUT(stackedBelow(indicator, shell), windowWait);
    const QPoint before = indicator->position();
    QVERIFY(xdotool({QStringLiteral("windowmove"), windowIdArgument(shell), QStringLiteral("140"),
                     QStringLiteral("150")}));
    QTRY_VERIFY_WITH_TIMEOUT(indicator->position() != before, windowWait);
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(anchorCentreOffset().x()) <= 1, windowWait);
    // Checked only after the indicator has followed the move, since before that the order would
    // hold anyway.
    QVERIFY(stackedBelow(indicator, shell));
}

QTEST_MAIN(tst_OnboardingFrames)
#include "tst_onboardingframes.moc"
