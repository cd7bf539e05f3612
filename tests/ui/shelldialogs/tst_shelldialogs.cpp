#include "recordinganalytics.h"
#include "shellstandins.h"
#include "uitestsupport.h"

#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegion>
#include <QTest>

#include <memory>

namespace {

// load() appends a relative path to this as plain text, so the trailing slash has to stay.
const QString kModule = QStringLiteral("qrc:/qt/qml/com/orvendale/components/");

// Depth-first search over visual children, the item itself first; with duplicate names the first
// in child order wins.
QQuickItem* findItem(QQuickItem* item, const QString& name)
{
    // One return serves two cases: a null item comes back as null, a match as itself.
    if (item == nullptr || item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findItem(child, name))
            return found;
    }
    return nullptr;
}

}

// The hold-to-quit prompt, the quit dialog and the document error dialog, each loaded as the shell loads
// it, over stand-ins of the facade, the window manager and the document manager; offscreen on two
// screens, 1920x1080 at (0, 0) and 1280x1024 at (1920, 0).
class TestShellDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A failure here makes Qt Test skip the test functions, so none of them runs without the
        // private configuration. The folder is a member and lasts as long as the test object.
        QVERIFY(UiTest::usePrivateConfig(m_config));
    }

    // Qt Test calls this before each test function and again before each data row, so rows start
    // from the same state too.
    void init()
    {
        m_platform.pointer = QPointF();
        m_platform.compositing = true;
        m_platform.installs = 0;
        m_platform.shadowsRemoved.clear();
        m_shell.calls.clear();
        m_analytics.clear();
        // This emits documentStateChanged, which no dialog hears: cleanup() has already destroyed
        // the previous window.
        m_status.set(false, 0);
    }

    void cleanup()
    {
        // Windows go before the engine that created them, as their bindings and contexts belong to
        // it. Qt Test also runs this after a failed test, so an early return from a QVERIFY leaves
        // nothing behind.
        m_window.reset();
        m_other.reset();
        m_engine.reset();
    }

    // Quit prompt

    void thePromptRestsHidden()
    {
        QVERIFY(load("ui/components/QuitPrompt.qml"));
        const Qt::WindowFlags flags = m_window->flags();
        for (Qt::WindowType flag : {Qt::FramelessWindowHint, Qt::WindowStaysOnTopHint, Qt::Tool, Qt::WindowDoesNotAcceptFocus})
            QVERIFY(flags.testFlag(flag));
        QCOMPARE(m_window->color(), QColor(Qt::transparent));
        QVERIFY(!m_window->isVisible());
        QCOMPARE(m_window->opacity(), 0.0);
        QCOMPARE(m_window->size(), QSize(280, 96));
        // Loading alone asks for the gesture to be installed, exactly once, before any signal has
        // been emitted.
        QCOMPARE(m_platform.installs, 1);
        QCOMPARE(item("quitPromptLogo")->size(), QSizeF(40, 40));
    }

    // A tap fades out and keeps the program; a hold arms, and its release starts the quit.
    void aGestureRunsThroughThePrompt_data()
    {
        QTest::addColumn<bool>("held");
        QTest::addColumn<QString>("armedHeadline");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QStringList>("actions");
        // The empty call list matters: a tap must never reach the window manager.
        QTest::newRow("tap") << false << "Hold Super+Q to Quit" << QStringList()
                             << QStringList{"quit_gesture_started"};
        // Arming only changes the headline; the quit call and the second analytics action come
        // with the confirmed signal.
        QTest::newRow("hold") << true << "Release to Quit" << QStringList{"triggerEditorClose(true)"}
                              << QStringList{"quit_gesture_started", "quit_gesture_confirmed"};
    }

    void aGestureRunsThroughThePrompt()
    {
        QFETCH(bool, held);
        QFETCH(QString, armedHeadline);
        QFETCH(QStringList, calls);
        QFETCH(QStringList, actions);
        QVERIFY(load("ui/components/QuitPrompt.qml"));
        // The handlers run inside the emit, so visibility can be checked on the next line, while
        // the opacity is animated and has to be waited for.
        emit m_platform.quitGestureStarted();
        QVERIFY(m_window->isVisible());
        QTRY_COMPARE(m_window->opacity(), 1.0);
        QCOMPARE(headline(), QStringLiteral("Hold Super+Q to Quit"));
        if (held)
            emit m_platform.quitGestureArmed();
        // Without the armed signal the headline must still be the one from the start, which is
        // what the tap row expects.
        QCOMPARE(headline(), armedHeadline);

        // Started before the closing signal, so the measured time can't come out shorter than the
        // prompt's own delay.
        QElapsedTimer fading;
        fading.start();
        if (held)
            emit m_platform.quitGestureConfirmed();
        else
            emit m_platform.quitGestureCanceled();
        // Checked before any waiting: the quit call comes with the signal itself, not at the end
        // of the fade.
        QCOMPARE(m_shell.calls, calls);
        // A 120 ms fade, then hidden at 140 ms.
        QTest::qWait(90);
        QVERIFY(m_window->isVisible());
        // About 90 ms into a 120 ms fade the opacity must lie strictly between the ends; 1 would
        // mean no fade has begun, 0 that the prompt vanished at once.
        QVERIFY(m_window->opacity() > 0.0 && m_window->opacity() < 1.0);
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->isVisible(), 2000);
        // The lower bound sits 10 ms under the 140 ms delay to leave room for timer slack; on
        // failure the measured time is printed.
        QVERIFY2(fading.elapsed() >= 130, qPrintable(QString::number(fading.elapsed())));
        QCOMPARE(m_window->opacity(), 0.0);
        QCOMPARE(recordedActions(), actions);
    }

    // Centred on the screen under the pointer at the press, the first screen when none holds it.
    void thePromptShowsOnThePointersScreen_data()
    {
        QTest::addColumn<QPointF>("pointer");
        QTest::addColumn<QPoint>("position");
        // With a 280x96 prompt on 1920x1080: (1920 - 280) / 2 = 820 and (1080 - 96) / 2 = 492.
        QTest::newRow("first screen") << QPointF(300, 900) << QPoint(820, 492);
        // The second screen's offset is added: 1920 + (1280 - 280) / 2 = 2420, and (1024 - 96) / 2
        // = 464.
        QTest::newRow("second screen") << QPointF(2000, 100) << QPoint(2420, 464);
        // The second screen ends at y = 1024, so y = 1050 lies on no screen although x = 2000 is
        // within its width; the first screen's position is expected.
        QTest::newRow("below the second screen") << QPointF(2000, 1050) << QPoint(820, 492);
    }

    void thePromptShowsOnThePointersScreen()
    {
        QFETCH(QPointF, pointer);
        QFETCH(QPoint, position);
        QVERIFY(load("ui/components/QuitPrompt.qml"));
        // Moved after loading, so a prompt that read the pointer once at creation would land on
        // the wrong screen.
        m_platform.pointer = pointer;
        emit m_platform.quitGestureStarted();
        QCOMPARE(m_window->position(), position);
    }

    // A press during the last gesture's fade keeps the prompt up; every gesture starts on "Hold".
    void aNewGestureStartsAfresh()
    {
        QVERIFY(load("ui/components/QuitPrompt.qml"));
        emit m_platform.quitGestureStarted();
        emit m_platform.quitGestureArmed();
        emit m_platform.quitGestureConfirmed();
        // 60 ms is inside the fade, with the hide still due at 140 ms; the next press has to call
        // that hide off.
        QTest::qWait(60);
        emit m_platform.quitGestureStarted();
        // The previous gesture was armed, so this fails if the "Release to Quit" state survives
        // into the next one.
        QCOMPARE(headline(), QStringLiteral("Hold Super+Q to Quit"));
        emit m_platform.quitGestureCanceled();
        QTest::qWait(60);
        emit m_platform.quitGestureStarted();
        // Longer than both earlier hide delays and a fade together, so a hide left pending from
        // either gesture would have struck by now.
        QTest::qWait(400);
        QVERIFY(m_window->isVisible());
        QCOMPARE(m_window->opacity(), 1.0);
    }

    // Every show switches the native shadow off and, without a compositing manager, cuts the window to
    // its card; the prompt, the quit dialog and the error dialog alike.
    void everyShowDropsTheNativeShadow_data()
    {
        // The dialogs' cards have height 0 here as a mark for "not known yet", since it depends on
        // their content; the test fills it in. The prompt's card is the whole window.
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("compositing");
        QTest::addColumn<QRect>("card");
        for (bool compositing : {true, false}) {
            const char* how = compositing ? "composited" : "not composited";
            QTest::addRow("prompt, %s", how) << "ui/components/QuitPrompt.qml" << compositing << QRect(0, 0, 280, 96);
            QTest::addRow("quit dialog, %s", how) << "ui/QuitDialog.qml" << compositing << QRect(48, 48, 400, 0);
            QTest::addRow("error dialog, %s", how) << "ui/DocumentErrorDialog.qml" << compositing << QRect(48, 48, 400, 0);
        }
    }

    void everyShowDropsTheNativeShadow()
    {
        QFETCH(QString, file);
        QFETCH(bool, compositing);
        QFETCH(QRect, card);
        m_platform.compositing = compositing;
        // One unsaved document, because with a clean status the quit dialog would quit instead of
        // showing.
        m_status.set(false, 1);
        QVERIFY(load(file));
        // Two rounds, as a window that drops its shadow only when first shown would pass a single
        // one. The count must equal the round, so one show may not ask twice either.
        for (int show = 1; show <= 2; ++show) {
            showOnce();
            QTRY_VERIFY(m_window->isVisible());
            QCOMPARE(m_platform.shadowsRemoved.size(), show);
            QCOMPARE(m_platform.shadowsRemoved.last(), m_window.get());
            // Window height less the gutter above and below: a 300 px window gives 300 - 2 * 48 =
            // 204. The value is kept for the second round, so the card must come back at the same
            // height.
            if (card.height() == 0)
                card.setHeight(m_window->height() - 2 * card.y());
            if (compositing) {
                // An empty mask is Qt's value for an uncut window; under compositing, transparency
                // shapes the card.
                QVERIFY(m_window->mask().isEmpty());
            } else {
                // Waited for, since the mask may be set only after the content has been laid out.
                QTRY_COMPARE(m_window->mask().boundingRect(), card);
                const QRegion mask = m_window->mask();
                // Rounded: the card's corner pixel is cut off, its middle kept.
                QVERIFY(!mask.contains(card.topLeft()));
                QVERIFY(mask.contains(card.center()));
            }
            hideOnce();
            // The prompt fades before it hides; showing again earlier would not be a second show.
            QTRY_VERIFY(!m_window->isVisible());
        }
    }

    // Quit dialog

    void theQuitDialogsWindow()
    {
        m_status.set(false, 1);
        QVERIFY(load("ui/QuitDialog.qml"));
        QCOMPARE(m_window->title(), QStringLiteral("Quit Kestrelio"));
        QVERIFY(m_window->flags().testFlag(Qt::Dialog));
        QVERIFY(m_window->flags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(m_window->modality(), Qt::ApplicationModal);
        QCOMPARE(m_window->color(), QColor(Qt::transparent));
        QVERIFY(!m_window->isVisible());
        QMetaObject::invokeMethod(m_window.get(), "showPrompt");
        QVERIFY(m_window->isVisible());
        QObject* dialog = popup();
        QCOMPARE(m_window->width(), 496);
        // The card's fractional height is rounded up before both gutters are added: 180.5 becomes
        // 181 + 96 = 277. Rounding down could clip the last row of pixels.
        QCOMPARE(m_window->height(), qCeil(dialog->property("implicitHeight").toReal()) + 96);
        // A dimming overlay would cover the whole window, and so paint the gutter that is meant to
        // stay transparent.
        QVERIFY(!dialog->property("dim").toBool());
    }

    // What the dialog says for each close status; a clean status quits without a window.
    void theQuitDialogFollowsTheStatus_data()
    {
        QTest::addColumn<int>("dirty");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<bool>("danger");
        QTest::addColumn<QString>("save");
        // The text columns stay empty because the test returns before reading them when nothing is
        // shown.
        QTest::newRow("nothing unsaved") << 0 << "" << false << "" << "" << false << "";
        QTest::newRow("one dirty") << 1 << "" << true << "You have unsaved changes." << "Discard and quit" << true << "Save";
        QTest::newRow("two dirty") << 2 << "" << true << "You have unsaved changes." << "Discard and quit" << true << "Save all";
        // With an error set, its text follows a fixed lead-in and the save button offers a retry,
        // even though the dirty count equals that of the "one dirty" row.
        QTest::newRow("a failed save") << 1 << "Permission denied" << true << "Couldn't save your changes. Permission denied"
                                       << "Discard and quit" << true << "Retry";
    }

    void theQuitDialogFollowsTheStatus()
    {
        QFETCH(int, dirty);
        QFETCH(QString, error);
        QFETCH(bool, shown);
        QFETCH(QString, message);
        QFETCH(QString, confirm);
        QFETCH(bool, danger);
        QFETCH(QString, save);
        m_status.set(false, dirty, error);
        QVERIFY(load("ui/QuitDialog.qml"));
        QMetaObject::invokeMethod(m_window.get(), "showPrompt");
        QCOMPARE(m_window->isVisible(), shown);
        if (!shown) {
            // The argument is false because nothing is discarded: there are no unsaved changes.
            QCOMPARE(m_shell.calls, QStringList{"confirmQuit(false)"});
            return;
        }
        // Merely showing the dialog decides nothing; the window manager hears only of an answer.
        QVERIFY(m_shell.calls.isEmpty());
        QCOMPARE(text("confirmTitle"), QStringLiteral("Quit Kestrelio?"));
        QCOMPARE(text("confirmMessage"), message);
        QCOMPARE(text("confirmButton"), confirm);
        QCOMPARE(item("confirmButton")->property("danger").toBool(), danger);
        QCOMPARE(text("confirmSaveButton"), save);
        QCOMPARE(text("cancelButton"), QStringLiteral("Keep working"));
    }

    // A save in flight: nothing shows for 300 ms; a clean landing quits, a longer save opens the dialog busy.
    void aRunningSaveGetsItsGraceWait_data()
    {
        QTest::addColumn<int>("landsAfterMs");
        QTest::newRow("lands within 300 ms") << 100;
        QTest::newRow("outlasts 300 ms") << 600;
    }

    void aRunningSaveGetsItsGraceWait()
    {
        QFETCH(int, landsAfterMs);
        m_status.set(true, 1, {}, QStringLiteral("Saving 1 capture..."));
        QVERIFY(load("ui/QuitDialog.qml"));
        QMetaObject::invokeMethod(m_window.get(), "showPrompt");
        QVERIFY(!m_window->isVisible());
        // Tells a running wait apart from a request that was ignored: both leave the window
        // hidden.
        QVERIFY(m_window->property("waitingForSave").toBool());
        // The row's number picks the branch. In the other row the save is landed by hand, once the
        // busy dialog has been checked.
        if (landsAfterMs < 300) {
            QTest::qWait(landsAfterMs);
            m_status.set(false, 0);
            QTRY_COMPARE(m_shell.calls, QStringList{"confirmQuit(false)"});
            // 100 + 300 ms passes the end of the grace period, so a timer still running after the
            // landing would open the window here.
            QTest::qWait(300);
            QVERIFY(!m_window->isVisible());
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(m_window->isVisible(), 1000);
        QCOMPARE(text("confirmMessage"), QStringLiteral("Saving 1 capture..."));
        QVERIFY(item("confirmProgress")->isVisible());
        QCOMPARE(text("confirmButton"), QStringLiteral("Quit"));
        // While the save runs, the quit button is shown but can't be pressed, and the save button
        // is gone.
        QVERIFY(!item("confirmButton")->isEnabled());
        QVERIFY(!item("confirmSaveButton")->isVisible());
        // The save ends with one document still unsaved, so the open dialog turns into the usual
        // question instead of quitting.
        m_status.set(false, 1);
        QTRY_VERIFY(item("confirmSaveButton")->isVisible());
        QCOMPARE(text("confirmSaveButton"), QStringLiteral("Save"));
        QVERIFY(m_shell.calls.isEmpty());
    }

    // Each way of answering, and what the window manager is asked.
    void theQuitDialogsAnswers_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("visible");
        // Closing the dialog also reports a cancel, so the order is the point: the confirmation
        // must come before it.
        QTest::newRow("discard and quit") << "confirmButton" << QStringList{"confirmQuit(true)", "cancelQuit()"} << false;
        QTest::newRow("keep working") << "cancelButton" << QStringList{"cancelQuit()"} << false;
        QTest::newRow("escape") << "escape" << QStringList{"cancelQuit()"} << false;
        QTest::newRow("the window closed") << "close" << QStringList{"cancelQuit()"} << false;
        // Saving keeps the window up, and no cancel may be sent, as the quit is still under way.
        QTest::newRow("save") << "confirmSaveButton" << QStringList{"saveDocumentsForQuit()"} << true;
    }

    void theQuitDialogsAnswers()
    {
        QFETCH(QString, answer);
        QFETCH(QStringList, calls);
        QFETCH(bool, visible);
        m_status.set(false, 1);
        QVERIFY(load("ui/QuitDialog.qml"));
        QMetaObject::invokeMethod(m_window.get(), "showPrompt");
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // The popup counts as opened only after its enter transition; a click or key sent earlier
        // could miss it.
        QTRY_VERIFY(popup()->property("opened").toBool());
        answerWith(answer);
        // Compares just the first entries, because more cancels may follow and an exact comparison
        // could then never match.
        QTRY_COMPARE(m_shell.calls.mid(0, calls.size()), calls);
        QTRY_COMPARE(m_window->isVisible(), visible);
        // cancelled follows every close; the window manager treats a repeated cancel as harmless.
        m_shell.calls.removeDuplicates();
        // Repeats are dropped but the order of first calls is kept: cancelQuit() twice becomes one
        // entry, while an unexpected call still fails.
        QCOMPARE(m_shell.calls, calls);
        if (answer != QLatin1String("confirmSaveButton"))
            return;
        // The save lands clean within the grace period: the quit goes ahead.
        QVERIFY(m_window->property("waitingForSave").toBool());
        m_status.set(false, 0);
        // Entry 0 is the save request. value() gives an empty string while entry 1 doesn't exist,
        // so retrying is fine before the call arrives.
        QTRY_COMPARE(m_shell.calls.value(1), QStringLiteral("confirmQuit(false)"));
    }

    // Escape during the hidden grace wait reaches the window manager, which calls dismissPrompt().
    void dismissingTheGraceWaitCancelsTheQuit()
    {
        m_status.set(true, 1, {}, QStringLiteral("Saving 1 capture..."));
        QVERIFY(load("ui/QuitDialog.qml"));
        QMetaObject::invokeMethod(m_window.get(), "showPrompt");
        QVERIFY(m_window->property("waitingForSave").toBool());
        QMetaObject::invokeMethod(m_window.get(), "dismissPrompt");
        QVERIFY(!m_window->property("waitingForSave").toBool());
        // Compared without removing repeats: dismissing the wait sends a single cancel.
        QCOMPARE(m_shell.calls, QStringList{"cancelQuit()"});
        // Outlasts the 300 ms grace period, so a timer that wasn't stopped would show the dialog
        // after the quit was cancelled.
        QTest::qWait(400);
        QVERIFY(!m_window->isVisible());

        // The next request starts afresh.
        m_status.set(false, 1);
        QMetaObject::invokeMethod(m_window.get(), "showPrompt");
        QVERIFY(m_window->isVisible());
    }

    // Document error dialog

    void theErrorDialogsWindow()
    {
        QVERIFY(load("ui/DocumentErrorDialog.qml"));
        QCOMPARE(m_window->title(), QStringLiteral("Couldn't open capture"));
        QVERIFY(m_window->flags().testFlag(Qt::Dialog));
        QVERIFY(m_window->flags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(m_window->modality(), Qt::ApplicationModal);
        QCOMPARE(m_window->color(), QColor(Qt::transparent));
        // The owner sets the text on the window, which passes it to the dialog; it is set before
        // showing.
        m_window->setProperty("message", QStringLiteral("Failed to open ZIP archive"));
        QMetaObject::invokeMethod(m_window.get(), "showPrompt");
        QVERIFY(m_window->isVisible());
        QCOMPARE(text("confirmTitle"), QStringLiteral("Couldn't open capture"));
        QCOMPARE(text("confirmMessage"), QStringLiteral("Failed to open ZIP archive"));
        QCOMPARE(text("confirmButton"), QStringLiteral("OK"));
        // The error has one harmless answer, so the parts used for quitting, the danger style,
        // cancel and save, must be off.
        QVERIFY(!item("confirmButton")->property("danger").toBool());
        QVERIFY(!item("cancelButton")->isVisible());
        QVERIFY(!item("confirmSaveButton")->isVisible());
        QCOMPARE(m_window->width(), 496);
    }

    // A long message wraps at the prompt's width and the window grows by as much; an empty one keeps its
    // line. The gutter stays 48 px on every side.
    void theErrorDialogFollowsItsMessage_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("lines");
        QTest::newRow("one line") << "Failed to open ZIP archive" << 1;
        QTest::newRow("empty") << "" << 1;
        // 12 times 21 characters make 252, too many for two lines at this width. The number of
        // lines is a minimum, since fonts differ.
        QTest::newRow("long") << QStringLiteral("The file is damaged. ").repeated(12) << 3;
    }

    void theErrorDialogFollowsItsMessage()
    {
        QFETCH(QString, message);
        QFETCH(int, lines);
        QVERIFY(load("ui/DocumentErrorDialog.qml"));
        // A one-letter message gives the baseline for the height of the window and of one line. It
        // is measured while hidden, so the height has to follow the message before any show.
        m_window->setProperty("message", QStringLiteral("x"));
        const int oneLineHeight = m_window->height();
        const qreal lineHeight = item("confirmMessage")->height();
        QVERIFY(lineHeight > 0);
        m_window->setProperty("message", message);
        QMetaObject::invokeMethod(m_window.get(), "showPrompt");
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QQuickItem* text = item("confirmMessage");
        // Relative to the measured line, with 1 px for rounding: at 20 px a line, three lines need
        // at least 59.
        QVERIFY(text->height() >= lines * lineHeight - 1);
        QVERIFY(text->width() <= 400);
        // Window and text must grow by the same amount: text going from 20 to 60 px makes the
        // window 40 px taller, give or take a pixel of rounding.
        QVERIFY(qAbs(m_window->height() - oneLineHeight - (text->height() - lineHeight)) <= 1);
        QObject* prompt = popup();
        QTRY_VERIFY(prompt->property("opened").toBool());
        const QRectF placed(prompt->property("x").toReal(), prompt->property("y").toReal(),
                            prompt->property("width").toReal(), prompt->property("height").toReal());
        // The area left inside the gutter, which the popup should fill; for a 496 px wide window
        // it runs from x = 48 to 448.
        const QRectF gutter(48, 48, m_window->width() - 96, m_window->height() - 96);
        // Compares the four edges rather than position and size, so a popup that is shifted or
        // wrongly sized shows up at the edge concerned. Under one pixel is rounding.
        for (qreal offset : {placed.left() - gutter.left(), placed.top() - gutter.top(), placed.right() - gutter.right(),
                             placed.bottom() - gutter.bottom()})
            QVERIFY2(qAbs(offset) < 1, qPrintable(QStringLiteral("%1,%2 %3x%4").arg(placed.x()).arg(placed.y())
                                                      .arg(placed.width()).arg(placed.height())));
    }

    // OK, Escape and a close request all hide the window; it is kept and shows the next error.
    void theErrorDialogHidesAndComesBack_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("OK") << "confirmButton";
        QTest::newRow("escape") << "escape";
        QTest::newRow("close request") << "close";
    }

    void theErrorDialogHidesAndComesBack()
    {
        QFETCH(QString, answer);
        QVERIFY(load("ui/DocumentErrorDialog.qml"));
        m_window->setProperty("message", QStringLiteral("First"));
        QMetaObject::invokeMethod(m_window.get(), "showPrompt");
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QTRY_VERIFY(popup()->property("opened").toBool());
        answerWith(answer);
        QTRY_VERIFY(!m_window->isVisible());
        // The popup closes separately from its window. Waiting for both makes sure that the next
        // show has to open it again.
        QTRY_VERIFY(!popup()->property("visible").toBool());

        m_window->setProperty("message", QStringLiteral("Second"));
        QMetaObject::invokeMethod(m_window.get(), "showPrompt");
        QVERIFY(m_window->isVisible());
        QTRY_VERIFY(popup()->property("opened").toBool());
        QCOMPARE(text("confirmMessage"), QStringLiteral("Second"));
    }

    // While either dialog is up, the program's other windows take no clicks.
    void theDialogsBlockTheOtherWindows_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("quit dialog") << "ui/QuitDialog.qml";
        QTest::newRow("error dialog") << "ui/DocumentErrorDialog.qml";
    }

    void theDialogsBlockTheOtherWindows()
    {
        QFETCH(QString, file);
        m_status.set(false, 1);
        QVERIFY(load(file));
        // The second window comes from the same engine but is independent of the dialog, and
        // counts the clicks that reach it.
        QQmlComponent other(m_engine.get());
        other.setData("import QtQuick\nWindow { id: other; property int clicks: 0; width: 200; height: 200; visible: true\n"
                      "MouseArea { anchors.fill: parent; onClicked: other.clicks++ } }",
                      QUrl(QStringLiteral("qrc:/uitest/Other.qml")));
        m_other.reset(qobject_cast<QQuickWindow*>(other.create()));
        QVERIFY(QTest::qWaitForWindowExposed(m_other.get()));
        QTest::mouseClick(m_other.get(), Qt::LeftButton, {}, QPoint(100, 100));
        // The baseline: without it, a click that never works would look like a blocked one later.
        QCOMPARE(m_other->property("clicks").toInt(), 1);

        QMetaObject::invokeMethod(m_window.get(), "showPrompt");
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QTest::mouseClick(m_other.get(), Qt::LeftButton, {}, QPoint(100, 100));
        // Still 1, so the click sent while the dialog was up didn't arrive.
        QCOMPARE(m_other->property("clicks").toInt(), 1);

        hideOnce();
        QTRY_VERIFY(!m_window->isVisible());
        QTest::mouseClick(m_other.get(), Qt::LeftButton, {}, QPoint(100, 100));
        // Exactly 2: input works again, and the blocked click was dropped rather than delivered
        // late.
        QCOMPARE(m_other->property("clicks").toInt(), 2);
    }

