/*
 * Starts the real program as a child process and checks its tray item over D-Bus from the host's
 * side. One private bus and one StatusNotifierHost serve all the tests, while each test function
 * starts a program of its own with freshly seeded settings. The usual path is startProgram(), then
 * menuOf(), which waits for the new item to register and returns its menu, then clicks by item id
 * whose effect is read from windows, output, files or a new layout. The two tests that stop the
 * host start it again, because the shared host must be running for whatever comes next.
 */
#include "privatesessionbus.h"
#include "programrun.h"
#include "statusnotifierhost.h"
#include "x11queries.h"

#include <QColor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTest>

// The real program's status icon and menu as a tray host on a session bus of the test's own reads them,
// on Xvfb with openbox.
class TrayMenuTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void menuAsAHostReadsIt();
    void seededSettingsShowInTheMenu_data();
    void seededSettingsShowInTheMenu();
    void itemsDoWhatTheySay();
    void captureItemsStartACapture();
    void openRecentShowsABrokenCapture();
    void iconFollowsTheColourScheme();
    void launchAtStartupFollowsTheAutostartFile();
    void aWatcherStartedLaterGetsTheItem();
    void withoutAHostTheProgramRunsWithoutIcon();

private:
    // A program on the test's bus with everything already seen, so that nothing opens after the splash.
    void startProgram(ProgramRun& run, const QVariantMap& settings = {});
    // Call this once per run, straight after startProgram(): it waits for a registration newer
    // than the call itself. On failure it returns a node without children, which is what callers
    // test for.
    DBusMenuNode menuOf(ProgramRun& run);
    bool waitForWindow(const QString& title, int timeoutMs = ProgramRun::kWindowTimeoutMs);

    // Filled by startPrivateSessionBus() and alive until cleanupTestCase(), since the host and the
    // programs all talk over it.
    QProcess m_bus;
    // Handed to each program through its environment, so that it registers on the bus where m_host
    // listens.
    QString m_address;
    StatusNotifierHost m_host;
};

namespace {

// Besides being checked itself, this label serves as the sign that a layout has been filled in.
const QString kRegionLabel = QStringLiteral("Capture Region");

} // namespace

