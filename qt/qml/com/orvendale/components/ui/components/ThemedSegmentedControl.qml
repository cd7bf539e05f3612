pragma ComponentBehavior: Bound
import QtQuick
import com.orvendale.components

// A pill of equally wide text segments, one choice among them. The control never moves its own
// selection: a tap reports the label, and the owner binds currentValue back.
Rectangle {
    id: root

    property var options: []
    property string currentValue: ""

    signal valueChanged(string newValue)

    implicitHeight: Theme.size.inputHeightSm
    radius: Theme.radius.sm
    color: Theme.controls.inputBg
    border.color: Theme.controls.inputBorder
    border.width: 1

    Row {
        id: segments
        objectName: "segmentRow"
        anchors.fill: parent
        anchors.margins: 2

        Repeater {
            model: root.options

            Rectangle {
                id: segment
                required property string modelData
                readonly property bool selected: modelData === root.currentValue

                objectName: "segment"
                width: segments.width / root.options.length
                height: segments.height
                radius: root.radius - 1
                color: selected ? Theme.colors.accent : "transparent"

                Behavior on color {
                    ColorAnimation { duration: Theme.controls.inputAnimationDuration }
                }

                Text {
                    anchors.centerIn: parent
                    text: segment.modelData
                    font: Theme.typography.bodySmall
                    color: segment.selected ? Theme.colors.accentForeground : Theme.colors.foregroundSubtle
                }

                HoverHandler {
                    cursorShape: Qt.PointingHandCursor
                }

                TapHandler {
                    onTapped: {
                        if (!segment.selected)
                            root.valueChanged(segment.modelData)
                    }
                }
            }
        }
    }
}
