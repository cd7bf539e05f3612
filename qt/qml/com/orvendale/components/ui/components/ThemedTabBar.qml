pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import com.orvendale.components

// The strip of tabs across the top of the settings window: a picture above a label per tab, centred on a
// raised band. It shows the tab currentId names and reports taps; the consumer switches pages. The
// pictures are artwork: neither tinted nor scaled with the UI.
Item {
    id: root

    // Entries { id, label, icon, iconSelected }, in display order; iconSelected may be left out.
    property var model: []
    property string currentId: ""
    property real cellPadding: Theme.spacing.sm
    property real cellPaddingTop: Theme.spacing.xs
    property real cellPaddingBottom: Theme.spacing.sm
    property real cellSpacing: 0
    property int fadeDuration: 150
    property int iconSize: 63
    property color backgroundColor: Theme.colors.surfaceRaised
    // Above 0, appended to every picture address so that the pictures load again.
    property int iconReloadEpoch: 0

    signal tabSelected(string id)

    implicitWidth: cells.implicitWidth
    implicitHeight: cells.implicitHeight

    function _pictureAddress(address: var): var {
        if (address === "" || iconReloadEpoch <= 0)
            return address
        return address + "?v=" + iconReloadEpoch
    }

    Rectangle {
        anchors.fill: parent
        color: root.backgroundColor
    }

    RowLayout {
        id: cells
        anchors.centerIn: parent
        spacing: root.cellSpacing

        Repeater {
            model: root.model

            Item {
                id: cell

                required property var modelData
                readonly property string tabId: modelData.id ?? ""
                readonly property string label: modelData.label ?? ""
                readonly property string icon: modelData.icon ?? ""
                readonly property string iconSelected: modelData.iconSelected ?? ""
                readonly property bool selected: tabId === root.currentId
                readonly property bool hovered: hover.hovered

                objectName: "tab_" + tabId
                Layout.preferredWidth: column.implicitWidth + 2 * root.cellPadding
                Layout.minimumWidth: column.implicitWidth + 2 * root.cellPadding
                Layout.preferredHeight: column.implicitHeight + root.cellPaddingTop + root.cellPaddingBottom

                HoverHandler {
                    id: hover
                    cursorShape: Qt.PointingHandCursor
                }

                TapHandler {
                    onTapped: root.tabSelected(cell.tabId)
                }

                Column {
                    id: column
                    anchors.top: parent.top
                    anchors.topMargin: root.cellPaddingTop
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: Theme.spacing.xs

                    Item {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: root.iconSize
                        height: root.iconSize

                        Image {
                            objectName: "tabPicture"
                            anchors.fill: parent
                            source: root._pictureAddress(cell.icon)
                            fillMode: Image.PreserveAspectFit
                            smooth: true
                            mipmap: true
                            cache: false
                        }

                        // Fades in over the opaque base picture, so no half-transparent pair leaves a ghost.
                        Image {
                            objectName: "tabPictureSelected"
                            anchors.fill: parent
                            source: root._pictureAddress(cell.iconSelected)
                            visible: cell.iconSelected !== ""
                            opacity: cell.selected || cell.hovered ? 1 : 0
                            fillMode: Image.PreserveAspectFit
                            smooth: true
                            mipmap: true
                            cache: false

                            Behavior on opacity {
                                NumberAnimation { duration: root.fadeDuration; easing.type: Easing.OutCubic }
                            }
                        }
                    }

                    // Measured in bold, so the cell keeps its width when the label turns bold.
                    Item {
                        anchors.horizontalCenter: parent.horizontalCenter
                        implicitWidth: boldMeasure.implicitWidth
                        implicitHeight: boldMeasure.implicitHeight
                        width: implicitWidth
                        height: implicitHeight

                        Text {
                            id: boldMeasure
                            visible: false
                            text: cell.label
                            font: Theme.typography.bodySmallBold
                        }

                        Text {
                            objectName: "tabLabel"
                            anchors.centerIn: parent
                            text: cell.label
                            font: cell.selected ? Theme.typography.bodySmallBold : Theme.typography.bodySmall
                            color: cell.selected || cell.hovered ? Theme.colors.foreground : Theme.colors.foregroundSubtle

                            Behavior on color {
                                ColorAnimation { duration: root.fadeDuration; easing.type: Easing.OutCubic }
                            }
                        }
                    }
                }
            }
        }
    }
}