private:
    // Call it once per test: it replaces the engine, and a window from an earlier call would still
    // belong to the old one. Returns false, with the QML errors logged, when the file gives no
    // window.
    bool load(const QString& file)
    {
        m_engine = UiTest::makeEngine();
        QQmlContext* context = m_engine->rootContext();
        // Set before the component is created, so its bindings find these names on first
        // evaluation. The context doesn't own the objects; they are members that outlive the
        // engine.
        context->setContextProperty(QStringLiteral("platformManager"), &m_platform);
        context->setContextProperty(QStringLiteral("windowManager"), &m_shell);
        context->setContextProperty(QStringLiteral("documentManager"), &m_status);
        context->setContextProperty(QStringLiteral("analytics"), &m_analytics);
        QQmlComponent component(m_engine.get(), QUrl(kModule + file));
        // The cast gives null for a failed creation as well as for a root that is no window.
        m_window.reset(qobject_cast<QQuickWindow*>(component.create()));
        if (!m_window)
            qWarning().noquote() << component.errorString();
        return m_window != nullptr;
    }

    // By the item tree, or by the object tree for what a closed popup holds.
    QQuickItem* item(const QString& name) const
    {
        // The visual tree comes first, as an open popup's items sit in the window's overlay; the
        // result is null when neither tree has the name.
        QQuickItem* found = findItem(m_window->contentItem(), name);
        return found ? found : m_window->findChild<QQuickItem*>(name);
    }

    QString text(const QString& name) const
    {
        QQuickItem* found = item(name);
        // A missing item yields a text holding its name, so the comparison fails with a readable
        // reason instead of crashing.
        return found ? found->property("text").toString() : QStringLiteral("<no %1>").arg(name);
    }

    QString headline() const { return text(QStringLiteral("quitPromptHeadline")); }

    // The dialog the window hosts.
    QObject* popup() const
    {
        // Tries the two dialogs' names in turn; the quit prompt has neither and gives null.
        QObject* found = m_window->findChild<QObject*>(QStringLiteral("quitSaveDialog"));
        return found ? found : m_window->findChild<QObject*>(QStringLiteral("documentErrorPrompt"));
    }

    // Reduces the recorded events to the action names of the "ui_action" ones, in recorded order;
    // other events are skipped.
    QStringList recordedActions() const
    {
        QStringList actions;
        for (const QVariant& event : m_analytics.events()) {
            const QVariantMap record = event.toMap();
            if (record.value(QStringLiteral("name")) == QLatin1String("ui_action"))
                actions.append(record.value(QStringLiteral("properties")).toMap().value(QStringLiteral("action")).toString());
        }
        return actions;
    }

    // Shows the loaded window the way its owner does: a gesture for the prompt, showPrompt() otherwise.
    void showOnce()
    {
        if (m_window->objectName() == QLatin1String("quitPrompt"))
            emit m_platform.quitGestureStarted();
        else
            QMetaObject::invokeMethod(m_window.get(), "showPrompt");
    }

    void hideOnce()
    {
        // The prompt is cancelled by gesture and then fades; the dialogs get a close request.
        // Either way callers wait for the window to disappear.
        if (m_window->objectName() == QLatin1String("quitPrompt"))
            emit m_platform.quitGestureCanceled();
        else
            answerWith(QStringLiteral("close"));
    }

    // Takes "escape", "close" or, for anything else, the objectName of a button to click.
    void answerWith(const QString& answer)
    {
        if (answer == QLatin1String("escape")) {
            QTest::keyClick(m_window.get(), Qt::Key_Escape);
        } else if (answer == QLatin1String("close")) {
            m_window->close();
        } else {
            QQuickItem* button = item(answer);
            // On failure this leaves just the helper: the test is marked as failed, but the caller
            // runs on.
            QVERIFY(button && button->isVisible());
            // The click is given in window coordinates, so the button's centre is mapped to the
            // scene: a 100x40 button at (300, 200) is clicked at (350, 220).
            QTest::mouseClick(m_window.get(), Qt::LeftButton, {},
                              button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
        }
    }

    QTemporaryDir m_config;
    ShellPlatformStandIn m_platform;
    QuitCallRecorder m_shell;
    CloseStatusStandIn m_status;
    RecordingAnalytics m_analytics;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QQuickWindow> m_other;
};

// The moc include after this is needed because the Q_OBJECT class is defined in a source file, not
// a header.
QTEST_MAIN(TestShellDialogs)
#include "tst_shelldialogs.moc"
