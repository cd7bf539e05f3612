import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.annotations
import com.orvendale.strokerenderer

// A stroke as the UI draws it: an annotation bound to a renderer placed at the stroke's bounds.
Item {
    id: root
    width: 300
    height: 200

    PenAnnotation {
        id: pen
        thinning: 0
        strokeWidth: 24
        constrained: true
        strokeData: [40, 100, 0, 260, 100, 0]
    }

    Rectangle {
        anchors.fill: parent
        color: "white"
    }

    Item {
        id: strokeItem
        x: renderer.strokeBounds.x
        y: renderer.strokeBounds.y
        width: renderer.strokeBounds.width
        height: renderer.strokeBounds.height

        StrokeRenderer {
            id: renderer
            x: -strokeItem.x
            y: -strokeItem.y
            annotation: pen
            strokeColor: Qt.rgba(pen.color.r, pen.color.g, pen.color.b, 1)
        }
    }

    UiTestCase {
        name: "StrokeRendererInQml"
        when: windowShown

        function initTestCase() {
            // The software scene graph would draw nothing and every pixel check would be void.
            compare(renderer.GraphicsInfo.api, GraphicsInfo.OpenGL)
        }

        function test_drawsTheBoundStroke() {
            verify(renderer.strokeBounds.width > 220)
            const image = grabImage(root)
            const inside = image.pixel(150, 100)
            fuzzyCompare(inside.r, 0, 0.05)
            fuzzyCompare(inside.g, 0xbf / 255, 0.05)
            fuzzyCompare(inside.b, 1, 0.05)
            compare(image.pixel(150, 130), Qt.rgba(1, 1, 1, 1))
            compare(image.pixel(280, 100), Qt.rgba(1, 1, 1, 1))
        }

        function test_followsTheAnnotation() {
            pen.strokeWidth = 8
            const image = grabImage(root)
            compare(image.pixel(150, 108), Qt.rgba(1, 1, 1, 1))
            pen.strokeWidth = 24
        }
    }
}
