import QtQuick
import QtQuick.Shapes
import com.orvendale.components

// The control that invites the user to change a colour: a chip of the colour inside a rainbow ring. It
// shows the colour it is given and reports a tap; callers extend it rather than drawing the ring again.
Item {
    id: root

    property color color: "#FF0000"
    property bool showAlpha: true
    property bool selected: false
    property string tooltip: ""

    signal clicked()

    implicitHeight: Theme.size.inputHeightSm
    implicitWidth: implicitHeight

    layer.enabled: selected
    layer.effect: Theme.colors.strongGlow

    Shape {
        objectName: "colorSelectorRing"
        anchors.fill: parent
        layer.enabled: !WindowSurface.multisampled
        layer.samples: 4

        ShapePath {
            strokeWidth: -1
            fillGradient: ConicalGradient {
                centerX: root.width / 2
                centerY: root.height / 2
                angle: 0
                GradientStop { position: 0.14; color: "#FFED00" }
                GradientStop { position: 0.28; color: "#FF6E00" }
                GradientStop { position: 0.42; color: "#E600FF" }
                GradientStop { position: 0.58; color: "#8800FF" }
                GradientStop { position: 0.72; color: "#0050FF" }
                GradientStop { position: 0.86; color: "#00AAFF" }
                GradientStop { position: 0.99; color: "#6EFF00" }
            }

            PathAngleArc {
                centerX: root.width / 2
                centerY: root.height / 2
                radiusX: root.width / 2
                radiusY: root.height / 2
                startAngle: 0
                sweepAngle: 360
            }
        }
    }

    Item {
        objectName: "colorSelectorChip"
        width: root.width * 0.75
        height: width
        anchors.centerIn: parent

        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: Theme.colors.background
            visible: root.showAlpha

            CheckerboardFill {
                anchors.fill: parent
                inset: 2
            }
        }

        Rectangle {
            objectName: "colorSelectorDot"
            anchors.fill: parent
            radius: width / 2
            color: root.color
            border.width: 1
            border.color: Theme.colors.foreground
        }
    }

    HoverHandler {
        id: hover
        enabled: root.enabled
        cursorShape: Qt.PointingHandCursor
    }

    TapHandler {
        enabled: root.enabled
        onTapped: root.clicked()
    }

    ThemedToolTip {
        objectName: "colorSelectorTooltip"
        visible: hover.hovered && root.tooltip !== ""
        text: root.tooltip
        delay: 1000
    }
}
