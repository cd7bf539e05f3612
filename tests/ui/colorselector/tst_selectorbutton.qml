import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The colour selector's icon button: fill, border and opacity by state, its tooltip, its icon's colour.
Item {
    id: page
    width: 200
    height: 120

    Component {
        id: buttonComponent
        ToolColorSelectorButton { x: 40; y: 40 }
    }


    // An icon that draws in its own colour and has none to set.
    Component {
        id: plainIcon
        Item {
            Rectangle { objectName: "plainIconFill"; anchors.fill: parent; color: "#ff8800" }
        }
    }

    SignalSpy { id: clickSpy; signalName: "clicked" }

    UiTestCase {
        name: "SelectorButton"
        when: windowShown

        function init() {
            mouseMove(page, 199, 119)
        }

        function cleanup() {
            Theme.setThemeMode("auto")
        }

        function make(properties) {
            const settings = properties || {}
            if (settings.iconComponent === undefined)
                settings.iconComponent = Qt.createComponent("qrc:/qt/qml/com/orvendale/components/icons/eyedropper.qml")
            const button = createTemporaryObject(buttonComponent, page, settings)
            verify(button)
            return button
        }

        function background(button) {
            return findChild(button, "selectorButtonBackground")
        }

        function test_backgroundByState_data() {
            return [
                { tag: "inactive", active: false, hovered: false, fill: "surface", border: 0, opacity: 0.8 },
                { tag: "inactive, hovered", active: false, hovered: true, fill: "surfaceHover", border: 0, opacity: 0.72 },
                { tag: "active", active: true, hovered: false, fill: "surfaceHover", border: 1, opacity: 0.8 },
                { tag: "active, hovered", active: true, hovered: true, fill: "surfaceHover", border: 1, opacity: 0.8 },
            ]
        }

        function test_backgroundByState(data) {
            const button = make({ active: data.active, backgroundOpacity: 0.8 })
            if (data.hovered)
                mouseMove(button, 10, 10)
            const fill = background(button)
            tryCompare(fill, "color", Theme.colors[data.fill])
            tryVerify(() => Math.abs(fill.opacity - data.opacity) < 0.001, 5000, "opacity " + fill.opacity)
            compare(fill.border.width, data.border)
            if (data.active)
                compare(fill.border.color, Theme.colors.accent)
        }

        function test_radius() {
            compare(background(make()).radius, 2)
            const round = make({ circular: true, buttonSize: 30 })
            compare(background(round).radius, 15)
        }

        function test_tooltip_data() {
            return [
                { tag: "inactive", active: false, text: "Eyedropper", shown: true },
                { tag: "active", active: true, text: "Eyedropper", shown: false },
                { tag: "empty text", active: false, text: "", shown: false },
            ]
        }

        function test_tooltip(data) {
            const button = make({ active: data.active, tooltip: data.text })
            const tip = findChild(button, "selectorButtonTooltip")
            const delay = msUntilOpened(tip, () => mouseMove(button, 10, 10), data.shown ? 3000 : 1400)
            if (data.shown)
                // A coarse timer may fire up to 5 % early, and each end of the measure rounds to the millisecond.
                verify(delay >= 948, "not before 1000 ms: " + delay)
            else
                compare(delay, -1, "never")
        }

        function test_iconColourFollowsStateAndTheme() {
            Theme.setThemeMode("dark")
            const button = make()
            const icon = findChild(button, "selectorButtonIcon").item
            compare(icon.color, Theme.colors.foregroundSubtle)
            compare(icon.width, 12)
            button.active = true
            compare(icon.color, Theme.colors.foreground)
            Theme.setThemeMode("light")
            compare(icon.color, Theme.colors.foreground, "a theme switch recolours the icon")
            verify(Theme.lightTheme.foreground !== Theme.darkTheme.foreground)
        }

        function test_iconWithoutColour() {
            const button = make({ iconComponent: plainIcon, active: true })
            compare(findChild(button, "plainIconFill").color, Qt.color("#ff8800"))
        }

        function test_clicks() {
            const button = make()
            clickSpy.target = button
            clickSpy.clear()
            mouseClick(button, 3, 3)
            compare(clickSpy.count, 1)
            verify(!button.active, "the owner decides what is active")
        }
    }
}
