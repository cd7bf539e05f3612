import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.annotations
import com.orvendale.components

// The whole tool bar on a real document and the real session: buttons that follow the tool, the requests
// their clicks send, the dot under the selected button, the tool colour, the rows that come and go, and
// the presses it keeps from the canvas.
Item {
    id: page
    width: 1000
    height: 300

    MouseArea {
        id: canvasBelow
        anchors.fill: parent
    }

    Component {
        id: barComponent
        ToolBar {
            x: 20
            y: 200
            width: implicitWidth
            height: implicitHeight
        }
    }

    SignalSpy { id: canvasSpy; target: canvasBelow; signalName: "pressed" }
    SignalSpy { id: toolSpy; target: EditorEvents; signalName: "toolRequested" }
    SignalSpy { id: selectSpy; target: EditorEvents; signalName: "selectModeRequested" }
    SignalSpy { id: mediaSpy; target: EditorEvents; signalName: "mediaImportRequested" }
    SignalSpy { id: ocrSpy; target: EditorEvents; signalName: "ocrArtboardRequested" }

    UiTestCase {
        id: testCase
        name: "ToolBar"
        when: windowShown

        property var bar: null

        function init() {
            EditorSession.currentDocument = fixture.newDocument(1)
            EditorEvents.selectModeRequested()
            bar = createTemporaryObject(barComponent, page)
            verify(bar)
            tryVerify(() => !bar.initialPositioning, 1000)
            for (const spy of [canvasSpy, toolSpy, selectSpy, mediaSpy, ocrSpy])
                spy.clear()
            mouseMove(page, 5, 5)
        }

        function cleanup() {
            clock.releaseAnimationClock()
            EditorEvents.selectModeRequested()
            EditorSession.currentDocument = null
            Theme.setUiScale(1.0)
        }

        function part(name) {
            return findChild(bar, name)
        }

        function clickLeftPart(button) {
            mouseClick(button, 6, button.height / 2)
        }

        function chooseFromMenu(button, index) {
            mouseClick(button, button.width - 3, button.height / 2)
            const menu = findChild(button, "toolBarButtonMenu")
            tryVerify(() => menu.opened && menu.opacity === 1, 1000)
            const row = menu.itemAt(index)
            mouseClick(row, row.width / 2, row.height / 2)
            tryVerify(() => !menu.visible, 1000)
        }

        function dotCentre() {
            const dot = part("selectionIndicator")
            return dot.x + dot.width / 2
        }

        function buttonCentre(button) {
            return part("toolBarRow").x + button.x + button.width / 2
        }

        function test_shortcutSelectsTheGroupButton_data() {
            return [
                { tag: "R", tool: EditorTypes.Rectangle, button: "shapesButton", icon: "icons/rectangle.qml", tooltip: "Rectangle (R)" },
                { tag: "O", tool: EditorTypes.Ellipse, button: "shapesButton", icon: "icons/ellipse.qml", tooltip: "Ellipse (O)" },
                { tag: "N", tool: EditorTypes.StickyNote, button: "textButton", icon: "icons/sticky_note.qml", tooltip: "Sticky Note (N)" },
                { tag: "Pan", tool: EditorTypes.Pan, button: "pointerButton", icon: "assets/hand_open.png", tooltip: "Pan" },
                { tag: "V", tool: EditorTypes.Select, button: "pointerButton", icon: "assets/cursor_select.png", tooltip: "Select (V)" }
            ]
        }

        function test_shortcutSelectsTheGroupButton(data) {
            // The session's keyboard shortcuts end in the same request.
            EditorEvents.toolRequested(data.tool)
            const button = part(data.button)
            verify(button.isSelected)
            verify(button.displayIconSource.endsWith(data.icon), button.displayIconSource)
            compare(button.tooltip, data.tooltip)
            compare(bar.selectedButton, button)
            for (const other of ["pointerButton", "shapesButton", "textButton", "spotlightButton", "mediaButton"]) {
                if (other !== data.button)
                    verify(!part(other).isSelected, other)
            }
            tryVerify(() => Math.abs(dotCentre() - buttonCentre(button)) < 0.5, 3000)
            const popup = button.popupModel
            compare(popup.filter(entry => entry.checked).map(entry => entry.text), [popup[button.selectedPopupIndex].text])
        }

        function test_clickOnAnUnselectedGroupButton_data() {
            return [
                { tag: "shapes showing the rectangle", shown: EditorTypes.Rectangle, button: "shapesButton", requested: EditorTypes.Arrow },
                { tag: "text showing the sticky note", shown: EditorTypes.StickyNote, button: "textButton", requested: EditorTypes.Text },
                { tag: "pointer with Pan chosen last", shown: EditorTypes.Pan, button: "pointerButton", requested: EditorTypes.Pan }
            ]
        }

        function test_clickOnAnUnselectedGroupButton(data) {
            EditorEvents.toolRequested(data.shown)
            EditorEvents.toolRequested(EditorTypes.Counter)
            const button = part(data.button)
            verify(!button.isSelected)
            toolSpy.clear()
            clickLeftPart(button)
            compare(toolSpy.count, 1)
            compare(Number(toolSpy.signalArguments[0][0]), data.requested)
            compare(EditorSession.tools.selectedToolType, data.requested)
        }

        function test_pointerButtonAsksForSelectMode() {
            EditorEvents.toolRequested(EditorTypes.Counter)
            selectSpy.clear()
            const pointer = part("pointerButton")
            compare(pointer.tooltip, "Select (V)")
            clickLeftPart(pointer)
            compare(selectSpy.count, 1)
            compare(toolSpy.count, 1, "only the Counter request")
            compare(EditorSession.tools.selectedToolType, EditorTypes.Select)
        }

        function test_menuEntryRequestsItsTool_data() {
            return [
                { tag: "ellipse", button: "shapesButton", index: 3, tool: EditorTypes.Ellipse },
                { tag: "line", button: "shapesButton", index: 1, tool: EditorTypes.Line },
                { tag: "sticky note", button: "textButton", index: 1, tool: EditorTypes.StickyNote },
                { tag: "pan", button: "pointerButton", index: 1, tool: EditorTypes.Pan }
            ]
        }

        function test_menuEntryRequestsItsTool(data) {
            const button = part(data.button)
            chooseFromMenu(button, data.index)
            compare(EditorSession.tools.selectedToolType, data.tool)
            compare(button.selectedPopupIndex, data.index)
            verify(button.isSelected)
        }

        function test_selectedPointerButtonOpensItsMenuAndSelectIsChosenFromIt() {
            EditorEvents.toolRequested(EditorTypes.Pan)
            const pointer = part("pointerButton")
            chooseFromMenu(pointer, 0)
            compare(selectSpy.count, 1)
            compare(EditorSession.tools.selectedToolType, EditorTypes.Select)
            compare(pointer.tooltip, "Select (V)")
        }

        function test_singleButtons_data() {
            return [
                { tag: "spotlight", name: "spotlightButton", tool: EditorTypes.Spotlight, tooltip: "Spotlight (S)", icon: "icons/spotlight.qml" },
                { tag: "redact", name: "redactButton", tool: EditorTypes.Redact, tooltip: "Redact (X)", icon: "icons/redact.qml" },
                { tag: "counter", name: "counterButton", tool: EditorTypes.Counter, tooltip: "Counter (C)", icon: "icons/counter_bullet.qml" },
                { tag: "artboard", name: "artboardButton", tool: EditorTypes.Artboard, tooltip: "Artboard (B)", icon: "icons/crop.qml" }
            ]
        }

        function test_singleButtons(data) {
            const button = part(data.name)
            compare(button.tooltip, data.tooltip)
            verify(button.iconSource.endsWith(data.icon), button.iconSource)
            clickLeftPart(button)
            compare(EditorSession.tools.selectedToolType, data.tool)
            verify(button.isSelected)
            compare(bar.selectedButton, button)
        }

        function test_penAndHighlighter_data() {
            return [
                { tag: "pen", item: "penItem", other: "highlighterItem", tool: EditorTypes.Pen },
                { tag: "highlighter", item: "highlighterItem", other: "penItem", tool: EditorTypes.Highlight }
            ]
        }

        function test_penAndHighlighter(data) {
            EditorEvents.colorSelectorColorChanged("#3366ff")
            const cell = part(data.item)
            compare(cell.width, cell.height, "a square cell")
            const area = findChild(cell, "animatedToolMouseArea")
            mouseClick(area, area.width / 2, area.height / 2)
            compare(EditorSession.tools.selectedToolType, data.tool)
            const icon = findChild(cell, "animatedToolIcon")
            const other = findChild(part(data.other), "animatedToolIcon")
            verify(icon.playing)
            verify(!other.playing)
            compare(icon.activeScale, 1.2)
            verify(Qt.colorEqual(icon.tintColor, bar.currentToolColor))
            verify(Qt.colorEqual(other.tintColor, "transparent"))
            // The dot has no button to stand under: it fades out.
            compare(bar.selectedButton, null)
            tryVerify(() => !part("selectionIndicator").visible, 1000)
        }

        function test_dotJumpsFirstAndSpringsAfterwards() {
            EditorEvents.toolRequested(EditorTypes.Counter)
            const counter = part("counterButton")
            bar = createTemporaryObject(barComponent, page)
            tryVerify(() => !bar.initialPositioning)
            compare(dotCentre(), buttonCentre(part("counterButton")), "in place at once")
            clock.holdAnimationClock()
            clock.stepAnimationClock(30)
            compare(dotCentre(), buttonCentre(part("counterButton")), "and stays there")
            EditorEvents.toolRequested(EditorTypes.Spotlight)
            clock.stepAnimationClock(30)
            const midway = dotCentre()
            verify(Math.abs(midway - buttonCentre(part("spotlightButton"))) > 1, "still on its way at " + midway)
            clock.stepAnimationClock(3000)
            verify(Math.abs(dotCentre() - buttonCentre(part("spotlightButton"))) < 0.5, "the spring settles")
        }

        function test_dotFadesOutOver150ms() {
            EditorEvents.toolRequested(EditorTypes.Counter)
            const dot = part("selectionIndicator")
            tryCompare(dot, "opacity", 1, 1000)
            const start = Date.now()
            EditorEvents.toolRequested(EditorTypes.Pen)
            tryVerify(() => !dot.visible, 1000)
            const elapsed = Date.now() - start
            verify(elapsed >= 130, "gone after " + elapsed + " ms")
        }

        function test_mediaButtonRequestsTheImportAndNeverShowsSelected() {
            const media = part("mediaButton")
            compare(media.tooltip, "Media")
            clickLeftPart(media)
            compare(mediaSpy.count, 1)
            compare(toolSpy.count, 0)
            compare(EditorSession.tools.selectedToolType, EditorTypes.Select)
            verify(!media.isSelected)
            EditorEvents.toolRequested(EditorTypes.Pen)
            verify(!media.isSelected)
        }

        function test_ocrButtonWithoutAService() {
            compare(ocrCase, "absent")
            compare(part("ocrButton").visible, false)
        }

        function test_timelineButtonOnlyForSeveralFrames_data() {
            return [
                { tag: "one frame", frames: 1, shown: false },
                { tag: "three frames", frames: 3, shown: true }
            ]
        }

        function test_timelineButtonOnlyForSeveralFrames(data) {
            const narrowWidth = bar.implicitWidth
            EditorSession.currentDocument = fixture.newDocument(data.frames)
            const timeline = part("timelineButton")
            compare(timeline.visible, data.shown)
            if (!data.shown)
                return
            compare(timeline.tooltip, "Timeline (F)")
            clickLeftPart(timeline)
            compare(EditorSession.tools.selectedToolType, EditorTypes.Timeline)
            compare(bar.selectedButton, timeline)
            EditorSession.currentDocument = fixture.newDocument(1)
            compare(timeline.visible, false)
            compare(bar.implicitWidth, narrowWidth)
        }

        function test_toolColour() {
            EditorEvents.colorPropertyValueChanged("color", "#123456")
            verify(Qt.colorEqual(bar.currentToolColor, "#123456"))
            EditorEvents.colorSelectorColorChanged("#654321")
            verify(Qt.colorEqual(bar.currentToolColor, "#654321"))

            // Rebuilt options for a tool with a colour row give its colour.
            EditorEvents.toolRequested(EditorTypes.Arrow)
            const model = AnnotationToolManager.propertiesModel
            tryVerify(() => model.count > 0, 1000)
            let first = ""
            for (let i = 0; i < model.count && first === ""; ++i) {
                if (model.get(i).type === PropertyTypes.colorType && model.get(i).colorValue !== "")
                    first = model.get(i).colorValue
            }
            verify(first !== "", "the arrow has a colour row")
            tryVerify(() => Qt.colorEqual(bar.currentToolColor, first), 1000)

            // A tool without one leaves the colour as it was.
            EditorEvents.colorSelectorColorChanged("#abcdef")
            EditorEvents.toolRequested(EditorTypes.Redact)
            wait(50)
            verify(Qt.colorEqual(bar.currentToolColor, "#abcdef"))
        }

        function test_pressesOnEmptyPartsStayOnTheBar_data() {
            return [
                { tag: "the rim", x: 0.5, y: 1 },
                { tag: "beside the first button", x: 10, y: 28 },
                { tag: "below the buttons", x: 0.5, y: 50 }
            ]
        }

        function test_pressesOnEmptyPartsStayOnTheBar(data) {
            const x = data.x < 1 ? bar.width * data.x : data.x
            mousePress(bar, x, data.y, Qt.LeftButton)
            mouseRelease(bar, x, data.y, Qt.LeftButton)
            mousePress(bar, x, data.y, Qt.RightButton)
            mouseRelease(bar, x, data.y, Qt.RightButton)
            compare(canvasSpy.count, 0)
            compare(EditorSession.tools.selectedToolType, EditorTypes.Select)
            mouseClick(page, 5, 5)
            compare(canvasSpy.count, 1, "the area below takes presses off the bar")
        }

        function test_width_data() {
            return [
                { tag: "100 %", scale: 1.0 },
                { tag: "150 %", scale: 1.5 }
            ]
        }

        function test_width(data) {
            Theme.setUiScale(data.scale)
            const row = part("toolBarRow")
            verify(bar.implicitWidth >= Theme.s(600), "width " + bar.implicitWidth)
            verify(bar.implicitWidth >= row.implicitWidth + 2 * Theme.spacing.xl, "room beside the row")
            verify(Math.abs(row.x + row.width / 2 - (bar.width - 2) / 2) <= 1, "the row is centred")
            compare(bar.implicitHeight, Theme.s(56))
        }
    }
}
