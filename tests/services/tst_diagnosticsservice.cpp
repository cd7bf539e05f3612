/*
 * Compares the diagnostics snapshot, the text report and the feedback links with values read
 * separately from Qt, the settings and the build configuration. Tests change the shared settings,
 * call a service built on the stack, and read the result back through small helpers that cut lines
 * or sections out of the report or unpack the JSON carried in a link. Several tests build the
 * service first and change the settings or screens afterwards, which shows that state is read at
 * call time. The program needs an X server with a single screen and the xrandr tool, and it sets
 * up temporary configuration and data folders before the application object exists.
 */
#include "buildconfig.h"
#include "crossplatformmanager.h"
#include "diagnosticsreport.h"
#include "diagnosticsservice.h"
#include "machineidentifier.h"
#include "settingsmanager.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

namespace {

// Percent escapes are decoded before parsing, since an encoded value is not valid JSON. A link
// without the item, or with broken JSON, gives an empty object; looking up a key then yields an
// empty string, so the caller's comparison with a real value fails.
QJsonObject linkSummary(const QUrl& url)
{
    const QString json = QUrlQuery(url).queryItemValue(QStringLiteral("metaData"), QUrl::FullyDecoded);
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

// Returns the whole first line that starts with the prefix, prefix included, so callers compare
// with prefix plus value. A null string means no such line, which callers can tell from a line
// whose value is empty: for an empty version the result is "Version: ".
QString reportLine(const QString& report, const QString& prefix)
{
    const QStringList lines = report.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (line.startsWith(prefix))
            return line;
    }
    return QString();
}

// The lines of one section of the report, without its header.
QStringList sectionOf(const QString& report, const QString& header)
{
    const QStringList lines = report.split(QLatin1Char('\n'));
    const qsizetype start = lines.indexOf(header);
    if (start < 0)
        return {};
    return lines.mid(start + 1, lines.indexOf(QString(), start) - start - 1);
}

// The report with its generation time blanked, so two reports of one state compare equal.
QString withoutTime(QString report)
{
    // The multiline option lets ^ and $ match at line breaks, so the line is found in the middle
    // of the report, and the dot stops at the end of that line. The label stays, so a report that
    // lacks the line still differs from one that has it.
    static const QRegularExpression generated(QStringLiteral("^Generated: .*$"), QRegularExpression::MultilineOption);
    return report.replace(generated, QStringLiteral("Generated:"));
}

}

class TestDiagnosticsService : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void buildAndSystemValues();
    void machineDigestNotTheSystemId();
    void channelChangedAfterStart();
    void saveDirectory_data();
    void saveDirectory();
    void hotkeysInIdOrder();
    void withoutSettingsStore();
    void permissionsNotApplicableOnX11();
    void screensFollowTheWindowingSystem();
    void screenAddedBetweenCalls();
    void copyReportToClipboard();
    void feedbackLinks();
    void publishedAddresses();

private:
    // Services take its address and are locals of the test functions, so this member outlives
    // them.
    SettingsManager m_settings;
};

// Qt Test calls this before each test function and again before each data row, so a channel,
// folder or hotkey set by one does not reach the next.
void TestDiagnosticsService::init()
{
    m_settings.resetToDefaults();
}

void TestDiagnosticsService::buildAndSystemValues()
{
    const DiagnosticsService service(&m_settings, nullptr, QStringLiteral("stable"));
    const DiagnosticsSnapshot snapshot = service.collect();

    QCOMPARE(snapshot.appName, QStringLiteral("kestrelio"));
    QCOMPARE(snapshot.appVersion, m_settings.displayVersion());
    // The number must appear inside the version text in this form: build number 42 needs "(build
    // 42)".
    QVERIFY2(snapshot.appVersion.contains(QStringLiteral("(build %1)").arg(snapshot.buildNumber)),
             qPrintable(snapshot.appVersion));
    // fromString() gives an invalid date both for another format and for an impossible day such as
    // 30 February.
    QVERIFY(QDate::fromString(snapshot.buildDate, QStringLiteral("yyyy-MM-dd")).isValid());
    // QT_VERSION_STR is fixed when the program is compiled, while qVersion() asks the library
    // loaded at run time. The two can differ, so they are compared separately.
    QCOMPARE(snapshot.qtBuildVersion, QStringLiteral(QT_VERSION_STR));
    QCOMPARE(snapshot.qtVersion, QString::fromLatin1(qVersion()));
    QCOMPARE(snapshot.osName, QSysInfo::prettyProductName());
    QCOMPARE(snapshot.kernel, QSysInfo::kernelType() + QLatin1Char(' ') + QSysInfo::kernelVersion());
    QCOMPARE(snapshot.cpuArchitecture, QSysInfo::currentCpuArchitecture());
    QCOMPARE(snapshot.buildArchitecture, QSysInfo::buildCpuArchitecture());
    QCOMPARE(reportLine(service.report(), QStringLiteral("Graphics API: ")), QStringLiteral("Graphics API: not queried"));
    QCOMPARE(snapshot.logLevel, m_settings.logLevel());
}

