#include "programrun.h"
#include "x11queries.h"
#include "xdotool.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

namespace {

// Whether a mapped window of that title has anything of it on the screen; a hidden capture overlay may
// stay mapped with an empty shape, ready for its next show.
bool showsOnScreen(const QString& title)
{
    const QStringList ids = X11TestSupport::commandOutput(QStringLiteral("xdotool"),
        {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), title}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return std::any_of(ids.cbegin(), ids.cend(), [](const QString& id) {
        const QString info = X11TestSupport::commandOutput(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id, QStringLiteral("-shape")});
        return !info.contains(QLatin1String("Window shape extents:  0x0+"));
    });
}

// Watches the window list until the condition holds or the time is up; remembers the order in which
// titles first appeared and when each appeared and went, in ms since the program was started.
struct WindowWatch
{
    QStringList order;
    QHash<QString, qint64> shownAt;
    QHash<QString, qint64> goneAt;

    template<typename Condition>
    bool until(ProgramRun& run, Condition condition, int timeoutMs = ProgramRun::kWindowTimeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs) {
            const QStringList titles = X11TestSupport::windowTitles();
            const qint64 now = run.elapsedMs();
            for (const QString& title : titles) {
                if (!shownAt.contains(title)) {
                    order.append(title);
                    shownAt.insert(title, now);
                }
            }
            for (auto it = shownAt.cbegin(); it != shownAt.cend(); ++it) {
                if (!titles.contains(it.key()) && !goneAt.contains(it.key()))
                    goneAt.insert(it.key(), now);
            }
            run.output();
            if (condition(titles))
                return true;
            QTest::qWait(40);
        }
        return false;
    }
};

// Seeded so that nothing opens after the splash.
void seedSeenEverything(const ProgramRun& run)
{
    run.seedReturningUser();
}

const QString kBanner = QStringLiteral("Starting kestrelio v");
const QString kForwarded = QStringLiteral("[INFO ] [Protocol] Forwarded to running instance and exiting");

// Launches the program again beside `running`, with its folders, and expects it to hand over and end.
void expectHandOver(ProgramRun& running, const QStringList& arguments)
{
    ProgramRun second;
    second.environment() = running.environment();
    second.start(arguments);
    QVERIFY2(second.waitForExit(), qPrintable(second.output()));
    QCOMPARE(second.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.process().exitCode(), 0);
    QVERIFY2(second.output().contains(kForwarded), qPrintable(second.output()));
    QVERIFY2(!second.output().contains(kBanner), qPrintable(second.output()));
    QCOMPARE(running.process().state(), QProcess::Running);
}

}

