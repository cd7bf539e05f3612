/*
 * Checks the two forms in which DiagnosticsReport presents a DiagnosticsSnapshot: the long text
 * report and the short JSON summary, which also travels inside a URL. Two snapshots, one filled
 * and one default, are compared with complete expected texts. The table tests then change a few
 * fields of the filled snapshot and look at just the line, section or summary value these affect,
 * so both forms are held to the same cases. Path shortening is tested separately on plain strings.
 */
#include "diagnosticsreport.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>
#include <QUrlQuery>

namespace {

// Related fields get different values on purpose, such as the two Qt versions, the two update
// channels and the two permissions, so that mixing them up changes the output. The architectures
// are equal, which keeps the "built for" suffix out of the expected texts.
DiagnosticsSnapshot filledSnapshot()
{
    DiagnosticsSnapshot s;
    s.appName = QStringLiteral("kestrelio");
    s.appVersion = QStringLiteral("v1.3.3 (build 1875)");
    s.buildNumber = QStringLiteral("1875");
    s.buildDate = QStringLiteral("2026-10-21");
    s.prerelease = true;
    s.updateChannel = QStringLiteral("beta");
    s.runningUpdateChannel = QStringLiteral("stable");
    s.autoCheckUpdates = true;
    s.qtVersion = QStringLiteral("6.4.2");
    s.qtBuildVersion = QStringLiteral("6.4.1");
    s.osName = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
    s.kernel = QStringLiteral("linux 6.1.0-18-amd64");
    s.cpuArchitecture = QStringLiteral("x86_64");
    s.buildArchitecture = QStringLiteral("x86_64");
    s.locale = QStringLiteral("de_AT");
    s.machineId = QStringLiteral("0123456789abcdef0123456789abcdef");
    s.graphicsApi = QStringLiteral("OpenGL");
    s.deviceName = QStringLiteral("llvmpipe (LLVM 15.0.6, 256 bits)");
    s.maxTextureSize = 16384;
    // The rates are not whole, so the report has to round them: 143.91 becomes 144Hz and 59.94
    // becomes 60Hz. The ratio 2.0 is written as "2".
    s.screens = {{QStringLiteral("DP-1"), 2560, 1440, 1.25, 143.91, false},
                 {QStringLiteral("eDP-1"), 1512, 982, 2.0, 59.94, true}};
    s.permissionsApplicable = true;
    s.screenRecordingGranted = true;
    s.accessibilityGranted = false;
    s.uiScale = 1.5;
    s.themeMode = QStringLiteral("dark");
    s.performanceMode = false;
    s.experimentalFeatures = true;
    s.includeWindowShadows = true;
    s.startWithSystem = false;
    s.afterCaptureMode = QStringLiteral("edit");
    s.saveDirectory = QStringLiteral("~/Pictures/kestrelio");
    s.logLevel = QStringLiteral("DEBUG");
    s.hotkeys = {QStringLiteral("compositeScreen="), QStringLiteral("regionCapture=Meta+Shift+2")};
    return s;
}

// Compared character by character, including the single line break at the end. The <time> marker
// replaces the real time stamp before the comparison. A hotkey without a binding is still listed,
// as in "compositeScreen=".
const char* const kFilledReport = R"x(kestrelio diagnostics
Generated: <time>

[App]
Version: v1.3.3 (build 1875)
Build: 1875 (2026-10-21)
Prerelease build: yes
Update channel: beta (running: stable)
Auto-check updates: yes
Qt: 6.4.2 (built against 6.4.1)

[System]
OS: Debian GNU/Linux 12 (bookworm)
Kernel: linux 6.1.0-18-amd64
CPU architecture: x86_64
Locale: de_AT
Machine ID: 0123456789abcdef0123456789abcdef

[Graphics]
Graphics API: OpenGL
Device: llvmpipe (LLVM 15.0.6, 256 bits)
Max texture size: 16384

[Screens]
1: DP-1 2560x1440 @1.25x 144Hz
2: eDP-1 1512x982 @2x 60Hz (primary)

[Permissions]
Screen recording: granted
Accessibility: denied

[Settings]
UI scale: 1.5
Theme: dark
Performance mode: no
Experimental features: yes
After capture: edit
Include window shadows: yes
Save directory: ~/Pictures/kestrelio
Launch at startup: no
Log level: DEBUG
Hotkeys: compositeScreen=, regionCapture=Meta+Shift+2
)x";

