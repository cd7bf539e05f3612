import QtQuick
import QtQuick.Shapes

// The four-pane platform mark, for download buttons; it keeps to the top-left corner of its box.
Item {
    id: root

    property color color: "#FFFFFF"

    implicitWidth: 13
    implicitHeight: 13
    transform: Scale {
        xScale: root.width / 13
        yScale: root.height / 13
    }

    Shape {
        anchors.fill: parent
        antialiasing: true
        smooth: true

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M0 0H5.71V5.71H0V0ZM6.34 0H12.05V5.71H6.34V0ZM0 6.34H5.71V12.05H0V6.34ZM6.34 6.34H12.05V12.05H6.34Z" }
        }
    }
}
