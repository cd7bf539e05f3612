import QtQuick
import QtQuick.Shapes

// The LinkedIn mark: a rounded square with the letters cut out of it; the square sits low on its grid.
Item {
    id: root

    property color color: "#ffffff"

    implicitWidth: 56.693
    implicitHeight: 56.693
    transform: Scale {
        xScale: root.width / 56.693
        yScale: root.height / 56.693
    }

    Shape {
        anchors.fill: parent
        antialiasing: true
        smooth: true

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M7.144 4.667C5.128 4.667 3.494 6.261 3.494 8.227V50.845C3.494 52.811 5.128 54.405 7.144 54.405H49.269C51.285 54.405 52.919 52.811 52.919 50.845V8.227C52.919 6.261 51.285 4.667 49.269 4.667ZM11.01 46.304V23.845H18.475V46.304ZM10.569 16.897C10.569 14.754 12.449 13.017 14.768 13.017C17.087 13.017 18.967 14.754 18.967 16.897C18.967 19.04 17.087 20.777 14.768 20.777C12.449 20.777 10.569 19.04 10.569 16.897ZM22.607 46.304V23.845H29.77V27C30.9 25 33.4 23.314 37 23.314C43.3 23.314 45.395 27.4 45.395 33.6V46.304H37.929V34.286C37.929 31.3 36.9 29.4 34.2 29.4C31.4 29.4 30.072 31.3 30.072 34.6V46.304Z" }
        }
    }
}
