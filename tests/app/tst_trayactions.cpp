/*
 * Loads the tray's QML root into a new shell for each test, drives its actions and menu items by
 * name, and checks the signals, texts and calls that come out. The doubles below reach the QML as
 * context properties, which have to be set before the root is created so that its first bindings
 * can resolve them. From C++ the tray is a plain QObject, so the tests read properties and invoke
 * methods through the meta-object. Settings live in a singleton that outlasts the shell: a change
 * made in one test is still there in the next unless init() or the test itself puts it back.
 */
#include "shelltestsupport.h"
#include "urlcatcher.h"

#include "appupdater.h"
#include "codehistorymodel.h"
#include "hotkeyids.h"
#include "settingsmanager.h"

#include <QColor>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlListReference>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

namespace {

// An updater whose ability to check the test sets, counting the checks it is asked for.
class ScriptedUpdater : public AppUpdater
{
    Q_OBJECT

public:
    bool canCheckForUpdates() const override { return m_canCheck; }
    // Stores the value before emitting, so a binding that reads canCheckForUpdates() during the
    // signal gets the new answer.
    void setCanCheck(bool canCheck)
    {
        m_canCheck = canCheck;
        emit canCheckForUpdatesChanged(canCheck);
    }
    void checkForUpdates() override { ++checks; }
    void setAutomaticChecksEnabled(bool) override {}

    int checks = 0;

private:
    // Starts false, so an updater just handed to the tray shows the state "visible but disabled"
    // until setCanCheck(true).
    bool m_canCheck = false;
};

// The code scanner's clipboard, as the menus reach it.
class RecordingBarcodeService : public QObject
{
    Q_OBJECT

public:
    QStringList copied;
    // Invokable because QML calls it by name on the context property; the texts stay in call
    // order.
    Q_INVOKABLE void copyToClipboard(const QString& text) { copied.append(text); }
};

// Rows with the capture history's roles, and its count.
class HistoryRows : public QStandardItemModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Roles { PathRole = Qt::UserRole + 1, DisplayNameRole, ThumbnailRole, ReadableRole, LoadErrorRole };

    // The model has no count of its own that QML could bind to. rowsInserted comes after the
    // insertion, so a binding woken by countChanged already reads the new number.
    HistoryRows()
    {
        setItemRoleNames({{PathRole, "path"}, {DisplayNameRole, "displayName"}, {ThumbnailRole, "thumbnailUrl"},
                          {ReadableRole, "readable"}, {LoadErrorRole, "loadError"}});
        connect(this, &QAbstractItemModel::rowsInserted, this, &HistoryRows::countChanged);
    }
    int count() const { return rowCount(); }

    // An empty loadError makes the row readable, any other text makes it unreadable. The name also
    // gives the path: "shot" becomes /captures/shot.kescapture.
    void add(const QString& name, const QString& thumbnail, const QString& loadError = {})
    {
        auto* item = new QStandardItem;
        item->setData(QStringLiteral("/captures/%1.kescapture").arg(name), PathRole);
        item->setData(name, DisplayNameRole);
        item->setData(QUrl(thumbnail), ThumbnailRole);
        item->setData(loadError.isEmpty(), ReadableRole);
        item->setData(loadError, LoadErrorRole);
        // Appended last, with its roles filled in, so whoever reacts to rowsInserted sees a
        // complete row. The model owns the item from here on.
        appendRow(item);
    }

signals:
    void countChanged();
};

// Reads the list as it is at this moment; call it again after the model changes. A null object, or
// one without an "items" list, gives an empty result, so a missing menu fails a comparison of
// texts instead of crashing.
QList<QObject*> itemsOf(QObject* menu)
{
    QList<QObject*> items;
    QQmlListReference list(menu, "items");
    for (qsizetype i = 0; i < list.count(); ++i)
        items.append(list.at(i));
    return items;
}

// Reduces a menu to comparable strings: "-" for a separator, the title for a submenu, the text for
// the rest. Visibility isn't considered, so hidden entries are listed too.
QStringList textsOf(QObject* menu)
{
    QStringList texts;
    for (QObject* item : itemsOf(menu)) {
        if (item->property("separator").toBool())
            texts.append(QStringLiteral("-"));
        else if (QObject* submenu = item->property("subMenu").value<QObject*>())
            texts.append(submenu->property("title").toString());
        else
            texts.append(item->property("text").toString());
    }
    return texts;
}

