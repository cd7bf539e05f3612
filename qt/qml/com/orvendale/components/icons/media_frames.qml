import QtQuick
import QtQuick.Shapes

// Media frames: two stacked photo frames, the front one showing a sun over two mountains.
Item {
    id: root

    property color color: "#ffffffff"

    implicitWidth: 14
    implicitHeight: 14
    transform: Scale {
        xScale: root.width / 1200
        yScale: root.height / 1200
    }

    Shape {
        ShapePath {
            // The sun: a ring, its inner circle run the other way round.
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 495 277.5 A 127.5 127.5 0 0 0 240 277.5 A 127.5 127.5 0 0 0 495 277.5 Z M 420 277.5 A 52.5 52.5 0 0 1 315 277.5 A 52.5 52.5 0 0 1 420 277.5 Z" }
        }

        ShapePath {
            // Both frames as one outline, anticlockwise; the sky, the ground and the rear frame's
            // uncovered inside run clockwise against it. The band between sky and ground is the mountains.
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg {
                path: "M 112.5 0 A 112.5 112.5 0 0 0 0 112.5 L 0 862.5 A 112.5 112.5 0 0 0 112.5 975 L 254.81 975 L 254.81 1087.5 A 112.5 112.5 0 0 0 367.31 1200 L 1087.5 1200 A 112.5 112.5 0 0 0 1200 1087.5 L 1200 337.5 A 112.5 112.5 0 0 0 1087.5 225 L 945.19 225 L 945.19 112.5 A 112.5 112.5 0 0 0 832.69 0 Z"
                    + " M 75 728.43 L 75 112.5 A 37.5 37.5 0 0 1 112.5 75 L 832.69 75 A 37.5 37.5 0 0 1 870.19 112.5 L 870.19 603.56 L 695.81 402.94 Q 667.904 370.834 639.64 402.626 L 426 642.94 L 304.12 521.06 Q 275.524 492.464 249.335 523.281 Z"
                    + " M 75 843.75 L 279.75 602.81 L 401.06 724.12 Q 429.148 752.208 455.62 722.43 L 667.31 484.31 L 870.19 717.93 L 870.19 862.5 A 37.5 37.5 0 0 1 832.69 900 L 112.5 900 A 37.5 37.5 0 0 1 75 862.5 Z"
                    + " M 945.19 300 L 1087.5 300 A 37.5 37.5 0 0 1 1125 337.5 L 1125 1087.5 A 37.5 37.5 0 0 1 1087.5 1125 L 367.31 1125 A 37.5 37.5 0 0 1 329.81 1087.5 L 329.81 975 L 832.69 975 A 112.5 112.5 0 0 0 945.19 862.5 Z"
            }
        }
    }
}
