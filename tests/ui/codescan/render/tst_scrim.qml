import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The scan overlay's darkening: one odd-even shape whose holes are cut where codes were found.
Item {
    id: root

    Component {
        id: overlayComponent
        CodeScanOverlay {}
    }

    UiTestCase {
        name: "Scrim"
        when: windowShown

        function test_holesAndTheirOverlap() {
            compare(GraphicsInfo.api, GraphicsInfo.OpenGL)
            const overlay = createTemporaryObject(overlayComponent, root)
            overlay.screenIndex = 0
            overlay.screenGeometry = Qt.rect(0, 0, Screen.width, Screen.height)
            overlay.show()
            // The show's reset runs a turn after the window maps.
            waitForRendering(overlay.contentItem)
            wait(50)
            overlay.results = [
                { text: "a", format: "QR Code", boundingRect: Qt.rect(104, 104, 192, 192), url: "" },
                { text: "b", format: "QR Code", boundingRect: Qt.rect(204, 204, 192, 192), url: "" },
            ]
            compare(overlay.results.length, 2)
            const scrim = findChild(overlay.contentItem, "scrim")
            tryCompare(scrim, "opacity", 1)
            waitForRendering(overlay.contentItem)
            const image = grabImage(overlay.contentItem)
            const alphaAt = (x, y) => Math.round(image.pixel(x, y).a * 255)
            // Holes: (100, 100)-(300, 300) and (200, 200)-(400, 400).
            fuzzyCompare(alphaAt(60, 700), 158, 3)
            fuzzyCompare(alphaAt(150, 150), 0, 3)
            fuzzyCompare(alphaAt(350, 350), 0, 3)
            fuzzyCompare(alphaAt(250, 250), 158, 3)
            overlay.hide()
        }
    }
}
