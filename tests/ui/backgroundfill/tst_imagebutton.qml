import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The image button over a real document: its preview, its popover's tiles and badge under real clicks, and
// imports of files the test wrote through the document's asset manager, accepted in the "Select Background
// Image" dialog. The editor's own request handling and notifications run beside it, for undo and toasts.
Item {
    id: page
    width: 400
    height: 300

    Item {
        id: win
        anchors.fill: parent

        ToolOptionImageButton {
            id: button
            x: 190
            y: 240
            height: Theme.s(22)
            onImageModeEdited: newMode => host.signals = host.signals.concat([["mode", newMode]])
            onImageImported: assetId => host.signals = host.signals.concat([["imported", assetId]])
            onImageRemoved: host.signals = host.signals.concat([["removed"]])
        }

        EditorRequestHandling {
            editor: stubEditor
        }

        EditorNotifications {
            editor: stubEditor
        }
    }

    QtObject {
        id: stubEditor
        property var document: null
        property var _pendingDocumentProps: ({})
        property var _pendingAnnotationProps: ({})
        property var header: null
    }

    QtObject {
        id: host
        property var signals: []
    }

    SignalSpy {
        id: toasts
        target: EditorEvents
        signalName: "toastRequested"
    }

    UiTestCase {
        name: "ImageButton"
        when: windowShown

        function init() {
            useDocument(fixture.newDocument(320, 200))
            button.imageMode = 0
            button.imageAssetId = ""
            host.signals = []
            toasts.clear()
        }

        function cleanup() {
            button.popoverOpen = false
            tryVerify(() => !popover().visible)
            const dialog = fileDialog()
            if (dialog.visible)
                dialog.close()
            tryCompare(dialog, "visible", false, 5000)
            useDocument(null)
            fixture.release()
        }

        function useDocument(document: var) {
            stubEditor.document = document
            EditorSession.currentDocument = document
            images.serveAssetsOf(document)
        }

        function popover(): var {
            return findChild(button, "imagePopover")
        }

        function fileDialog(): var {
            const dialog = findChild(button, "backgroundImageDialog")
            verify(dialog, "no dialog")
            return dialog
        }

        function part(name: string): var {
            const item = findChild(popover().contentItem, name) || findChild(button, name)
            verify(item, name)
            return item
        }

        function openPopover() {
            mouseClick(button)
            tryCompare(popover(), "opened", true)
            waitForRendering(win)
        }

        function accept(path: string) {
            const dialog = fileDialog()
            dialog.selectedFile = "file://" + path
            dialog.accepted()
        }

        function toastTexts(): var {
            const texts = []
            for (let i = 0; i < toasts.count; ++i)
                texts.push([toasts.signalArguments[i][0], toasts.signalArguments[i][1]])
            return texts
        }

        // The preview and the tiles' borders for each mode, with and without an imported image.
        function test_preview_data() {
            return [
                { tag: "blur", mode: 0, asset: false, preview: "blur", blurBorder: 2, imageBorder: 1 },
                { tag: "image mode without an image", mode: 1, asset: false, preview: "blur", blurBorder: 1,
                  imageBorder: 2 },
                { tag: "image mode with an image", mode: 1, asset: true, preview: "asset", blurBorder: 1, imageBorder: 2 },
                { tag: "blur mode with an image", mode: 0, asset: true, preview: "blur", blurBorder: 2, imageBorder: 1 },
            ]
        }

        function test_preview(data) {
            const blurUrl = EditorSession.currentDocument.captureModel.blurImageProviderUrl
            verify(blurUrl.startsWith("image://capture/") && blurUrl.indexOf("_blur?") > 0, blurUrl)
            const assetId = data.asset ? EditorSession.currentDocument.assetManager.importAsset(
                                             "file://" + images.imageFile("preview.png", 60, 30, "PNG")) : ""
            button.imageMode = data.mode
            button.imageAssetId = assetId
            const preview = findChild(button, "imageButtonPreview")
            compare(String(preview.source), data.preview === "blur" ? blurUrl : "image://media/" + assetId)
            verify(preview.visible)
            verify(!findChild(button, "imageButtonUnknown").visible)
            openPopover()
            compare(part("blurTile").border.width, data.blurBorder)
            compare(part("imageTile").border.width, data.imageBorder)
            verify(Qt.colorEqual(part("imageTile").border.color, data.imageBorder === 2 ? Theme.colors.accent
                                                                                       : Theme.colors.border))
            compare(part("imageTilePlus").visible, !data.asset)
            compare(part("imageTileImage").visible, data.asset)
            if (data.asset)
                tryCompare(part("imageTileImage"), "status", Image.Ready, 5000)
            compare(host.signals, [], "showing sends nothing")
        }

        function test_withNeitherImageTheButtonShowsAQuestionMark() {
            useDocument(fixture.newDocument(320, 200, 1.0, 0))
            compare(EditorSession.currentDocument.captureModel.blurImageProviderUrl, "")
            button.imageMode = 1
            verify(findChild(button, "imageButtonUnknown").visible)
            compare(findChild(button, "imageButtonUnknown").text, "?")
            verify(!findChild(button, "imageButtonPreview").visible)
        }

        // The popover closes by itself on a press outside it, and says so.
        function test_thePopoverClosesItself() {
            openPopover()
            verify(button.popoverOpen)
            mouseClick(win, 10, 10)
            tryVerify(() => !popover().visible)
            compare(button.popoverOpen, false)
        }

        function test_tileClicks() {
            const assetId = EditorSession.currentDocument.assetManager.importAsset(
                        "file://" + images.imageFile("tiles.png", 40, 40, "PNG"))
            button.imageAssetId = assetId
            openPopover()
            mouseClick(part("imageTile"), 10, Theme.s(40))
            mouseClick(part("blurTile"))
            compare(host.signals, [["mode", 1], ["mode", 0]])
            verify(popover().opened, "a choice keeps the popover open")
            compare(fileDialog().visible, false)
        }

        // Without an image the Image tile asks for a file, with the asset manager's filter or the
        // stand-in one.
        function test_theImageTileOpensTheDialog_data() {
            return [
                { tag: "a document", document: true },
                { tag: "no document", document: false },
            ]
        }

        function test_theImageTileOpensTheDialog(data) {
            if (!data.document)
                useDocument(null)
            button.imageMode = 1
            openPopover()
            mouseClick(part("imageTile"))
            const dialog = fileDialog()
            verify(dialog.visible, "the dialog opens")
            compare(dialog.title, "Select Background Image")
            if (data.document) {
                compare(dialog.nameFilters, [EditorSession.currentDocument.assetManager.fileDialogFilters()])
                verify(dialog.nameFilters[0].startsWith("Images (*."), dialog.nameFilters[0])
                verify(dialog.nameFilters[0].indexOf("*.png") > 0 && dialog.nameFilters[0].indexOf("*.webp") > 0)
            } else {
                compare(dialog.nameFilters, ["Image files (*.png *.jpg *.jpeg *.webp)"])
            }
            dialog.close()
            tryCompare(dialog, "visible", false, 5000)
            compare(host.signals, [], "closing the dialog sends nothing")
        }

        function test_import_data() {
            return [
                { tag: "png", file: "shot.png", width: 120, height: 80, format: "PNG", imported: true, toasts: [] },
                { tag: "jpeg", file: "shot.jpg", width: 120, height: 80, format: "JPEG", imported: true, toasts: [] },
                { tag: "webp", file: "shot.webp", width: 120, height: 80, format: "WEBP", imported: true, toasts: [] },
                { tag: "9000x300", file: "wide.png", width: 9000, height: 300, format: "PNG", imported: true,
                  toasts: [["Resized Large Image", "Image downscaled from 9000x300 to 8192x273"]] },
                { tag: "not an image", file: "broken.png", broken: true, imported: false,
                  toasts: [["Import Failed", "Unsupported image format"]] },
                { tag: "an unsupported type", file: "notes.txt", broken: true, imported: false,
                  toasts: [["Import Failed", "Unsupported format: TXT"]] },
                { tag: "gone", file: "gone.png", missing: true, imported: false, toasts: [["Import Failed", "File does not exist: "]] },
            ]
        }

        function test_import(data) {
            const path = data.broken ? images.brokenImageFile(data.file)
                : data.missing ? images.missingFile(data.file)
                : images.imageFile(data.file, data.width, data.height, data.format)
            verify(path !== "", "the fixture was written")
            const assets = EditorSession.currentDocument.assetManager
            const before = assets.assetCount
            accept(path)
            if (data.imported) {
                compare(host.signals.length, 2, JSON.stringify(host.signals))
                compare(host.signals[0][0], "imported")
                compare(host.signals[1], ["mode", 1])
                const assetId = host.signals[0][1]
                verify(/^[0-9a-f-]{36}$/.test(assetId), assetId)
                compare(assets.assetCount, before + 1)
                button.imageMode = 1
                button.imageAssetId = assetId
                const preview = findChild(button, "imageButtonPreview")
                tryCompare(preview, "status", Image.Ready, 5000)
                const expected = data.width > 8192 ? Qt.size(8192, 273) : Qt.size(data.width, data.height)
                const info = assets.getAssetInfoMap(assetId)
                compare(Qt.size(info.width, info.height), expected)
                // The preview is decoded for its tile, not at the asset's size.
                compare(Qt.size(preview.sourceSize.width, preview.sourceSize.height),
                        Qt.size(Math.ceil(preview.width), Math.ceil(preview.height)))
            } else {
                compare(host.signals, [])
                compare(assets.assetCount, before)
            }
            const shown = toastTexts()
            compare(shown.length, data.toasts.length, JSON.stringify(shown))
            for (let i = 0; i < shown.length; ++i) {
                compare(shown[i][0], data.toasts[i][0])
                verify(shown[i][1].startsWith(data.toasts[i][1]), shown[i][1])
            }
        }

        function test_acceptingWithoutADocumentDoesNothing() {
            useDocument(null)
            accept(images.imageFile("orphan.png", 20, 20, "PNG"))
            compare(host.signals, [])
        }

        function test_cancellingChangesNothing() {
            button.imageMode = 1
            openPopover()
            mouseClick(part("imageTile"))
            fileDialog().rejected()
            fileDialog().close()
            tryCompare(fileDialog(), "visible", false, 5000)
            compare(host.signals, [])
            compare(EditorSession.currentDocument.assetManager.assetCount, 0)
            compare(button.imageMode, 1)
        }

        // The badge sits in the Image tile's corner, hidden while the tile is not hovered; its click
        // removes the image and chooses the blurred capture. (Synthetic moves under Xvfb do not reach the
        // hover handlers inside a popover, so the click is raised on the badge itself.)
        function test_removeBadge() {
            const assetId = EditorSession.currentDocument.assetManager.importAsset(
                        "file://" + images.imageFile("badge.png", 40, 40, "PNG"))
            button.imageMode = 1
            button.imageAssetId = assetId
            openPopover()
            const tile = part("imageTile")
            const badge = part("imageRemoveBadge")
            verify(!badge.visible, "hidden until the tile is hovered")
            compare([badge.width, badge.height], [Theme.s(16), Theme.s(16)])
            compare(badge.x + badge.width, tile.width - Theme.spacing.xxs)
            compare(badge.y, Theme.spacing.xxs)
            const layers = Array.from(tile.children)
            verify(layers.indexOf(badge) > layers.indexOf(findChild(tile, "imageTileArea")), "stacked above the tile's area")
            badge.clicked()
            compare(host.signals, [["removed"], ["mode", 0]])
        }

        function test_anUndoClosesThePopover() {
            const document = EditorSession.currentDocument
            document.commandStack.updateDocumentProperty("backgroundFill", fixture.fillWith(document, 2, "#336699"))
            openPopover()
            EditorEvents.undoRequested()
            tryVerify(() => !popover().visible)
            compare(button.popoverOpen, false)
            compare(document.backgroundFill.type, -1, "the undo ran")
        }
    }
}
