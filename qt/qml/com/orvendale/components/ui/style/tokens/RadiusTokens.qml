import QtQml

// Corner radii; none and full (a pill or circle at any size) never scale.
QtObject {
    property real uiScale: 1.0

    readonly property int none: 0
    readonly property int xxs: s(2)
    readonly property int xs: s(4)
    readonly property int sm: s(8)
    readonly property int md: s(12)
    readonly property int lg: s(16)
    readonly property int xl: s(20)
    readonly property int xxl: s(24)
    readonly property int full: 9999

    function s(value: var): var {
        return Math.floor(value * uiScale + 0.5)
    }
}
