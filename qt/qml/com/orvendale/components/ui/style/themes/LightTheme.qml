import QtQuick
import "../../components"

// The light palette. Its pressed, raised, border and bar tones are stated, not derived: lowering the HSL
// lightness of these low-saturation creams would keep their saturation and turn them yellowish.
BaseTheme {
    id: lightPalette

    background: "#EAE8E0"
    surface: "#F9F8F3"
    surfaceHover: "#F0EFE8"
    surfaceActive: "#E4E9D8"
    surfacePressed: "#EDECE4"
    surfaceRaised: "#FFFFFF"

    foreground: "#0c0c0c"
    foregroundSubtle: "#5A5F5B"
    foregroundMuted: "#646962"
    foregroundDisabled: "#A8ADA6"

    warningForeground: foreground
    warningText: "#A34A07"

    border: "#D5D3C9"
    borderStrong: "#8E8C81"
    borderSubtle: "#E8E6DE"
    divider: "#DDDBD2"

    toolbarIconSelected: accentForeground
    redactIconBase: "#666666"

    menuBarBG: "#E1DFD6"
    menuBarBGSubtle: background
    menuBarBGBorder: "#EFEEE7"
    menuBarBGBorderSubtle: "#C9C6BA"

    colorWheelBG: surfaceHover
    colorWheelBG1: surface
    colorWheelBG2: background
    colorWheelBGBorder: foregroundMuted
    colorWheelHighlight: Qt.rgba(0, 0, 0, 0.08)

    permissionsInstructionsRowSelected: "#E4E2D9"

    strongGlow: Component {
        MultiEffect {
            shadowEnabled: true
            shadowColor: lightPalette.accentHover
            shadowBlur: 0.8
            shadowHorizontalOffset: 0
            shadowVerticalOffset: 0
            shadowOpacity: 1
        }
    }
}
