import QtQuick
import QtQuick.Layouts
import com.orvendale.components

// The vertical action bar at a window's left edge: the export scale, resolution and format selectors over
// the share, copy, drag, export, pin and lock buttons. Its user decides which controls show and supplies
// every value; the bar keeps no state and reports each action as a signal.
Item {
    id: root

    property bool showScaleSelector: true
    property bool showDpiSelector: true
    property bool showFormatSelector: true
    property bool showShareButton: true
    property bool showCopyButton: true
    property bool showDragButton: true
    property bool showExportButton: false
    property bool showPinButton: true
    property bool showLockButton: false

    property var scaleOptions: []
    property real scaleValue: 1.0
    property string scaleDisplayText: "100%"
    property var dpiOptions: []
    property real dpiValue: 1.0
    property string dpiDisplayText: "HiDPI"
    property var formatOptions: []
    property string formatValue: "PNG"
    property bool isLocked: false
    // The share menu is open: the share button shows no tooltip over it.
    property bool shareMenuOpen: false

    readonly property real contentPadding: Theme.spacing.xs
    readonly property real cornerSize: Theme.s(12)
    readonly property string _icons: "qrc:/qt/qml/com/orvendale/components/icons/"
    readonly property var _nearlyEqual: function(a, b) { return Math.abs(a - b) < 0.01 }

    signal scaleSelected(real value)
    signal dpiSelected(real value)
    signal formatSelected(string value)
    signal shareClicked()
    signal copyClicked()
    signal dragStarted()
    signal exportClicked()
    signal pinClicked()
    signal lockClicked()

    // The centre of the share button in global screen coordinates, where a share picker is anchored.
    function getShareButtonScreenPosition() {
        const centre = contentColumn.mapToItem(root, shareButton.x + shareButton.width / 2,
                                               shareButton.y + shareButton.height / 2)
        return root.mapToGlobal(centre.x, centre.y)
    }

    implicitWidth: contentColumn.implicitWidth + 2 * contentPadding
    implicitHeight: contentColumn.implicitHeight + 2 * contentPadding + 2 * cornerSize

    // Takes every press the controls leave, also on the see-through parts of the corners, so that none
    // reaches the canvas beneath.
    MouseArea {
        objectName: "hitArea"
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: false
    }

    SideBarChrome {
        anchors.fill: parent
        cornerSize: root.cornerSize

        ColumnLayout {
            id: contentColumn
            objectName: "contentColumn"
            anchors.centerIn: parent
            spacing: Theme.spacing.xs

            PopupSelector {
                objectName: "scaleSelector"
                visible: root.showScaleSelector
                Layout.fillWidth: true
                Layout.minimumWidth: implicitWidth
                Layout.alignment: Qt.AlignLeft
                options: root.scaleOptions
                currentValue: root.scaleValue
                displayText: root.scaleDisplayText
                maxWidthText: "200%"
                compareValues: root._nearlyEqual
                tooltip: qsTr("Export scale")
                onSelected: value => root.scaleSelected(value)
            }

            PopupSelector {
                objectName: "dpiSelector"
                visible: root.showDpiSelector
                Layout.fillWidth: true
                Layout.minimumWidth: implicitWidth
                Layout.alignment: Qt.AlignLeft
                options: root.dpiOptions
                currentValue: root.dpiValue
                displayText: root.dpiDisplayText
                maxWidthText: "LoDPI"
                compareValues: root._nearlyEqual
                tooltip: qsTr("Export resolution")
                onSelected: value => root.dpiSelected(value)
            }

            PopupSelector {
                objectName: "formatSelector"
                visible: root.showFormatSelector
                Layout.fillWidth: true
                Layout.minimumWidth: implicitWidth
                Layout.alignment: Qt.AlignLeft
                options: root.formatOptions
                currentValue: root.formatValue
                displayText: root.formatValue
                maxWidthText: "WEBP"
                tooltip: qsTr("Export format")
                onSelected: value => root.formatSelected(value)
            }

            IconButton {
                id: shareButton
                objectName: "shareButton"
                visible: root.showShareButton
                Layout.alignment: Qt.AlignHCenter
                iconSource: root._icons + "share.qml"
                iconHeight: Theme.s(11)
                tooltip: qsTr("Share")
                tooltipSuppressed: root.shareMenuOpen
                onClicked: root.shareClicked()
            }

            IconButton {
                objectName: "copyButton"
                visible: root.showCopyButton
                Layout.alignment: Qt.AlignHCenter
                iconSource: root._icons + "copy.qml"
                iconHeight: Theme.s(11)
                tooltip: qsTr("Copy to clipboard")
                onClicked: root.copyClicked()
            }

            // Reports the press, so the button is still held when its user starts a system drag.
            IconButton {
                objectName: "dragButton"
                visible: root.showDragButton
                Layout.alignment: Qt.AlignHCenter
                iconSource: root._icons + "drag.qml"
                iconHeight: Theme.s(11)
                cursorShape: Qt.OpenHandCursor
                tooltip: qsTr("Drag to another app")
                onPressed: root.dragStarted()
            }

            IconButton {
                objectName: "exportButton"
                visible: root.showExportButton
                Layout.alignment: Qt.AlignHCenter
                iconSource: root._icons + "save.qml"
                iconHeight: Theme.s(11)
                tooltip: qsTr("Export…")
                onClicked: root.exportClicked()
            }

            Rectangle {
                objectName: "pinDivider"
                visible: root.showPinButton
                Layout.fillWidth: true
                Layout.preferredHeight: 1
                color: Theme.colors.foreground
                opacity: 0.1
            }

            IconButton {
                objectName: "pinButton"
                visible: root.showPinButton
                Layout.alignment: Qt.AlignHCenter
                iconSource: root._icons + "pin.qml"
                iconHeight: Theme.s(11)
                tooltip: qsTr("Pin to screen")
                onClicked: root.pinClicked()
            }

            IconButton {
                objectName: "lockButton"
                visible: root.showLockButton
                Layout.alignment: Qt.AlignHCenter
                iconSource: root._icons + (root.isLocked ? "lock.qml" : "unlock.qml")
                iconHeight: Theme.s(11)
                tooltip: root.isLocked ? qsTr("Unlock") : qsTr("Lock")
                onClicked: root.lockClicked()
            }
        }
    }
}