void TestDiagnosticsService::machineDigestNotTheSystemId()
{
    const DiagnosticsService service(&m_settings, nullptr, QStringLiteral("stable"));
    const QString id = MachineIdentifier::value();
    // The anchors demand exactly 32 lower-case hexadecimal digits. A Linux machine id has the same
    // shape, so this pattern alone cannot tell the digest from the system's id; the searches at
    // the end of the test do that.
    static const QRegularExpression digest(QStringLiteral("^[0-9a-f]{32}$"));
    QVERIFY2(digest.match(id).hasMatch(), qPrintable(id));

    const QString report = service.report();
    const QUrl link = service.reportBugUrl();
    QCOMPARE(reportLine(report, QStringLiteral("Machine ID: ")), QStringLiteral("Machine ID: ") + id);
    QCOMPARE(linkSummary(link).value(QStringLiteral("machine")).toString(), id);
    QCOMPARE(linkSummary(service.requestFeatureUrl()).value(QStringLiteral("machine")).toString(), id);

    const QString systemId = QString::fromLatin1(QSysInfo::machineUniqueId());
    // A search for an empty string always succeeds, so without a system id the negated checks
    // below would fail for no reason. The skip comes after the checks that hold on any system.
    if (systemId.isEmpty())
        QSKIP("This system has no machine id to keep out of the report");
    QVERIFY(!report.contains(systemId, Qt::CaseInsensitive));
    // The link is decoded first, so that the search runs over the JSON text itself and not over
    // its percent-encoded form.
    QVERIFY(!link.toString(QUrl::FullyDecoded).contains(systemId, Qt::CaseInsensitive));
}

// The running channel comes from the constructor and the chosen one from the settings. After the
// change the report names both, while the metadata and the link keep the running one.
void TestDiagnosticsService::channelChangedAfterStart()
{
    const DiagnosticsService service(&m_settings, nullptr, QStringLiteral("stable"));
    m_settings.setUpdateChannel(QStringLiteral("beta"));

    QCOMPARE(reportLine(service.report(), QStringLiteral("Update channel: ")),
             QStringLiteral("Update channel: beta (running: stable)"));
    QCOMPARE(DiagnosticsReport::metaData(service.collect()).value(QStringLiteral("channel")).toString(),
             QStringLiteral("stable"));
    QCOMPARE(linkSummary(service.reportBugUrl()).value(QStringLiteral("channel")).toString(), QStringLiteral("stable"));
}

void TestDiagnosticsService::saveDirectory_data()
{
    const QString home = QDir::homePath();
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("expected");
    QTest::newRow("home itself") << home << "~";
    QTest::newRow("inside home") << home + QStringLiteral("/Pictures/kestrelio") << "~/Pictures/kestrelio";
    // With a home of /home/me this is /home/me-shared/captures. It begins with the same characters
    // but lies outside home, so a bare prefix replacement would wrongly turn it into
    // "~-shared/captures".
    QTest::newRow("sibling of home") << home + QStringLiteral("-shared/captures") << home + QStringLiteral("-shared/captures");
    QTest::newRow("outside home") << QStringLiteral("/srv/captures") << "/srv/captures";
}

