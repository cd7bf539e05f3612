import QtQuick
import com.orvendale.components

// Placeholder until the colour controls are built: the background fill shown as a swatch of its solid
// colour. It sends no edit of its own yet.
Item {
    id: root

    // The fill as JSON text or as an object.
    property var value: ({})
    readonly property var _fill: {
        if (typeof value === "string") {
            try {
                return JSON.parse(value)
            } catch (error) {
                return {}
            }
        }
        return value || {}
    }

    signal edited(var newValue)
    signal editingFinished()

    implicitHeight: Theme.s(22)
    implicitWidth: Theme.s(22)

    Rectangle {
        anchors.fill: parent
        radius: Theme.radius.xxs
        color: Theme.colors.surface

        Rectangle {
            anchors.centerIn: parent
            width: Theme.s(12)
            height: width
            radius: Theme.radius.xxs
            color: root._fill.solidColor !== undefined ? root._fill.solidColor : "white"
        }
    }
}