// Labels stay even when their value is empty, so many lines end in a blank that belongs to the
// expected text; an editor that strips trailing blanks would break the test. Where no graphics API
// is known, the device and texture lines are left out. The default UI scale is 1, not 0.
const char* const kEmptyReport = R"x( diagnostics
Generated: <time>

[App]
Version: 
Build:  ()
Prerelease build: no
Update channel:  (running: )
Auto-check updates: no
Qt:  (built against )

[System]
OS: 
Kernel: 
CPU architecture: 
Locale: 
Machine ID: 

[Graphics]
Graphics API: not queried

[Screens]
(none)

[Permissions]
Not applicable on this platform

[Settings]
UI scale: 1
Theme: 
Performance mode: no
Experimental features: no
After capture: 
Include window shadows: no
Save directory: 
Launch at startup: no
Log level: 
Hotkeys: 
)x";

// The literals join into a single line. Unlike the report, the summary gives only the running
// channel and the Qt version in use, and leaves out names and rates of the screens.
const char* const kFilledSummary =
    R"x({"app":"v1.3.3 (build 1875)","arch":"x86_64","channel":"stable","gpu":"OpenGL / llvmpipe (LLVM 15.0.6, 256 bits)",)x"
    R"x("machine":"0123456789abcdef0123456789abcdef","os":"Debian GNU/Linux 12 (bookworm)",)x"
    R"x("permissions":"screen:granted accessibility:denied","qt":"6.4.2","screens":"2560x1440@1.25x,1512x982@2x"})x";

// Compact output has no white space and QJsonObject keeps its keys sorted, so equal snapshots give
// identical text that can be compared directly.
QString summaryJson(const DiagnosticsSnapshot& snapshot)
{
    return QString::fromUtf8(QJsonDocument(DiagnosticsReport::metaData(snapshot)).toJson(QJsonDocument::Compact));
}

// The report's lines from the header of the section on, up to the next empty line.
QStringList sectionLines(const QString& report, const QString& header)
{
    const QStringList lines = report.split(QLatin1Char('\n'));
    const qsizetype start = lines.indexOf(header);
    // A missing header gives an empty list, which no expected section equals, so the test fails at
    // the comparison.
    if (start < 0)
        return {};
    // The search compares whole lines, so only an empty line ends the section. With the header at
    // 20 and two lines below it, the empty line is at 23 and 23 - 20 - 1 = 2 lines are taken.
    const qsizetype end = lines.indexOf(QString(), start);
    return lines.mid(start + 1, end - start - 1);
}

// Finds the line by its anchored and escaped prefix, so characters special to a regular expression
// count literally. It returns an empty string unless exactly one line matches, which makes a
// repeated line fail like a missing one.
QString reportLine(const QString& report, const QString& prefix)
{
    const QStringList matches = report.split(QLatin1Char('\n')).filter(QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(prefix)));
    return matches.size() == 1 ? matches.first() : QString();
}

}

class TestDiagnosticsReport : public QObject
{
    Q_OBJECT

private slots:
    // QtTest pairs the slots by name: the one ending in _data fills the table, and the other runs
    // once for each row.
    void reportText_data();
    void reportText();
    void architecture_data();
    void architecture();
    void effectiveChannel_data();
    void effectiveChannel();
    void graphics_data();
    void graphics();
    void screens_data();
    void screens();
    void permissions_data();
    void permissions();
    void summaryIsSortedCompactJson();
    void createPostUrl_data();
    void createPostUrl();
    void sanitizePath_data();
    void sanitizePath();
};

