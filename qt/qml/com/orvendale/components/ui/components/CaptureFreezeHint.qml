import QtQuick
import com.orvendale.annotations
import com.orvendale.components

// The pill naming the region mode and the Space freeze toggle, at the bottom centre above the dock.
// In the OCR mode it stays while aiming; in the region mode it shows for 2500 ms after the overlay
// opens or the freeze state last changed. Its text follows a freeze as soon as Space starts one.
HintPill {
    id: root

    required property var overlay
    // The auto-hide window is open.
    property bool active: false
    readonly property bool shouldShow: overlay.canFreeze && !overlay.delayedCapturePending && overlay.captureModel !== null
        && (overlay.freezeEngaged || active || !overlay.selectionArea.selecting)
        && (overlay.captureMode === EditorTypes.CaptureMode.OcrRegion || active)

    function show() {
        active = true
        autoHide.restart()
    }

    function reset() {
        autoHide.stop()
        active = false
    }

    function textFor(mode: var, engaged: var): var {
        if (mode === EditorTypes.CaptureMode.OcrRegion)
            return engaged ? qsTr("OCR (drag to select text) / toggle live view with Space")
                           : qsTr("OCR (drag to select text) / toggle freeze with Space")
        return engaged ? qsTr("[Screen frozen] Press Space to toggle live view")
                       : qsTr("[Live View] Press Space to toggle frozen screen")
    }

    objectName: "freezeHint"
    z: 4
    anchors.horizontalCenter: parent.horizontalCenter
    anchors.bottom: parent.bottom
    anchors.bottomMargin: overlay._dockClearance + Theme.s(40)
    text: textFor(overlay.captureMode, overlay.freezeEngaged)
    opacity: shouldShow ? 1 : 0
    visible: opacity > 0

    Behavior on opacity {
        NumberAnimation { duration: Theme.animation.quick; easing.type: Easing.Linear }
    }

    Timer {
        id: autoHide
        objectName: "freezeHintTimer"
        interval: 2500
        onTriggered: root.active = false
    }

    Connections {
        target: root.overlay.captureModel
        ignoreUnknownSignals: true

        function onFrozenChanged() {
            if (root.overlay.visible && root.overlay.canFreeze)
                root.show()
        }

        function onFreezePendingChanged() {
            if (root.overlay.visible && root.overlay.canFreeze)
                root.show()
        }
    }
}
