import QtQuick
import QtQuick.Layouts
import com.orvendale.components

// The frame of a tool option: a small rounded surface with an optional icon at its left and a content
// area for the control's own parts, slightly dimmed under the pointer, with a delayed tooltip.
Item {
    id: root

    property Component iconComponent: null
    property string tooltip: ""
    property bool hovered: hoverHandler.hovered
    default property alias content: contentArea.data
    // Where a control parks the focus to take it from its own fields.
    readonly property alias _contentArea: contentArea

    implicitHeight: Theme.s(22)
    implicitWidth: row.implicitWidth + Theme.spacing.sm

    Rectangle {
        objectName: "toolOptionSurface"
        anchors.fill: parent
        color: Theme.colors.surface
        radius: Theme.radius.xxs
        opacity: root.hovered ? 0.9 : 1.0

        Behavior on opacity {
            NumberAnimation { duration: Theme.animation.fast }
        }
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: Theme.spacing.xs
        spacing: Theme.spacing.xs

        // Icons draw by scaling from their implicit size, so the larger side is fitted to 12 units and
        // the other follows in proportion.
        ThemedIconLoader {
            id: iconSlot
            objectName: "toolOptionIcon"

            readonly property real _designWidth: item && item.implicitWidth > 0 ? item.implicitWidth : 12
            readonly property real _designHeight: item && item.implicitHeight > 0 ? item.implicitHeight : 12
            readonly property real _fit: 12 / Math.max(_designWidth, _designHeight)

            visible: root.iconComponent !== null
            sourceComponent: root.iconComponent
            iconColor: Theme.colors.foregroundSubtle
            Layout.alignment: Qt.AlignVCenter
            Layout.preferredWidth: Theme.s(_designWidth * _fit)
            Layout.preferredHeight: Theme.s(_designHeight * _fit)
        }

        Item {
            id: contentArea
            objectName: "toolOptionContent"
            Layout.fillWidth: true
            Layout.fillHeight: true
        }
    }

    // A hover handler leaves the hover of the control's own parts alone.
    HoverHandler {
        id: hoverHandler
    }

    ThemedToolTip {
        objectName: "toolOptionToolTip"
        visible: root.hovered && root.tooltip !== "" && !EditorSession.toolOptionPopupOpen
        text: root.tooltip
        delay: 1000
    }
}
