import QtQuick
import QtQuick.Shapes

// The plain reticle: two half-pixel borders and a faint vignette inside the selection, nothing outside.
Item {
    id: root

    property rect selectionBounds: Qt.rect(0, 0, 0, 0)

    Rectangle {
        x: root.selectionBounds.x - 0.5
        y: root.selectionBounds.y - 0.5
        width: root.selectionBounds.width + 1
        height: root.selectionBounds.height + 1
        color: "transparent"
        antialiasing: true
        border.width: 0.5
        border.color: Qt.rgba(0, 0, 0, 0.5)
    }

    Rectangle {
        x: root.selectionBounds.x
        y: root.selectionBounds.y
        width: root.selectionBounds.width
        height: root.selectionBounds.height
        color: "transparent"
        antialiasing: true
        border.width: 0.5
        border.color: Qt.rgba(1, 1, 1, 0.5)
    }

    Shape {
        x: root.selectionBounds.x
        y: root.selectionBounds.y
        width: root.selectionBounds.width
        height: root.selectionBounds.height

        ShapePath {
            // Qt 6.4 draws a zero width as a one-pixel line: no stroke at all.
            strokeWidth: -1
            fillGradient: RadialGradient {
                centerX: root.selectionBounds.width / 2
                centerY: root.selectionBounds.height / 2
                centerRadius: Math.sqrt(root.selectionBounds.width * root.selectionBounds.width
                                        + root.selectionBounds.height * root.selectionBounds.height) / 2
                focalX: centerX
                focalY: centerY
                GradientStop { position: 0.0; color: "transparent" }
                GradientStop { position: 0.6; color: "transparent" }
                GradientStop { position: 1.0; color: Qt.rgba(1, 1, 1, 0.05) }
            }
            startX: 0
            startY: 0
            PathLine { x: root.selectionBounds.width; y: 0 }
            PathLine { x: root.selectionBounds.width; y: root.selectionBounds.height }
            PathLine { x: 0; y: root.selectionBounds.height }
            PathLine { x: 0; y: 0 }
        }
    }
}
