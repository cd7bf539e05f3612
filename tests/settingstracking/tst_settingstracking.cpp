/*
 * Checks that changes to settings reach the analytics service as events with a setting name and a
 * value. An ordinary setting has a tracker, a child of the settings object, whose timer restarts
 * on each change and reports once it runs out; hotkeys bypass this and are reported during the
 * call. Tests change settings, let the event loop run until no timer is active, then read the
 * events from a recording service. Reading them before the loop runs separates what is sent at
 * once from what is delayed.
 */
#include "analyticsevents.h"
#include "hotkeydef.h"
#include "hotkeyids.h"
#include "recordinganalytics.h"
#include "settingschangetracker.h"
#include "settingsmanager.h"
#include "settingstracking.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace {

// Every setting that is reported, under the name it is reported by.
const QStringList kTrackedSettings{
    "capture_delay_seconds", "show_cursor_on_captures", "ocr_open_editor_after_copy", "image_quality",
    "capture_storage_format", "capture_storage_quality", "capture_original_resolution", "start_with_system",
    "show_menu_bar_icon", "undo_stack_limit", "theme_mode", "accent_color", "ui_scale", "snap_to_edges",
    "show_inner_highlight", "reticle_style", "preview_folder_corner", "delete_behavior", "experimental_features",
    "rolling_window_duration", "onboarding_dont_show_again", "legal_accepted", "auto_check_updates",
    "update_channel", "export_transparent", "autofit_prefer100", "after_capture_mode", "after_capture_copy",
    "ocr_remove_line_breaks", "code_history_enabled", "performance_mode", "include_window_shadows",
    "include_capture_ui", "debug_fake_update",
};

// An event without this key gives an empty string, which then fails the comparison in the test.
QString settingOf(const RecordingAnalytics::Event& event)
{
    return event.segmentation.value(AnalyticsEvents::KeySetting).toString();
}

QString valueOf(const RecordingAnalytics::Event& event)
{
    return event.segmentation.value(AnalyticsEvents::KeyValue).toString();
}

}

// The analytics service stays switched off throughout: trackers report to it regardless, and
// dropping the events is the service's business.
class TestSettingsTracking : public QObject
{
    Q_OBJECT

private:
    // A tracker's object name is the name its setting is reported by, which is how it is found
    // here. Gives null if no tracker has that name.
    QTimer* timerOf(const QString& setting) const
    {
        auto* tracker = m_settings->findChild<SettingsChangeTracker*>(setting, Qt::FindDirectChildrenOnly);
        return tracker ? tracker->findChild<QTimer*>() : nullptr;
    }

    // An active timer stands for a change that has not been reported yet. Relies on each tracker
    // having a QTimer as its child.
    bool anyTrackerWaiting() const
    {
        const auto trackers = m_settings->findChildren<SettingsChangeTracker*>(Qt::FindDirectChildrenOnly);
        return std::any_of(trackers.cbegin(), trackers.cend(),
                           [](const SettingsChangeTracker* tracker) { return tracker->findChild<QTimer*>()->isActive(); });
    }

    // Waits until every tracker has reported.
    bool settle() const
    {
        // qWaitFor keeps the event loop running, without which the timers could not fire. Gives
        // false if one is still active after 5 seconds.
        return QTest::qWaitFor([this] { return !anyTrackerWaiting(); }, 5000);
    }

private slots:
    void init()
    {
        m_settings = new SettingsManager;
        // The reset comes before the tracking is connected, so its own changes are not recorded
        // and each test starts from the defaults with no events.
        m_settings->resetToDefaults();
        m_analytics = new RecordingAnalytics;
        connectSettingsTracking(m_settings, m_analytics);
    }

    void cleanup()
    {
        // The trackers are children of the settings and go with them, while the service they
        // report to still exists.
        delete m_settings;
        delete m_analytics;
    }

