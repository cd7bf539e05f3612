import QtQuick
import QtTest
import com.orvendale.platform
import com.orvendale.components

// The OCR page against the real settings store: the editor field and its reset, the two checkboxes, and
// the page's place in the window with and without text recognition.
SettingsCase {
    name: "OcrTab"

    function openPage() {
        createSettings()
        settings.currentTabId = "ocr"
        settings.visible = true
        tryVerify(() => page("ocr").item !== null)
        return page("ocr").item
    }

    function control(name) {
        return findChild(page("ocr").item, name)
    }

    function test_theEditorFieldShowsThePathAndResetEmptiesIt() {
        openPage()
        const field = control("ocrEditorField")
        const reset = control("resetOcrEditorButton")
        compare(field.text, "")
        compare(field.placeholderText, "System default")
        verify(field.readOnly)
        verify(!reset.enabled)
        SettingsManager.ocrTextEditorPath = "/usr/share/applications/editor.desktop"
        compare(field.text, "/usr/share/applications/editor.desktop")
        verify(reset.enabled)
        mouseClick(reset)
        compare(SettingsManager.ocrTextEditorPath, "")
        compare(fixture.storedText("ocr/textEditorPath"), "")
        compare(field.text, "")
        verify(!reset.enabled)
    }

    function test_theCheckboxesWriteTheirSettings_data() {
        return [
            { tag: "open the editor", name: "openEditorAfterCopyBox", setting: "ocrOpenEditorAfterCopy",
              key: "ocr/openEditorAfterCopy", initial: true },
            { tag: "remove line breaks", name: "removeLineBreaksBox", setting: "ocrRemoveLineBreaks",
              key: "ocr/removeLineBreaks", initial: false }
        ]
    }

    function test_theCheckboxesWriteTheirSettings(data) {
        openPage()
        const box = control(data.name)
        compare(box.checked, data.initial)
        mouseClick(findChild(box, "checkboxBox"))
        compare(SettingsManager[data.setting], !data.initial)
        compare(fixture.storedText(data.key), String(!data.initial))
        SettingsManager[data.setting] = data.initial
        compare(box.checked, data.initial)
    }

    function test_withoutRecognitionThePageIsStillReachable() {
        fixture.setOcrAvailable(false)
        openPage()
        verify(settings.tabModel.every(entry => entry.id !== "ocr"))
        verify(page("ocr").visible)
        verify(control("ocrEditorField") !== null)
    }
}