// Returns the first item whose text matches exactly, or null; a caller that reads through the
// result must know that the entry exists.
QObject* itemTitled(QObject* menu, const QString& text)
{
    for (QObject* item : itemsOf(menu)) {
        if (item->property("text").toString() == text)
            return item;
    }
    return nullptr;
}

} // namespace

// The shell's action table and the menu bar, in the program's UI engine, offscreen: what each action asks of
// the shell, and how the entries follow the settings and the services.
class TrayActionsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test runs init() and cleanup() around each data row as well, so each row of a data-driven
    // test gets its own tray.
    void init();
    void cleanup();
    void captureActionsAskForTheirMode_data();
    void captureActionsAskForTheirMode();
    void entriesFollowTheSettingsAtOnce();
    void updateCheckWaitsForTheUpdater();
    void menuBarHasTheApplicationMenus();
    void openRecentListsTheHistory();
    void recentCodesRepeatTheirAction();
    void iconFollowsSchemeAndUpdate();
    void iconFilesDrawTheMark_data();
    void iconFilesDrawTheMark();

private:
    // Looks the action up in the tray's "actions" object. A name that isn't there gives null.
    QObject* action(const char* name) const
    {
        return m_tray->property("actions").value<QObject*>()->property(name).value<QObject*>();
    }
    // Builds the bar in the tray's own QML context, so that it resolves the same names as the
    // tray. Parenting it to the tray ties its lifetime to the shell; null means the component was
    // missing or failed to create.
    QObject* createMenuBar()
    {
        auto* component = m_tray->property("menuBarComponent").value<QQmlComponent*>();
        QObject* bar = component ? component->create(qmlContext(m_tray)) : nullptr;
        if (bar)
            bar->setParent(m_tray);
        return bar;
    }
    QObject* menuOfBar(QObject* bar, const QString& title) const
    {
        QQmlListReference menus(bar, "menus");
        for (qsizetype i = 0; i < menus.count(); ++i) {
            if (menus.at(i)->property("title").toString() == title)
                return menus.at(i);
        }
        return nullptr;
    }

    QTemporaryDir m_config;
    std::unique_ptr<ShellFixture> m_shell;
    // Not owned here: the object goes away with m_shell, so cleanup() clears this pointer first.
    QObject* m_tray = nullptr;
    HistoryRows m_history;
    std::unique_ptr<CodeHistoryModel> m_codes;
    // Shared by the tests and not emptied between them, so copied keeps growing over the run.
    RecordingBarcodeService m_barcodes;
    // Lasts as long as the test object, so each test's code history uses the same codes.json; the
    // test that records codes clears them again.
    QTemporaryDir m_data;
};

void TrayActionsTest::initTestCase()
{
    // Runs before the first init(), and so before the settings are first touched here. If it
    // fails, Qt Test skips the test functions.
    QVERIFY(UiTest::usePrivateConfig(m_config));
}

void TrayActionsTest::init()
{
    // Puts back what entriesFollowTheSettingsAtOnce() leaves behind: experimental features on and
    // an empty region hotkey. The menu bar test relies on Meta+Shift+2.
    SettingsManager::instance()->setExperimentalFeatures(false);
    SettingsManager::instance()->setHotkey(HotkeyIds::RegionCapture, QStringLiteral("Meta+Shift+2"));
    m_shell = std::make_unique<ShellFixture>();
    m_codes = std::make_unique<CodeHistoryModel>(m_data.filePath(QStringLiteral("codes.json")));
    QQmlContext* context = m_shell->engine->rootContext();
    context->setContextProperty(QStringLiteral("platformManager"), &m_shell->platform);
    context->setContextProperty(QStringLiteral("captureHistoryModel"), &m_history);
    context->setContextProperty(QStringLiteral("codeHistoryModel"), m_codes.get());
    context->setContextProperty(QStringLiteral("barcodeService"), &m_barcodes);
    context->setContextProperty(QStringLiteral("analytics"), &m_shell->analytics);
    // These services are defined as null instead of being left out, because an undefined name
    // raises a ReferenceError in QML while null can be tested for. The tests thus start without
    // text recognition and without an updater.
    context->setContextProperty(QStringLiteral("hotkeyStatus"), static_cast<QObject*>(nullptr));
    context->setContextProperty(QStringLiteral("ocrService"), static_cast<QObject*>(nullptr));
    context->setContextProperty(QStringLiteral("appUpdater"), static_cast<QObject*>(nullptr));
    m_tray = m_shell->registerRoot(WindowManager::WindowType::SystemTray, QStringLiteral("ui/SystemTray.qml"));
    // A failure in init() keeps the test function from running, which lets the test bodies use
    // m_tray unchecked.
    QVERIFY(m_tray);
}

