#include "onboardingwalk.h"
#include "privatesessionbus.h"
#include "programrun.h"
#include "statusnotifierhost.h"
#include "x11queries.h"

#include <QDBusConnection>
#include <QColor>
#include <QImage>
#include <QProcess>
#include <QTest>

#include <algorithm>

namespace {

const QString kLegalTitle = QStringLiteral("Before you begin");
const QString kShortcutsTitle = QStringLiteral("Shortcuts");
const QString kNextSectionTitle = QStringLiteral("Capture History");
// Long enough for the desk monitor's Shortcuts scene to show its key caps.
constexpr int kOnShortcutsMs = 4000;
const QString kDestroyed = QStringLiteral("Onboarding window scheduled for destruction");
// The loading indicator's window, by its title.
const QString kIndicatorTitle = QStringLiteral("Loading Kestrelio");
// The scene goes on playing a while after the indicator has gone.
constexpr int kAfterIndicatorMs = 1500;
constexpr int kSceneTimeoutMs = 120000;

bool legalWindowShown()
{
    return !OnboardingWalk::windowId(kLegalTitle).isEmpty();
}

// Searched by class: a search by name finds only the program's unmapped leader window of that name. Empty
// while the indicator does not show.
QString indicatorWindow()
{
    const QStringList ids = X11TestSupport::commandOutput(QStringLiteral("xdotool"),
                                                          {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                           QStringLiteral("--class"), QStringLiteral("kestrelio")})
                                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const auto found = std::find_if(ids.cbegin(), ids.cend(), [](const QString& id) {
        return X11TestSupport::commandOutput(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), id.trimmed()})
                   .trimmed()
            == kIndicatorTitle;
    });
    return found != ids.cend() ? found->trimmed() : QString();
}

bool indicatorShown()
{
    return !indicatorWindow().isEmpty();
}

// The desktop's background in these tests: a colour nothing of the onboarding draws.
const QColor kDesktopColour(255, 0, 255);
// How far above and below the onboarding window the screen must show the desktop.
constexpr int kStripDepth = 8;

bool isDesktopColour(QRgb pixel)
{
    return qAbs(qRed(pixel) - kDesktopColour.red()) < 40 && qAbs(qGreen(pixel) - kDesktopColour.green()) < 40
        && qAbs(qBlue(pixel) - kDesktopColour.blue()) < 40;
}

// What the screen shows in `area`, read from the root window; null when it cannot be read.
QImage screenArea(const QRect& area)
{
    return QImage::fromData(
        X11TestSupport::commandBytes(QStringLiteral("import"),
                                     {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
                                      QStringLiteral("%1x%2+%3+%4").arg(area.width()).arg(area.height())
                                          .arg(area.x()).arg(area.y()),
                                      QStringLiteral("png:-")}),
        "PNG");
}

int desktopPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += isDesktopColour(image.pixel(x, y)) ? 1 : 0;
    }
    return count;
}

// The pixels of the desktop's colour that the screen shows inside the indicator's window; -1 when the
// indicator does not show.
int desktopPixelsInIndicator()
{
    const QString id = indicatorWindow();
    if (id.isEmpty())
        return -1;
    const QRect area = X11TestSupport::xwininfoGeometry(id.toUInt());
    if (area.isEmpty())
        return -1;
    const QImage screen = screenArea(area);
    return screen.isNull() ? -1 : desktopPixels(screen);
}

// The pixels of anything but the desktop in the strips of `depth` px just above and below the onboarding
// window, across its width: nothing of ours lies there. -1 when the window does not show.
int foreignPixelsAroundWindow(int depth)
{
    const QString id = OnboardingWalk::windowId(kLegalTitle);
    const QRect window = id.isEmpty() ? QRect() : X11TestSupport::xwininfoGeometry(id.toUInt());
    if (window.isEmpty() || window.top() < depth)
        return -1;
    int count = 0;
    for (const QRect& strip : {QRect(window.left(), window.top() - depth, window.width(), depth),
                               QRect(window.left(), window.bottom() + 1, window.width(), depth)}) {
        const QImage screen = screenArea(strip);
        if (screen.isNull())
            return -1;
        count += screen.width() * screen.height() - desktopPixels(screen);
    }
    return count;
}