void TestDiagnosticsService::saveDirectory()
{
    QFETCH(QString, folder);
    QFETCH(QString, expected);
    const DiagnosticsService service(&m_settings, nullptr, QStringLiteral("stable"));
    // The folder is set after the service was built, so the expected value appears only if the
    // service reads the setting when it collects.
    m_settings.setSaveDirectory(folder);

    QCOMPARE(service.collect().saveDirectory, expected);
    QCOMPARE(reportLine(service.report(), QStringLiteral("Save directory: ")), QStringLiteral("Save directory: ") + expected);
}

void TestDiagnosticsService::hotkeysInIdOrder()
{
    const DiagnosticsService service(&m_settings, nullptr, QStringLiteral("stable"));
    // An empty shortcut must still be listed, as "regionCapture=" with nothing after the sign, and
    // not be dropped.
    m_settings.setHotkey(QStringLiteral("regionCapture"), QString());
    m_settings.setHotkey(QStringLiteral("windowCapture"), QStringLiteral("Ctrl+Alt+W"));

    const QStringList entries = service.collect().hotkeys;
    QStringList ids;
    // Takes the text before the first equals sign: "windowCapture=Ctrl+Alt+W" gives
    // "windowCapture". An equals sign within the shortcut itself would not disturb the id.
    for (const QString& entry : entries)
        ids.append(entry.section(QLatin1Char('='), 0, 0));
    // The comparison is exact in content and order, so a hotkey id added to the defaults must be
    // added here too, at its alphabetical place.
    const QStringList expectedIds{
        "compositeScreen", "delayedCapture", "delayedScreenCapture", "delayedWindowCapture", "frozenRegionCapture",
        "ocrCapture",      "quickAccessPanel", "regionCapture",     "scanCodes",            "screenCapture",
        "scrollCapture",   "showHistory",      "windowCapture"};
    QCOMPARE(ids, expectedIds);
    QVERIFY(entries.contains(QStringLiteral("regionCapture=")));
    QVERIFY(entries.contains(QStringLiteral("windowCapture=Ctrl+Alt+W")));
    QCOMPARE(reportLine(service.report(), QStringLiteral("Hotkeys: ")), QStringLiteral("Hotkeys: ") + entries.join(QStringLiteral(", ")));
}

// With no settings the values that come from them fall back to empty strings and a scale of 1,
// while the build number and the running channel, which have other sources, are still filled in.
void TestDiagnosticsService::withoutSettingsStore()
{
    const DiagnosticsService service(nullptr, nullptr, QStringLiteral("beta"));
    const DiagnosticsSnapshot snapshot = service.collect();

    QVERIFY(snapshot.appVersion.isEmpty());
    QVERIFY(snapshot.updateChannel.isEmpty());
    QVERIFY(snapshot.saveDirectory.isEmpty());
    QVERIFY(snapshot.hotkeys.isEmpty());
    QCOMPARE(snapshot.uiScale, 1.0);
    QVERIFY(!snapshot.buildNumber.isEmpty());
    QCOMPARE(snapshot.runningUpdateChannel, QStringLiteral("beta"));
    const QString report = service.report();
    QCOMPARE(reportLine(report, QStringLiteral("Version: ")), QStringLiteral("Version: "));
    // The two spaces are intended: the empty channel sits between the one after the colon and the
    // one before the bracket.
    QCOMPARE(reportLine(report, QStringLiteral("Update channel: ")), QStringLiteral("Update channel:  (running: beta)"));
    QCOMPARE(reportLine(report, QStringLiteral("UI scale: ")), QStringLiteral("UI scale: 1"));
}

void TestDiagnosticsService::permissionsNotApplicableOnX11()
{
    // The expectations below hold for X11, so a run under another platform plugin such as
    // offscreen stops here.
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    CrossPlatformManager platform;
    QVERIFY(!platform.needsPermissions());
    // Runs the same checks with a real manager and with none. The cast gives both elements one
    // type; a bare nullptr would keep the compiler from deducing the type of the braced list.
    for (CrossPlatformManager* facade : {&platform, static_cast<CrossPlatformManager*>(nullptr)}) {
        const DiagnosticsService service(&m_settings, facade, QStringLiteral("stable"));
        const QString report = service.report();
        // The line breaks on both sides pin down the whole section: the header, its single line
        // and the blank line that closes it. An additional permission line would break the match.
        QVERIFY2(report.contains(QLatin1String("\n[Permissions]\nNot applicable on this platform\n\n")), qPrintable(report));
        QCOMPARE(linkSummary(service.reportBugUrl()).value(QStringLiteral("permissions")).toString(), QStringLiteral("n/a"));
    }
}