    void settingName_data()
    {
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QString>("setting");
        // In a run of capitals followed by a small letter, the last capital starts the next word:
        // OCRButton splits before the B.
        QTest::newRow("run of capitals inside") << QByteArray("showOCRButton") << QStringLiteral("show_ocr_button");
        QTest::newRow("run of capitals at the end") << QByteArray("captureURL") << QStringLiteral("capture_url");
        QTest::newRow("run of capitals at the start") << QByteArray("URLPath") << QStringLiteral("url_path");
        QTest::newRow("two words") << QByteArray("uiScale") << QStringLiteral("ui_scale");
        // A digit does not start a new word, but a capital after a digit does, as the next row
        // shows.
        QTest::newRow("digits") << QByteArray("autofitPrefer100") << QStringLiteral("autofit_prefer100");
        QTest::newRow("capital after a digit") << QByteArray("a1B2") << QStringLiteral("a1_b2");
        // B and C form one run of capitals, so they stay together as a single word.
        QTest::newRow("one-letter words") << QByteArray("aBC") << QStringLiteral("a_bc");
        QTest::newRow("capital first") << QByteArray("Mode") << QStringLiteral("mode");
        QTest::newRow("all capitals") << QByteArray("DPI") << QStringLiteral("dpi");
        QTest::newRow("one letter") << QByteArray("x") << QStringLiteral("x");
        QTest::newRow("empty") << QByteArray() << QString();
    }

    void settingName()
    {
        QFETCH(QByteArray, property);
        QFETCH(QString, setting);
        QCOMPARE(SettingsChangeTracker::settingName(property), setting);
    }

    // One tracker per notifying setting, none for paths, colours, free answers or the analytics switch.
    void everyNotifyingSettingButTheExcludedIsTracked()
    {
        QStringList tracked;
        for (const SettingsChangeTracker* tracker :
             m_settings->findChildren<SettingsChangeTracker*>(Qt::FindDirectChildrenOnly)) {
            tracked.append(tracker->objectName());
        }
        // The order of the children is not part of what is checked, so both lists are sorted.
        tracked.sort();
        QStringList expected = kTrackedSettings;
        expected.sort();
        QCOMPARE(tracked, expected);
    }

    // Changes of different settings at the same moment give one event each, with the value as text.
    void valuesAreReportedAsText()
    {
        struct Change {
            const char* property;
            QVariant value;
            const char* setting;
            const char* text;
        };
        // Enum values are expected under their key names and not as numbers, and doubles in their
        // short form.
        const Change changes[] = {
            {"captureDelaySeconds", 12, "capture_delay_seconds", "12"},
            {"showCursorOnCaptures", true, "show_cursor_on_captures", "true"},
            {"snapToEdges", false, "snap_to_edges", "false"},
            {"uiScale", 1.25, "ui_scale", "1.25"},
            {"rollingWindowDuration", 2.5, "rolling_window_duration", "2.5"},
            {"reticleStyle", QVariant::fromValue(SettingsManager::Glass), "reticle_style", "Glass"},
            {"previewFolderCorner", QVariant::fromValue(SettingsManager::BottomRight), "preview_folder_corner",
             "BottomRight"},
            {"deleteBehavior", QVariant::fromValue(SettingsManager::DeletePermanentlyWithoutAsking),
             "delete_behavior", "DeletePermanentlyWithoutAsking"},
            {"themeMode", QStringLiteral("dark"), "theme_mode", "dark"},
            {"updateChannel", QStringLiteral("beta"), "update_channel", "beta"},
            {"afterCaptureMode", QStringLiteral("edit"), "after_capture_mode", "edit"},
            {"autofitPrefer100", true, "autofit_prefer100", "true"},
            {"includeCaptureUi", true, "include_capture_ui", "true"},
        };
        QMap<QString, QString> expected;
        for (const Change& change : changes) {
            // setProperty gives false for a name that is not a declared property or a value that
            // does not convert, so a misspelt row fails here under its own name.
            QVERIFY2(m_settings->setProperty(change.property, change.value), change.property);
            expected.insert(QString::fromLatin1(change.setting), QString::fromLatin1(change.text));
        }
        // The event loop has not run since the changes, so no timer can have fired yet.
        QVERIFY(m_analytics->events().isEmpty());
        QVERIFY(settle());

        QMap<QString, QString> reported;
        for (const RecordingAnalytics::Event& event : m_analytics->events()) {
            QCOMPARE(event.name, QStringLiteral("setting_changed"));
            QCOMPARE(event.segmentation.size(), 2);
            // The map would quietly swallow a second event for the same setting, so repeats are
            // caught before the insert.
            QVERIFY2(!reported.contains(settingOf(event)), qPrintable(settingOf(event)));
            reported.insert(settingOf(event), valueOf(event));
        }
        QCOMPARE(reported, expected);
    }