void TestDiagnosticsReport::reportText_data()
{
    QTest::addColumn<DiagnosticsSnapshot>("snapshot");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << DiagnosticsSnapshot() << QString::fromUtf8(kEmptyReport);
    QTest::newRow("filled") << filledSnapshot() << QString::fromUtf8(kFilledReport);
}

void TestDiagnosticsReport::reportText()
{
    QFETCH(DiagnosticsSnapshot, snapshot);
    QFETCH(QString, expected);

    // The stamp in the report has whole seconds only. A report made at 12:00:05.700 says 12:00:05,
    // which would lie before an exact starting time; going back one second allows for the cut.
    const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1000);
    QString report = DiagnosticsReport::text(snapshot);
    const QDateTime after = QDateTime::currentDateTimeUtc();

    // The multiline option lets ^ and $ match at each line, as the time stamp is not on the first
    // line of the report.
    static const QRegularExpression generated(QStringLiteral("^Generated: (\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ)$"),
                                              QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = generated.match(report);
    QVERIFY2(match.hasMatch(), qPrintable(report));
    const QDateTime stamp = QDateTime::fromString(match.captured(1), Qt::ISODate);
    // The final Z makes Qt read the stamp as UTC, the same time base as both limits.
    QCOMPARE(stamp.timeSpec(), Qt::UTC);
    QVERIFY(stamp >= before && stamp <= after);

    // Only the captured time is replaced, so the label in front of it still takes part in the
    // comparison.
    report.replace(match.capturedStart(1), match.capturedLength(1), QStringLiteral("<time>"));
    QCOMPARE(report, expected);
    // With no hotkeys the joined list is empty and the report still has to end in "Hotkeys: " and
    // one line break.
    QVERIFY(report.endsWith(QLatin1String("Hotkeys: ") + snapshot.hotkeys.join(QStringLiteral(", ")) + QLatin1Char('\n')));
    QVERIFY(!report.endsWith(QLatin1String("\n\n")));
}

void TestDiagnosticsReport::architecture_data()
{
    QTest::addColumn<QString>("cpu");
    QTest::addColumn<QString>("build");
    QTest::addColumn<QString>("expected");
    QTest::newRow("equal") << "x86_64" << "x86_64" << "x86_64";
    QTest::newRow("different") << "arm64" << "x86_64" << "arm64 (built for x86_64)";
    // An unknown build architecture is not a difference, so no suffix is added.
    QTest::newRow("build unknown") << "arm64" << "" << "arm64";
    // The comparison is case-sensitive, so the same name in other letters counts as different.
    QTest::newRow("letter case differs") << "arm64" << "ARM64" << "arm64 (built for ARM64)";
}

void TestDiagnosticsReport::architecture()
{
    QFETCH(QString, cpu);
    QFETCH(QString, build);
    QFETCH(QString, expected);
    DiagnosticsSnapshot snapshot = filledSnapshot();
    snapshot.cpuArchitecture = cpu;
    snapshot.buildArchitecture = build;

    QCOMPARE(reportLine(DiagnosticsReport::text(snapshot), QStringLiteral("CPU architecture: ")),
             QStringLiteral("CPU architecture: ") + expected);
    // The summary must hold the same wording as the report line, suffix included.
    QCOMPARE(DiagnosticsReport::metaData(snapshot).value(QStringLiteral("arch")).toString(), expected);
}

void TestDiagnosticsReport::effectiveChannel_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("running");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("summary");
    // The choice was changed while the program ran: the report names both channels, but the
    // summary keeps to the one actually running.
    QTest::newRow("changed after start") << "beta" << "stable" << "Update channel: beta (running: stable)" << "stable";
    // Without a known running channel the chosen one takes its place in both forms, so the
    // brackets are not left empty.
    QTest::newRow("running unknown") << "beta" << "" << "Update channel: beta (running: beta)" << "beta";
}

