import QtQuick
import com.orvendale.annotations
import com.orvendale.components

// The pointer of the freehand tools: the brush's outline at the zoomed brush width, centred on the
// pointer, in viewport pixels. A highlighter near a detected text line takes the line's height. A white
// line just outside a dark one keeps it visible on any content. It takes no input.
Item {
    id: root

    property real viewportMouseX: 0
    property real viewportMouseY: 0
    property real zoomLevel: 1.0
    property bool mouseInCanvas: false

    readonly property bool isPen: EditorSession.tools.selectedToolType === EditorTypes.Pen
    readonly property bool isHighlighter: EditorSession.tools.selectedToolType === EditorTypes.Highlight
    readonly property bool isActive: (isPen || isHighlighter) && !EditorSession.isPanning && mouseInCanvas
        && EditorSession.selection.hoveredId === ""
    property real brushSize: 0
    readonly property bool snappedToLine: isHighlighter && EditorSession.drawing.snapToLine
        && !EditorSession.drawing.altHeld && !EditorSession.drawing.shiftHeld
    readonly property real snapLineHeight: EditorSession.drawing.snapLineRect.height
    readonly property real snapScale: snappedToLine && snapLineHeight > 0 && brushSize > 0
        ? snapLineHeight / brushSize : 1.0
    readonly property real displayWidth: brushSize * zoomLevel * snapScale
    readonly property real displayHeight: brushSize * zoomLevel * snapScale
    readonly property real effectiveWidth: Math.max(displayWidth, 6)
    readonly property real effectiveHeight: Math.max(displayHeight, 6)
    readonly property bool showsCentreDot: effectiveWidth > 12 || effectiveHeight > 12

    // The width a new stroke of the selected tool would get; 15 when the defaults give none.
    function refreshBrushSize() {
        if (!isPen && !isHighlighter) {
            brushSize = 0
            return
        }
        const width = Number(AnnotationToolManager.getDefaultProperties().strokeWidth)
        brushSize = width > 0 ? width : 15
    }

    visible: isActive
    z: 100000
    enabled: false
    width: effectiveWidth
    height: effectiveHeight
    x: viewportMouseX - width / 2
    y: viewportMouseY - height / 2

    Behavior on width {
        NumberAnimation { duration: Theme.animation.badgeFade; easing.type: Easing.OutCubic }
    }
    Behavior on height {
        NumberAnimation { duration: Theme.animation.badgeFade; easing.type: Easing.OutCubic }
    }

    Component.onCompleted: refreshBrushSize()

    NextTurnCall { id: nextTurn }

    // The tool manager reloads its options for a new tool in its own handler; the width is read after it.
    Connections {
        target: EditorSession.tools

        function onSelectedToolTypeChanged() { nextTurn.schedule(() => root.refreshBrushSize()) }
        function onLastUsedPropertiesChanged() { root.refreshBrushSize() }
    }

    Rectangle {
        objectName: "penHalo"
        visible: root.isPen
        x: -1
        y: -1
        width: root.width + 2
        height: root.height + 2
        radius: width / 2
        color: "transparent"
        border.width: 1
        border.color: "white"
        opacity: 0.8
    }
    Rectangle {
        objectName: "penOutline"
        visible: root.isPen
        width: root.width
        height: root.height
        radius: width / 2
        color: "transparent"
        border.width: 1
        border.color: "black"
        opacity: 0.5
    }
    Rectangle {
        objectName: "highlighterHalo"
        visible: root.isHighlighter
        x: -1
        y: -1
        width: root.width + 2
        height: root.height + 2
        radius: 0.15 * Math.min(width, height)
        color: "transparent"
        border.width: 1
        border.color: "white"
        opacity: 0.8
    }
    Rectangle {
        objectName: "highlighterOutline"
        visible: root.isHighlighter
        width: root.width
        height: root.height
        radius: 0.15 * Math.min(width, height)
        color: "transparent"
        border.width: 1
        border.color: "black"
        opacity: 0.5
    }
    Rectangle {
        objectName: "centreDotBacking"
        visible: root.showsCentreDot
        x: (root.width - width) / 2
        y: (root.height - height) / 2
        width: 5
        height: 5
        radius: 2.5
        color: "white"
        opacity: 0.8
    }
    Rectangle {
        objectName: "centreDot"
        visible: root.showsCentreDot
        x: (root.width - width) / 2
        y: (root.height - height) / 2
        width: 3
        height: 3
        radius: 1.5
        color: "black"
        opacity: 0.5
    }
}
