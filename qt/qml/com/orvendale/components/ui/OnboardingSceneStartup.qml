import QtQuick
import com.orvendale.components

// When the onboarding scene is built and how it reaches the renderer: the load is requested once both
// windows have presented a frame, then the scene's textures, meshes and models are handed over a batch
// per rendered frame, the batch sized from the previous frame's work, while a cover hides the scene.
// Frames are requested by ticket and only the completion of the newest ticket counts.
QtObject {
    id: startup

    property bool active: false
    property bool shellPresented: false
    property bool indicatorPresented: false
    property string phase: "loading"
    readonly property bool ready: phase === "ready"
    readonly property bool covered: phase !== "revealing" && phase !== "ready"
    readonly property alias textures: queue.textures
    readonly property alias meshes: queue.meshes
    // The renderer's resource loader: the textures handed over are appended to its list.
    property QtObject resourceLoader: null
    property string errorMessage: ""
    readonly property real progress: _totalTasks > 0 ? _completedTasks / _totalTasks : 0
    property bool _started: false

    // One task stands for building the trees, one for the revealed frame.
    property int _totalTasks: 0
    property int _completedTasks: 0
    property int _serial: 0
    property int _waiting: 0
    property int _batch: 1
    readonly property OnboardingSceneQueue _queue: OnboardingSceneQueue {
        id: queue
        loader: startup.resourceLoader
    }

    signal loadRequested()
    signal frameRequested(int ticket)
    signal playbackRequested()
    signal milestone(string name)

    onShellPresentedChanged: startIfPresented()
    onIndicatorPresentedChanged: startIfPresented()
    onActiveChanged: {
        if (!active) {
            _voidTicket()
            return
        }
        if (!_started) {
            startIfPresented()
            return
        }
        // The work already handed over is rendered again; nothing is handed over twice.
        if (phase === "preparing" || phase === "complete" || phase === "revealing")
            requestFrame()
    }

    function startIfPresented(): void {
        if (phase !== "loading" || !active || !shellPresented || !indicatorPresented || _started)
            return
        _started = true
        milestone("asset-construction-start")
        loadRequested()
    }

    function requestFrame(): void {
        if (!active)
            return
        _serial += 1
        _waiting = _serial
        frameRequested(_waiting)
    }

    // Queues the textures, meshes and models of the built trees, hides the models and hands over the
    // first batch. `resolveMesh` maps a model to the mesh source to preload; without it, its source.
    function prepare(roots: var, resolveMesh: var): void {
        if (phase !== "loading" || !_started)
            return
        _queue.build(roots, resolveMesh)
        _totalTasks = _queue.length + 2
        _completedTasks = 1
        _batch = 1
        phase = "preparing"
        milestone("asset-construction-end")
        prepareNextBatch()
    }

    function prepareNextBatch(): void {
        _queue.handOver(_batch)
        if (_queue.cursor >= _queue.length)
            phase = "complete"
        requestFrame()
    }

    function completeFrame(ticket: int, workMs: real): void {
        if (!active || _waiting === 0 || ticket !== _waiting)
            return
        _waiting = 0
        if (phase === "revealing") {
            _completedTasks = _totalTasks
            phase = "ready"
            _queue.clear()
            milestone("scene-presented")
            playbackRequested()
        } else if (phase === "complete") {
            _completedTasks = _queue.cursor + 1
            phase = "revealing"
            milestone("complete-frame-prepared")
            requestFrame()
        } else if (phase === "preparing") {
            _completedTasks = _queue.cursor + 1
            if (workMs > 12)
                _batch = Math.max(1, Math.floor(_batch / 2))
            else if (workMs < 8)
                _batch = 4
            prepareNextBatch()
        }
    }

    function _voidTicket(): void {
        _waiting = 0
        _serial += 1
    }

    // Models hidden by the preparation stay hidden; the message stays.
    function cancel(): void {
        _voidTicket()
        _queue.clear()
        _totalTasks = 0
        _completedTasks = 0
        _started = false
        phase = "cancelled"
    }

    function fail(message: string): void {
        cancel()
        errorMessage = message
        phase = "error"
        milestone("error")
    }

    function retry(): void {
        cancel()
        errorMessage = ""
        phase = "loading"
        startIfPresented()
    }
}
