import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.annotations
import com.orvendale.components

// The background fill control as the options panel builds it for the Artboard tool, over a real document
// whose command stack the editor's own request handling feeds; clicks are real mouse events.
Item {
    id: page
    width: 100
    height: 100

    Window {
        id: win
        width: 900
        height: 500
        visible: true

        ToolOptionsPanel {
            id: panel
            x: 20
            y: 440
            width: implicitWidth
            height: implicitHeight
        }

        EditorRequestHandling {
            editor: stubEditor
        }
    }

    QtObject {
        id: stubEditor
        property var document: null
        property var _pendingDocumentProps: ({})
        property var _pendingAnnotationProps: ({})
    }

    SignalSpy {
        id: requests
        target: EditorEvents
        signalName: "documentPropertyUpdateRequested"
    }

    UiTestCase {
        name: "BackgroundFillControl"
        when: windowShown

        property var control: null

        function initTestCase() {
            win.requestActivate()
            tryCompare(win, "active", true)
        }

        function init() {
            const document = fixture.newDocument(800, 600)
            EditorSession.reset()
            AnnotationToolManager.reset()
            stubEditor.document = document
            EditorSession.currentDocument = document
            EditorSession.tools.selectedToolType = EditorTypes.Artboard
            wait(0)
            control = fillControl()
            // The control takes popover work only one turn after it is made.
            tryVerify(() => control._initialized)
            requests.clear()
        }

        function cleanup() {
            for (const name of ["gradientButton", "imageButton"])
                part(name).popoverOpen = false
            tryVerify(() => !findChild(part("gradientButton"), "gradientPopover").visible)
            tryVerify(() => !findChild(part("imageButton"), "imagePopover").visible)
            EditorSession.tools.selectedToolType = EditorTypes.Select
            EditorSession.currentDocument = null
            stubEditor.document = null
            control = null
            wait(0)
            fixture.release()
        }

        function doc(): var {
            return EditorSession.currentDocument
        }

        function fillControl(): var {
            const content = findChild(panel, "toolOptionsContent")
            const rows = Array.from(content.children).filter(child => child.propertyName === "backgroundFill")
            compare(rows.length, 1, "one backgroundFill row")
            const created = rows[0].control
            verify(String(created).startsWith("ToolOptionBackgroundFillControl"), String(created))
            return created
        }

        function part(name: string): var {
            const item = findChild(control, name)
            verify(item, name)
            return item
        }

        function toggle(index: int): var {
            const first = findChild(part("typeToggle"), "toolOptionToggle")
            const buttons = Array.from(first.parent.children).filter(child => child.objectName === "toolOptionToggle")
            compare(buttons.length, 3)
            return buttons[index]
        }

        // Clicks a type and lets the slide end.
        function chooseType(index: int) {
            mouseClick(toggle(index))
            wait(200)
        }

        function fillRequests(): var {
            const sent = []
            for (let i = 0; i < requests.count; ++i) {
                if (requests.signalArguments[i][0] === "backgroundFill")
                    sent.push(requests.signalArguments[i][1])
            }
            return sent
        }

        function lastFill(): var {
            const sent = fillRequests()
            verify(sent.length > 0, "no fill sent")
            return sent[sent.length - 1]
        }

        function colorTexts(list: var): var {
            return Array.from(list).map(colour => ColorUtil.toHex(Qt.color(colour), true, true).toLowerCase())
        }

        function artboardSize(): var {
            return [doc().artboardRect.width, doc().artboardRect.height]
        }

        function popoverShown(button: string): bool {
            const popover = findChild(part(button), button === "gradientButton" ? "gradientPopover" : "imagePopover")
            return popover.visible
        }

        function test_everyEditSendsTheWholeFill() {
            chooseType(0)
            const sent = lastFill()
            compare(Object.keys(sent).sort(), ["gradientColors", "gradientGrain", "gradientRotation", "imageAssetId",
                                               "imageMode", "noiseIntensity", "noiseScale", "presetIndex",
                                               "solidColor", "type"])
            compare(sent.type, 0)
            verify(Qt.colorEqual(sent.solidColor, "#D6E5ED"))
        }

        // Only turning the background on or off recomputes the artboard from its padding.
        function test_typeSwitchesAndTheArtboard() {
            compare(artboardSize(), [800, 600])
            chooseType(0)
            compare(artboardSize(), [950, 750], "on: the padding is added")
            chooseType(1)
            chooseType(2)
            chooseType(0)
            compare(artboardSize(), [950, 750], "between types the size stays")
            compare(fillRequests().map(fill => fill.type), [0, 1, 2, 0])
            mouseClick(toggle(0))
            compare(lastFill().type, -1, "the selected toggle turns the background off")
            compare(doc().backgroundFill.type, -1)
            compare(artboardSize(), [800, 600])
            compare(part("typeToggle").currentValue, [])
            compare(fixture.undoTexts(doc()).length, 5, "each switch is its own undo step")
        }

        function test_theFirstGradientIsDawnThenTheTypeAlone() {
            chooseType(1)
            const dawn = GradientPresets.paramsFor(0)
            compare(dawn.name, "Dawn")
            const first = lastFill()
            compare(first.type, 1)
            compare(first.presetIndex, 0)
            compare(colorTexts(first.gradientColors), colorTexts(dawn.colors))
            compare([first.noiseScale, first.noiseIntensity, first.gradientGrain, first.gradientRotation],
                    [dawn.scale, dawn.warp, dawn.grain, dawn.rotation || 0])
            doc().commandStack.updateDocumentProperty("backgroundFill",
                Object.assign({}, first, { presetIndex: 4, noiseScale: 2.5, gradientRotation: 30,
                                           gradientColors: ["#112233", "#445566"] }))
            doc().commandStack.endDragSession()
            chooseType(0)
            requests.clear()
            chooseType(1)
            const again = lastFill()
            compare(again.type, 1)
            compare([again.presetIndex, again.noiseScale, again.gradientRotation], [4, 2.5, 30])
            compare(colorTexts(again.gradientColors), ["#112233", "#445566"])
            compare(part("gradientButton").colorCount, 2)
        }

        // Rows: the type chosen before, the toggle clicked, and which popover shows 160 ms later.
        function test_popoversOpenAfterTheSlide_data() {
            return [
                { tag: "gradient", before: -1, click: 1, gradient: true, image: false },
                { tag: "image", before: -1, click: 2, gradient: false, image: true },
                { tag: "gradient to solid", before: 1, click: 0, gradient: false, image: false },
                { tag: "image to none", before: 2, click: 2, gradient: false, image: false },
                { tag: "gradient to image", before: 1, click: 2, gradient: false, image: true },
            ]
        }

        function test_popoversOpenAfterTheSlide(data) {
            if (data.before >= 0) {
                chooseType(data.before)
                tryVerify(() => popoverShown(data.before === 1 ? "gradientButton" : "imageButton"))
            }
            mouseClick(toggle(data.click))
            if (data.before >= 0)
                compare(part(data.before === 1 ? "gradientButton" : "imageButton").popoverOpen, false,
                        "the old type's popover closes at once")
            wait(100)
            verify(!part("gradientButton").popoverOpen && !part("imageButton").popoverOpen, "not before the slide ends")
            wait(150)
            compare(part("gradientButton").popoverOpen, data.gradient)
            compare(part("imageButton").popoverOpen, data.image)
            if (data.gradient || data.image) {
                const button = part(data.gradient ? "gradientButton" : "imageButton")
                const popover = findChild(button, data.gradient ? "gradientPopover" : "imagePopover")
                tryCompare(popover, "opened", true)
                const anchor = button.mapToItem(null, button.width / 2, 0)
                fuzzyCompare(popover.x + popover.width / 2, anchor.x, 1, "centred over the button's final place")
                verify(popover.y + popover.height <= anchor.y, "above the button")
            }
        }

        function test_anUndoOfATypeChangeOpensNoPopover() {
            chooseType(1)
            chooseType(2)
            tryVerify(() => part("imageButton").popoverOpen)
            EditorEvents.undoRequested()
            compare(doc().backgroundFill.type, 1)
            wait(250)
            verify(!part("gradientButton").popoverOpen && !part("imageButton").popoverOpen)
            EditorEvents.redoRequested()
            compare(doc().backgroundFill.type, 2)
            wait(250)
            verify(!part("gradientButton").popoverOpen && !part("imageButton").popoverOpen)
        }

        // The selector's colour counts only for a solid fill; a translucent one keeps its alpha first.
        function test_selectorColours_data() {
            return [
                { tag: "solid", type: 0, colour: "#336699", stored: "#336699" },
                { tag: "solid with alpha", type: 0, colour: "#80ff0000", stored: "#80ff0000" },
                { tag: "gradient", type: 1, colour: "#336699", stored: null },
                { tag: "image", type: 2, colour: "#336699", stored: null },
            ]
        }

        function test_selectorColours(data) {
            chooseType(data.type)
            requests.clear()
            const steps = fixture.undoTexts(doc()).length
            EditorEvents.colorSelectorColorChanged(data.colour)
            if (data.stored === null) {
                compare(fillRequests(), [])
                verify(Qt.colorEqual(doc().backgroundFill.solidColor, "#D6E5ED"))
                return
            }
            compare(lastFill().solidColor, data.stored)
            compare(doc().backgroundFill.solidColor.a < 1, data.stored.length === 9)
            verify(Qt.colorEqual(doc().backgroundFill.solidColor, data.colour))
            verify(Qt.colorEqual(part("solidColorButton").value, data.colour))
            compare(fixture.undoTexts(doc()).length, steps + 1)
        }

        function test_theImageModeInForceIsStillAnUndoStep() {
            chooseType(2)
            tryVerify(() => findChild(part("imageButton"), "imagePopover").opened)
            const steps = fixture.undoTexts(doc()).length
            const blur = findChild(findChild(part("imageButton"), "imagePopover").contentItem, "blurTile")
            mouseClick(blur)
            mouseClick(blur)
            compare(fillRequests().slice(-2).map(fill => fill.imageMode), [0, 0])
            compare(fixture.undoTexts(doc()).length, steps + 2)
        }

        function test_importAndRemovalAreTwoStepsEach() {
            chooseType(2)
            const button = part("imageButton")
            const assetId = doc().assetManager.importAsset("file://" + images.imageFile("fill.png", 30, 20, "PNG"))
            const steps = fixture.undoTexts(doc()).length
            button.imageImported(assetId)
            button.imageModeEdited(1)
            compare([doc().backgroundFill.imageAssetId, doc().backgroundFill.imageMode], [assetId, 1])
            compare(button.imageAssetId, assetId)
            button.imageRemoved()
            button.imageModeEdited(0)
            compare([doc().backgroundFill.imageAssetId, doc().backgroundFill.imageMode], ["", 0])
            compare(fixture.undoTexts(doc()).length, steps + 4)
            compare(doc().assetManager.assetCount, 1, "the asset stays")
        }

        function test_aGradientSliderDragIsOneUndoStep() {
            chooseType(1)
            const button = part("gradientButton")
            const popover = findChild(button, "gradientPopover")
            tryCompare(popover, "opened", true)
            button.currentTab = 1
            const container = findChild(popover.contentItem, "tabContainer")
            tryCompare(container, "width", Theme.s(200), 500)
            waitForRendering(win.contentItem)
            const track = findChild(findChild(popover.contentItem, "rotationRow"), "toolOptionSliderTrack")
            const steps = fixture.undoTexts(doc()).length
            const y = track.height / 2
            const at = degrees => track._handleCenterStart + degrees / 360 * track._handleCenterRange
            mousePress(track, at(0), y)
            for (const degrees of [40, 90, 180])
                mouseMove(track, at(degrees), y)
            mouseRelease(track, at(180), y)
            compare(doc().backgroundFill.gradientRotation, 180)
            compare(fixture.undoTexts(doc()).length, steps + 1)
            EditorEvents.undoRequested()
            compare(doc().backgroundFill.gradientRotation, 0)
            compare(doc().backgroundFill.type, 1)
        }

        // The wrappers' widths and opacities run over 150 ms; the shadow's x follows the current widths,
        // each with a gap only while above 0.
        function test_theShadowSlidesWithTheFill() {
            const shadow = part("shadowWrapper")
            const colour = part("colorWrapper")
            const gradient = part("gradientWrapper")
            const xs = Theme.spacing.xs
            compare([shadow.width, shadow.opacity], [0, 0])
            mouseClick(toggle(0))
            wait(70)
            verify(shadow.width > 0 && shadow.width < part("shadowControl").implicitWidth, shadow.width)
            verify(shadow.opacity > 0 && shadow.opacity < 1, shadow.opacity)
            wait(130)
            compare([shadow.width, shadow.opacity], [part("shadowControl").implicitWidth, 1])
            compare(shadow.x, part("typeToggle").width + xs + colour.width + xs)

            mouseClick(toggle(1))
            let sawBoth = false
            for (let i = 0; i < 20 && colour.width > 0; ++i) {
                const expected = part("typeToggle").width + xs + (colour.width > 0 ? colour.width + xs : 0)
                                 + (gradient.width > 0 ? gradient.width + xs : 0)
                compare(shadow.x, expected)
                sawBoth = sawBoth || (colour.width > 0 && gradient.width > 0)
                wait(10)
            }
            verify(sawBoth, "the two buttons slide at the same time")
            tryCompare(colour, "width", 0, 500)
            tryCompare(gradient, "width", part("gradientButton").implicitWidth, 500)
            compare(shadow.x, part("typeToggle").width + xs + gradient.width + xs, "no gap after the hidden colour")
            compare(control.implicitWidth, shadow.x + shadow.width)

            mouseClick(toggle(1))
            tryCompare(shadow, "width", 0, 500)
            compare(shadow.opacity, 0)
            compare(control.implicitWidth, part("typeToggle").width)
        }

        function test_theFactorysControlOutlivesFillChanges() {
            const before = control
            chooseType(1)
            chooseType(2)
            EditorEvents.undoRequested()
            doc().commandStack.updateDocumentProperty("backgroundFill", fixture.fillWith(doc(), 0, "#123456"))
            wait(0)
            compare(fillControl(), before)
            verify(Qt.colorEqual(part("solidColorButton").value, "#123456"))
        }

        function test_shadowEditsGoToTheDocument() {
            chooseType(0)
            const dial = findChild(part("shadowControl"), "angleDial")
            compare(dial.height, Theme.s(22))
            const steps = fixture.undoTexts(doc()).length
            mousePress(dial, dial.width / 2, dial.height / 2)
            mouseMove(dial, dial.width / 2, dial.height)
            mouseMove(dial, dial.width / 2, dial.height + 20)
            mouseRelease(dial, dial.width / 2, dial.height + 20)
            compare(doc().artboardShadow.angle, 90)
            compare(doc().artboardShadow.distance, 100)
            compare(fixture.undoTexts(doc()).length, steps + 1, "the drag is one step")
            const opacityField = findChild(findChild(part("shadowControl"), "opacitySlider"), "toolOptionSliderField")
            mouseClick(opacityField)
            wait(0)
            for (const key of "60")
                keyClick(key)
            keyClick(Qt.Key_Return)
            compare(doc().artboardShadow.opacity, 60)
            compare(doc().artboardShadow.distance, 100)
            compare(fixture.undoTexts(doc()).length, steps + 2)
        }

        function test_withoutADocument() {
            EditorSession.currentDocument = null
            compare(control._type, -1)
            compare(part("typeToggle").currentValue, [])
            for (const name of ["colorWrapper", "gradientWrapper", "imageWrapper", "shadowWrapper"])
                tryCompare(part(name), "width", 0, 500)
        }
    }
}
