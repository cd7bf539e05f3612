import QtQuick
import QtQuick.Shapes

// Drag grip: six dots in two columns.
Item {
    id: root

    property color color: "#FFFFFF"

    implicitWidth: 11
    implicitHeight: 17
    transform: Scale {
        xScale: root.width / 11
        yScale: root.height / 17
    }

    Shape {
        antialiasing: true
        smooth: true

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 4 2 Q 4 2.82843 3.41421 3.41421 Q 2.82843 4 2 4 Q 1.17157 4 0.585786 3.41421 Q 0 2.82843 0 2 Q -4.44089e-16 1.17157 0.585786 0.585786 Q 1.17157 -4.44089e-16 2 0 Q 2.82843 2.22045e-16 3.41421 0.585786 Q 4 1.17157 4 2" }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 4 8.12109 Q 4 8.94952 3.41421 9.5353 Q 2.82843 10.1211 2 10.1211 Q 1.17157 10.1211 0.585786 9.5353 Q 0 8.94952 0 8.12109 Q -4.44089e-16 7.29266 0.585786 6.70688 Q 1.17157 6.12109 2 6.12109 Q 2.82843 6.12109 3.41421 6.70688 Q 4 7.29266 4 8.12109" }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 4 14.2432 Q 4 15.0716 3.41421 15.6574 Q 2.82843 16.2432 2 16.2432 Q 1.17157 16.2432 0.585786 15.6574 Q 0 15.0716 0 14.2432 Q -4.44089e-16 13.4148 0.585786 12.829 Q 1.17157 12.2432 2 12.2432 Q 2.82843 12.2432 3.41421 12.829 Q 4 13.4148 4 14.2432" }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 10.3018 2 Q 10.3018 2.82843 9.71597 3.41421 Q 9.13019 4 8.30176 4 Q 7.47333 4 6.88755 3.41421 Q 6.30176 2.82843 6.30176 2 Q 6.30176 1.17157 6.88755 0.585786 Q 7.47333 -4.44089e-16 8.30176 0 Q 9.13019 2.22045e-16 9.71597 0.585786 Q 10.3018 1.17157 10.3018 2" }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 10.3018 8.12109 Q 10.3018 8.94952 9.71597 9.5353 Q 9.13019 10.1211 8.30176 10.1211 Q 7.47333 10.1211 6.88755 9.5353 Q 6.30176 8.94952 6.30176 8.12109 Q 6.30176 7.29266 6.88755 6.70688 Q 7.47333 6.12109 8.30176 6.12109 Q 9.13019 6.12109 9.71597 6.70688 Q 10.3018 7.29266 10.3018 8.12109" }
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 10.3018 14.2432 Q 10.3018 15.0716 9.71597 15.6574 Q 9.13019 16.2432 8.30176 16.2432 Q 7.47333 16.2432 6.88755 15.6574 Q 6.30176 15.0716 6.30176 14.2432 Q 6.30176 13.4148 6.88755 12.829 Q 7.47333 12.2432 8.30176 12.2432 Q 9.13019 12.2432 9.71597 12.829 Q 10.3018 13.4148 10.3018 14.2432" }
        }
    }
}
