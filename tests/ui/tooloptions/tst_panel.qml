import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.annotations
import com.orvendale.components
import "../editorsession"

// The options panel over the real tool manager's rows: its size, the values its controls get, one line of
// centred controls, and clicks on its empty space that take the focus and never reach what lies below.
Item {
    id: page
    width: 1400
    height: 300

    EditorStandIn { id: editor }

    property int pressesBelow: 0

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onPressed: ++page.pressesBelow
    }

    Component {
        id: panelComponent
        ToolOptionsPanel {
            x: 20
            y: 20
            width: implicitWidth
            height: implicitHeight
        }
    }

    SignalSpy { id: defaultSpy; target: EditorEvents; signalName: "toolPropertyDefaultRequested" }

    UiTestCase {
        name: "ToolOptionsPanel"
        when: windowShown

        readonly property real sideMargin: Theme.radius.sm + Theme.spacing.xs + 1

        function init() {
            editor.open()
            page.pressesBelow = 0
            defaultSpy.clear()
            wait(0)
        }

        function cleanup() {
            EditorSession.tools.selectedToolType = EditorTypes.Select
            EditorSession.selection.clearDirectly()
            editor.close()
            wait(0)
        }

        function create(properties) {
            const panel = createTemporaryObject(panelComponent, page, properties || {})
            verify(panel)
            return panel
        }

        function useTool(tool) {
            EditorSession.tools.selectedToolType = tool
            wait(0)
        }

        function controls(panel) {
            const content = findChild(panel, "toolOptionsContent")
            return Array.from(content.children).filter(child => child.propertyName !== undefined)
        }

        function test_emptyModel_data() {
            return [
                { tag: "no minimum", minimumWidth: 0 },
                { tag: "minimum below the margins", minimumWidth: 4 },
                { tag: "minimum above", minimumWidth: 300 }
            ]
        }

        function test_emptyModel(data) {
            const panel = create({ minimumWidth: data.minimumWidth })
            compare(AnnotationToolManager.propertiesModel.count, 0)
            compare(panel.implicitWidth, Math.max(2 * sideMargin, data.minimumWidth))
            compare(panel.implicitHeight, 2 * Theme.spacing.xs)
            compare(controls(panel).length, 0)
        }

        function test_controlValueByKind_data() {
            return [
                { tag: "number", type: "number", expected: 4 },
                { tag: "enum", type: "enum", expected: 4 },
                { tag: "toggleGroup", type: "toggleGroup", string: "[1]", expected: "[1]" },
                { tag: "empty toggleGroup", type: "toggleGroup", string: "", expected: "[]" },
                { tag: "color", type: "color", expected: "#123456" },
                { tag: "bool", type: "bool", expected: true },
                { tag: "artboardRect", type: "artboardRect", string: "{}", expected: "{}" },
                { tag: "empty artboardRect", type: "artboardRect", string: "", expected: null },
                { tag: "empty shadow", type: "shadow", string: "", expected: null },
                { tag: "empty backgroundFill", type: "backgroundFill", string: "", expected: null },
                { tag: "string", type: "string", string: "", expected: "" },
                { tag: "other kind", type: "point", string: "x", expected: null }
            ]
        }

        function test_controlValueByKind(data) {
            const panel = create()
            compare(panel.controlValueFor(data.type, 4, "#123456", true, data.string === undefined ? "s" : data.string),
                    data.expected)
        }

        // Each control takes its row's name, definition and value, and follows the row in place.
        function test_controlsFollowTheirRows() {
            const panel = create()
            useTool(EditorTypes.Rectangle)
            const model = AnnotationToolManager.propertiesModel
            const shown = controls(panel)
            compare(shown.length, model.count)
            for (let i = 0; i < model.count; ++i) {
                compare(shown[i].propertyName, model.get(i).name)
                compare(shown[i].propertyDef.type, model.get(i).type)
            }
            const width = shown[AnnotationToolManager.propertyIndex["strokeWidth"]]
            compare(width.controlValue, 6)
            EditorEvents.toolPropertyDefaultRequested("strokeWidth", 11)
            compare(width.controlValue, 11)
            compare(controls(panel)[AnnotationToolManager.propertyIndex["strokeWidth"]], width)
        }

        function test_artboardRowsHandOverTheirValues() {
            const panel = create()
            useTool(EditorTypes.Artboard)
            const byName = {}
            for (const control of controls(panel))
                byName[control.propertyName] = control
            compare(Object.keys(byName).sort(), ["artboardRect", "backgroundFill", "snapToEdges", "windowChrome"])
            verify(byName.snapToEdges.isSettingsProperty)
            verify(byName.artboardRect.isDocumentProperty)
            compare(typeof byName.snapToEdges.controlValue, "boolean")
            compare(typeof byName.windowChrome.controlValue, "string")
        }

        function test_widerMinimumKeepsTheControlsCentred() {
            const panel = create({ minimumWidth: 1000 })
            useTool(EditorTypes.Rectangle)
            const content = findChild(panel, "toolOptionsContent")
            compare(panel.width, 1000)
            compare(content.x, (1000 - content.implicitWidth) / 2)
            compare(findChild(panel, "borderLayer").width, 1000)
        }

        function test_manyRowsStayOnOneLine() {
            const panel = create()
            useTool(EditorTypes.Text)
            const content = findChild(panel, "toolOptionsContent")
            const shown = controls(panel).filter(control => control.width > 0)
            verify(shown.length >= 6, shown.length)
            let right = 0
            for (const control of shown) {
                verify(control.x >= right, control.propertyName)
                right = control.x + control.width
            }
            compare(content.implicitHeight, Math.max(...shown.map(control => control.height)))
            compare(panel.implicitWidth, content.implicitWidth + 2 * sideMargin)
            compare(panel.implicitHeight, content.implicitHeight + 2 * Theme.spacing.xs)
            verify(shown.every(control => control.y === shown[0].y || control.height !== shown[0].height))
        }

        function test_clickOnEmptySpaceCommitsATypedValue() {
            const panel = create()
            useTool(EditorTypes.Rectangle)
            const field = findChild(panel, "toolOptionSliderField")
            mouseClick(field)
            wait(0)
            keyClick(Qt.Key_1)
            keyClick(Qt.Key_7)
            compare(defaultSpy.count, 0)
            mouseClick(panel, panel.width / 2, 1)
            verify(panel.activeFocus)
            compare(defaultSpy.count, 1)
            compare(Array.from(defaultSpy.signalArguments[0]), ["strokeWidth", 17])
        }

        function test_clicksOnEmptySpaceStayInThePanel_data() {
            return [
                { tag: "left", button: Qt.LeftButton },
                { tag: "right", button: Qt.RightButton },
                { tag: "middle", button: Qt.MiddleButton }
            ]
        }

        function test_clicksOnEmptySpaceStayInThePanel(data) {
            const panel = create()
            useTool(EditorTypes.Rectangle)
            mouseClick(panel, 2, panel.height - 2, data.button)
            mouseClick(panel, panel.width / 2, 1, data.button)
            compare(page.pressesBelow, 0)
            mouseClick(page, page.width - 5, page.height - 5, data.button)
            compare(page.pressesBelow, 1)
        }
    }
}
