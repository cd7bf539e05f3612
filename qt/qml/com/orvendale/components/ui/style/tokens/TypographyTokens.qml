import QtQuick

// The type styles. Qt 6.4 sets no font axes, so a style picks its width through the family: the normal
// width is fontFamily itself, each narrower width a family of its own cut from the bundled Archivo
// ("Archivo 80"). A family other than Archivo has no such cuts and is used at its normal width.
QtObject {
    property real uiScale: 1.0
    property string fontFamily: "Archivo"

    readonly property font displayLarge: style(48, 900, -2, 75)
    readonly property font displayMedium: style(48, 500, -1, 62)
    readonly property font headlineLarge: style(32, 400, -0.5, 87)
    readonly property font headlineMedium: style(24, 600, 0, 100)
    readonly property font headlineSmall: style(20, 600, 0, 100)
    readonly property font bodyLarge: style(16, 400, 0, 100)
    readonly property font bodyMedium: style(14, 400, 0, 100)
    readonly property font bodyMediumBold: style(14, 700, 0, 100)
    readonly property font bodySmall: style(12, 400, 0, 100)
    readonly property font bodySmallBold: style(12, 700, 0, 100)
    readonly property font labelLarge: style(14, 600, 0.1, 100)
    readonly property font labelMedium: style(12, 600, 0.1, 100)
    readonly property font labelSmall: style(10, 400, 0.2, 100)
    readonly property font labelSmallCondensed: style(10, 400, 0.2, 80)
    readonly property font labelXxsCondensed: style(8, 400, 0.2, 80)
    readonly property font labelTiny: style(8, 400, 0.2, 100)
    readonly property font code: Qt.font({
        family: "Menlo, Monaco, Consolas, monospace",
        pixelSize: s(13),
        weight: Font.Normal
    })
    readonly property font displaySmall: style(36, 500, -1, 62)

    function s(value: var): var {
        return Math.floor(value * uiScale + 0.5)
    }

    function familyForWidth(width: var): var {
        return width === 100 || fontFamily !== "Archivo" ? fontFamily : fontFamily + " " + width
    }

    function style(basePx: var, weight: var, letterSpacing: var, width: var): var {
        return Qt.font({
            family: familyForWidth(width),
            pixelSize: s(basePx),
            weight: weight,
            letterSpacing: letterSpacing
        })
    }
}
