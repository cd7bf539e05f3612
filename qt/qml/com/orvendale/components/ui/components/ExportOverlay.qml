import QtQuick
import QtQuick.Layouts
import com.orvendale.components

// Dims the editor and takes every pointer event while the export manager renders its image. It fades
// in on a render-thread animator, so a short export never flashes it at full strength, and goes at once.
Item {
    id: root

    readonly property bool _exporting: EditorSession.isExporting

    anchors.fill: parent
    visible: _exporting
    opacity: 0

    function _follow() {
        if (_exporting) {
            fadeIn.restart()
        } else {
            fadeIn.stop()
            opacity = 0
        }
    }

    Component.onCompleted: _follow()
    on_ExportingChanged: _follow()

    OpacityAnimator {
        id: fadeIn
        objectName: "exportFadeIn"
        target: root
        from: 0
        to: 1
        duration: Theme.animation.medium
    }

    // Keys are left alone: only the pointer is blocked.
    MouseArea {
        objectName: "exportBlocker"
        anchors.fill: parent
        enabled: root._exporting
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onWheel: wheel => wheel.accepted = true
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.colors.background
        opacity: 0.6
    }

    ColumnLayout {
        anchors.centerIn: parent
        spacing: Theme.spacing.md

        Text {
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("Exporting Image")
            font: Theme.typography.labelMedium
            color: Theme.colors.foreground
        }

        IndeterminateProgressBar {
            objectName: "exportProgress"
            Layout.alignment: Qt.AlignHCenter
            running: root._exporting
        }
    }
}
