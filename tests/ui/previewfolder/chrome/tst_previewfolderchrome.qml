import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The folder chrome in a plain window: its layout at the default size, its labels and buttons, the
// silhouette as the GPU draws it at twice that size, hover feedback, tooltips and label fonts.
Item {
    id: page
    width: 480
    height: 460

    Rectangle {
        anchors.fill: parent
        color: "#ff00ff"
    }

    Component {
        id: chromeComponent

        // Far enough from the window's edges for its tooltips to centre on their buttons.
        PreviewFolderChrome {
            x: 120
            y: 40
        }
    }

    SignalSpy { id: openSpy; signalName: "openFolderRequested" }
    SignalSpy { id: deleteAllSpy; signalName: "deleteAllRequested" }

    UiTestCase {
        name: "PreviewFolderChrome"
        when: windowShown

        function makeChrome(properties) {
            const chrome = createTemporaryObject(chromeComponent, page, properties)
            openSpy.target = chrome
            deleteAllSpy.target = chrome
            openSpy.clear()
            deleteAllSpy.clear()
            return chrome
        }

        function part(chrome, name) {
            return findChild(chrome, name)
        }

        function near(actual, expected, tolerance) {
            return Math.abs(actual.r - expected.r) <= tolerance && Math.abs(actual.g - expected.g) <= tolerance
                && Math.abs(actual.b - expected.b) <= tolerance
        }

        function mix(top, bottom, t) {
            return Qt.rgba(top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t,
                           top.b + (bottom.b - top.b) * t, 1)
        }

        function initTestCase() {
            failOnWarning(/Binding loop|TypeError|ReferenceError|Unable to assign/)
        }

        function cleanup() {
            mouseMove(page, page.width - 1, page.height - 1)
        }

        function test_defaultLayout_data() {
            return [
                { tag: "left corner", mirrored: false, wordmarkX: 24, labelsX: 24 },
                { tag: "right corner", mirrored: true, wordmarkX: 112 - 65, labelsX: 112 - 77 }
            ]
        }

        function test_defaultLayout(data) {
            const chrome = makeChrome({ mirrored: data.mirrored, captureCount: 3 })
            compare(chrome.width, 136)
            compare(chrome.height, 197)
            compare(chrome.contentX, 24)
            compare(chrome.contentRightX, 112)
            const wordmark = part(chrome, "wordmark")
            compare(Qt.rect(wordmark.x, wordmark.y, wordmark.width, wordmark.height), Qt.rect(data.wordmarkX, 15, 65, 13))
            const labels = part(chrome, "labels")
            compare(Qt.point(labels.x, labels.y), Qt.point(data.labelsX, 101))
            compare(labels.width, 77)
            const row = part(chrome, "actionRow")
            compare(row.y, 138)
            compare(data.mirrored ? row.x + row.width : row.x, data.mirrored ? 112 : 24)
            const alignment = data.mirrored ? Text.AlignRight : Text.AlignLeft
            compare(part(chrome, "countLabel").horizontalAlignment, alignment)
            compare(part(chrome, "sizeLabel").horizontalAlignment, alignment)
        }

        function test_labelsAndButtons_data() {
            const rows = []
            for (const mirrored of [false, true]) {
                const side = mirrored ? ", mirrored" : ""
                rows.push({ tag: "none" + side, count: 0, label: "0 shots", mirrored: mirrored })
                rows.push({ tag: "one" + side, count: 1, label: "1 shot", mirrored: mirrored })
                rows.push({ tag: "twelve" + side, count: 12, label: "12 shots", mirrored: mirrored })
            }
            return rows
        }

        function test_labelsAndButtons(data) {
            const chrome = makeChrome({ captureCount: data.count, sizeText: "4.2 MiB", mirrored: data.mirrored })
            compare(part(chrome, "countLabel").text, data.label)
            compare(part(chrome, "sizeLabel").text, "4.2 MiB")
            const open = part(chrome, "openFolderButton")
            const deleteAll = part(chrome, "deleteAllButton")
            const row = part(chrome, "actionRow")
            compare(deleteAll.visible, data.count > 0)
            // The open-folder button is the outer one, nearest the screen edge, with or without its neighbour.
            const outerEdge = data.mirrored ? row.x + open.x + open.width : row.x + open.x
            compare(outerEdge, data.mirrored ? chrome.contentRightX : chrome.contentX)
            if (data.count > 0)
                verify(data.mirrored ? deleteAll.x < open.x : deleteAll.x > open.x)
            else
                compare(row.width, open.width)
        }

        // Design points probed on a grab at 272 x 394: the slot and the tab's recess show the page,
        // a lobe and the body show the gradient.
        function test_silhouette_data() {
            const probes = [
                { tag: "cut-out slot", x: 120.7, y: 96, filled: false },
                { tag: "tab recess", x: 130, y: 95, filled: false },
                { tag: "tab lobe", x: 132, y: 20, filled: true },
                { tag: "body top", x: 60, y: 5, filled: true },
                { tag: "body bottom", x: 60, y: 186, filled: true }
            ]
            const rows = []
            for (const mirrored of [false, true]) {
                for (const probe of probes)
                    rows.push(Object.assign({}, probe, { tag: probe.tag + (mirrored ? ", mirrored" : ""), mirrored: mirrored }))
            }
            return rows
        }

        function test_silhouette(data) {
            verify(GraphicsInfo.api === GraphicsInfo.OpenGL, "drawn with OpenGL")
            const chrome = makeChrome({ width: 272, height: 394, mirrored: data.mirrored, captureCount: 2 })
            wait(50)
            const image = grabImage(page)
            // Mirrored, the silhouette flips about the chrome's centre line.
            const x = chrome.x + Math.floor((data.mirrored ? 149 - data.x : data.x) * 272 / 149)
            const y = chrome.y + Math.floor(data.y * 394 / 216)
            const pixel = image.pixel(x, y)
            if (!data.filled) {
                verify(near(pixel, Qt.rgba(1, 0, 1, 1), 0.02), "page shows at " + x + "," + y + ": " + pixel)
                return
            }
            const expected = mix(Theme.colors.surfaceActive, Theme.colors.surface, data.y / 191.929)
            verify(near(pixel, expected, 0.03), "gradient at " + x + "," + y + ": " + pixel + ", expected " + expected)
        }

        function test_hoverFeedback() {
            const chrome = makeChrome({ captureCount: 4 })
            const open = part(chrome, "openFolderButton")
            const plate = part(chrome, "openFolderPlate")
            compare(plate.fillColor, Theme.colors.surfacePressed)
            mouseMove(open, open.width / 2, open.height / 2)
            verify(chrome.openFolderHovered)
            compare(plate.fillColor, Theme.colors.surfaceHover)

            const deleteAll = part(chrome, "deleteAllButton")
            const icon = part(chrome, "deleteAllIcon")
            compare(icon.iconColor, Theme.colors.foreground)
            const tints = []
            const recordTint = () => tints.push(String(icon.iconColor))
            icon.iconColorChanged.connect(recordTint)
            const start = Date.now()
            mouseMove(deleteAll, deleteAll.width / 2, deleteAll.height / 2)
            verify(chrome.deleteAllHovered)
            verify(!chrome.openFolderHovered)
            compare(plate.fillColor, Theme.colors.surfacePressed)
            // A fade through colours between the two that takes its 100 ms, however slowly frames come.
            tryVerify(() => Qt.colorEqual(icon.iconColor, Theme.colors.danger), 2000)
            const elapsed = Date.now() - start
            icon.iconColorChanged.disconnect(recordTint)
            verify(elapsed >= 90, "faded in " + elapsed + " ms")
            verify(tints.some(c => !Qt.colorEqual(c, Theme.colors.foreground) && !Qt.colorEqual(c, Theme.colors.danger)),
                   "tints on the way: " + tints)
        }

        function test_taps() {
            const chrome = makeChrome({ captureCount: 4 })
            mouseClick(part(chrome, "openFolderButton"))
            mouseClick(part(chrome, "deleteAllButton"))
            compare(openSpy.count, 1)
            compare(deleteAllSpy.count, 1)
        }

        function test_toolTips_data() {
            return [
                { tag: "open folder", button: "openFolderButton", tip: "openFolderToolTip", text: "Open save folder" },
                { tag: "delete all", button: "deleteAllButton", tip: "deleteAllToolTip",
                    text: "Delete all captures in the save folder" },
                { tag: "delete all, at the window's left edge", button: "deleteAllButton", tip: "deleteAllToolTip",
                    text: "Delete all captures in the save folder", chromeX: 0 },
                { tag: "delete all, at the window's right edge", button: "deleteAllButton", tip: "deleteAllToolTip",
                    text: "Delete all captures in the save folder", chromeX: 480 - 136, mirrored: true },
                { tag: "open folder, chrome hidden", button: "openFolderButton", tip: "openFolderToolTip",
                    text: "Open save folder", hidden: true },
                { tag: "delete all, chrome hidden", button: "deleteAllButton", tip: "deleteAllToolTip",
                    text: "Delete all captures in the save folder", hidden: true }
            ]
        }

        function test_toolTips(data) {
            const chrome = makeChrome({ captureCount: 4, x: data.chromeX ?? 120, mirrored: data.mirrored ?? false })
            const button = part(chrome, data.button)
            const tip = part(chrome, data.tip)
            compare(tip.text, data.text)
            const delay = msUntilOpened(tip, () => {
                mouseMove(button, button.width / 2, button.height / 2)
                if (data.hidden)
                    chrome.visible = false
            }, data.hidden ? 1000 : 3000)
            if (data.hidden) {
                compare(delay, -1, "never while the chrome is hidden")
                compare(chrome.shownToolTipRect, Qt.rect(0, 0, 0, 0))
                return
            }
            // A coarse timer may fire up to 5 % early, and each end of the measure rounds to the millisecond.
            verify(delay >= 568, "not before 600 ms: " + delay)
            // Below its button, clear of the labels above the buttons, inside the window, and centred on the
            // button where the window has room.
            const at = tip.parent.mapToItem(chrome, tip.x, tip.y)
            const buttonAt = button.mapToItem(chrome, 0, 0)
            verify(at.y >= buttonAt.y + button.height, "below the button")
            for (const name of ["countLabel", "sizeLabel"]) {
                const label = part(chrome, name)
                const labelAt = label.mapToItem(chrome, 0, 0)
                verify(at.y >= labelAt.y + label.height, "clear of " + name)
            }
            const inPage = tip.parent.mapToItem(page, tip.x, tip.y)
            verify(inPage.x >= 0 && inPage.x + tip.width <= page.width, "inside the window: " + inPage.x)
            verify(inPage.y + tip.height <= page.height, "above the window's bottom")
            if (data.chromeX === undefined)
                verify(Math.abs(at.x + tip.implicitWidth / 2 - (buttonAt.x + button.width / 2)) <= 1, "centred")
            // Where a window cut to what it draws keeps it.
            tryVerify(() => tip.opened)
            compare(chrome.shownToolTipRect, Qt.rect(at.x, at.y, tip.width, tip.height))
        }

        function test_labelFonts() {
            const chrome = makeChrome({ captureCount: 2 })
            const count = part(chrome, "countLabel").font
            const size = part(chrome, "sizeLabel").font
            const withdrawn = probe.fontsWithdrawn
            compare(Theme.interItalicFont.status, withdrawn ? FontLoader.Error : FontLoader.Ready)
            compare(count.family, withdrawn ? "Inter" : Theme.interItalicFont.name)
            compare(size.family, withdrawn ? "Archivo" : Theme.archivoFont.name)
            verify(count.italic)
            compare(count.weight, Font.Medium)
            compare(count.pixelSize, 12)
            compare(size.pixelSize, 10)
        }
    }
}