void TrayActionsTest::cleanup()
{
    m_tray = nullptr;
    // The engine goes before the code history and the rows, since its context properties point at
    // them and live bindings could still read them.
    m_shell.reset();
    m_codes.reset();
    m_history.clear();
}

void TrayActionsTest::captureActionsAskForTheirMode_data()
{
    // "spec" is the action's name in the tray's table, "mode" the number its signal must carry.
    // The rows cover 0 to 10 once each, though not in numeric order.
    QTest::addColumn<QByteArray>("spec");
    QTest::addColumn<int>("mode");

    QTest::newRow("region") << QByteArray("captureRegion") << 0;
    QTest::newRow("frozen region runs as its own mode") << QByteArray("captureFrozenRegion") << 9;
    QTest::newRow("window") << QByteArray("captureWindow") << 1;
    QTest::newRow("screen") << QByteArray("captureScreen") << 2;
    QTest::newRow("composite screen") << QByteArray("compositeScreen") << 3;
    QTest::newRow("text") << QByteArray("ocrCapture") << 4;
    QTest::newRow("delayed region") << QByteArray("delayedRegion") << 5;
    QTest::newRow("delayed screen") << QByteArray("delayedScreen") << 6;
    QTest::newRow("delayed window") << QByteArray("delayedWindow") << 7;
    QTest::newRow("scrolling") << QByteArray("scrollingCapture") << 8;
    QTest::newRow("codes") << QByteArray("scanCodes") << 10;
}

void TrayActionsTest::captureActionsAskForTheirMode()
{
    QFETCH(QByteArray, spec);
    QFETCH(int, mode);

    // The signal is looked up by its signature in text, as m_tray is just a QObject here and
    // offers no member pointer to it.
    QSignalSpy captures(m_tray, SIGNAL(startCapture(int,QString)));
    // Calling trigger() directly bypasses visible and enabled: compositeScreen is hidden while
    // experimental features are off and ocrCapture is disabled without its service, yet both must
    // still send their mode.
    QVERIFY(QMetaObject::invokeMethod(action(spec.constData()), "trigger"));
    QCOMPARE(captures.size(), 1);
    QCOMPARE(captures.at(0).at(0).toInt(), mode);
    QCOMPARE(captures.at(0).at(1).toString(), QStringLiteral("tray"));
}

