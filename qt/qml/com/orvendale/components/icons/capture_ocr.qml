import QtQuick
import QtQuick.Shapes

// Text recognition: four scanner corner brackets over a horizontal scan bar.
Item {
    id: root

    property color color: "#ffffffff"

    implicitWidth: 24
    implicitHeight: 24
    transform: Scale {
        xScale: root.width / 1200
        yScale: root.height / 1200
    }

    Shape {
        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.OddEvenFill
            PathSvg {
                path: "M 216 120 L 264 120 A 24 24 0 0 1 264 168 L 216 168 A 48 48 0 0 0 168 216 L 168 264 A 24 24 0 0 1 120 264 L 120 216 A 96 96 0 0 1 216 120 Z"
                    + " M 984 120 L 936 120 A 24 24 0 0 0 936 168 L 984 168 A 48 48 0 0 1 1032 216 L 1032 264 A 24 24 0 0 0 1080 264 L 1080 216 A 96 96 0 0 0 984 120 Z"
                    + " M 216 1080 L 264 1080 A 24 24 0 0 0 264 1032 L 216 1032 A 48 48 0 0 1 168 984 L 168 936 A 24 24 0 0 0 120 936 L 120 984 A 96 96 0 0 0 216 1080 Z"
                    + " M 984 1080 L 936 1080 A 24 24 0 0 1 936 1032 L 984 1032 A 48 48 0 0 0 1032 984 L 1032 936 A 24 24 0 0 1 1080 936 L 1080 984 A 96 96 0 0 1 984 1080 Z"
                    + " M 180 540 L 1020 540 A 60 60 0 0 1 1020 660 L 180 660 A 60 60 0 0 1 180 540 Z"
            }
        }
    }
}
