import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The tool popover in a window of its own, 400 x 300 at a UI scale of 1: gap and tail height 6, tail width
// 12, padding and window margin 8. A content box of 100 x 50 makes the popover 116 x 66.
Item {
    id: page
    width: 100
    height: 100

    Window {
        id: win
        width: 400
        height: 300
        visible: true

        Rectangle {
            id: anchorA
            x: 180
            y: 140
            width: 40
            height: 20
            color: "gray"
        }

        Rectangle {
            id: anchorB
            x: 60
            y: 200
            width: 40
            height: 20
            color: "gray"
        }

        // Follows the window's width and the UI scale, for the re-capture checks.
        Rectangle {
            id: centredAnchor
            anchors.horizontalCenter: parent.horizontalCenter
            y: Theme.s(140)
            width: 40
            height: 20
        }
    }

    // A consumer that keeps its own open flag, as the colour selector does.
    QtObject {
        id: consumer
        property bool open: false
    }

    Component {
        id: popoverComponent
        ToolPopover {
            id: popover
            property real boxWidth: 100
            property real boxHeight: 50

            Rectangle {
                objectName: "box"
                width: popover.boxWidth
                height: popover.boxHeight
                color: "orange"
            }
        }
    }

    Component {
        id: flaggedPopoverComponent
        ToolPopover {
            anchorItem: anchorA
            visible: consumer.open
            onClosed: consumer.open = false

            Rectangle { width: 100; height: 50 }
        }
    }

    Component {
        id: nestedComponent
        ToolPopover {
            id: outer
            property alias inner: innerPopover
            anchorItem: anchorA

            Rectangle {
                width: 100
                height: 50

                Rectangle {
                    id: innerAnchor
                    x: 40
                    y: 30
                    width: 20
                    height: 10
                    color: "blue"
                }

                ToolPopover {
                    id: innerPopover
                    anchorItem: innerAnchor

                    Rectangle { width: 40; height: 20 }
                }
            }
        }
    }

    UiTestCase {
        name: "ToolPopover"
        when: windowShown

        function cleanup() {
            anchorA.x = 180
            anchorA.y = 140
            Theme.setUiScale(1.0)
            win.width = 400
            win.height = 300
            consumer.open = false
            tryCompare(win.contentItem, "width", 400)
        }

        function opened(component, props) {
            const popover = createTemporaryObject(component, win.contentItem, props)
            verify(popover)
            popover.open()
            tryCompare(popover, "opened", true)
            return popover
        }

        function tailOf(popover) {
            return findChild(popover.background, "popoverTail")
        }

        function test_placement_data() {
            const above = ToolPopover.Placement.Above
            const below = ToolPopover.Placement.Below
            return [
                { tag: "default above a centred button", anchor: anchorA, props: {},
                  side: above, x: 142, y: 68, tailX: 52, tailY: 65, rotation: 0 },
                { tag: "unconstrained near an edge is not moved", anchor: anchorA,
                  anchorAt: [0, 140], props: {}, side: above, x: -38, y: 68, tailX: 52, tailY: 65, rotation: 0 },
                { tag: "unconstrained below", anchor: anchorA, props: { placement: below },
                  side: below, x: 142, y: 166, tailX: 52, tailY: -5, rotation: 180 },
                { tag: "constrained above without room opens below", anchor: anchorA, anchorAt: [180, 30],
                  props: { constrainToWindow: true }, side: below, x: 142, y: 56, tailX: 52, tailY: -5, rotation: 180 },
                { tag: "constrained below without room opens above", anchor: anchorA, anchorAt: [180, 250],
                  props: { constrainToWindow: true, placement: below },
                  side: above, x: 142, y: 178, tailX: 52, tailY: 65, rotation: 0 },
                { tag: "taller than both rooms, equal rooms: requested side, clamped", anchor: anchorA,
                  props: { constrainToWindow: true, boxHeight: 200 }, side: above, x: 142, y: 8, tailX: 52,
                  tailY: 215, rotation: 0 },
                { tag: "taller than both rooms, more room below", anchor: anchorA, anchorAt: [180, 100],
                  props: { constrainToWindow: true, boxHeight: 200 }, side: below, x: 142, y: 76, tailX: 52,
                  tailY: -5, rotation: 180 },
                { tag: "taller than both rooms, requested below, more room above", anchor: anchorA,
                  anchorAt: [180, 200], props: { constrainToWindow: true, boxHeight: 200, placement: below },
                  side: above, x: 142, y: 8, tailX: 52, tailY: 215, rotation: 0 },
                { tag: "pushed right by the left edge, tail on the anchor", anchor: anchorA, anchorAt: [10, 140],
                  props: { constrainToWindow: true }, side: above, x: 8, y: 68, tailX: 16, tailY: 65, rotation: 0 },
                { tag: "pushed left by the right edge, tail held off the end", anchor: anchorA,
                  anchorAt: [360, 140], props: { constrainToWindow: true }, side: above, x: 276, y: 68, tailX: 96,
                  tailY: 65, rotation: 0 },
                { tag: "no anchor", anchor: null, props: {}, side: above, x: 0, y: 0, tailX: 52, tailY: 65,
                  rotation: 0 },
                { tag: "no anchor, constrained", anchor: null, props: { constrainToWindow: true }, side: above,
                  x: 8, y: 8, tailX: 8, tailY: 65, rotation: 0 }
            ]
        }

        function test_placement(data) {
            if (data.anchorAt) {
                anchorA.x = data.anchorAt[0]
                anchorA.y = data.anchorAt[1]
            }
            const props = Object.assign({ anchorItem: data.anchor }, data.props)
            const popover = opened(popoverComponent, props)
            const tail = tailOf(popover)
            verify(tail)
            compare(popover.effectivePlacement, data.side)
            compare(popover.width, 116)
            compare(popover.x, data.x)
            compare(popover.y, data.y)
            compare(tail.x, data.tailX)
            compare(tail.y, data.tailY)
            compare(tail.rotation, data.rotation)
            compare(tail.width, 12)
            compare(tail.height, 6)
        }

        function test_tailTipPointsAtTheAnchor_data() {
            return [
                { tag: "above", anchorAt: [180, 140], placement: ToolPopover.Placement.Above },
                { tag: "below", anchorAt: [180, 140], placement: ToolPopover.Placement.Below },
                { tag: "pushed by the left edge", anchorAt: [10, 140], placement: ToolPopover.Placement.Above },
                { tag: "flipped below", anchorAt: [180, 30], placement: ToolPopover.Placement.Above }
            ]
        }

        // The tip ends on the anchor's centre line, 1 px short of its edge.
        function test_tailTipPointsAtTheAnchor(data) {
            anchorA.x = data.anchorAt[0]
            anchorA.y = data.anchorAt[1]
            const popover = opened(popoverComponent, { anchorItem: anchorA, placement: data.placement,
                                                       constrainToWindow: true })
            const tail = tailOf(popover)
            const tip = tail.mapToItem(anchorA, tail.width / 2, tail.height)
            compare(tip.x, anchorA.width / 2)
            compare(tip.y, popover.effectivePlacement === ToolPopover.Placement.Above ? -1 : anchorA.height + 1)
        }

        function test_contentGrowingWhileOpenRecentresAndGrowsUpward() {
            const popover = opened(popoverComponent, { anchorItem: anchorA })
            const bottom = popover.y + popover.height
            popover.boxWidth = 200
            popover.boxHeight = 120
            compare(popover.width, 216)
            compare(popover.x, 200 - 108)
            compare(popover.y + popover.height, bottom)
            compare(bottom, anchorA.y - 6)
        }

        function test_windowResizeReplacesOnlyWhileOpen() {
            const popover = createTemporaryObject(popoverComponent, win.contentItem, { anchorItem: centredAnchor })
            compare(popover._anchorX, 200)
            win.width = 500
            tryCompare(centredAnchor, "x", 230)
            wait(50)
            compare(popover._anchorX, 200)
            popover.open()
            tryCompare(popover, "opened", true)
            compare(popover._anchorX, 250)
            compare(popover.x, 250 - 58)
            win.width = 600
            tryCompare(popover, "_anchorX", 300)
            compare(popover.x, 300 - 58)
        }

        function test_uiScaleChangeReplacesOnlyWhileOpen() {
            const popover = createTemporaryObject(popoverComponent, win.contentItem, { anchorItem: centredAnchor })
            compare(popover._anchorY, 140)
            Theme.setUiScale(1.5)
            compare(centredAnchor.y, 210)
            wait(50)
            compare(popover._anchorY, 140)
            popover.open()
            tryCompare(popover, "opened", true)
            compare(popover._anchorY, 210)
            Theme.setUiScale(1.0)
            tryCompare(popover, "_anchorY", 140)
            compare(popover.y + popover.height, 140 - 6)
        }

        function test_anAnchorThatMovesInAnUnchangedWindowIsNotFollowed() {
            const popover = opened(popoverComponent, { anchorItem: anchorA })
            anchorA.x = 100
            wait(50)
            compare(popover.x, 142)
            popover.close()
            tryCompare(popover, "visible", false)
            popover.open()
            tryCompare(popover, "opened", true)
            compare(popover.x, 120 - 58)
        }

        function test_newAnchorMovesItAtOnce() {
            const popover = opened(popoverComponent, { anchorItem: anchorA })
            compare(popover.x, 142)
            popover.anchorItem = anchorB
            compare(popover.x, 80 - 58)
            compare(popover.y, 200 - 66 - 6)
        }

        function test_pressOutsideClosesAndTheConsumersFlagFollows() {
            const popover = createTemporaryObject(flaggedPopoverComponent, win.contentItem)
            for (let round = 0; round < 2; ++round) {
                consumer.open = true
                tryCompare(popover, "opened", true)
                mouseClick(win.contentItem, 20, 280)
                tryCompare(consumer, "open", false)
                tryCompare(popover, "visible", false)
            }
        }

        function test_pressInsideKeepsItOpen() {
            const popover = opened(popoverComponent, { anchorItem: anchorA })
            mouseClick(win.contentItem, 200, 100)
            wait(50)
            verify(popover.opened)
        }

        function test_escapeClosesAFocusedPopover() {
            win.requestActivate()
            tryCompare(win, "active", true)
            const popover = opened(popoverComponent, { anchorItem: anchorA, focus: true })
            tryVerify(() => popover.activeFocus)
            keyClick(Qt.Key_Escape)
            tryCompare(popover, "visible", false)
        }

        function test_popoverTakesNoFocusOfItsOwn() {
            const popover = opened(popoverComponent, { anchorItem: anchorA })
            verify(!popover.focus)
            verify(!popover.modal)
            verify(!popover.dim)
        }

        // The outer popover spans (142, 68) to (258, 134); the inner one, above its anchor at (190, 106),
        // spans (172, 64) to (228, 100).
        function test_nestedPopoversCloseLastOpenedFirst() {
            const outer = opened(nestedComponent)
            const inner = outer.inner
            inner.open()
            tryCompare(inner, "opened", true)
            compare(inner.x, 172)
            compare(inner.y, 64)
            mouseClick(win.contentItem, 200, 80)
            wait(50)
            verify(inner.opened)
            verify(outer.opened)
            mouseClick(win.contentItem, 150, 120)
            tryCompare(inner, "visible", false)
            wait(50)
            verify(outer.opened)
        }
    }
}
