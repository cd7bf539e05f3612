import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The permissions window's player drawn through OpenGL: its rounded corners.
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
        verify(waitForRendering(permissionsWindow.contentItem))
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
