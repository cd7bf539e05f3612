import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.annotations
import com.orvendale.components
import "../editorsession"

// The tool bar container on real documents with the real tool manager: which parts show, how the stack
// slides, and the colour selector and selection count kept in step with the options and the fill.
Item {
    id: page
    width: 1400
    height: 900

    EditorStandIn { id: editor }

    // What the editor window does with the options' edits.
    Connections {
        target: EditorEvents

        function onDocumentPropertyUpdateRequested(propertyName, value) {
            editor.stack().updateDocumentProperty(propertyName, value)
        }
        function onAnnotationBatchUpdateRequested(annotationIds, properties) {
            for (const name in properties)
                editor.stack().batchUpdateAnnotationProperty(annotationIds, name, properties[name])
        }
    }

    Component {
        id: containerComponent
        ToolBarContainer {
            x: (page.width - width) / 2
            y: page.height - 60 - height
            width: implicitWidth
            height: implicitHeight
        }
    }

    SignalSpy { id: colourEchoSpy; target: EditorEvents; signalName: "colorPropertyValueChanged" }

    UiTestCase {
        id: testCase
        name: "ToolBarContainer"
        when: windowShown

        property var container: null

        function init() {
            editor.open()
            wait(0)
            container = createTemporaryObject(containerComponent, page)
            verify(container)
            colourEchoSpy.clear()
        }

        function cleanup() {
            clock.releaseAnimationClock()
            EditorSession.tools.selectedToolType = EditorTypes.Select
            EditorSession.selection.clearDirectly()
            container = null
            editor.close()
            wait(0)
        }

        // A document of several frames in place of the stand-in's single frame.
        function openFrames(frames) {
            EditorSession.currentDocument = null
            editor.document = fixture.newDocument(800, 600, 1.0, frames)
            EditorSession.reset()
            AnnotationToolManager.reset()
            EditorSession.currentDocument = editor.document
            wait(0)
        }

        function part(name) {
            return findChild(container, name)
        }

        function useTool(tool) {
            EditorSession.tools.selectedToolType = tool
            wait(0)
        }

        function select(ids) {
            editor.stack().changeSelection(EditorSession.selection.selectedIds, ids)
            wait(0)
        }

        // Added annotations come selected; the tests choose the selection themselves.
        function addRectangle() {
            return addUnselected("rectangle", { x: 10, y: 10, width: 100, height: 80 })
        }

        function addUnselected(type, properties) {
            const id = editor.add(type, properties)
            select([])
            return id
        }

        function setFill(type, colour) {
            editor.stack().updateDocumentProperty("backgroundFill", fixture.fillWith(editor.document, type, colour))
            wait(0)
        }

        function row(name) {
            return AnnotationToolManager.propertiesModel.get(AnnotationToolManager.propertyIndex[name])
        }

        function settle() {
            wait(400)
        }

        function shiftOf(item) {
            return item.transform[0].y
        }

        function colourButton() {
            const content = findChild(part("optionsPanel"), "toolOptionsContent")
            const control = Array.from(content.children).find(child => child.propertyName === "color")
            return control ? control.control : null
        }

        function test_visibility_data() {
            return [
                { tag: "select tool, nothing selected", setUp: "none", panel: false, timeline: false,
                  indicator: false, colour: false },
                { tag: "drawing tool with a colour", setUp: "rectangle tool", panel: true, timeline: false,
                  indicator: false, colour: true },
                { tag: "artboard, solid fill", setUp: "artboard solid", panel: true, timeline: false,
                  indicator: false, colour: true },
                { tag: "artboard, gradient fill", setUp: "artboard gradient", panel: true, timeline: false,
                  indicator: false, colour: false },
                { tag: "artboard, gradient then solid", setUp: "artboard gradient to solid", panel: true,
                  timeline: false, indicator: false, colour: true },
                { tag: "timeline, several frames", setUp: "timeline frames", panel: false, timeline: true,
                  indicator: false, colour: true },
                { tag: "timeline, one frame", setUp: "timeline one frame", panel: true, timeline: false,
                  indicator: true, colour: true },
                { tag: "one type selected", setUp: "rectangles", panel: true, timeline: false, indicator: true,
                  colour: true },
                { tag: "several types selected", setUp: "mixed", panel: true, timeline: false, indicator: true,
                  colour: true }
            ]
        }

        function test_visibility(data) {
            switch (data.setUp) {
            case "rectangle tool":
                useTool(EditorTypes.Rectangle)
                break
            case "artboard solid":
                setFill(0, "#00ff00")
                useTool(EditorTypes.Artboard)
                break
            case "artboard gradient":
                setFill(1, "#00ff00")
                useTool(EditorTypes.Artboard)
                break
            case "artboard gradient to solid":
                setFill(1, "#00ff00")
                useTool(EditorTypes.Artboard)
                verify(!container.isColorSelectorVisible)
                setFill(0, "#00ff00")
                break
            case "timeline frames":
                openFrames(3)
                select([addRectangle()])
                useTool(EditorTypes.Timeline)
                verify(AnnotationToolManager.propertiesModel.count > 0)
                break
            case "timeline one frame":
                select([addRectangle()])
                useTool(EditorTypes.Timeline)
                break
            case "rectangles":
                select([addRectangle(), addRectangle()])
                break
            case "mixed":
                select([addRectangle(), addUnselected("ellipse", { x: 5, y: 5, width: 50, height: 50 })])
                break
            }
            compare(part("optionsPanel").shouldShow, data.panel, "panel")
            compare(part("frameTimeline").shouldShow, data.timeline, "timeline")
            compare(container.isTimelineActive, data.timeline, "timeline active")
            compare(part("selectionIndicator").shouldShow, data.indicator, "indicator")
            compare(container.isColorSelectorVisible, data.colour, "colour selector")
        }

        // The tool bar rises by the panel's height while the panel slides down; the bottom stays put.
        function test_slidesKeepTheBottomEdge_data() {
            return [
                { tag: "options panel", panel: "optionsPanel" },
                { tag: "timeline", panel: "frameTimeline" }
            ]
        }

        function test_slidesKeepTheBottomEdge(data) {
            if (data.panel === "frameTimeline")
                openFrames(2)
            const toolbar = part("toolbar")
            const clip = part("panelClipContainer")
            const panel = part(data.panel)
            const bottom = container.height
            compare(toolbar.mapToItem(container, 0, toolbar.height).y, bottom)
            compare(shiftOf(panel), -panel.height)
            useTool(data.panel === "frameTimeline" ? EditorTypes.Timeline : EditorTypes.Rectangle)
            compare(clip.z, 0)
            wait(100)
            verify(!panel.isFullyVisible)
            compare(clip.z, 0)
            settle()
            verify(panel.isFullyVisible)
            compare(clip.z, 2)
            compare(clip.height, panel.height)
            compare(shiftOf(toolbar), -panel.height)
            compare(shiftOf(panel), 0)
            compare(panel.mapToItem(container, 0, panel.height).y, bottom - 1)
            compare(panel.mapToItem(container, 0, 0).y, toolbar.mapToItem(container, 0, toolbar.height).y - 1)
            useTool(EditorTypes.Select)
            verify(!panel.isFullyVisible)
            compare(clip.z, 0)
            settle()
            compare(shiftOf(toolbar), 0)
            compare(shiftOf(panel), -panel.height)
            compare(toolbar.mapToItem(container, 0, toolbar.height).y, bottom)
        }

        function test_panelAndTimelineSwap() {
            openFrames(2)
            select([addRectangle()])
            settle()
            const panel = part("optionsPanel")
            const timeline = part("frameTimeline")
            verify(panel.isFullyVisible)
            useTool(EditorTypes.Timeline)
            compare(part("panelClipContainer").height, timeline.height)
            settle()
            compare(shiftOf(panel), -panel.height)
            compare(shiftOf(timeline), 0)
            compare(shiftOf(part("toolbar")), -timeline.height)
            compare(part("colorSelector").transform[0].y, -timeline.height)
        }

        function test_colourSelectorRidesOnTheToolBar() {
            const selector = part("colorSelector")
            compare(selector.transform[0].y, Theme.s(120))
            useTool(EditorTypes.Rectangle)
            settle()
            compare(selector.transform[0].y, -part("optionsPanel").height)
            compare(selector.mapToItem(container, 0, selector.height).y,
                    part("toolbar").mapToItem(container, 0, 0).y)
            selector.popupOpen = true
            useTool(EditorTypes.Select)
            compare(selector.popupOpen, false)
            settle()
            compare(selector.transform[0].y, Theme.s(120))
        }

        // Another tool with a colour empties and refills the rows: the selector stays, its popover closes.
        function test_switchingBetweenColourTools() {
            useTool(EditorTypes.Rectangle)
            const selector = part("colorSelector")
            selector.popupOpen = true
            useTool(EditorTypes.Counter)
            verify(container.isColorSelectorVisible)
            compare(selector.popupOpen, false)
            compare(String(selector.selectedColor), row("color").colorValue)
        }

        // A tap on the colour option's chip opens the selector's colour controls, only while it shows.
        function test_colourChipOpensTheControls() {
            const selector = part("colorSelector")
            EditorEvents.colorControlsRequested()
            compare(selector.popupOpen, false, "no selector to open")
            useTool(EditorTypes.Rectangle)
            settle()
            const chip = colourButton()
            verify(chip)
            mouseClick(chip)
            compare(selector.popupOpen, true)
            compare(String(selector.selectedColor), row("color").colorValue, "the tap changes no colour")
        }

        // The shadow's source and effect exist only while the container is visible and not transparent.
        function test_shadowLayer() {
            const source = part("shadowSource")
            const shadow = part("shadow")
            const shown = () => !!source.sourceItem && source.hideSource && shadow.active && !!shadow.item
            verify(shown())
            compare(shadow.item.source, source)
            container.opacity = 0
            verify(!source.sourceItem && !source.hideSource && !shadow.active)
            container.opacity = 0.5
            verify(shown())
            container.visible = false
            verify(!source.sourceItem && !source.hideSource && !shadow.active)
        }

        function test_widths() {
            const toolbar = part("toolbar")
            const panel = part("optionsPanel")
            compare(container.implicitWidth, Math.max(toolbar.width, panel.width))
            compare(part("frameTimeline").timelineWidth, toolbar.width - 2 * Theme.spacing.huge)
            compare(panel.minimumWidth, part("selectionIndicator").width + 4 * Theme.radius.sm)
            compare(part("colorSelectorClipContainer").width, Math.max(container.width, Theme.s(240)))
            compare(container.toolbarHeight, toolbar.implicitHeight)
            compare(container.colorInputFocused, false)
            useTool(EditorTypes.Text)
            panel.minimumWidth = 3000
            compare(container.implicitWidth, 3000)
            compare(toolbar.x, (container.width - toolbar.width) / 2)
        }

        function test_selectorTakesTheFirstColourRow() {
            useTool(EditorTypes.Rectangle)
            compare(String(part("colorSelector").selectedColor), row("color").colorValue)
        }

        function test_selectorFollowsTheFillAndItsUndo() {
            setFill(0, "#00ff00")
            useTool(EditorTypes.Artboard)
            const selector = part("colorSelector")
            compare(String(selector.selectedColor), "#00ff00")
            editor.stack().endDragSession()
            setFill(0, "#0000ff")
            compare(String(selector.selectedColor), "#0000ff")
            const steps = fixture.undoTexts(editor.document).length
            editor.stack().undo()
            compare(String(selector.selectedColor), "#00ff00")
            compare(fixture.undoTexts(editor.document).length, steps - 1)
            verify(editor.document.canRedo)
        }

        function test_eyedropperPick_data() {
            return [
                { tag: "selector shown", shown: true },
                { tag: "selector hidden", shown: false }
            ]
        }

        function test_eyedropperPick(data) {
            const id = addRectangle()
            if (data.shown)
                select([id])
            const colour = String(editor.annotation(id).color)
            const steps = fixture.undoTexts(editor.document).length
            EditorEvents.eyedropperColorPicked("#00ff00")
            wait(0)
            if (!data.shown) {
                compare(String(editor.annotation(id).color), colour)
                compare(fixture.undoTexts(editor.document).length, steps)
                return
            }
            compare(String(editor.annotation(id).color), "#00ff00")
            compare(String(part("colorSelector").selectedColor), "#00ff00")
            EditorEvents.eyedropperColorPicked("#0000ff")
            wait(0)
            compare(fixture.undoTexts(editor.document).length, steps + 2)
            editor.stack().undo()
            compare(String(editor.annotation(id).color), "#00ff00")
        }

        // The selector's colour reaches every colour button, also when unchanged, and comes back as the
        // row's value; a shown value is never written into the rows.
        function test_colourLoop() {
            const id = addRectangle()
            select([id])
            useTool(EditorTypes.Rectangle)
            const button = colourButton()
            verify(button)
            const edits = signalSpyComponent.createObject(testCase, { target: button, signalName: "edited" })
            colourEchoSpy.clear()
            part("colorSelector").editColor("#112233", false)
            compare(edits.count, 1)
            compare(row("color").colorValue, "#112233")
            compare(String(editor.annotation(id).color), "#112233")
            compare(colourEchoSpy.count, 1)
            compare(String(colourEchoSpy.signalArguments[0][1]), "#112233")
            part("colorSelector").editColor("#112233", false)
            compare(edits.count, 2)
            EditorEvents.colorPropertyValueChanged("color", "#445566")
            compare(String(part("colorSelector").selectedColor), "#445566")
            compare(row("color").colorValue, "#112233")
            edits.destroy()
        }

        function test_colourEventWhileHiddenChangesNothing() {
            const selector = part("colorSelector")
            const before = String(selector.selectedColor)
            EditorEvents.colorPropertyValueChanged("color", "#445566")
            compare(String(selector.selectedColor), before)
            useTool(EditorTypes.Rectangle)
            compare(String(selector.selectedColor), row("color").colorValue)
        }

        function test_indicator_data() {
            return [
                { tag: "one type", types: ["rectangle", "rectangle", "rectangle"], icon: true, mixed: false },
                { tag: "several types", types: ["rectangle", "ellipse"], icon: false, mixed: true }
            ]
        }

        function test_indicator(data) {
            const ids = data.types.map(type => addUnselected(type, { x: 10, y: 10, width: 60, height: 40 }))
            const indicator = part("selectionIndicator")
            compare(indicator.opacity, 0)
            clock.holdAnimationClock()
            select(ids)
            clock.stepAnimationClock(50)
            verify(indicator.opacity > 0 && indicator.opacity < 1, indicator.opacity)
            clock.stepAnimationClock(400)
            compare(indicator.opacity, 1)
            compare(shiftOf(indicator), 0)
            const icon = findChild(indicator, "selectionTypeIcon")
            compare(icon.visible, data.icon)
            if (data.icon)
                compare(String(icon.source), AnnotationToolManager.getToolIcon("rectangle"))
            compare(findChild(indicator, "selectionMixedPill").visible, data.mixed)
            compare(findChild(indicator, "selectionCount").text, ids.length + " Selected")
            compare(indicator.mapToItem(container, 0, 0).y, part("panelClipContainer").y + part("panelClipContainer").height - 1)
            select([])
            clock.stepAnimationClock(50)
            verify(indicator.opacity > 0 && indicator.opacity < 1, indicator.opacity)
            clock.stepAnimationClock(400)
            compare(indicator.opacity, 0)
            compare(shiftOf(indicator), -indicator.height)
        }
    }

    Component {
        id: signalSpyComponent
        SignalSpy {}
    }
}
