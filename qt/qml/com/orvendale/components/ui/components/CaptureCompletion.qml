import QtQml
import com.orvendale.capture

// Hides the capture window one event-loop turn after a commit, unless another capture session took its
// place meanwhile. It reads only the window and the lifecycle, so it works after the document is gone.
QtObject {
    id: completion

    property var targetWindow: null
    property CaptureLifecycle lifecycle: null

    function hideAfterCapture() {
        const window = targetWindow
        if (!window)
            return
        const cycle = lifecycle
        const generation = window.sessionGeneration
        Qt.callLater(function() {
            if (!window || window.sessionGeneration !== generation)
                return
            if (!cycle || cycle.generation !== generation)
                return
            window.hide()
        })
    }
}
