import QtQuick
import "../themes"

// The shared look of form controls, buttons and text inputs, drawn from the active palette and the radii.
QtObject {
    required property BaseTheme palette
    required property RadiusTokens radius

    readonly property color buttonBg: palette.surface
    readonly property color buttonBgHover: palette.surfaceHover
    readonly property color buttonBgPressed: palette.surfacePressed
    readonly property color buttonBorder: palette.border
    readonly property real buttonBorderWidth: 1
    readonly property real buttonRadius: radius.xs
    readonly property color buttonText: palette.foreground
    readonly property int buttonAnimationDuration: 100
    readonly property color inputBg: palette.background
    readonly property color inputBgDisabled: palette.surfacePressed
    readonly property color inputBorder: palette.border
    readonly property color inputBorderFocus: palette.borderFocus
    readonly property real inputBorderWidth: 1
    readonly property real inputRadius: radius.xs
    readonly property color inputText: palette.foreground
    readonly property color inputTextDisabled: palette.foregroundDisabled
    readonly property int inputAnimationDuration: 100
}
