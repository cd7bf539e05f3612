/*
 * Shows real windows, changes them through X11WindowHelpers, X11ActiveDesktop and
 * CrossPlatformManager, then reads the outcome from window and root properties, the stacking order
 * and the text of describeWindowPlacement. The window manager acts in its own time, so checks that
 * wait on it poll with the QTRY macros, while values the program writes or holds itself can be
 * compared at once. The tests share one display: a second desktop is set up before the first test,
 * and desktop 0 and the capture setting are put back after each one. The functions in the
 * anonymous namespace turn command output into strings, ids and flags for the test slots.
 */
#include "colourwindow.h"
#include "crossplatformmanager.h"
#include "x11/qtx11connection.h"
#include "x11/x11activedesktop.h"
#include "x11/x11windowhelpers.h"
#include "x11/x11windowhints.h"
#include "settingsmanager.h"
#include "tempconfigmain.h"
#include "x11queries.h"
#include "x11stacking.h"

#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <map>
#include <memory>
#include <utility>

namespace {

using X11TestSupport::commandOutput;
using X11TestSupport::xprop;

QString xpropRoot(const QString& property)
{
    return commandOutput(QStringLiteral("xprop"), {QStringLiteral("-root"), property});
}

// False also when wmctrl cannot start or crashes, since QProcess::execute then returns a negative
// value. Success means only that the request was sent, not that the window manager has acted on
// it, so callers poll for the effect.
bool wmctrl(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("wmctrl"), arguments) == 0;
}

// Takes the text after "field=" up to the next white space: from "level=102" the field "level"
// gives "102". The name goes into the pattern unescaped, so it must hold no special characters. An
// absent field gives an empty string.
QString describedField(QWindow* window, const QString& field)
{
    const QRegularExpressionMatch match =
        QRegularExpression(field + QStringLiteral("=(\\S+)")).match(X11WindowHelpers::describeWindowPlacement(window));
    return match.captured(1);
}

// Managed windows front to back, as the window manager stacks them.
QList<quint32> stackingFrontToBack()
{
    // The property lists windows from bottom to top, so prepending turns it round: 0x1, 0x2, 0x3
    // becomes 3, 2, 1 and value(0) is the front window. With no ids in the output the list is
    // empty and value(0) is 0, which is no window's id.
    const QString line = xpropRoot(QStringLiteral("_NET_CLIENT_LIST_STACKING"));
    QList<quint32> windows;
    const QRegularExpression id(QStringLiteral("0x[0-9a-f]+"));
    for (auto it = id.globalMatch(line); it.hasNext();)
        windows.prepend(it.next().captured(0).toUInt(nullptr, 16));
    return windows;
}

// openbox keeps a window on all desktops through _NET_WM_DESKTOP alone and has no sticky state.
bool stickyStateSupported()
{
    return xpropRoot(QStringLiteral("_NET_SUPPORTED")).contains(QLatin1String("_NET_WM_STATE_STICKY"));
}

bool isSticky(QWindow* window)
{
    // 4294967295 is 0xFFFFFFFF, the desktop number that means all desktops. Where the window
    // manager supports the sticky state as well, both marks must agree before the window counts as
    // sticky.
    const bool onAll = xprop(window, QStringLiteral("_NET_WM_DESKTOP")).endsWith(QLatin1String("= 4294967295"));
    if (!stickyStateSupported())
        return onAll;
    return onAll && xprop(window, QStringLiteral("_NET_WM_STATE")).contains(QLatin1String("_NET_WM_STATE_STICKY"));
}

// Brings a window to the front as a pager does; the window manager may refuse a program's own raise
// of a window that is not focused.
bool bringToFront(QWindow* window)
{
    // With -i wmctrl reads the argument as a numeric id instead of a title; -a switches to the
    // window's desktop, raises it and gives it focus.
    return wmctrl({QStringLiteral("-i"), QStringLiteral("-a"), QString::number(window->winId())});
}

// Waits until the X server has handled every request this process has made, so that another client
// acting next sees their effect.
void syncWithServer()
{
    xcb_connection_t* connection = QtX11Connection::connection();
    // The server handles the requests of one connection in order, so a reply to this one proves
    // that the earlier ones are done. Any request with a reply would do. The caller owns the reply
    // and must free it; a null reply after an error is fine for free.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

bool showAndWait(QWindow* window)
{
    window->show();
    // Exposure alone does not show that the window manager has taken the window up, so this also
    // waits for the desktop property to appear. Windows kept outside the window manager are waited
    // for by exposure only.
    return QTest::qWaitForWindowExposed(window) && QTest::qWaitFor([window] {
               return !xprop(window, QStringLiteral("_NET_WM_DESKTOP")).contains(QStringLiteral("not found"));
           });
}

}

