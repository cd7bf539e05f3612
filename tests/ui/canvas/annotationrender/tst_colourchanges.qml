import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.annotations
import com.orvendale.components
import com.orvendale.export
import ".."

// A colour given to an annotation through its commands, undone and redone, is the colour the canvas
// shows, the export writes and the hit test works on, also after the colour was fully transparent.
Item {
    id: page
    width: 1400
    height: 1000

    AnnotationStage {
        id: stage
    }

    SignalSpy { id: exported; target: ExportManager; signalName: "exportCompleted" }

    UiTestCase {
        name: "ColourChanges"
        when: windowShown

        function initTestCase() {
            compare(page.GraphicsInfo.api, GraphicsInfo.OpenGL, "the render checks need OpenGL")
        }

        function cleanup() {
            stage.close()
        }

        function content() {
            return stage.canvas.exportableContent
        }

        // What the window shows of the content, as an image of the content's size.
        function shown() {
            wait(50)
            const origin = content().mapToItem(null, 0, 0)
            return fixture.windowRegion(content(), origin.x, origin.y, content().width, content().height)
        }

        function exportedImage() {
            exported.clear()
            const path = fixture.scratchPath(`export${exportCount++}.png`)
            ExportManager.exportToFile(content(), 1.0, "PNG", path)
            tryCompare(exported, "count", 1, 5000, "the export is written")
            return fixture.imageFile(path, content().width, content().height)
        }
        property int exportCount: 0

        function difference(p, q) {
            return Math.max(Math.abs(p.x - q.x), Math.abs(p.y - q.y), Math.abs(p.z - q.z), Math.abs(p.w - q.w))
        }

        // The probe's pixel that differs most from the picture without the annotation is the colour
        // drawn over that picture; "" when it is, else what is drawn instead.
        function misdrawn(image, base, probe, colour) {
            const most = fixture.mostChangedPixel(image, base, probe)
            const under = fixture.rgba(base, most.x, most.y)
            const drawn = fixture.rgba(image, most.x, most.y)
            const a = colour.a
            const want = Qt.vector4d(colour.r * a + under.x * (1 - a), colour.g * a + under.y * (1 - a),
                                     colour.b * a + under.z * (1 - a), a + under.w * (1 - a))
            return difference(drawn, want) < 0.12 ? ""
                : `(${most.x}, ${most.y}) is ${drawn}, over ${under} the model's colour gives ${want}`
        }

        function test_colourFollowsTheModel_data() {
            const box = { startPoint: Qt.point(0, 0), endPoint: Qt.point(200, 120), strokeWidth: 16 }
            const stroke = { strokeData: [0, 0, 0.5, 100, 0, 0.5, 200, 0, 0.5], strokeWidth: 16, thinning: 0 }
            return [
                { tag: "arrow", type: "arrow", at: Qt.point(100, 100), hit: Qt.point(200, 100),
                  properties: { startPoint: Qt.point(0, 0), endPoint: Qt.point(200, 0), strokeWidth: 16 },
                  probe: Qt.rect(150, 92, 60, 16) },
                { tag: "line", type: "line", at: Qt.point(100, 100), hit: Qt.point(200, 100),
                  properties: { startPoint: Qt.point(0, 0), endPoint: Qt.point(200, 0), strokeWidth: 16 },
                  probe: Qt.rect(150, 92, 60, 16) },
                { tag: "rectangle", type: "rectangle", at: Qt.point(100, 100), hit: Qt.point(100, 160),
                  properties: box, probe: Qt.rect(94, 140, 12, 40) },
                { tag: "ellipse", type: "ellipse", at: Qt.point(100, 100), hit: Qt.point(100, 160),
                  properties: box, probe: Qt.rect(94, 140, 12, 40) },
                { tag: "pen", type: "pen", at: Qt.point(100, 100), hit: Qt.point(200, 100), properties: stroke,
                  probe: Qt.rect(150, 94, 60, 12) },
                { tag: "highlighter", type: "highlight", at: Qt.point(100, 100), hit: Qt.point(200, 100),
                  properties: stroke, probe: Qt.rect(150, 94, 60, 12) },
                { tag: "counter", type: "counter", at: Qt.point(150, 150),
                  properties: {}, ignoresAlpha: true },
                { tag: "text", type: "text", at: Qt.point(100, 100), hit: Qt.point(130, 120),
                  properties: { text: "HHHH", fontSize: 48 }, probe: Qt.rect(100, 100, 160, 60) },
                { tag: "sticky note", type: "sticky_note", at: Qt.point(100, 100), hit: Qt.point(180, 180),
                  properties: { text: "" }, probe: Qt.rect(160, 160, 40, 40) }
            ]
        }

        // Green, then transparent, then half transparent, then undone and redone.
        function test_colourFollowsTheModel(data) {
            stage.open(fixture.newDocument(400, 300), 1)
            stage.initialize()
            const shownBase = shown()
            const exportedBase = exportedImage()
            const id = stage.add(data.type, Object.assign({ shadowEnabled: false, color: "#ff0000",
                                                            position: data.at }, data.properties))
            const annotation = stage.model.getAnnotationObject(id)
            // Without a probe of its own, a strip inside the left of the annotation's round, clear of its text.
            const bounds = annotation.localBounds
            const radius = bounds.width / 2
            const probe = data.probe || Qt.rect(data.at.x + bounds.x + 0.25 * radius, data.at.y + bounds.y + radius - 2,
                                                0.3 * radius, 4)
            const states = [["set", "#00ff00"], ["set", "#0000ff00"], ["set", "#8000ff00"], ["undo"], ["redo"]]
            for (const [step, colour] of states) {
                if (step === "set") {
                    stage.stack.endDragSession()
                    stage.stack.batchUpdateAnnotationProperty([id], "color", colour)
                } else if (step === "undo") {
                    stage.stack.undo()
                } else {
                    stage.stack.redo()
                }
                const model = Qt.color(String(annotation.color))
                const alpha = data.ignoresAlpha ? 1 : model.a
                const expected = Qt.rgba(model.r, model.g, model.b, alpha)
                const what = `${step} ${colour || ""} (model ${annotation.color})`
                // The screen may still show the frame before.
                let fault = misdrawn(shown(), shownBase, probe, expected)
                for (let attempt = 0; fault !== "" && attempt < 20; ++attempt)
                    fault = misdrawn(shown(), shownBase, probe, expected)
                compare(fault, "", "shown, " + what)
                fault = misdrawn(exportedImage(), exportedBase, probe, expected)
                compare(fault, "", "exported, " + what)
                const hit = data.hit || Qt.point(probe.x + probe.width / 2, probe.y + probe.height / 2)
                compare(stage.model.annotationAt(hit, 1, []), id, "hit, " + what)
            }
        }
    }
}
