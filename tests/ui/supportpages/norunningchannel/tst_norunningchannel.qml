import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.platform
import com.orvendale.components

// Without the running channel the program cannot tell a change from the channel it runs on, so it never
// asks for a restart.
Item {
    id: host
    width: 820
    height: 640

    AboutTab {
        id: page
        anchors.fill: parent
    }

    UiTestCase {
        name: "AboutPageWithoutRunningChannel"
        when: windowShown

        function test_restartNeverShows() {
            const restart = findChild(page, "restartButton")
            for (const channel of [SettingsManager.channelBeta, SettingsManager.channelStable]) {
                SettingsManager.updateChannel = channel
                verify(!restart.visible, channel)
            }
            verify(findChild(page, "updateChannelBlock").visible)
        }
    }
}