// The window helpers under a real window manager, checked with xprop, wmctrl and xdotool.
class TestWindowHelpers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(wmctrl({QStringLiteral("-n"), QStringLiteral("2")}));
        // wmctrl returns before the new count is in force, and a later switch to desktop 1 needs
        // that desktop to exist.
        QVERIFY(QTest::qWaitFor([] { return xpropRoot(QStringLiteral("_NET_NUMBER_OF_DESKTOPS")).endsWith(QLatin1String("= 2")); }));
    }

    void cleanup()
    {
        wmctrl({QStringLiteral("-s"), QStringLiteral("0")});
        SettingsManager::instance()->setIncludeCaptureUi(false);
    }

    void nullWindowsAreIgnored()
    {
        // An expected message has to be announced before the call that prints it, and the test
        // fails if it never comes. So these two helpers must warn about null, not merely return.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Cannot exclude null window from capture")));
        X11WindowHelpers::excludeWindowFromCapture(nullptr);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Cannot toggle click-through on null window")));
        X11WindowHelpers::setWindowClickThrough(nullptr, true);
        // From here on any warning with text in it fails the test, so the remaining helpers must
        // take null silently. It has to come after the two calls that are meant to warn.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        X11WindowHelpers::setWindowLevelAboveOverlay(nullptr);
        X11WindowHelpers::demoteWindowBelow(nullptr, nullptr);
        X11WindowHelpers::setWindowJoinsAllSpaces(nullptr, true);
        X11WindowHelpers::setWindowMovesToActiveSpace(nullptr, true);
        X11WindowHelpers::setWindowNonActivating(nullptr, true);
        X11WindowHelpers::setWindowMovable(nullptr, false);
        X11WindowHelpers::setWindowHasShadow(nullptr, false);
        X11WindowHelpers::setWindowIgnoresMouseEvents(nullptr, true);
        X11WindowHelpers::saveWindowZOrder(nullptr);
        X11WindowHelpers::restoreWindowZOrder(nullptr);
        QVERIFY(!X11WindowHelpers::recreateHiddenWindow(nullptr));
        QCOMPARE(X11WindowHelpers::describeWindowPlacement(nullptr), QStringLiteral("window=null"));
    }

    void neverShownWindowsKeepNoNativeWindow()
    {
        QWindow window;
        X11WindowHelpers::demoteWindowBelow(&window, nullptr);
        X11WindowHelpers::applySRGBColorSpace(&window);
        // handle() is null until Qt makes the native window, and reading it does not create one,
        // as winId() would. Demoting and setting the colour space must leave a never shown window
        // that way; the shadow call below does need the native window and creates it.
        QVERIFY(window.handle() == nullptr);
        X11WindowHelpers::setWindowHasShadow(&window, false);
        QVERIFY(window.handle() != nullptr);
    }

    void collectionBehaviour_data()
    {
        QTest::addColumn<bool>("firstJoins");
        QTest::addColumn<bool>("secondJoins");
        QTest::addColumn<QString>("behavior");
        QTest::addColumn<bool>("sticky");
        // Each row makes the two calls in opposite order, so the second must undo the first. In
        // hex, 111 has bits 0x1 and 0x10 set and 0x2 clear; 102 has 0x2 set and the other two
        // clear. Bit 0x100 is present in both results.
        QTest::newRow("moves, then joins all") << false << true << "111" << true;
        QTest::newRow("joins all, then moves") << true << false << "102" << false;
    }

    // Joining all desktops makes the window sticky on every desktop; moving to the active desktop
    // undoes it. The bit arithmetic is that of the collection behaviour.
    void collectionBehaviour()
    {
        QFETCH(bool, firstJoins);
        QFETCH(bool, secondJoins);
        QFETCH(QString, behavior);
        QFETCH(bool, sticky);
        ColourWindow window(QRect(100, 100, 200, 120));
        QVERIFY(showAndWait(&window));
        const auto apply = [&window](bool joins) {
            if (joins)
                X11WindowHelpers::setWindowJoinsAllSpaces(&window, true);
            else
                X11WindowHelpers::setWindowMovesToActiveSpace(&window, true);
        };
        apply(firstJoins);
        apply(secondJoins);
        // The behaviour value is the program's own record and is compared at once; stickiness
        // passes through the window manager and is polled.
        QCOMPARE(describedField(&window, QStringLiteral("behavior")), QStringLiteral("0x") + behavior);
        QTRY_COMPARE(isSticky(&window), sticky);
        // The window was shown on desktop 0. Once desktop 1 is in view, only a sticky window still
        // counts as being on the active one.
        QVERIFY(wmctrl({QStringLiteral("-s"), QStringLiteral("1")}));
        QTRY_COMPARE(describedField(&window, QStringLiteral("onActiveSpace")), sticky ? QStringLiteral("1") : QStringLiteral("0"));
    }

    void joiningAllSpacesBeforeTheWindowMaps()
    {
        ColourWindow window(QRect(100, 100, 200, 120));
        // Called before the first show, so the wish has to survive mapping, when the window
        // manager takes the window over. Leaving all desktops afterwards must put it on the
        // current one, desktop 0.
        X11WindowHelpers::setWindowJoinsAllSpaces(&window, true);
        QVERIFY(showAndWait(&window));
        QTRY_VERIFY(isSticky(&window));
        X11WindowHelpers::setWindowJoinsAllSpaces(&window, false);
        QTRY_VERIFY(!isSticky(&window));
        QTRY_VERIFY(xprop(&window, QStringLiteral("_NET_WM_DESKTOP")).endsWith(QLatin1String("= 0")));
    }

    // No window manager keeps the desktop hints of a window it does not manage: the program writes them
    // itself, whether the window is mapped or not, and they stay through later shows.
    void aWindowOutsideTheWindowManagerKeepsItsDesktopHints_data()
    {
        QTest::addColumn<bool>("joinWhileShown");
        QTest::newRow("joined before it maps") << false;
        QTest::newRow("joined while shown") << true;
    }

    void aWindowOutsideTheWindowManagerKeepsItsDesktopHints()
    {
        QFETCH(bool, joinWhileShown);
        ColourWindow window(QRect(100, 100, 200, 120));
        window.create();
        // Set before the first show, so the window maps outside the window manager from the start;
        // the isInFrame check in the loop confirms it each time.
        X11WindowHelpers::setWindowAboveFullScreenWindows(&window, true);
        const auto onEveryDesktop = [&window] {
            return xprop(&window, QStringLiteral("_NET_WM_DESKTOP")).endsWith(QLatin1String("= 4294967295"))
                && xprop(&window, QStringLiteral("_NET_WM_STATE")).contains(QLatin1String("_NET_WM_STATE_STICKY"));
        };
        // In this row the hints are written while the window is unmapped. In the other row the
        // first join happens inside the loop, with the window already on screen.
        if (!joinWhileShown)
            X11WindowHelpers::setWindowJoinsAllSpaces(&window, true);
        // Several rounds, because hiding and showing again must not lose the hints, and joining
        // again while already joined must do no harm.
        for (int show = 0; show < 3; ++show) {
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QVERIFY(!X11WindowHints::isInFrame(X11WindowHints::nativeWindow(&window)));
            X11WindowHelpers::setWindowJoinsAllSpaces(&window, true);
            // Read once without polling: no window manager stands between the call and the
            // property.
            QVERIFY2(onEveryDesktop(), qPrintable(xprop(&window, QStringLiteral("_NET_WM_STATE"))));
            window.hide();
            // Runs the event loop briefly so that the hide is dealt with before the next show.
            QTest::qWait(20);
        }
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        X11WindowHelpers::setWindowJoinsAllSpaces(&window, false);
        QVERIFY(xprop(&window, QStringLiteral("_NET_WM_DESKTOP")).endsWith(QLatin1String("= 0")));
        QVERIFY(!xprop(&window, QStringLiteral("_NET_WM_STATE")).contains(QLatin1String("_NET_WM_STATE_STICKY")));
    }

    // One watch tells every observer; an observer may stop another while it is told.
    void spaceChangesReachEveryObserver()
    {
        QObject context;
        QStringList told;
        // Declared before the first observer because that observer's lambda captures it by
        // reference; it gets its value only once the second observer is registered.
        void* second = nullptr;
        void* first = X11ActiveDesktop::observe(&context, [&] {
            told.append(QStringLiteral("first"));
            // The handle is set to null as it is removed, so a further run of this lambda would
            // not pass on a handle that is already gone.
            X11ActiveDesktop::removeObserver(std::exchange(second, nullptr));
        });
        second = X11ActiveDesktop::observe(&context, [&] { told.append(QStringLiteral("second")); });
        void* third = X11ActiveDesktop::observe(&context, [&] { told.append(QStringLiteral("third")); });
        // Runs on an early return from a failed check too. The callbacks hold references to locals
        // of this test and must not outlive it.
        const auto cleanUp = qScopeGuard([&] {
            X11ActiveDesktop::removeObserver(first);
            X11ActiveDesktop::removeObserver(third);
        });
        QVERIFY(first && second && third);
        QVERIFY(wmctrl({QStringLiteral("-s"), QStringLiteral("1")}));
        // "second" is missing although it was registered when the desktop changed: the first
        // observer removed it during the same round, before its turn. The third must still be
        // told, so the removal may not upset the walk over the observers.
        QTRY_COMPARE(told, QStringList({QStringLiteral("first"), QStringLiteral("third")}));
        X11ActiveDesktop::removeObserver(std::exchange(first, nullptr));
        QVERIFY(wmctrl({QStringLiteral("-s"), QStringLiteral("0")}));
        QTRY_COMPARE(told, QStringList({QStringLiteral("first"), QStringLiteral("third"), QStringLiteral("third")}));
        // Gives a late or doubled notification time to arrive; the expected total is two from the
        // first switch and one from the second.
        QTest::qWait(100);
        QCOMPARE(told.size(), 3);
    }

    void movesToTheCurrentDesktop()
    {
        ColourWindow window(QRect(100, 100, 200, 120));
        QVERIFY(showAndWait(&window));
        QVERIFY(wmctrl({QStringLiteral("-s"), QStringLiteral("1")}));
        // The switch must be complete before the move is asked for, or the current desktop could
        // still be 0, where the window already is.
        QTRY_VERIFY(xpropRoot(QStringLiteral("_NET_CURRENT_DESKTOP")).endsWith(QLatin1String("= 1")));
        // The cast gives the null pointer a type, which selects the constructor that takes a
        // capture engine. The window functions are tested here without an engine.
        CrossPlatformManager facade(static_cast<PlatformCaptureEngine*>(nullptr));
        facade.moveWindowToCurrentDesktop(&window);
        QTRY_VERIFY(xprop(&window, QStringLiteral("_NET_WM_DESKTOP")).endsWith(QLatin1String("= 1")));
    }

    void spaceChangesReachTheFacade()
    {
        CrossPlatformManager facade(static_cast<PlatformCaptureEngine*>(nullptr));
        QSignalSpy changes(&facade, &CrossPlatformManager::activeSpaceChanged);
        QVERIFY(wmctrl({QStringLiteral("-s"), QStringLiteral("1")}));
        // Compared with "at least" and "greater than" instead of exact counts, so the test does
        // not depend on how many signals one desktop switch gives.
        QTRY_VERIFY(changes.count() >= 1);
        const int afterFirst = changes.count();
        QVERIFY(wmctrl({QStringLiteral("-s"), QStringLiteral("0")}));
        QTRY_VERIFY(changes.count() > afterFirst);
    }

    void captureExclusion_data()
    {
        QTest::addColumn<bool>("includeCaptureUi");
        QTest::newRow("left out of captures") << false;
        QTest::newRow("captured on request") << true;
    }

    void captureExclusion()
    {
        QFETCH(bool, includeCaptureUi);
        // Set before the exclusion call, whose outcome depends on it.
        SettingsManager::instance()->setIncludeCaptureUi(includeCaptureUi);
        ColourWindow window(QRect(100, 100, 200, 120));
        QVERIFY(showAndWait(&window));
        X11WindowHelpers::excludeWindowFromCapture(&window);
        // Both sides are "the mark is absent": with the setting on, xprop reports "not found" and
        // both are true; with it off the property exists and both are false. The level, shadow and
        // above state checked further down are the same in either row.
        QCOMPARE(xprop(&window, QStringLiteral("_KESTRELIO_EXCLUDED_FROM_CAPTURE")).contains(QLatin1String("not found")),
                 includeCaptureUi);
        QCOMPARE(describedField(&window, QStringLiteral("sharing")), includeCaptureUi ? QStringLiteral("1") : QStringLiteral("0"));
        QCOMPARE(describedField(&window, QStringLiteral("level")), QStringLiteral("102"));
        QVERIFY(xprop(&window, QStringLiteral("_COMPTON_SHADOW")).endsWith(QLatin1String("= 0")));
        QTRY_VERIFY(xprop(&window, QStringLiteral("_NET_WM_STATE")).contains(QLatin1String("_NET_WM_STATE_ABOVE")));
    }

    void levels()
    {
        ColourWindow window(QRect(100, 100, 200, 120));
        QVERIFY(showAndWait(&window));
        X11WindowHelpers::setWindowLevelAboveOverlay(&window);
        // Above whatever the window manager stacks, full-screen windows too: out of its hands at once.
        const xcb_window_t above = X11WindowHints::nativeWindow(&window);
        // Being mapped is checked together with having no frame, so that a window merely taken off
        // the screen does not pass.
        QTRY_VERIFY(X11WindowHints::isMapped(above) && !X11WindowHints::isInFrame(above));
        QVERIFY(window.isExposed() || QTest::qWaitForWindowExposed(&window));
        QCOMPARE(describedField(&window, QStringLiteral("level")), QStringLiteral("103"));
        // Without a reference window, demoting resets the level, here from 103 to 0. The recorded
        // level changes at once, while the return to the window manager waits for the next show.
        X11WindowHelpers::demoteWindowBelow(&window, nullptr);
        QCOMPARE(describedField(&window, QStringLiteral("level")), QStringLiteral("0"));
        // Managed again, and no longer kept above, from its next show.
        window.hide();
        QVERIFY(showAndWait(&window));
        QTRY_VERIFY(X11WindowHints::isInFrame(X11WindowHints::nativeWindow(&window)));
        QVERIFY(!xprop(&window, QStringLiteral("_NET_WM_STATE")).contains(QLatin1String("_NET_WM_STATE_ABOVE")));
    }

    void demoteBelowAReference_data()
    {
        QTest::addColumn<QStringList>("shownInOrder");
        QTest::addColumn<QStringList>("frontToBack");
        const auto names = [](const char* text) { return QString::fromLatin1(text).split(QLatin1Char(' ')); };
        QTest::newRow("alone with the reference") << names("editor folder") << names("editor folder");
        // The window shown last is in front, so these start as folder, editor, other from front to
        // back. Putting folder directly below editor gives editor, folder, other.
        QTest::newRow("a window under the reference") << names("other editor folder") << names("editor folder other");
        QTest::newRow("a window over both") << names("editor folder other") << names("other editor folder");
        QTest::newRow("windows over and under") << names("under editor folder over")
                                                << names("over editor folder under");
        QTest::newRow("already directly below") << names("folder editor other") << names("other editor folder");
        // Here the folder has to rise: it starts as over, editor, under, folder and must pass
        // "under" to end directly below the editor. In the row before it is already in place and
        // nothing may move.
        QTest::newRow("far below") << names("folder under editor over") << names("over editor folder under");
    }

    // Directly below the reference, every other window keeps its place: a window manager that takes a
    // restack below a sibling for a plain lower would put the folder under all of them.
    void demoteBelowAReference()
    {
        QFETCH(QStringList, shownInOrder);
        QFETCH(QStringList, frontToBack);
        std::map<QString, std::unique_ptr<ColourWindow>> windows;
        for (int i = 0; i < shownInOrder.size(); ++i) {
            auto& window = windows[shownInOrder.at(i)];
            window = std::make_unique<ColourWindow>(QRect(100 + 30 * i, 100 + 30 * i, 300, 200));
            QVERIFY(showAndWait(window.get()));
            // Waits for each window to reach the front before showing the next; otherwise the
            // starting order might not be that of the row.
            QTRY_COMPARE(stackingFrontToBack().value(0), quint32(window->winId()));
        }
        const auto order = [&windows] {
            QStringList names;
            // Translates ids back to row names. Windows of other clients match no entry and drop
            // out, so they cannot disturb the comparison.
            for (const quint32 id : stackingFrontToBack()) {
                for (const auto& [name, window] : windows) {
                    if (quint32(window->winId()) == id)
                        names.append(name);
                }
            }
            return names;
        };
        X11WindowHelpers::demoteWindowBelow(windows.at(QStringLiteral("folder")).get(),
                                            windows.at(QStringLiteral("editor")).get());
        QTRY_COMPARE(order(), frontToBack);
    }

    // A window shown above the window manager's windows stays out of its hands while mapped: it is put
    // directly below the reference's frame by itself.
    void demoteAnUnmanagedWindowBelowAReference()
    {
        ColourWindow editor(QRect(100, 100, 300, 200));
        ColourWindow folder(QRect(150, 150, 300, 200));
        QVERIFY(showAndWait(&editor));
        QVERIFY(showAndWait(&folder));
        X11WindowHelpers::setWindowLevelAboveOverlay(&folder);
        const quint32 native = quint32(folder.winId());
        QTRY_VERIFY(X11WindowHints::isMapped(native) && !X11WindowHints::isInFrame(native));
        // The children of the root window are the frames of managed windows, not the windows
        // themselves. The unmanaged folder is a child of the root, so it has to be compared with
        // the editor's frame.
        const quint32 frame = X11WindowHints::topLevelOf(quint32(editor.winId()));
        const auto order = [] { return X11TestSupport::rootChildrenBottomToTop(); };
        // The list runs from bottom to top, so a higher index is nearer the front. The folder must
        // start above the editor, or the demotion would have nothing to change. The window
        // manager's own list is no use here, as it holds only windows it manages.
        QTRY_VERIFY(order().indexOf(native) > order().indexOf(frame));
        X11WindowHelpers::demoteWindowBelow(&folder, &editor);
        QTRY_VERIFY(X11TestSupport::stackedDirectlyBelow(native, quint32(editor.winId())));
        QVERIFY(folder.isVisible());
    }

    // Each window remembers its own place: saving a second window does not overwrite the first.
    void zOrderIsSavedPerWindow()
    {
        ColourWindow back(QRect(100, 100, 300, 200));
        ColourWindow middle(QRect(130, 130, 300, 200));
        ColourWindow front(QRect(160, 160, 300, 200));
        for (ColourWindow* window : {&back, &middle, &front}) {
            QVERIFY(showAndWait(window));
            QTRY_COMPARE(stackingFrontToBack().value(0), quint32(window->winId()));
        }
        X11WindowHelpers::saveWindowZOrder(&back);
        X11WindowHelpers::saveWindowZOrder(&middle);
        X11WindowHelpers::saveWindowZOrder(&front);
        // The saved order is front, middle, back; the two raises make it middle, back, front. If
        // each window returns to just below the one that was in front of it, restoring middle
        // gives back, front, middle, and restoring back then gives front, middle, back.
        QVERIFY(bringToFront(&back));
        QTRY_COMPARE(stackingFrontToBack().value(0), quint32(back.winId()));
        QVERIFY(bringToFront(&middle));
        QTRY_COMPARE(stackingFrontToBack().value(0), quint32(middle.winId()));
        // Restored front to back, as a window manager restores a saved stack.
        X11WindowHelpers::restoreWindowZOrder(&middle);
        // Must follow the restore of middle. The other way round, back would stay under middle,
        // and middle would then move away below front, leaving back, front, middle.
        X11WindowHelpers::restoreWindowZOrder(&back);
        const QList<quint32> expected = {quint32(front.winId()), quint32(middle.winId()), quint32(back.winId())};
        QTRY_COMPARE(stackingFrontToBack().mid(0, 3), expected);
        // The front window had nothing in front of it: restoring sends it to the back.
        X11WindowHelpers::restoreWindowZOrder(&front);
        QTRY_COMPARE(stackingFrontToBack().value(2), quint32(front.winId()));
    }

    void clickThroughLetsClicksReachTheWindowBelow()
    {
        ColourWindow below(QRect(200, 200, 300, 300));
        ColourWindow above(QRect(250, 250, 200, 200), Qt::magenta);
        QVERIFY(showAndWait(&below));
        QVERIFY(showAndWait(&above));
        QTRY_COMPARE(stackingFrontToBack().value(0), quint32(above.winId()));
        // With the requested geometry this is (349, 349), which lies inside both windows, so only
        // stacking and click-through decide which one gets the press.
        const QPoint inside = above.geometry().center();
        const auto click = [inside] {
            return QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(inside.x()),
                                                                 QString::number(inside.y()), QStringLiteral("click"),
                                                                 QStringLiteral("1")})
                == 0;
        };
        QVERIFY(click());
        QTRY_COMPARE(above.presses, 1);
        QCOMPARE(below.presses, 0);
        X11WindowHelpers::setWindowClickThrough(&above, true);
        QCOMPARE(describedField(&above, QStringLiteral("ignoresMouse")), QStringLiteral("1"));
        // xdotool is a separate client with its own connection. Without this round trip its click
        // could reach the server before the click-through request does.
        syncWithServer();
        QVERIFY(click());
        QTRY_COMPARE(below.presses, 1);
        QCOMPARE(above.presses, 1);
        X11WindowHelpers::setWindowClickThrough(&above, false);
        // The click raised the window below; bring the other one back over it.
        QVERIFY(bringToFront(&above));
        QTRY_COMPARE(stackingFrontToBack().value(0), quint32(above.winId()));
        QVERIFY(click());
        // The count goes from 1 to 2 while the window below stays at 1, so the window takes clicks
        // again once click-through is off.
        QTRY_COMPARE(above.presses, 2);
        QCOMPARE(below.presses, 1);
    }

    void nonActivatingNeedsAPanel()
    {
        ColourWindow ordinary(QRect(100, 100, 200, 120));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("not a panel")));
        X11WindowHelpers::setWindowNonActivating(&ordinary, true);
        // For a window that is not a panel the call must change nothing: the focus flag stays
        // clear and the style mask stays 0x0.
        QVERIFY(!ordinary.flags().testFlag(Qt::WindowDoesNotAcceptFocus));
        QCOMPARE(describedField(&ordinary, QStringLiteral("styleMask")), QStringLiteral("0x0"));

        // Qt::Tool is what makes this window count as a panel. The call comes before the first
        // show, so the hints must already be right when the window maps.
        ColourWindow panel(QRect(100, 100, 200, 120), Qt::darkCyan, Qt::Tool);
        X11WindowHelpers::setWindowNonActivating(&panel, true);
        QVERIFY(panel.flags().testFlag(Qt::WindowDoesNotAcceptFocus));
        QCOMPARE(describedField(&panel, QStringLiteral("styleMask")), QStringLiteral("0x80"));
        QVERIFY(showAndWait(&panel));
        // xprop prints the input field of WM_HINTS as True or False; False tells the window
        // manager not to give the window keyboard focus.
        QVERIFY(xprop(&panel, QStringLiteral("WM_HINTS")).contains(QLatin1String("False")));
    }

    // The Motif hints keep Qt's own function hints and only add or remove moving.
    void movable()
    {
        ColourWindow window(QRect(100, 100, 200, 120));
        QVERIFY(showAndWait(&window));
        X11WindowHelpers::setWindowMovable(&window, false);
        const QString fixed = xprop(&window, QStringLiteral("_MOTIF_WM_HINTS"));
        X11WindowHelpers::setWindowMovable(&window, true);
        const QString movable = xprop(&window, QStringLiteral("_MOTIF_WM_HINTS"));
        QVERIFY2(fixed != movable, qPrintable(fixed));
        X11WindowHelpers::setWindowMovable(&window, false);
        // Turning moving off, on and off again must give exactly the first value, so the calls may
        // not pile up changes in the hints. The same value must then survive a window flag change
        // and a level change.
        QCOMPARE(xprop(&window, QStringLiteral("_MOTIF_WM_HINTS")), fixed);
        window.setFlag(Qt::WindowStaysOnTopHint, false);
        X11WindowHelpers::setWindowLevelAboveOverlay(&window);
        QCOMPARE(xprop(&window, QStringLiteral("_MOTIF_WM_HINTS")), fixed);
    }

    // Another application in front hides the window; the program coming back shows it again.
    void hidesWhileAnotherApplicationIsActive()
    {
        ColourWindow main(QRect(100, 100, 300, 200));
        ColourWindow panel(QRect(500, 100, 200, 120), Qt::magenta);
        QVERIFY(showAndWait(&main));
        QVERIFY(showAndWait(&panel));
        X11WindowHelpers::setWindowHidesOnDeactivate(&panel, true);
        QCOMPARE(describedField(&panel, QStringLiteral("hidesOnDeactivate")), QStringLiteral("1"));
        main.requestActivate();
        // The program has to be active first: the panel is hidden when the state goes from active
        // to inactive, and without this wait there might be no such change.
        QTRY_COMPARE(QGuiApplication::applicationState(), Qt::ApplicationActive);

        QProcess other;
        // Ends the other client even when a check below fails and returns early, and waits for it
        // so that the QProcess is not destroyed while it still runs.
        const auto stopOther = qScopeGuard([&other] {
            other.kill();
            other.waitForFinished();
        });
        QVERIFY(X11TestSupport::startOtherClient(other, QStringLiteral("otherapp"), QPoint(800, 500)));
        // Without -i wmctrl looks for a window by title, so this relies on the name given to the
        // other client above.
        QVERIFY(wmctrl({QStringLiteral("-a"), QStringLiteral("otherapp")}));
        QTRY_COMPARE(QGuiApplication::applicationState(), Qt::ApplicationInactive);
        QTRY_VERIFY(!panel.isVisible());
        // Only the window with the setting is hidden; the main window never asked for it and
        // stays, which also leaves something to activate afterwards.
        QVERIFY(main.isVisible());

        QVERIFY(wmctrl({QStringLiteral("-i"), QStringLiteral("-a"), QString::number(main.winId())}));
        QTRY_COMPARE(QGuiApplication::applicationState(), Qt::ApplicationActive);
        QTRY_VERIFY(panel.isVisible());
    }

    void recreateHiddenWindow()
    {
        ColourWindow window(QRect(120, 140, 200, 120));
        QVERIFY(showAndWait(&window));
        const WId shownId = window.winId();
        // A visible window is refused and keeps its id. Only after hiding does the call succeed,
        // with a new id and the old geometry.
        QVERIFY(!X11WindowHelpers::recreateHiddenWindow(&window));
        QCOMPARE(window.winId(), shownId);
        window.hide();
        QVERIFY(X11WindowHelpers::recreateHiddenWindow(&window));
        QVERIFY(window.winId() != shownId);
        QCOMPARE(window.geometry(), QRect(120, 140, 200, 120));
        QVERIFY(showAndWait(&window));
    }

    void facadeRecreatesOncePerHide()
    {
        CrossPlatformManager facade(static_cast<PlatformCaptureEngine*>(nullptr));
        QSignalSpy recreated(&facade, &CrossPlatformManager::nativeWindowRecreated);
        ColourWindow window(QRect(120, 140, 200, 120));
        QVERIFY(showAndWait(&window));
        // Asked for twice before the hide, yet one hide must give one signal. The window is still
        // visible here, so nothing is recreated until it is hidden.
        facade.recreateNativeWindowAfterHide(&window);
        facade.recreateNativeWindowAfterHide(&window);
        const WId firstId = window.winId();
        window.hide();
        QTRY_COMPARE(recreated.count(), 1);
        QVERIFY(window.winId() != firstId);
        // Shown again before the event loop ran: left alone.
        QVERIFY(showAndWait(&window));
        window.hide();
        window.show();
        // That something does not happen cannot be polled for, so this gives a deferred recreation
        // time to run before the count is checked.
        QTest::qWait(50);
        QCOMPARE(recreated.count(), 1);
    }

    // A window on every desktop is always on the visible one: it keeps its native window.
    void facadeKeepsAWindowOnEveryDesktop_data()
    {
        QTest::addColumn<bool>("allDesktops");
        QTest::newRow("every desktop") << true;
        QTest::newRow("one desktop") << false;
    }

    void facadeKeepsAWindowOnEveryDesktop()
    {
        QFETCH(bool, allDesktops);
        CrossPlatformManager facade(static_cast<PlatformCaptureEngine*>(nullptr));
        QSignalSpy recreated(&facade, &CrossPlatformManager::nativeWindowRecreated);
        ColourWindow window(QRect(120, 140, 200, 120));
        QVERIFY(showAndWait(&window));
        // Both rows join first and the second then leaves again, so the outcome must follow the
        // present state and not the fact that the window once joined.
        facade.setWindowJoinsAllSpaces(&window, true);
        facade.setWindowJoinsAllSpaces(&window, allDesktops);
        facade.recreateNativeWindowAfterHide(&window);
        const WId shownId = window.winId();
        window.hide();
        QTest::qWait(50);
        QCOMPARE(recreated.count(), allDesktops ? 0 : 1);
        // The id stays the same exactly when the window is on every desktop; with one desktop the
        // single recreation must have changed it.
        QCOMPARE(window.winId() == shownId, allDesktops);
    }
};

KESTRELIO_TEMP_CONFIG_GUI_MAIN(TestWindowHelpers)
#include "tst_windowhelpers.moc"
