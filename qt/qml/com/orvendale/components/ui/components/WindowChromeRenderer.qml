pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import com.orvendale.components

// A decorative title bar above the crop, so that an exported image looks like a window of another system.
// Its colours stand for that system and ignore the application theme; its buttons do nothing. Every size
// derives from the bar's height.
Item {
    id: root

    // 0 the macOS title bar, 1 the Windows one; any other value draws nothing.
    property int style: 0

    readonly property real _macLightSize: Math.round(height * 12 / 28)
    readonly property real _macLightGap: Math.round(height * 8 / 28)
    readonly property real _macLeftMargin: Math.round(height * 20 / 28)
    readonly property int _macBorderWidth: Math.max(1, Math.round(height / 56))
    readonly property int _macRadius: Math.round(height * 10 / 28)
    readonly property real _winButtonWidth: Math.round(height * 46 / 32)
    readonly property real _winIconSize: Math.round(height * 10 / 32)
    readonly property int _winIconStroke: Math.max(1, Math.round(height / 32))

    readonly property var _macLights: [
        { name: "close", fill: "#FF5F57", rim: "#E0443E" },
        { name: "minimize", fill: "#FEBC2E", rim: "#DEA123" },
        { name: "maximize", fill: "#28C840", rim: "#1AAB29" }
    ]

    RoundedRectangle {
        objectName: "macBar"
        anchors.fill: parent
        visible: root.style === 0
        clip: true
        topLeftRadius: root._macRadius
        topRightRadius: root._macRadius
        bottomRightRadius: 0
        bottomLeftRadius: 0
        verticalGradient: true
        topColor: "#EDEDED"
        bottomColor: "#D6D6D6"

        Rectangle {
            objectName: "macSeparator"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: root._macBorderWidth
            color: "#BFBFBF"
        }

        Row {
            x: root._macLeftMargin
            anchors.verticalCenter: parent.verticalCenter
            spacing: root._macLightGap

            Repeater {
                model: root._macLights

                Rectangle {
                    required property var modelData
                    objectName: "macLight_" + modelData.name
                    width: root._macLightSize
                    height: root._macLightSize
                    radius: width / 2
                    antialiasing: true
                    color: modelData.fill
                    border.width: root._macBorderWidth
                    border.color: modelData.rim
                }
            }
        }
    }

    Rectangle {
        objectName: "windowsBar"
        anchors.fill: parent
        visible: root.style === 1
        clip: true
        color: "#202020"

        Row {
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            spacing: 0

            Item {
                objectName: "windowsMinimize"
                width: root._winButtonWidth
                height: parent.height

                Rectangle {
                    anchors.centerIn: parent
                    width: root._winIconSize
                    height: root._winIconStroke
                    color: "#FFFFFF"
                }
            }

            Item {
                objectName: "windowsMaximize"
                width: root._winButtonWidth
                height: parent.height

                Rectangle {
                    anchors.centerIn: parent
                    width: root._winIconSize
                    height: root._winIconSize
                    color: "transparent"
                    border.width: root._winIconStroke
                    border.color: "#FFFFFF"
                }
            }

            Item {
                objectName: "windowsClose"
                width: root._winButtonWidth
                height: parent.height

                Shape {
                    anchors.centerIn: parent
                    width: root._winIconSize
                    height: root._winIconSize

                    ShapePath {
                        strokeColor: "#FFFFFF"
                        strokeWidth: root._winIconStroke
                        fillColor: "transparent"
                        startX: 0
                        startY: 0
                        PathLine { x: root._winIconSize; y: root._winIconSize }
                    }

                    ShapePath {
                        strokeColor: "#FFFFFF"
                        strokeWidth: root._winIconStroke
                        fillColor: "transparent"
                        startX: root._winIconSize
                        startY: 0
                        PathLine { x: 0; y: root._winIconSize }
                    }
                }
            }
        }
    }
}