// The program as a user meets it: the real executable under Xvfb with openbox, fresh folders.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void firstStartShowsSplashThenOnboardingAndQuitsByHolding()
    {
        ProgramRun run;
        run.start();
        WindowWatch watch;
        if (!watch.until(run, [](const QStringList& titles) { return titles == QStringList{QStringLiteral("Before you begin")}; }))
            QFAIL(qPrintable(run.failureReport()));

        // Only the single-instance decision, which comes before the log level is read, precedes the banner.
        const QStringList outputLines = run.output().split(QLatin1Char('\n'));
        QVERIFY2(outputLines.size() > 1 && outputLines.first().endsWith(QLatin1String("[INFO ] [Protocol] Primary instance started")),
                 qPrintable(outputLines.first()));
        const QString firstLine = outputLines.at(1);
        QVERIFY2(QRegularExpression(QStringLiteral(
                     R"(^\[\d\d:\d\d:\d\d\.\d{3}\] \[INFO \] \[Main\] Starting kestrelio v1\.3\.3 \(built on \d{4}-\d\d-\d\d\)$)"))
                     .match(firstLine).hasMatch(),
                 qPrintable(firstLine));
        QCOMPARE(watch.order.value(0), QStringLiteral("Kestrelio"));
        QVERIFY2(watch.goneAt.contains(QStringLiteral("Kestrelio")), qPrintable(watch.order.join(", ")));
        QVERIFY(watch.goneAt.value(QStringLiteral("Kestrelio")) - watch.shownAt.value(QStringLiteral("Kestrelio")) >= 3900);
        QVERIFY(watch.shownAt.value(QStringLiteral("Before you begin")) - watch.shownAt.value(QStringLiteral("Kestrelio")) >= 3900);
        if (!run.waitForOutput(QStringLiteral("Created new Onboarding window instance")))
            QFAIL(qPrintable(run.failureReport()));
        const QString output = run.output();
        QVERIFY(output.contains(QStringLiteral("[INFO ] [Main] Platform: Linux")));
        QVERIFY(output.contains(QStringLiteral("[INFO ] [Main] No permissions needed on this platform/version")));
        const qsizetype prewarm = output.indexOf(QStringLiteral("[DEBUG] [WindowManager] Prewarming editor window"));
        QVERIFY2(prewarm >= 0 && prewarm < output.indexOf(QStringLiteral("Created new Onboarding window instance")),
                 qPrintable(output));

        QCOMPARE(QProcess::execute(QStringLiteral("wmctrl"), {QStringLiteral("-F"), QStringLiteral("-a"),
                                                              QStringLiteral("Before you begin")}), 0);
        QTest::qWait(500);
        // Key repeat on, as users have it: the held Q arrives as release and press pairs.
        QCOMPARE(QProcess::execute(QStringLiteral("xset"), {QStringLiteral("r"), QStringLiteral("on")}), 0);
        QCOMPARE(QProcess::execute(QStringLiteral("xset"),
                                   {QStringLiteral("r"), QStringLiteral("rate"), QStringLiteral("250"),
                                    QStringLiteral("30")}), 0);
        QVERIFY(xdotool({QStringLiteral("keydown"), QStringLiteral("super+q")}));
        QTest::qWait(2000);
        QVERIFY(xdotool({QStringLiteral("keyup"), QStringLiteral("super+q")}));
        if (!run.waitForExit() || run.process().exitStatus() != QProcess::NormalExit || run.process().exitCode() != 0)
            QFAIL(qPrintable(run.failureReport()));
        QVERIFY2(run.output().contains(QStringLiteral("[INFO ] [DocumentManager] Closing all documents")),
                 qPrintable(run.output()));
        QCOMPARE(run.setting(QStringLiteral("changelog/lastSeenBuild")).toString(), QStringLiteral("1875"));
    }

    // After the splash: nothing when everything was seen, the changelog once when it is due.
    void firstWindowAfterTheSplash_data()
    {
        QTest::addColumn<bool>("forceChangelog");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("legal accepted, onboarding dismissed") << false << QStringList{};
        QTest::newRow("changelog forced") << true << QStringList{QStringLiteral("Changelog")};
    }

    void firstWindowAfterTheSplash()
    {
        QFETCH(bool, forceChangelog);
        QFETCH(QStringList, expected);
        ProgramRun run;
        run.seedReturningUser();
        if (forceChangelog)
            run.environment().insert(QStringLiteral("KESTRELIO_SHOW_CHANGELOG"), QString());
        run.start();
        WindowWatch watch;
        QVERIFY2(watch.until(run, [&](const QStringList&) { return watch.goneAt.contains(QStringLiteral("Kestrelio")); }),
                 qPrintable(run.output()));
        QTest::qWait(1500);
        QCOMPARE(X11TestSupport::windowTitles(), expected);
        QVERIFY(run.output().contains(QStringLiteral("Prewarming preview folder window")));
        // The capture overlay has rendered once ahead of its first show, and nothing of it is on the screen.
        QVERIFY(run.output().contains(QStringLiteral("Capture overlay rendered unseen before its first show")));
        QVERIFY(!showsOnScreen(QStringLiteral("^Kestrelio Capture$")));
    }

    // A build other than the one last seen opens the changelog once the splash has gone, and marks it
    // seen: the next start of the same build opens nothing.
    void theChangelogOpensOnceForANewBuild()
    {
        ProgramRun first;
        first.seed({{QStringLiteral("legal/accepted"), true},
                    {QStringLiteral("onboarding/dontShowAgain"), true},
                    {QStringLiteral("changelog/lastSeenBuild"), QStringLiteral("1874")}});
        first.start();
        WindowWatch watch;
        QVERIFY2(watch.until(first, [](const QStringList& titles) { return titles.contains(QStringLiteral("Changelog")); }),
                 qPrintable(first.output()));
        QVERIFY2(watch.goneAt.contains(QStringLiteral("Kestrelio")), qPrintable(watch.order.join(", ")));
        QVERIFY(watch.shownAt.value(QStringLiteral("Changelog")) >= watch.goneAt.value(QStringLiteral("Kestrelio")));
        QTRY_COMPARE(first.setting(QStringLiteral("changelog/lastSeenBuild")).toString(), QStringLiteral("1875"));
        first.process().terminate();
        QVERIFY2(first.waitForExit(), qPrintable(first.output()));

        ProgramRun next;
        next.environment() = first.environment();
        next.start();
        WindowWatch again;
        QVERIFY2(again.until(next, [&](const QStringList&) { return again.goneAt.contains(QStringLiteral("Kestrelio")); }),
                 qPrintable(next.output()));
        QTest::qWait(1500);
        QVERIFY2(!X11TestSupport::windowTitles().contains(QStringLiteral("Changelog")),
                 qPrintable(X11TestSupport::windowTitles().join(", ")));
    }

    // One instance runs: a later launch, whatever its command line, hands over and ends with 0.
    void secondLaunchHandsOver_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no arguments") << QStringList{};
        QTest::newRow("a document") << QStringList{QStringLiteral("/tmp/capture.kescapture")};
        QTest::newRow("a Qt option") << QStringList{QStringLiteral("-platform"), QStringLiteral("xcb")};
    }

    void secondLaunchHandsOver()
    {
        QFETCH(QStringList, arguments);
        ProgramRun primary;
        seedSeenEverything(primary);
        primary.start();
        QVERIFY2(primary.waitForOutput(kBanner), qPrintable(primary.output()));
        expectHandOver(primary, arguments);
        // The socket sits in the private runtime folder and only its owner may use it.
        const QFileInfo socket(primary.path(QStringLiteral("runtime/com.orvendale.kestrelio")));
        QVERIFY(socket.exists());
        QCOMPARE(socket.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                                         | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
        QVERIFY(!primary.output().contains(kForwarded));
    }

    // The usage and the version are printed and the program ends, whether another instance runs or not:
    // nothing starts and nothing is handed over. An option it does not know ends it with 2.
    void optionsAnswerWithoutStartingOrHandingOver_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("running");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("standardOutput");
        QTest::addColumn<QString>("standardError");
        const QString usage = QStringLiteral("Usage: kestrelio [FILE | URL]...");
        const QString version = QStringLiteral("kestrelio 1.3.3\n");
        const QString unknown = QStringLiteral("kestrelio: unknown option '--unknown'\n") + usage;
        for (const bool running : {false, true}) {
            const char* const instance = running ? "one running" : "none running";
            QTest::addRow("--help, %s", instance) << QStringList{"--help"} << running << 0 << usage << QString();
            QTest::addRow("-h, %s", instance) << QStringList{"-h"} << running << 0 << usage << QString();
            QTest::addRow("--version, %s", instance) << QStringList{"--version"} << running << 0 << version << QString();
            QTest::addRow("unknown option, %s", instance) << QStringList{"--unknown"} << running << 2 << QString() << unknown;
            QTest::addRow("unknown option beside a document, %s", instance)
                << QStringList{"/tmp/capture.kescapture", "--unknown"} << running << 2 << QString() << unknown;
        }
    }

    void optionsAnswerWithoutStartingOrHandingOver()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, running);
        QFETCH(int, exitCode);
        QFETCH(QString, standardOutput);
        QFETCH(QString, standardError);
        ProgramRun primary;
        qsizetype before = 0;
        if (running) {
            seedSeenEverything(primary);
            primary.start();
            QVERIFY2(primary.waitForOutput(kBanner), qPrintable(primary.output()));
            before = primary.output().size();
        }

        ProgramRun asked;
        asked.environment() = primary.environment();
        asked.process().setProcessChannelMode(QProcess::SeparateChannels);
        asked.start(arguments);
        QVERIFY(asked.waitForExit(5000));
        QCOMPARE(asked.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(asked.process().exitCode(), exitCode);
        const QString printed = asked.output();
        const QString errors = QString::fromLocal8Bit(asked.process().readAllStandardError());
        QVERIFY2(standardOutput.isEmpty() ? printed.isEmpty() : printed.startsWith(standardOutput), qPrintable(printed));
        QVERIFY2(standardError.isEmpty() ? errors.isEmpty() : errors.startsWith(standardError), qPrintable(errors));
        for (const QString& started : {kBanner, kForwarded, QStringLiteral("Primary instance started")})
            QVERIFY2(!(printed + errors).contains(started), qPrintable(printed + errors));
        if (running) {
            QTest::qWait(500);
            QVERIFY2(!primary.output().mid(before).contains(QStringLiteral("Second instance")),
                     qPrintable(primary.output().mid(before)));
            QCOMPARE(primary.process().state(), QProcess::Running);
        }
    }

    // A killed instance leaves its socket behind; the next launch becomes the one instance anyway.
    void staleSocketOfAKilledInstance()
    {
        ProgramRun killed;
        seedSeenEverything(killed);
        killed.start();
        QVERIFY2(killed.waitForOutput(kBanner), qPrintable(killed.output()));
        killed.process().kill();
        QVERIFY(killed.waitForExit());
        QVERIFY(QFileInfo::exists(killed.path(QStringLiteral("runtime/com.orvendale.kestrelio"))));

        ProgramRun next;
        next.environment() = killed.environment();
        next.start();
        QVERIFY2(next.waitForOutput(kBanner), qPrintable(next.output()));
        expectHandOver(next, {});
    }

    // What a killed run drew its hidden editor with stays in its own scratch folder in the cache folder, none of it in
    // the temporary folder, and the next start removes it.
    void scratchFoldersOfAKilledRunGoAtTheNextStart()
    {
        ProgramRun killed;
        seedSeenEverything(killed);
        killed.start();
        QVERIFY2(killed.waitForOutput(kBanner), qPrintable(killed.failureReport()));
        const QDir cache(killed.path(QStringLiteral("cache/orvendale/kestrelio")));
        const QString own = QStringLiteral("kestrelio-*-%1-*").arg(killed.process().processId());
        QStringList folders;
        QVERIFY2(QTest::qWaitFor([&] {
            killed.output();
            folders = cache.entryList({own}, QDir::Dirs);
            return std::any_of(folders.cbegin(), folders.cend(), [&](const QString& folder) {
                return QFileInfo::exists(cache.filePath(folder + QStringLiteral("/frame.png")));
            });
        }, ProgramRun::kWindowTimeoutMs), qPrintable(killed.failureReport()));
        killed.process().kill();
        QVERIFY(killed.waitForExit());
        QCOMPARE(QDir(killed.path(QStringLiteral("tmp"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        QVERIFY(!cache.entryList({own}, QDir::Dirs).isEmpty());

        ProgramRun next;
        next.environment() = killed.environment();
        next.start();
        QVERIFY2(next.waitForOutput(QStringLiteral("DocumentManager initialized")), qPrintable(next.failureReport()));
        QCOMPARE(cache.entryList({own}, QDir::Dirs), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
