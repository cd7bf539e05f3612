import QtQuick
import com.orvendale.components

// A fixed-size button of the floating tool bar: an icon or a short text label, a down caret and a
// drop-down of sub-tools when given a popup model. It reports plain clicks and chosen entries; what
// they mean is the tool bar's business.
ButtonBase {
    id: root

    property string iconSource: ""
    property string iconText: ""
    property string tooltip: ""
    property var popupModel: []
    property int selectedPopupIndex: 0
    readonly property bool hasDropdown: !!popupModel && popupModel.length > 0
    readonly property color iconColor: isSelected ? Theme.colors.toolbarIconSelected : Theme.colors.toolbarIconDefault
    readonly property color caretColor: iconColor
    readonly property string displayIconSource: {
        const entry = hasDropdown && selectedPopupIndex >= 0 && selectedPopupIndex < popupModel.length
            ? popupModel[selectedPopupIndex] : null
        return entry && entry.icon ? entry.icon : iconSource
    }
    readonly property bool _hovered: enabled && !isSelected && (mainArea.containsMouse || caretArea.containsMouse)
    readonly property real _sizeFactor: isSelected ? 0.65 : 1.0

    signal popupItemClicked(int index)

    function openPopup() {
        menu.x = width - Theme.s(4)
        menu.open()
    }

    implicitWidth: Theme.s(30)
    implicitHeight: Theme.s(20)
    handleMouseEvents: false

    Row {
        id: content
        objectName: "toolBarButtonContent"
        anchors.centerIn: parent
        spacing: root.hasDropdown ? Theme.s(2) : 0
        scale: root._hovered ? 1.08 : 1.0

        Behavior on scale {
            SpringAnimation { spring: 4; damping: 0.35; mass: 0.3; epsilon: 0.25 }
        }

        Item {
            anchors.verticalCenter: parent.verticalCenter
            width: childrenRect.width
            height: childrenRect.height

            ThemedIconLoader {
                id: icon
                objectName: "toolBarButtonIcon"
                readonly property real _designWidth: implicitWidth > 0 ? implicitWidth : 20
                readonly property real _designHeight: implicitHeight > 0 ? implicitHeight : 20

                source: root.displayIconSource
                iconColor: root.iconColor
                visible: root.iconText === ""
                transformOrigin: Item.Center
                width: root.iconText !== "" ? 0 : Theme.s(_designWidth * root._sizeFactor)
                height: root.iconText !== "" ? 0 : Theme.s(_designHeight * root._sizeFactor)

                Behavior on width {
                    enabled: !root.isSelected
                    NumberAnimation { duration: Theme.animation.quick; easing.type: Easing.OutCubic }
                }
                Behavior on height {
                    enabled: !root.isSelected
                    NumberAnimation { duration: Theme.animation.quick; easing.type: Easing.OutCubic }
                }
            }

            Item {
                objectName: "toolBarButtonLabel"
                width: root.iconText === "" ? 0 : Theme.s(20 * root._sizeFactor)
                height: width

                Behavior on width {
                    NumberAnimation { duration: Theme.animation.quick; easing.type: Easing.OutCubic }
                }

                Text {
                    anchors.fill: parent
                    visible: root.iconText !== ""
                    text: root.iconText
                    color: root.iconColor
                    font.family: Theme.typography.labelSmallCondensed.family
                    font.weight: Font.Bold
                    font.pixelSize: Theme.s(12)
                    font.letterSpacing: 0.5
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: Theme.s(6)
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    renderType: Text.NativeRendering
                    antialiasing: true
                }
            }
        }

        Item {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.hasDropdown
            width: childrenRect.width
            height: childrenRect.height

            ThemedIconLoader {
                objectName: "toolBarButtonCaret"
                source: "qrc:/qt/qml/com/orvendale/components/icons/down_caret.qml"
                iconColor: root.caretColor
                width: root.isSelected ? Theme.s(5) : Theme.s(6)
                height: root.isSelected ? Theme.s(3) : Theme.s(4)
            }
        }
    }

    MouseArea {
        id: mainArea
        objectName: "toolBarButtonMouseArea"
        anchors.fill: parent
        enabled: root.enabled
        hoverEnabled: root.enabled
        cursorShape: root.enabled ? root.cursorShape : Qt.ArrowCursor
        onClicked: mouse => {
            if (root.hasDropdown && (root.isSelected || mouse.x > root.width - Theme.s(14)))
                root.openPopup()
            else
                root.clicked()
        }
    }

    MouseArea {
        id: caretArea
        objectName: "toolBarButtonCaretArea"
        anchors.right: parent.right
        width: Theme.s(14)
        height: parent.height
        visible: root.hasDropdown
        enabled: root.enabled
        hoverEnabled: root.enabled
        cursorShape: root.enabled ? root.cursorShape : Qt.ArrowCursor
        onClicked: root.openPopup()
    }

    ThemedToolTip {
        objectName: "toolBarButtonToolTip"
        text: root.tooltip
        delay: 1000
        y: -implicitHeight - Theme.spacing.sm
        visible: root.enabled && mainArea.containsMouse && root.tooltip !== "" && !menu.opened
    }

    ToolBarButtonPopupMenu {
        id: menu
        objectName: "toolBarButtonMenu"
        popupModel: root.popupModel
        selectedIndex: root.selectedPopupIndex
        y: -(height + Theme.s(4))
        onItemClicked: index => {
            root.selectedPopupIndex = index
            root.popupItemClicked(index)
            menu.close()
        }
    }
}
