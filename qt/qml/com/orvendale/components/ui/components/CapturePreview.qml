import QtQuick
import com.orvendale.components

// The capture overlay's heads-up panel: a miniature of the screen with the latest still, the pointer or the
// selection drawn to scale, and a numeric readout. It rests where the host parks it and never follows the
// pointer: the cursor sprite runs ahead of anything drawn, and beside it the lag would read as jitter.
Item {
    id: root

    property size screenSize: Qt.size(0, 0)
    property point cursorPoint: Qt.point(0, 0)
    property rect selection: Qt.rect(0, 0, 0, 0)
    property bool selecting: false
    property url previewSource: ""

    // The overlay has no partial repaint: every change here redraws the whole screen, so while the user only
    // aims the host feeds `cursorPoint` at this rate instead of on every pointer move.
    readonly property int aimSampleHz: 30
    readonly property real thumbMaxEdge: Theme.s(80)
    readonly property bool _hasScreen: screenSize.width > 0 && screenSize.height > 0
    readonly property real _scale: _hasScreen
        ? Math.min(thumbMaxEdge / screenSize.width, thumbMaxEdge / screenSize.height) : 0
    readonly property string readout: selecting
        ? Math.trunc(selection.width) + " × " + Math.trunc(selection.height)
        : Math.trunc(cursorPoint.x) + ", " + Math.trunc(cursorPoint.y)
    // Which of the two still layers is shown; the other one takes the next still.
    property bool aFront: true

    readonly property alias panel: panel
    readonly property alias miniature: miniature
    readonly property alias readoutText: readoutText
    readonly property alias layerA: layerA
    readonly property alias layerB: layerB

    function load(source: url): void {
        if (String(source) === "") {
            layerA.source = ""
            layerB.source = ""
            return
        }
        const hidden = aFront ? layerB : layerA
        // A still the hidden layer already holds (a freeze shown again) comes to the front at once.
        if (String(hidden.source) === String(source) && hidden.status === Image.Ready)
            aFront = !aFront
        else
            hidden.source = source
    }

    implicitWidth: panel.width
    implicitHeight: panel.height

    onPreviewSourceChanged: load(previewSource)
    Component.onCompleted: load(previewSource)

    // Decoded at its own size on the loader thread, uncached: the source is a full-size picture of the screen.
    component ThumbLayer: Image {
        anchors.fill: parent
        fillMode: Image.PreserveAspectFit
        asynchronous: true
        cache: false
        sourceSize.width: Math.max(1, Math.round(width))
        sourceSize.height: Math.max(1, Math.round(height))
    }

    // Fixed black and white: it sits over any screen content, in either theme.
    Rectangle {
        id: panel
        width: row.width + Theme.s(20)
        height: row.height + Theme.s(10)
        color: Qt.rgba(0, 0, 0, 0.65)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.2)
        radius: Theme.s(6)

        Row {
            id: row
            anchors.centerIn: parent
            spacing: Theme.s(10)

            Rectangle {
                id: miniature
                anchors.verticalCenter: parent.verticalCenter
                visible: root._hasScreen
                width: Math.max(1, Math.round(root.screenSize.width * root._scale))
                height: Math.max(1, Math.round(root.screenSize.height * root._scale))
                color: Qt.rgba(1, 1, 1, 0.08)
                border.width: 1
                border.color: Qt.rgba(1, 1, 1, 0.25)
                radius: Theme.s(2)
                clip: true

                // Two layers, so that a new still never leaves a gap while it decodes. The blend is applied
                // once, here: two layers at 0.9 each would dip during a swap.
                Item {
                    id: stills
                    anchors.fill: parent
                    opacity: 0.9

                    ThumbLayer {
                        id: layerA
                        opacity: root.aFront ? 1 : 0
                        onStatusChanged: {
                            if (status === Image.Ready && !root.aFront)
                                root.aFront = true
                        }
                    }

                    ThumbLayer {
                        id: layerB
                        opacity: root.aFront ? 0 : 1
                        onStatusChanged: {
                            if (status === Image.Ready && root.aFront)
                                root.aFront = false
                        }
                    }
                }

                Rectangle {
                    id: selectionMark
                    objectName: "selectionMark"
                    visible: root.selecting && root.selection.width > 0 && root.selection.height > 0
                    x: root.selection.x * root._scale
                    y: root.selection.y * root._scale
                    width: Math.max(1, root.selection.width * root._scale)
                    height: Math.max(1, root.selection.height * root._scale)
                    color: Qt.rgba(1, 1, 1, 0.22)
                    border.width: 1
                    border.color: "#FFFFFF"
                }

                // One marker is enough: while a selection is dragged its rectangle shows where the pointer is.
                Rectangle {
                    id: pointerMark
                    objectName: "pointerMark"
                    visible: !root.selecting
                    width: Theme.s(4)
                    height: width
                    radius: width / 2
                    x: root.cursorPoint.x * root._scale - width / 2
                    y: root.cursorPoint.y * root._scale - height / 2
                    color: "#FFFFFF"
                    border.width: 1
                    border.color: Qt.rgba(0, 0, 0, 0.6)
                }
            }

            // As wide as the widest value it shows, so that changing digits never move the panel's edges.
            Text {
                id: readoutText
                anchors.verticalCenter: parent.verticalCenter
                width: readoutMetrics.advanceWidth
                horizontalAlignment: Text.AlignHCenter
                color: "white"
                font: Qt.font({ family: Theme.defaultFont.family, pixelSize: Theme.s(13), weight: Font.Medium })
                text: root.readout

                TextMetrics {
                    id: readoutMetrics
                    font: readoutText.font
                    text: "8888 × 8888"
                }
            }
        }
    }
}