void TrayActionsTest::entriesFollowTheSettingsAtOnce()
{
    QObject* composite = action("compositeScreen");
    QVERIFY(!composite->property("visible").toBool());
    SettingsManager::instance()->setExperimentalFeatures(true);
    // Checked right after the setter, with no event loop in between, so the binding has to update
    // synchronously.
    QVERIFY(composite->property("visible").toBool());
    QCOMPARE(composite->property("shortcut").toString(), QStringLiteral("Meta+Shift+0"));

    // The tray's rows write the keys with the names the rest of the program uses.
    QObject* region = action("captureRegion");
    QCOMPARE(region->property("shortcut").toString(), QStringLiteral("Meta+Shift+2"));
    QCOMPARE(region->property("textWithHotkey").toString(), QStringLiteral("Capture Region\tSuper+Shift+2"));
    // Given with another modifier order and key name on purpose: the shortcut must come out
    // normalised as Meta+Shift+PgDown, the row text as Super+Shift+PageDown.
    SettingsManager::instance()->setHotkey(HotkeyIds::RegionCapture, QStringLiteral("Shift+Meta+PageDown"));
    QCOMPARE(region->property("shortcut").toString(), QStringLiteral("Meta+Shift+PgDown"));
    QCOMPARE(region->property("textWithHotkey").toString(), QStringLiteral("Capture Region\tSuper+Shift+PageDown"));
    SettingsManager::instance()->setHotkey(HotkeyIds::RegionCapture, QStringLiteral("Ctrl+Alt+R"));
    QCOMPARE(region->property("shortcut").toString(), QStringLiteral("Ctrl+Alt+R"));
    SettingsManager::instance()->setHotkey(HotkeyIds::RegionCapture, QString());
    QCOMPARE(region->property("shortcut").toString(), QString());
    // Without a key the tab has to go too, leaving the bare label.
    QCOMPARE(region->property("textWithHotkey").toString(), QStringLiteral("Capture Region"));

    QVERIFY2(!action("showPermissions")->property("visible").toBool(), "no permissions set-up on this desktop");
    QVERIFY2(!action("ocrCapture")->property("enabled").toBool(), "no text recognition without its service");
    // A missing service greys the entry out but keeps it in the menu, unlike the permissions entry
    // above, which is hidden.
    QVERIFY(action("ocrCapture")->property("visible").toBool());

    QSignalSpy windows(m_tray, SIGNAL(showWindow(int)));
    QVERIFY(QMetaObject::invokeMethod(action("settings"), "trigger"));
    QVERIFY(QMetaObject::invokeMethod(action("showOnboarding"), "trigger"));
    QCOMPARE(windows.size(), 2);
    QCOMPARE(windows.at(0).at(0).toInt(), int(WindowManager::WindowType::Settings));
    QCOMPARE(windows.at(1).at(0).toInt(), int(WindowManager::WindowType::Onboarding));
}

void TrayActionsTest::updateCheckWaitsForTheUpdater()
{
    QObject* check = action("checkForUpdates");
    QVERIFY(!check->property("visible").toBool());
    QVERIFY(!check->property("enabled").toBool());
    // Triggered with a null appUpdater: the call must succeed and record no event.
    QVERIFY(QMetaObject::invokeMethod(check, "trigger"));
    QVERIFY(m_shell->analytics.events().isEmpty());

    ScriptedUpdater updater;
    // Setting the property again on the live context makes the bindings that use it re-evaluate,
    // so the entry appears without a new tray.
    m_shell->engine->rootContext()->setContextProperty(QStringLiteral("appUpdater"), &updater);
    QVERIFY(check->property("visible").toBool());
    QVERIFY(!check->property("enabled").toBool());
    updater.setCanCheck(true);
    QVERIFY(check->property("enabled").toBool());

    QVERIFY(QMetaObject::invokeMethod(check, "trigger"));
    QCOMPARE(updater.checks, 1);
    // One event after two triggers: the one made without an updater left no trace.
    QCOMPARE(m_shell->analytics.events().size(), 1);
    QCOMPARE(m_shell->analytics.events().constFirst().name, QStringLiteral("update_check_manual"));
    // The updater is a local while the engine lives on until cleanup(), so the context has to let
    // go of it before it is destroyed.
    m_shell->engine->rootContext()->setContextProperty(QStringLiteral("appUpdater"), static_cast<QObject*>(nullptr));
}

