import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The permissions window's player drawn through OpenGL: the shipped clips in their bar, playback across a
// change of row, and the rounded corners.
UiTestCase {
    id: testCase
    name: "PermissionsPlayer"
    when: windowShown

    property var permissionsWindow: null

    function createWindow(): var {
        const component = Qt.createComponent("qrc:/qt/qml/com/orvendale/components/ui/PermissionsWindow.qml")
        verify(component.status === Component.Ready, component.errorString())
        permissionsWindow = component.createObject(null)
        verify(permissionsWindow !== null)
        fixture.showPermissions(permissionsWindow, "")
        // The window's show step asks for screen recording, which nothing grants.
        tryVerify(() => fixture.screenRecordingRequests() === 1)
        return permissionsWindow
    }

    function item(name: string): var {
        const found = findChild(permissionsWindow.contentItem, name)
        verify(found !== null, "no item " + name)
        return found
    }

    function grab(target: Item): var {
        let image = null
        target.grabToImage(result => image = result.image)
        tryVerify(() => image !== null, 30000)
        return image
    }

    function near(actual: color, expected: color): bool {
        const tolerance = 3 / 255
        return Math.abs(actual.r - expected.r) <= tolerance && Math.abs(actual.g - expected.g) <= tolerance
            && Math.abs(actual.b - expected.b) <= tolerance
    }

    function init(): void {
        fixture.scriptPermissions(false, false)
        fixture.resetCounts()
    }

    function cleanup(): void {
        if (permissionsWindow) {
            permissionsWindow.visible = false
            fixture.forgetWindow()
            permissionsWindow.destroy()
            permissionsWindow = null
            wait(0)
        }
    }

    function test_drawsThroughOpenGL() {
        compare(GraphicsInfo.api, GraphicsInfo.OpenGL)
    }

    function test_clips_data() {
        return [
            { tag: "Recording", index: 0, frames: 1140, remaining: "-00:19" },
            { tag: "Accessibility", index: 1, frames: 840, remaining: "-00:14" },
            { tag: "Extension", index: 2, frames: 1020, remaining: "-00:17" }
        ]
    }

    // Each row's clip of the shipped file, paused at its start with the bar showing its length; nothing
    // granted selects the first at the first show.
    function test_clips(data) {
        createWindow()
        compare(permissionsWindow.selectedIndex, 0)
        if (data.index !== 0)
            mouseClick(findChild(item("stepRow_" + ["screen-recording", "accessibility", "extension"][data.index]), "card"))
        const view = item("clipView")
        compare(view.animationName, data.tag)
        tryVerify(() => view.frameCount === data.frames, 30000, "frames " + view.frameCount)
        compare(view.fps, 60)
        compare(view.playing, false)
        compare(view.currentFrame, 0)
        verify(view.animationLoops(data.tag))
        compare(item("elapsedLabel").text, "00:00")
        compare(item("remainingLabel").text, data.remaining)
    }

    // A clip that plays stops when another row is chosen, which shows from its first frame with the bar
    // up; the clip draws in the player's middle, and its corners stay masked.
    function test_anotherRowWhilePlaying() {
        createWindow()
        const view = item("clipView")
        tryVerify(() => view.frameCount === 1140, 30000)
        mouseClick(item("playerClickArea"), 240, 100)
        compare(view.playing, true)
        tryVerify(() => view.currentFrame > 30, 30000, "frame " + view.currentFrame)
        const image = grab(item("player"))
        const background = Theme.colors.background
        verify(!near(fixture.pixel(image, 240, 240), background), "no clip in the middle")
        for (const [x, y] of [[1, 1], [478, 1], [478, 478], [1, 478]])
            verify(near(fixture.pixel(image, x, y), background), "corner " + x + "," + y)

        mouseClick(findChild(item("stepRow_accessibility"), "card"))
        compare(view.playing, false)
        tryVerify(() => view.frameCount === 840, 30000)
        compare(view.currentFrame, 0)
        compare(item("elapsedLabel").text, "00:00")
        compare(item("remainingLabel").text, "-00:14")
        compare(permissionsWindow._controlsShown, true)
        compare(item("timelineBar").opacity, 1)
    }

    // Over a solid fill in the clip's place, each corner shows the window's background outside a quarter
    // circle of the medium radius, with a smoothed arc, and the fill everywhere else.
    function test_cornerMasks() {
        createWindow()
        const player = item("player")
        item("clipView").visible = false
        item("timelineBar").visible = false
        const fill = Qt.createQmlObject('import QtQuick; Rectangle { anchors.fill: parent; z: -1; color: "#ff0000" }',
                                        player)
        verify(waitForRendering(player))
        const image = grab(player)
        const r = Theme.radius.md
        const background = Theme.colors.background
        const last = 479
        // Each corner in the image's pixels, and the way into the player from it.
        const corners = [[0, 0, 1, 1], [last, 0, -1, 1], [last, last, -1, -1], [0, last, 1, -1]]
        for (const [x, y, dx, dy] of corners) {
            const at = (along, across) => fixture.pixel(image, x + dx * along, y + dy * across)
            const tag = "corner " + x + "," + y
            verify(near(at(1, 1), background), tag + ": " + at(1, 1))
            // Inside the quarter circle: the fill.
            verify(near(at(Math.round(r / 2), Math.round(r / 2)), fill.color), tag + ": " + at(r / 2, r / 2))
            verify(near(at(r + 2, 1), fill.color), tag)
            verify(near(at(1, r + 2), fill.color), tag)
            // On the arc, where it crosses the diagonal: neither colour, a blend.
            const onArc = Math.floor(r - r / Math.SQRT2)
            const blend = at(onArc, onArc)
            verify(!near(blend, fill.color) && !near(blend, background), tag + ": arc pixel " + blend)
        }
        verify(near(fixture.pixel(image, 240, 240), fill.color))
        fill.destroy()
    }
}
