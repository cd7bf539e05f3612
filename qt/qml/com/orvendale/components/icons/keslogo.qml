import QtQuick
import QtQuick.Shapes

// The product mark on its own.
Item {
    id: root

    property color color: "#FFFFFF"
    implicitWidth: 2048
    implicitHeight: 2048
    transform: Scale {
        xScale: root.width / 2048
        yScale: root.height / 2048
    }

    Shape {
        anchors.fill: parent
        antialiasing: true
        smooth: true

        ShapePath {
            // The mark: a disc with a round opening.
            strokeColor: "transparent"
            fillColor: root.color
            PathSvg { path: "M 1992.6 1024 C 1992.6 1558.9402 1558.9473 1992.6 1024 1992.6 C 489.0527 1992.6 55.4 1558.9402 55.4 1024 C 55.4 489.0598 489.0527 55.4 1024 55.4 C 1558.9473 55.4 1992.6 489.0598 1992.6 1024 Z M 1646.3936 1024 C 1646.3936 681.3839 1367.7169 403.5997 1024 403.5997 C 680.2831 403.5997 401.6064 681.3839 401.6064 1024 C 401.6064 1366.6161 680.2831 1644.4003 1024 1644.4003 C 1367.7169 1644.4003 1646.3936 1366.6161 1646.3936 1024 Z" }
        }

        ShapePath {
            // A wing inside the opening.
            strokeColor: "transparent"
            fillColor: root.color
            PathSvg { path: "M 708.9133 1358.2407 C 708.9133 970.4905 973.4305 706.8203 1362.4265 706.8203 L 1362.4265 923.9604 C 1097.9092 923.9604 926.751 1094.5705 926.751 1358.2407 Z" }
        }

        ShapePath {
            // An eye beside it.
            strokeColor: "transparent"
            fillColor: root.color
            PathSvg { path: "M 1377.9863 1234.1606 C 1377.9863 1311.2453 1315.2802 1373.7507 1237.9478 1373.7507 C 1160.6154 1373.7507 1097.9092 1311.2453 1097.9092 1234.1606 C 1097.9092 1157.0759 1160.6154 1094.5705 1237.9478 1094.5705 C 1315.2802 1094.5705 1377.9863 1157.0759 1377.9863 1234.1606 Z" }
        }
    }
}