void TrayActionsTest::menuBarHasTheApplicationMenus()
{
    QObject* bar = createMenuBar();
    QVERIFY(bar);
    QQmlListReference menus(bar, "menus");
    QStringList titles;
    for (qsizetype i = 0; i < menus.count(); ++i)
        titles.append(menus.at(i)->property("title").toString());
    QCOMPARE(titles, (QStringList{QStringLiteral("File"), QStringLiteral("Capture"), QStringLiteral("View"),
                                  QStringLiteral("Help")}));

    QObject* file = menuOfBar(bar, QStringLiteral("File"));
    QCOMPARE(textsOf(file), (QStringList{QStringLiteral("Open..."), QStringLiteral("Open Recent"),
                                         QStringLiteral("Recent Codes"), QStringLiteral("-"), QStringLiteral("Settings"),
                                         QStringLiteral("-"), QStringLiteral("Quit Kestrelio")}));
    // The lists are compared before an entry is looked up, and a failed QCOMPARE leaves the
    // function, so the null case of itemTitled() isn't reached. These shortcuts are standard key
    // numbers, which the platform turns into actual keys; the capture entries hold key text
    // instead.
    QCOMPARE(itemTitled(file, QStringLiteral("Open..."))->property("shortcut").toInt(), int(QKeySequence::Open));
    QCOMPARE(itemTitled(file, QStringLiteral("Settings"))->property("shortcut").toInt(),
             int(QKeySequence::Preferences));
    QCOMPARE(itemTitled(file, QStringLiteral("Settings"))->property("role").toInt(), 5);
    QCOMPARE(itemTitled(file, QStringLiteral("Quit Kestrelio"))->property("role").toInt(), 6);

    // The composite entry is in this list although experimental features are off, because
    // textsOf() ignores visibility.
    QCOMPARE(textsOf(menuOfBar(bar, QStringLiteral("Capture"))),
             (QStringList{QStringLiteral("Capture Region"), QStringLiteral("Capture Region (Frozen)"),
                          QStringLiteral("Capture Window"), QStringLiteral("Capture Screen"),
                          QStringLiteral("OCR Capture"), QStringLiteral("Scan codes (QR / barcode)"),
                          QStringLiteral("Scrolling Capture"), QStringLiteral("-"),
                          QStringLiteral("Capture with Delay"), QStringLiteral("🧪 Capture Composite Screen")}));
    QCOMPARE(itemTitled(menuOfBar(bar, QStringLiteral("Capture")), QStringLiteral("Capture Region"))
                 ->property("shortcut").toString(),
             QStringLiteral("Meta+Shift+2"));
    QCOMPARE(textsOf(menuOfBar(bar, QStringLiteral("View"))),
             (QStringList{QStringLiteral("Quick Access Panel"), QStringLiteral("Show/Hide Folder Pane")}));
    QCOMPARE(textsOf(menuOfBar(bar, QStringLiteral("Help"))),
             (QStringList{QStringLiteral("Show Onboarding"), QStringLiteral("Show Permissions Setup"),
                          QStringLiteral("Check for Updates...")}));
}

void TrayActionsTest::openRecentListsTheHistory()
{
    QObject* bar = createMenuBar();
    QVERIFY(bar);
    auto* openRecent = bar->findChild<QObject*>(QStringLiteral("openRecentMenuBar"));
    QVERIFY(openRecent);
    QVERIFY2(!openRecent->property("enabled").toBool(), "an empty history leaves the submenu disabled");

    // Two special rows come first, one with a load error and one readable but without a thumbnail.
    // With the 33 ordinary ones that makes 35 rows, more than the submenu shows.
    m_history.add(QStringLiteral("shot"), {}, QStringLiteral("corrupt"));
    m_history.add(QStringLiteral("fresh"), {});
    for (int i = 0; i < 33; ++i)
        m_history.add(QStringLiteral("capture %1").arg(i), QStringLiteral("image://capturehistory/%1").arg(i));
    // The submenu stops at 30 captures and adds a separator and the folder entry. The macro runs
    // the event loop until the count fits or time runs out.
    QTRY_COMPARE(itemsOf(openRecent).size(), 30 + 2);
    QVERIFY(openRecent->property("enabled").toBool());

    const QStringList texts = textsOf(openRecent);
    QCOMPARE(texts.first(), QStringLiteral("shot — Unavailable"));
    QCOMPARE(texts.at(1), QStringLiteral("fresh"));
    // Two rows stand before "capture 0", so index 29, the last one shown, is capture 27; captures
    // 28 to 32 are cut off.
    QCOMPARE(texts.at(29), QStringLiteral("capture 27"));
    QCOMPARE(texts.mid(30), (QStringList{QStringLiteral("-"), QStringLiteral("Open Save Folder…")}));

    const QUrl broken = m_tray->property("brokenImageSource").toUrl();
    QVERIFY(broken.toString().startsWith(QStringLiteral("data:image/svg+xml,")));
    // The icon is a grouped property, awkward to read from C++, so a small QML object exposes its
    // source as a plain url. The item is a required property and must be supplied at creation.
    QQmlComponent probe(m_shell->engine.get());
    probe.setData("import QtQml\nQtObject { required property var item; readonly property url source: item.icon.source }",
                  QUrl(QStringLiteral("qrc:/uitest/IconProbe.qml")));
    // Makes a new reader and fetches the item again on each call, so it reports the present state.
    // If the reader can't be created, the empty url fails the comparison.
    const auto iconSource = [&](int row) {
        std::unique_ptr<QObject> reader(probe.createWithInitialProperties({{QStringLiteral("item"),
            QVariant::fromValue(itemsOf(openRecent).at(row))}}));
        return reader ? reader->property("source").toUrl() : QUrl();
    };
    // Row 0 can't be loaded and row 1 has no thumbnail yet; both fall back to the same picture.
    // Row 2 is capture 0 with its own image.
    QCOMPARE(iconSource(0), broken);
    QCOMPARE(iconSource(1), broken);
    QCOMPARE(iconSource(2), QUrl(QStringLiteral("image://capturehistory/0")));

    // The first save gives the fresh capture its thumbnail, in place.
    m_history.item(1)->setData(QUrl(QStringLiteral("image://capturehistory/fresh")), HistoryRows::ThumbnailRole);
    QCOMPARE(iconSource(1), QUrl(QStringLiteral("image://capturehistory/fresh")));
    QCOMPARE(itemsOf(openRecent).size(), 32);
}

