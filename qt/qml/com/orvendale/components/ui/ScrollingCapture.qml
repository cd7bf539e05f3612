import QtQuick
import QtQuick.Controls.Basic as Controls
import com.orvendale.components
import com.orvendale.platform

// Scrolling-capture bar: centred on the anchor screen 48 px below its top, with a Cancel button.
Window {
    id: scrolling

    property int anchorScreenX: 0
    property int anchorScreenY: 0
    property int anchorScreenWidth: 800

    signal cancelRequested()

    title: "ScrollingCapture"
    visible: false
    flags: Qt.Tool | Qt.FramelessWindowHint
    width: cancelButton.implicitWidth + Theme.s(24)
    height: cancelButton.implicitHeight + Theme.s(16)
    x: anchorScreenX + Math.round((anchorScreenWidth - width) / 2)
    y: anchorScreenY + 48
    color: Theme.colors.background

    // Out of captures and one level above the capture overlay, so that it shows and takes clicks over it.
    onVisibleChanged: {
        if (!visible || typeof platformManager === "undefined")
            return
        platformManager.excludeWindowFromCapture(scrolling)
        platformManager.setWindowZOrder(scrolling, CrossPlatformManager.AboveOverlay)
    }

    Controls.Button {
        id: cancelButton
        objectName: "cancelButton"
        anchors.centerIn: parent
        text: qsTr("Cancel")
        onClicked: scrolling.cancelRequested()
    }
}
