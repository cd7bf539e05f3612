import QtQml

// Display flags of the editor's panels, rulers, grid and overlays.
QtObject {
    property bool propertiesPanelVisible: false
    property bool layersPanelVisible: false
    property bool toolbarVisible: true
    property bool rulersVisible: false
    property bool gridVisible: false
    property bool snapToGrid: false
    property real gridSize: 10
    property bool showControlPoints: true
    property bool showBoundingBoxes: true
}
