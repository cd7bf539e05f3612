import QtQuick
import QtQuick.Shapes

// Success: a check mark inside a ring.
Item {
    id: root

    property color color: "#00C825"

    implicitWidth: 16
    implicitHeight: 16
    transform: Scale {
        xScale: root.width / 16
        yScale: root.height / 16
    }

    Shape {
        anchors.fill: parent
        antialiasing: true
        smooth: true

        ShapePath {
            // Ring.
            strokeColor: root.color
            strokeWidth: 1.6
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 8 1.6 A 6.4 6.4 0 0 1 8 14.4 A 6.4 6.4 0 0 1 8 1.6" }
        }

        ShapePath {
            // Check mark.
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 3.46973 9.08623 L 6.16211 11.7786 L 6.23926 11.7005 L 12.0605 5.89482 L 11.0918 4.92607 L 6.16895 9.84795 L 4.43848 8.11748 Z" }
        }
    }
}