// Closes the window of the title through the window manager, as a user closes it, and waits until the program
// has destroyed its onboarding window for the `closes`th time and the window is gone.
bool closeThroughWindowManager(ProgramRun& run, const QString& title, int closes)
{
    QProcess::execute(QStringLiteral("wmctrl"), {QStringLiteral("-F"), QStringLiteral("-c"), title});
    return OnboardingWalk::waitUntil([&] {
        return run.output().count(kDestroyed) >= closes && OnboardingWalk::windowId(title).isEmpty();
    }, ProgramRun::kWindowTimeoutMs);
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
    void repeatOpeningsShowNoDesktopInTheIndicator();
    void sectionsPastTheShortcutsLeaveTheProgramRunning();

private:
    // Waits until the loading indicator has shown and gone, the scene revealed, and a while more: both
    // windows render at once until the indicator ends. False with the program's report in `report` when
    // the program ends or the scene never shows.
    bool waitForScene(ProgramRun& run, QString& report);
    // Starts the program past its first start, with its tray icon on this test's host; the id of the tray
    // menu's "Show Onboarding", or 0 when the menu never lists it.
    int startWithTrayMenu(ProgramRun& run);
    // Opens the onboarding from the tray and waits for its scene; false with the program's report in `report`.
    bool openFromTray(ProgramRun& run, int showOnboarding, QString& report);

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

bool OnboardingCyclesTest::openFromTray(ProgramRun& run, int showOnboarding, QString& report)
{
    if (!m_host.click(showOnboarding) || !OnboardingWalk::waitUntil(legalWindowShown, ProgramRun::kWindowTimeoutMs)) {
        report = run.failureReport();
        return false;
    }
    return waitForScene(run, report);
}

int OnboardingCyclesTest::startWithTrayMenu(ProgramRun& run)
{
    run.seedReturningUser({{QStringLiteral("updates/autoCheck"), false}});
    run.environment().insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    run.start();
    if (!m_host.waitForItem(ProgramRun::kWindowTimeoutMs))
        return 0;
    int showOnboarding = 0;
    OnboardingWalk::waitUntil([&] { return (showOnboarding = m_host.layout().find(QStringLiteral("Show Onboarding")).id) != 0; },
                              ProgramRun::kWindowTimeoutMs);
    return showOnboarding;
}

void OnboardingCyclesTest::trayOpeningsLeaveTheProgramRunning()
{
    ProgramRun run;
    const int showOnboarding = startWithTrayMenu(run);
    if (showOnboarding == 0)
        QFAIL(qPrintable(run.failureReport()));

    for (int cycle = 1; cycle <= 30; ++cycle) {
        const auto failure = [&] { return QStringLiteral("cycle %1: %2").arg(cycle).arg(run.failureReport()); };
        QString report;
        if (!openFromTray(run, showOnboarding, report))
            QFAIL(qPrintable(QStringLiteral("cycle %1: %2").arg(cycle).arg(report)));
        if (!closeThroughWindowManager(run, kLegalTitle, cycle) || run.process().state() != QProcess::Running)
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

// Without a compositing manager (openbox alone), the indicator of every opening, the repeat ones most of
// all, shows its own card from its map on: never the desktop through it while its first frame waits. And
// no other window of ours shows beside the onboarding window meanwhile.
void OnboardingCyclesTest::repeatOpeningsShowNoDesktopInTheIndicator()
{
    QCOMPARE(QProcess::execute(QStringLiteral("xsetroot"), {QStringLiteral("-solid"), kDesktopColour.name()}), 0);
    ProgramRun run;
    const int showOnboarding = startWithTrayMenu(run);
    if (showOnboarding == 0)
        QFAIL(qPrintable(run.failureReport()));

    for (int opening = 1; opening <= 3; ++opening) {
        const auto failure = [&] { return QStringLiteral("opening %1: %2").arg(opening).arg(run.failureReport()); };
        if (!m_host.click(showOnboarding)
            || !OnboardingWalk::waitUntil([] { return legalWindowShown() && indicatorShown(); }, kSceneTimeoutMs))
            QFAIL(qPrintable(failure()));
        int samples = 0;
        for (int pixels = desktopPixelsInIndicator(); pixels >= 0; pixels = desktopPixelsInIndicator()) {
            if (pixels > 0)
                QFAIL(qPrintable(QStringLiteral("opening %1, sample %2: %3 pixels of the desktop inside the indicator")
                                     .arg(opening).arg(samples + 1).arg(pixels)));
            const int around = foreignPixelsAroundWindow(kStripDepth);
            if (around > 0)
                QFAIL(qPrintable(QStringLiteral("opening %1, sample %2: %3 pixels of a window just above or below "
                                                "the onboarding window")
                                     .arg(opening).arg(samples + 1).arg(around)));
            ++samples;
        }
        QVERIFY2(samples > 0, qPrintable(failure()));
        if (!closeThroughWindowManager(run, kLegalTitle, opening))
            QFAIL(qPrintable(failure()));
    }
}

// Past the legal step onto the Shortcuts section, where the desk monitor draws the shortcut's key caps as
// text, then on to the next section, for which the monitor drops its file and loads it again, and closed
// there: the window's render thread ends after the text's file has gone from the GUI thread.
void OnboardingCyclesTest::sectionsPastTheShortcutsLeaveTheProgramRunning()
{
    ProgramRun run;
    const int showOnboarding = startWithTrayMenu(run);
    if (showOnboarding == 0)
        QFAIL(qPrintable(run.failureReport()));

    for (int cycle = 1; cycle <= 4; ++cycle) {
        const auto failure = [&] { return QStringLiteral("cycle %1: %2").arg(cycle).arg(run.failureReport()); };
        QString report;
        if (!openFromTray(run, showOnboarding, report))
            QFAIL(qPrintable(QStringLiteral("cycle %1: %2").arg(cycle).arg(report)));
        if (!OnboardingWalk::waitUntil(OnboardingWalk::advanceButtonShown, ProgramRun::kWindowTimeoutMs)
            || !OnboardingWalk::agree()
            || !OnboardingWalk::waitUntil([] { return !OnboardingWalk::windowId(kShortcutsTitle).isEmpty(); },
                                          ProgramRun::kWindowTimeoutMs))
            QFAIL(qPrintable(failure()));
        QTest::qWait(kOnShortcutsMs);
        if (OnboardingWalk::pressReturnUntil(kNextSectionTitle).isEmpty())
            QFAIL(qPrintable(failure()));
        QTest::qWait(kAfterIndicatorMs);
        if (!closeThroughWindowManager(run, kNextSectionTitle, cycle))
            QFAIL(qPrintable(failure()));
        // The render thread ends a while after the window goes.
        QTest::qWait(1000);
        if (run.process().state() != QProcess::Running)
            QFAIL(qPrintable(failure()));
    }
}

QTEST_GUILESS_MAIN(OnboardingCyclesTest)
#include "tst_onboardingcycles.moc"
