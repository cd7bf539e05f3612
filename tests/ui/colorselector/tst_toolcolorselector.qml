import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.analytics
import com.orvendale.annotations
import com.orvendale.components
import com.orvendale.platform
import "../editorsession"

// The colour selector in the editor's tool-bar container on a real document, with the editor window's
// request handling storing favourites and history in the private settings folder: what each colour
// source edits, how it is undone, what it records, and the arcs of favourite and recent colours.
Item {
    id: page
    width: 1000
    height: 700

    EditorStandIn { id: editor }

    // What the editor window carries for its request handling.
    Item {
        id: editorWindow
        property var document: editor.document
        property var _pendingAnnotationProps: ({})
        property var _pendingDocumentProps: ({})
        property bool isArtboardResizing: false

        EditorRequestHandling { editor: editorWindow }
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

    SignalSpy { id: colourChanges; target: EditorEvents; signalName: "colorSelectorColorChanged" }
    SignalSpy { id: favoriteRequests; target: EditorEvents; signalName: "addFavoriteColorRequested" }
    SignalSpy { id: toasts; target: EditorEvents; signalName: "toastRequested" }

    UiTestCase {
        id: testCase
        name: "ToolColorSelector"
        when: windowShown

        property var container: null
        property var selector: null
        property var wheel: null
        property var arcs: null
        property string rectangleId: ""
        property bool clockHeld: false

        function initTestCase() {
            failOnWarning(/Binding loop|TypeError|ReferenceError|Unable to assign/)
        }

        function init() {
            SettingsManager.favoriteColors = []
            SettingsManager.colorHistory = []
            editor.open()
            wait(0)
            build()
            rectangleId = editor.add("rectangle", { x: 10, y: 10, width: 100, height: 80 })
            select([rectangleId])
            settle()
            verify(container.isColorSelectorVisible)
            colourChanges.clear()
            favoriteRequests.clear()
            toasts.clear()
            analytics.clear()
        }

        function build() {
            if (container)
                container.destroy()
            container = createTemporaryObject(containerComponent, page)
            verify(container)
            selector = findChild(container, "colorSelector")
            wheel = findChild(selector, "colorWheel")
            arcs = findChild(selector, "wheelContainer")
        }

        function cleanup() {
            clock.releaseAnimationClock()
            clockHeld = false
            selector.popupOpen = false
            EditorSession.eyedropperActive = false
            EditorSession.tools.selectedToolType = EditorTypes.Select
            EditorSession.selection.clearDirectly()
            container = null
            editor.close()
            wait(0)
        }

        function select(ids) {
            editor.stack().changeSelection(EditorSession.selection.selectedIds, ids)
            wait(0)
        }

        // The selector slides in; the pointer's places need it at rest, on two looks 50 ms apart.
        function settle() {
            let last = selector.mapToItem(page, 0, 0)
            let still = 0
            tryVerify(() => {
                wait(50)
                const at = selector.mapToItem(page, 0, 0)
                still = at.x === last.x && at.y === last.y ? still + 1 : 0
                last = at
                return still >= 2
            }, 5000, "the selector comes to rest")
        }

        // Animations and Qt Quick timers move only when the test steps the clock.
        function holdClock() {
            clock.holdAnimationClock()
            clockHeld = true
        }

        function steps() {
            return fixture.undoTexts(editor.document).length
        }

        function rectangleColour() {
            return editor.annotation(rectangleId).color
        }

        function sources() {
            return editor.eventsNamed(AnalyticsEvents.colorSourceUsed).map(event => event.properties.source)
        }

        function history() {
            return Array.from(SettingsManager.colorHistory)
        }

        function favorites() {
            return Array.from(SettingsManager.favoriteColors)
        }

        function part(owner, name) {
            const found = findChild(owner, name)
            verify(found, name)
            return found
        }

        // Wheel points, in the wheel's coordinates at scale 1: its centre of curvature is (90, 90).
        function wheelPoint(dx, dy) {
            return Qt.point(90 + dx, 90 + dy)
        }

        // The selector records a wheel press a turn after its release.
        function releaseWheel(x, y) {
            const recorded = sources().length
            mouseRelease(wheel, x, y)
            tryVerify(() => sources().length > recorded, 5000, "the wheel press is recorded")
        }

        function dragWheel(from, to) {
            mousePress(wheel, from.x, from.y)
            mouseMove(wheel, (from.x + to.x) / 2, (from.y + to.y) / 2)
            mouseMove(wheel, to.x, to.y)
            releaseWheel(to.x, to.y)
        }

        function clickWheel(at) {
            mousePress(wheel, at.x, at.y)
            releaseWheel(at.x, at.y)
        }

        function slotOf(startAngle, index, count) {
            return ColorArcGeometry.slotPosition(arcs.arcCenterX, arcs.arcCenterY, arcs.arcRadius, startAngle, 270,
                                                 index, count, arcs.arcPadding, arcs.arcSpacing)
        }

        function centreOf(item) {
            return item.mapToItem(arcs, item.width / 2, item.height / 2)
        }

        function swatches(objectName) {
            const repeater = part(arcs, objectName === "favoriteSwatch" ? "favoritesRepeater" : "historyRepeater")
            const found = []
            for (let i = 0; i < repeater.count; ++i)
                found.push(repeater.itemAt(i))
            return found
        }

        function near(actual, expected, what) {
            verify(Math.abs(actual.x - expected.x) < 0.05 && Math.abs(actual.y - expected.y) < 0.05,
                   what + ": (" + actual.x + ", " + actual.y + ") against (" + expected.x + ", " + expected.y + ")")
        }

        // A move without a button is delivered as hover on a later turn; a held clock moves on by 20 ms too.
        function hoverAt(item, x, y) {
            mouseMove(item, x, y)
            wait(20)
            if (clockHeld)
                clock.stepAnimationClock(20)
        }

        function openPopup() {
            mouseClick(part(selector, "controlsButton"))
            verify(selector.popupOpen)
            const popup = part(selector, "colorPopup")
            tryCompare(popup, "opened", true)
            tryCompare(popup, "opacity", 1)
            return popup
        }

        function typeHex(popup, text) {
            const field = findChild(popup.contentItem, "hexInput")
            mouseClick(field)
            verify(field.activeFocus)
            keyClick(Qt.Key_A, Qt.ControlModifier)
            for (const character of text)
                keyClick(character)
            return field
        }

        // Data flow

        function test_hostAssignmentIsSilent() {
            const before = steps()
            selector.selectedColor = "#123456"
            EditorSession.tools.selectedToolType = EditorTypes.Ellipse
            wait(50)
            compare(colourChanges.count, 0)
            compare(steps(), before)
            compare(history(), [])
            compare(sources(), [])
        }

        function test_undoSteps_data() {
            return [
                { tag: "two wheel drags", actions: ["drag", "drag"], steps: 2 },
                { tag: "a favourite between two drags", actions: ["drag", "favorite", "drag"], steps: 3 },
                { tag: "two discrete edits", actions: ["discrete", "discrete"], steps: 2 },
                { tag: "a discrete edit after a drag", actions: ["drag", "discrete"], steps: 2 }
            ]
        }

        function test_undoSteps(data) {
            SettingsManager.favoriteColors = ["#0000FF"]
            wait(0)
            // Clicked while it still pops in, the swatch is a few pixels wide, or none before the first frame.
            tryVerify(() => swatches("favoriteSwatch").every(item => item.scale === 1), 5000, "past the pop-in")
            const before = steps()
            let offset = 0
            for (const action of data.actions) {
                if (action === "drag") {
                    offset += 5
                    dragWheel(wheelPoint(20 + offset, -20), wheelPoint(40 + offset, -30))
                } else if (action === "favorite") {
                    const slot = slotOf(180, 0, 1)
                    mouseClick(arcs, slot.x, slot.y)
                } else {
                    selector.editColor(offset % 2 === 0 ? "#00FF00" : "#FF00FF", true)
                    offset += 1
                }
                wait(0)
            }
            compare(steps(), before + data.steps)
            compare(String(rectangleColour()), String(selector.selectedColor))
            editor.stack().undo()
            compare(steps(), before + data.steps - 1)
        }

        function test_opacitySliderAddsNoHistory() {
            const popup = openPopup()
            const slider = findChild(popup.contentItem, "opacitySlider")
            verify(slider)
            mouseDrag(slider, slider.width - 4, slider.height / 2, -slider.width / 2, 0)
            wait(20)
            verify(selector.selectedColor.a < 0.9, selector.selectedColor.a)
            fuzzyCompare(rectangleColour().a, selector.selectedColor.a, 1 / 255)
            compare(history(), [])
            compare(sources(), [])
        }

        function test_hexCommit_data() {
            return [
                { tag: "opaque", alpha: 1, expected: "#00FF00" },
                { tag: "alpha 128", alpha: 128 / 255, expected: "#8000FF00" }
            ]
        }

        function test_hexCommit(data) {
            selector.selectedColor = Qt.rgba(1, 0, 0, data.alpha)
            const popup = openPopup()
            typeHex(popup, "00ff00")
            keyClick(Qt.Key_Return)
            wait(20)
            compare(history(), [data.expected])
            compare(ColorUtil.toHex(rectangleColour(), true, true), data.expected)
            typeHex(popup, "00FF00")
            keyClick(Qt.Key_Return)
            wait(20)
            compare(history(), [data.expected])
            compare(ColorUtil.toHex(selector.selectedColor, true, true), data.expected)
        }

        function test_pressOutsideTheQuartersRecordsTheCurrentColour() {
            SettingsManager.colorHistory = ["#00FF00", "#0000FF"]
            selector.selectedColor = "#0000FF"
            const before = steps()
            clickWheel(Qt.point(2, 2))
            compare(colourChanges.count, 0)
            compare(steps(), before)
            compare(history(), ["#0000FF", "#00FF00"])
            compare(sources(), [AnalyticsEvents.valSourceWheel])
        }

        // A click applies its colour after the press ends; the history still takes the colour it chose.
        function test_wheelRecordsTheColourItChose_data() {
            return [
                { tag: "click", drag: false },
                { tag: "drag", drag: true }
            ]
        }

        function test_wheelRecordsTheColourItChose(data) {
            selector.selectedColor = "#0000FF"
            if (data.drag)
                dragWheel(wheelPoint(20, -10), wheelPoint(50, -40))
            else
                clickWheel(wheelPoint(30, -30))
            const chosen = ColorUtil.toHex(selector.selectedColor, true, true)
            verify(chosen !== "#0000FF", chosen)
            compare(history(), [chosen])
            compare(sources(), [AnalyticsEvents.valSourceWheel])
            compare(ColorUtil.toHex(rectangleColour(), true, true), chosen)
        }

        // A pointer that hovers the arcs' areas first still presses the wheel beneath them.
        function test_wheelTakesAPressAfterHover() {
            const at = wheelPoint(25, -25)
            hoverAt(wheel, at.x - 5, at.y)
            hoverAt(wheel, at.x, at.y)
            mousePress(wheel, at.x, at.y)
            releaseWheel(at.x, at.y)
            verify(colourChanges.count > 0)
            compare(sources(), [AnalyticsEvents.valSourceWheel])
        }

        // Sources and alpha

        function test_wheelKeepsTheAlpha_data() {
            return [
                { tag: "tone quarter", from: wheelPoint(20, -10), to: wheelPoint(50, -40) },
                { tag: "hue quarter", from: wheelPoint(-50, -20), to: wheelPoint(-30, -50) }
            ]
        }

        function test_wheelKeepsTheAlpha(data) {
            selector.selectedColor = Qt.rgba(0, 0, 1, 0.5)
            dragWheel(data.from, data.to)
            verify(colourChanges.count > 0)
            fuzzyCompare(selector.selectedColor.a, 0.5, 1 / 255)
            fuzzyCompare(rectangleColour().a, 0.5, 1 / 255)
        }

        function test_eyedropperPickIsOpaqueAndItsOwnStep() {
            selector.selectedColor = Qt.rgba(1, 0, 0, 0.5)
            const before = steps()
            EditorEvents.eyedropperColorPicked("#3366CC")
            wait(0)
            compare(ColorUtil.toHex(rectangleColour(), true, true), "#3366CC")
            compare(steps(), before + 1)
            compare(history(), [])
            compare(sources(), [])
        }

        function test_storedPicks_data() {
            return [
                { tag: "favourite with alpha", favorites: ["#80FF0000"], history: [], start: 180,
                  colour: "#80FF0000", source: "favorite" },
                { tag: "second favourite", favorites: ["#00FF00", "#0000FF"], history: [], start: 180, index: 1,
                  colour: "#0000FF", source: "favorite" },
                { tag: "history entry", favorites: [], history: ["#11223344", "#00FF00"], start: 360, index: 1,
                  colour: "#00FF00", source: "history" }
            ]
        }

        function test_storedPicks(data) {
            SettingsManager.favoriteColors = data.favorites
            SettingsManager.colorHistory = data.history
            const list = data.start === 180 ? swatches("favoriteSwatch") : swatches("historySwatch")
            tryVerify(() => list.every(item => item.scale === 1), 5000, "past the first swatch's pop-in")
            const index = data.index || 0
            const swatch = findChild(list[index], "swatch")
            compare(ColorUtil.toHex(swatch.color, true, true), data.colour)
            compare(swatch.showAlpha, true)
            const before = steps()
            const slot = slotOf(data.start, index, list.length)
            mouseClick(arcs, slot.x, slot.y)
            wait(20)
            compare(ColorUtil.toHex(selector.selectedColor, true, true), data.colour)
            compare(ColorUtil.toHex(rectangleColour(), true, true), data.colour)
            compare(steps(), before + 1)
            compare(sources(), [data.source])
            compare(history(), data.history)
        }

        function test_picksWithoutADocument() {
            SettingsManager.favoriteColors = ["#00FF00"]
            EditorSession.currentDocument = null
            wait(0)
            selector.editColor("#123456", true)
            compare(colourChanges.count, 1)
            compare(String(colourChanges.signalArguments[0][0]), "#123456")
            // The selector hides without a document; its arcs still pick.
            arcs.storedColorPicked("#00FF00", AnalyticsEvents.valSourceFavorite)
            compare(colourChanges.count, 2)
            compare(String(selector.selectedColor), "#00ff00")
            compare(sources(), [AnalyticsEvents.valSourceFavorite])
        }

        // Indicator and popup

        function test_indicatorDuringAToneDrag() {
            selector.selectedColor = "#0000FF"
            const watch = signalSpyComponent.createObject(testCase, { target: wheel, signalName: "colorSelectedAtPosition" })
            mousePress(wheel, 120, 60)
            mouseMove(wheel, 130, 50)
            // Beyond the rim: the wheel clamps the point into its quarter.
            mouseMove(wheel, 200, 5)
            const reported = watch.signalArguments[watch.count - 1][1]
            verify(reported.x >= 0)
            compare(selector.indicatorPosition, reported)
            compare(wheel.indicatorPosition, reported)
            releaseWheel(200, 5)
            const computed = wheel.getPositionForColor(selector.selectedColor)
            near(selector.indicatorPosition, computed, "after the release")
            watch.destroy()
        }

        function test_hueDragLeavesTheDot() {
            selector.selectedColor = "#4080C0"
            wait(0)
            const before = selector.indicatorPosition
            verify(before.x >= 0)
            const hueBefore = ColorUtil.getHsl(selector.selectedColor).h
            mousePress(wheel, 40, 60)
            mouseMove(wheel, 35, 50)
            mouseMove(wheel, 60, 20)
            verify(ColorUtil.getHsl(selector.selectedColor).h !== hueBefore)
            compare(selector.indicatorPosition, before)
            releaseWheel(60, 20)
        }

        function test_controlsButtonTogglesThePopup() {
            const button = part(selector, "controlsButton")
            const popup = openPopup()
            compare(popup.visible, true)
            const anchor = popup.parent.mapFromItem(button, button.width / 2, 0)
            compare(popup.y + popup.height, anchor.y - popup.anchorGap)
            compare(Math.round(popup.x + popup.width / 2), Math.round(anchor.x))
            compare(button.active, true)
            // The press closes it as a press outside; the click that follows leaves it closed.
            mouseClick(button)
            wait(50)
            compare(selector.popupOpen, false)
            compare(popup.visible, false)
            mouseClick(button)
            wait(50)
            compare(selector.popupOpen, true)
            EditorEvents.backgroundClicked()
            compare(selector.popupOpen, false)
            compare(popup.visible, false)
        }

        function test_wheelPressEndsATypedEntry() {
            selector.selectedColor = "#0000FF"
            const popup = openPopup()
            const field = typeHex(popup, "12")
            verify(selector.colorInputFocused)
            verify(container.colorInputFocused)
            mousePress(wheel, 2, 2)
            verify(!container.colorInputFocused)
            releaseWheel(2, 2)
            compare(field.text, "0000FF")
            compare(ColorUtil.toHex(selector.selectedColor, true, true), "#0000FF")
        }

        function test_dropperButton() {
            const button = part(selector, "dropperButton")
            let activeWhenSignalled = null
            const connection = function() { activeWhenSignalled = EditorSession.eyedropperActive }
            selector.dropperModeSelected.connect(connection)
            mouseClick(button)
            compare(EditorSession.eyedropperActive, true)
            compare(activeWhenSignalled, true)
            compare(button.active, true)
            mouseClick(button)
            compare(EditorSession.eyedropperActive, false)
            compare(activeWhenSignalled, false)
            selector.dropperModeSelected.disconnect(connection)
        }

        // Arc geometry at scale 1

        function test_arcGeometry() {
            compare(arcs.width, 240)
            compare(arcs.height, 90)
            compare(arcs.arcCenterX, 120)
            compare(arcs.arcCenterY, 90)
            compare(arcs.arcRadius, 98)
            verify(Math.abs(arcs.arcSpacing - 7.02) < 0.01, arcs.arcSpacing)
            compare(wheel.mapToItem(arcs, wheel.width / 2, wheel.height), Qt.point(120, 90))
        }

        function test_arcLayout_data() {
            return [
                { tag: "empty", favorites: 0, history: 0, plusSlot: 0, glyph: -1 },
                { tag: "three each", favorites: 3, history: 3, plusSlot: 3, glyph: 3 },
                { tag: "full", favorites: 6, history: 10, plusSlot: 6, glyph: 6 }
            ]
        }

        function test_arcLayout(data) {
            const palette = ["#FF0000", "#00FF00", "#0000FF", "#FFFF00", "#00FFFF", "#FF00FF", "#112233", "#445566",
                             "#778899", "#AABBCC"]
            SettingsManager.favoriteColors = palette.slice(0, data.favorites)
            SettingsManager.colorHistory = palette.slice(0, data.history)
            wait(0)
            const shownHistory = Math.min(data.history, 6)
            compare(swatches("favoriteSwatch").length, data.favorites)
            compare(swatches("historySwatch").length, shownHistory)
            swatches("favoriteSwatch").forEach((swatch, i) =>
                near(centreOf(swatch), slotOf(180, i, data.favorites), "favourite " + i))
            swatches("historySwatch").forEach((swatch, i) =>
                near(centreOf(swatch), slotOf(360, i, shownHistory), "history " + i))
            const plus = part(arcs, "addFavoriteButton")
            near(centreOf(plus), slotOf(180, data.plusSlot, Math.min(data.favorites + 1, 7)), "plus button")
            const glyph = part(arcs, "historyInfoButton")
            compare(glyph.visible, data.glyph >= 0)
            if (data.glyph >= 0)
                near(centreOf(glyph), slotOf(360, data.glyph, data.glyph + 1), "history glyph")
            if (data.favorites === 0)
                near(centreOf(plus), Qt.point(22.18, 84.00), "plus alone in slot 0")
            if (data.favorites === 6) {
                near(centreOf(plus), Qt.point(51.47, 19.94), "plus in slot 6")
                near(centreOf(swatches("favoriteSwatch")[0]), Qt.point(22.18, 84.00), "favourite 0")
                near(centreOf(swatches("historySwatch")[0]), Qt.point(217.82, 84.00), "history 0")
                tryCompare(plus, "opacity", 0.2)
                const area = part(plus, "addFavoriteArea")
                compare(area.cursorShape, Qt.ArrowCursor)
                const before = steps()
                mouseClick(plus)
                wait(20)
                compare(favoriteRequests.count, 0)
                compare(history(), palette.slice(0, 10), "the wheel beneath took no press")
                compare(steps(), before)
                const first = slotOf(360, 0, 6)
                hoverAt(arcs, first.x, first.y)
                compare(arcs.hoveredHistoryIndex, 0)
                compare(part(arcs, "sharedHistoryAddBtn").visible, false)
            } else {
                compare(plus.opacity, 0.5)
            }
        }

        function test_hover_data() {
            const pointOnRadius = (degrees, radius) => Qt.point(120 + radius * Math.cos(degrees * Math.PI / 180),
                                                                90 + radius * Math.sin(degrees * Math.PI / 180))
            return [
                { tag: "on favourite 0", at: pointOnRadius(183.51, 98), favorite: 0 },
                { tag: "on favourite 2", at: pointOnRadius(197.55, 100), favorite: 2 },
                { tag: "17 px outside the radius", at: pointOnRadius(183.51, 115), favorite: -1 },
                { tag: "beyond the last favourite", at: pointOnRadius(212, 98), favorite: -1 },
                { tag: "on history 1", at: pointOnRadius(349.47, 98), history: 1 },
                { tag: "beyond the last history entry", at: pointOnRadius(330, 98), history: -1 }
            ]
        }

        function test_hover(data) {
            SettingsManager.favoriteColors = ["#FF0000", "#00FF00", "#0000FF"]
            SettingsManager.colorHistory = ["#112233", "#445566"]
            wait(0)
            hoverAt(arcs, 120, 5)
            hoverAt(arcs, data.at.x, data.at.y)
            if (data.favorite !== undefined)
                compare(arcs.hoveredFavoriteIndex, data.favorite)
            if (data.history !== undefined)
                compare(arcs.hoveredHistoryIndex, data.history)
        }

        function test_emptyHistoryHoversNothing() {
            hoverAt(arcs, 200, 60)
            hoverAt(arcs, 217.82, 84)
            compare(arcs.hoveredHistoryIndex, -1)
            compare(part(arcs, "sharedHistoryAddBtn").visible, false)
        }

        // Badge and add button stay while the pointer travels onto them.
        function test_buttonsSurviveTheMoveOntoThem_data() {
            return [
                { tag: "remove badge", start: 180, button: "sharedRemoveBtn", index: "hoveredFavoriteIndex" },
                { tag: "add to favourites", start: 360, button: "sharedHistoryAddBtn", index: "hoveredHistoryIndex" }
            ]
        }

        function test_buttonsSurviveTheMoveOntoThem(data) {
            SettingsManager.favoriteColors = ["#FF0000", "#00FF00"]
            SettingsManager.colorHistory = ["#112233", "#445566"]
            wait(0)
            holdClock()
            const slot = slotOf(data.start, 0, 2)
            hoverAt(arcs, 120, 5)
            hoverAt(arcs, slot.x, slot.y)
            compare(arcs[data.index], 0)
            const button = part(arcs, data.button)
            compare(button.visible, true)
            const badge = centreOf(button)
            if (data.start === 180)
                near(badge, Qt.point(10.21, 83.27), "badge of favourite 0")
            // Out of the arc area for 170 ms on the way, within the 200 ms of grace.
            hoverAt(arcs, badge.x + (data.start === 180 ? -15 : 15), badge.y)
            clock.stepAnimationClock(150)
            hoverAt(arcs, badge.x, badge.y)
            clock.stepAnimationClock(250)
            compare(arcs[data.index], 0)
            compare(button.visible, true)
            hoverAt(arcs, 120, 5)
            hoverAt(page, 5, 5)
            clock.stepAnimationClock(250)
            compare(arcs[data.index], -1)
        }

        // Arc actions

        function test_plusButtonAsksForTheCurrentColour_data() {
            return [
                { tag: "new", favorites: ["#00FF00"], colour: Qt.rgba(0, 0, 1, 1), stored: ["#0000FF", "#00FF00"],
                  toast: "" },
                { tag: "with alpha", favorites: [], colour: Qt.rgba(0, 0, 1, 128 / 255), stored: ["#800000FF"],
                  toast: "" },
                { tag: "already stored", favorites: ["#0000FF"], colour: Qt.rgba(0, 0, 1, 1), stored: ["#0000FF"],
                  toast: "Color already in favorites" }
            ]
        }

        function test_plusButtonAsksForTheCurrentColour(data) {
            SettingsManager.favoriteColors = data.favorites
            selector.selectedColor = data.colour
            wait(0)
            mouseClick(part(arcs, "addFavoriteButton"))
            wait(20)
            compare(favoriteRequests.count, 1)
            compare(favoriteRequests.signalArguments[0][0], ColorUtil.toHex(data.colour, true, true))
            compare(favorites(), data.stored)
            const added = editor.eventsNamed(AnalyticsEvents.uiAction)
                .filter(event => event.properties.action === AnalyticsEvents.valAddFavorite)
            compare(added.length, data.toast === "" ? 1 : 0)
            compare(toasts.count, data.toast === "" ? 0 : 1)
            if (data.toast !== "")
                compare(toasts.signalArguments[0][1], data.toast)
        }

        function test_historyAddButtonSendsItsEntry() {
            SettingsManager.colorHistory = ["#112233", "#80445566"]
            wait(0)
            const slot = slotOf(360, 1, 2)
            hoverAt(arcs, 200, 5)
            hoverAt(arcs, slot.x, slot.y)
            compare(arcs.hoveredHistoryIndex, 1)
            const button = part(arcs, "sharedHistoryAddBtn")
            const at = centreOf(button)
            hoverAt(arcs, at.x, at.y)
            mouseClick(arcs, at.x, at.y)
            wait(20)
            compare(favoriteRequests.count, 1)
            compare(favoriteRequests.signalArguments[0][0], "#80445566")
            compare(favorites(), ["#80445566"])
            compare(arcs.hoveredHistoryIndex, 1)
        }

        function test_removeShrinksThenRemoves_data() {
            return [
                { tag: "unchanged list", changeInBetween: false, left: ["#FF0000", "#0000FF"] },
                { tag: "list changed in between", changeInBetween: true, left: ["#FF0000", "#0000FF", "#FFFF00"] }
            ]
        }

        function test_removeShrinksThenRemoves(data) {
            SettingsManager.favoriteColors = ["#FF0000", "#00FF00", "#0000FF"]
            wait(0)
            holdClock()
            const slot = slotOf(180, 1, 3)
            hoverAt(arcs, 120, 5)
            hoverAt(arcs, slot.x, slot.y)
            compare(arcs.hoveredFavoriteIndex, 1)
            const badge = centreOf(part(arcs, "sharedRemoveBtn"))
            hoverAt(arcs, badge.x, badge.y)
            mouseClick(arcs, badge.x, badge.y)
            const shrinking = swatches("favoriteSwatch")[1]
            compare(arcs.removingFavoriteColor, "#00FF00")
            compare(part(arcs, "sharedRemoveBtn").visible, false)
            if (data.changeInBetween)
                SettingsManager.favoriteColors = ["#FF0000", "#0000FF", "#FFFF00"]
            else {
                // In back: it swells a little before it shrinks, and stays listed until the shrink ends.
                clock.stepAnimationClock(50)
                verify(shrinking.scale > 1, shrinking.scale)
                clock.stepAnimationClock(60)
                verify(shrinking.scale < 1, shrinking.scale)
                compare(favorites(), ["#FF0000", "#00FF00", "#0000FF"])
            }
            clock.stepAnimationClock(data.changeInBetween ? 170 : 60)
            compare(arcs.removingFavoriteIndex, -1)
            compare(favorites(), data.left)
            compare(sources(), [])
            compare(toasts.count, 0)
        }

        function test_onlyANewFirstEntryPopsIn() {
            SettingsManager.colorHistory = ["#112233", "#445566"]
            SettingsManager.favoriteColors = ["#0000FF"]
            build()
            tryVerify(() => arcs.favoriteAnimationsReady && arcs.historyAnimationsReady)
            for (const swatch of swatches("historySwatch").concat(swatches("favoriteSwatch")))
                compare(swatch.scale, 1)
            // A pop-in starts from nothing.
            SettingsManager.addToColorHistory("#445566")
            const popping = swatches("historySwatch")[0]
            verify(popping.scale < 0.5, "a moved colour pops in: " + popping.scale)
            tryCompare(popping, "scale", 1)
            SettingsManager.addToColorHistory("#445566")
            wait(50)
            for (const swatch of swatches("historySwatch"))
                compare(swatch.scale, 1)
            SettingsManager.addFavoriteColor("#FF0000")
            verify(swatches("favoriteSwatch")[0].scale < 0.5, "a new favourite pops in")
            tryCompare(arcs, "previousFavoriteCount", 2)
            SettingsManager.addFavoriteColor("#00FF00")
            const swatchesNow = swatches("favoriteSwatch")
            verify(swatchesNow[0].scale < 0.5)
            compare(swatchesNow[1].scale, 1)
            compare(swatchesNow[2].scale, 1)
        }
    }

    Component {
        id: signalSpyComponent
        SignalSpy {}
    }
}