void TestDiagnosticsReport::effectiveChannel()
{
    QFETCH(QString, chosen);
    QFETCH(QString, running);
    QFETCH(QString, line);
    QFETCH(QString, summary);
    DiagnosticsSnapshot snapshot = filledSnapshot();
    snapshot.updateChannel = chosen;
    snapshot.runningUpdateChannel = running;

    QCOMPARE(reportLine(DiagnosticsReport::text(snapshot), QStringLiteral("Update channel: ")), line);
    QCOMPARE(DiagnosticsReport::metaData(snapshot).value(QStringLiteral("channel")).toString(), summary);
}

void TestDiagnosticsReport::graphics_data()
{
    QTest::addColumn<QString>("api");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QStringList>("section");
    QTest::addColumn<QString>("summary");
    // The texture size in the expected sections comes from the filled snapshot, as the rows set
    // only the API and the device.
    QTest::newRow("api and device") << "Vulkan" << "Mesa Intel(R) UHD 620"
                                    << QStringList{"Graphics API: Vulkan", "Device: Mesa Intel(R) UHD 620",
                                                   "Max texture size: 16384"}
                                    << "Vulkan / Mesa Intel(R) UHD 620";
    // The report says "unknown" for a missing device name, whereas the summary drops the name
    // together with its " / " separator.
    QTest::newRow("no device name") << "OpenGL" << ""
                                    << QStringList{"Graphics API: OpenGL", "Device: unknown", "Max texture size: 16384"}
                                    << "OpenGL";
    // The API name decides whether graphics data counts at all. When it is empty, a device name
    // and a texture size still in the snapshot are ignored.
    QTest::newRow("not queried, device left over") << "" << "llvmpipe"
                                                   << QStringList{"Graphics API: not queried"} << "not queried";
}

void TestDiagnosticsReport::graphics()
{
    QFETCH(QString, api);
    QFETCH(QString, device);
    QFETCH(QStringList, section);
    QFETCH(QString, summary);
    DiagnosticsSnapshot snapshot = filledSnapshot();
    snapshot.graphicsApi = api;
    snapshot.deviceName = device;

    QCOMPARE(sectionLines(DiagnosticsReport::text(snapshot), QStringLiteral("[Graphics]")), section);
    QCOMPARE(DiagnosticsReport::metaData(snapshot).value(QStringLiteral("gpu")).toString(), summary);
}

void TestDiagnosticsReport::screens_data()
{
    using Screen = DiagnosticsSnapshot::Screen;
    // The column type must be the one that QFETCH names in the test. The alias is only another
    // name for DiagnosticsSnapshot::Screen, so the two agree.
    QTest::addColumn<QList<Screen>>("screens");
    QTest::addColumn<QStringList>("section");
    QTest::addColumn<QString>("summary");
    // No screens read as "(none)" in the report but as an empty text in the summary.
    QTest::newRow("none") << QList<Screen>() << QStringList{"(none)"} << "";
    // Screens are numbered from 1 in list order; being primary adds a mark and does not move a
    // screen to the front.
    QTest::newRow("second primary")
        << QList<Screen>{{"HDMI-1", 1920, 1080, 1.0, 60.0, false}, {"eDP-1", 1512, 982, 2.0, 59.94, true}}
        << QStringList{"1: HDMI-1 1920x1080 @1x 60Hz", "2: eDP-1 1512x982 @2x 60Hz (primary)"}
        << "1920x1080@1x,1512x982@2x";
    // A rate exactly between two whole numbers goes up: 143.5 becomes 144Hz.
    QTest::newRow("fractional ratio and rate")
        << QList<Screen>{{"DP-2", 3072, 1728, 1.25, 143.5, true}}
        << QStringList{"1: DP-2 3072x1728 @1.25x 144Hz (primary)"} << "3072x1728@1.25x";
    // The rate goes down here, from 29.4 to 29Hz. The ratio keeps the shortest digits that read
    // back as the same double, so 4/3 is written out in full and not cut to a few places.
    QTest::newRow("shortest digits of a third")
        << QList<Screen>{{"X", 1, 2, 4.0 / 3.0, 29.4, false}}
        << QStringList{"1: X 1x2 @1.3333333333333333x 29Hz"} << "1x2@1.3333333333333333x";
}

