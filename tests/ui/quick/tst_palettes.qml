import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// Every colour role of the two palettes, the derived ones included.
UiTestCase {
    name: "Palettes"

    BaseTheme { id: base }
    DarkTheme { id: dark }
    LightTheme { id: light }

    function test_roles_data() {
        return [
            { tag: "background", dark: "#1c1c1b", light: "#EAE8E0" },
            { tag: "surface", dark: "#30302e", light: "#F9F8F3" },
            { tag: "surfaceHover", dark: "#4c4c49", light: "#F0EFE8" },
            { tag: "surfaceActive", dark: "#626561", light: "#E4E9D8" },
            { tag: "surfacePressed", dark: "#21211F", light: "#EDECE4" },
            { tag: "surfaceRaised", dark: "#444442", light: "#FFFFFF" },
            { tag: "foreground", dark: "#fbfcf8", light: "#0c0c0c" },
            { tag: "foregroundSubtle", dark: "#9da29e", light: "#5A5F5B" },
            { tag: "foregroundMuted", dark: "#747672", light: "#646962" },
            { tag: "foregroundDisabled", dark: "#696c68", light: "#A8ADA6" },
            { tag: "accent", dark: "#1680A6", light: "#1680A6" },
            { tag: "accentHover", dark: "#00EAFF", light: "#00EAFF" },
            { tag: "accentActive", dark: "#00B2FF", light: "#00B2FF" },
            { tag: "accentForeground", dark: "#e0fcff", light: "#e0fcff" },
            { tag: "snapGuide", dark: "#FF00FF", light: "#FF00FF" },
            { tag: "danger", dark: "#DC2626", light: "#DC2626" },
            { tag: "dangerForeground", dark: "#FFFFFF", light: "#FFFFFF" },
            { tag: "warning", dark: "#F59E0B", light: "#F59E0B" },
            { tag: "warningForeground", dark: "#30302e", light: "#0c0c0c" },
            { tag: "warningText", dark: "#F59E0B", light: "#A34A07" },
            { tag: "success", dark: "#10B981", light: "#10B981" },
            { tag: "successForeground", dark: "#FFFFFF", light: "#FFFFFF" },
            { tag: "info", dark: "#3B82F6", light: "#3B82F6" },
            { tag: "infoForeground", dark: "#FFFFFF", light: "#FFFFFF" },
            { tag: "border", dark: "#434544", light: "#D5D3C9" },
            { tag: "borderStrong", dark: "#6c706e", light: "#8E8C81" },
            { tag: "borderSubtle", dark: "#262624", light: "#E8E6DE" },
            { tag: "borderFocus", dark: "#1680A6", light: "#1680A6" },
            { tag: "divider", dark: "#1A1A1A", light: "#DDDBD2" },
            { tag: "toolbarIconDefault", dark: "#fbfcf8", light: "#0c0c0c" },
            { tag: "toolbarIconSelected", dark: "#fbfcf8", light: "#e0fcff" },
            { tag: "redactIconBase", dark: "#808080", light: "#666666" },
            { tag: "menuBarBG", dark: "#1c1c1b", light: "#E1DFD6" },
            // HSL (60, 5, 32): Qt 6.4's conversion rounds the exact half of blue down (#212120 elsewhere).
            { tag: "menuBarBGSubtle", dark: "#21211F", light: "#EAE8E0" },
            { tag: "menuBarBGBorder", dark: "#292927", light: "#EFEEE7" },
            { tag: "menuBarBGBorderSubtle", dark: "#0E0E0E", light: "#C9C6BA" },
            { tag: "colorWheelBG", dark: "#1c1c1b", light: "#F0EFE8" },
            { tag: "colorWheelBG1", dark: "#30302e", light: "#F9F8F3" },
            { tag: "colorWheelBG2", dark: "#4A4A48", light: "#EAE8E0" },
            { tag: "colorWheelBGBorder", dark: "#30302e", light: "#646962" },
            { tag: "colorWheelBGBorderSubtle", dark: "#1680A6", light: "#1680A6" },
            { tag: "colorWheelHighlight", dark: Qt.rgba(1, 1, 1, 0.4), light: Qt.rgba(0, 0, 0, 0.08) },
            { tag: "permissionsInstructionsRowSelected", dark: "#4c4c49", light: "#E4E2D9" }
        ]
    }

    // Colours compared by their 8-bit text: derived colours keep more precision than a colour text has.
    function hex(color) {
        return String(color).toLowerCase()
    }

    function test_roles(data) {
        compare(hex(dark[data.tag]), hex(data.dark), "dark")
        compare(hex(light[data.tag]), hex(data.light), "light")
    }

    // Derived roles are bindings: they follow the role they come from.
    function test_derivedRolesFollowTheirRole() {
        const palette = Qt.createQmlObject("import com.orvendale.components; DarkTheme {}", this)
        palette.accent = "#3B82F6"
        compare(hex(palette.borderFocus), "#3b82f6")
        compare(hex(palette.colorWheelBGBorderSubtle), "#3b82f6")
        palette.background = "#000000"
        compare(hex(palette.menuBarBG), "#000000")
        compare(hex(palette.menuBarBGSubtle), "#050505")
        compare(hex(palette.menuBarBGBorder), "#0d0d0d")
        palette.destroy()
    }

    function test_darkThemeEqualsBaseTheme() {
        let compared = 0
        for (const key in base) {
            const value = base[key]
            if (typeof value === "function" || key === "objectName" || String(value).startsWith("QQmlComponent"))
                continue
            compare(JSON.stringify(dark[key]), JSON.stringify(value), key)
            ++compared
        }
        verify(compared > 40, "roles compared: " + compared)
    }

    function test_accentPresetsInOrder() {
        const names = light.accentPresets.map(preset => preset.name)
        compare(names, ["cyan", "blue", "purple", "pink", "red", "orange", "amber", "yellow", "lime", "green", "teal"])
        compare(JSON.stringify(dark.accentPresets), JSON.stringify(light.accentPresets))
        const cyan = dark.accentPresets[0]
        verify(Qt.colorEqual(cyan.accent, dark.accent) && Qt.colorEqual(cyan.hover, dark.accentHover)
               && Qt.colorEqual(cyan.active, dark.accentActive) && Qt.colorEqual(cyan.foreground, dark.accentForeground))
    }
}
