import QtQuick
import com.orvendale.components
import "../shaders/ShadowLook.js" as ShadowLook

// The host of one annotation renderer: a margin around the annotation's bounds, the drop shadow of the
// document's settings and a solid outline behind the renderer, which a renderer asks for through its
// textOutlineRequested signal. The effects see only what lies inside rendererWrapper.
// While the annotation is being drawn its shadow is not blurred again for every change: it keeps the
// place, size and picture of its last refresh, which follows the changes at most every
// shadowRefreshInterval ms, and it is live again once the drawing ends.
// The shadow draws only while the canvas's shadow budget grants it the room its textures take; one
// left out is still the annotation's, and draws again once there is room.
Item {
    id: root

    property string annotationId: ""
    property var annotation: null
    property Item contentItem: null
    property Item loaderItem: null
    property real rotationAngle: 0

    readonly property bool shadowActive: !!annotation && annotation.shadowEnabled === true
        && annotation.type !== "spotlight" && annotation.type !== "redact"
    // The budget the shadow asks for room, and where the annotation paints; without a budget it always draws.
    property ShadowBudget shadowBudget: null
    property int paintLayer: 0
    property int paintRow: 0
    readonly property bool shadowDrawn: shadowActive && shadowAllowance.granted
    readonly property bool beingDrawn: !!annotation && annotationId !== ""
        && EditorSession.drawing.activeCreatingAnnotationId === annotationId
    readonly property int shadowRefreshInterval: 500
    // Where the shadow was last drawn while the annotation is drawn, in this item's parent.
    property rect _heldShadowRect: Qt.rect(0, 0, 0, 0)
    readonly property bool _shadowHeld: beingDrawn && _heldShadowRect.width > 0
    readonly property alias contentLayer: contentLayerItem
    readonly property alias rendererWrapper: rendererWrapperItem
    readonly property real visualMargin: 80

    property bool textOutlineEnabled: false
    property color textOutlineColor: "black"
    property real textOutlineWidth: 4.0
    property real textOutlineOpacity: 1.0
    readonly property bool textOutlineActive: visible && textOutlineEnabled

    readonly property bool _takesPartInEffects: takesPartInEffects(contentItem)

    function setTextOutlineEnabled(enabled: var, outlineColor: var, outlineWidth: var, opacity: var): void {
        textOutlineEnabled = enabled
        if (enabled) {
            if (outlineColor !== undefined)
                textOutlineColor = outlineColor
            if (outlineWidth !== undefined)
                textOutlineWidth = outlineWidth
            textOutlineOpacity = opacity !== undefined ? opacity : 1.0
        } else {
            textOutlineOpacity = 1.0
        }
    }

    function takesPartInEffects(item: var): var {
        return !!item && typeof item.updateEffects === "function"
    }

    function _holdShadow() {
        _heldShadowRect = Qt.rect(x, y, width, height)
    }

    function _refreshShadow() {
        _holdShadow()
        const shadow = shadowLoader.item as ShadowEffect
        if (shadow)
            shadow.refresh()
    }

    onBeingDrawnChanged: {
        if (beingDrawn)
            _holdShadow()
        else
            shadowRefresh.stop()
    }
    Component.onCompleted: {
        if (beingDrawn)
            _holdShadow()
    }

    function _askForEffects() {
        if (takesPartInEffects(contentItem))
            contentItem.updateEffects()
    }

    // A wish emitted while loading, before this host listened, is asked for again. The timer goes with
    // the renderer, so a renderer destroyed right after creation is never asked.
    onContentItemChanged: {
        if (takesPartInEffects(contentItem))
            effectsRequest.restart()
    }

    Timer {
        id: effectsRequest
        interval: 0
        onTriggered: root._askForEffects()
    }

    Connections {
        target: root._takesPartInEffects ? root.contentItem : null
        ignoreUnknownSignals: true

        function onTextOutlineRequested(enabled: var, outlineColor: var, outlineWidth: var, opacity: var): void {
            root.setTextOutlineEnabled(enabled, outlineColor, outlineWidth, opacity)
        }
    }

    Timer {
        id: shadowRefresh
        interval: root.shadowRefreshInterval
        onTriggered: root._refreshShadow()
    }

    Connections {
        target: root.beingDrawn && root.shadowActive ? root.annotation : null

        function onGeometryChanged() {
            if (!shadowRefresh.running)
                shadowRefresh.start()
        }
        function onAnyPropertyChanged() {
            if (!shadowRefresh.running)
                shadowRefresh.start()
        }
    }

    ShadowAllowance {
        id: shadowAllowance
        objectName: "shadowAllowance"
        budget: root.shadowBudget
        layer: root.paintLayer
        row: root.paintRow
        captureSize: root.shadowActive && root.shadowBudget
                     ? ShadowLook.captureSize(root.width, root.height, root.shadowBudget.shadowBlur) : Qt.size(0, 0)
    }

    Item {
        id: contentLayerItem
        anchors.fill: parent

        // The effects exist only while they show: a document of thousands of annotations holds no
        // texture and no item for a shadow or an outline that is off.
        // The linter of Qt 6.4 takes the ids of the file, seen from inside a Component, for unqualified names.
        // qmllint disable unqualified compiler
        Loader {
            id: shadowLoader
            objectName: "shadowLoader"
            z: -2
            active: root.shadowDrawn

            sourceComponent: ShadowEffect {
                objectName: "shadowEffect"
                x: root._shadowHeld ? root._heldShadowRect.x - root.x : 0
                y: root._shadowHeld ? root._heldShadowRect.y - root.y : 0
                width: root._shadowHeld ? root._heldShadowRect.width : root.width
                height: root._shadowHeld ? root._heldShadowRect.height : root.height
                live: !root.beingDrawn
                source: rendererWrapperItem
                rotationAngle: root.rotationAngle
            }
        }

        Loader {
            id: textOutlineLoader
            objectName: "textOutlineLoader"
            z: -1
            anchors.fill: parent
            active: root.textOutlineActive

            sourceComponent: Item {
                ShaderEffectSource {
                    id: contentSource
                    objectName: "textOutlineSource"
                    anchors.fill: parent
                    visible: false
                    hideSource: false
                    live: true
                    smooth: true
                    sourceItem: rendererWrapperItem
                }

                OutlineEffect {
                    objectName: "textOutlineEffect"
                    anchors.fill: parent
                    source: contentSource
                    outlineColor: root.textOutlineColor
                    outlineWidth: root.textOutlineWidth
                    outlineOpacity: root.textOutlineOpacity
                }
            }
        }

        // qmllint enable unqualified compiler

        Item {
            id: rendererWrapperItem
            objectName: "rendererWrapper"
            z: 0
            anchors.fill: parent
        }
    }
}