void TestDiagnosticsReport::screens()
{
    QFETCH(QList<DiagnosticsSnapshot::Screen>, screens);
    QFETCH(QStringList, section);
    QFETCH(QString, summary);
    DiagnosticsSnapshot snapshot = filledSnapshot();
    snapshot.screens = screens;

    QCOMPARE(sectionLines(DiagnosticsReport::text(snapshot), QStringLiteral("[Screens]")), section);
    QCOMPARE(DiagnosticsReport::metaData(snapshot).value(QStringLiteral("screens")).toString(), summary);
}

void TestDiagnosticsReport::permissions_data()
{
    QTest::addColumn<bool>("applicable");
    QTest::addColumn<bool>("screenRecording");
    QTest::addColumn<bool>("accessibility");
    QTest::addColumn<QStringList>("section");
    QTest::addColumn<QString>("summary");
    QTest::newRow("both granted") << true << true << true
                                  << QStringList{"Screen recording: granted", "Accessibility: granted"}
                                  << "screen:granted accessibility:granted";
    QTest::newRow("both denied") << true << false << false
                                 << QStringList{"Screen recording: denied", "Accessibility: denied"}
                                 << "screen:denied accessibility:denied";
    // Both flags are true in this row, yet neither may show where permissions do not apply to the
    // platform.
    QTest::newRow("not applicable, flags ignored") << false << true << true
                                                   << QStringList{"Not applicable on this platform"} << "n/a";
}

void TestDiagnosticsReport::permissions()
{
    QFETCH(bool, applicable);
    QFETCH(bool, screenRecording);
    QFETCH(bool, accessibility);
    QFETCH(QStringList, section);
    QFETCH(QString, summary);
    DiagnosticsSnapshot snapshot = filledSnapshot();
    snapshot.permissionsApplicable = applicable;
    snapshot.screenRecordingGranted = screenRecording;
    snapshot.accessibilityGranted = accessibility;

    QCOMPARE(sectionLines(DiagnosticsReport::text(snapshot), QStringLiteral("[Permissions]")), section);
    QCOMPARE(DiagnosticsReport::metaData(snapshot).value(QStringLiteral("permissions")).toString(), summary);
}

void TestDiagnosticsReport::summaryIsSortedCompactJson()
{
    QCOMPARE(summaryJson(filledSnapshot()), QString::fromUtf8(kFilledSummary));
    // A default snapshot still has all its keys. Graphics and permissions say in words that there
    // is nothing to tell, while the other values are empty.
    QCOMPARE(summaryJson(DiagnosticsSnapshot()),
             QStringLiteral(R"x({"app":"","arch":"","channel":"","gpu":"not queried","machine":"","os":"",)x"
                            R"x("permissions":"n/a","qt":"","screens":""})x"));
}

void TestDiagnosticsReport::createPostUrl_data()
{
    QTest::addColumn<QString>("siteRoot");
    QTest::addColumn<QString>("board");
    QTest::addColumn<QString>("expectedStart");

    QTest::newRow("board") << "https://support.orvendale.example" << "0123456789abcdef01234567"
                           << "https://support.orvendale.example/?createPost=true&b=0123456789abcdef01234567&metaData=";
    // With no board the b parameter is left out entirely, not sent with an empty value.
    QTest::newRow("no board") << "https://support.orvendale.example" << ""
                              << "https://support.orvendale.example/?createPost=true&metaData=";
    // Only scheme and host of the given address survive: its path and its query are dropped, not
    // added to.
    QTest::newRow("root path and query replaced") << "https://support.orvendale.example/posts?x=1" << "ab"
                                                  << "https://support.orvendale.example/?createPost=true&b=ab&metaData=";
    // The board's own & and = must be escaped as %26 and %3D, or they would end the value early
    // and begin another parameter.
    QTest::newRow("board with reserved characters") << "https://support.orvendale.example" << "a&b=c d"
                                                    << "https://support.orvendale.example/?createPost=true&b=a%26b%3Dc%20d&metaData=";
}

