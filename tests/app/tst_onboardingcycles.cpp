#include "onboardingwalk.h"
#include "privatesessionbus.h"
#include "programrun.h"
#include "statusnotifierhost.h"
#include "x11queries.h"

#include <QDBusConnection>
#include <QProcess>
#include <QTest>

#include <algorithm>

namespace {

const QString kLegalTitle = QStringLiteral("Before you begin");
const QString kDestroyed = QStringLiteral("Onboarding window scheduled for destruction");
// The loading indicator's window, untitled: X11 names it after the program.
const QString kIndicatorTitle = QStringLiteral("kestrelio");
// The scene goes on playing a while after the indicator has gone.
constexpr int kAfterIndicatorMs = 1500;
constexpr int kSceneTimeoutMs = 120000;

bool legalWindowShown()
{
    return !OnboardingWalk::windowId(kLegalTitle).isEmpty();
}

// Searched by class: a search by name finds only the program's unmapped leader window of that name.
bool indicatorShown()
{
    const QStringList ids = X11TestSupport::commandOutput(QStringLiteral("xdotool"),
                                                          {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                           QStringLiteral("--class"), QStringLiteral("kestrelio")})
                                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return std::any_of(ids.cbegin(), ids.cend(), [](const QString& id) {
        return X11TestSupport::commandOutput(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), id.trimmed()})
                   .trimmed()
            == kIndicatorTitle;
    });
}

} // namespace

// The onboarding opened and closed again and again in the real program under Xvfb with openbox, on the
// threaded render loop: from the tray many times in one run, and at many first starts. The program is
// running after every cycle.
class OnboardingCyclesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void trayOpeningsLeaveTheProgramRunning();
    void firstStartsLeaveTheProgramRunning();

private:
    // Waits until the loading indicator has shown and gone, the scene revealed, and a while more: both
    // windows render at once until the indicator ends. False with the program's report in `report` when
    // the program ends or the scene never shows.
    bool waitForScene(ProgramRun& run, QString& report);

    QProcess m_bus;
    QString m_address;
    StatusNotifierHost m_host;
};

void OnboardingCyclesTest::initTestCase()
{
    m_address = startPrivateSessionBus(m_bus);
    QVERIFY2(!m_address.isEmpty(), "no private session bus");
    QVERIFY(m_host.start());
}

void OnboardingCyclesTest::cleanupTestCase()
{
    m_host.stop();
    m_bus.kill();
    m_bus.waitForFinished(5000);
}

bool OnboardingCyclesTest::waitForScene(ProgramRun& run, QString& report)
{
    const auto ended = [&run] { return run.process().state() == QProcess::NotRunning; };
    const bool revealed = OnboardingWalk::waitUntil([&] { return indicatorShown() || ended(); }, kSceneTimeoutMs)
                          && OnboardingWalk::waitUntil([&] { return !indicatorShown() || ended(); }, kSceneTimeoutMs);
    if (revealed && !ended()) {
        QTest::qWait(kAfterIndicatorMs);
        if (!ended())
            return true;
    }
    run.waitForExit(1000);
    report = run.failureReport();
    return false;
}

void OnboardingCyclesTest::trayOpeningsLeaveTheProgramRunning()
{
    ProgramRun run;
    run.seed({{QStringLiteral("legal/accepted"), true},
              {QStringLiteral("onboarding/dontShowAgain"), true},
              {QStringLiteral("changelog/lastSeenBuild"), QStringLiteral("999999")},
              {QStringLiteral("updates/autoCheck"), false}});
    run.environment().insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    run.start();
    if (!m_host.waitForItem(ProgramRun::kWindowTimeoutMs))
        QFAIL(qPrintable(run.failureReport()));
    int showOnboarding = 0;
    if (!OnboardingWalk::waitUntil([&] { return (showOnboarding = m_host.layout().find(QStringLiteral("Show Onboarding")).id) != 0; },
                                   ProgramRun::kWindowTimeoutMs))
        QFAIL(qPrintable(run.failureReport()));

    for (int cycle = 1; cycle <= 30; ++cycle) {
        const auto failure = [&] { return QStringLiteral("cycle %1: %2").arg(cycle).arg(run.failureReport()); };
        if (!m_host.click(showOnboarding) || !OnboardingWalk::waitUntil(legalWindowShown, ProgramRun::kWindowTimeoutMs))
            QFAIL(qPrintable(failure()));
        QString report;
        if (!waitForScene(run, report))
            QFAIL(qPrintable(QStringLiteral("cycle %1: %2").arg(cycle).arg(report)));
        // Closed through the window manager, as a user closes it.
        QProcess::execute(QStringLiteral("wmctrl"), {QStringLiteral("-F"), QStringLiteral("-c"), kLegalTitle});
        if (!OnboardingWalk::waitUntil([&] { return run.output().count(kDestroyed) >= cycle && !legalWindowShown(); },
                                       ProgramRun::kWindowTimeoutMs)
            || run.process().state() != QProcess::Running)
            QFAIL(qPrintable(failure()));
    }
}

void OnboardingCyclesTest::firstStartsLeaveTheProgramRunning()
{
    for (int start = 1; start <= 10; ++start) {
        ProgramRun run;
        run.environment().insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
        run.start();
        const auto failure = [&] { return QStringLiteral("start %1: %2").arg(start).arg(run.failureReport()); };
        if (!OnboardingWalk::waitUntil(legalWindowShown, ProgramRun::kWindowTimeoutMs))
            QFAIL(qPrintable(failure()));
        QString report;
        if (!waitForScene(run, report))
            QFAIL(qPrintable(QStringLiteral("start %1: %2").arg(start).arg(report)));
        run.process().terminate();
        if (!run.waitForExit() || run.process().exitStatus() != QProcess::NormalExit)
            QFAIL(qPrintable(failure()));
    }
}

QTEST_GUILESS_MAIN(OnboardingCyclesTest)
#include "tst_onboardingcycles.moc"