void TrayActionsTest::recentCodesRepeatTheirAction()
{
    QObject* bar = createMenuBar();
    QVERIFY(bar);
    auto* codes = bar->findChild<QObject*>(QStringLiteral("recentCodesMenuBar"));
    QVERIFY(codes);
    QVERIFY(!codes->property("enabled").toBool());

    m_codes->record(QStringLiteral("https://example.org/menu"), QStringLiteral("QRCode"));
    m_codes->record(QStringLiteral("SERIAL-1234"), QStringLiteral("Code128"));
    // Two codes plus the separator and the clear entry.
    QTRY_COMPARE(itemsOf(codes).size(), 2 + 2);
    QVERIFY(codes->property("enabled").toBool());
    // Emitted by hand, as the test doesn't open the menu; the texts are read afterwards.
    QVERIFY(QMetaObject::invokeMethod(codes, "aboutToShow"));
    const QStringList texts = textsOf(codes);
    // The newest code comes first, so SERIAL-1234, recorded second, is at index 0. Plain text is
    // offered for copying, a web address for opening.
    QVERIFY2(texts.at(0).startsWith(QStringLiteral("Copy: SERIAL-1234")), qPrintable(texts.join(QLatin1Char('|'))));
    QVERIFY2(texts.at(1).startsWith(QStringLiteral("Open: ")), qPrintable(texts.join(QLatin1Char('|'))));
    QCOMPARE(texts.mid(2), (QStringList{QStringLiteral("-"), QStringLiteral("Clear History")}));

    // Has to exist before the Open entry fires, so that the link lands in links.opened.
    UrlCatcher links(QStringLiteral("https"));
    QVERIFY(QMetaObject::invokeMethod(itemsOf(codes).at(1), "triggered"));
    QCOMPARE(links.opened, (QList<QUrl>{QUrl(QStringLiteral("https://example.org/menu"))}));
    QVERIFY(QMetaObject::invokeMethod(itemsOf(codes).at(0), "triggered"));
    QCOMPARE(m_barcodes.copied, QStringList{QStringLiteral("SERIAL-1234")});

    QCOMPARE(m_shell->analytics.events().size(), 2);
    // Events follow the order of the triggers, not of the rows: the link at row 1 was used first
    // and is event 0, the copy is event 1.
    for (const auto& [event, action] : {std::pair{0, QStringLiteral("open_url")}, std::pair{1, QStringLiteral("copy")}}) {
        const RecordingAnalytics::Event& recorded = m_shell->analytics.events().at(event);
        QCOMPARE(recorded.name, QStringLiteral("barcode_scan_used"));
        QCOMPARE(recorded.segmentation.value(QStringLiteral("action")).toString(), action);
        QCOMPARE(recorded.segmentation.value(QStringLiteral("source")).toString(), QStringLiteral("history"));
    }

    QVERIFY(QMetaObject::invokeMethod(itemTitled(codes, QStringLiteral("Clear History")), "triggered"));
    // The separator and the clear entry remain, so the submenu isn't empty when there are no
    // codes; it must be disabled all the same.
    QTRY_COMPARE(itemsOf(codes).size(), 2);
    QVERIFY(!codes->property("enabled").toBool());
    SettingsManager::instance()->setCodeHistoryEnabled(false);
    QVERIFY(!codes->property("visible").toBool());
    // init() doesn't set this one, so it is switched back on here for the tests that follow.
    SettingsManager::instance()->setCodeHistoryEnabled(true);
}

