pragma ComponentBehavior: Bound
import QtQuick
import com.orvendale.platform
import com.orvendale.components

// The application's accent colour: the theme's accent presets as a ring of swatches, clockwise from
// 12 o'clock, around a chip of the current accent. A tap stores the preset's name; the theme then takes
// its colours for both themes, and everything bound to the accent follows.
Item {
    id: root

    property real swatchSize: Theme.s(14)
    property real chipSize: Theme.s(28)
    property real ringRadius: Theme.s(26)
    property color swatchBorderColor: Theme.colors.foreground
    // An empty setting means the first preset.
    readonly property string activeName: SettingsManager.accentColor !== ""
        ? SettingsManager.accentColor : Theme.colors.accentPresets[0].name

    implicitWidth: 2 * ringRadius + swatchSize
    implicitHeight: implicitWidth

    ThemedColorSelector {
        objectName: "accentChip"
        anchors.centerIn: parent
        implicitHeight: root.chipSize
        color: Theme.colors.accent
        showAlpha: false
        tooltip: root.activeName
    }

    Repeater {
        model: Theme.colors.accentPresets

        delegate: Rectangle {
            id: swatch

            required property var modelData
            required property int index
            readonly property real angle: index * 2 * Math.PI / Theme.colors.accentPresets.length - Math.PI / 2
            readonly property bool active: modelData.name === root.activeName

            objectName: "accentSwatch_" + modelData.name
            width: root.swatchSize
            height: width
            x: root.width / 2 + root.ringRadius * Math.cos(angle) - width / 2
            y: root.height / 2 + root.ringRadius * Math.sin(angle) - height / 2
            radius: width / 2
            color: modelData.accent
            border.width: active ? 2 : 1
            border.color: root.swatchBorderColor
            scale: hover.hovered || active ? 1.18 : 1.0

            Behavior on scale {
                NumberAnimation { duration: Theme.animation.hover; easing.type: Easing.Linear }
            }

            HoverHandler {
                id: hover
                cursorShape: Qt.PointingHandCursor
            }

            TapHandler {
                onTapped: SettingsManager.accentColor = swatch.modelData.name
            }

            ThemedToolTip {
                objectName: "accentSwatchTooltip"
                visible: hover.hovered
                text: swatch.modelData.name
                delay: 1000
            }
        }
    }
}
