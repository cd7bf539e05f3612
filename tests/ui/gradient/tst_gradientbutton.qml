import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.annotations
import com.orvendale.components

// The gradient button bound to a real document's background fill, as its host binds it: every update is
// merged into the fill through the command stack, and each end of editing closes the undo step.
Item {
    id: page
    width: 100
    height: 100

    Window {
        id: win
        width: 700
        height: 700
        visible: true

        ToolOptionGradientButton {
            id: button
            x: 330
            y: 640
            height: Theme.s(22)
            preset: host.fill ? host.fill.presetIndex : 0
            colors: host.fill && host.fill.gradientColors.length > 0 ? host.fill.gradientColors : GradientPresets.colorsFor(0)
            colorCount: host.fill && host.fill.gradientColors.length > 0 ? host.fill.gradientColors.length : 4
            scale: host.fill ? host.fill.noiseScale : 1.0
            warp: host.fill ? host.fill.noiseIntensity : 1.0
            grain: host.fill ? host.fill.gradientGrain : 0.015
            gradientRotation: host.fill ? host.fill.gradientRotation : 0.0
            onEdited: updates => host.apply(updates)
            onEditingFinished: host.finish()
        }
    }

    QtObject {
        id: host
        property var document: null
        readonly property var fill: document ? document.backgroundFill : null
        property var updates: []
        property int finished: 0

        function apply(changes: var) {
            updates = updates.concat([changes])
            if (!document)
                return
            const next = document.backgroundFill
            for (const key of Object.keys(changes)) {
                if (key !== "colorCount")
                    next[key] = changes[key]
            }
            document.commandStack.updateDocumentProperty("backgroundFill", next)
        }

        function finish() {
            finished += 1
            if (document)
                document.commandStack.endDragSession()
        }
    }

    UiTestCase {
        name: "GradientButton"
        when: windowShown

        function initTestCase() {
            win.requestActivate()
            tryCompare(win, "active", true)
        }

        function init() {
            host.document = fixture.newDocument()
            EditorSession.currentDocument = host.document
            setFill({ type: 1 })
            host.updates = []
            host.finished = 0
        }

        function cleanup() {
            button.popoverOpen = false
            tryVerify(() => !findChild(button, "gradientPopover").visible)
            tryVerify(() => !findChild(button, "gradientColorPicker").visible)
            EditorSession.currentDocument = null
            host.document = null
            fixture.release()
        }

        function setFill(fields: var) {
            const next = host.document.backgroundFill
            for (const key of Object.keys(fields))
                next[key] = fields[key]
            host.document.backgroundFill = next
        }

        function presetFill(index: int): var {
            const bundle = GradientPresets.paramsFor(index)
            return { type: 1, presetIndex: index, gradientColors: bundle.colors, noiseScale: bundle.scale,
                     noiseIntensity: bundle.warp, gradientGrain: bundle.grain, gradientRotation: bundle.rotation || 0 }
        }

        function part(name: string): var {
            const popover = findChild(button, "gradientPopover")
            const item = findChild(popover.contentItem, name) || findChild(button, name)
            verify(item, name)
            return item
        }

        function openEditor() {
            button.popoverOpen = true
            const popover = findChild(button, "gradientPopover")
            tryCompare(popover, "opened", true)
            waitForRendering(win.contentItem)
        }

        function openCustom() {
            openEditor()
            button.currentTab = 1
            tryCompare(part("tabContainer"), "width", Theme.s(200), 500)
            waitForRendering(win.contentItem)
        }

        function lastUpdate(): var {
            return host.updates[host.updates.length - 1]
        }

        function texts(list: var): var {
            return Array.from(list).map(c => button._colorText(c))
        }

        function test_presetsGrid() {
            setFill(presetFill(5))
            openEditor()
            compare(button.currentTab, 0)
            const grid = part("presetsGrid")
            tryCompare(part("tabContainer"), "width", Theme.s(29) * 4 + Theme.spacing.xxs * 3, 500)
            compare(grid.columns, 4)
            for (let i = 0; i < 12; ++i) {
                const swatch = part("presetSwatch" + i)
                compare(swatch.width, Theme.s(29))
                compare(swatch.height, Theme.s(29))
                compare(swatch.border.width, i === 5 ? 2 : 1, "swatch " + i)
                compare(Qt.colorEqual(swatch.border.color, i === 5 ? Theme.colors.accent : Theme.colors.border), true)
            }
            compare(part("presetSwatch11").y, part("presetSwatch7").y + Theme.s(29) + Theme.spacing.xxs, "three rows")
            compare(part("tabContainer").width, Theme.s(29) * 4 + Theme.spacing.xxs * 3)
        }

        function test_presetClickAppliesTheBundle() {
            openEditor()
            mouseClick(part("presetSwatch3"))
            const bundle = GradientPresets.paramsFor(3)
            compare(lastUpdate().presetIndex, 3)
            compare(texts(lastUpdate().gradientColors), texts(bundle.colors))
            compare(host.fill.noiseScale, bundle.scale)
            compare(host.fill.gradientGrain, bundle.grain)
            compare(host.finished, 1)
            compare(fixture.undoTexts(host.document).length, 1, "one undo step")
            verify(findChild(button, "gradientPopover").opened, "the editor stays open")
            compare(button.currentTab, 0)
        }

        // A plain document's capture has no palette yet, so the baked Capture colours stand in, with or
        // without a document; a fill stored from the swatch reopens on Presets.
        function test_captureSwatch_data() {
            return [
                { tag: "a capture without a palette", document: true },
                { tag: "no document", document: false },
            ]
        }

        function test_captureSwatch(data) {
            if (!data.document)
                EditorSession.currentDocument = null
            compare(button._doc !== null, data.document)
            openEditor()
            mouseClick(part("presetSwatch11"))
            compare(lastUpdate().presetIndex, 11)
            compare(texts(lastUpdate().gradientColors), texts(GradientPresets.colorsFor(11)))
            button.popoverOpen = false
            tryVerify(() => !findChild(button, "gradientPopover").visible)
            openEditor()
            compare(button.currentTab, 0, "the stored Capture fill counts as the preset")
        }

        function test_openingTab_data() {
            return [
                { tag: "the preset", change: {}, tab: 0 },
                { tag: "scale 0.002 off", change: { noiseScale: 1.002 }, tab: 1 },
                { tag: "scale 0.0005 off", change: { noiseScale: 1.0005 }, tab: 0 },
                { tag: "rotation 0.4 off", change: { gradientRotation: 0.4 }, tab: 0 },
                { tag: "rotation 0.6 off", change: { gradientRotation: 0.6 }, tab: 1 },
                { tag: "upper-case colour text", change: { gradientColors: GradientPresets.colorsFor(3).map(c => c.toUpperCase()) }, tab: 0 },
                { tag: "another colour", change: { gradientColors: ["#000000"].concat(GradientPresets.colorsFor(3).slice(1)) }, tab: 1 },
                { tag: "one colour less", change: { gradientColors: GradientPresets.colorsFor(3).slice(1) }, tab: 1 },
            ]
        }

        function test_openingTab(data) {
            verify(GradientPresets.paramsFor(3).scale === 1.0 && (GradientPresets.paramsFor(3).rotation || 0) === 0,
                   "the rows assume Candy's scale 1 and rotation 0")
            setFill(Object.assign(presetFill(3), data.change))
            button.currentTab = 1 - data.tab
            openEditor()
            compare(button.currentTab, data.tab)
        }

        function test_algorithmCycle_data() {
            const dawn = GradientPresets.colorsFor(0)
            const forest = GradientPresets.colorsFor(5)
            return [
                { tag: "Mono forwards", preset: 10, colors: dawn, direction: 1, next: 0, written: dawn },
                { tag: "Dawn backwards", preset: 0, colors: dawn, direction: -1, next: 10, written: dawn },
                { tag: "Capture forwards", preset: 11, colors: dawn, direction: 1, next: 1, written: dawn },
                { tag: "Capture backwards", preset: 11, colors: dawn, direction: -1, next: 10, written: dawn },
                { tag: "Forest to Electric", preset: 5, colors: forest, direction: 1, next: 6, written: forest.slice(0, 4) },
                { tag: "Dawn to Aurora", preset: 1, colors: dawn, direction: 1, next: 2, written: dawn.concat([dawn[3]]) },
                { tag: "no colours", preset: 1, colors: [], direction: 1, next: 2, written: Array(5).fill("#888888") },
            ]
        }

        function test_algorithmCycle(data) {
            setFill({ presetIndex: data.preset, gradientColors: data.colors, noiseScale: 1.7 })
            button.currentTab = 1
            openEditor()
            // The host never hands over an empty list; the button still copes with one.
            if (data.colors.length === 0)
                button.colors = []
            mouseClick(part(data.direction > 0 ? "nextAlgorithm" : "previousAlgorithm"))
            button.colors = Qt.binding(() => host.fill && host.fill.gradientColors.length > 0
                                       ? host.fill.gradientColors : GradientPresets.colorsFor(0))
            compare(Object.keys(lastUpdate()).sort(), ["gradientColors", "presetIndex"])
            compare(lastUpdate().presetIndex, data.next)
            compare(texts(lastUpdate().gradientColors), texts(data.written))
            compare(host.finished, 1)
            compare(host.fill.noiseScale, 1.7, "the other settings stay")
            compare(part("algorithmName").text, GradientPresets.nameFor(data.next))
        }

        function openSlot(slot: int) {
            openCustom()
            mouseClick(part("colorSlot" + slot))
            const picker = findChild(button, "gradientColorPicker")
            tryCompare(picker, "opened", true)
            tryCompare(picker, "opacity", 1)
            waitForRendering(win.contentItem)
            return picker
        }

        function test_slotEditPadsTheList() {
            setFill({ presetIndex: 0, gradientColors: ["#aa0000", "#00bb00"] })
            const picker = openSlot(2)
            compare(picker._editingSlot, 2)
            compare(picker.showAlpha, false)
            compare(button._colorText(picker.selectedColor), "#ffffff", "no such entry")
            picker._change("#0000cc")
            compare(lastUpdate().colorCount, 4)
            compare(texts(lastUpdate().gradientColors), ["#aa0000", "#00bb00", "#0000cc", "#00bb00"])
            compare(host.finished, 0, "a live change leaves the step open")
        }

        function test_draggedColourIsOneUndoStep() {
            const picker = openSlot(1)
            const slider = findChild(picker.contentItem, "lightSlider")
            mousePress(slider, 30, slider.height / 2)
            for (const x of [60, 90, 120])
                mouseMove(slider, x, slider.height / 2)
            mouseRelease(slider, 120, slider.height / 2)
            verify(host.updates.length >= 3, "a stream of updates")
            compare(host.finished, 1)
            compare(fixture.undoTexts(host.document).length, 1, "one undo step")
            compare(texts(host.fill.gradientColors)[1], button._colorText(picker.selectedColor))
        }

        function test_typedColourCommitsOnPressOutside() {
            const picker = openSlot(0)
            const hex = findChild(findChild(picker.contentItem, "hexInput"), "textInputField")
            mouseClick(hex)
            keySequence(StandardKey.SelectAll)
            for (const character of "00ff00")
                keyClick(character)
            mouseClick(part("customPreview"))
            tryCompare(picker, "visible", false)
            compare(picker._editingSlot, -1)
            compare(texts(host.fill.gradientColors)[0], "#00ff00")
            compare(fixture.undoTexts(host.document).length, 1, "one undo step")
            verify(findChild(button, "gradientPopover").opened, "only the colour popup closed")
        }

        function test_sliderRounding_data() {
            return [
                { tag: "grain", row: "grainRow", key: "gradientGrain", position: 0.123456, live: 0.1235, snapped: 0.123 },
                { tag: "scale", row: "scaleRow", key: "noiseScale", position: 1.23456, live: 1.235, snapped: 1.23 },
            ]
        }

        function test_sliderRounding(data) {
            openCustom()
            const track = findChild(part(data.row), "toolOptionSliderTrack")
            mousePress(track, track.leftPadding + 2, track.height / 2)
            track.value = data.position
            track.moved()
            compare(lastUpdate()[data.key], data.live, "while dragged")
            mouseRelease(track, track.handle.x + track.handle.width / 2, track.height / 2)
            compare(host.finished, 1)
            compare(host.fill[data.key], lastUpdate()[data.key])
            // Released where the pointer can be, a whole pixel: on the step next to the dragged position.
            const snapped = lastUpdate()[data.key]
            const pixel = (track.to - track.from) / track.availableWidth
            verify(Math.abs(snapped / track.stepSize - Math.round(snapped / track.stepSize)) < 1e-6, "on a step: " + snapped)
            verify(Math.abs(snapped - data.position) <= pixel + track.stepSize, `near ${data.snapped}: ${snapped}`)
        }

        function test_randomize() {
            openEditor()
            const draws = [0.999, 0.5, 0.25, 0.5, 0.9999, 0.1, 0.4]
            for (let i = 0; i < 6; ++i)
                draws.push(0.5, 0.0, 1 - 1e-9)
            button._random = () => draws.shift()
            button.currentTab = 1
            waitForRendering(win.contentItem)
            mouseClick(part("randomizeButton"))
            button._random = Math.random
            const update = lastUpdate()
            compare(update.presetIndex, 10, "never Capture")
            compare(update.noiseScale, 1.3)
            compare(update.noiseIntensity, 0.5)
            compare(update.gradientGrain, 0.05)
            compare(update.gradientRotation, 359)
            const hues = [0, 0.33, 0.66, 0.16, 0.5, 0.83].map(o => 0.1 + o)
            compare(texts(update.gradientColors),
                    hues.map(h => button._colorText(Qt.hsva(h - Math.floor(h), 0.55, 0.9, 1))))
            compare(button.currentTab, 1)
            compare(host.fill.gradientColors.length, 6)
            compare(part("colorSlots").children.length - 1, 4, "Mono's four slots")
        }

        function test_randomizeStaysInRange() {
            openCustom()
            for (const edge of [0, 1 - 1e-9]) {
                button._random = () => edge
                button._randomize()
                const update = lastUpdate()
                verify(update.presetIndex >= 0 && update.presetIndex <= 10)
                verify(update.noiseScale >= 0.6 && update.noiseScale <= 2.0)
                verify(update.noiseIntensity <= 2.0 && update.gradientGrain <= 0.1 && update.gradientRotation <= 359)
            }
            button._random = Math.random
        }

        function test_dismissClosesBoth() {
            openSlot(0)
            EditorEvents.dismissPopupsRequested()
            const picker = findChild(button, "gradientColorPicker")
            tryCompare(picker, "visible", false)
            tryCompare(findChild(button, "gradientPopover"), "visible", false)
            compare(button.popoverOpen, false)
            compare(picker._editingSlot, -1)
        }

        function test_tabSwitchAnimatesWidthOnly() {
            openEditor()
            button.currentTab = 0
            const container = part("tabContainer")
            tryCompare(container, "width", Theme.s(29) * 4 + Theme.spacing.xxs * 3, 500)
            const presetsWidth = container.width
            const presetsHeight = container.height
            const started = Date.now()
            mouseClick(part("customTab"))
            compare(button.currentTab, 1)
            compare(container.height, container._customHeight, "the height switches at once")
            verify(container.height !== presetsHeight)
            verify(container.width < Theme.s(200), "the width animates")
            tryCompare(container, "width", Theme.s(200), 500)
            verify(Date.now() - started >= 150, "over about 200 ms")
            mouseClick(part("presetsTab"))
            compare(container.height, presetsHeight)
            tryCompare(container, "width", presetsWidth, 500)
        }

        function test_captureCustomTab() {
            setFill({ presetIndex: 11, gradientColors: GradientPresets.colorsFor(11), noiseScale: 2 })
            openEditor()
            compare(button.currentTab, 1)
            compare(part("algorithmName").text, "Capture")
            compare(part("colorSlots").children.length - 1, 4, "four slots and the repeater")
        }
    }
}
