import QtQuick

// Durations in milliseconds and the easing of the UI's transitions; none of them scales.
QtObject {
    readonly property int instant: 0
    readonly property int quick: 100
    readonly property int fast: 150
    readonly property int normal: 250
    readonly property int slow: 350
    readonly property int verySlow: 500
    readonly property int easing: Easing.OutCubic
}