    // Three changes spread over the quiet period: one event, a quiet period after the last, with
    // the last value.
    void changesInQuickSuccessionAreReportedOnce()
    {
        QTimer* timer = timerOf(QStringLiteral("capture_delay_seconds"));
        QVERIFY(timer);
        QElapsedTimer sinceLast;
        for (int seconds : {7, 9, 11}) {
            // On the second and third pass this waits until less than 400 ms remain. If more than
            // 400 ms remain right after the change, the timer must have been restarted. On the
            // first pass the timer is idle and there is nothing to wait for.
            if (timer->isActive())
                QTRY_VERIFY_WITH_TIMEOUT(timer->remainingTime() < 400, 1000);
            m_settings->setCaptureDelaySeconds(seconds);
            sinceLast.start();
            QVERIFY(timer->remainingTime() > 400);
            QVERIFY(m_analytics->events().isEmpty());
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_analytics->events().size(), 1, 2000);
        // Measured from the change to 11. Without a restart, less than 400 ms would have been left
        // at that point and the event would have come too early.
        QVERIFY2(sinceLast.elapsed() >= 470, qPrintable(QString::number(sinceLast.elapsed())));
        QCOMPARE(settingOf(m_analytics->events().first()), QStringLiteral("capture_delay_seconds"));
        QCOMPARE(valueOf(m_analytics->events().first()), QStringLiteral("11"));
    }

    // The value at the moment of reporting counts: changed and changed back reports the old value.
    void changedAndRestoredReportsTheRestoredValue()
    {
        // Both changes happen before the event loop runs, so they share one timer. The value is
        // read when it fires: 1.0, sent as "1", although in the end nothing differs from before.
        m_settings->setUiScale(1.5);
        m_settings->setUiScale(1.0);
        QVERIFY(settle());
        QCOMPARE(m_analytics->events().size(), 1);
        QCOMPARE(valueOf(m_analytics->events().first()), QStringLiteral("1"));
    }

    void hotkeysAreReportedAtOnce_data()
    {
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<QString>("value");
        QTest::newRow("new sequence") << QStringLiteral("Ctrl+Shift+5") << QStringLiteral("Ctrl+Shift+5");
        // An empty sequence is sent as the word "unset", so a removed hotkey does not look like a
        // missing value.
        QTest::newRow("cleared") << QString() << QStringLiteral("unset");
    }

    void hotkeysAreReportedAtOnce()
    {
        QFETCH(QString, sequence);
        QFETCH(QString, value);
        m_settings->setHotkey(HotkeyIds::ScrollCapture, sequence);
        // Checked without running the event loop: the event must have been sent during setHotkey.
        QCOMPARE(m_analytics->events().size(), 1);
        QCOMPARE(m_analytics->events().first().name, QStringLiteral("setting_changed"));
        QCOMPARE(settingOf(m_analytics->events().first()), QStringLiteral("hotkey.scrollCapture"));
        QCOMPARE(valueOf(m_analytics->events().first()), value);
        QVERIFY(!anyTrackerWaiting());
    }

    // Paths, colours, the onboarding answer and the analytics switch are never sent.
    void excludedSettingsAreNotReported()
    {
        QTemporaryDir folder;
        // Negating the current value makes this a real change whatever the default is.
        m_settings->setAnalyticsEnabled(!m_settings->analyticsEnabled());
        m_settings->setSaveDirectory(folder.path());
        m_settings->setOcrTextEditorPath(QStringLiteral("/usr/bin/gedit"));
        m_settings->setOnboardingReferralSource(QStringLiteral("A friend at work"));
        m_settings->addFavoriteColor(QStringLiteral("#ff0000"));
        m_settings->addToColorHistory(QStringLiteral("#00ff00"));
        // Both checks are needed: an empty event list alone could also mean that a timer has not
        // run out yet.
        QVERIFY(!anyTrackerWaiting());
        QVERIFY(m_analytics->events().isEmpty());
    }

