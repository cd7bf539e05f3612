import QtQuick
import QtQuick.Shapes

// A pushpin seen at 45 degrees, its needle tip at the bottom-left corner.
Item {
    id: root

    property color color: "#FFFFFF"

    implicitWidth: 20
    implicitHeight: 20
    transform: Scale {
        xScale: root.width / 20
        yScale: root.height / 20
    }

    Shape {
        antialiasing: true
        smooth: true

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            startX: 0
            startY: 20
            PathLine { x: 2.1586; y: 18.9381 }
            PathLine { x: 7.48785; y: 13.635 }
            PathLine { x: 7.67694; y: 13.6909 }
            PathLine { x: 10.6372; y: 16.6425 }
            PathCubic { control1X: 11.042; control1Y: 16.9912; control2X: 11.6026; control2Y: 17.0045; x: 11.9222; y: 16.544 }
            PathCubic { control1X: 12.383; control1Y: 15.2865; control2X: 12.1406; control2Y: 13.78; x: 12.4216; y: 12.4626 }
            PathLine { x: 17.6377; y: 7.25132 }
            PathCubic { control1X: 18.2755; control1Y: 6.88403; control2X: 20.6352; control2Y: 7.57736; x: 19.8375; y: 5.92456 }
            PathLine { x: 14.0169; y: 0.122439 }
            PathCubic { control1X: 12.6387; control1Y: -0.507011; control2X: 12.9583; control2Y: 1.45453; x: 12.8091; y: 2.22903 }
            PathCubic { control1X: 11.1033; control1Y: 4.09343; control2X: 9.25894; control2Y: 5.93254; x: 7.39463; y: 7.63991 }
            PathCubic { control1X: 7.14695; control1Y: 7.62128; control2X: 6.90858; control2Y: 7.69846; x: 6.67688; y: 7.71975 }
            PathCubic { control1X: 5.85924; control1Y: 7.79161; control2X: 4.50762; control2Y: 7.71975; x: 3.76057; y: 7.92602 }
            PathCubic { control1X: 3.25321; control1Y: 8.06575; control2X: 3.01352; control2Y: 8.47962; x: 3.13736; y: 9.00127 }
            PathCubic { control1X: 3.3118; control1Y: 9.58681; control2X: 6.41587; control2Y: 12.2244; x: 6.37459; y: 12.4573 }
            PathLine { x: 1.06265; y: 17.8428 }
            PathLine { x: 0; y: 20 }
        }
    }
}
