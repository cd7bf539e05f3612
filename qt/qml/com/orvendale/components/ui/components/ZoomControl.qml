import QtQuick
import com.orvendale.capture
import com.orvendale.components

// The canvas zoom in the title bar: step buttons, a slider over the whole zoom range, the percentage of
// 1:1 screen pixels (a click returns there) and the pixel size of the image the document describes. It
// holds no zoom of its own: it reads the session's viewport and asks the bus for changes.
Row {
    id: control

    property CaptureModel captureModel: null
    property var windowAgent: null

    readonly property real dpr: captureModel ? captureModel.captureScaleFactor() : 1.0
    readonly property real screenPixelZoom: 1 / dpr
    readonly property real displayZoomPercent: Math.floor(EditorSession.viewport.zoom * dpr * 100 + 0.5)
    // The size an export makes: the artboard or the crop, with the window-chrome strip above it.
    readonly property string imageSizeText: {
        const document = EditorSession.currentDocument
        const strip = EditorSession.chromeHeight
        if (document && document.backgroundEnabled && document.artboardRect.width > 0
                && document.artboardRect.height > 0)
            return qsTr("%1 × %2 px").arg(document.artboardRect.width).arg(document.artboardRect.height + strip)
        if (captureModel) {
            const mask = captureModel.nativeSelectionMask
            return qsTr("%1 × %2 px").arg(mask.width).arg(mask.height + strip)
        }
        return ""
    }

    spacing: 8

    TitleBarButton {
        id: zoomOutButton
        objectName: "zoomOutButton"
        anchors.verticalCenter: parent.verticalCenter
        width: 14
        height: 14
        iconText: "\u2212"
        enabled: control.displayZoomPercent > EditorSession.viewport.minDisplayPercent * 100
        onClicked: EditorEvents.zoomOutRequested()
    }

    TitleBarSlider {
        id: zoomSlider
        objectName: "zoomSlider"
        anchors.verticalCenter: parent.verticalCenter
        width: 80
        height: 24
        from: EditorSession.viewport.minZoom
        to: EditorSession.viewport.maxZoom
        value: EditorSession.viewport.zoom
        live: true
        // Only the user's drag asks for a zoom; the session's own changes just move the handle.
        onValueChanged: {
            if (pressed)
                EditorEvents.setZoomToLevelRequested(value)
        }
    }

    TitleBarButton {
        id: zoomInButton
        objectName: "zoomInButton"
        anchors.verticalCenter: parent.verticalCenter
        width: 14
        height: 14
        iconText: "+"
        enabled: control.displayZoomPercent < EditorSession.viewport.maxDisplayPercent * 100
        onClicked: EditorEvents.zoomInRequested()
    }

    TitleBarButton {
        id: zoomPercentButton
        objectName: "zoomPercentButton"
        anchors.verticalCenter: parent.verticalCenter
        width: Theme.s(32)
        height: 14
        iconText: control.displayZoomPercent + "%"
        onClicked: EditorEvents.setZoomToLevelRequested(control.screenPixelZoom)
    }

    Text {
        objectName: "imageSizeLabel"
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(implicitWidth, Theme.s(80))
        text: control.imageSizeText
        font: Theme.typography.labelSmall
        color: Theme.colors.foregroundMuted
        horizontalAlignment: Text.AlignHCenter
        visible: text !== ""
    }

    Component.onCompleted: {
        if (!windowAgent)
            return
        windowAgent.setHitTestVisible(zoomOutButton, true)
        windowAgent.setHitTestVisible(zoomSlider, true)
        windowAgent.setHitTestVisible(zoomPercentButton, true)
        windowAgent.setHitTestVisible(zoomInButton, true)
    }
}
