import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.annotations
import com.orvendale.capture
import com.orvendale.components
import com.orvendale.platform

// The overlay's reticles, preview miniature and countdown over a stand-in overlay of 1920 x 1080 with
// the capture model, lifecycle and platform facade recording what they are asked.
Item {
    id: root
    width: 1920
    height: 1080

    // The capture modes that drag a region.
    readonly property var regionModes: [EditorTypes.CaptureMode.Region, EditorTypes.CaptureMode.OcrRegion,
                                        EditorTypes.CaptureMode.DelayedRegion, EditorTypes.CaptureMode.ScrollingRegion]

    QtObject {
        id: modelStub
        property bool frozen: false
        property string frozenFrameUrl: "image://capture/frozen?1"
        property int livePreviewVersion: 0
        property int liveThumbnailVersion: 0
        property var calls: []
        function getScreenGeometryForIndex(index) { return Qt.rect(1920 * index, 0, 1920, 1080) }
        function setSelection(x, y, width, height) { calls.push(["setSelection", x, y, width, height]) }
        function captureFullScreen() { calls.push(["captureFullScreen"]) }
        function captureWindowById(id, x, y, width, height) { calls.push(["captureWindowById", id, x, y, width, height]) }
    }

    QtObject {
        id: lifecycleStub
        property bool active: true
        property real generation: 7
        property bool refuses: false
        property var transitions: []
        function transition(generation, phase) {
            transitions.push([generation, phase])
            return !refuses && generation === lifecycleStub.generation
        }
    }

    QtObject {
        id: facadeStub
        property var calls: []
        function isCompositingActive() { return true }
        function recreateNativeWindowAfterHide(window) { calls.push("recreate") }
        function excludeWindowFromCapture(window) { calls.push("exclude") }
        function setWindowZOrder(window, level) { calls.push("zorder " + level) }
        function setWindowHidesOnDeactivate(window, hides) { calls.push("hidesOnDeactivate " + hides) }
        function setWindowJoinsAllSpaces(window, joins) { calls.push("joinsAllSpaces " + joins) }
        function setWindowNonActivating(window, nonActivating) { calls.push("nonActivating " + nonActivating) }
    }

    Item {
        id: stage
        width: 1920
        height: 1080

        property int captureMode: EditorTypes.CaptureMode.Region
        readonly property bool isRegionMode: root.regionModes.includes(captureMode)
        readonly property size captureScreenSize: Qt.size(1920, 1080)
        property real _dockClearance: 0
        property var captureModel: modelStub
        property real sessionGeneration: 7
        property real countdownGeneration: 0
        property bool delayedCapturePending: false
        property rect pendingDelayedRect: Qt.rect(0, 0, 0, 0)
        property var pendingDelayedWindow: null
        property bool scrollCapturePending: false
        readonly property var lifecycle: lifecycleStub
        readonly property var platform: facadeStub
        property point previewCursorPoint: Qt.point(0, 0)
        readonly property var selectionArea: area
        property int hides: 0
        property int cancels: 0

        function acceptsSession(generation) {
            return visible && lifecycleStub.active && lifecycleStub.generation === generation
        }
        function hideAfterCapture() { ++hides }
        function cancelDelayedCapture() { ++cancels }

        onDelayedCapturePendingChanged: {
            if (delayedCapturePending)
                countdownGeneration = sessionGeneration
        }

        QtObject {
            id: area
            property bool selecting: false
            property rect currentSelection: Qt.rect(0, 0, 0, 0)
            property point currentPoint: Qt.point(0, 0)
            property int currentScreenIndex: 0
        }
    }

    Component {
        id: layersComponent
        CaptureSelectionLayers { overlay: stage }
    }

    Component {
        id: countdownComponent
        CountdownOverlay { }
    }

    Component {
        id: pipWindowComponent
        CaptureCountdownWindow {
            screenGeometry: Qt.rect(0, 0, 0, 0)
            panelSize: Qt.size(Theme.s(200), Theme.s(240))
            topMargin: Theme.s(48)
        }
    }

    UiTestCase {
        id: test
        name: "CaptureSelectionLayers"
        when: windowShown

        property var layers: null

        function init() {
            SettingsManager.reticleStyle = SettingsManager.Intelligence
            SettingsManager.captureDelaySeconds = 5
            stage.visible = true
            stage.captureMode = EditorTypes.CaptureMode.Region
            stage._dockClearance = 0
            stage.delayedCapturePending = false
            stage.scrollCapturePending = false
            stage.pendingDelayedWindow = null
            stage.hides = 0
            stage.cancels = 0
            area.selecting = false
            area.currentSelection = Qt.rect(0, 0, 0, 0)
            area.currentPoint = Qt.point(960, 700)
            stage.previewCursorPoint = Qt.point(960, 700)
            lifecycleStub.active = true
            lifecycleStub.generation = 7
            lifecycleStub.refuses = false
            lifecycleStub.transitions = []
            modelStub.calls = []
            facadeStub.calls = []
            layers = createTemporaryObject(layersComponent, stage)
            verify(layers)
        }

        function cleanup() {
            Theme.uiScale = 1.0
            stage.delayedCapturePending = false
            SettingsManager.reticleStyle = SettingsManager.Intelligence
            SettingsManager.captureDelaySeconds = 5
        }

        function shown() {
            const found = []
            for (const name of ["glowReticle", "rainbowReticle", "simpleReticle", "glassReticle"]) {
                if (layers[name].visible)
                    found.push(name)
            }
            return found.join(",")
        }

        function test_reticleChoice_data() {
            const rows = []
            const styles = [[SettingsManager.Simple, "simpleReticle"], [SettingsManager.Intelligence, "glowReticle"],
                            [SettingsManager.Glass, "glassReticle"], [SettingsManager.Rainbow, "rainbowReticle"]]
            const modes = [EditorTypes.CaptureMode.Region, EditorTypes.CaptureMode.Window, EditorTypes.CaptureMode.OcrRegion,
                           EditorTypes.CaptureMode.DelayedRegion, EditorTypes.CaptureMode.DelayedScreen,
                           EditorTypes.CaptureMode.DelayedWindow, EditorTypes.CaptureMode.ScrollingRegion]
            for (const mode of modes) {
                for (const style of styles) {
                    for (const selecting of [false, true]) {
                        const region = root.regionModes.includes(mode)
                        const glow = style[1] === "glowReticle"
                        rows.push({ tag: "mode " + mode + " " + style[1] + (selecting ? " dragging" : " aiming"),
                                    mode: mode, style: style[0], selecting: selecting,
                                    expected: region && (selecting || glow) ? style[1] : "",
                                    active: region && glow && selecting })
                    }
                }
            }
            return rows
        }

        function test_reticleChoice(data) {
            SettingsManager.reticleStyle = data.style
            stage.captureMode = data.mode
            area.selecting = data.selecting
            area.currentSelection = data.selecting ? Qt.rect(100, 80, 200, 140) : Qt.rect(0, 0, 0, 0)
            compare(shown(), data.expected)
            compare(layers.glowReticle.active, data.selecting)
            compare(layers.glowReticle.visible && layers.glowReticle.active, data.active)
            if (data.expected !== "")
                compare(layers[data.expected].selectionBounds, area.currentSelection)
        }

        function test_styleChangeSwitchesAtOnce() {
            area.selecting = true
            area.currentSelection = Qt.rect(100, 80, 200, 140)
            compare(shown(), "glowReticle")
            SettingsManager.reticleStyle = SettingsManager.Rainbow
            compare(shown(), "rainbowReticle")
            SettingsManager.reticleStyle = SettingsManager.Glass
            compare(shown(), "glassReticle")
            compare(layers.glassReticle.sourceItem, layers.captureFrameSource)
        }

        function test_glassTextureFollowsTheCapture() {
            compare(String(layers.captureFrameSource.source), "")
            modelStub.livePreviewVersion = 3
            compare(String(layers.captureFrameSource.source), "image://capture/live_preview?3")
            compare(String(layers.capturePreview.previewSource), "")
            modelStub.liveThumbnailVersion = 2
            compare(String(layers.capturePreview.previewSource), "image://capture/live_thumb?2")
            modelStub.frozen = true
            compare(String(layers.captureFrameSource.source), "image://capture/frozen?1")
            compare(String(layers.capturePreview.previewSource), "image://capture/frozen?1")
            modelStub.frozen = false
            modelStub.livePreviewVersion = 0
            modelStub.liveThumbnailVersion = 0
        }

        function slotX(name) {
            const preview = layers.capturePreview
            const m = Theme.s(24)
            return { home: (1920 - preview.width) / 2, right: 1920 - preview.width - m, left: m }[name]
        }

        // Waits until x rests at `to` and answers how long the move took and whether it passed between.
        function timedMove(property, from, to, change) {
            const preview = layers.capturePreview
            const started = Date.now()
            let between = false
            change()
            while (preview[property] !== to && Date.now() - started < 3000) {
                const value = preview[property]
                if (value !== from && value !== to)
                    between = true
                wait(5)
            }
            compare(preview[property], to)
            return { elapsed: Date.now() - started, between: between }
        }

        function test_miniatureSlots() {
            const preview = layers.capturePreview
            verify(preview.width > Theme.s(80) && preview.height > 0)
            tryCompare(preview, "x", slotX("home"))
            compare(preview._slot.y, Theme.s(48))
            tryCompare(preview, "_placed", true)

            // The pointer at the top centre puts it upper right, with a slide.
            let move = timedMove("x", slotX("home"), slotX("right"), () => { area.currentPoint = Qt.point(960, 60) })
            verify(move.between && move.elapsed >= 140, "slid over " + move.elapsed + " ms")
            compare(preview.y, Theme.s(48))
            move = timedMove("x", slotX("right"), slotX("home"), () => { area.currentPoint = Qt.point(960, 700) })
            verify(move.between && move.elapsed >= 140 && move.elapsed < 2000, "back home over " + move.elapsed + " ms")

            // A selection across the top band: lower right, above the dock clearance.
            stage._dockClearance = 40
            area.selecting = true
            area.currentSelection = Qt.rect(0, 30, 1920, 100)
            compare(preview._slot, Qt.point(slotX("right"), 1080 - preview.height - Theme.s(24) - 40))
            tryCompare(preview, "y", 1080 - preview.height - Theme.s(24) - 40, 2000)

            // Nothing is clear: home.
            area.currentSelection = Qt.rect(0, 0, 1920, 1080)
            compare(preview._slot, Qt.point(slotX("home"), Theme.s(48)))
        }

        function test_slotsByAvoidedArea_data() {
            const s = Theme.s(24)
            return [
                { tag: "pointer at the top left", point: Qt.point(40, 40), slot: "home" },
                { tag: "pointer at the top centre", point: Qt.point(960, 60), slot: "right" },
                { tag: "pointer at the top right", point: Qt.point(1890, 70), slot: "home" },
                { tag: "drag over the centre and right", selection: Qt.rect(700, 0, 1220, 200), slot: "left" },
                { tag: "drag right of the home slot, touching it", selection: Qt.rect(1100, 40, 100, 100), slot: "home",
                  touching: true }
            ]
        }

        function test_slotsByAvoidedArea(data) {
            const preview = layers.capturePreview
            if (data.selection) {
                const selection = data.touching ? Qt.rect(slotX("home") + preview.width, 40, 100, 100) : data.selection
                area.selecting = true
                area.currentSelection = selection
            } else {
                stage.previewCursorPoint = data.point
            }
            compare(preview._slot.x, slotX(data.slot))
            compare(preview._slot.y, Theme.s(48))
        }

        function test_firstPlacementIsNotAnimated() {
            stage.previewCursorPoint = Qt.point(960, 60)
            const fresh = createTemporaryObject(layersComponent, stage)
            compare(fresh.capturePreview._placed, false)
            compare(fresh.capturePreview.x, slotX("right"))
        }

        function test_hiddenMiniatureDropsIn() {
            const preview = layers.capturePreview
            tryCompare(preview, "y", Theme.s(48))
            stage.visible = false
            compare(preview._shouldShow, false)
            tryCompare(preview, "y", -Theme.s(96), 2000)
            tryCompare(preview, "visible", false)
            const move = timedMove("y", -Theme.s(96), Theme.s(48), () => { stage.visible = true })
            verify(move.between && move.elapsed >= 240 && move.elapsed < 3000, "dropped in over " + move.elapsed + " ms")
            compare(preview.opacity, 1)
        }

        function test_miniatureRisesForCountdownAndScrolling_data() {
            return [{ tag: "countdown", property: "delayedCapturePending" },
                    { tag: "scrolling", property: "scrollCapturePending" }]
        }

        function test_miniatureRisesForCountdownAndScrolling(data) {
            stage.captureMode = data.tag === "countdown" ? EditorTypes.CaptureMode.DelayedRegion
                                                         : EditorTypes.CaptureMode.ScrollingRegion
            const preview = layers.capturePreview
            tryCompare(preview, "y", Theme.s(48))
            stage[data.property] = true
            tryCompare(preview, "y", -Theme.s(96), 2000)
            tryCompare(preview, "visible", false)
            stage[data.property] = false
        }

        function test_pointerFeedWhileAiming() {
            const preview = layers.capturePreview
            compare(layers.previewCursorSampler.interval, 33)
            compare(preview.aimSampleHz, 30)
            let changes = 0
            const counter = () => { ++changes }
            stage.previewCursorPointChanged.connect(counter)
            let moves = 0
            const started = Date.now()
            while (Date.now() - started < 1000) {
                area.currentPoint = Qt.point(100 + moves % 500, 400)
                ++moves
                wait(1)
            }
            stage.previewCursorPointChanged.disconnect(counter)
            verify(moves > 100, "dense moves: " + moves)
            verify(changes >= 10 && changes <= 32, "about 30 samples in a second: " + changes)
            tryCompare(stage, "previewCursorPoint", area.currentPoint)
            compare(preview.cursorPoint, stage.previewCursorPoint)
        }

        function test_pointerFeedWhileDragging() {
            area.selecting = true
            verify(!layers.previewCursorSampler.running)
            for (let i = 0; i < 50; ++i) {
                area.currentPoint = Qt.point(200 + i, 300 + 2 * i)
                compare(stage.previewCursorPoint, Qt.point(200 + i, 300 + 2 * i))
            }
            area.currentSelection = Qt.rect(200, 300, 49, 98)
            compare(layers.capturePreview.readout, "49 × 98")
            area.selecting = false
            area.currentPoint = Qt.point(12.4, 33.6)
            tryCompare(layers.capturePreview, "readout", "12, 33")
        }

        function armCountdown(mode, rect) {
            stage.captureMode = mode
            stage.pendingDelayedRect = rect
            stage.delayedCapturePending = true
        }

        function test_delayedRegionOutlineAndWindow() {
            compare(facadeStub.calls, ["recreate"])
            armCountdown(EditorTypes.CaptureMode.DelayedRegion, Qt.rect(100, 80, 200, 140))
            const outline = layers.delayedOutline
            verify(outline.visible)
            compare(Qt.rect(outline.x, outline.y, outline.width, outline.height), Qt.rect(100, 80, 200, 140))
            compare(outline.border.width, 1)
            compare(outline.border.color, ColorUtil.alpha(Theme.colors.foreground, 0.7))
            compare(outline.color.a, 0)
            compare(layers.delayedOutlineRects, [Qt.rect(100, 80, 200, 1), Qt.rect(100, 219, 200, 1),
                                                 Qt.rect(100, 80, 1, 140), Qt.rect(299, 80, 1, 140)])
            // The glow's item stays for the whole capture but draws nothing without a drag.
            compare(shown(), "glowReticle")
            verify(!layers.glowReticle.active)

            const pip = layers.pipWindow
            tryCompare(pip, "visible", true)
            compare(pip.objectName, "capturePip")
            verify(pip.flags & Qt.Tool && pip.flags & Qt.FramelessWindowHint && pip.flags & Qt.WindowStaysOnTopHint)
            compare(Qt.size(pip.width, pip.height), Qt.size(Theme.s(200), Theme.s(240)))
            compare(pip.x, Math.round((1920 - Theme.s(200)) / 2))
            compare(pip.y, Theme.s(48))
            tryCompare(facadeStub, "calls", ["recreate", "exclude", "zorder " + CrossPlatformManager.AboveOverlay,
                                         "hidesOnDeactivate false", "joinsAllSpaces true", "nonActivating true"])

            // It follows the screen the stage moves to.
            area.currentScreenIndex = 1
            compare(pip.x, 1920 + Math.round((1920 - Theme.s(200)) / 2))
            area.currentScreenIndex = -1
            compare(pip.x, 1920 + Math.round((1920 - Theme.s(200)) / 2))

            stage.delayedCapturePending = false
            verify(!outline.visible)
            compare(layers.delayedOutlineRects, [])
            tryCompare(pip, "visible", false)
            area.currentScreenIndex = 0
        }

        function test_noOutlineOutsideTheDelayedRegion_data() {
            return [{ tag: "screen", mode: EditorTypes.CaptureMode.DelayedScreen },
                    { tag: "window", mode: EditorTypes.CaptureMode.DelayedWindow }]
        }

        function test_noOutlineOutsideTheDelayedRegion(data) {
            armCountdown(data.mode, Qt.rect(0, 0, 1920, 1080))
            verify(!layers.delayedOutline.visible)
            tryCompare(layers.pipWindow, "visible", true)
            compare(shown(), "")
            compare(layers.capturePreview._shouldShow, false)
        }

        function test_clickOnTheCountdownCancels() {
            armCountdown(EditorTypes.CaptureMode.DelayedRegion, Qt.rect(100, 80, 200, 140))
            tryCompare(layers.pipWindow, "visible", true)
            waitForRendering(layers.pipHover)
            mouseClick(layers.pipHover, 20, 20)
            compare(stage.cancels, 1)
            compare(modelStub.calls, [])
        }

        function test_finishByMode_data() {
            return [
                { tag: "region", mode: EditorTypes.CaptureMode.DelayedRegion, window: null, call: ["setSelection", 130, 90, 200, 140] },
                { tag: "screen", mode: EditorTypes.CaptureMode.DelayedScreen, window: null, call: ["captureFullScreen"] },
                { tag: "window", mode: EditorTypes.CaptureMode.DelayedWindow,
                  window: { windowId: 42, x: 10, y: 20, width: 300, height: 200 },
                  call: ["captureWindowById", 42, 10, 20, 300, 200] },
                { tag: "window lost", mode: EditorTypes.CaptureMode.DelayedWindow, window: null, call: null }
            ]
        }

        function test_finishByMode(data) {
            stage.x = 30
            stage.y = 10
            stage.pendingDelayedWindow = data.window
            armCountdown(data.mode, Qt.rect(100, 80, 200, 140))
            layers.countdown.finished()
            stage.x = 0
            stage.y = 0
            compare(lifecycleStub.transitions, [[7, CaptureLifecycle.Committing]])
            compare(stage.delayedCapturePending, false)
            compare(modelStub.calls, data.call ? [data.call] : [])
            compare(stage.hides, 1)
            tryCompare(layers.pipWindow, "visible", false)
        }

        function test_lateFinishDoesNothing_data() {
            return [
                { tag: "after a cancel", change: () => { stage.delayedCapturePending = false } },
                { tag: "after a newer capture", change: () => { lifecycleStub.generation = 8; stage.sessionGeneration = 8 } },
                { tag: "stage hidden", change: () => { stage.visible = false } },
                { tag: "lifecycleStub refuses", change: () => { lifecycleStub.refuses = true } }
            ]
        }

        function test_lateFinishDoesNothing(data) {
            armCountdown(EditorTypes.CaptureMode.DelayedRegion, Qt.rect(100, 80, 200, 140))
            data.change()
            layers.countdown.finished()
            compare(modelStub.calls, [])
            compare(stage.hides, 0)
        }

        function test_countdownEndsAfterTheDelay() {
            SettingsManager.captureDelaySeconds = 1
            let hiddenAt = 0
            const stamp = () => {
                if (hiddenAt === 0)
                    hiddenAt = Date.now()
            }
            stage.hidesChanged.connect(stamp)
            const armedAt = Date.now()
            armCountdown(EditorTypes.CaptureMode.DelayedRegion, Qt.rect(100, 80, 200, 140))
            compare(layers.countdown.remaining, 1)
            verify(layers.countdown.running)
            compare(modelStub.calls, [])
            tryCompare(stage, "hides", 1, 3000)
            stage.hidesChanged.disconnect(stamp)
            // A coarse timer may fire up to 5 % early, and each end of the measure rounds to the millisecond.
            verify(hiddenAt - armedAt >= 948, "not before the delay: " + (hiddenAt - armedAt))
            compare(modelStub.calls, [["setSelection", 100, 80, 200, 140]])
        }

        function test_countdownStopsWithTheLifecycle() {
            SettingsManager.captureDelaySeconds = 1
            armCountdown(EditorTypes.CaptureMode.DelayedRegion, Qt.rect(100, 80, 200, 140))
            lifecycleStub.active = false
            verify(!layers.countdown.running)
            wait(1300)
            compare(modelStub.calls, [])
        }

        function test_countdownTicks() {
            const countdown = createTemporaryObject(countdownComponent, root, { durationSeconds: 3 })
            const finished = createTemporaryObject(signalSpyComponent, root, { target: countdown, signalName: "finished" })
            countdown.running = true
            compare(countdown.remaining, 3)
            tryCompare(countdown, "remaining", 2, 1500)

            // Hovered: paused; leaving gives a full second to the next tick.
            countdown.hovered = true
            wait(1300)
            compare(countdown.remaining, 2)
            countdown.hovered = false
            const left = Date.now()
            tryCompare(countdown, "remaining", 1, 2000)
            verify(Date.now() - left >= 950, "a full second after leaving: " + (Date.now() - left))
            tryCompare(countdown, "remaining", 0, 2000)
            compare(finished.count, 1)
            wait(1200)
            compare(finished.count, 1)
            compare(countdown.remaining, 0)

            // Running again restarts from the duration.
            countdown.running = false
            countdown.durationSeconds = 2
            countdown.running = true
            compare(countdown.remaining, 2)
        }

        function pipGeometry(window) {
            return Qt.rect(window.x, window.y, window.width, window.height)
        }

        function test_pipPlacement_data() {
            const first = Qt.rect(0, 0, 1920, 1080)
            const second = Qt.rect(1920, 0, 1280, 1024)
            const empty = Qt.rect(0, 0, 0, 0)
            return [
                { tag: "scale 1, first screen", scale: 1, screen: first, placed: Qt.rect(860, 48, 200, 240) },
                { tag: "scale 1, second screen", scale: 1, screen: second, placed: Qt.rect(2460, 48, 200, 240) },
                { tag: "scale 1.5", scale: 1.5, screen: first, placed: Qt.rect(810, 72, 300, 360) },
                { tag: "empty geometry leaves it", scale: 1, screen: first, next: empty,
                  placed: Qt.rect(860, 48, 200, 240) },
                { tag: "shown again for another screen", scale: 1, screen: first, next: second, hideFirst: true,
                  placed: Qt.rect(2460, 48, 200, 240) }
            ]
        }

        function test_pipPlacement(data) {
            Theme.uiScale = data.scale
            const window = createTemporaryObject(pipWindowComponent, root, { screenGeometry: data.screen })
            window.visible = true
            if (data.next) {
                tryCompare(window, "x", data.screen.x + Math.round((data.screen.width - window.width) / 2))
                if (data.hideFirst)
                    window.visible = false
                window.screenGeometry = data.next
                window.visible = true
            }
            tryVerify(() => String(pipGeometry(window)) === String(data.placed), 3000, "placed at " + pipGeometry(window))
            window.visible = false
        }

        // What a countdown does over time, in milliseconds after its start.
        function recordCountdown(countdown) {
            const started = Date.now()
            const log = { started: started, digits: [], flips: [], stick: [], finished: [] }
            countdown.remainingChanged.connect(() => log.digits.push([Date.now() - started, countdown.remaining]))
            const flip = countdown.flipAnim
            flip.runningChanged.connect(() => {
                if (flip.running)
                    log.flips.push([Date.now() - started, countdown.previousDigit, countdown.currentDigit])
            })
            countdown._showChanged.connect(() => log.stick.push([Date.now() - started, countdown._show]))
            countdown.finished.connect(() => log.finished.push(Date.now() - started))
            return log
        }

        function near(actual, expected, what) {
            verify(Math.abs(actual - expected) <= 100, what + " at " + actual + " ms, not " + expected)
        }

        function test_countingInRealTime_data() {
            return [
                // The flip towards 0 begins as the count ends; the host hides the window then.
                { tag: "one second", duration: 1, watch: 1400, flips: [[1000, 1, 0]], stick: [], finished: [1000] },
                { tag: "three seconds", duration: 3, watch: 3400, flips: [[1000, 3, 2], [2000, 2, 1], [3000, 1, 0]],
                  stick: [[2280, true], [3000, false]], finished: [3000] },
                { tag: "thirty seconds", duration: 30, watch: 1400, flips: [[1000, 30, 29]], stick: [], finished: [] }
            ]
        }

        function test_countingInRealTime(data) {
            const countdown = createTemporaryObject(countdownComponent, root,
                                                    { durationSeconds: data.duration, width: 200, height: 240 })
            const log = recordCountdown(countdown)
            countdown.running = true
            compare(countdown.remaining, data.duration)
            compare([countdown.previousDigit, countdown.currentDigit], [data.duration, data.duration])
            verify(!countdown.flipAnim.running, "a fresh count shows its digit at once")
            wait(data.watch)
            compare(log.flips.length, data.flips.length, JSON.stringify(log.flips))
            data.flips.forEach((flip, i) => {
                near(log.flips[i][0], flip[0], "flip " + i)
                compare(log.flips[i].slice(1), flip.slice(1))
            })
            compare(log.stick.length, data.stick.length, JSON.stringify(log.stick))
            data.stick.forEach((change, i) => {
                near(log.stick[i][0], change[0], "stick " + change[1])
                compare(log.stick[i][1], change[1])
            })
            compare(log.finished.length, data.finished.length)
            data.finished.forEach((at, i) => near(log.finished[i], at, "finished"))
        }

        function test_startsAgainFromTheDuration_data() {
            return [
                { tag: "after running out", firstDuration: 1, stopAfter: 1300, duration: 2 },
                { tag: "after a cancel", firstDuration: 3, stopAfter: 1300, duration: 3 },
                // 1 is the shown 2 minus one: a flip would begin, and its stop would raise the stick.
                { tag: "cancelled at 2, started with 1", firstDuration: 3, stopAfter: 1300, duration: 1 }
            ]
        }

        function test_startsAgainFromTheDuration(data) {
            const countdown = createTemporaryObject(countdownComponent, root,
                                                    { durationSeconds: data.firstDuration, width: 200, height: 240 })
            countdown.running = true
            wait(data.stopAfter)
            countdown.running = false
            countdown.durationSeconds = data.duration
            wait(300)
            const log = recordCountdown(countdown)
            countdown.running = true
            compare(countdown.remaining, data.duration)
            compare([countdown.previousDigit, countdown.currentDigit], [data.duration, data.duration])
            verify(countdown.tickTimer.running)
            wait(400)
            compare(log.flips, [])
            verify(!countdown._show && !countdown.stick.visible, "no stick at the start")
            wait(data.duration === 1 ? 900 : 800)
            if (data.duration === 1) {
                compare(log.finished.length, 1)
                near(log.finished[0], 1000, "finished")
                compare(log.stick, [])
            } else {
                compare(countdown.remaining, data.duration - 1)
                near(log.digits[log.digits.length - 1][0], 1000, "the first tick")
            }
        }

        function test_snapsAndDurationChanges() {
            const countdown = createTemporaryObject(countdownComponent, root,
                                                    { durationSeconds: 5, width: 200, height: 240 })
            countdown.running = true
            // A change by anything but one down snaps without a flip.
            for (const value of [9, 3, 4]) {
                countdown.remaining = value
                verify(!countdown.flipAnim.running, "snapped to " + value)
                compare([countdown.previousDigit, countdown.currentDigit, countdown.topRot, countdown.bottomRot],
                        [value, value, 0, 90])
            }
            countdown.remaining = 3
            verify(countdown.flipAnim.running, "one down flips")
            compare([countdown.previousDigit, countdown.currentDigit], [4, 3])
            countdown.remaining = 7
            verify(!countdown.flipAnim.running, "a snap ends the flip")
            compare([countdown.previousDigit, countdown.currentDigit, countdown.topRot, countdown.bottomRot], [7, 7, 0, 90])

            // The duration applies from the next start only.
            countdown.durationSeconds = 2
            compare(countdown.remaining, 7)
            countdown.running = false
            countdown.remaining = 1
            compare(countdown.currentDigit, 7, "nothing follows while stopped")
            countdown.running = true
            compare(countdown.remaining, 2)
            compare(countdown.currentDigit, 2)
        }

        function test_hoverPausesTheCount() {
            const countdown = createTemporaryObject(countdownComponent, root,
                                                    { durationSeconds: 3, width: 200, height: 240 })
            countdown.running = true
            countdown.hovered = true
            const log = recordCountdown(countdown)
            wait(5000)
            compare(log.digits, [], "no tick while hovered")
            compare(countdown.remaining, 3)
            const left = Date.now()
            countdown.hovered = false
            tryCompare(countdown, "remaining", 2, 2000)
            near(Date.now() - left, 1000, "3 to 2 after leaving")
        }

        function test_hoverInTheFinalSecond() {
            const countdown = createTemporaryObject(countdownComponent, root,
                                                    { durationSeconds: 2, width: 200, height: 240 })
            const log = recordCountdown(countdown)
            countdown.running = true
            tryCompare(countdown, "_show", true, 2000)
            verify(countdown.stick.visible && countdown.impactAnim.running)
            wait(200)
            countdown.hovered = true
            compare(countdown._show, false, "hidden at once")
            verify(!countdown.stick.visible)
            verify(countdown.impactAnim.running, "the card finishes its swing")
            wait(300)
            const left = Date.now() - log.started
            countdown.hovered = false
            compare(countdown._show, false, "stays hidden after leaving")
            wait(1300)
            compare(log.finished.length, 1)
            near(log.finished[0], left + 1000, "finished")
            compare(log.stick.map(change => change[1]), [true, false])
        }

        function test_cardFaces() {
            const countdown = createTemporaryObject(countdownComponent, root,
                                                    { durationSeconds: 5, width: 200, height: 240 })
            const card = countdown.card
            const cancel = findChild(countdown, "cancelLabel")
            const fold = findChild(countdown, "foldLine")
            compare(card.opacity, 0)
            countdown.running = true
            tryCompare(card, "opacity", 1, 1000)
            compare(countdown.cardRect, Qt.rect(35, 43, 130, 155))
            compare([countdown.foldThickness, countdown.halfHeight, countdown.digitPixelSize], [2, 76, 96])
            compare(card.color, Theme.colors.background)
            compare(fold.color, ColorUtil.darken(Theme.colors.background, 40))
            verify(countdown.flipboard.visible && !cancel.visible)

            countdown.hovered = true
            verify(!countdown.flipboard.visible && cancel.visible)
            compare(cancel.text, "Cancel")
            compare(cancel.color, Theme.colors.dangerForeground)
            compare(cancel.font.family, Theme.typography.displayLarge.family)
            compare(cancel.font.weight, Font.Bold)
            verify(!Qt.colorEqual(card.color, Theme.colors.danger), "the colour moves over 140 ms")
            tryCompare(card, "color", Theme.colors.danger, 400)
            compare(String(Theme.colors.danger), "#dc2626")
        }
        Component {
            id: signalSpyComponent
            SignalSpy { }
        }
    }
}
