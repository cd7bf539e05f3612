import QtQuick
import QtQuick.Shapes

// The four panes that mark the Windows window chrome.
Item {
    id: root

    property color color: "#FFFFFF"

    implicitWidth: 8
    implicitHeight: 8

    Shape {
        width: 8
        height: 8
        antialiasing: true
        smooth: true
        transform: Scale {
            xScale: root.width / 8
            yScale: root.height / 8
        }

        ShapePath {
            // top left
            strokeColor: "transparent"
            fillColor: root.color
            PathSvg { path: "M0 0H3.69231V3.69231H0Z" }
        }

        ShapePath {
            // bottom left
            strokeColor: "transparent"
            fillColor: root.color
            PathSvg { path: "M0 4.30762H3.69231V8H0Z" }
        }

        ShapePath {
            // top right
            strokeColor: "transparent"
            fillColor: root.color
            PathSvg { path: "M4.30762 0H8V3.69231H4.30762Z" }
        }

        ShapePath {
            // bottom right
            strokeColor: "transparent"
            fillColor: root.color
            PathSvg { path: "M4.30762 4.30762H8V8H4.30762Z" }
        }
    }
}