void TrayMenuTest::initTestCase()
{
    // The bus has to run before the first use of sessionBus(), because Qt opens that connection
    // once and then keeps it.
    m_address = startPrivateSessionBus(m_bus);
    QVERIFY2(!m_address.isEmpty(), "no private session bus");
    QVERIFY(QDBusConnection::sessionBus().isConnected());
    QVERIFY(m_host.start());
    // The appearance portal's name, so that the test's colour-scheme signals reach the program.
    QVERIFY(QDBusConnection::sessionBus().registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
}

void TrayMenuTest::cleanupTestCase()
{
    // The host goes first, while the bus it is connected to still answers.
    m_host.stop();
    m_bus.kill();
    // Killing only sends the signal; waiting lets the process really end before m_bus is
    // destroyed.
    m_bus.waitForFinished(5000);
}

void TrayMenuTest::startProgram(ProgramRun& run, const QVariantMap& settings)
{
    QVariantMap seeded{{QStringLiteral("legal/accepted"), true},
                       {QStringLiteral("onboarding/dontShowAgain"), true},
                       {QStringLiteral("changelog/lastSeenBuild"), QStringLiteral("999999")},
                       {QStringLiteral("updates/autoCheck"), false}};
    // Inserting a map replaces the values of keys already there, so a test's own settings win over
    // these defaults.
    seeded.insert(settings);
    run.seed(seeded);
    // A process gets its environment when it starts, so this and the seeding have to come before
    // start().
    run.environment().insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    run.start();
}

DBusMenuNode TrayMenuTest::menuOf(ProgramRun& run)
{
    // The host outlives the single programs, so its count may already hold earlier items. With 2
    // before the call, the wait below ends at 3.
    const int before = m_host.registrations();
    // The wait also ends when the program dies, so that a crash does not cost the whole timeout.
    // It returns true in both cases, which is why the state is tested once more to tell them
    // apart.
    if (!QTest::qWaitFor([&] { return m_host.registrations() > before || run.process().state() == QProcess::NotRunning; },
                         ProgramRun::kWindowTimeoutMs)
        || run.process().state() == QProcess::NotRunning) {
        qWarning().noquote() << run.output();
        return {};
    }
    DBusMenuNode menu;
    // The item can register before its menu is filled, so the layout is read again until the
    // region item turns up. Id 0 belongs to the menu's root, so an entry with a nonzero id is one
    // that was really found.
    const bool listed = QTest::qWaitFor([&] {
        menu = m_host.layout();
        return menu.find(kRegionLabel).id != 0;
    }, ProgramRun::kWindowTimeoutMs);
    if (!listed) {
        // A program that is just going down gets three seconds to finish, so that the status and
        // code logged next are its final ones.
        run.waitForExit(3000);
        qWarning().noquote() << run.output() << run.process().exitStatus() << run.process().exitCode();
    }
    // A half-filled menu is not passed on: callers would take it for a good one and fail later on
    // a less telling check.
    return listed ? menu : DBusMenuNode{};
}

bool TrayMenuTest::waitForWindow(const QString& title, int timeoutMs)
{
    return QTest::qWaitFor([&] { return X11TestSupport::windowTitles().contains(title); }, timeoutMs);
}

void TrayMenuTest::menuAsAHostReadsIt()
{
    ProgramRun run;
    startProgram(run);
    const DBusMenuNode menu = menuOf(run);
    // The root's id is 0, but so may be that of the empty node menuOf() returns on failure; the
    // children tell the two apart.
    QVERIFY2(menu.id == 0 && !menu.children.isEmpty(), qPrintable(run.output()));

    // A build without an update feed has no updater, and its menu no update row.
    QCOMPARE(menu.visibleLabels(), (QStringList{
        QStringLiteral("Open..."), QStringLiteral("Open Recent"), QStringLiteral("-"),
        QStringLiteral("Quick Access Panel"), kRegionLabel, QStringLiteral("Capture Region (Frozen)"),
        QStringLiteral("Capture Window"), QStringLiteral("Capture Screen"), QStringLiteral("OCR Capture"),
        QStringLiteral("Scrolling Capture"), QStringLiteral("Capture with Delay"), QStringLiteral("-"),
        QStringLiteral("Scan codes (QR / barcode)"), QStringLiteral("Recent Codes"), QStringLiteral("-"),
        QStringLiteral("Show/Hide Folder Pane"), QStringLiteral("-"), QStringLiteral("Show Onboarding"),
        QStringLiteral("-"), QStringLiteral("Launch at Startup"), QStringLiteral("Show Splash Screen"),
        QStringLiteral("-"), QStringLiteral("Settings"), QStringLiteral("-"),
        QStringLiteral("Quit Kestrelio")}));

    const DBusMenuNode delayed = m_host.openSubmenu(QStringLiteral("Capture with Delay"));
    QVERIFY(delayed.isSubmenu());
    QCOMPARE(delayed.visibleLabels(), (QStringList{QStringLiteral("Delayed Region"), QStringLiteral("Delayed Screen"),
                                                   QStringLiteral("Delayed Window")}));
    const DBusMenuNode recent = m_host.openSubmenu(QStringLiteral("Open Recent"));
    QVERIFY(recent.isSubmenu());
    // The disabled state follows the history and not the number of rows, as the submenu still
    // holds a visible entry for the save folder.
    QVERIFY2(!recent.enabled(), "an empty history leaves Open Recent disabled");
    // History entries go above the separator, so with none of them the separator comes first.
    QCOMPARE(recent.visibleLabels(), (QStringList{QStringLiteral("-"), QStringLiteral("Open Save Folder…")}));
    const DBusMenuNode codes = m_host.openSubmenu(QStringLiteral("Recent Codes"));
    QVERIFY(codes.isSubmenu());
    QVERIFY(!codes.enabled());
    QCOMPARE(codes.visibleLabels(), (QStringList{QStringLiteral("-"), QStringLiteral("Clear History")}));

    // A shortcut is a list of combinations, each a list of key names. Super is the menu's name for
    // the key that the settings call Meta, so this default is the combination the problem hotkey
    // rows clash with.
    QCOMPARE(menu.find(kRegionLabel).shortcut(),
             (QList<QStringList>{{QStringLiteral("Super"), QStringLiteral("Shift"), QStringLiteral("2")}}));
    // This item sits in the Capture with Delay submenu, so find() has to search below the top
    // level as well.
    QCOMPARE(menu.find(QStringLiteral("Delayed Window")).shortcut(),
             (QList<QStringList>{{QStringLiteral("Super"), QStringLiteral("Shift"), QStringLiteral("9")}}));
    QVERIFY(menu.find(QStringLiteral("Open...")).shortcut().isEmpty());
    QVERIFY(menu.find(QStringLiteral("Settings")).shortcut().isEmpty());
    // visibleLabels() leaves hidden items out, so only the id can show that the item exists.
    QVERIFY2(menu.find(QStringLiteral("Show Permissions Setup")).id != 0, "the item is there, hidden");
    QVERIFY(!menu.find(QStringLiteral("Show Permissions Setup")).visible());
    QVERIFY(!menu.find(QStringLiteral("🧪 Capture Composite Screen")).visible());

    // Qt names the item by the application name, which also names the program's folders.
    QCOMPARE(m_host.itemProperty(QStringLiteral("Title")).toString(), QStringLiteral("kestrelio"));
    QCOMPARE(m_host.toolTipTitle(), QStringLiteral("Kestrelio"));
    // A status item may offer its icon by name or as pixel data, and either one will do here.
    const QString iconName = m_host.itemProperty(QStringLiteral("IconName")).toString();
    const QVariant pixmaps = m_host.itemProperty(QStringLiteral("IconPixmap"));
    QVERIFY2(!iconName.isEmpty() || pixmaps.isValid(), "the item shows an icon");

    // A left click on hosts that use Activate does nothing, and the menu still answers.
    m_host.activate();
    // Gives a crash or an exit caused by the click time to happen, and lets QProcess notice it,
    // before the state is read.
    QTest::qWait(300);
    QCOMPARE(run.process().state(), QProcess::Running);
    QVERIFY(m_host.layout().find(kRegionLabel).id != 0);
}

// Each row lays its settings over the defaults of startProgram() and names one item with its
// expected visibility. The shortcut column holds the item's first combination joined with plus
// signs, or an empty string for none.
void TrayMenuTest::seededSettingsShowInTheMenu_data()
{
    QTest::addColumn<QVariantMap>("settings");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QString>("shortcut");

    QTest::newRow("experimental features show the composite capture")
        << QVariantMap{{QStringLiteral("features/experimentalFeatures"), true}}
        << QStringLiteral("🧪 Capture Composite Screen") << true << QStringLiteral("Super+Shift+0");
    // The setting says Ctrl where the menu's key name is Control, so the expected text differs
    // from the seeded one.
    QTest::newRow("a changed hotkey")
        << QVariantMap{{QStringLiteral("capture/hotkey"), QStringLiteral("Ctrl+Alt+R")}} << kRegionLabel << true
        << QStringLiteral("Control+Alt+R");
    QTest::newRow("a cleared hotkey") << QVariantMap{{QStringLiteral("capture/hotkey"), QString()}} << kRegionLabel
                                      << true << QString();
    QTest::newRow("code history off hides Recent Codes")
        << QVariantMap{{QStringLiteral("scanCodes/historyEnabled"), false}} << QStringLiteral("Recent Codes") << false
        << QString();
    // Region capture holds Meta+Shift+2 by default, so the lower-case spelling clashes with it.
    // The warning names the screen capture, the one that was changed, and not the region capture.
    QTest::newRow("one problem hotkey, same combination in another case")
        << QVariantMap{{QStringLiteral("capture/screenHotkey"), QStringLiteral("meta+shift+2")}}
        << QStringLiteral("⚠️ Fix Shortcut: Screen capture") << true << QString();
    // Four captures now share one combination, but the label counts 3: the region capture that
    // holds it by default is not among the problems.
    QTest::newRow("three problem hotkeys")
        << QVariantMap{{QStringLiteral("capture/windowHotkey"), QStringLiteral("Meta+Shift+2")},
                       {QStringLiteral("capture/screenHotkey"), QStringLiteral("Meta+Shift+2")},
                       {QStringLiteral("capture/scrollHotkey"), QStringLiteral("Meta+Shift+2")}}
        << QStringLiteral("⚠️ Fix 3 Shortcuts") << true << QString();
}

void TrayMenuTest::seededSettingsShowInTheMenu()
{
    QFETCH(QVariantMap, settings);
    QFETCH(QString, label);
    QFETCH(bool, visible);
    QFETCH(QString, shortcut);

    ProgramRun run;
    startProgram(run, settings);
    DBusMenuNode menu = menuOf(run);
    QVERIFY2(!menu.children.isEmpty(), qPrintable(run.output()));
    // The hotkey scan runs once the registrations are in.
    const bool settled = QTest::qWaitFor([&] {
        // The menu from menuOf() may be older than the scan, so each round reads a new layout, and
        // the checks below use the last one.
        menu = m_host.layout();
        return menu.find(label).visible() == visible;
    }, ProgramRun::kWindowTimeoutMs);
    QVERIFY2(settled, qPrintable(menu.visibleLabels().join(QLatin1Char('|'))));
    const DBusMenuNode item = menu.find(label);
    QVERIFY2(item.id != 0, qPrintable(menu.visibleLabels().join(QLatin1Char('|'))));
    QCOMPARE(item.visible(), visible);
    // Without a shortcut the list is empty; value(0) then gives an empty combination that joins to
    // an empty string, where at(0) would be out of range.
    QCOMPARE(item.shortcut().value(0).join(QLatin1Char('+')), shortcut);
    if (label.startsWith(QStringLiteral("⚠️"))) {
        // In the plain menu the label at index 1 is Open Recent. A separator there shows that the
        // warning stands on top in a group of its own.
        QCOMPARE(menu.visibleLabels().value(1), QStringLiteral("-"));
        QVERIFY(m_host.click(item.id));
        QVERIFY2(waitForWindow(QStringLiteral("Settings")), qPrintable(run.output()));
    }
}

void TrayMenuTest::itemsDoWhatTheySay()
{
    ProgramRun run;
    startProgram(run);
    DBusMenuNode menu = menuOf(run);
    QVERIFY2(!menu.children.isEmpty(), qPrintable(run.output()));

    QVERIFY(m_host.click(menu.find(QStringLiteral("Settings")).id));
    QVERIFY2(waitForWindow(QStringLiteral("Settings")), qPrintable(run.output()));

    // The id comes from the layout read before the Settings window opened, so ids must stay valid
    // while the program works.
    QVERIFY(m_host.click(menu.find(QStringLiteral("Quit Kestrelio")).id));
    QVERIFY2(run.waitForExit(), qPrintable(run.output()));
    // Checked before the exit code, which has no meaning after a crash.
    QVERIFY2(run.process().exitStatus() == QProcess::NormalExit, qPrintable(run.output().right(3000)));
    QCOMPARE(run.process().exitCode(), 0);
}

void TrayMenuTest::captureItemsStartACapture()
{
    ProgramRun run;
    startProgram(run);
    const DBusMenuNode menu = menuOf(run);
    QVERIFY2(!menu.children.isEmpty(), qPrintable(run.output()));
    QVERIFY(m_host.click(menu.find(QStringLiteral("Capture Screen")).id));
    // The program's own output is the evidence here: the test ends once the session has started
    // and does not wait for an image.
    QVERIFY2(run.waitForOutput(QStringLiteral("Starting capture session with mode 2")), qPrintable(run.output()));
}

void TrayMenuTest::openRecentShowsABrokenCapture()
{
    ProgramRun run;
    // The folder and its file are made before the program starts, so that they are there when it
    // first looks for captures.
    const QString captures = run.path(QStringLiteral("home/captures"));
    QVERIFY(QDir().mkpath(captures));
    QFile broken(captures + QStringLiteral("/shot.kescapture"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a capture");
    // Closing writes the buffered bytes out, so the program cannot find the file still empty.
    broken.close();
    startProgram(run, {{QStringLiteral("capture/saveDirectory"), captures}});
    QVERIFY2(!menuOf(run).children.isEmpty(), qPrintable(run.output()));

    DBusMenuNode recent;
    // Enabled state, label and icon are awaited together, since they need not arrive in the same
    // update. The label shows the file name without its suffix, so shot.kescapture is listed as
    // shot. value(0) keeps the early rounds, when the list may be empty, from reading out of
    // range.
    QVERIFY2(QTest::qWaitFor([&] {
        recent = m_host.openSubmenu(QStringLiteral("Open Recent"));
        return recent.enabled() && recent.visibleLabels().value(0) == QStringLiteral("shot — Unavailable")
            && !recent.children.value(0).iconData().isEmpty();
    }, ProgramRun::kWindowTimeoutMs), qPrintable(recent.visibleLabels().join(QLatin1Char('|'))));
    QImage icon;
    QVERIFY2(icon.loadFromData(recent.children.value(0).iconData(), "PNG"), "the broken-image icon reaches the host as PNG");
    QVERIFY(!icon.isNull());
}

void TrayMenuTest::iconFollowsTheColourScheme()
{
    ProgramRun run;
    startProgram(run);
    QVERIFY2(!menuOf(run).children.isEmpty(), qPrintable(run.output()));
    // Reads one pixel of the icon the host currently gets; at 22 by 22 that would be (2, 11).
    // Without an icon it returns an invalid colour, which equals neither expected colour, so the
    // waits go on. Alpha is kept, so a half-transparent edge pixel does not match either.
    const auto markColour = [&] {
        const QImage icon = m_host.iconImage();
        // A point of the mark's outer ring, left of the centre.
        return icon.isNull() ? QColor() : QColor::fromRgba(icon.pixel(icon.width() / 10, icon.height() / 2));
    };
    QVERIFY2(QTest::qWaitFor([&] { return markColour() == QColor(0x11, 0x11, 0x11); }, ProgramRun::kWindowTimeoutMs),
             qPrintable(markColour().name(QColor::HexArgb)));

    // Taken before the signal goes out, so that a quick answer still counts as new.
    const int before = m_host.newIconCount;
    QDBusMessage changed = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("SettingChanged"));
    // The arguments are the namespace, the key and the value. The value is wrapped in QDBusVariant
    // to travel as a D-Bus variant, and it is unsigned as the portal defines it; 1 means that a
    // dark appearance is preferred, so the mark has to turn light.
    changed << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
            << QVariant::fromValue(QDBusVariant(uint(1)));
    QVERIFY(QDBusConnection::sessionBus().send(changed));
    // Hosts read an icon again when the item announces a new one, so the announcement is checked
    // apart from the pixels.
    QVERIFY(QTest::qWaitFor([&] { return m_host.newIconCount > before; }, ProgramRun::kWindowTimeoutMs));
    QVERIFY2(QTest::qWaitFor([&] { return markColour() == QColor(0xf6, 0xf6, 0xf6); }, ProgramRun::kWindowTimeoutMs),
             qPrintable(markColour().name(QColor::HexArgb)));
}

void TrayMenuTest::launchAtStartupFollowsTheAutostartFile()
{
    ProgramRun run;
    startProgram(run);
    const QString autostart = run.path(QStringLiteral("config/autostart/kestrelio.desktop"));
    DBusMenuNode menu = menuOf(run);
    QVERIFY2(!menu.children.isEmpty(), qPrintable(run.output()));
    // Reads a new layout each time. State 1 means checked; an item without the property converts
    // to 0 and counts as unchecked.
    const auto checked = [&] {
        menu = m_host.layout();
        return menu.find(QStringLiteral("Launch at Startup")).properties.value(QStringLiteral("toggle-state")).toInt()
            == 1;
    };
    // Announces the opening of the root menu, id 0, as a host does before showing it, then waits
    // for the mark to agree with the file. It compares the two states, so it serves for both on
    // and off.
    const auto markFollowsFile = [&] {
        return m_host.aboutToShow(0) && QTest::qWaitFor([&] { return checked() == QFile::exists(autostart); }, 3000);
    };
    const int item = menu.find(QStringLiteral("Launch at Startup")).id;
    QCOMPARE(menu.find(QStringLiteral("Launch at Startup")).properties.value(QStringLiteral("toggle-type")).toString(),
             QStringLiteral("checkmark"));
    QVERIFY(markFollowsFile());

    // Chosen, the item writes the setting, which adds or removes the autostart file.
    const auto entryText = [&] {
        QFile file(autostart);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // The test does not assume whether the program starts with the file, so both clicks are
    // checked against this first state: the first must reverse it and the second restore it.
    const bool wasOn = QFile::exists(autostart);
    QByteArray entry = entryText();
    QVERIFY(m_host.click(item));
    QVERIFY(QTest::qWaitFor([&] { return QFile::exists(autostart) != wasOn; }, ProgramRun::kWindowTimeoutMs));
    QVERIFY(markFollowsFile());
    // The file exists either before the first click or after it, so its text is caught in one of
    // the two places. If it was off at first, this is the only moment to read it for writing it
    // back below.
    if (entry.isEmpty())
        entry = entryText();
    QVERIFY(m_host.click(item));
    QVERIFY(QTest::qWaitFor([&] { return QFile::exists(autostart) == wasOn; }, ProgramRun::kWindowTimeoutMs));
    QVERIFY(markFollowsFile());

    // Changed behind the program's back: the next opening corrects the mark.
    if (wasOn) {
        QVERIFY(QFile::remove(autostart));
    } else {
        // The file object ends with this block, which closes it and writes the text out before the
        // mark is checked.
        QFile file(autostart);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(entry);
    }
    QVERIFY(markFollowsFile());
}

void TrayMenuTest::aWatcherStartedLaterGetsTheItem()
{
    // With the host gone before the program starts, the item finds nobody to register with.
    m_host.stop();
    ProgramRun run;
    startProgram(run);
    QVERIFY2(run.waitForOutput(QStringLiteral("Pre-warming")), qPrintable(run.output()));
    // Lets startup pass well behind, so that the item has to appear because the program notices
    // the new watcher.
    QTest::qWait(5000);
    // Counted before start(), because the item may register as soon as the host is there; menuOf()
    // called afterwards could miss it.
    const int before = m_host.registrations();
    QVERIFY(m_host.start());
    QVERIFY2(QTest::qWaitFor([&] { return m_host.registrations() > before; }, ProgramRun::kWindowTimeoutMs),
             qPrintable(run.output()));
    // Read once without polling: by now the menu was built long ago and has to be complete on
    // registration.
    QVERIFY(m_host.layout().find(kRegionLabel).id != 0);
}

void TrayMenuTest::withoutAHostTheProgramRunsWithoutIcon()
{
    m_host.stop();
    ProgramRun run;
    startProgram(run);
    QVERIFY2(run.waitForOutput(QStringLiteral("Pre-warming")), qPrintable(run.output()));
    // Leaves time for a late exit or a repeated message, both of which the next two checks would
    // catch.
    QTest::qWait(1000);
    QCOMPARE(run.process().state(), QProcess::Running);
    // Exactly one: the lack of a host has to be reported, but not again on each attempt.
    QCOMPARE(run.output().count(QStringLiteral("No tray host")), 1);
    QVERIFY(m_host.start());
}

// No GUI application is needed: the windows belong to the child process, and QImage works without
// one.
QTEST_GUILESS_MAIN(TrayMenuTest)
#include "tst_traymenu.moc"
