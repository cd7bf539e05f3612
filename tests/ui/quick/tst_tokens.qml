import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The scaling function and the design tokens at the scales the settings offer.
UiTestCase {
    name: "Tokens"

    readonly property var scales: [0.75, 1.0, 1.25, 1.5]
    readonly property var styleNames: ["displayLarge", "displayMedium", "displaySmall", "headlineLarge",
        "headlineMedium", "headlineSmall", "bodyLarge", "bodyMedium", "bodyMediumBold", "bodySmall", "bodySmallBold",
        "labelLarge", "labelMedium", "labelSmall", "labelSmallCondensed", "labelXxsCondensed", "labelTiny", "code"]

    TypographyTokens { id: otherFamily; fontFamily: "DejaVu Sans" }
    Text { id: label; text: "Capture" }
    ElevationTokens { id: darkElevation; isDark: true }

    function cleanup() {
        Theme.uiScale = 1.0
        Theme.themeMode = "auto"
    }

    // Rows: base px, then the value at 75, 100, 125 and 150 %.
    function test_s_data() {
        return [
            { tag: "2", base: 2, values: [2, 2, 3, 3] },
            { tag: "4", base: 4, values: [3, 4, 5, 6] },
            { tag: "7", base: 7, values: [5, 7, 9, 11] },
            { tag: "10", base: 10, values: [8, 10, 13, 15] },
            { tag: "12", base: 12, values: [9, 12, 15, 18] },
            { tag: "14", base: 14, values: [11, 14, 18, 21] },
            { tag: "1", base: 1, values: [1, 1, 1, 2] }
        ]
    }

    function test_s(data) {
        for (let i = 0; i < scales.length; ++i) {
            Theme.uiScale = scales[i]
            compare(Theme.s(data.base), data.values[i], "at " + scales[i])
        }
    }

    // Rows: group and token, then the value at 75, 100, 125 and 150 %.
    function test_groups_data() {
        return [
            { tag: "spacing.none", group: "spacing", token: "none", values: [0, 0, 0, 0] },
            { tag: "spacing.xxs", group: "spacing", token: "xxs", values: [2, 2, 3, 3] },
            { tag: "spacing.xs", group: "spacing", token: "xs", values: [3, 4, 5, 6] },
            { tag: "spacing.sm", group: "spacing", token: "sm", values: [6, 8, 10, 12] },
            { tag: "spacing.md", group: "spacing", token: "md", values: [9, 12, 15, 18] },
            { tag: "spacing.lg", group: "spacing", token: "lg", values: [12, 16, 20, 24] },
            { tag: "spacing.xl", group: "spacing", token: "xl", values: [15, 20, 25, 30] },
            { tag: "spacing.xxl", group: "spacing", token: "xxl", values: [18, 24, 30, 36] },
            { tag: "spacing.xxxl", group: "spacing", token: "xxxl", values: [24, 32, 40, 48] },
            { tag: "spacing.huge", group: "spacing", token: "huge", values: [36, 48, 60, 72] },
            { tag: "radius.none", group: "radius", token: "none", values: [0, 0, 0, 0] },
            { tag: "radius.xxs", group: "radius", token: "xxs", values: [2, 2, 3, 3] },
            { tag: "radius.xs", group: "radius", token: "xs", values: [3, 4, 5, 6] },
            { tag: "radius.sm", group: "radius", token: "sm", values: [6, 8, 10, 12] },
            { tag: "radius.md", group: "radius", token: "md", values: [9, 12, 15, 18] },
            { tag: "radius.lg", group: "radius", token: "lg", values: [12, 16, 20, 24] },
            { tag: "radius.xl", group: "radius", token: "xl", values: [15, 20, 25, 30] },
            { tag: "radius.xxl", group: "radius", token: "xxl", values: [18, 24, 30, 36] },
            { tag: "radius.full", group: "radius", token: "full", values: [9999, 9999, 9999, 9999] },
            { tag: "size.iconXs", group: "size", token: "iconXs", values: [9, 12, 15, 18] },
            { tag: "size.iconSm", group: "size", token: "iconSm", values: [12, 16, 20, 24] },
            { tag: "size.iconMd", group: "size", token: "iconMd", values: [15, 20, 25, 30] },
            { tag: "size.iconLg", group: "size", token: "iconLg", values: [18, 24, 30, 36] },
            { tag: "size.iconXl", group: "size", token: "iconXl", values: [24, 32, 40, 48] },
            { tag: "size.inputHeightSm", group: "size", token: "inputHeightSm", values: [18, 24, 30, 36] },
            { tag: "size.inputHeightMd", group: "size", token: "inputHeightMd", values: [27, 36, 45, 54] },
            { tag: "size.inputHeightLg", group: "size", token: "inputHeightLg", values: [36, 48, 60, 72] },
            { tag: "size.minButtonWidth", group: "size", token: "minButtonWidth", values: [60, 80, 100, 120] },
            { tag: "size.minInputWidth", group: "size", token: "minInputWidth", values: [150, 200, 250, 300] },
            { tag: "animation.fast", group: "animation", token: "fast", values: [150, 150, 150, 150] },
            { tag: "animation.verySlow", group: "animation", token: "verySlow", values: [500, 500, 500, 500] },
            { tag: "elevation.low", group: "elevation", token: "low",
              values: ["0 1px 2px rgba(0,0,0,0.1)", "0 1px 2px rgba(0,0,0,0.1)", "0 1px 3px rgba(0,0,0,0.1)", "0 2px 3px rgba(0,0,0,0.1)"] },
            { tag: "elevation.medium", group: "elevation", token: "medium",
              values: ["0 3px 6px rgba(0,0,0,0.1)", "0 4px 8px rgba(0,0,0,0.1)", "0 5px 10px rgba(0,0,0,0.1)", "0 6px 12px rgba(0,0,0,0.1)"] },
            { tag: "elevation.high", group: "elevation", token: "high",
              values: ["0 6px 12px rgba(0,0,0,0.1)", "0 8px 16px rgba(0,0,0,0.1)", "0 10px 20px rgba(0,0,0,0.1)", "0 12px 24px rgba(0,0,0,0.1)"] },
            { tag: "controls.buttonRadius", group: "controls", token: "buttonRadius", values: [3, 4, 5, 6] },
            { tag: "controls.buttonBorderWidth", group: "controls", token: "buttonBorderWidth", values: [1, 1, 1, 1] },
            { tag: "controls.inputBorderWidth", group: "controls", token: "inputBorderWidth", values: [1, 1, 1, 1] },
            { tag: "typography.displayLarge", group: "typography", token: "displayLarge", font: true, values: [36, 48, 60, 72] },
            { tag: "typography.displaySmall", group: "typography", token: "displaySmall", font: true, values: [27, 36, 45, 54] },
            { tag: "typography.headlineLarge", group: "typography", token: "headlineLarge", font: true, values: [24, 32, 40, 48] },
            { tag: "typography.headlineSmall", group: "typography", token: "headlineSmall", font: true, values: [15, 20, 25, 30] },
            { tag: "typography.bodyMedium", group: "typography", token: "bodyMedium", font: true, values: [11, 14, 18, 21] },
            { tag: "typography.bodySmallBold", group: "typography", token: "bodySmallBold", font: true, values: [9, 12, 15, 18] },
            { tag: "typography.labelSmall", group: "typography", token: "labelSmall", font: true, values: [8, 10, 13, 15] },
            { tag: "typography.labelXxsCondensed", group: "typography", token: "labelXxsCondensed", font: true, values: [6, 8, 10, 12] },
            { tag: "typography.code", group: "typography", token: "code", font: true, values: [10, 13, 16, 20] },
            { tag: "defaultFont", group: "", token: "defaultFont", font: true, values: [11, 14, 18, 21] }
        ]
    }

    function test_groups(data) {
        for (let i = 0; i < scales.length; ++i) {
            Theme.uiScale = scales[i]
            const owner = data.group === "" ? Theme : Theme[data.group]
            const value = data.font ? owner[data.token].pixelSize : owner[data.token]
            compare(value, data.values[i], "at " + scales[i])
        }
    }

    function test_eachValueRoundsByItself() {
        Theme.uiScale = 1.25
        compare(Theme.s(2) + Theme.s(2), 6)
        compare(Theme.s(4), 5)
        compare(Theme.s(-2), -2)
        compare(Theme.spacing.md, Theme.s(12))
    }

    function test_setUiScale_data() {
        return [
            { tag: "above the range", scale: 3, expected: 2.0 },
            { tag: "below the range", scale: 0.25, expected: 0.5 },
            { tag: "inside", scale: 1.3, expected: 1.3 },
            { tag: "lower limit", scale: 0.5, expected: 0.5 }
        ]
    }

    function test_setUiScale(data) {
        Theme.setUiScale(data.scale)
        compare(Theme.uiScale, data.expected)
    }

    function test_setThemeModeTakesOnlyTheThreeModes() {
        Theme.setThemeMode("dark")
        compare(Theme.themeMode, "dark")
        compare(Theme.currentTheme, "dark")
        for (const mode of ["Dark", "", "sepia"]) {
            Theme.setThemeMode(mode)
            compare(Theme.themeMode, "dark", JSON.stringify(mode))
        }
    }

    function test_scaleChangesFontSizesOnly() {
        const before = {}
        for (const style of styleNames) {
            const font = Theme.typography[style]
            before[style] = { pixelSize: font.pixelSize, letterSpacing: font.letterSpacing, weight: font.weight, family: font.family }
        }
        Theme.uiScale = 1.5
        for (const style of styleNames) {
            const now = Theme.typography[style]
            verify(now.pixelSize > before[style].pixelSize, style)
            compare(now.letterSpacing, before[style].letterSpacing, style)
            compare(now.weight, before[style].weight, style)
            compare(now.family, before[style].family, style)
        }
    }

    function test_styleWeightsAndSpacing_data() {
        return [
            { tag: "displayLarge", weight: 900, spacing: -2, width: 75 },
            { tag: "displayMedium", weight: 500, spacing: -1, width: 62 },
            { tag: "headlineLarge", weight: 400, spacing: -0.5, width: 87 },
            { tag: "headlineMedium", weight: 600, spacing: 0, width: 100 },
            { tag: "bodyMediumBold", weight: 700, spacing: 0, width: 100 },
            { tag: "labelLarge", weight: 600, spacing: 0.1, width: 100 },
            { tag: "labelSmall", weight: 400, spacing: 0.2, width: 100 },
            { tag: "labelSmallCondensed", weight: 400, spacing: 0.2, width: 80 },
            { tag: "labelXxsCondensed", weight: 400, spacing: 0.2, width: 80 },
            { tag: "displaySmall", weight: 500, spacing: -1, width: 62 }
        ]
    }

    // The width picks the family of its static cut.
    function test_styleWeightsAndSpacing(data) {
        const style = Theme.typography[data.tag]
        compare(style.weight, data.weight)
        // Qt keeps letter spacing in 1/64 px.
        fuzzyCompare(style.letterSpacing, data.spacing, 1 / 64)
        compare(style.family, data.width === 100 ? "Archivo" : "Archivo " + data.width)
    }

    function test_familyChangeReachesEveryStyleButCode() {
        for (const style of styleNames) {
            if (style === "code")
                compare(otherFamily[style].family, "Menlo, Monaco, Consolas, monospace")
            else
                compare(otherFamily[style].family, "DejaVu Sans", style)
        }
    }

    function test_elevationFollowsTheDarkPalette() {
        compare(darkElevation.low, "0 1px 2px rgba(0,0,0,0.4)")
        Theme.themeMode = "dark"
        compare(Theme.elevation.high, "0 8px 16px rgba(0,0,0,0.4)")
        Theme.themeMode = "light"
        compare(Theme.elevation.high, "0 8px 16px rgba(0,0,0,0.1)")
    }

    function test_controlsFollowThePalette() {
        Theme.themeMode = "dark"
        compare(String(Theme.controls.buttonBg), "#30302e")
        compare(String(Theme.controls.buttonBgPressed), "#21211f")
        compare(String(Theme.controls.inputBorderFocus), String(Theme.colors.accent))
        Theme.themeMode = "light"
        compare(String(Theme.controls.buttonBg), "#f9f8f3")
        compare(String(Theme.controls.inputTextDisabled), "#a8ada6")
    }

    function test_textTakesTheDefaultFontAndForeground() {
        compare(label.font.family, Theme.defaultFont.family)
        compare(label.font.pixelSize, 14)
        compare(label.renderType, Text.NativeRendering)
        Theme.themeMode = "dark"
        compare(String(label.color), "#fbfcf8")
        Theme.themeMode = "light"
        compare(String(label.color), "#0c0c0c")
        Theme.uiScale = 1.25
        compare(label.font.pixelSize, 18)
    }
}