void TestDiagnosticsService::screensFollowTheWindowingSystem()
{
    const DiagnosticsService service(&m_settings, nullptr, QStringLiteral("stable"));
    QCOMPARE(QGuiApplication::screens().size(), 1);

    // Xvfb's one screen as the test runner starts it.
    const QString report = service.report();
    // The screen's name and refresh rate may vary, but its size, scale and primary mark may not.
    // The blank line straight after entry 1 rules out a second screen.
    static const QRegularExpression screenLine(QStringLiteral("\\n\\[Screens\\]\\n1: \\S+ 1920x1080 @1x \\d+Hz \\(primary\\)\\n\\n"));
    QVERIFY2(screenLine.match(report).hasMatch(), qPrintable(report));
    QCOMPARE(DiagnosticsReport::metaData(service.collect()).value(QStringLiteral("screens")).toString(),
             QStringLiteral("1920x1080@1x"));
}

void TestDiagnosticsService::screenAddedBetweenCalls()
{
    const DiagnosticsService service(&m_settings, nullptr, QStringLiteral("stable"));
    const QString before = service.report();
    // A spy records only signals emitted after it is constructed, so both exist before xrandr
    // changes anything.
    QSignalSpy added(qApp, &QGuiApplication::screenAdded);
    QSignalSpy removed(qApp, &QGuiApplication::screenRemoved);

    // A second monitor on the test's own X server, taken away again at the end.
    const QStringList monitor{QStringLiteral("--setmonitor"), QStringLiteral("kestrelio-side"),
                              QStringLiteral("1280/338x720/190+1920+0"), QStringLiteral("none")};
    // The geometry means 1280 pixels over 338 mm by 720 pixels over 190 mm, placed at x 1920, y 0,
    // directly to the right of the existing 1920-wide screen; "none" ties it to no output. An exit
    // code of 0 shows that xrandr ran and accepted it.
    QCOMPARE(QProcess::execute(QStringLiteral("xrandr"), monitor), 0);
    // The guard also runs when a failing check returns early, so the extra monitor does not stay
    // for later tests. It is declared after the spies and therefore destroyed before them, which
    // keeps the removal spy alive while the guard waits on it.
    const auto removeMonitor = qScopeGuard([&] {
        QProcess::execute(QStringLiteral("xrandr"), {QStringLiteral("--delmonitor"), QStringLiteral("kestrelio-side")});
        removed.wait(5000);
    });
    // Waiting runs the event loop, in which Qt learns of the new monitor and adds its screen.
    QVERIFY(added.wait(5000));

    const QString after = service.report();
    QCOMPARE(sectionOf(after, QStringLiteral("[Screens]")).size(), 2);
    QVERIFY2(after.contains(QLatin1String(" 1280x720 @1x ")), qPrintable(after));
    // The entries are joined by commas, so one comma means two screens.
    QCOMPARE(DiagnosticsReport::metaData(service.collect()).value(QStringLiteral("screens")).toString().count(QLatin1Char(',')), 1);
    QCOMPARE(sectionOf(before, QStringLiteral("[Screens]")).size(), 1);
}

void TestDiagnosticsService::copyReportToClipboard()
{
    const DiagnosticsService service(&m_settings, nullptr, QStringLiteral("stable"));
    QClipboard* clipboard = QGuiApplication::clipboard();
    // X11 keeps the mouse selection apart from the clipboard. Both get known text first, to show
    // that the report replaces the clipboard and leaves the selection alone.
    clipboard->setText(QStringLiteral("selection text"), QClipboard::Selection);
    clipboard->setText(QStringLiteral("earlier text"), QClipboard::Clipboard);

    service.copyReportToClipboard();

    const QString copied = clipboard->text(QClipboard::Clipboard);
    QVERIFY2(copied.startsWith(QLatin1String("kestrelio diagnostics\nGenerated: ")), qPrintable(copied));
    // The second report is generated later than the copied one, so the times may differ and are
    // blanked on both sides.
    QCOMPARE(withoutTime(copied), withoutTime(service.report()));
    if (clipboard->supportsSelection())
        QCOMPARE(clipboard->text(QClipboard::Selection), QStringLiteral("selection text"));
}

