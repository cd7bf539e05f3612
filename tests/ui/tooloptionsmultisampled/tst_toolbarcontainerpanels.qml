import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.annotations
import com.orvendale.components
import "../editorsession"

// The tool bar container as the program draws it, through its shadow's multisampled source: when a
// selection brings in the options panel, the tool bar is drawn whole, lifted above the panel.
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
        name: "ToolBarContainerPanels"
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

        function part(name: string): Item {
            return findChild(container, name)
        }

        function grab(): var {
            waitForRendering(container)
            return grabImage(page)
        }

        function near(actual: color, expected: color, tolerance: real): bool {
            return Math.abs(actual.r - expected.r) <= tolerance && Math.abs(actual.g - expected.g) <= tolerance
                && Math.abs(actual.b - expected.b) <= tolerance
        }

        function toolbarRect(): rect {
            const toolbar = part("toolbar")
            const origin = toolbar.mapToItem(page, 0, 0)
            return Qt.rect(Math.round(origin.x), Math.round(origin.y), toolbar.width, toolbar.height)
        }

        // The tool bar's plain body (a band along its top and one along its bottom, inside the rounded
        // corners) and the empty space above it where no colour selector shows, against the same points
        // drawn without the shadow layer.
        function compareWithoutShadow() {
            const withShadow = grab()
            part("shadow").active = false
            part("shadowSource").sourceItem = null
            part("shadowSource").hideSource = false
            const plain = grab()
            const bar = toolbarRect()
            const rows = [bar.y + 3, bar.y + 6, bar.y + bar.height - 6, bar.y + bar.height - 4]
            const wrong = []
            const selector = part("colorSelector")
            const centre = selector.mapToItem(page, selector.width / 2, selector.height / 2)
            if (container.isColorSelectorVisible
                    && !near(withShadow.pixel(centre.x, centre.y), plain.pixel(centre.x, centre.y), 0.03))
                wrong.push(`colour selector ${withShadow.pixel(centre.x, centre.y)} for ${plain.pixel(centre.x, centre.y)}`)
            for (const y of rows) {
                for (let x = bar.x + 16; x < bar.x + bar.width - 16; x += 8) {
                    if (!near(withShadow.pixel(x, y), plain.pixel(x, y), 0.03))
                        wrong.push(`(${x}, ${y}) ${withShadow.pixel(x, y)} for ${plain.pixel(x, y)}`)
                }
            }
            compare(wrong.slice(0, 4), [], "drawn as without the shadow")
        }

        function select(type: string): string {
            const id = editor.add(type, { x: 10, y: 10, width: 60, height: 40 })
            editor.stack().changeSelection(EditorSession.selection.selectedIds, [id])
            tryCompare(part("optionsPanel"), "isFullyVisible", true)
            tryCompare(part("toolbar").transform[0], "y", -part("optionsPanel").height)
            tryCompare(part("colorSelector").transform[0], "y", part("toolbar").transform[0].y
                       + (container.isColorSelectorVisible ? 0 : Theme.s(120)))
            return id
        }

        // The panel comes in with a selection's options, or changes them while it stays shown (the colour
        // selector goes with the colour option); the clipped panel is then drawn last.
        function test_theContainerIsDrawnWholeAsThePanelChanges_data() {
            return [
                { tag: "media from nothing", types: ["media"] },
                { tag: "ellipse from nothing", types: ["ellipse"] },
                { tag: "ellipse, then media", types: ["ellipse", "media"] },
                { tag: "ellipse, then its colour", types: ["ellipse"], colour: "#ff0000" }
            ]
        }

        function test_theContainerIsDrawnWholeAsThePanelChanges(data) {
            waitForRendering(container)
            let id = ""
            for (const type of data.types) {
                id = select(type)
                waitForRendering(container)
            }
            if (data.colour) {
                editor.stack().updateAnnotationProperty(id, "color", data.colour)
                tryCompare(part("colorSelector"), "selectedColor", Qt.color(data.colour))
            }
            compareWithoutShadow()
        }
    }
}
