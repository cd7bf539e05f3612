import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.annotations
import com.orvendale.components

// The OCR button against the recognition service the run provides (ocrCase): shown and working only
// with a service that reports itself available; without one the row closes up after the artboard button.
Item {
    id: page
    width: 1000
    height: 300

    Component {
        id: barComponent
        ToolBar {
            x: 20
            y: 200
            width: implicitWidth
            height: implicitHeight
        }
    }

    SignalSpy { id: ocrSpy; target: EditorEvents; signalName: "ocrArtboardRequested" }

    UiTestCase {
        name: "OcrButton"
        when: windowShown

        function test_ocrButton() {
            EditorSession.currentDocument = fixture.newDocument(1)
            const bar = createTemporaryObject(barComponent, page)
            const shown = ocrCase === "available"
            const ocr = findChild(bar, "ocrButton")
            const artboard = findChild(bar, "artboardButton")
            const row = findChild(bar, "toolBarRow")
            compare(ocr.visible, shown, "with the service " + ocrCase)
            const last = shown ? ocr : artboard
            tryVerify(() => Math.abs(row.implicitWidth - (last.x + last.width)) < 0.5, 1000, "the row ends with " + last.objectName)
            if (!shown)
                return
            compare(ocr.iconText, "OCR")
            compare(ocr.tooltip, "OCR Artboard \u2014 copy text to clipboard")
            mouseClick(ocr, ocr.width / 2, ocr.height / 2)
            compare(ocrSpy.count, 1)
            compare(EditorSession.tools.selectedToolType, EditorTypes.Select)
            verify(!ocr.isSelected)
            EditorSession.currentDocument = null
        }
    }
}
