#include "programrun.h"
#include "programwindows.h"
#include "xdotool.h"

#include <QImage>
#include <QRect>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

using ProgramWindows::settledWindowNamed;
using ProgramWindows::visibleWindowNamed;
using X11TestSupport::commandOutput;

namespace {

// The settings window's tabs, in the window's pixels at scale 1, from General to Help.
const QList<QPoint> kSettingsTabs{{169, 77}, {249, 77}, {330, 77}, {414, 77}, {493, 77}, {571, 77}, {650, 77}};

// A warning or error of the QML engine, as Qt prints it: "file:///…/CapturesTab.qml:353: TypeError: …".
const QRegularExpression kQmlProblem(
    QStringLiteral("\\.qml:\\d+(:\\d+)?: |TypeError|ReferenceError|Binding loop|Cyclic dependency|Cannot instantiate"));

bool clickAt(const QPoint& at)
{
    if (!xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())}))
        return false;
    QTest::qWait(300);
    return xdotool({QStringLiteral("click"), QStringLiteral("1")});
}

// The window manager's view of the mapped window of that exact title: its name, type and state.
QString windowFacts(const QString& title)
{
    const QString id = commandOutput(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                                 QStringLiteral("--name"), QLatin1Char('^') + title + QLatin1Char('$')})
                           .section(QLatin1Char('\n'), 0, 0);
    if (id.isEmpty())
        return {};
    return commandOutput(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_NAME"),
                                                   QStringLiteral("_NET_WM_WINDOW_TYPE"), QStringLiteral("_NET_WM_STATE")});
}

// A panel or overlay: a readable title, a utility window, out of the task bar and the pager.
void verifyKeptOutOfTheLists(const QString& title)
{
    const QStringList wanted{QStringLiteral("_NET_WM_NAME(UTF8_STRING) = \"%1\"").arg(title),
                             QStringLiteral("_NET_WM_WINDOW_TYPE_UTILITY"), QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR"),
                             QStringLiteral("_NET_WM_STATE_SKIP_PAGER")};
    QString facts;
    const auto holds = [&] {
        facts = windowFacts(title);
        return std::all_of(wanted.cbegin(), wanted.cend(), [&facts](const QString& fact) { return facts.contains(fact); });
    };
    QTRY_VERIFY2_WITH_TIMEOUT(holds(), qPrintable(facts), ProgramRun::kWindowTimeoutMs);
}

// A window of the user's: a normal window, in the task bar and the pager.
void verifyListed(const QString& title)
{
    QString facts;
    QTRY_VERIFY_WITH_TIMEOUT(!(facts = windowFacts(title)).isEmpty(), ProgramRun::kWindowTimeoutMs);
    QVERIFY2(facts.contains(QLatin1String("_NET_WM_WINDOW_TYPE_NORMAL")), qPrintable(facts));
    QVERIFY2(!facts.contains(QLatin1String("SKIP_TASKBAR")) && !facts.contains(QLatin1String("SKIP_PAGER")), qPrintable(facts));
}

}

// The program's windows as a user's window list and task bar see them, and a session through them that
// ends without a warning of the QML engine.
class TestWindowListRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_program.seedReturningUser();
        m_program.start();
        QVERIFY2(m_program.waitForOutput(QStringLiteral("Splash dismissed, flushing pending window actions")),
                 qPrintable(m_program.failureReport()));
    }

    // A second launch brings the quick access panel, a hotkey the capture overlay: both stay out of the
    // lists; the settings window opened from the panel stays in them.
    void panelsAndOverlaysStayOutOfTheTaskBar()
    {
        openQuickAccessPanel();
        verifyKeptOutOfTheLists(QStringLiteral("Kestrelio Quick Access"));
        if (QTest::currentTestFailed())
            return;

        openSettingsFromThePanel();
        verifyListed(QStringLiteral("Settings"));

        const QString hidden = QStringLiteral("[Capture] Window visibility changed: false");
        const qsizetype hiddenBefore = m_program.output().count(hidden);
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("super+shift+2")}));
        verifyKeptOutOfTheLists(QStringLiteral("Kestrelio Capture"));
        if (QTest::currentTestFailed())
            return;
        // The overlay takes the keyboard a moment after it shows.
        const auto cancelled = [&] {
            xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
            QTest::qWait(300);
            return m_program.output().count(hidden) > hiddenBefore;
        };
        QTRY_VERIFY_WITH_TIMEOUT(cancelled(), ProgramRun::kWindowTimeoutMs);
    }

    // Every page of the settings window with a document open, then a quit: the engine reports nothing on
    // the way, nor while the windows and the document go.
    void aSessionEndsWithoutQmlWarnings()
    {
        if (visibleWindowNamed(QStringLiteral("Settings")).isEmpty()) {
            openQuickAccessPanel();
            openSettingsFromThePanel();
        }
        const QString png = m_program.path(QStringLiteral("home/shot.png"));
        QImage shot(640, 400, QImage::Format_RGB32);
        shot.fill(QColor(0x2e, 0x6b, 0xc4));
        QVERIFY(shot.save(png));
        ProgramRun second;
        second.environment() = m_program.environment();
        second.start({png});
        QVERIFY2(second.waitForExit(), qPrintable(second.output()));
        QVERIFY2(m_program.waitForOutput(QStringLiteral("Showing editor for document: \"shot")),
                 qPrintable(m_program.failureReport()));
        verifyListed(QStringLiteral("shot"));

        QCOMPARE(QProcess::execute(QStringLiteral("wmctrl"), {QStringLiteral("-a"), QStringLiteral("Settings")}), 0);
        const QRect settings = settledWindowNamed(QStringLiteral("Settings"));
        QVERIFY(!settings.isEmpty());
        for (const QPoint& tab : kSettingsTabs) {
            QVERIFY(clickAt(settings.topLeft() + tab));
            QTest::qWait(700);
        }
        m_program.process().terminate();
        QVERIFY2(m_program.waitForExit(), qPrintable(m_program.failureReport()));
        QCOMPARE(m_program.process().exitCode(), 0);
        const QStringList lines = m_program.output().split(QLatin1Char('\n'));
        QStringList problems;
        for (const QString& line : lines) {
            if (kQmlProblem.match(line).hasMatch())
                problems.append(line);
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n')).left(900)));
    }

private:
    // A second launch brings the quick access panel.
    void openQuickAccessPanel()
    {
        ProgramRun second;
        second.environment() = m_program.environment();
        second.start();
        QVERIFY2(second.waitForExit(), qPrintable(second.output()));
        QVERIFY(!settledWindowNamed(QStringLiteral("Kestrelio Quick Access")).isEmpty());
    }

    // The panel's last tile, past its opening animation; the tiles stand 76 by 64 with 4 between them.
    void openSettingsFromThePanel()
    {
        const QRect panel = settledWindowNamed(QStringLiteral("Kestrelio Quick Access"));
        QVERIFY(!panel.isEmpty());
        QTest::qWait(1000);
        QVERIFY(clickAt(panel.center() + QPoint(80, 68)));
        QTRY_VERIFY2_WITH_TIMEOUT(!visibleWindowNamed(QStringLiteral("Settings")).isEmpty(),
                                  qPrintable(m_program.failureReport()), 2 * ProgramRun::kWindowTimeoutMs);
    }

    ProgramRun m_program;
};

QTEST_MAIN(TestWindowListRun)
#include "tst_windowlistrun.moc"
