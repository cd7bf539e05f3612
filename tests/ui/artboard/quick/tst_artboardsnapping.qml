import QtQuick
import QtTest
import com.orvendale.annotations
import com.orvendale.components
import com.orvendale.platform

// Edge snapping of crop moves and resizes, centre snapping of a reposition, and the snap colour of the
// crop's edges once the host has applied an update.
Item {
    id: root
    width: 1200
    height: 800

    ArtboardTestCase {
        name: "ArtboardSnapping"

        readonly property var handles: ({ None: 0, NorthWest: 1, North: 2, NorthEast: 3, East: 4, SouthEast: 5,
                                          South: 6, SouthWest: 7, West: 8, Floating: 9, Move: -1 })

        function initTestCase() {
            queryGpu()
        }

        function guidedOverlay(vertical, horizontal) {
            const host = pinnedHost(Qt.rect(0, 0, 100, 100))
            host.snapGuides = { vertical: vertical, horizontal: horizontal }
            return host.overlay
        }

        function test_thresholdFollowsTheZoom_data() {
            return [
                { tag: "1", zoom: 1, threshold: 8 },
                { tag: "1.5", zoom: 1.5, threshold: 5 },
                { tag: "3", zoom: 3, threshold: 2 },
                { tag: "0.5", zoom: 0.5, threshold: 16 },
                { tag: "0.3", zoom: 0.3, threshold: 26 }
            ]
        }

        function test_thresholdFollowsTheZoom(data) {
            const overlay = guidedOverlay([], [])
            Theme.uiScale = 1.5
            EditorSession.viewport.zoom = data.zoom
            compare(overlay.snapThreshold, data.threshold)
        }

        function test_snapping_data() {
            return [
                { tag: "zoom 3: 1.9 away snaps", zoom: 3, handle: handles.West, vertical: [100], horizontal: [],
                  bounds: Qt.rect(101.9, 50, 200, 100), expected: Qt.rect(100, 50, 201.9, 100), activeV: [100],
                  activeH: [] },
                { tag: "zoom 3: 2 away does not", zoom: 3, handle: handles.West, vertical: [100], horizontal: [],
                  bounds: Qt.rect(102, 50, 200, 100), expected: Qt.rect(102, 50, 200, 100), activeV: [],
                  activeH: [] },
                { tag: "8 away does not at zoom 1", zoom: 1, handle: handles.West, vertical: [100], horizontal: [],
                  bounds: Qt.rect(108, 50, 200, 100), expected: Qt.rect(108, 50, 200, 100), activeV: [],
                  activeH: [] },
                { tag: "the first guide in list order wins", zoom: 1, handle: handles.West, vertical: [100, 104],
                  horizontal: [], bounds: Qt.rect(103, 50, 200, 100), expected: Qt.rect(100, 50, 203, 100),
                  activeV: [100], activeH: [] },
                { tag: "move: left before right", zoom: 1, handle: handles.Move, vertical: [100, 290],
                  horizontal: [], bounds: Qt.rect(95, 50, 200, 100), expected: Qt.rect(100, 50, 200, 100),
                  activeV: [100], activeH: [] },
                { tag: "move: right when the left finds nothing", zoom: 1, handle: handles.Move, vertical: [255],
                  horizontal: [], bounds: Qt.rect(50, 50, 200, 100), expected: Qt.rect(55, 50, 200, 100),
                  activeV: [255], activeH: [] },
                { tag: "move: top before bottom", zoom: 1, handle: handles.Move, vertical: [],
                  horizontal: [45, 152], bounds: Qt.rect(0, 50, 200, 100), expected: Qt.rect(0, 45, 200, 100),
                  activeV: [], activeH: [45] },
                { tag: "move: bottom when the top finds nothing", zoom: 1, handle: handles.Move, vertical: [],
                  horizontal: [155], bounds: Qt.rect(0, 50, 200, 100), expected: Qt.rect(0, 55, 200, 100),
                  activeV: [], activeH: [155] },
                { tag: "move: both axes", zoom: 1, handle: handles.Move, vertical: [98], horizontal: [153],
                  bounds: Qt.rect(95, 50, 200, 100), expected: Qt.rect(98, 53, 200, 100), activeV: [98],
                  activeH: [153] },
                { tag: "west resize keeps the right edge", zoom: 1, handle: handles.West, vertical: [100],
                  horizontal: [], bounds: Qt.rect(95, 50, 200, 100), expected: Qt.rect(100, 50, 195, 100),
                  activeV: [100], activeH: [] },
                { tag: "east resize", zoom: 1, handle: handles.East, vertical: [300], horizontal: [],
                  bounds: Qt.rect(95, 50, 200, 100), expected: Qt.rect(95, 50, 205, 100), activeV: [300],
                  activeH: [] },
                { tag: "east resize leaves the left edge", zoom: 1, handle: handles.East, vertical: [97],
                  horizontal: [], bounds: Qt.rect(95, 50, 200, 100), expected: Qt.rect(95, 50, 200, 100),
                  activeV: [], activeH: [] },
                { tag: "north resize", zoom: 1, handle: handles.North, vertical: [95], horizontal: [46, 150],
                  bounds: Qt.rect(95, 50, 200, 100), expected: Qt.rect(95, 46, 200, 104), activeV: [],
                  activeH: [46] },
                { tag: "south-west resize", zoom: 1, handle: handles.SouthWest, vertical: [90], horizontal: [147],
                  bounds: Qt.rect(95, 50, 200, 100), expected: Qt.rect(90, 50, 205, 97), activeV: [90],
                  activeH: [147] },
                { tag: "north-east resize", zoom: 1, handle: handles.NorthEast, vertical: [299], horizontal: [52],
                  bounds: Qt.rect(95, 50, 200, 100), expected: Qt.rect(95, 52, 204, 98), activeV: [299],
                  activeH: [52] },
                { tag: "a one-pixel crop pulled past its right edge", zoom: 1, handle: handles.West,
                  vertical: [105], horizontal: [], bounds: Qt.rect(100, 50, 1, 100),
                  expected: Qt.rect(105, 50, -4, 100), activeV: [105], activeH: [] },
                { tag: "none snaps nothing", zoom: 1, handle: handles.None, vertical: [100], horizontal: [50],
                  bounds: Qt.rect(101, 51, 200, 100), expected: Qt.rect(101, 51, 200, 100), activeV: [],
                  activeH: [] },
                { tag: "floating snaps nothing", zoom: 1, handle: handles.Floating, vertical: [100],
                  horizontal: [50], bounds: Qt.rect(101, 51, 200, 100), expected: Qt.rect(101, 51, 200, 100),
                  activeV: [], activeH: [] }
            ]
        }

        function test_snapping(data) {
            const overlay = guidedOverlay(data.vertical, data.horizontal)
            overlay.activeSnapGuides = { vertical: [1], horizontal: [2] }
            EditorSession.viewport.zoom = data.zoom
            compareRect(overlay.applySnapping(data.bounds, data.handle), data.expected)
            compare(overlay.activeSnapGuides.vertical, data.activeV)
            compare(overlay.activeSnapGuides.horizontal, data.activeH)
        }

        function test_missingGuides_data() {
            return [
                { tag: "no guides", guides: null },
                { tag: "no lists", guides: {} }
            ]
        }

        function test_missingGuides(data) {
            const host = pinnedHost(Qt.rect(0, 0, 100, 100))
            host.snapGuides = data.guides
            compareRect(host.overlay.applySnapping(Qt.rect(1, 2, 30, 40), handles.Move), Qt.rect(1, 2, 30, 40))
            compare(host.overlay.activeSnapGuides, { vertical: [], horizontal: [] })
        }

        function test_snappingSwitchedOff() {
            const overlay = guidedOverlay([100], [50])
            overlay.activeSnapGuides = { vertical: [100], horizontal: [] }
            SettingsManager.snapToEdges = false
            verify(!overlay.snappingEnabled)
            compareRect(overlay.applySnapping(Qt.rect(101, 51, 200, 100), handles.Move), Qt.rect(101, 51, 200, 100))
            compare(overlay.activeSnapGuides, { vertical: [], horizontal: [] })
            SettingsManager.snapToEdges = true
            verify(overlay.snappingEnabled)
        }

        function test_activeGuidesAreReplaced() {
            const overlay = guidedOverlay([100], [])
            const before = overlay.activeSnapGuides
            overlay.applySnapping(Qt.rect(101, 0, 10, 10), handles.West)
            verify(overlay.activeSnapGuides !== before)
            compare(before, { vertical: [], horizontal: [] })
            overlay.clearActiveSnapGuides()
            compare(overlay.activeSnapGuides, { vertical: [], horizontal: [] })
        }

        function test_centreSnapping_data() {
            return [
                { tag: "both axes", moving: Qt.rect(453, 350, 100, 100), target: Qt.rect(400, 298, 200, 200),
                  expected: Qt.rect(450, 348, 100, 100), activeV: [500], activeH: [398] },
                { tag: "only x", moving: Qt.rect(453, 350, 100, 100), target: Qt.rect(400, 320, 200, 200),
                  expected: Qt.rect(450, 350, 100, 100), activeV: [500], activeH: [] },
                { tag: "8 away does not", moving: Qt.rect(458, 350, 100, 100), target: Qt.rect(400, 320, 200, 200),
                  expected: Qt.rect(458, 350, 100, 100), activeV: [], activeH: [] }
            ]
        }

        // Neither the guides nor the setting take part.
        function test_centreSnapping(data) {
            const overlay = guidedOverlay([], [])
            SettingsManager.snapToEdges = false
            compareRect(overlay.applyRepositionSnapping(data.moving, data.target), data.expected)
            compare(overlay.activeSnapGuides.vertical, data.activeV)
            compare(overlay.activeSnapGuides.horizontal, data.activeH)
        }

        // A south-east resize whose right edge snapped to 300: once the host has applied it, only the right
        // edge takes the snap colour; the bottom edge ended off its guide. The release clears it.
        function test_edgeColoursAfterTheHostApplied() {
            const host = makeHost()
            host.open(Qt.rect(0, 0, 400, 300), 1)
            host.snapGuides = { vertical: [0, 300], horizontal: [0, 240] }
            const overlay = host.overlay
            const accent = Theme.colors.accent
            const snap = Theme.colors.snapGuide
            overlay.activeHandle = handles.SouthEast
            overlay.dragOriginalBounds = overlay._rect(overlay.dimensions)
            const snapped = overlay.applySnapping(Qt.rect(0, 0, 297, 236), handles.SouthEast)
            compareRect(snapped, Qt.rect(0, 0, 300, 240))
            // A later constraint of the same update moves the bottom edge 10 pixels off its guide.
            overlay.boundsDragged(Qt.rect(0, 0, 300, 250))
            compare(overlay.dimensions, Qt.rect(0, 0, 300, 250))
            compare(overlay.rightStrokeColor, snap)
            compare(overlay.bottomStrokeColor, accent)
            compare(overlay.leftStrokeColor, accent, "the left edge sits on a guide but does not move")
            compare(overlay.topStrokeColor, accent)
            verify(overlay.isRightSnapping)

            overlay.clearActiveSnapGuides()
            overlay.activeHandle = handles.None
            compare(overlay.rightStrokeColor, accent)
            verify(!overlay.isRightSnapping)
        }

        function test_edgeTest_data() {
            return [
                { tag: "no guides", guides: [], edge: 100, snapping: false },
                { tag: "missing", guides: undefined, edge: 100, snapping: false },
                { tag: "within", guides: [50, 107.5], edge: 100, snapping: true },
                { tag: "at the threshold", guides: [108], edge: 100, snapping: false }
            ]
        }

        function test_edgeTest(data) {
            compare(guidedOverlay([], []).isEdgeSnapping(data.edge, data.guides), data.snapping)
        }
    }
}
