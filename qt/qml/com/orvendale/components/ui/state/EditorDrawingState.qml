import QtQml

// The creation gesture in progress: its points, the annotation the command stack is creating, and
// the modifiers and text-line snap that shape freehand strokes.
QtObject {
    property bool isActive: false
    property point startPoint: Qt.point(0, 0)
    property point currentPoint: Qt.point(0, 0)
    property string activeCreatingAnnotationId: ""
    property point lastPointPos: Qt.point(0, 0)
    property bool snapToLine: false
    property rect snapLineRect: Qt.rect(0, 0, 0, 0)
    property bool snapActiveForStroke: false
    property bool altHeld: false
    property bool shiftHeld: false
    // The thinning and width in use before constrained strokes, for the next free stroke.
    property var savedConstrainedDefaults: null

    function startDrawing(point: var) {
        isActive = true
        startPoint = point
        currentPoint = point
    }

    function updateDrawing(point: var) {
        currentPoint = point
    }

    function completeDrawing() {
        isActive = false
        activeCreatingAnnotationId = ""
        lastPointPos = Qt.point(0, 0)
        snapActiveForStroke = false
    }
}
