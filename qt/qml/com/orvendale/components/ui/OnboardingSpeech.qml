import QtQuick
import QtQuick3D
import com.orvendale.components

// The onboarding window's speech bubble: placed per camera framing, its tail aimed at rest-pose anchors of
// the 3D robot projected into the window. The anchor is projected again only when a framing input changes,
// at most once per event-loop pass, so the robot's own motion never moves or re-wraps the bubble.
SpeechBubble {
    id: speech

    property View3D view: null
    property PerspectiveCamera camera: null
    // The node the robot hangs under: it follows every framing move of the robot but none of its animation.
    property Node robotWrapper: null
    property Node robot: null
    property Model screenModel: null
    property Item stageFrame: null
    property Item stageRoot: null
    property Item sceneSurface: null
    property Item clipItem: null
    // The settings drawer: its x, width and reveal.
    property Item drawer: null
    property real drawerReveal: 0
    // How far its slide has moved it from its laid-out place.
    property real drawerOffset: 0
    property real counterHeight: 0
    property int step: 0
    property bool closeup: false

    property bool _updateDue: false
    property vector3d _headRest: Qt.vector3d(0, 0, 0)
    property vector3d _earRest: Qt.vector3d(0, 0, 0)
    property point _projectedAnchor: _stageTopCentre()
    property real _monitorCenterX: stageFrame ? stageFrame.x + stageFrame.width / 2 : 0
    readonly property bool _monitorDialogue: step >= 1 && !closeup
    readonly property real _stageBottom: stageFrame ? stageFrame.y + stageFrame.height : 0
    // The drawer's right edge where its slide has it now.
    readonly property real _drawerRight: drawer ? drawer.x + drawer.width + drawerOffset : 0
    readonly property list<var> _framingInputs: [
        _head, _earR, _headRest, _earRest, robot, screenModel, screenModel ? screenModel.sceneTransform : null,
        _boundsCentre(screenModel),
        step === 0, closeup, robotWrapper ? robotWrapper.sceneTransform : null,
        camera ? camera.sceneTransform : null, camera ? camera.fieldOfView : 0,
        camera ? camera.fieldOfViewOrientation : 0, view ? Qt.rect(view.x, view.y, view.width, view.height) : null,
        clipItem ? Qt.point(clipItem.x, clipItem.y) : null,
        stageFrame ? Qt.rect(stageFrame.x, stageFrame.y, stageFrame.width, stageFrame.height) : null
    ]

    function _stageTopCentre(): point {
        return stageFrame ? Qt.point(stageFrame.x + stageFrame.width / 2, stageFrame.y) : Qt.point(0, 0)
    }

    // The node's origin in the wrapper's space, through the local transforms of its chain: a freshly loaded
    // robot's scene positions are not computed yet when its nodes are handed over.
    function _restOf(node: Node): vector3d {
        let point = Qt.vector3d(0, 0, 0)
        for (let n = node; n && n !== robotWrapper; n = n.parent)
            point = n.rotation.times(point.times(n.scale)).plus(n.position)
        return point
    }

    // A scene point in this bubble's parent's coordinates, through the view, the stage's root item and
    // the scene surface, wherever the view's clip item sits.
    function projectScenePoint(world: vector3d): point {
        const inView = view.mapFrom3DScene(world)
        const inRoot = view.mapToItem(stageRoot, inView.x, inView.y)
        return sceneSurface.mapToItem(parent, inRoot.x, inRoot.y)
    }

    function projectAnchor(): point {
        if (!_head || !_earR || !robotWrapper)
            return _stageTopCentre()
        const rest = step === 0 ? _headRest : (closeup ? Qt.vector3d(0, 0, 0) : _earRest)
        const lift = step === 0 ? Qt.vector3d(0, 4, 0) : Qt.vector3d(0, 0, 0)
        return projectScenePoint(robotWrapper.mapPositionToScene(rest).plus(lift))
    }

    function updateAnchor(): void {
        if (!sceneActive || !robot || !view || !stageRoot || !sceneSurface || !parent)
            return
        _projectedAnchor = projectAnchor()
        if (screenModel)
            _monitorCenterX = projectScenePoint(screenModel.mapPositionToScene(_boundsCentre(screenModel))).x
    }

    // The centre of the model's local bounding box.
    function _boundsCentre(model: var): vector3d {
        return model ? model.bounds.minimum.plus(model.bounds.maximum).times(0.5) : Qt.vector3d(0, 0, 0)
    }

    function _scheduleUpdate(): void {
        if (_updateDue)
            return
        _updateDue = true
        nextTurn.schedule(() => {
            speech._updateDue = false
            speech.updateAnchor()
        })
    }

    anchorPoint: _projectedAnchor
    preferredCenterX: _monitorDialogue ? _monitorCenterX : NaN
    cps: 56
    sideTipDy: Theme.s(20)
    minY: stageFrame ? stageFrame.y + Theme.s(8) : 0
    placement: step === 0 ? "top" : (closeup ? "caption" : "left")
    maxTextWidth: step === 0 ? Theme.s(210) : (closeup ? Theme.s(340) : 1.7976931348623157e308)
    gap: closeup && step > 0 ? Theme.s(16) : Theme.s(6)
    minX: {
        if (step > 0 && closeup)
            return _drawerRight + Theme.s(12)
        if (step > 0 && drawerReveal > 0)
            return Math.max(Theme.s(8), _drawerRight + Theme.s(28))
        return Theme.s(8)
    }
    maxY: step === 0 ? 1.7976931348623157e308 : _stageBottom - counterHeight - Theme.s(22)

    on_HeadChanged: _headRest = _restOf(_head as Node)
    on_EarRChanged: _earRest = _restOf(_earR as Node)
    on_FramingInputsChanged: _scheduleUpdate()
    onSceneActiveChanged: {
        if (sceneActive)
            _scheduleUpdate()
    }
    Component.onCompleted: _scheduleUpdate()

    NextTurnCall {
        id: nextTurn
    }
}
