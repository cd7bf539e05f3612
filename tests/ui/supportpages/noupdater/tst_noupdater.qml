import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The About page of a program without an updater (the context object missing or null): nothing speaks of
// channels or checks, and the two preferences remain.
Item {
    id: host
    width: 820
    height: 640

    AboutTab {
        id: page
        anchors.fill: parent
    }

    UiTestCase {
        name: "AboutPageWithoutUpdater"
        when: windowShown

        function test_onlyThePreferencesRemain() {
            verify(!findChild(page, "updateChannelBlock").visible)
            verify(!findChild(page, "restartButton").visible)
            verify(!findChild(page, "checkForUpdatesButton").visible)
            verify(findChild(page, "analyticsBox").visible)
            verify(findChild(page, "autoCheckUpdatesBox").visible)
            compare(analytics.events, [])
        }
    }
}
