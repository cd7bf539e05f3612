import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components
import com.orvendale.platform
import "."

// The editor's and the settings window's title strips on each platform branch: height, where the zoom
// control sits, which caption rows exist and what registers with the agent; the unsaved-edits mark on a
// real document's command stack, and the wordmarks under a change of the UI scale.
Item {
    id: root
    width: 900
    height: 300

    Component {
        id: editorStripComponent

        Item {
            property alias strip: editorStrip
            property alias agent: editorAgent
            property var document: null
            width: 800
            height: 40

            AgentRecorder { id: editorAgent }

            EditorTitleBar {
                id: editorStrip
                objectName: "editorStrip"
                width: parent.width
                windowAgent: editorAgent
                targetWindow: root.Window.window
                document: parent.document
                captureModel: parent.document ? parent.document.captureModel : null
            }
        }
    }

    Component {
        id: settingsStripComponent

        Item {
            property alias strip: settingsStrip
            property alias agent: settingsAgent
            width: 800
            height: 40

            AgentRecorder { id: settingsAgent }

            SettingsTitleBar {
                id: settingsStrip
                objectName: "settingsStrip"
                width: parent.width
                windowAgent: settingsAgent
                targetWindow: root.Window.window
            }
        }
    }

    UiTestCase {
        name: "TitleStrips"
        when: windowShown

        function cleanup() {
            PlatformStyle.os = Qt.platform.os === "linux" ? "windows" : Qt.platform.os
            Theme.setUiScale(1.0)
            fixture.release()
        }

        function zoomCalls() {
            return ["zoomOutButton", "zoomSlider", "zoomPercentButton", "zoomInButton"].map(
                part => "hitTest " + part + " true")
        }

        function captionCalls(withMenu) {
            const calls = ["system " + WindowAgent.Minimize + " minimizeButton", "hitTest minimizeButton true",
                           "system " + WindowAgent.Maximize + " maximizeButton", "hitTest maximizeButton true",
                           "system " + WindowAgent.Close + " closeButton", "hitTest closeButton true"]
            return withMenu ? ["hitTest menuButton true"].concat(calls) : calls
        }

        function visibleCaptionButtons(strip) {
            const loader = findChild(strip, "captionButtonsLoader")
            if (!loader.item)
                return []
            return Array.from(loader.item.children).filter(child => child.visible).map(child => child.objectName)
        }

        function rightEdgeOf(item, strip) {
            return item.mapToItem(strip, item.width, 0).x
        }

        function test_branches_data() {
            return [
                { tag: "osx", height: 30, leftZoom: false, rightZoom: true, editorButtons: [],
                  settingsButtons: [] },
                { tag: "windows", height: 40, leftZoom: true, rightZoom: false,
                  editorButtons: ["menuButton", "minimizeButton", "maximizeButton", "closeButton"],
                  settingsButtons: ["minimizeButton", "maximizeButton", "closeButton"] },
                { tag: "linux", height: 40, leftZoom: false, rightZoom: false, editorButtons: [],
                  settingsButtons: ["minimizeButton", "maximizeButton", "closeButton"] }
            ]
        }

        function test_branches(data) {
            PlatformStyle.os = data.tag
            const editor = createTemporaryObject(editorStripComponent, root)
            const settings = createTemporaryObject(settingsStripComponent, root, { y: 100 })
            const strip = editor.strip
            compare(strip.height, data.height)
            compare(settings.strip.height, data.height)

            const leftZoom = findChild(strip, "leftZoomControl")
            const rightZoom = findChild(strip, "rightZoomControl")
            compare(leftZoom.visible, data.leftZoom)
            compare(rightZoom.visible, data.rightZoom)
            if (data.leftZoom)
                compare(leftZoom.x, 8)
            if (data.rightZoom)
                compare(strip.width - rightEdgeOf(rightZoom, strip), 16)

            compare(visibleCaptionButtons(strip), data.editorButtons)
            compare(visibleCaptionButtons(settings.strip), data.settingsButtons)
            for (const [host, buttons] of [[editor, data.editorButtons], [settings, data.settingsButtons]]) {
                const loader = findChild(host.strip, "captionButtonsLoader")
                compare(loader.item !== null, buttons.length > 0)
                if (loader.item) {
                    compare(rightEdgeOf(loader.item, host.strip), host.strip.width)
                    compare(loader.item.height, data.height)
                }
            }

            // Both zoom controls register at once; the strip and the caption buttons on the next turn.
            const editorCalls = zoomCalls().concat(zoomCalls()).concat(["titleBar editorStrip"])
                .concat(data.editorButtons.length > 0 ? captionCalls(true) : [])
            const settingsCalls = ["titleBar settingsStrip"]
                .concat(data.settingsButtons.length > 0 ? captionCalls(false) : [])
            compare(editor.agent.calls, zoomCalls().concat(zoomCalls()))
            compare(settings.agent.calls, [])
            tryVerify(() => editor.agent.calls.length === editorCalls.length)
            tryVerify(() => settings.agent.calls.length === settingsCalls.length)
            compare(editor.agent.calls.slice().sort(), editorCalls.sort())
            compare(settings.agent.calls.slice().sort(), settingsCalls.sort())
        }

        function test_linuxTakesTheWindowsBranch() {
            if (Qt.platform.os !== "linux")
                skip("Linux only")
            compare(PlatformStyle.os, "windows")
            verify(PlatformStyle.isWindows)
        }

        function test_unsavedMarkFollowsTheCommandStack() {
            const editor = createTemporaryObject(editorStripComponent, root)
            const mark = findChild(editor.strip, "unsavedMark")
            const wordmark = findChild(editor.strip, "wordmark")
            const wordmarkX = wordmark.x
            verify(!mark.visible)

            const document = fixture.newDocument()
            editor.document = document
            verify(!mark.visible, "a fresh capture shows no mark")
            document.commandStack.rotateFrame(true)
            verify(mark.visible, "an edit shows the mark")
            compare(wordmark.x, wordmarkX)
            compare(mark.x, wordmark.x + wordmark.width + Theme.spacing.xxs)
            document.undo()
            verify(!mark.visible, "undoing back to the saved state hides it")
            document.redo()
            verify(mark.visible)

            const saved = fixture.newSavableDocument()
            verify(saved)
            editor.document = saved
            saved.commandStack.rotateFrame(false)
            verify(mark.visible)
            saved.saveAsync(fixture.savePath("strip.kescapture"))
            tryVerify(() => saved.isSaved && !saved.isSaving, 10000)
            verify(!mark.visible, "a save hides it")
            compare(wordmark.x, wordmarkX)
            saved.undo()
            verify(mark.visible, "undoing past the saved state shows it")

            editor.document = null
            verify(!mark.visible)
        }

        function test_wordmarksUnderAScaleChange() {
            const editor = createTemporaryObject(editorStripComponent, root)
            const settings = createTemporaryObject(settingsStripComponent, root, { y: 100 })
            const editorMark = findChild(editor.strip, "wordmark")
            const settingsMark = findChild(settings.strip, "wordmark")
            tryVerify(() => editorMark.item && settingsMark.item)
            compare(editorMark.item.width, 69)
            compare(settingsMark.item.width, 69)
            compare(editorMark.item.opacity, 0.25)
            compare(String(editorMark.item.color), String(Theme.colors.foreground))
            Theme.setUiScale(1.5)
            compare(editorMark.item.width, Theme.s(69))
            compare(editorMark.item.height, Theme.s(13))
            compare(settingsMark.item.width, 69)
            compare(settingsMark.item.height, 13)
            // Both still follow the palette.
            compare(String(settingsMark.item.color), String(Theme.colors.foreground))
        }
    }
}
