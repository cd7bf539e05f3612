pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import com.orvendale.components

// The drop-down of a tool bar button: one row per entry with a check slot, an optional icon, the label
// and the shortcut. The check mark follows selectedIndex alone; choosing a row only reports its index.
ThemedMenu {
    id: control

    property var popupModel: []
    property int selectedIndex: 0

    signal itemClicked(int index)

    background: PanelSurface {
        objectName: "popupMenuBackground"
        layer.enabled: true
        layer.effect: MultiEffect {
            shadowEnabled: true
            shadowVerticalOffset: Theme.s(2)
            shadowHorizontalOffset: 0
            shadowBlur: 0.8
            shadowColor: Qt.rgba(0, 0, 0, Theme.isDark ? 0.5 : 0.2)
            shadowScale: 1.0
            autoPaddingEnabled: true
        }
    }

    enter: Transition {
        ParallelAnimation {
            NumberAnimation { property: "opacity"; from: 0.0; to: 1.0; duration: Theme.animation.fast; easing.type: Easing.OutQuad }
            NumberAnimation { property: "scale"; from: 0.95; to: 1.0; duration: Theme.animation.fast; easing.type: Easing.OutQuad }
        }
    }

    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1.0; to: 0.0; duration: Theme.animation.hover; easing.type: Easing.InQuad }
    }

    Instantiator {
        model: control.popupModel
        onObjectAdded: (index, object) => control.insertItem(index, object)
        onObjectRemoved: (index, object) => control.removeItem(object)

        delegate: MenuItem {
            id: row

            required property var modelData
            required property int index
            readonly property bool _isEntryObject: modelData !== null && typeof modelData === "object"
            property string shortcutText: _isEntryObject && modelData.shortcut ? modelData.shortcut : ""

            objectName: "popupMenuRow"
            text: _isEntryObject && modelData.text !== undefined ? modelData.text : String(modelData)
            icon.source: _isEntryObject && modelData.icon ? modelData.icon : ""
            checked: index === control.selectedIndex
            implicitWidth: Theme.s(152)
            implicitHeight: Theme.s(28)
            onTriggered: control.itemClicked(index)

            background: Rectangle {
                objectName: "popupMenuRowBackground"
                radius: Theme.radius.xs
                color: row.hovered ? Theme.colors.accent : "transparent"

                Behavior on color {
                    ColorAnimation { duration: Theme.animation.fast }
                }
            }

            contentItem: RowLayout {
                spacing: Theme.spacing.sm

                Item {
                    objectName: "popupMenuCheckSlot"
                    Layout.preferredWidth: Theme.s(16)
                    Layout.preferredHeight: Theme.s(16)

                    ThemedIconLoader {
                        objectName: "popupMenuCheck"
                        anchors.centerIn: parent
                        width: Theme.s(8)
                        height: Theme.s(8)
                        source: "qrc:/qt/qml/com/orvendale/components/icons/check.qml"
                        iconColor: Theme.colors.foreground
                        visible: row.checked
                    }
                }

                ThemedIconLoader {
                    objectName: "popupMenuIcon"
                    Layout.preferredWidth: Theme.s(16)
                    Layout.preferredHeight: Theme.s(16)
                    visible: source !== ""
                    source: String(row.icon.source)
                    iconColor: Theme.colors.foreground
                }

                Text {
                    objectName: "popupMenuLabel"
                    Layout.fillWidth: true
                    text: row.text
                    font: Theme.typography.labelSmall
                    color: row.enabled ? Theme.colors.foreground : Theme.colors.foregroundMuted
                    elide: Text.ElideRight
                    verticalAlignment: Text.AlignVCenter
                }

                Item {
                    objectName: "popupMenuShortcutSlot"
                    Layout.preferredWidth: Theme.s(20)
                    Layout.fillHeight: true

                    Text {
                        objectName: "popupMenuShortcut"
                        anchors.fill: parent
                        text: row.shortcutText
                        visible: row.shortcutText !== ""
                        font: Theme.typography.labelSmallCondensed
                        color: Theme.colors.foregroundSubtle
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                }
            }
        }
    }
}
