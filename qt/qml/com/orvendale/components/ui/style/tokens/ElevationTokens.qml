import QtQml

// Box-shadow texts of three heights; the shadow is darker on the dark palette.
QtObject {
    property real uiScale: 1.0
    property bool isDark: false

    readonly property string low: shadow(1, 2)
    readonly property string medium: shadow(4, 8)
    readonly property string high: shadow(8, 16)

    function s(value: var): var {
        return Math.floor(value * uiScale + 0.5)
    }

    function shadow(offsetY: var, blur: var): var {
        return "0 " + s(offsetY) + "px " + s(blur) + "px " + (isDark ? "rgba(0,0,0,0.4)" : "rgba(0,0,0,0.1)")
    }
}
