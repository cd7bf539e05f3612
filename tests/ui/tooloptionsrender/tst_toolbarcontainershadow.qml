import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.annotations
import com.orvendale.components
import "../editorsession"

// The tool bar container's one shadow on the GPU: the selection count that hangs below the container's
// bottom edge is drawn whole and casts its shadow, and the shadow layer leaves the panel's and the
// count's own pixels as they are without it.
Item {
    id: page
    width: 1400
    height: 900

    Rectangle {
        id: stage
        anchors.fill: parent
        color: "white"
    }

    EditorStandIn { id: editor }

    Component {
        id: containerComponent
        ToolBarContainer {
            x: (page.width - width) / 2
            y: page.height - 200 - height
            width: implicitWidth
            height: implicitHeight
        }
    }

    UiTestCase {
        name: "ToolBarContainerShadow"
        when: windowShown

        property var container: null

        function initTestCase() {
            compare(stage.GraphicsInfo.api, GraphicsInfo.OpenGL, "the shadow draws only with OpenGL")
        }

        function init() {
            editor.open()
            wait(0)
            container = createTemporaryObject(containerComponent, page)
            verify(container)
        }

        function cleanup() {
            EditorSession.selection.clearDirectly()
            container = null
            editor.close()
            wait(0)
        }

        function part(name) {
            return findChild(container, name)
        }

        // Two selected rectangles: the options panel and the count below it, both slid in.
        function showSelectionCount() {
            const ids = [0, 1].map(() => editor.add("rectangle", { x: 10, y: 10, width: 60, height: 40 }))
            editor.stack().changeSelection(EditorSession.selection.selectedIds, ids)
            verify(part("selectionIndicator").shouldShow)
            tryCompare(part("selectionIndicator"), "opacity", 1)
            tryCompare(part("optionsPanel"), "isFullyVisible", true)
            tryCompare(part("selectionIndicator").transform[0], "y", 0)
        }

        function grab() {
            waitForRendering(container)
            return grabImage(page)
        }

        function rectOf(item) {
            const origin = item.mapToItem(page, 0, 0)
            return Qt.rect(Math.round(origin.x), Math.round(origin.y), Math.round(item.width), Math.round(item.height))
        }

        function lightness(c) {
            return (c.r + c.g + c.b) / 3
        }

        function near(actual, expected, tolerance) {
            const want = Qt.color(expected)
            return Math.abs(actual.r - want.r) <= tolerance && Math.abs(actual.g - want.g) <= tolerance
                && Math.abs(actual.b - want.b) <= tolerance
        }

        // The count's body, a point on its text, its shadow and the panel's shadow beside it.
        function test_selectionCountBelowTheEdge() {
            showSelectionCount()
            const image = grab()
            const count = rectOf(part("selectionIndicator"))
            const panel = rectOf(part("optionsPanel"))
            verify(count.y + count.height > rectOf(container).y + container.height, "the count hangs below the container")

            for (const [x, y] of [[count.x + 2, count.y + count.height / 2],
                                  [count.x + count.width - 3, count.y + count.height / 2],
                                  [count.x + count.width / 2, count.y + count.height - 2]]) {
                const actual = image.pixel(x, y)
                verify(near(actual, Theme.colors.accent, 0.08), `count body at (${x}, ${y}) is ${actual}`)
            }

            const text = rectOf(findChild(part("selectionIndicator"), "selectionCount"))
            let glyphPixels = 0
            for (let y = text.y; y < text.y + text.height; ++y) {
                for (let x = text.x; x < text.x + text.width; ++x)
                    glyphPixels += near(image.pixel(x, y), Theme.colors.foreground, 0.2) ? 1 : 0
            }
            verify(glyphPixels > 10, "the count's text is drawn: " + glyphPixels)

            const belowCount = image.pixel(count.x + count.width / 2, count.y + count.height + 2)
            verify(lightness(belowCount) < 0.9, "shadow under the count: " + belowCount)
            const belowPanel = image.pixel(panel.x + 30, panel.y + panel.height + 2)
            verify(lightness(belowPanel) < 0.9, "shadow under the panel: " + belowPanel)
            const farBelow = image.pixel(count.x + count.width / 2, count.y + count.height + 80)
            verify(near(farBelow, "white", 0.02), "no shadow far below: " + farBelow)
        }

        // The shadow only adds to what lies around the content: inside the panel and the count every
        // pixel is the one drawn without it.
        function test_layerKeepsTheContent() {
            showSelectionCount()
            const withShadow = grab()
            part("shadow").active = false
            part("shadowSource").sourceItem = null
            part("shadowSource").hideSource = false
            const plain = grab()
            const count = rectOf(part("selectionIndicator"))
            const panel = rectOf(part("optionsPanel"))
            // Inset past the panel's flared top corners and the count's rounded ones.
            for (const [r, inset] of [[count, 4], [panel, 16]]) {
                for (let y = r.y + 2; y < r.y + r.height - 2; y += 3) {
                    for (let x = r.x + inset; x < r.x + r.width - inset; x += 3) {
                        const a = withShadow.pixel(x, y)
                        const b = plain.pixel(x, y)
                        verify(near(a, b, 0.02), `(${x}, ${y}) is ${a} with the shadow, ${b} without`)
                    }
                }
            }
            const beside = withShadow.pixel(panel.x - 3, panel.y + panel.height / 2)
            verify(lightness(beside) < 0.97, "shadow beside the panel: " + beside)
            verify(near(plain.pixel(panel.x - 3, panel.y + panel.height / 2), "white", 0.02))
        }
    }
}
