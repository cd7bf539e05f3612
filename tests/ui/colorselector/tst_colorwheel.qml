import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.annotations
import com.orvendale.components

// The colour wheel over black in a window of its own, with a host that writes every pick back as the
// editor's colour selector does and records what the wheel reports, in order.
Item {
    id: page
    width: 100
    height: 100

    Window {
        id: win
        width: 400
        height: 300
        visible: true
        color: "black"

        Rectangle {
            id: backdrop
            anchors.fill: parent
            color: "black"
        }
    }

    QtObject {
        id: host
        property var log: []
        property var colours: []
        property var positions: []
        property var document: null

        function reset() {
            log = []
            colours = []
            positions = []
        }
    }

    Component {
        id: wheelComponent
        ToolColorSelectorWheel {
            id: wheel
            x: 40
            y: 40
            onWheelPressed: host.log = host.log.concat(["pressed"])
            onIsDraggingChanged: host.log = host.log.concat([isDragging ? "dragging" : "released"])
            onColorSelectedAtPosition: (colour, position) => {
                host.log = host.log.concat([position.x < 0 ? "hue" : "tone"])
                host.colours = host.colours.concat([colour])
                host.positions = host.positions.concat([position])
                wheel.selectedColor = colour
                if (position.x >= 0)
                    wheel.indicatorPosition = position
                if (host.document)
                    host.document.commandStack.updateDocumentProperty("backgroundColor", colour)
            }
        }
    }

    UiTestCase {
        name: "ColorWheel"
        when: windowShown

        property ToolColorSelectorWheel wheel: null

        function initTestCase() {
            compare(backdrop.GraphicsInfo.api, GraphicsInfo.OpenGL, "the wheel's shader draws only with OpenGL")
        }

        function init() {
            host.reset()
            wheel = createTemporaryObject(wheelComponent, win.contentItem)
            verify(wheel)
        }

        function cleanup() {
            Theme.uiScale = 1.0
            EditorSession.currentDocument = null
            host.document = null
            fixture.release()
        }

        function part(name: string): QtObject {
            const found = findChild(wheel, name)
            verify(found, name)
            return found
        }

        // The drawing surface alone: no backing discs, no needle, no dot.
        function surfaceOnly() {
            for (const name of ["backgroundBorder", "backgroundFront", "wheelCanvasBorder", "hueIndicator",
                                "colorIndicator"])
                part(name).visible = false
        }

        function grabSurface() {
            waitForRendering(wheel)
            const canvas = part("wheelCanvas")
            const image = grabImage(backdrop)
            return (x, y) => image.pixel(40 + canvas.x + x, 40 + canvas.y + y)
        }

        function near(actual, expected, tolerance, what) {
            for (const channel of ["r", "g", "b"])
                verify(Math.abs(actual[channel] - expected[channel]) <= tolerance,
                       what + ": " + actual + " against " + expected)
        }

        function premultiplied(colour) {
            return Qt.rgba(colour.r * colour.a, colour.g * colour.a, colour.b * colour.a, 1)
        }

        function circularDistance(a, b) {
            const d = Math.abs(a - b) % 1
            return Math.min(d, 1 - d)
        }

        function test_drawingEqualsSampling_data() {
            return [
                { tag: "red", hue: 0 },
                { tag: "green", hue: 0.33 },
                { tag: "violet", hue: 0.71 }
            ]
        }

        function test_drawingEqualsSampling(data) {
            surfaceOnly()
            wheel.selectedColor = Qt.hsla(data.hue, 1, 0.5, 1)
            const pixel = grabSurface()
            let opaque = 0
            let rim = 0
            for (let y = 0; y < 72; y += 5) {
                for (let x = 73; x < 144; x += 5) {
                    const sampled = wheel.getPixelColor(x + 0.5, y + 0.5)
                    if (sampled === null) {
                        near(pixel(x, y), Qt.rgba(0, 0, 0, 1), 1 / 255, "beyond the rim at " + x + ", " + y)
                        continue
                    }
                    near(pixel(x, y), premultiplied(sampled), 1 / 255, "at " + x + ", " + y)
                    opaque += sampled.a === 1 ? 1 : 0
                }
            }
            verify(opaque > 100, opaque + " opaque points")
            // Along the rim the coverage falls off: each pixel reads its colour times its alpha.
            for (let degrees = 272; degrees < 360; degrees += 3) {
                const a = degrees * Math.PI / 180
                const x = Math.floor(72 + 71 * Math.cos(a))
                const y = Math.floor(72 + 71 * Math.sin(a))
                const sampled = wheel.getPixelColor(x + 0.5, y + 0.5)
                if (sampled === null || sampled.a > 0.8 || sampled.a < 0.2)
                    continue
                ++rim
                near(pixel(x, y), premultiplied(sampled), 1 / 255, "rim at " + x + ", " + y)
            }
            verify(rim > 5, rim + " rim points")
            // The bottom row is drawn as grey.
            for (let x = 75; x < 140; x += 8) {
                const bottom = pixel(x, 71)
                verify(bottom.r + bottom.g + bottom.b > 0 || x > 135, "bottom row drawn at " + x)
                verify(Math.abs(bottom.r - bottom.g) <= 2 / 255 && Math.abs(bottom.g - bottom.b) <= 2 / 255,
                       "no hue on the bottom row at " + x + ": " + bottom)
            }
            // The column over the centre stays empty and yields no colour.
            for (let y = 5; y < 72; y += 6) {
                for (const x of [71, 72]) {
                    near(pixel(x, y), Qt.rgba(0, 0, 0, 1), 0, "centre gap at " + x + ", " + y)
                    compare(wheel.getPixelColor(x + 0.5, y + 0.5), null)
                }
            }
        }

        function test_hueArcFollowsTheAngle_data() {
            return [
                { tag: "start padding", degrees: 181, hue: 0 },
                { tag: "yellow side", degrees: 200, hue: -1 },
                { tag: "middle", degrees: 225, hue: -1 },
                { tag: "magenta side", degrees: 255, hue: -1 },
                { tag: "end padding", degrees: 267.4, hue: 0 }
            ]
        }

        function test_hueArcFollowsTheAngle(data) {
            surfaceOnly()
            const a = data.degrees * Math.PI / 180
            const x = Math.floor(72 + 60 * Math.cos(a))
            const y = Math.floor(72 + 60 * Math.sin(a))
            const colour = grabSurface()(x, y)
            const centreAngle = Math.atan2(y + 0.5 - 72, x + 0.5 - 72) * 180 / Math.PI + 360
            const expected = data.hue >= 0 ? data.hue : (centreAngle - 182) / 86
            verify(colour.hslSaturation > 0.5, "coloured: " + colour)
            verify(circularDistance(colour.hslHue, expected) < 0.015,
                   "hue " + colour.hslHue + " against " + expected + " at " + centreAngle + "°")
        }

        function test_opacityFadesPremultiplied() {
            surfaceOnly()
            wheel.selectedColor = Qt.hsla(0.6, 1, 0.5, 1)
            wheel.opacity = 0.5
            const sampled = wheel.getPixelColor(100.5, 30.5)
            compare(sampled.a, 1)
            near(grabSurface()(100, 30), Qt.rgba(sampled.r / 2, sampled.g / 2, sampled.b / 2, 1), 1.5 / 255,
                 "half of the colour")
        }

        function test_geometry_data() {
            return [
                { tag: "scale 1", scale: 1, wheel: [180, 90], surface: [18, 18, 144, 72], radii: [90, 89, 73],
                  dot: 17, tab: [3, 2] },
                { tag: "scale 1.5", scale: 1.5, wheel: [270, 135], surface: [27, 27, 216, 108],
                  radii: [135, 133.5, 110], dot: 26, tab: [5, 3] }
            ]
        }

        function test_geometry(data) {
            Theme.uiScale = data.scale
            compare([wheel.width, wheel.height], data.wheel)
            const canvas = part("wheelCanvas")
            compare([canvas.x, canvas.y, canvas.width, canvas.height], data.surface)
            compare([canvas.centerX, canvas.centerY, canvas.radius], [data.surface[2] / 2, data.surface[3],
                                                                       data.surface[2] / 2])
            fuzzyCompare(canvas.huePadding, 0.0349066, 1e-6)
            const discs = ["backgroundBorder", "backgroundFront", "wheelCanvasBorder"].map(part)
            compare(discs.map(d => d.radius), data.radii)
            const stops = discs.map(d => [String(d.topColor), d.middlePosition, String(d.middleColor),
                                          String(d.bottomColor)])
            compare(stops, [
                [String(Theme.colors.colorWheelHighlight), 0.72, String(Theme.colors.colorWheelBGBorder),
                 String(Theme.colors.colorWheelBGBorderSubtle)],
                [String(Theme.colors.colorWheelBG2), 0.61, String(Theme.colors.colorWheelBG1),
                 String(Theme.colors.colorWheelBG)],
                [String(Theme.colors.colorWheelBG), 0.72, String(Theme.colors.colorWheelBG1),
                 String(Theme.colors.accent)]
            ])
            compare(part("colorIndicator").width, data.dot)
            const needle = part("hueIndicator")
            compare([needle.topWidth, needle.topHeight], data.tab)
        }

        function test_sampleGridReadyOnce() {
            verify(wheel.hasEmittedReady)
        }

        function test_positionForColor_data() {
            return [
                { tag: "white", colour: "#FFFFFF", position: [74, 72] },
                { tag: "black", colour: "#000000", position: [144, 72] },
                { tag: "grey", colour: "#808080", y: 72 },
                { tag: "red", colour: "#FF0000" },
                { tag: "dark blue", colour: "#102060" },
                { tag: "pale cyan", colour: "#C0F0F0" },
                { tag: "light green", colour: Qt.hsla(0.33, 0.7, 0.8, 0.5) }
            ]
        }

        function test_positionForColor(data) {
            wheel.selectedColor = "#FF0000"
            const position = wheel.getPositionForColor(data.colour)
            verify(position !== null)
            if (data.position) {
                fuzzyCompare(position.x, data.position[0], 0.01)
                fuzzyCompare(position.y, data.position[1], 0.01)
            }
            if (data.y !== undefined)
                fuzzyCompare(position.y, data.y, 0.01)
            verify(position.x >= 74 - 0.01, "never in the left quarter: " + position.x)
            verify(Math.hypot(position.x - 72, position.y - 72) <= 72.01, "within the rim")
        }

        // The needle's centre on the arc for a hue, in wheel coordinates.
        function needleAt(hue) {
            const a = (182 + 86 * hue) * Math.PI / 180
            return [18 + 72 + 72 * Math.cos(a), 18 + 72 + 72 * Math.sin(a)]
        }

        function settledNeedle(hue) {
            const needle = part("hueIndicator")
            const expected = needleAt(hue)
            tryVerify(() => Math.abs(needle.x - expected[0]) < 0.01 && Math.abs(needle.y - expected[1]) < 0.01,
                      5000, "the needle at " + expected + ", not " + needle.x + ", " + needle.y)
            fuzzyCompare(needle.rotation, 182 + 86 * hue, 0.01)
        }

        function test_hueState_data() {
            return [
                { tag: "grey keeps the hue", before: 180, assigned: "#808080", hue: 0.5 },
                { tag: "white keeps the hue", before: 180, assigned: "#FFFFFF", hue: 0.5 },
                { tag: "black keeps the hue", before: 180, assigned: "#000000", hue: 0.5 },
                { tag: "a new hue", before: 180, assigned: Qt.hsla(0.25, 0.8, 0.4, 1), hue: 90 / 360 },
                { tag: "red across the wrap", lastKnownHue: 0.999, assigned: "#FF0000", hue: 0.999 },
                { tag: "a reddish pink across the wrap", lastKnownHue: 0.999, assigned: Qt.hsla(359 / 360, 1, 0.6, 1),
                  hue: 359 / 360 },
                { tag: "orange after magenta", lastKnownHue: 0.95, assigned: Qt.hsla(30 / 360, 1, 0.5, 1),
                  hue: 30 / 360 },
                { tag: "orange after the top end", lastKnownHue: 0.999, assigned: Qt.hsla(30 / 360, 1, 0.5, 1),
                  hue: 30 / 360 }
            ]
        }

        function test_hueState(data) {
            if (data.before !== undefined) {
                wheel.selectedColor = Qt.hsla(data.before / 360, 1, 0.5, 1)
            } else {
                wheel.selectedColor = "#808080"
                wheel.lastKnownHue = data.lastKnownHue
            }
            wheel.selectedColor = data.assigned
            fuzzyCompare(wheel.lastKnownHue, data.hue, 1e-6)
            fuzzyCompare(wheel.selectedHue, data.hue, 1e-6)
            fuzzyCompare(part("wheelCanvas").selectedHue, data.hue, 1e-6)
            settledNeedle(data.hue)
        }

        function test_creationTakesTheColourHue() {
            const seeded = createTemporaryObject(wheelComponent, win.contentItem,
                                                 { selectedColor: Qt.hsla(0.75, 0.6, 0.5, 1) })
            fuzzyCompare(seeded.lastKnownHue, 0.75, 1e-6)
            const grey = createTemporaryObject(wheelComponent, win.contentItem, { selectedColor: "#404040" })
            compare(grey.lastKnownHue, 0)
        }

        function test_rightQuarterFollowsTheNewHue() {
            surfaceOnly()
            wheel.selectedColor = Qt.hsla(300 / 360, 1, 0.5, 1)
            wheel.lastKnownHue = 0.95
            wheel.selectedColor = Qt.hsla(30 / 360, 1, 0.5, 1)
            const top = grabSurface()(76, 5)
            fuzzyCompare(top.hslHue, 30 / 360, 0.01)
            const dot = wheel.getPositionForColor(wheel.selectedColor)
            fuzzyCompare(wheel.getPixelColor(dot.x, dot.y).hslHue, 30 / 360, 0.01)
        }

        function test_needleColours() {
            wheel.selectedColor = Qt.hsla(0.5, 1, 0.5, 1)
            settledNeedle(0.5)
            fuzzyCompare(part("hueIndicator").x, 39.09, 0.01)
            fuzzyCompare(part("hueIndicator").y, 39.09, 0.01)
            verify(Qt.colorEqual(part("hueIndicatorLight").fillColor, ColorUtil.fromHsl(180, 100, 85, 100)))
            verify(Qt.colorEqual(part("hueIndicatorDark").fillColor, ColorUtil.fromHsl(180, 100, 25, 100)))
        }

        function test_dotIsOpaque() {
            wheel.selectedColor = Qt.rgba(0.2, 0.4, 0.9, 0.3)
            const dot = part("colorIndicator")
            verify(Qt.colorEqual(dot.color, Qt.rgba(0.2, 0.4, 0.9, 1)), "opaque: " + dot.color)
            verify(!dot.showAlpha)
        }

        function test_indicatorsAnimateOnlyWhenIdle() {
            wheel.selectedColor = Qt.hsla(0.2, 1, 0.5, 1)
            wheel.indicatorPosition = Qt.point(100, 40)
            settledNeedle(0.2)
            const dot = part("colorIndicator")
            tryCompare(dot, "x", 18 + 100 - dot.width / 2)
            // From outside: both glide.
            wheel.selectedColor = Qt.hsla(0.6, 1, 0.5, 1)
            wheel.indicatorPosition = Qt.point(120, 30)
            verify(Math.abs(part("hueIndicator").x - needleAt(0.6)[0]) > 1, "the needle glides")
            verify(Math.abs(dot.x - (18 + 120 - dot.width / 2)) > 1, "the dot glides")
            settledNeedle(0.6)
            // In a gesture: both follow at once.
            mousePress(wheel, 40, 50)
            mouseMove(wheel, 30, 60)
            compare(wheel.activeQuarter, 0)
            const expected = needleAt(wheel.lastKnownHue)
            fuzzyCompare(part("hueIndicator").x, expected[0], 0.01)
            fuzzyCompare(part("hueIndicator").y, expected[1], 0.01)
            mouseRelease(wheel, 30, 60)
            mousePress(wheel, 130, 60)
            mouseMove(wheel, 120, 40)
            compare(wheel.activeQuarter, 1)
            compare(dot.x, 18 + host.positions[host.positions.length - 1].x - dot.width / 2)
            mouseRelease(wheel, 120, 40)
        }

        function positionIs(position, x, y) {
            return Math.abs(position.x - x) < 0.01 && Math.abs(position.y - y) < 0.01
        }

        // Each row: a start colour, a path in wheel coordinates (press, moves, release), the quarter each
        // step leaves active, the kinds of pick in order, and a check of what came out.
        function test_gestures_data() {
            const redAlpha = Qt.rgba(1, 0, 0, 0.6)
            return [
                { tag: "tone click", colour: redAlpha, path: [[130, 60]], quarters: [1],
                  picks: ["tone"],
                  check: (t, w) => t.verify(t.positionIs(host.positions[0], 112, 42)) },
                { tag: "hue gesture stays with the hue quarter", colour: redAlpha,
                  path: [[50, 60], [90, 40], [130, 60], [150, 40]], quarters: [0, 0, 0, 0],
                  picks: ["hue", "hue", "hue"],
                  check: (t, w) => t.fuzzyCompare(host.colours[2].hslHue * 360, 359.64, 0.3) },
                { tag: "tone gesture stays with the tone quarter", colour: redAlpha,
                  path: [[130, 60], [60, 50], [30, 70]], quarters: [1, 1, 1], picks: ["tone", "tone"],
                  check: (t, w) => t.verify(t.positionIs(host.positions[1], 74, 52)) },
                { tag: "corner press is unlocked", colour: redAlpha,
                  path: [[2, 2], [4, 4], [50, 60], [130, 60], [50, 60]], quarters: [-1, -1, -1, -1, -1],
                  picks: ["hue", "tone", "hue"], check: () => {} },
                { tag: "centre gap press is unlocked", colour: redAlpha,
                  path: [[90, 50], [50, 60], [130, 60]], quarters: [-1, -1, -1], picks: ["hue", "tone"],
                  check: () => {} },
                { tag: "band on the left picks hues", colour: redAlpha,
                  path: [[12, 60], [130, 60]], quarters: [0, 0], picks: ["hue"], check: () => {} },
                { tag: "band on the right is unlocked", colour: redAlpha,
                  path: [[170, 60], [175, 50], [130, 60]], quarters: [-1, -1, -1], picks: ["tone"],
                  check: () => {} },
                { tag: "hue drag past the top end", colour: redAlpha,
                  path: [[50, 60], [120, 20]], quarters: [0, 0], picks: ["hue"],
                  check: (t, w) => t.fuzzyCompare(host.colours[0].hslHue * 360, 359.64, 0.3) },
                { tag: "hue drag past the left end", colour: Qt.hsla(0.5, 1, 0.5, 0.6),
                  path: [[50, 60], [20, 100]], quarters: [0, 0], picks: ["hue"],
                  check: (t, w) => {
                      t.compare(w.lastKnownHue, 0)
                      t.near(host.colours[0], Qt.rgba(1, 0, 0, 1), 1 / 255, "red")
                  } },
                { tag: "hue click on a grey", colour: Qt.rgba(0.5, 0.5, 0.5, 0.6),
                  path: [[50, 60]], quarters: [0], picks: ["hue"],
                  check: (t, w) => t.near(host.colours[0], Qt.rgba(0.5, 0.5, 0.5, 1), 1 / 255, "the grey") },
                { tag: "hue click rounds to whole percent", colour: Qt.hsla(0, 0.634, 0.427, 0.6),
                  path: [[50, 60]], quarters: [0], picks: ["hue"],
                  check: (t, w) => {
                      t.fuzzyCompare(host.colours[0].hslSaturation, 0.63, 0.004)
                      t.fuzzyCompare(host.colours[0].hslLightness, 0.43, 0.004)
                  } },
                { tag: "tone drag slides along the rim", colour: redAlpha,
                  path: [[130, 60], [200, 40]], quarters: [1, 1], picks: ["tone"],
                  check: (t, w) => {
                      const p = host.positions[0]
                      t.fuzzyCompare(Math.hypot(p.x - 72, p.y - 72), 70, 0.01)
                  } },
                { tag: "tone drag slides along the bottom", colour: redAlpha,
                  path: [[130, 60], [130, 140]], quarters: [1, 1], picks: ["tone"],
                  check: (t, w) => t.verify(t.positionIs(host.positions[0], 112, 71)) },
                { tag: "ending by the bottom-left corner gives white", colour: redAlpha,
                  path: [[130, 60], [93, 89]], quarters: [1, 1], picks: ["tone"],
                  check: (t, w) => {
                      t.near(host.colours[0], Qt.rgba(1, 1, 1, 1), 0, "white")
                      t.verify(t.positionIs(host.positions[0], 74, 72))
                      t.compare([t.part("colorIndicator").x, t.part("colorIndicator").y],
                                [18 + 74 - 8.5, 18 + 72 - 8.5])
                  } },
                { tag: "ending by the bottom-right corner gives black", colour: redAlpha,
                  path: [[130, 60], [165, 95]], quarters: [1, 1], picks: ["tone"],
                  check: (t, w) => {
                      t.near(host.colours[0], Qt.rgba(0, 0, 0, 1), 0, "black")
                      t.verify(t.positionIs(host.positions[0], 144, 72))
                  } }
            ]
        }

        function test_gestures(data) {
            wheel.selectedColor = data.colour
            const alpha = wheel.selectedColor.a
            const path = data.path
            const last = path[path.length - 1]
            mousePress(wheel, path[0][0], path[0][1])
            compare(host.log[0], "pressed", "the press is announced first")
            const quarters = [wheel.activeQuarter]
            for (let i = 1; i < path.length; ++i) {
                mouseMove(wheel, path[i][0], path[i][1])
                quarters.push(wheel.activeQuarter)
            }
            compare(quarters, data.quarters)
            verify(wheel.isDragging)
            mouseRelease(wheel, last[0], last[1])
            compare(wheel.activeQuarter, -1)
            verify(!wheel.isDragging)
            const released = host.log.indexOf("released")
            compare(host.log.slice(2).filter(entry => entry !== "released"), data.picks)
            if (path.length === 1)
                compare(released, 2, "a click picks after the gesture has ended")
            else
                compare(released, host.log.length - 1, "a drag picks nothing at release")
            for (const colour of host.colours)
                fuzzyCompare(colour.a, alpha, 1 / 255)
            data.check(this, wheel)
        }

        function test_releaseEndsTheDragSession() {
            host.document = fixture.newDocument()
            EditorSession.currentDocument = host.document
            for (const target of [[120, 40], [140, 70]]) {
                mousePress(wheel, 130, 60)
                mouseMove(wheel, (130 + target[0]) / 2, (60 + target[1]) / 2)
                mouseMove(wheel, target[0], target[1])
                mouseRelease(wheel, target[0], target[1])
            }
            compare(fixture.undoTexts(host.document).length, 2, "two drags, two undo steps")
        }
    }
}