    // A reset sends the hotkeys at once and every tracked setting but start at login a quiet
    // period later, with its restored value.
    void resetReportsEverySettingOnce()
    {
        // Moves some settings away from their defaults, so the values reported after the reset can
        // be told from those set here. Their events are cleared before the reset, to leave only
        // its own.
        m_settings->setCaptureDelaySeconds(12);
        m_settings->setReticleStyle(SettingsManager::Rainbow);
        m_settings->setUiScale(1.25);
        m_settings->setThemeMode(QStringLiteral("dark"));
        m_settings->setHotkey(HotkeyIds::RegionCapture, QStringLiteral("Ctrl+Alt+R"));
        QVERIFY(settle());
        m_analytics->clear();

        m_settings->resetToDefaults();
        // Collected before the event loop runs again, so the list holds just what the reset sent
        // directly, in the order of allHotkeys().
        QList<std::pair<QString, QString>> hotkeys;
        for (const RecordingAnalytics::Event& event : m_analytics->events())
            hotkeys.append({settingOf(event), valueOf(event)});
        QList<std::pair<QString, QString>> expectedHotkeys;
        for (const HotkeyDef& def : allHotkeys()) {
            expectedHotkeys.append({QStringLiteral("hotkey.") + def.id,
                                    def.defaultSequence.isEmpty() ? QStringLiteral("unset") : def.defaultSequence});
        }
        QCOMPARE(hotkeys, expectedHotkeys);
        // The expected list is built from the hotkey table and would follow any change to it; this
        // fixes one default as a literal, for the hotkey that was changed above.
        QVERIFY(hotkeys.contains({QStringLiteral("hotkey.regionCapture"), QStringLiteral("Meta+Shift+2")}));

        m_analytics->clear();
        QVERIFY(settle());
        QMap<QString, QString> reported;
        for (const RecordingAnalytics::Event& event : m_analytics->events()) {
            QVERIFY2(!reported.contains(settingOf(event)), qPrintable(settingOf(event)));
            reported.insert(settingOf(event), valueOf(event));
        }
        // Four of these settings were changed before the reset, yet the others are expected as
        // well: a reset reports a setting even if it already had its default.
        QStringList expected = kTrackedSettings;
        expected.removeOne(QStringLiteral("start_with_system"));
        // QMap keys come out sorted, so the expected names have to be sorted too.
        expected.sort();
        QCOMPARE(reported.keys(), expected);
        QCOMPARE(reported.value("capture_delay_seconds"), QStringLiteral("5"));
        QCOMPARE(reported.value("reticle_style"), QStringLiteral("Intelligence"));
        QCOMPARE(reported.value("ui_scale"), QStringLiteral("1"));
        QCOMPARE(reported.value("theme_mode"), QStringLiteral("auto"));
    }

    // A tracker outliving the service neither reports nor touches it.
    void nothingIsSentOnceTheServiceIsGone()
    {
        // Leaves a report pending, so the timer fires after the service has been deleted.
        m_settings->setCaptureDelaySeconds(20);
        QTimer* timer = timerOf(QStringLiteral("capture_delay_seconds"));
        QVERIFY(timer->isActive());
        delete m_analytics;
        // cleanup() deletes this pointer again, which is harmless only once it is null.
        m_analytics = nullptr;
        QVERIFY(settle());
        // Hotkeys are reported by a direct path without a timer, so that path needs its own check
        // with the service gone; the setting itself must still be stored.
        m_settings->setHotkey(HotkeyIds::ShowHistory, QStringLiteral("Ctrl+Alt+H"));
        QCOMPARE(m_settings->hotkey(HotkeyIds::ShowHistory), QStringLiteral("Ctrl+Alt+H"));
    }

private:
    // Created in init() and deleted in cleanup(), so each test function and data row gets a fresh
    // pair.
    SettingsManager* m_settings = nullptr;
    RecordingAnalytics* m_analytics = nullptr;
};

// A private configuration folder, set before the first QSettings exists.
int main(int argc, char* argv[])
{
    // Declared before the application and the test object, so the folder is removed after both are
    // gone.
    QTemporaryDir config;
    if (!config.isValid())
        qFatal("Cannot make a configuration folder");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QCoreApplication app(argc, argv);
    // A QSettings made without arguments derives its file from these two names, so they are set
    // before the test object creates any settings.
    QCoreApplication::setOrganizationName(QStringLiteral("orvendale"));
    QCoreApplication::setApplicationName(QStringLiteral("kestrelio"));
    TestSettingsTracking test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_settingstracking.moc"
