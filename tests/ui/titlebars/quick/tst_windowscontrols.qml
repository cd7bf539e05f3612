import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components
import com.orvendale.platform
import "."

// The caption buttons: which exist and register for each set of flags, what each click asks of the window,
// the close button's colours, and a row made without an agent.
Item {
    id: root
    width: 600
    height: 200

    Component {
        id: rowComponent

        Item {
            property alias row: controls
            property alias agent: agentRecorder
            property alias window: windowStandIn
            property bool withAgent: true
            property bool menu: true
            property bool min: true
            property bool max: true

            width: 400
            height: 40

            AgentRecorder { id: agentRecorder }
            WindowStandIn { id: windowStandIn }

            WindowsControls {
                id: controls
                anchors.right: parent.right
                windowAgent: parent.withAgent ? agentRecorder : null
                targetWindow: windowStandIn
                showMenuButton: parent.menu
                showMinButton: parent.min
                showMaxButton: parent.max
            }
        }
    }

    UiTestCase {
        name: "WindowsControls"
        when: windowShown

        function init() {
            PlatformStyle.os = "windows"
        }

        function cleanup() {
            PlatformStyle.os = Qt.platform.os === "linux" ? "windows" : Qt.platform.os
        }

        function makeRow(properties) {
            return createTemporaryObject(rowComponent, root, properties)
        }

        function shownChildren(row) {
            return Array.from(row.children).filter(child => child.visible).map(child => child.objectName + " " + child.width)
        }

        function test_flags_data() {
            return [
                { tag: "editor", menu: true, min: true, max: true,
                  shown: ["menuButton 40", "minimizeButton 46", "maximizeButton 46", "closeButton 46"],
                  calls: ["hitTest menuButton true",
                          "system " + WindowAgent.Minimize + " minimizeButton", "hitTest minimizeButton true",
                          "system " + WindowAgent.Maximize + " maximizeButton", "hitTest maximizeButton true",
                          "system " + WindowAgent.Close + " closeButton", "hitTest closeButton true"] },
                { tag: "settings", menu: false, min: true, max: true,
                  shown: ["minimizeButton 46", "maximizeButton 46", "closeButton 46"],
                  calls: ["system " + WindowAgent.Minimize + " minimizeButton", "hitTest minimizeButton true",
                          "system " + WindowAgent.Maximize + " maximizeButton", "hitTest maximizeButton true",
                          "system " + WindowAgent.Close + " closeButton", "hitTest closeButton true"] },
                { tag: "onboarding", menu: false, min: false, max: false,
                  shown: ["closeButton 46"],
                  calls: ["system " + WindowAgent.Close + " closeButton", "hitTest closeButton true"] },
                { tag: "menu without minimise", menu: true, min: false, max: true,
                  shown: ["menuButton 40", "maximizeButton 46", "closeButton 46"],
                  calls: ["hitTest menuButton true",
                          "system " + WindowAgent.Maximize + " maximizeButton", "hitTest maximizeButton true",
                          "system " + WindowAgent.Close + " closeButton", "hitTest closeButton true"] }
            ]
        }

        function test_flags(data) {
            const host = makeRow({ menu: data.menu, min: data.min, max: data.max })
            compare(shownChildren(host.row), data.shown)
            compare(host.row.width, data.shown.reduce((sum, line) => sum + Number(line.split(" ")[1]), 0))
            compare(host.row.height, 40)
            // Registration waits for the next turn of the event loop, after the window's own set-up.
            compare(host.agent.calls, [])
            tryCompare(host.agent, "calls", data.calls)
            // Flags changed later register nothing more.
            host.min = !host.min
            wait(20)
            compare(host.agent.calls, data.calls)
        }

        function test_clicks_data() {
            return [
                { tag: "minimise", button: "minimizeButton", visibility: Window.Windowed,
                  calls: ["showMinimized"], after: Window.Minimized },
                { tag: "maximise a normal window", button: "maximizeButton", visibility: Window.Windowed,
                  calls: ["showMaximized"], after: Window.Maximized },
                { tag: "maximise a maximised window", button: "maximizeButton", visibility: Window.Maximized,
                  calls: ["showNormal"], after: Window.Windowed },
                { tag: "maximise a full-screen window", button: "maximizeButton", visibility: Window.FullScreen,
                  calls: ["showMaximized"], after: Window.Maximized },
                { tag: "close", button: "closeButton", visibility: Window.Windowed, calls: ["close"],
                  after: Window.Windowed }
            ]
        }

        function test_clicks(data) {
            const host = makeRow({})
            host.window.visibility = data.visibility
            mouseClick(findChild(host.row, data.button))
            compare(host.window.calls, data.calls)
            compare(host.window.visibility, data.after)
        }

        function test_maximiseToggles() {
            const host = makeRow({})
            const button = findChild(host.row, "maximizeButton")
            mouseClick(button)
            mouseClick(button)
            mouseClick(button)
            compare(host.window.calls, ["showMaximized", "showNormal", "showMaximized"])
        }

        function test_closeButtonColours() {
            const host = makeRow({})
            const close = findChild(host.row, "closeButton")
            const background = findChild(close, "captionBackground")
            const cross = findChild(close, "closeGlyph").data[0]
            compare(String(cross.strokeColor), String(Theme.colors.foregroundSubtle))
            mouseMove(close, 23, 20)
            tryCompare(background, "color", Qt.color("#e81123"))
            compare(String(cross.strokeColor), "#ffffff")
            mousePress(close, 23, 20)
            tryCompare(background, "color", Qt.color("#f1707a"))
            compare(String(cross.strokeColor), "#ffffff")
            mouseRelease(close, 23, 20)
            mouseMove(root, 5, 150)
            // It fades back rather than jumping.
            verify(String(background.color) !== String(Qt.rgba(0, 0, 0, 0)))
            tryCompare(background, "color", Qt.rgba(0, 0, 0, 0), 1000)
            compare(String(cross.strokeColor), String(Theme.colors.foregroundSubtle))
        }

        function test_hoverAndPressOfMinimise() {
            const host = makeRow({})
            const button = findChild(host.row, "minimizeButton")
            const background = findChild(button, "captionBackground")
            compare(button.iconColor, Theme.colors.foregroundSubtle)
            mouseMove(button, 23, 20)
            tryCompare(background, "color", Theme.colors.surfaceHover)
            compare(findChild(button, "minimizeGlyph").color, Theme.colors.foreground)
            mousePress(button, 23, 20)
            tryCompare(background, "color", Theme.colors.surfaceActive)
            mouseRelease(button, 23, 20)
        }

        function test_withoutAnAgent_data() {
            return [
                { tag: "windows branch", os: "windows", warnings: 1 },
                { tag: "macos branch", os: "osx", warnings: 0 }
            ]
        }

        function test_withoutAnAgent(data) {
            PlatformStyle.os = data.os
            fixture.watchLog()
            const host = makeRow({ withAgent: false })
            wait(50)
            const expected = "WindowsControls: windowAgent is undefined — caption buttons will not respond. "
                + "Pass a qualified reference (e.g. someLoader.agent), not `windowAgent: windowAgent`."
            compare(fixture.warnings().filter(line => line.indexOf(expected) >= 0).length, data.warnings)
            compare(host.agent.calls, [])
        }
    }
}
