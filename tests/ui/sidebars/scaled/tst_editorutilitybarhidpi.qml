import QtQuick
import QtQuick.Window
import QtTest
import com.orvendale.testing
import com.orvendale.export
import com.orvendale.components

// The editor's utility bar on a screen of device pixel ratio 2: the resolution selector shows, at the
// same logical sizes, and its choice reaches the export manager.
Item {
    id: page
    width: 500
    height: 400

    QtObject {
        id: canvasStandIn
        property Item exportableContent: null
    }

    Window {
        id: windowStandIn
        property var document: null
    }

    Component {
        id: barComponent

        EditorUtilityBar {
            y: 40
            zoomableCanvas: canvasStandIn
            editorWindow: windowStandIn
            showShareButton: true
        }
    }

    UiTestCase {
        name: "EditorUtilityBarHiDpi"
        when: windowShown

        function cleanup() {
            EditorEvents.exportDpiChangeRequested(2.0)
        }

        function test_resolutionSelectorShows() {
            compare(page.Screen.devicePixelRatio, 2.0)
            const bar = createTemporaryObject(barComponent, page)
            const selector = findChild(bar, "dpiSelector")
            verify(selector.visible)
            compare(bar.height, 248)
            compare(findChild(selector, "triggerText").text, "HiDPI")
        }

        function test_pickedResolutionReachesTheExportManager() {
            const bar = createTemporaryObject(barComponent, page)
            const selector = findChild(bar, "dpiSelector")
            mouseClick(selector, selector.width / 2, selector.height / 2)
            const popup = findChild(selector, "popup")
            tryCompare(popup, "opened", true)
            const row = findChild(popup.contentItem, "popupRow")
            let lodpi = null
            for (let i = 0; i < row.children.length; ++i) {
                const chip = row.children[i]
                if (chip.objectName === "optionButton" && findChild(chip, "optionText").text === "LoDPI")
                    lodpi = chip
            }
            mouseClick(lodpi, 3, 3)
            compare(EditorSession.exportDpi, 1.0)
            compare(ExportManager.exportDPI, 1.0)
            compare(findChild(selector, "triggerText").text, "LoDPI")
        }
    }
}
