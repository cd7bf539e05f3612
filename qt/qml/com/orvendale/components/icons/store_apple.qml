import QtQuick
import QtQuick.Shapes

// The apple platform mark, for download buttons.
Item {
    id: root

    property color color: "#FFFFFF"

    implicitWidth: 13
    implicitHeight: 16
    transform: Scale {
        xScale: root.width / 13
        yScale: root.height / 16
    }

    Shape {
        anchors.fill: parent
        antialiasing: true
        smooth: true

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M6.45 4.46C7.3667 4.2267 8.2541 3.76 9.2 3.76C10.3538 3.76 11.26 4.8 12.29 5.32C11.73 6.31 10.61 7.1526 10.61 8.29C10.61 9.5483 12.69 10.1817 12.69 11.44C12.69 13.2424 11.0024 15.57 9.2 15.57C8.3195 15.57 7.5105 14.96 6.63 14.96C5.7375 14.96 4.9225 15.6 4.03 15.6C1.2913 15.6 0 11.1787 0 8.44C0 6.4149 1.8849 3.79 3.91 3.79C4.7856 3.79 5.6033 4.2367 6.45 4.46ZM6.3 3.61C6.3 1.7 7.6 0.25 9.45 0C9.5 1.9 8.2 3.4 6.3 3.61Z" }
        }
    }
}
