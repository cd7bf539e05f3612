import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// A rectangle with four radii of its own, drawn with Qt Quick Shapes: which pixels each corner, the border
// and the gradient reach.
Item {
    id: page
    width: 240
    height: 160

    Rectangle {
        id: stage
        anchors.fill: parent
        color: "white"
    }

    Component {
        id: shapeComponent
        RoundedRectangle {
            x: 20
            y: 20
            width: 120
            height: 80
        }
    }

    UiTestCase {
        name: "RoundedRectangle"
        when: windowShown

        function initTestCase() {
            compare(stage.GraphicsInfo.api, GraphicsInfo.OpenGL, "the render checks need OpenGL")
        }

        function near(actual, expected) {
            const want = Qt.color(expected)
            const tolerance = 0.06
            return Math.abs(actual.r - want.r) <= tolerance && Math.abs(actual.g - want.g) <= tolerance
                && Math.abs(actual.b - want.b) <= tolerance
        }

        // Points are in the shape's own coordinates.
        function test_pixels_data() {
            return [
                { tag: "each corner its own radius",
                  props: { topLeftRadius: 0, topRightRadius: 30, bottomRightRadius: 0, bottomLeftRadius: 20,
                           color: "red" },
                  points: [[1, 1, "red"], [118, 1, "white"], [118, 78, "red"], [1, 78, "white"],
                           [60, 40, "red"], [105, 12, "red"], [10, 75, "red"]] },
                { tag: "one radius for all",
                  props: { radius: 16, color: "red" },
                  points: [[1, 1, "white"], [118, 1, "white"], [118, 78, "white"], [1, 78, "white"],
                           [16, 1, "red"], [1, 40, "red"]] },
                { tag: "radius beyond half the shorter side",
                  props: { radius: 500, color: "red" },
                  points: [[1, 40, "red"], [60, 1, "red"], [4, 8, "white"], [118, 72, "white"]] },
                { tag: "border inside the bounds, square top",
                  props: { topLeftRadius: 0, topRightRadius: 0, bottomRightRadius: 12, bottomLeftRadius: 12,
                           color: "red", borderWidth: 3, borderColor: "blue" },
                  points: [[0, 0, "blue"], [119, 0, "blue"], [60, 1, "blue"], [1, 40, "blue"],
                           [60, 5, "red"], [60, 78, "blue"], [119, 79, "white"], [-1, 40, "white"]] },
                { tag: "vertical gradient",
                  props: { radius: 0, verticalGradient: true, topColor: "red", bottomColor: "blue" },
                  points: [[60, 0, "red"], [60, 79, "blue"], [60, 40, Qt.rgba(0.5, 0, 0.5, 1)]] }
            ]
        }

        function test_pixels(data) {
            const shape = createTemporaryObject(shapeComponent, page, data.props)
            verify(shape)
            waitForRendering(shape)
            const image = grabImage(page)
            for (const [x, y, colour] of data.points) {
                const actual = image.pixel(shape.x + x, shape.y + y)
                verify(near(actual, colour), `(${x}, ${y}) is ${actual}, expected ${colour}`)
            }
        }

        function test_borderBelowOnePixelStillDraws() {
            const shape = createTemporaryObject(shapeComponent, page,
                                                { color: "red", borderWidth: 0.6, borderColor: "blue" })
            waitForRendering(shape)
            const image = grabImage(page)
            verify(near(image.pixel(shape.x + 60, shape.y), "blue"))
            verify(near(image.pixel(shape.x + 60, shape.y + 1), "red"))
        }
    }
}
