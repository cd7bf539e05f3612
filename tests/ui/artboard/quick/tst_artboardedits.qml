import QtQuick
import QtTest
import com.orvendale.annotations
import com.orvendale.components

// Edits from the dimension input and changes of the aspect lock, applied by the host through the
// document's real command stack, with the signals and gesture bounds the overlay sends, and their undo
// steps.
Item {
    id: root
    width: 1200
    height: 800

    SignalSpy {
        id: toasts
        target: EditorEvents
        signalName: "toastRequested"
    }

    ArtboardTestCase {
        name: "ArtboardEdits"

        function initTestCase() {
            queryGpu()
        }

        function init() {
            fixture.release()
            toasts.clear()
        }

        // A host on a document whose crop is the given native rect at the pixel ratio.
        function hostOn(nativeCrop, ratio) {
            const host = makeHost()
            host.open(Qt.rect(nativeCrop.x / ratio, nativeCrop.y / ratio, nativeCrop.width / ratio,
                              nativeCrop.height / ratio), ratio)
            compare(host.overlay.dimensions, nativeCrop)
            return host
        }

        // Crop (100, 100, 400, 300) inside the background (50, 50, 500, 400).
        function hostWithBackground() {
            const host = hostOn(Qt.rect(100, 100, 400, 300), 1)
            fixture.setBackground(host.document, 50)
            compare(host.overlay.backgroundDimensions, Qt.rect(50, 50, 500, 400))
            return host
        }

        function test_backgroundOffEdits_data() {
            return [
                { tag: "typed width", ratio: 1, edit: { width: 405 }, sent: Qt.rect(97.5, 100, 405, 300),
                  applied: Qt.rect(98, 100, 405, 300) },
                { tag: "arrow up at scale 2", ratio: 2, edit: { width: 401, fromArrow: true },
                  sent: Qt.rect(98, 100, 404, 300), applied: Qt.rect(98, 100, 404, 300) },
                { tag: "arrow down at scale 2", ratio: 2, edit: { width: 399, fromArrow: true },
                  sent: Qt.rect(102, 100, 396, 300), applied: Qt.rect(102, 100, 396, 300) },
                { tag: "arrow up at scale 1: a half rounds up", ratio: 1, edit: { width: 401, fromArrow: true },
                  sent: Qt.rect(99, 100, 402, 300), applied: Qt.rect(99, 100, 402, 300) },
                { tag: "arrow down at scale 1: at least a unit", ratio: 1, edit: { width: 399, fromArrow: true },
                  sent: Qt.rect(101, 100, 398, 300), applied: Qt.rect(101, 100, 398, 300) },
                { tag: "arrow on the height at scale 2", ratio: 2, edit: { height: 303, fromArrow: true },
                  sent: Qt.rect(100, 98, 400, 304), applied: Qt.rect(100, 98, 400, 304) },
                { tag: "typed, both axes", ratio: 1, edit: { width: 500, height: 200 },
                  sent: Qt.rect(50, 150, 500, 200), applied: Qt.rect(50, 150, 500, 200) }
            ]
        }

        function test_backgroundOffEdits(data) {
            const host = hostOn(Qt.rect(100, 100, 400, 300), data.ratio)
            host.edit(data.edit)
            compareSignals(host, [["boundsDragged", data.sent]])
            compare(host.signals[0].dragOriginalBounds, Qt.rect(100, 100, 400, 300))
            compare(host.overlay.dimensions, data.applied)
            compare(fixture.undoTexts(host.document), ["Resize Artboard"])
        }

        // Half an odd delta moves the edges by half pixels; the host's rounding is its own business.
        function test_arrowHeldAtTheMinimumHeight() {
            const host = hostOn(Qt.rect(100, 100, 400, 300), 2)
            host.crop = Qt.rect(100, 100, 400, 3)
            host.edit({ height: 2, fromArrow: true })
            compareSignals(host, [["boundsDragged", Qt.rect(100, 100.5, 400, 2)]])
        }

        // The export rect is the crop with its strip above: (100, 44, 400, 356).
        function test_typedHeightWithTheChromeStrip() {
            const host = hostOn(Qt.rect(100, 100, 400, 300), 2)
            fixture.setWindowChrome(host.document, [0])
            compare(host.overlay.chromeH, 56)
            host.edit({ height: 400 })
            compareSignals(host, [["boundsDragged", Qt.rect(100, 78, 400, 344)]])
            compare(host.overlay.dimensions, Qt.rect(100, 78, 400, 344))
            compare(host.overlay.effectiveDimensions, Qt.rect(100, 22, 400, 400))
        }

        function test_backgroundOnEdits_data() {
            return [
                { tag: "the padding absorbs a shrink", width: 450, crop: Qt.rect(100, 100, 400, 300),
                  background: Qt.rect(75, 50, 450, 400) },
                { tag: "the excess reaches the crop", width: 350, crop: Qt.rect(125, 100, 350, 300),
                  background: Qt.rect(125, 50, 350, 400) },
                { tag: "a growth goes to the crop", width: 600, crop: Qt.rect(50, 100, 500, 300),
                  background: Qt.rect(0, 50, 600, 400) },
                { tag: "the crop keeps 2 pixels and the padding", width: 50, crop: Qt.rect(249, 100, 102, 300),
                  background: Qt.rect(249, 50, 102, 400) }
            ]
        }

        function test_backgroundOnEdits(data) {
            const host = hostWithBackground()
            host.edit({ width: data.width })
            compareSignals(host, [["boundsDragged", data.crop],
                                  ["backgroundBoundsStarted", Qt.rect(50, 50, 500, 400)],
                                  ["backgroundBoundsDragged", data.background]])
            for (const entry of host.signals)
                compare(entry.dragOriginalBounds, Qt.rect(100, 100, 400, 300), entry.name)
            compare(host.signals[0].outerDragOriginalBounds, Qt.rect(0, 0, 0, 0), "set only after the crop")
            compare(host.signals[1].outerDragOriginalBounds, Qt.rect(50, 50, 500, 400))
            compare(host.signals[2].outerDragOriginalBounds, Qt.rect(50, 50, 500, 400))
            compare(host.overlay.dimensions, data.crop)
            compare(host.overlay.backgroundDimensions, data.background)
            compare(host.document.paddingLeft, data.crop.x - data.background.x)
        }

        // Both axes at the limit: the request is clamped to the export rect it came from.
        function test_clampedToTheLimit() {
            const host = hostOn(Qt.rect(100, 100, 400, 300), 2)
            host.crop = Qt.rect(0, 0, 8192, 8192)
            compare(host.overlay.maxWidth, 8192)
            host.edit({ width: 9000, height: 9000 })
            compare(toasts.count, 1)
            compare(Array.from(toasts.signalArguments[0]),
                    ["Size Limit", "Cannot exceed 8192 pixels on width or height",
                     EditorTypes.ToastState.Warning, 3000, "maxArtboardSize"])
            compare(host.signals, [])
            host.edit({ width: 9000, height: 9000 })
            compare(toasts.count, 1, "an edit request never clears the flag")
        }

        function test_lockToggle() {
            const host = hostOn(Qt.rect(0, 0, 500, 400), 1)
            EditorSession.aspectReferenceBounds = Qt.rect(1, 2, 3, 4)
            host.edit({ locked: true, lockToggle: true })
            compare(EditorSession.aspectRatio, 1.25)
            compare(EditorSession.aspectReferenceBounds, Qt.rect(1, 2, 3, 4))
            compare(host.signals, [])
            host.edit({ locked: false, lockToggle: true })
            compare(EditorSession.aspectRatio, 0)
            compare(EditorSession.aspectReferenceBounds, Qt.rect(0, 0, 0, 0))
            compare(host.signals, [])
            compare(host.overlay.dimensions, Qt.rect(0, 0, 500, 400))
        }

        // With the chrome strip the lock takes the export rect's ratio, strip included.
        function test_lockTakesTheExportRatio() {
            const host = hostOn(Qt.rect(0, 0, 448, 344), 2)
            fixture.setWindowChrome(host.document, [0])
            host.edit({ locked: true, lockToggle: true })
            compare(EditorSession.aspectRatio, 448 / 400)
            compare(host.signals, [])
        }

        function test_lockToggleOnAnEmptyExportRect() {
            const host = pinnedHost(Qt.rect(0, 0, 0, 0))
            EditorSession.aspectRatio = 2
            host.edit({ width: 0, height: 0, locked: false, lockToggle: true })
            compare(EditorSession.aspectRatio, 2)
            compare(host.signals, [])
        }

        // The crop already has the ratio, so setting it reshapes nothing.
        function test_unlockedRequestWidenedToTheRatio() {
            const host = hostOn(Qt.rect(100, 100, 400, 200), 1)
            EditorSession.aspectRatio = 2
            compare(host.signals, [])
            host.edit({ width: 500, height: 300, locked: false })
            compareSignals(host, [["boundsDragged", Qt.rect(0, 50, 600, 300)]])
        }

        // The dimension input has fitted a locked pair itself; the bounds keep the ratio, and the minimum
        // wins over it.
        function test_lockedRequests_data() {
            return [
                { tag: "kept as sent", edit: { width: 500, height: 300 }, sent: Qt.rect(50, 50, 500, 300) },
                { tag: "past the limit", edit: { width: 9000, height: 4500 },
                  sent: Qt.rect(-3796, -1848, 8192, 4096) },
                { tag: "below the minimum", edit: { width: 1, height: 1 }, sent: Qt.rect(298, 199, 4, 2) }
            ]
        }

        function test_lockedRequests(data) {
            const host = hostOn(Qt.rect(100, 100, 400, 200), 2)
            EditorSession.aspectRatio = 2
            host.edit(Object.assign({ locked: true }, data.edit))
            compareSignals(host, [["boundsDragged", data.sent]])
            compare(toasts.count, 0)
        }

        function test_unchangedSizeSendsNothing_data() {
            return [
                { tag: "re-committed", edit: { width: 400, height: 300 } },
                { tag: "raised to the minimum it has", edit: { width: 0, height: 300 }, crop: Qt.rect(0, 0, 2, 300) },
                { tag: "not a number", edit: { width: "wide", height: 300 } }
            ]
        }

        function test_unchangedSizeSendsNothing(data) {
            const host = hostOn(Qt.rect(100, 100, 400, 300), 1)
            if (data.crop)
                host.crop = data.crop
            host.edit(data.edit)
            compare(host.signals, [])
        }

        // The reference is the crop at the first reshape; later ratios start from it again.
        function test_ratioChangesReshapeFromTheReference() {
            const host = hostOn(Qt.rect(0, 0, 400, 300), 1)
            EditorSession.aspectRatio = 1
            compare(EditorSession.aspectReferenceBounds, Qt.rect(0, 0, 400, 300))
            compareSignals(host, [["boundsStarted", Qt.rect(0, 0, 400, 300)],
                                  ["boundsDragged", Qt.rect(50, 0, 300, 300)],
                                  ["boundsEnded", Qt.rect(50, 0, 300, 300)]])
            for (const entry of host.signals)
                compare(entry.dragOriginalBounds, Qt.rect(0, 0, 400, 300), entry.name)
            compare(host.overlay.dimensions, Qt.rect(50, 0, 300, 300))

            host.signals = []
            EditorSession.aspectRatio = 16 / 9
            compareSignals(host, [["boundsStarted", Qt.rect(50, 0, 300, 300)],
                                  ["boundsDragged", Qt.rect(0, 37.5, 400, 225)],
                                  ["boundsEnded", Qt.rect(0, 37.5, 400, 225)]])
            compare(host.overlay.dimensions, Qt.rect(0, 38, 400, 225))
            compare(fixture.undoTexts(host.document), ["Resize Artboard", "Resize Artboard"])

            host.signals = []
            EditorSession.aspectRatio = 0
            compare(host.signals, [], "unlocking reshapes nothing")
        }

        function test_ratioChangeRefitsTheBackground() {
            const host = hostWithBackground()
            EditorSession.aspectRatio = 1
            compareSignals(host, [["boundsStarted", Qt.rect(100, 100, 400, 300)],
                                  ["boundsDragged", Qt.rect(150, 100, 300, 300)],
                                  ["boundsEnded", Qt.rect(150, 100, 300, 300)],
                                  ["backgroundBoundsStarted", Qt.rect(100, 50, 400, 400)],
                                  ["backgroundBoundsDragged", Qt.rect(100, 50, 400, 400)],
                                  ["backgroundBoundsEnded", Qt.rect(100, 50, 400, 400)]])
            for (let i = 3; i < 6; ++i)
                compare(host.signals[i].outerDragOriginalBounds, Qt.rect(100, 50, 400, 400), host.signals[i].name)
            compare(host.overlay.dimensions, Qt.rect(150, 100, 300, 300))
            compare(host.overlay.backgroundDimensions, Qt.rect(100, 50, 400, 400))
            compare(fixture.undoTexts(host.document), ["Resize Artboard", "Resize Background"])
        }

        // A portrait ratio sizes the background from its height and keeps it around the new crop.
        function test_portraitRatioKeepsTheBackgroundAroundTheCrop() {
            const host = hostWithBackground()
            EditorSession.aspectRatio = 0.5
            const crop = host.overlay.dimensions
            compare(crop, Qt.rect(225, 100, 150, 300))
            const background = host.overlay.backgroundDimensions
            compare(background, Qt.rect(200, 50, 200, 400))
        }

        function test_ratioWithinATenthOfAPercentChangesNothing() {
            const host = hostOn(Qt.rect(0, 0, 1601, 900), 1)
            EditorSession.aspectRatio = 16 / 9
            compare(host.signals, [])
            compare(EditorSession.aspectReferenceBounds, Qt.rect(0, 0, 0, 0))
        }

        function test_typedWidthWithTheBackgroundIsOneUndoStep() {
            const host = hostWithBackground()
            host.edit({ width: 600 })
            host.finishEditing()
            compare(fixture.undoTexts(host.document), ["Resize Artboard"])
            host.stack().undo()
            compare(host.overlay.dimensions, Qt.rect(100, 100, 400, 300))
            compare(host.overlay.backgroundDimensions, Qt.rect(50, 50, 500, 400))
            host.stack().redo()
            compare(host.overlay.dimensions, Qt.rect(50, 100, 500, 300))
            compare(host.overlay.backgroundDimensions, Qt.rect(0, 50, 600, 400))
        }

        // Each press reads the export width the host passed back; the focus loss ends the step.
        function test_arrowPressesAndTheFocusLossAreOneUndoStep() {
            const host = hostWithBackground()
            for (let i = 0; i < 5; ++i)
                host.edit({ width: host.overlay.backgroundDimensions.width + 1, fromArrow: true })
            host.finishEditing()
            compare(host.overlay.backgroundDimensions, Qt.rect(45, 50, 510, 400))
            compare(host.overlay.dimensions, Qt.rect(95, 100, 410, 300))
            compare(fixture.undoTexts(host.document), ["Resize Artboard"])

            host.edit({ width: 520, fromArrow: true })
            compare(fixture.undoTexts(host.document), ["Resize Artboard", "Resize Artboard"])
            host.stack().undo()
            host.stack().undo()
            compare(host.overlay.dimensions, Qt.rect(100, 100, 400, 300))
            compare(host.overlay.backgroundDimensions, Qt.rect(50, 50, 500, 400))
        }

        function test_ratioChangeIsTwoUndoSteps() {
            const host = hostWithBackground()
            EditorSession.aspectRatio = 0.5
            compare(fixture.undoTexts(host.document), ["Resize Artboard", "Resize Background"])
            host.stack().undo()
            compare(host.overlay.backgroundDimensions, Qt.rect(175, 50, 250, 400), "the padding came along")
            host.stack().undo()
            compare(host.overlay.dimensions, Qt.rect(100, 100, 400, 300))
            compare(host.overlay.backgroundDimensions, Qt.rect(50, 50, 500, 400))
        }

        // The listeners act whatever tool is selected and whether or not the overlay shows.
        function test_editsWhileHidden() {
            const host = hostOn(Qt.rect(100, 100, 400, 300), 1)
            fixture.setExporting(ExportManager, true)
            verify(!host.overlay.visible)
            host.edit({ width: 404 })
            fixture.setExporting(ExportManager, false)
            compare(host.overlay.dimensions, Qt.rect(98, 100, 404, 300))
        }
    }
}