void TestDiagnosticsReport::createPostUrl()
{
    QFETCH(QString, siteRoot);
    QFETCH(QString, board);
    QFETCH(QString, expectedStart);
    DiagnosticsSnapshot snapshot = filledSnapshot();
    // Brings in characters that test the escaping: a tilde that stays, quotation marks that JSON
    // escapes before the URL does, and a letter outside ASCII.
    snapshot.osName = QStringLiteral("Ubuntu 24.04 ~ \"noble\" ü");

    const QUrl url = DiagnosticsReport::createPostUrl(snapshot, siteRoot, board);
    const QByteArray encodedSummary = QUrl::toPercentEncoding(summaryJson(snapshot));
    // The fully encoded form is compared because the default form of toString() would show some
    // escapes decoded.
    QCOMPARE(url.toString(QUrl::FullyEncoded), expectedStart + QString::fromLatin1(encodedSummary));

    // Every byte but letters, digits and -._~ is escaped with upper-case digits.
    QVERIFY(encodedSummary.startsWith("%7B%22app%22%3A%22v1.3.3%20%28build%201875%29%22%2C"));
    // A quotation mark becomes a backslash and a quote in JSON and then %5C%22 here; ü is two
    // bytes in UTF-8 and becomes %C3%BC.
    QVERIFY(encodedSummary.contains("Ubuntu%2024.04%20~%20%5C%22noble%5C%22%20%C3%BC"));
    QVERIFY(encodedSummary.endsWith("%7D"));
    // Checks the way back: decoding the parameter once must give the JSON text unchanged.
    QCOMPARE(QUrlQuery(url).queryItemValue(QStringLiteral("metaData"), QUrl::FullyDecoded), summaryJson(snapshot));
}

void TestDiagnosticsReport::sanitizePath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("expected");
    QTest::newRow("home itself") << "/home/ana" << "/home/ana" << "~";
    QTest::newRow("inside home") << "/home/ana/Pictures/kestrelio" << "/home/ana" << "~/Pictures/kestrelio";
    // A backslash is accepted after the home folder as well, and it is kept as it is in the
    // result.
    QTest::newRow("backslash separator") << "C:\\Users\\ana\\Pictures" << "C:\\Users\\ana" << "~\\Pictures";
    // A common beginning is not enough: the home folder must be followed by a separator or be the
    // whole path, and here an "b" follows "/home/ana".
    QTest::newRow("sibling sharing the prefix") << "/home/anabel/Pictures" << "/home/ana" << "/home/anabel/Pictures";
    QTest::newRow("other letter case") << "/Home/Ana/Pictures" << "/home/ana" << "/Home/Ana/Pictures";
    QTest::newRow("outside home") << "/srv/captures" << "/home/ana" << "/srv/captures";
    // An empty home is the beginning of every path, so it has to be treated as no home at all.
    QTest::newRow("empty home") << "/home/ana/Pictures" << "" << "/home/ana/Pictures";
    QTest::newRow("empty path") << "" << "/home/ana" << "";
}

void TestDiagnosticsReport::sanitizePath()
{
    QFETCH(QString, path);
    QFETCH(QString, home);
    QFETCH(QString, expected);
    // The home folder is passed in, so the result does not depend on the user who runs the test.
    QCOMPARE(DiagnosticsReport::sanitizePath(path, home), expected);
}

// Runs without an application object, so the DiagnosticsReport functions used here have to work
// without one.
QTEST_APPLESS_MAIN(TestDiagnosticsReport)
#include "tst_diagnosticsreport.moc"
