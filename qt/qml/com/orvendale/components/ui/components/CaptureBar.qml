pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import com.orvendale.annotations
import com.orvendale.components

// The editor's capture launcher at the window's right edge, the mirror image of the utility bar: region,
// window, screen, scrolling, code scan and delayed capture. It only reports the chosen mode; the delayed
// button's band picks what the delayed capture takes, and its face asks for that capture.
Item {
    id: root

    property bool showScanCodes: true
    property int delayedMode: EditorTypes.CaptureMode.DelayedRegion
    readonly property var delayedOptions: [
        { value: EditorTypes.CaptureMode.DelayedRegion, text: qsTr("Region") },
        { value: EditorTypes.CaptureMode.DelayedScreen, text: qsTr("Screen") },
        { value: EditorTypes.CaptureMode.DelayedWindow, text: qsTr("Window") }
    ]
    readonly property string delayedLabel: {
        const row = delayedOptions.find(option => option.value === delayedMode)
        return row ? row.text : ""
    }
    readonly property real contentPadding: Theme.spacing.xs
    readonly property real cornerSize: Theme.s(12)
    readonly property string _icons: "qrc:/qt/qml/com/orvendale/components/icons/"

    signal captureRequested(int mode)

    implicitWidth: contentColumn.implicitWidth + 2 * contentPadding
    implicitHeight: contentColumn.implicitHeight + 2 * contentPadding + 2 * cornerSize

    // Takes every press the buttons leave, so that none reaches the canvas beneath.
    MouseArea {
        objectName: "hitArea"
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: false
    }

    SideBarChrome {
        anchors.fill: parent
        cornerSize: root.cornerSize
        atRightEdge: true

        ColumnLayout {
            id: contentColumn
            objectName: "contentColumn"
            anchors.centerIn: parent
            spacing: Theme.spacing.xs

            Repeater {
                model: [
                    { icon: "capture_region", tip: qsTr("Capture region"), mode: EditorTypes.CaptureMode.Region },
                    { icon: "capture_window", tip: qsTr("Capture window"), mode: EditorTypes.CaptureMode.Window },
                    { icon: "capture_screen", tip: qsTr("Capture screen"), mode: EditorTypes.CaptureMode.Screen },
                    { icon: "capture_scrolling", tip: qsTr("Scrolling capture"), mode: EditorTypes.CaptureMode.ScrollingRegion },
                    { icon: "capture_qr", tip: qsTr("Scan for QR / barcodes across all screens"), mode: EditorTypes.CaptureMode.ScanCodes }
                ]

                IconButton {
                    required property var modelData
                    objectName: modelData.icon + "Button"
                    visible: modelData.mode !== EditorTypes.CaptureMode.ScanCodes || root.showScanCodes
                    Layout.alignment: Qt.AlignHCenter
                    iconSource: root._icons + modelData.icon + ".qml"
                    iconHeight: Theme.s(13)
                    tooltip: modelData.tip
                    tooltipOnLeft: true
                    onClicked: root.captureRequested(modelData.mode)
                }
            }

            SplitIconButton {
                objectName: "delayedButton"
                Layout.alignment: Qt.AlignHCenter
                iconSource: root._icons + "capture_delayed.qml"
                iconHeight: Theme.s(13)
                options: root.delayedOptions
                currentValue: root.delayedMode
                tooltip: qsTr("Delayed capture: %1").arg(root.delayedLabel)
                tooltipOnLeft: true
                onSelected: value => root.delayedMode = value
                onClicked: root.captureRequested(root.delayedMode)
            }
        }
    }
}
