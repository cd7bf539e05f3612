import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The options panel's shape on the GPU: the gradient effect over the body and the corner pieces, the body's
// rounded bottom, and the shapes' own colours without the effect.
Item {
    id: page
    width: 260
    height: 120

    Rectangle {
        id: stage
        anchors.fill: parent
        color: "white"
    }

    Gradient {
        id: redToBlue
        GradientStop { position: 0; color: "red" }
        GradientStop { position: 1; color: "blue" }
    }

    Component {
        id: shapeComponent
        ToolOptionsPanelBackground {
            x: 20
            y: 20
            width: 200
            height: 60
        }
    }

    UiTestCase {
        name: "ToolOptionsPanelBackground"
        when: windowShown

        function initTestCase() {
            compare(stage.GraphicsInfo.api, GraphicsInfo.OpenGL, "the gradient effect draws only with OpenGL")
        }

        function cleanup() {
            stage.color = "white"
            redToBlue.stops[0].color = "red"
        }

        // The red-to-blue gradient at the centre of a row of the 60 px tall shape.
        function gradientAt(row) {
            const t = (row + 0.5) / 60
            return Qt.rgba(1 - t, 0, t, 1)
        }

        function near(actual, expected) {
            const want = Qt.color(expected)
            const tolerance = 0.06
            return Math.abs(actual.r - want.r) <= tolerance && Math.abs(actual.g - want.g) <= tolerance
                && Math.abs(actual.b - want.b) <= tolerance
        }

        // Points are in the shape's coordinates: the left corner piece covers x 0 to 7, the body x 8 to 191
        // and the right corner piece x 192 to 199, at a UI scale of 1 (corner radius 8). In a corner piece,
        // (7, 1) and (5, 0) lie between the curve and the top edge, (3, 3) and (5, 3) below the curve.
        function test_pixels_data() {
            const purple = Qt.rgba(0.5, 0, 0.5, 1)
            return [
                { tag: "gradient from the top row to the bottom row",
                  props: { shaderTopColor: "red", shaderBottomColor: "blue" }, stage: "white",
                  points: [[100, 0, "red"], [100, 59, "blue"], [100, 30, purple], [8, 30, purple],
                           [191, 30, purple]] },
                { tag: "rounded bottom corners, square top corners of the body",
                  props: { shaderTopColor: "red", shaderBottomColor: "blue" }, stage: "white",
                  points: [[8, 59, "white"], [191, 59, "white"], [9, 50, gradientAt(50)], [190, 50, gradientAt(50)],
                           [8, 0, "red"], [191, 0, "red"], [8, 8, gradientAt(8)], [191, 8, gradientAt(8)]] },
                { tag: "corner pieces flare along the curve",
                  props: { shaderTopColor: "red", shaderBottomColor: "blue" }, stage: "white",
                  points: [[7, 1, "red"], [5, 0, "red"], [3, 3, "white"], [5, 3, "white"], [0, 7, "white"],
                           [192, 1, "red"], [194, 0, "red"], [196, 3, "white"], [194, 3, "white"],
                           [199, 7, "white"], [-1, 0, "white"], [200, 0, "white"]] },
                { tag: "the colours' alpha does not thin the shape",
                  props: { shaderTopColor: "#40ff0000", shaderBottomColor: "#400000ff" }, stage: "white",
                  points: [[100, 0, "red"], [100, 59, "blue"], [7, 1, "red"]] },
                { tag: "opacity blends the premultiplied result",
                  props: { shaderTopColor: "red", shaderBottomColor: "blue", opacity: 0.5 }, stage: "white",
                  points: [[100, 0, Qt.rgba(1, 0.5, 0.5, 1)], [100, 59, Qt.rgba(0.5, 0.5, 1, 1)],
                           [3, 3, "white"]] },
                { tag: "without the effect: white body, its border, corners in their own colour",
                  props: { applyShader: false, borderColor: "blue" }, stage: "#40a040",
                  points: [[100, 30, "white"], [100, 0, "blue"], [100, 59, "blue"], [8, 30, "blue"],
                           [191, 30, "blue"], [100, 1, "white"], [9, 30, "white"], [8, 59, "#40a040"],
                           [7, 1, "black"], [192, 1, "black"], [3, 3, "#40a040"], [196, 3, "#40a040"]] },
                { tag: "without the effect and without a border",
                  props: { applyShader: false, borderWidth: 0 }, stage: "#40a040",
                  points: [[100, 0, "white"], [8, 30, "white"], [100, 59, "white"]] },
                { tag: "the body's own gradient",
                  props: { applyShader: false, borderWidth: 0, centerPanelGradient: redToBlue }, stage: "#40a040",
                  points: [[100, 0, "red"], [100, 59, "blue"], [100, 30, purple], [7, 1, "black"]] },
                { tag: "the body's gradient after its stops change",
                  props: { applyShader: false, borderWidth: 0, centerPanelGradient: redToBlue }, stage: "#40a040",
                  recolour: true, points: [[100, 0, "lime"], [100, 59, "blue"]] }
            ]
        }

        function test_pixels(data) {
            stage.color = data.stage
            const shape = createTemporaryObject(shapeComponent, page, data.props)
            verify(shape)
            if (data.recolour)
                redToBlue.stops[0].color = "lime"
            waitForRendering(shape)
            const image = grabImage(page)
            for (const [x, y, colour] of data.points) {
                const actual = image.pixel(shape.x + x, shape.y + y)
                verify(near(actual, colour), `(${x}, ${y}) is ${actual}, expected ${colour}`)
            }
        }

        function test_defaultsFollowTheTheme() {
            const shape = createTemporaryObject(shapeComponent, page)
            waitForRendering(shape)
            const image = grabImage(page)
            verify(near(image.pixel(shape.x + 100, shape.y), Theme.colors.menuBarBG))
            verify(near(image.pixel(shape.x + 100, shape.y + 59), Theme.colors.menuBarBGBorderSubtle))
        }
    }
}
