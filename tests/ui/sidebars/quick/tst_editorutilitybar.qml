import QtQuick
import QtQuick.Window
import QtTest
import com.orvendale.testing
import com.orvendale.analytics
import com.orvendale.annotations
import com.orvendale.export
import com.orvendale.components

// The editor's utility bar against the real export manager and editor session: the labels and marks of
// the session's choices, the file names it offers, the bus requests and analytics events of its signals,
// and each action's answer from the export manager.
Item {
    id: page
    width: 500
    height: 400

    // The canvas the bar grabs: an exportable item, or none.
    QtObject {
        id: canvasStandIn
        property Item exportableContent: null
    }

    Rectangle {
        id: artboard
        x: 300
        y: 50
        width: 40
        height: 30
        color: "teal"
    }

    // The editor window's part the bar reads: its document and the pinned windows it opens.
    Window {
        id: windowStandIn
        property var document: null
        property var pinned: []
        function createPinnedWindow(path, width, height) {
            pinned = pinned.concat([[path, width, height]])
        }
    }

    // What the window's title and the editor's menus read of a document.
    QtObject {
        id: documentStandIn
        property string title: ""
        property bool isDirty: false
        property bool isSaving: false
        property bool isCapturingThumbnail: false
        property bool canUndo: false
        property bool canRedo: false
        property string undoText: ""
        property string redoText: ""
    }

    Component {
        id: barComponent

        EditorUtilityBar {
            x: 0
            y: 40
            zoomableCanvas: canvasStandIn
            editorWindow: windowStandIn
        }
    }

    SignalSpy { id: failures; target: ExportManager; signalName: "exportFailed" }
    SignalSpy { id: toasts; target: EditorEvents; signalName: "toastRequested" }
    SignalSpy { id: exportRequests; target: EditorMenuModel; signalName: "exportRequested" }
    SignalSpy { id: scaleRequests; target: EditorEvents; signalName: "exportScaleChangeRequested" }
    SignalSpy { id: dpiRequests; target: EditorEvents; signalName: "exportDpiChangeRequested" }
    SignalSpy { id: formatRequests; target: EditorEvents; signalName: "exportFormatChangeRequested" }

    UiTestCase {
        name: "EditorUtilityBar"
        when: windowShown

        function init() {
            mouseMove(page, 480, 380)
            for (const spy of [failures, toasts, exportRequests, scaleRequests, dpiRequests, formatRequests])
                spy.clear()
            analytics.clear()
        }

        function cleanup() {
            EditorEvents.exportScaleChangeRequested(1.0)
            EditorSession.exportDpi = 0
            EditorEvents.exportFormatChangeRequested("PNG")
            canvasStandIn.exportableContent = null
            windowStandIn.document = null
            windowStandIn.pinned = []
            documentStandIn.title = ""
            EditorMenuModel.document = null
        }

        function create(properties) {
            const bar = createTemporaryObject(barComponent, page, properties)
            verify(bar)
            return bar
        }

        function control(bar, name) {
            return findChild(bar, name)
        }

        function label(bar, selector) {
            return findChild(control(bar, selector), "triggerText").text
        }

        function openChips(bar, selector) {
            const item = control(bar, selector)
            mouseClick(item, item.width / 2, item.height / 2)
            const popup = findChild(item, "popup")
            tryCompare(popup, "opened", true)
            const row = findChild(popup.contentItem, "popupRow")
            const chips = []
            for (let i = 0; i < row.children.length; ++i) {
                if (row.children[i].objectName === "optionButton")
                    chips.push(row.children[i])
            }
            return chips.sort((a, b) => a.x - b.x)
        }

        function chipTexts(chips) {
            return chips.map(chip => findChild(chip, "optionText").text)
        }

        function markedTexts(chips) {
            return chipTexts(chips.filter(chip => chip.marked))
        }

        function click(bar, name) {
            const button = control(bar, name)
            mouseClick(button, button.width / 2, button.height / 2)
        }

        // Until the user picks one, exports have the pixels of the editor's screen (ratio 1 here).
        function test_newEditorShowsTheDefaults() {
            compare(page.Screen.devicePixelRatio, 1.0)
            const bar = create({})
            compare(label(bar, "scaleSelector"), "100%")
            compare(label(bar, "dpiSelector"), "LoDPI")
            compare(label(bar, "formatSelector"), "PNG")
            compare(ExportManager.exportDPI, 1.0)
        }

        // The resolution selector shows on a screen of ratio 1 too.
        function test_ratioOneShowsTheResolution() {
            compare(page.Screen.devicePixelRatio, 1.0)
            const bar = create({ showShareButton: true })
            verify(control(bar, "dpiSelector").visible)
            verify(control(bar, "exportButton").visible)
            verify(!control(bar, "lockButton").visible)
        }

        function test_shareButtonFollowsTheShareManager() {
            const bar = create({})
            compare(control(bar, "shareButton").visible, ShareManager.isShareAvailable)
        }

        // A pick of 2x on a screen of ratio 1 is kept, also by a bar made afterwards.
        function test_exportDpiFollowsThePick() {
            const bar = create({})
            EditorEvents.exportDpiChangeRequested(2.0)
            compare(EditorSession.exportDpi, 2.0)
            compare(ExportManager.exportDPI, 2.0)
            compare(label(bar, "dpiSelector"), "HiDPI")
            bar.destroy()
            const later = create({})
            compare(label(later, "dpiSelector"), "HiDPI")
            compare(ExportManager.exportDPI, 2.0)
            EditorEvents.exportDpiChangeRequested(1.0)
            compare(ExportManager.exportDPI, 1.0)
        }

        // Rows: the session's choice, then the label and the marked chips.
        function test_scaleLabelAndMark_data() {
            return [
                { tag: "100 %", scale: 1.0, label: "100%", marked: ["100%"] },
                { tag: "a quarter", scale: 0.25, label: "25%", marked: ["25%"] },
                { tag: "a third", scale: 0.333, label: "33%", marked: [] },
                { tag: "half up", scale: 0.125, label: "13%", marked: [] },
                { tag: "near a half", scale: 0.506, label: "51%", marked: ["50%"] }
            ]
        }

        function test_scaleLabelAndMark(data) {
            EditorEvents.exportScaleChangeRequested(data.scale)
            const bar = create({})
            compare(label(bar, "scaleSelector"), data.label)
            const chips = openChips(bar, "scaleSelector")
            compare(chipTexts(chips), ["25%", "50%", "100%", "200%"])
            compare(markedTexts(chips), data.marked)
        }

        function test_dpiLabelAndMark_data() {
            return [
                { tag: "2", dpi: 2.0, label: "HiDPI", marked: ["HiDPI"] },
                { tag: "1", dpi: 1.0, label: "LoDPI", marked: ["LoDPI"] },
                { tag: "3", dpi: 3.0, label: "HiDPI", marked: [] },
                { tag: "1.5", dpi: 1.5, label: "LoDPI", marked: [] }
            ]
        }

        function test_dpiLabelAndMark(data) {
            EditorEvents.exportDpiChangeRequested(data.dpi)
            const bar = create({ showDpiSelector: true })
            compare(label(bar, "dpiSelector"), data.label)
            const chips = openChips(bar, "dpiSelector")
            compare(chipTexts(chips), ["LoDPI", "HiDPI"])
            compare(markedTexts(chips), data.marked)
        }

        function test_formatChipsAreTheWritersFormats() {
            const bar = create({})
            const texts = chipTexts(openChips(bar, "formatSelector"))
            compare(texts, ExportManager.supportedFormats())
            compare(texts.slice(0, 2), ["PNG", "JPEG"])
            for (const name of texts.slice(2))
                verify(["BMP", "TIFF", "WEBP", "HEIC"].includes(name), name)
            compare(new Set(texts).size, texts.length)
            // This machine's writer has the image-format plugins.
            for (const name of ["BMP", "TIFF", "WEBP"])
                verify(texts.includes(name), name)
        }

        // Rows: the window's document title (none for no document) and the format, then the offered name.
        function test_exportFileName_data() {
            return [
                { tag: "no document, PNG", title: null, format: "png", name: "Screenshot.png" },
                { tag: "no document, JPEG", title: null, format: "JPEG", name: "Screenshot.jpg" },
                { tag: "a title", title: "Capture 12", format: "PNG", name: "Capture 12.png" },
                { tag: "colon, slash and question mark", title: "a:b/c?d", format: "PNG", name: "a-b-c-d.png" },
                { tag: "two colons", title: "12:30:15", format: "PNG", name: "12-30-15.png" },
                { tag: "the nine characters", title: "1:2/3\\4?5*6\"7<8>9|", format: "PNG", name: "1-2-3-4-5-6-7-8-9-.png" },
                { tag: "WEBP", title: "Shot", format: "WEBP", name: "Shot.webp" },
                { tag: "TIFF", title: "Shot", format: "TIFF", name: "Shot.tiff" },
                { tag: "BMP", title: "Shot", format: "BMP", name: "Shot.bmp" },
                { tag: "empty title", title: "", format: "PNG", name: "Screenshot.png" },
                { tag: "blank title", title: "   ", format: "PNG", name: "Screenshot.png" }
            ]
        }

        function test_exportFileName(data) {
            if (data.title !== null) {
                documentStandIn.title = data.title
                windowStandIn.document = documentStandIn
            }
            const bar = create({})
            compare(bar.getExportFileName(data.format), data.name)
        }

        // Rows: the selector, the chip picked, then the session's new choice and the analytics value text.
        function test_choices_data() {
            return [
                { tag: "scale 0.25", selector: "scaleSelector", chip: 0, spy: scaleRequests, setting: "scale", value: "0.25",
                  session: "exportScale", stored: 0.25 },
                { tag: "scale 2", selector: "scaleSelector", chip: 3, spy: scaleRequests, setting: "scale", value: "2",
                  session: "exportScale", stored: 2.0 },
                { tag: "scale 1, already marked", selector: "scaleSelector", chip: 2, spy: scaleRequests, setting: "scale", value: "1",
                  session: "exportScale", stored: 1.0 },
                { tag: "resolution 1", selector: "dpiSelector", chip: 0, spy: dpiRequests, setting: "dpi", value: "1",
                  session: "exportDpi", stored: 1.0 },
                { tag: "resolution 2, already marked", selector: "dpiSelector", chip: 1, spy: dpiRequests, setting: "dpi", value: "2",
                  session: "exportDpi", stored: 2.0 },
                { tag: "format JPEG", selector: "formatSelector", chip: 1, spy: formatRequests, setting: "format", value: "JPEG",
                  session: "exportFormat", stored: "JPEG" },
                { tag: "format PNG, already marked", selector: "formatSelector", chip: 0, spy: formatRequests, setting: "format", value: "PNG",
                  session: "exportFormat", stored: "PNG" }
            ]
        }

        function test_choices(data) {
            const bar = create({ showDpiSelector: true })
            const chips = openChips(bar, data.selector)
            mouseClick(chips[data.chip], 3, 3)
            tryCompare(findChild(control(bar, data.selector), "popup"), "visible", false)
            compare(data.spy.count, 1)
            compare(EditorSession[data.session], data.stored)
            compare(analytics.events, [{ name: "export_preference_changed", properties: { setting: data.setting, value: data.value } }])
            // The label and the mark follow the session.
            const marked = markedTexts(openChips(bar, data.selector))
            compare(marked, [findChild(chips[data.chip], "optionText").text])
        }

        function test_dpiChoiceReachesTheExportManager() {
            const bar = create({ showDpiSelector: true })
            mouseClick(openChips(bar, "dpiSelector")[0], 3, 3)
            compare(ExportManager.exportDPI, 1.0)
            compare(label(bar, "dpiSelector"), "LoDPI")
        }

        function shareRows(menu) {
            const rows = []
            for (let i = 0; i < menu.count; ++i)
                rows.push(menu.itemAt(i))
            return rows
        }

        // The menu of a rendered share is the program's themed menu, its bottom left corner on the share
        // button's centre, every name drawn whole. Rows: the entries, the row clicked (or none: Escape),
        // then the index chosen.
        function test_shareMenu_data() {
            const entries = ["Editor", "Viewer", "Email"]
            return [
                { tag: "the first entry", entries: entries, row: 0, chosen: [0] },
                { tag: "Email", entries: entries, row: 2, chosen: [2] },
                { tag: "closed with Escape", entries: entries, row: -1, chosen: [] },
                { tag: "a long name", entries: ["ImageMagick (color depth=q16)", "Email"], row: 0, chosen: [0] }
            ]
        }

        function test_shareMenu(data) {
            const bar = create({ showShareButton: true })
            const menu = control(bar, "shareMenu")
            const chosen = []
            let dismissed = 0
            menu.entryChosen.connect(index => chosen.push(index))
            menu.dismissed.connect(() => ++dismissed)
            const anchor = bar.getShareButtonScreenPosition()
            ExportManager.sharePanelRequested(data.entries, windowStandIn, anchor)
            tryCompare(menu, "opened", true)
            verify(menu instanceof ThemedMenu)
            compare(menu.background.objectName, "menuPanel")
            const rows = shareRows(menu)
            compare(rows.map(row => row.text), data.entries)
            for (const row of rows) {
                verify(row instanceof ThemedMenuItem)
                compare(row.contentItem.font.family, Theme.typography.labelSmall.family)
                verify(row.leftPadding + row.contentItem.implicitWidth <= row.width - row.rightPadding,
                       `"${row.text}" fits its row of ${row.width}`)
            }
            tryCompare(menu, "scale", 1.0)
            const corner = bar.mapToGlobal(menu.x, menu.y + menu.height)
            compare(Math.round(corner.x), Math.round(anchor.x))
            compare(Math.round(corner.y), Math.round(anchor.y))
            if (data.row >= 0)
                mouseClick(rows[data.row], rows[data.row].width / 2, rows[data.row].height / 2)
            else
                keyClick(Qt.Key_Escape)
            tryCompare(menu, "visible", false)
            compare(chosen, data.chosen)
            compare(dismissed, 1)
        }

        // The share button's tooltip would cover the menu's rows beside the button.
        function test_shareMenuHidesTheButtonsTooltip() {
            const bar = create({ showShareButton: true })
            const button = control(bar, "shareButton")
            const tip = findChild(button, "iconButtonToolTip")
            // Below and left of the centre, where the menu's corner is: the pointer stays on the button.
            mouseMove(button, button.width / 4, button.height * 3 / 4)
            tryCompare(tip, "opened", true, 3000)
            const menu = control(bar, "shareMenu")
            ExportManager.sharePanelRequested(["Editor", "Email"], windowStandIn, bar.getShareButtonScreenPosition())
            tryCompare(menu, "opened", true)
            tryCompare(tip, "visible", false)
            keyClick(Qt.Key_Escape)
            tryCompare(menu, "visible", false)
            mouseMove(page, 1, 1)
        }

        // A share of another editor window opens no menu here.
        function test_shareMenuOfAnotherWindow() {
            const bar = create({ showShareButton: true })
            const menu = control(bar, "shareMenu")
            ExportManager.sharePanelRequested(["Editor"], page.Window.window, bar.getShareButtonScreenPosition())
            wait(50)
            verify(!menu.visible)
        }

        // Rows: the button, then the export manager's answer without content and the analytics event.
        function test_actionsWithoutContent_data() {
            return [
                { tag: "copy", button: "copyButton", error: "No content to export", event: "copy_to_clipboard" },
                { tag: "drag", button: "dragButton", error: "No content to drag", event: "drag_exported" },
                { tag: "share", button: "shareButton", error: "No content to share", event: "shared_via_os" },
                { tag: "pin", button: "pinButton", error: "No content to pin", event: null }
            ]
        }

        function test_actionsWithoutContent(data) {
            const bar = create({ showShareButton: true })
            click(bar, data.button)
            compare(failures.count, 1)
            compare(failures.signalArguments[0][0], data.error)
            compare(analytics.events, data.event ? [{ name: data.event, properties: { source: "editor" } }] : [])
            compare(EditorSession.exportScale, 1.0)
        }

        // The manager's failure reaches the window's "Export Failed" toast; the bar adds "Pin Failed".
        function test_failedPinToasts() {
            EditorEvents.exportScaleChangeRequested(2.0)
            const bar = create({})
            click(bar, "pinButton")
            compare(failures.count, 1)
            compare(failures.signalArguments[0][0], "No content to pin")
            compare(toasts.count, 1)
            compare(Array.from(toasts.signalArguments[0]), ["Pin Failed", "Failed to create pinned image", EditorTypes.ToastState.Error, 3000, ""])
            compare(windowStandIn.pinned, [])
            compare(analytics.events, [])
        }

        function test_exportButton_data() {
            return [
                { tag: "no document", document: false, requests: 0 },
                { tag: "a document", document: true, requests: 1 }
            ]
        }

        function test_exportButton(data) {
            if (data.document)
                EditorMenuModel.document = documentStandIn
            const bar = create({})
            click(bar, "exportButton")
            compare(exportRequests.count, data.requests)
            compare(analytics.events, [])
            compare(failures.count, 0)
        }

        function test_dragReportsOnPress() {
            const bar = create({})
            const button = control(bar, "dragButton")
            mousePress(button, button.width / 2, button.height / 2)
            compare(failures.count, 1)
            compare(analytics.events.length, 1)
            mouseRelease(button, button.width / 2, button.height / 2)
            compare(failures.count, 1)
            compare(analytics.events.length, 1)
        }
    }
}
