import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.annotations
import com.orvendale.components
import ".."

// Text of screen sizes, one line or a paragraph, under a redaction at the settings the tool starts with:
// the text recognition that reads the plain text finds none of its words, and the redacted picture keeps
// less of the text's edges than even a slightly softened copy does.
Item {
    id: page
    width: 1400
    height: 1000

    AnnotationStage {
        id: stage
    }

    UiTestCase {
        name: "RedactionHidesText"
        when: windowShown

        // Above what a redaction leaves, below a softened copy's.
        readonly property real edgeThreshold: 0.3

        function initTestCase() {
            compare(page.GraphicsInfo.api, GraphicsInfo.OpenGL, "the render checks need OpenGL")
        }

        function cleanup() {
            stage.close()
        }

        function grab() {
            waitForRendering(page)
            let result = null
            verify(stage.canvas.exportableContent.grabToImage(grabbed => { result = grabbed.image }), "the grab starts")
            tryVerify(() => result !== null, 5000, "the grab arrives")
            return result
        }

        // Read at a size where the recognition is at its best.
        function zoomFor(pixelSize) {
            return Math.max(1, Math.round(40 / pixelSize))
        }

        function sourceWordsIn(found, source) {
            const lower = source.map(word => word.toLowerCase())
            return found.filter(word => lower.includes(word.toLowerCase()))
        }

        function test_defaultHidesText_data() {
            let rows = []
            for (const size of [10, 16, 24, 48, 64]) {
                for (const paragraph of [false, true]) {
                    for (const effect of [RedactAnnotation.Pixelate, RedactAnnotation.Blur, RedactAnnotation.Secure]) {
                        rows.push({ tag: `${size} px, ${paragraph ? "paragraph" : "line"}, effect ${effect}`,
                                    size: size, paragraph: paragraph, effect: effect })
                    }
                }
            }
            return rows
        }

        function test_defaultHidesText(data) {
            stage.open(fixture.newTextDocument(data.size, data.paragraph), 1)
            stage.initialize()
            tryVerify(() => EditorSession.combinedImageItem !== null, 5000, "the image layer is announced")
            const plain = grab()
            const size = fixture.imageSize(plain)
            const words = fixture.textWords(data.paragraph)
            const zoom = zoomFor(data.size)
            const read = sourceWordsIn(fixture.recognizedWords(plain, 0, 0, size.width, size.height, zoom), words)
            verify(read.length >= words.length / 2, `the plain text is read: ${read}`)
            const softened = fixture.softened(plain, 1)
            const softenedEdges = fixture.edgeCorrelation(plain, softened)
            verify(softenedEdges > edgeThreshold, "a softened copy keeps the edges: " + softenedEdges)

            stage.add("redact", { startPoint: Qt.point(0, 0), endPoint: Qt.point(size.width, size.height),
                                  effectType: data.effect, position: Qt.point(0, 0) })
            const redacted = grab()
            const leaked = sourceWordsIn(fixture.recognizedWords(redacted, 0, 0, size.width, size.height, zoom), words)
            compare(leaked.length, 0, "words read through the redaction: " + leaked)
            const edges = fixture.edgeCorrelation(plain, redacted)
            verify(edges < edgeThreshold, "the redaction keeps the text's edges: " + edges)
        }
    }
}