void TrayActionsTest::iconFollowsSchemeAndUpdate()
{
    // Asks the same singleton the QML can use, so the test holds on a dark or a light desktop. The
    // names refer to the mark, not the desktop: a dark scheme calls for keslogo_light.svg.
    const QString scheme = m_shell->engine->singletonInstance<QObject*>(
        qmlTypeId("com.orvendale.platform", 1, 0, "SystemColorScheme"))->property("isDark").toBool()
        ? QStringLiteral("light") : QStringLiteral("dark");
    QCOMPARE(m_tray->property("iconFile").toString(), QStringLiteral("keslogo_%1.svg").arg(scheme));
    SettingsManager::instance()->setDebugFakeUpdate(true);
    QCOMPARE(m_tray->property("iconFile").toString(), QStringLiteral("keslogo_%1_badge.svg").arg(scheme));
    // Checks that the badge goes away again and also resets the setting, which init() leaves
    // alone.
    SettingsManager::instance()->setDebugFakeUpdate(false);
    QCOMPARE(m_tray->property("iconFile").toString(), QStringLiteral("keslogo_%1.svg").arg(scheme));
}

void TrayActionsTest::iconFilesDrawTheMark_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<bool>("badge");

    // A badge variant has the same fill as its plain counterpart; the flag changes just what is
    // expected at the badge and its ring.
    QTest::newRow("dark") << QStringLiteral("keslogo_dark.svg") << QColor(0x11, 0x11, 0x11) << false;
    QTest::newRow("light") << QStringLiteral("keslogo_light.svg") << QColor(0xf6, 0xf6, 0xf6) << false;
    QTest::newRow("dark badge") << QStringLiteral("keslogo_dark_badge.svg") << QColor(0x11, 0x11, 0x11) << true;
    QTest::newRow("light badge") << QStringLiteral("keslogo_light_badge.svg") << QColor(0xf6, 0xf6, 0xf6) << true;
}

void TrayActionsTest::iconFilesDrawTheMark()
{
    QFETCH(QString, file);
    QFETCH(QColor, fill);
    QFETCH(bool, badge);

    // Drawn at 64 px, a 32nd of the 2048 view box.
    QImage icon(QStringLiteral(":/qt/qml/com/orvendale/components/icons/") + file);
    // A null image means that the file is missing from the resources or that no plugin could read
    // it as SVG.
    QVERIFY2(!icon.isNull(), qPrintable(file));
    icon = icon.scaled(64, 64).convertToFormat(QImage::Format_ARGB32);
    // Takes view box coordinates, divides by 32 and truncates: the badge centre (1747.9, 301.57)
    // is pixel (54, 9).
    const auto pixelAt = [&](double x, double y) { return QColor::fromRgba(icon.pixel(int(x / 32), int(y / 32))); };
    QCOMPARE(pixelAt(500, 1024).alpha(), 0);
    QCOMPARE(pixelAt(200, 1024).rgb(), fill.rgb());
    // The badge's centre, and a point of the ring between the badge and the rest of the mark.
    QCOMPARE(pixelAt(1747.9, 301.57).alpha(), badge ? 255 : 0);
    // Without a badge this pixel is fully transparent and its colour says nothing, so the fill is
    // compared just for the badge files.
    if (badge)
        QCOMPARE(pixelAt(1747.9, 301.57).rgb(), fill.rgb());
    // The reverse of the centre: pixel (48, 16) is part of the solid mark in the plain files and
    // is cut clear around the badge in the others.
    QCOMPARE(pixelAt(1538, 512).alpha(), badge ? 0 : 255);
}

// The generated meta-object code is included below because the Q_OBJECT classes are declared in
// this source file and not in a header.
QTEST_MAIN(TrayActionsTest)
#include "tst_trayactions.moc"
