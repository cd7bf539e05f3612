import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.platform
import com.orvendale.components

// The About page with an updater and a program started on the stable channel: the update rows follow the
// updater's readiness, the preferences and the channel are written to the store, and every action reaches
// the service it names.
Item {
    id: host
    width: 820
    height: 640

    Component {
        id: pageComponent
        AboutTab {
            anchors.fill: parent
        }
    }

    UiTestCase {
        id: testCase
        name: "AboutPage"
        when: windowShown

        property Item page: null

        function control(name) {
            const found = findChild(page, name)
            verify(found !== null, "no item " + name)
            return found
        }

        function segment(index) {
            return findChild(control("updateChannelControl"), "segmentRow").children[index]
        }

        function eventNames() {
            return analytics.events.map(event => event.name)
        }

        function init() {
            SettingsManager.analyticsEnabled = true
            SettingsManager.autoCheckUpdates = true
            SettingsManager.updateChannel = SettingsManager.channelStable
            fixture.updater.canCheckForUpdates = true
            fixture.updater.checks = 0
            Theme.uiScale = 1.0
            page = createTemporaryObject(pageComponent, host)
            verify(page !== null)
            waitForRendering(page)
            analytics.clear()
            fixture.windowManager.clear()
            fixture.takeOpened()
        }

        function cleanup() {
            Theme.uiScale = 1.0
        }

        function test_updateRowsFollowTheUpdater_data() {
            return [{ tag: "cannot check", canCheck: false }, { tag: "can check", canCheck: true }]
        }

        function test_updateRowsFollowTheUpdater(data) {
            fixture.updater.canCheckForUpdates = data.canCheck
            verify(control("updateChannelBlock").visible)
            const button = control("checkForUpdatesButton")
            verify(button.visible)
            compare(button.enabled, data.canCheck)
            verify(control("analyticsBox").visible)
            verify(control("autoCheckUpdatesBox").visible)
        }

        function test_checkForUpdatesRecordsThenAsksOnce() {
            let eventsBeforeCheck = -1
            const noteEvents = () => { eventsBeforeCheck = analytics.events.length }
            fixture.updater.checksChanged.connect(noteEvents)
            mouseClick(control("checkForUpdatesButton"))
            compare(fixture.updater.checks, 1)
            compare(eventNames(), ["update_check_manual"])
            compare(analytics.events[0].properties, {})
            fixture.updater.checksChanged.disconnect(noteEvents)
            compare(eventsBeforeCheck, 1, "the event is recorded before the check starts")
        }

        function test_checkboxesWriteTheirSettings_data() {
            return [
                { tag: "usage data", name: "analyticsBox", setting: "analyticsEnabled", key: "analytics/enabled" },
                { tag: "update checks", name: "autoCheckUpdatesBox", setting: "autoCheckUpdates",
                  key: "updates/autoCheck" }
            ]
        }

        function test_checkboxesWriteTheirSettings(data) {
            const box = control(data.name)
            verify(box.checked)
            mouseClick(findChild(box, "checkboxBox"))
            compare(SettingsManager[data.setting], false)
            compare(String(fixture.stored(data.key)), "false")
            // A change made elsewhere shows, after the user's own click.
            SettingsManager[data.setting] = true
            verify(box.checked)
            mouseClick(findChild(box, "checkboxBox"))
            compare(String(fixture.stored(data.key)), "false")
        }

        function test_versionSitsOnTheWordmarksLowerEdge() {
            const version = control("versionText")
            compare(version.text, "v1.3.3 (build 1875)")
            const wordmark = control("productWordmark")
            const versionBottom = version.mapToItem(page, 0, version.height).y
            const wordmarkBottom = wordmark.mapToItem(page, 0, wordmark.height).y
            fuzzyCompare(versionBottom + Theme.s(2), wordmarkBottom, 0.5)
        }

        function test_visitWebsiteOpensTheTaggedHomePage() {
            mouseClick(control("visitWebsiteButton"))
            const opened = fixture.takeOpened()
            compare(opened.length, 1)
            verify(opened[0].startsWith(AppUrls.homeUrl), opened[0])
            verify(opened[0].includes("utm_campaign=settings_about"), opened[0])
            compare(eventNames(), ["website_link_opened"])
        }

        function test_changelogShowsItsWindow() {
            mouseClick(control("changelogButton"))
            compare(fixture.windowManager.calls, [{ call: "showWindow", argument: WindowManager.Changelog }])
        }

        function test_channelChoiceShowsTheRestartPrompt() {
            const restart = control("restartButton")
            const explanation = control("betaExplanation")
            verify(!restart.visible)
            verify(!explanation.visible)

            mouseClick(segment(1))
            compare(SettingsManager.updateChannel, "beta")
            compare(String(fixture.stored("updates/channel")), "beta")
            verify(restart.visible)
            verify(explanation.visible)
            compare(restart.variant, ThemedButton.Variant.Warning)
            verify(control("restartIcon").source.endsWith("/warning_fill.qml"))

            mouseClick(restart)
            compare(fixture.windowManager.calls, [{ call: "restartApplication", argument: undefined }])

            mouseClick(segment(0))
            compare(SettingsManager.updateChannel, "stable")
            verify(!restart.visible)
            verify(!explanation.visible)
            compare(fixture.windowManager.calls.length, 1)
        }

        function test_restartPillIsItsHitArea_data() {
            return [{ tag: "scale 1", scale: 1.0 }, { tag: "scale 1.5", scale: 1.5 }]
        }

        function test_restartPillIsItsHitArea(data) {
            Theme.uiScale = data.scale
            SettingsManager.updateChannel = SettingsManager.channelBeta
            const restart = control("restartButton")
            waitForRendering(page)
            const pill = findChild(restart, "buttonBackground")
            compare(pill.width, restart.width)
            compare(pill.height, restart.height)
            compare(restart.height, Math.ceil(restart.contentItem.implicitHeight) + 2 * restart.verticalPadding)
            // A press just inside the pill's lower edge restarts; just below it does not.
            mouseClick(restart, restart.width / 2, restart.height + 1)
            compare(fixture.windowManager.calls.length, 0)
            mouseClick(restart, restart.width / 2, restart.height - 1)
            compare(fixture.windowManager.calls.length, 1)
        }
    }
}
