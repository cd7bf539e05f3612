import QtQuick
import QtQuick.Window
import QtTest
import com.orvendale.testing
import com.orvendale.document
import com.orvendale.components

// The capture card over real saved documents: what its body shows, its address and decode size, the
// frame badge, hover from the global cursor only, and its gestures with real pointer events, a drag
// ending on another X client.
Item {
    id: page
    width: 640
    height: 420

    Rectangle {
        anchors.fill: parent
        color: "#ff00ff"
    }

    // Plays the host's full-window stage: the cards' map root.
    Item {
        id: stage
        anchors.fill: parent
    }

    Component {
        id: cardComponent

        PreviewFolderCard {
            x: 40
            y: 60
            width: 240
            height: 160
            mapRoot: stage
        }
    }

    SignalSpy { id: clickedSpy; signalName: "clicked" }
    SignalSpy { id: doubleClickedSpy; signalName: "doubleClicked" }

    UiTestCase {
        id: testCase
        name: "PreviewFolderCard"
        when: windowShown

        readonly property rect dropArea: Qt.rect(900, 100, 400, 400)

        function path(name) {
            return probe.documentPath(name)
        }

        function loadError(name) {
            let error = ""
            tryVerify(() => (error = probe.roleOf(path(name), CaptureHistoryModel.LoadErrorRole)) !== "", 10000)
            return error
        }

        function makeCard(properties) {
            const card = createTemporaryObject(cardComponent, stage, properties)
            clickedSpy.target = card
            doubleClickedSpy.target = card
            clickedSpy.clear()
            doubleClickedSpy.clear()
            return card
        }

        function part(card, name) {
            return findChild(card, name)
        }

        function settled(card) {
            const thumb = part(card, "thumb")
            tryVerify(() => thumb.status !== Image.Loading, 10000)
            return thumb
        }

        // A cursor at a point of the card, given in the card's own coordinates.
        function pointAt(card, x, y) {
            card.hasGlobalCursor = true
            card.globalCursor = card.mapToItem(stage, x, y)
        }

        function near(actual, expected, tolerance) {
            return Math.abs(actual.r - expected.r) <= tolerance && Math.abs(actual.g - expected.g) <= tolerance
                && Math.abs(actual.b - expected.b) <= tolerance
        }

        function initTestCase() {
            failOnWarning(/Binding loop|TypeError|ReferenceError|Unable to assign/)
            tryVerify(() => probe.rowOf(path("wide.kescapture")) >= 0, 10000)
            tryCompare(probe, "xdotoolRunning", false)
        }

        function cleanup() {
            probe.stopDropTarget()
            analytics.clear()
        }

        function test_address() {
            const card = makeCard({ capturePath: "/home/u/a b/ä.kescapture" })
            compare(probe.encoded(part(card, "thumb").source), "image://capturehistory/%2Fhome%2Fu%2Fa%20b%2F%C3%A4.kescapture?gen="
                + captureHistoryModel.scanGeneration)
        }

        // The path's space and letters beyond ASCII reach the provider intact.
        function test_addressOfARealDocument() {
            const card = makeCard({ capturePath: path("grün ä.kescapture") })
            compare(settled(card).status, Image.Ready)
            verify(!card.previewUnavailable)
        }

        function test_letterboxAndDecodeSize() {
            verify(GraphicsInfo.api === GraphicsInfo.OpenGL, "drawn with OpenGL")
            const card = makeCard({ capturePath: path("wide.kescapture") })
            const thumb = settled(card)
            compare(thumb.status, Image.Ready)
            // Decoded at the size it is drawn, the stored 1200 x 400 fitted into it.
            compare(thumb.sourceSize, Qt.size(thumb.width * Screen.devicePixelRatio, thumb.height * Screen.devicePixelRatio))
            compare(thumb.implicitWidth, thumb.width * Screen.devicePixelRatio)
            verify(Math.abs(thumb.implicitHeight - thumb.implicitWidth / 3) <= 1, "aspect kept: " + thumb.implicitHeight)
            wait(50)
            const image = grabImage(page)
            const red = Qt.rgba(200 / 255, 30 / 255, 30 / 255, 1)
            const inside = (x, y) => image.pixel(card.x + x, card.y + y)
            verify(near(inside(card.width / 2, card.height / 2), red, 0.06), "centre " + inside(card.width / 2, card.height / 2))
            // Nothing cropped: the image reaches both sides inside the margins.
            verify(near(inside(4, card.height / 2), red, 0.06), "left " + inside(4, card.height / 2))
            verify(near(inside(card.width - 5, card.height / 2), red, 0.06), "right " + inside(card.width - 5, card.height / 2))
            // The body's colour in the bands above and below it.
            verify(near(inside(card.width / 2, 12), Theme.colors.surface, 0.03), "top band " + inside(card.width / 2, 12))
            verify(near(inside(card.width / 2, card.height - 12), Theme.colors.surface, 0.03),
                   "bottom band " + inside(card.width / 2, card.height - 12))
        }

        function test_scanGenerationLoadsAgain() {
            verify(GraphicsInfo.api === GraphicsInfo.OpenGL, "drawn with OpenGL")
            const document = path("grün ä.kescapture")
            const card = makeCard({ capturePath: document })
            compare(settled(card).status, Image.Ready)
            const at = card.mapToItem(page, card.width / 2, card.height / 2)
            const green = Qt.rgba(30 / 255, 160 / 255, 60 / 255, 1)
            const blue = Qt.rgba(40 / 255, 60 / 255, 210 / 255, 1)
            verify(near(grabImage(page).pixel(at.x, at.y), green, 0.06))
            verify(probe.resave(document, blue))
            wait(200)
            // The address is unchanged and nothing is requested until the folder is listed anew.
            verify(near(grabImage(page).pixel(at.x, at.y), green, 0.06))
            const before = String(part(card, "thumb").source)
            verify(probe.relist())
            verify(String(part(card, "thumb").source) !== before)
            tryVerify(() => near(grabImage(page).pixel(at.x, at.y), blue, 0.06), 10000)
        }

        function test_body_data() {
            return [
                { tag: "thumbnail ready", document: "wide.kescapture", error: "", thumbnail: true, text: "" },
                { tag: "thumbnail failed", document: "no thumbnail.kescapture", error: "", thumbnail: false,
                    text: "Preview unavailable" },
                { tag: "document damaged", document: "damaged.kescapture", error: "model", thumbnail: false,
                    text: "Capture unavailable" },
                { tag: "load error over a loaded thumbnail", document: "wide.kescapture",
                    error: "This capture was saved by a newer version of Kestrelio.", thumbnail: false,
                    text: "Capture unavailable" },
                { tag: "loading off", document: "no thumbnail.kescapture", error: "", loadEnabled: false,
                    thumbnail: false, text: "" },
                { tag: "not saved anywhere", document: "unwritten.kescapture", error: "", saveError: "The disk is full",
                    thumbnail: false, text: "Not saved" },
                { tag: "kept elsewhere", document: "unwritten.kescapture", error: "", saveError: "The disk is full",
                    kept: "wide.kescapture", thumbnail: true, text: "" }
            ]
        }

        function test_body(data) {
            const error = data.error === "model" ? loadError(data.document) : data.error
            const loadEnabled = data.loadEnabled !== false
            const kept = data.kept !== undefined ? path(data.kept) : ""
            const card = makeCard({ capturePath: path(data.document), captureError: error, loadEnabled: loadEnabled,
                                    saveError: data.saveError ?? "", keptPath: kept })
            const thumb = settled(card)
            const placeholder = part(card, "placeholder")
            compare(thumb.visible, data.thumbnail)
            compare(card.documentPath, kept !== "" ? kept : path(data.document))
            // Where it is kept, whole, at the card's top, which shows above the folder while the card rests.
            const keptNote = part(card, "keptNote")
            compare(keptNote.visible, kept !== "")
            if (kept !== "") {
                const folder = kept.substring(0, kept.lastIndexOf("/"))
                const keptText = part(card, "keptText")
                compare(keptText.text, "Not saved, kept in \u201c" + folder.substring(folder.lastIndexOf("/") + 1) + "\u201d")
                verify(!keptText.truncated)
                verify(keptText.contentHeight <= keptText.height + 1, keptText.contentHeight + " > " + keptText.height)
                compare(probe.accessibleName(keptNote), "Not saved, kept in " + folder)
                // On the side away from the folder, in the half of the card that shows while it rests.
                for (const mirrored of [false, true]) {
                    card.mirrored = mirrored
                    const left = keptNote.mapToItem(card, 0, 0).x
                    verify(mirrored ? left + keptNote.width <= card.width * 0.5 : left >= card.width * 0.5,
                           "note at " + left + " when mirrored is " + mirrored)
                }
            }
            compare(placeholder.visible, data.text !== "")
            compare(card.previewUnavailable, data.text !== "")
            if (!loadEnabled) {
                compare(String(thumb.source), "")
                compare(thumb.status, Image.Null)
                return
            }
            if (data.text === "")
                return
            compare(part(card, "placeholderText").text, data.text)
            verify(probe.isStaticText(placeholder))
            compare(probe.accessibleName(placeholder), data.saveError ?? (error !== "" ? error : "Preview unavailable"))
        }

        function test_frameBadge_data() {
            return [
                { tag: "two frames, hovered", frames: 2, hovered: true, hoverUi: true, badge: true },
                { tag: "no count yet", frames: 0, hovered: true, hoverUi: true, badge: false },
                { tag: "one frame", frames: 1, hovered: true, hoverUi: true, badge: false },
                { tag: "two frames, not hovered", frames: 2, hovered: false, hoverUi: true, badge: false },
                { tag: "two frames, no hover chrome", frames: 2, hovered: true, hoverUi: false, badge: false },
                { tag: "two frames, thumbnail failed", frames: 2, hovered: true, hoverUi: true, badge: false,
                    document: "no thumbnail.kescapture" }
            ]
        }

        function test_frameBadge(data) {
            const document = path(data.document || "wide.kescapture")
            const card = makeCard({ capturePath: document, captureFrameCount: data.frames, hoverUiActive: data.hoverUi,
                                    cardIndex: 0, hoveredIndex: 0 })
            settled(card)
            pointAt(card, data.hovered ? card.width / 2 : card.width + 40, card.height / 2)
            const badge = part(card, "frameBadge")
            compare(badge.visible, data.badge)
            if (!data.badge)
                return
            compare(part(card, "frameCountText").text, "2")
            // Fades in, and goes at once.
            verify(badge.opacity < 1)
            tryCompare(badge, "opacity", 1, 1000)
            pointAt(card, card.width + 40, card.height / 2)
            compare(badge.visible, false)
        }

        function test_frameCountOfTheModel() {
            tryVerify(() => probe.roleOf(path("wide.kescapture"), CaptureHistoryModel.FrameCountRole) === 2, 10000)
            tryVerify(() => probe.roleOf(path("grün ä.kescapture"), CaptureHistoryModel.FrameCountRole) === 1, 10000)
        }

        // Points in the card's own frame, before its rotation; "box" is a corner of the rotated card's
        // axis-aligned bounding box in the stage.
        function test_rotatedFootprint_data() {
            return [
                { tag: "centre", x: 120, y: 80, inside: true },
                { tag: "just inside the rotated top-left corner", x: 2, y: 2, inside: true },
                { tag: "just inside the rotated bottom-right corner", x: 238, y: 158, inside: true },
                { tag: "corner of the bounding box", box: "topLeft", inside: false },
                { tag: "other corner of the bounding box", box: "bottomRight", inside: false },
                { tag: "just outside the rotated left edge", x: -2, y: 80, inside: false }
            ]
        }

        function test_rotatedFootprint(data) {
            const card = makeCard({ rotation: 10, hasGlobalCursor: true })
            if (data.box) {
                const corners = [[0, 0], [card.width, 0], [0, card.height], [card.width, card.height]]
                    .map(c => card.mapToItem(stage, c[0], c[1]))
                const xs = corners.map(p => p.x)
                const ys = corners.map(p => p.y)
                card.globalCursor = data.box === "topLeft" ? Qt.point(Math.min(...xs) + 2, Math.min(...ys) + 2)
                    : Qt.point(Math.max(...xs) - 2, Math.max(...ys) - 2)
            } else {
                pointAt(card, data.x, data.y)
            }
            compare(card._cursorInside, data.inside)
        }

        // Stage points relative to the unrotated card's top-left corner.
        function test_cursorInputs_data() {
            return [
                { tag: "on the left edge", dx: 0, dy: 80, inside: true },
                { tag: "on the bottom-right corner", dx: 240, dy: 160, inside: true },
                { tag: "a pixel past the right edge", dx: 241, dy: 80, inside: false },
                { tag: "window left of the primary screen", originX: -1920, dx: 100, dy: 80, inside: true },
                { tag: "window above the primary screen", originY: -1080, dx: 100, dy: 80, inside: true },
                { tag: "no cursor sample yet", noCursor: true, dx: 100, dy: 80, inside: false },
                { tag: "no map root", noRoot: true, dx: 100, dy: 80, inside: false }
            ]
        }

        function test_cursorInputs(data) {
            const originX = data.originX || 0
            const originY = data.originY || 0
            const card = makeCard({ windowOriginX: originX, windowOriginY: originY, cardIndex: 0, hoveredIndex: 0 })
            if (data.noRoot)
                card.mapRoot = null
            card.globalCursor = Qt.point(originX + card.x + data.dx, originY + card.y + data.dy)
            card.hasGlobalCursor = !data.noCursor
            compare(card._cursorInside, data.inside)
            compare(card.isHovered, data.inside)
        }

        function test_stackedCards() {
            const top = makeCard({ cardIndex: 0 })
            const below = makeCard({ cardIndex: 1, z: -1 })
            for (const card of [top, below]) {
                card.hoveredIndex = 0
                pointAt(card, 120, 80)
                verify(card._cursorInside)
            }
            verify(top.isHovered)
            verify(!below.isHovered)
        }

        // Real pointer events through the X server; steps in the card's coordinates. "target" carries the
        // pointer over to the drop target in small steps.
        function xdotoolScript(card, steps) {
            const script = []
            for (const step of steps) {
                if (step === "down" || step === "up") {
                    script.push(step === "down" ? "mousedown" : "mouseup", "1", "sleep", "0.12")
                } else if (step === "target") {
                    for (let i = 1; i <= 12; ++i)
                        script.push("mousemove", String(dropArea.x + 40 + i * 10), String(dropArea.y + 100 + i * 10),
                                    "sleep", "0.05")
                } else {
                    const at = card.mapToGlobal(step[0], step[1])
                    script.push("mousemove", String(Math.round(at.x)), String(Math.round(at.y)), "sleep", "0.12")
                }
            }
            return script
        }

        function test_gestures_data() {
            return [
                { tag: "6 px on one axis drags", steps: [[100, 80], "down", [106, 80], "target", "up"], drag: true,
                    clicks: 0, doubleClicks: 0 },
                { tag: "5 px on both axes clicks", steps: [[100, 80], "down", [105, 85], "up"], drag: false,
                    clicks: 1, doubleClicks: 0 },
                { tag: "unavailable preview neither drags nor clicks", document: "damaged.kescapture",
                    steps: [[100, 80], "down", [130, 80], [170, 80], "up"], drag: false, clicks: 0, doubleClicks: 0 },
                { tag: "double click", steps: [[100, 80], "down", "up", "down", "up"], drag: false, clicks: 1,
                    doubleClicks: 1 },
                { tag: "second press moves 6 px", steps: [[100, 80], "down", "up", "down", [100, 86], "target", "up"],
                    drag: true, clicks: 1, doubleClicks: 0 },
                { tag: "second release outside the card", steps: [[237, 80], "down", "up", "down", [242, 80], "up"],
                    drag: false, clicks: 1, doubleClicks: 0 }
            ]
        }

        function test_gestures(data) {
            verify(probe.startDropTarget(dropArea.x, dropArea.y, dropArea.width, dropArea.height))
            const document = path(data.document || "wide.kescapture")
            const error = data.document ? loadError(data.document) : ""
            const card = makeCard({ capturePath: document, captureIndex: probe.rowOf(document), captureError: error })
            settled(card)
            probe.xdotool(xdotoolScript(card, data.steps))
            tryCompare(probe, "xdotoolRunning", false, 30000)
            wait(300)
            compare(clickedSpy.count, data.clicks)
            compare(doubleClickedSpy.count, data.doubleClicks)
            if (!data.drag) {
                compare(probe.droppedUris(), "")
                compare(analytics.events.length, 0)
                return
            }
            const extracted = captureHistoryModel.extractThumbnailToTemp(card.captureIndex)
            verify(extracted.endsWith(".jpg"), extracted)
            tryVerify(() => probe.droppedUris() === probe.fileUrl(extracted), 10000, probe.droppedUris())
            compare(analytics.events.length, 1)
            compare(analytics.events[0].name, "drag_exported")
            compare(analytics.events[0].properties, { source: "preview_folder" })
        }

        // The double click is emitted after its release has been handled, not during it.
        function test_doubleClickIsDeferred() {
            const card = makeCard({ capturePath: path("wide.kescapture") })
            mouseDoubleClickSequence(card, 100, 80)
            compare(clickedSpy.count, 1)
            compare(doubleClickedSpy.count, 0)
            tryCompare(doubleClickedSpy, "count", 1)
        }
    }
}
