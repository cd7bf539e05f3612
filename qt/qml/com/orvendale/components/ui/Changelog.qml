import QtQuick
import com.orvendale.components

// Changelog window.
Window {
    title: "Changelog"
    width: Theme.s(560)
    height: Theme.s(640)
    color: Theme.colors.background
}