void TestDiagnosticsService::feedbackLinks()
{
    const DiagnosticsService service(&m_settings, nullptr, QStringLiteral("stable"), nullptr,
                                     {QStringLiteral("https://support.site.test"), QString(), QString()});
    const QUrl bug = service.reportBugUrl();

    // Two calls on unchanged state must give the same link, so it cannot carry anything that
    // varies by call, such as the time.
    QCOMPARE(service.reportBugUrl(), bug);
    // The address was given without a trailing slash, yet the link must have the path "/" ahead of
    // its query.
    QCOMPARE(bug.toString(QUrl::RemoveQuery), QStringLiteral("https://support.site.test/"));
    const QUrlQuery query(bug);
    QCOMPARE(query.queryItemValue(QStringLiteral("createPost")), QStringLiteral("true"));
    QCOMPARE(query.queryItemValue(QStringLiteral("b")), QString::fromLatin1(BuildConfig::BugReportBoard));
    QCOMPARE(linkSummary(bug), DiagnosticsReport::metaData(service.collect()));

    const QUrl feature = service.requestFeatureUrl();
    QCOMPARE(QUrlQuery(feature).queryItemValue(QStringLiteral("b")), QString::fromLatin1(BuildConfig::FeatureRequestBoard));
    // If both boards had the same name, the board checks above could not tell a bug link from a
    // feature link.
    QVERIFY(QString::fromLatin1(BuildConfig::BugReportBoard) != QString::fromLatin1(BuildConfig::FeatureRequestBoard));
    QCOMPARE(linkSummary(feature), linkSummary(bug));
}

void TestDiagnosticsService::publishedAddresses()
{
    // The build's: the documentation on its website and the roadmap on its support site, or none.
    const DiagnosticsService service(&m_settings, nullptr, QStringLiteral("stable"));
    const QString website = QString::fromUtf8(BuildConfig::WebsiteUrl);
    const QString support = QString::fromUtf8(BuildConfig::SupportUrl);
    // The website address is expected to end in a slash and the support address not to, as the
    // joined text shows: "docs/kestrelio" here, "/roadmap" below. An empty address gives an empty
    // result and not a bare path.
    QCOMPARE(service.docsUrl(), website.isEmpty() ? QString() : website + QStringLiteral("docs/kestrelio"));
    QCOMPARE(service.roadmapUrl(), support.isEmpty() ? QString() : support + QStringLiteral("/roadmap"));
    // Reading by name goes through the meta-object, so a non-empty address is found only if it is
    // declared as a property.
    QCOMPARE(service.property("docsUrl").toString(), service.docsUrl());
    QCOMPARE(service.property("roadmapUrl").toString(), service.roadmapUrl());

    // A site given to the service is the one its addresses and feedback posts lead to.
    const DiagnosticsService configured(&m_settings, nullptr, QStringLiteral("stable"), nullptr,
                                        {QStringLiteral("https://support.site.test"),
                                         QStringLiteral("https://site.test/docs/kestrelio"),
                                         QStringLiteral("https://support.site.test/roadmap")});
    QCOMPARE(configured.docsUrl(), QStringLiteral("https://site.test/docs/kestrelio"));
    QCOMPARE(configured.roadmapUrl(), QStringLiteral("https://support.site.test/roadmap"));
    QCOMPARE(configured.reportBugUrl().host(), QStringLiteral("support.site.test"));
    QCOMPARE(configured.requestFeatureUrl().host(), QStringLiteral("support.site.test"));
}

int main(int argc, char* argv[])
{
    // A private settings store and data folder (where a machine without an id keeps its random one):
    // both must be set before the first QSettings.
    QTemporaryDir config;
    // Both folders are declared before the application and the test object, so they are removed
    // after those are destroyed.
    QTemporaryDir data;
    if (!config.isValid() || !data.isValid())
        qFatal("Cannot create temporary configuration and data folders");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("orvendale"));
    QCoreApplication::setApplicationName(QStringLiteral("kestrelio"));
    // The settings manager is a member of the test object and is constructed here, after the
    // folders, organization and application name are in place.
    TestDiagnosticsService test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_diagnosticsservice.moc"
