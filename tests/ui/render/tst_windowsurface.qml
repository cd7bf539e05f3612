import QtQuick
import QtQuick.Shapes
import QtQuick.Window
import QtTest
import com.orvendale.testing
import com.orvendale.components

// A window drawn without multisampling: what its items read, and that its icons still antialias, in layers
// of their own, where a bare shape no longer does.
Item {
    id: page
    width: 80
    height: 80

    component TestWindow: Window {
        property alias probe: probe

        width: 160
        height: 80
        color: "white"

        Item {
            id: probe
            readonly property bool multisampled: WindowSurface.multisampled
        }
        ThemedIconLoader {
            x: 10
            y: 10
            width: 54
            iconHeight: 60
            source: "qrc:/qt/qml/com/orvendale/components/icons/check.qml"
            iconColor: "black"
        }
        Shape {
            x: 90
            y: 10
            width: 60
            height: 60
            ShapePath {
                strokeColor: "transparent"
                fillColor: "black"
                startX: 0; startY: 0
                PathLine { x: 60; y: 60 }
                PathLine { x: 0; y: 60 }
                PathLine { x: 0; y: 0 }
            }
        }
    }

    Component {
        id: multisampledComponent
        TestWindow {
            WindowSurface.multisampled: true
        }
    }

    Component {
        id: singleSampledComponent
        TestWindow {
            WindowSurface.multisampled: false
        }
    }

    UiTestCase {
        name: "WindowSurface"
        when: windowShown

        function makeWindow(component: Component): var {
            const window = createTemporaryObject(component, null)
            verify(window)
            return window
        }

        // Pixels of the rectangle that are neither the white ground nor the black ink: an antialiased
        // edge's.
        function partlyCovered(image: var, left: int, top: int, size: int): int {
            let count = 0
            for (let y = top; y < top + size; ++y) {
                for (let x = left; x < left + size; ++x) {
                    const red = image.pixel(x, y).r
                    if (red > 0.15 && red < 0.85)
                        ++count
                }
            }
            return count
        }

        function test_itemsReadTheirWindow() {
            const multisampled = makeWindow(multisampledComponent)
            const single = makeWindow(singleSampledComponent)
            verify(multisampled.probe.multisampled)
            verify(!single.probe.multisampled)
            // An item moved into the other window follows it.
            multisampled.probe.parent = single.contentItem
            tryVerify(() => !multisampled.probe.multisampled)
        }

        function test_iconsAntialiasWithoutMultisampling() {
            const single = makeWindow(singleSampledComponent)
            single.show()
            verify(waitForRendering(single.contentItem))
            compare(single.contentItem.GraphicsInfo.api, GraphicsInfo.OpenGL, "the render checks need OpenGL")
            const image = grabImage(single.contentItem)
            verify(partlyCovered(image, 90, 10, 60) === 0, "a bare shape's edge is not antialiased here")
            const edge = partlyCovered(image, 10, 10, 60)
            verify(edge > 40, "the icon's edges: " + edge + " partly covered pixels")
        }
    }
}
