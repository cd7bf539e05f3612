import QtQuick
import QtTest
import com.orvendale.document
import com.orvendale.platform
import com.orvendale.components
import "../quick"

// The Captures page in the shell's settings window under X11, against the real store and real documents:
// slider drags with pointer presses, moves and releases, the segmented choices, the code history's button,
// the document rows with the editor's handling of their requests played by the test, undo and redo from
// the window's own keys, and the colour popup.
SettingsCase {
    id: capturesCase
    name: "CapturesTab"
    when: windowShown

    // The editor's side of the bus, as the editor carries the requests out.
    Connections {
        target: EditorEvents

        function onDocumentPropertyUpdateRequested(propertyName, value) {
            const document = EditorSession.currentDocument
            if (document)
                document.commandStack.updateDocumentProperty(propertyName, value)
        }
        function onUndoRequested() { EditorSession.currentDocument.undo() }
        function onRedoRequested() { EditorSession.currentDocument.redo() }
    }

    function showCaptures() {
        createSettings({ currentTabId: "captures" })
        settings.visible = true
        settings.requestActivate()
        tryVerify(() => settings.active, 30000)
        tryVerify(() => settings._heightAnimEnabled)
        settleHeight("captures")
        return page("captures").item
    }

    function pageItem(name) {
        const found = findChild(page("captures").item, name)
        verify(found !== null, "no item " + name)
        return found
    }

    function segment(choiceName, label) {
        const row = findChild(pageItem(choiceName), "segmentRow")
        for (const child of Array.from(row.children)) {
            if (child.modelData === label)
                return child
        }
        verify(false, "no segment " + label)
        return null
    }

    function rows() {
        const column = findChild(page("captures").item, "settingsTabColumn")
        return Array.from(column.children).filter(child => child.label !== undefined && child.visible)
    }

    // The x of a value on the slider's track, where its handle's centre rests.
    function xFor(slider, value) {
        const handle = slider.handle.width
        const ratio = (value - slider.from) / (slider.to - slider.from)
        return slider.leftPadding + handle / 2 + ratio * (slider.availableWidth - handle)
    }

    // Presses the handle and moves it to each value in turn, calling the probe while it is held there;
    // the release, unless told to hold, comes at the last value.
    function drag(slider, values, probe, hold) {
        const y = slider.height / 2
        const start = slider.handle.x + slider.handle.width / 2
        mousePress(slider, start, y)
        let x = start
        for (const value of values) {
            const target = xFor(slider, value)
            for (let step = 1; step <= 4; ++step)
                mouseMove(slider, x + (target - x) * step / 4, y, -1, Qt.LeftButton)
            x = target
            if (probe)
                probe(value)
        }
        if (!hold)
            mouseRelease(slider, x, y)
        return x
    }

    function test_theDelayAndItsTextFollowTheDraggedHandle() {
        showCaptures()
        const slider = pageItem("captureDelaySlider")
        compare(pageItem("captureDelayText").text, "5s")
        drag(slider, [12, 20, 1, 30], value => {
            verify(slider.pressed)
            compare(pageItem("captureDelayText").text, value + "s")
            compare(SettingsManager.captureDelaySeconds, value)
        })
        compare(fixture.storedText("capture/delaySeconds"), "30")
    }

    function test_theCaptureWindowIsStoredOnRelease() {
        SettingsManager.rollingWindowDuration = 0
        showCaptures()
        const slider = pageItem("captureWindowSlider")
        compare(pageItem("captureWindowText").text, "Off")
        const x = drag(slider, [3], () => {
            compare(pageItem("captureWindowText").text, "3s")
            compare(SettingsManager.rollingWindowDuration, 0)
        }, true)
        mouseRelease(slider, x, slider.height / 2)
        compare(SettingsManager.rollingWindowDuration, 3)
        drag(slider, [0])
        compare(pageItem("captureWindowText").text, "Off")
        compare(SettingsManager.rollingWindowDuration, 0)
    }

    function test_webpQualityAtItsEnds_data() {
        return [
            { tag: "right end", value: 100, text: "Lossless", stored: 100 },
            { tag: "left end", value: 5, text: "5%", stored: 5 },
            { tag: "between", value: 40, text: "40%", stored: 40 }
        ]
    }

    function test_webpQualityAtItsEnds(data) {
        showCaptures()
        drag(pageItem("webpQualitySlider"), [data.value])
        compare(pageItem("webpQualityText").text, data.text)
        compare(SettingsManager.captureStorageQuality, data.stored)
        compare(fixture.storedText("capture/storageQuality"), String(data.stored))
    }

    function test_exportQualityStoresWholeNumbers() {
        showCaptures()
        const slider = pageItem("exportQualitySlider")
        const seen = []
        drag(slider, [37.4, 61.8, 1, 100], () => seen.push(SettingsManager.imageQuality))
        for (const stored of seen)
            verify(Number.isInteger(stored) && stored >= 1 && stored <= 100, stored)
        compare(seen[2], 1)
        compare(seen[3], 100)
        compare(pageItem("exportQualityText").text, "100%")
    }

    function test_theStorageFormatShowsTheWebpRowOnlyForWebp() {
        SettingsManager.captureStorageQuality = 40
        showCaptures()
        const height = page("captures").item.implicitHeight
        mouseClick(segment("storageFormatChoice", "PNG"))
        compare(fixture.storedText("capture/storageFormat"), "png")
        verify(!pageItem("webpQualityRow").visible)
        tryVerify(() => page("captures").item.implicitHeight < height)
        mouseClick(segment("storageFormatChoice", "WebP"))
        compare(fixture.storedText("capture/storageFormat"), "webp")
        verify(pageItem("webpQualityRow").visible)
        compare(pageItem("webpQualitySlider").value, 40)
        compare(pageItem("webpQualityText").text, "40%")
    }

    function test_twoWayChoicesWriteTheirSetting_data() {
        return [
            { tag: "1×", choice: "storageResolutionChoice", label: "1×", key: "capture/originalResolution", stored: "false", back: "Original" },
            { tag: "background", choice: "exportBackgroundChoice", label: "Background", key: "export/transparent", stored: "false", back: "Transparent" }
        ]
    }

    function test_twoWayChoicesWriteTheirSetting(data) {
        showCaptures()
        mouseClick(segment(data.choice, data.label))
        compare(fixture.storedText(data.key), data.stored)
        verify(segment(data.choice, data.label).selected)
        mouseClick(segment(data.choice, data.back))
        compare(fixture.storedText(data.key), "true")
    }

    function test_clearHistoryIsEnabledOnlyWithCodes() {
        showCaptures()
        const button = pageItem("clearCodeHistoryButton")
        verify(!button.enabled)
        codeHistoryModel.record("https://example.org/ticket", "QRCode")
        verify(button.enabled)
        compare(fixture.storedCodeCount(), 1)
        mouseClick(button)
        verify(!button.enabled)
        compare(codeHistoryModel.count, 0)
        compare(fixture.storedCodeCount(), 0)
    }

    // The rows the other platforms have, with their texts.
    function test_theLinuxRows() {
        showCaptures()
        const labels = rows().map(row => row.label)
        verify(labels.indexOf("Window shadows") < 0, labels)
        const windowRow = rows().find(row => row.label === "Capture window")
        verify(windowRow.infoTooltip.endsWith("Longer windows use more disk space. Set to 0 to capture a single frame."),
               windowRow.infoTooltip)
        const resolutionRow = rows().find(row => row.label === "Capture storage resolution")
        verify(resolutionRow.infoTooltip.indexOf("including HiDPI detail. 1×") > 0, resolutionRow.infoTooltip)
    }

    function test_withoutADocumentTheDocumentRowsSaySo() {
        showCaptures()
        const notes = rows().filter(row => findChild(row, "noDocumentText") !== null).map(row => row.label)
        compare(notes, ["Document background", "Annotation drop shadow"])
        compare(findChild(page("captures").item, "shadowBlurSlider"), null)
        compare(findChild(page("captures").item, "shadowColorChip"), null)
        verify(!pageItem("documentBackgroundRow").visible)
    }

    function test_anOpenDocumentShowsItsValuesAndTheWindowFollows() {
        showCaptures()
        const heightBefore = settings.height
        const document = session.newDocument()
        document.shadowBlur = 12
        document.shadowOffsetX = -7
        document.shadowOffsetY = 9
        document.shadowColor = "#80102030"
        document.backgroundColor = "#336699"
        EditorSession.currentDocument = document
        compare(pageItem("backgroundColorChip").color, document.backgroundColor)
        compare(pageItem("backgroundColorChip").tooltip, "#336699")
        compare([pageItem("shadowBlurSlider").value, pageItem("shadowOffsetXSlider").value,
                 pageItem("shadowOffsetYSlider").value], [12, -7, 9])
        compare([pageItem("shadowBlurText").text, pageItem("shadowOffsetXText").text,
                 pageItem("shadowOffsetYText").text], ["12", "-7", "9"])
        compare(pageItem("shadowColorChip").color, document.shadowColor)
        compare(rows().filter(row => findChild(row, "noDocumentText") !== null).length, 0)
        tryVerify(() => settings.height > heightBefore && !settings._heightAnimating)
        compare(settings.height, Math.trunc(settings._fixedHeight))

        const other = session.newDocument()
        other.shadowBlur = 40
        other.shadowOffsetX = 25
        EditorSession.currentDocument = other
        compare([pageItem("shadowBlurSlider").value, pageItem("shadowOffsetXSlider").value], [40, 25])
        EditorSession.currentDocument = null
        tryVerify(() => findChild(page("captures").item, "shadowBlurSlider") === null)
    }

    function test_aDraggedShadowIsOneUndoStepOfTheWindowsKeys() {
        showCaptures()
        const document = session.newDocument()
        const before = document.shadowBlur
        EditorSession.currentDocument = document
        settleHeight("captures")
        const slider = pageItem("shadowBlurSlider")
        drag(slider, [20, 35], value => {
            verify(slider.pressed)
            verify(Math.abs(document.shadowBlur - value) < 1, document.shadowBlur + " at " + value + " " + slider.value)
        })
        compare(document.shadowBlur, 35)
        compare(session.undoTexts(document).length, 1)
        keyClick(Qt.Key_Z, Qt.ControlModifier)
        compare(document.shadowBlur, before)
        compare(slider.value, before)
        keyClick(Qt.Key_Z, Qt.ControlModifier | Qt.ShiftModifier)
        compare(document.shadowBlur, 35)
    }

    function typeHex(text) {
        const hex = findChild(settings.customColorPopup.contentItem, "hexInput")
        mouseClick(hex)
        keyClick(Qt.Key_A, Qt.ControlModifier)
        for (const character of text)
            keyClick(character)
        keyClick(Qt.Key_Return)
    }

    function openBackgroundPopup() {
        mouseClick(pageItem("backgroundColorChip"))
        const popup = settings.customColorPopup
        tryVerify(() => popup.opened)
        return popup
    }

    function test_thePopupWritesUndoableBackgroundColours() {
        showCaptures()
        const document = session.newDocument()
        document.backgroundColor = "#336699"
        EditorSession.currentDocument = document
        settleHeight("captures")
        const popup = openBackgroundPopup()
        compare(popup.targetProperty, "backgroundColor")
        compare(popup.selectedColor, Qt.color("#336699"))
        typeHex("00ff00")
        compare(document.backgroundColor, Qt.color("#00ff00"))
        typeHex("ff0000")
        compare(document.backgroundColor, Qt.color("#ff0000"))
        compare(popup.selectedColor, Qt.color("#ff0000"))
        compare(pageItem("backgroundColorChip").color, Qt.color("#ff0000"))
        compare(session.undoTexts(document).length, 2)
        document.undo()
        compare(document.backgroundColor, Qt.color("#00ff00"))
    }

    function test_theShadowChipOpensThePopupOnItsColour() {
        showCaptures()
        const document = session.newDocument()
        document.shadowColor = "#80102030"
        EditorSession.currentDocument = document
        settleHeight("captures")
        mouseClick(pageItem("shadowColorChip"))
        const popup = settings.customColorPopup
        tryVerify(() => popup.opened)
        compare(popup.targetProperty, "shadowColor")
        compare(popup.anchorItem, pageItem("shadowColorChip"))
        typeHex("204060")
        compare(document.shadowColor, Qt.rgba(0x20 / 255, 0x40 / 255, 0x60 / 255, document.shadowColor.a))
    }

    // The popup belongs to the document it was opened for.
    function test_anotherDocumentClosesThePopup() {
        showCaptures()
        const first = session.newDocument()
        const second = session.newDocument()
        second.backgroundColor = "#445566"
        EditorSession.currentDocument = first
        settleHeight("captures")
        const popup = openBackgroundPopup()
        EditorSession.currentDocument = second
        verify(!popup.visible)
        compare(second.backgroundColor, Qt.color("#445566"))
        compare(session.undoTexts(second), [])
    }

    function test_withoutADocumentAColourIsDropped() {
        showCaptures()
        let requests = 0
        const count = () => ++requests
        EditorEvents.documentPropertyUpdateRequested.connect(count)
        const popup = settings.customColorPopup
        popup.openFor(pageItem("noDocumentBackgroundRow"), "backgroundColor", "#123456")
        tryVerify(() => popup.opened)
        compare(popup.selectedColor, Qt.color("#123456"))
        typeHex("00ff00")
        EditorEvents.documentPropertyUpdateRequested.disconnect(count)
        compare(requests, 0)
        compare(popup.selectedColor, Qt.color("#123456"))
    }
}
