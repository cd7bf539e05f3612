import QtQuick

// Durations in milliseconds and the easing of the UI's transitions; none of them scales.
QtObject {
    readonly property int instant: 0
    readonly property int fast: 150
    readonly property int normal: 250
    readonly property int slow: 350
    readonly property int verySlow: 500
    readonly property int easing: Easing.OutCubic
    // A small button's or swatch's change on hover, a badge fading in, and a tooltip's wait and its stay.
    readonly property int hover: 100
    readonly property int badgeFade: 120
    readonly property int toolTipDelay: 600
    readonly property int toolTipTimeout: 5000
}
