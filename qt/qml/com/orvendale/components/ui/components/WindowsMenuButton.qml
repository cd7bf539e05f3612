import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Shapes
import com.orvendale.components

// The editor's menu in a frameless title bar: a chevron button that drops one menu down with every row of
// the editor menu model, menu after menu with a separator between them. The menu is made on the first
// click and reused; its rows follow the model's changes. Plain pixel sizes, like the caption buttons.
Button {
    id: button

    property var targetWindow: null
    property var _dropdownMenu: null

    width: 40
    height: parent ? parent.height : 40
    padding: 0
    hoverEnabled: true

    background: Rectangle {
        color: button.hovered ? Theme.colors.surfaceHover : "transparent"

        Rectangle {
            anchors.right: parent.right
            width: 1
            height: parent.height
            color: Theme.colors.borderSubtle
        }
    }

    contentItem: Item {
        Shape {
            objectName: "menuChevron"
            anchors.centerIn: parent
            width: 10
            height: 5
            layer.enabled: true
            layer.samples: 4

            ShapePath {
                strokeWidth: 1
                strokeColor: button.hovered && button.enabled ? Theme.colors.foreground : Theme.colors.foregroundSubtle
                fillColor: "transparent"
                startX: 0
                startY: 0
                PathLine { x: 5; y: 5 }
                PathLine { x: 10; y: 0 }
            }
        }
    }

    onClicked: {
        if (!_dropdownMenu)
            _dropdownMenu = dropdownComponent.createObject(button, { menuModel: EditorMenuModel,
                                                                      targetWindow: button.targetWindow })
        _dropdownMenu.targetWindow = button.targetWindow
        _dropdownMenu.popup(0, button.height)
    }

    Component {
        id: dropdownComponent

        ScreenBoundMenu {
            id: dropdown

            property var menuModel: EditorMenuModel
            property var targetWindow: null
            // The widest row with its shortcut, found again whenever the texts change.
            property real widestRow: 0

            width: Math.max(280, widestRow + leftPadding + rightPadding)
            padding: 8
            margins: 8

            contentItem: MenuListView {
                menu: dropdown
            }

            function remeasure() {
                measureRows(menuModel.buildMenuStructure())
            }

            // Rows hidden by the model do not count; a closed menu reports every row hidden.
            function measureRows(menus: var): void {
                let widest = 0
                let index = 0
                for (let m = 0; m < menus.length; ++m) {
                    const rows = menus[m].items
                    for (let r = 0; r < rows.length; ++r, ++index) {
                        const item = itemAt(index)
                        if (item && !rows[r].separator && rows[r].visible !== false)
                            widest = Math.max(widest, item.implicitWidth)
                    }
                    ++index
                }
                widestRow = widest
            }

            background: Rectangle {
                objectName: "dropdownPanel"
                color: Theme.colors.background
                border.width: 1
                border.color: Theme.colors.border
                radius: 4
                layer.enabled: true
                layer.samples: 4
            }

            function build() {
                if (!menuModel)
                    return
                const menus = menuModel.buildMenuStructure()
                for (let m = 0; m < menus.length; ++m) {
                    const rows = menus[m].items
                    for (let r = 0; r < rows.length; ++r) {
                        const row = rows[r]
                        if (row.separator) {
                            addItem(separatorComponent.createObject(contentItem))
                            continue
                        }
                        const item = itemComponent.createObject(contentItem, {
                            text: row.text,
                            shortcutText: row.shortcut || "",
                            enabled: row.enabled,
                            itemAction: row.action,
                            ownerMenu: dropdown
                        })
                        if (row.visible !== undefined)
                            item.visible = row.visible
                        addItem(item)
                    }
                    if (m < menus.length - 1)
                        addItem(separatorComponent.createObject(contentItem))
                }
                measureRows(menus)
            }

            function refresh() {
                const menus = menuModel.buildMenuStructure()
                let index = 0
                for (let m = 0; m < menus.length; ++m) {
                    const rows = menus[m].items
                    for (let r = 0; r < rows.length; ++r, ++index) {
                        const item = itemAt(index)
                        if (!rows[r].separator && item)
                            EditorMenuModel.applyItemState(item, rows[r])
                    }
                    ++index
                }
                measureRows(menus)
            }

            Component.onCompleted: build()

            Connections {
                target: dropdown.menuModel

                function onMenuDataChanged() { dropdown.refresh() }
            }
        }
    }

    Component {
        id: itemComponent

        MenuItem {
            id: menuItem

            property var itemAction
            property string shortcutText: ""
            property var ownerMenu: null

            // A hidden row (Redo with nothing to redo) leaves no gap in the list.
            height: visible ? 32 : 0
            padding: 0
            leftPadding: 12
            rightPadding: 12

            background: Rectangle {
                radius: 4
                color: menuItem.hovered && menuItem.enabled ? Theme.colors.surfaceHover : "transparent"
            }

            // The text at the left, the shortcut at the right, at least 16 apart.
            implicitWidth: leftPadding + rightPadding + rowText.implicitWidth
                           + (shortcutText !== "" ? 16 + rowShortcut.implicitWidth : 0)
            // Texts settle after the row is made, and Undo's changes with the document.
            onImplicitWidthChanged: {
                if (ownerMenu)
                    Qt.callLater(ownerMenu.remeasure)
            }

            contentItem: Item {
                Text {
                    id: rowText
                    objectName: "menuItemText"
                    height: menuItem.height
                    text: menuItem.text
                    font: Theme.typography.bodyMedium
                    color: menuItem.enabled ? Theme.colors.foregroundSubtle : Theme.colors.foregroundMuted
                    verticalAlignment: Text.AlignVCenter
                }

                Text {
                    id: rowShortcut
                    objectName: "menuItemShortcut"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: menuItem.shortcutText
                    font: Theme.typography.labelSmall
                    color: Theme.colors.foregroundMuted
                    visible: text !== ""
                }
            }

            onTriggered: {
                if (itemAction)
                    itemAction.call(EditorMenuModel)
            }
        }
    }

    Component {
        id: separatorComponent

        MenuSeparator {
            padding: 0
            topPadding: 4
            bottomPadding: 4

            contentItem: Rectangle {
                implicitHeight: 1
                color: Theme.colors.border
            }
        }
    }
}
