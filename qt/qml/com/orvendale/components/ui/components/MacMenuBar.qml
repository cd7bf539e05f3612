import QtQuick
import QtQuick.Controls.Basic
import com.orvendale.components

// The editor's menus as the application menu bar of macOS. The menus are made once from the editor menu
// model; afterwards only their rows' texts, enabled states and visibility follow the model. Close closes
// the target window itself, which runs the editor's own close handling.
MenuBar {
    id: bar

    required property var targetWindow

    background: Item {}

    Component.onCompleted: {
        const menus = EditorMenuModel.menuStructure
        for (let m = 0; m < menus.length; ++m)
            addMenu(menuComponent.createObject(bar, { title: qsTr(menus[m].title), modelTitle: menus[m].title,
                                                      rows: menus[m].items }))
    }

    function trigger(menuItem: var): void {
        if (menuItem.itemText === "Close")
            targetWindow.close()
        else if (menuItem.itemAction)
            menuItem.itemAction.call(EditorMenuModel)
    }

    Component {
        id: menuComponent

        Menu {
            id: menu

            property string modelTitle
            property var rows: []

            function refresh() {
                const menus = EditorMenuModel.buildMenuStructure()
                const current = menus.find(candidate => candidate.title === modelTitle)
                if (!current)
                    return
                for (let index = 0; index < current.items.length; ++index) {
                    const row = current.items[index]
                    const item = itemAt(index)
                    if (!row.separator && item)
                        EditorMenuModel.applyItemState(item, row)
                }
            }

            Instantiator {
                model: menu.rows

                delegate: Loader {
                    required property var modelData
                    required property int index

                    sourceComponent: modelData.separator ? separatorComponent : itemComponent

                    onLoaded: {
                        if (!modelData.separator) {
                            item.text = modelData.text || ""
                            item.enabled = modelData.enabled !== undefined ? modelData.enabled : true
                            if (modelData.visible !== undefined)
                                item.visible = modelData.visible
                            item.itemText = modelData.text || ""
                            item.itemAction = modelData.action || null
                        }
                        menu.insertItem(index, item)
                    }
                }

                onObjectRemoved: (index, object) => menu.removeItem(object.item)
            }

            Connections {
                target: EditorMenuModel

                function onMenuDataChanged() { menu.refresh() }
            }
        }
    }

    Component {
        id: itemComponent

        MenuItem {
            id: macItem

            property string itemText
            property var itemAction: null

            height: visible ? implicitHeight : 0

            onTriggered: bar.trigger(macItem)
        }
    }

    Component {
        id: separatorComponent

        MenuSeparator {}
    }
}
