import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

Item {
    id: page
    width: 200
    height: 200

    readonly property string icons: "qrc:/qt/qml/com/orvendale/components/icons/"

    Component {
        id: loaderComponent
        ThemedIconLoader {}
    }

    Component {
        id: readyIcon
        Rectangle {
            objectName: "fromComponent"
            property color color: "#000000"
            implicitWidth: 12
            implicitHeight: 6
        }
    }

    Component {
        id: hoverComponent
        MouseArea {
            property alias icon: hovered
            width: 40
            height: 40
            hoverEnabled: true
            ThemedIconLoader {
                id: hovered
                source: page.icons + "check.qml"
                iconHeight: 18
                iconColor: parent.containsMouse ? "#ff0000" : "#0000ff"
            }
        }
    }

    UiTestCase {
        name: "ThemedIconLoader"
        when: windowShown

        function cleanup() {
            Theme.setThemeMode("auto")
        }

        function load(properties) {
            const loader = createTemporaryObject(loaderComponent, page, properties)
            verify(loader)
            return loader
        }

        function test_sizing_data() {
            return [
                { tag: "24 x 24 icon at Theme.s(14)", source: icons + "capture_region.qml", iconHeight: Theme.s(14), width: 14, height: 14 },
                { tag: "30 x 21 icon at 14", source: fixtures + "wide_icon.qml", iconHeight: 14, width: 20, height: 14 },
                { tag: "vector icon at its own size", source: icons + "copy.qml", iconHeight: -1, width: 17, height: 17 },
                { tag: "64 x 32 image on the 20 px base", source: fixtures + "checker.png", iconHeight: -1, width: 40, height: 20 },
                { tag: "64 x 32 image at 10", source: fixtures + "checker.png", iconHeight: 10, width: 20, height: 10 },
                { tag: "failed URL at 14", source: icons + "no_such_icon.qml", iconHeight: 14, width: 14, height: 14, fails: true },
                { tag: "failed URL on its own", source: icons + "no_such_icon.qml", iconHeight: -1, width: 0, height: 0, fails: true },
                { tag: "nothing at 14", source: "", iconHeight: 14, width: 14, height: 14 },
                { tag: "nothing on its own", source: "", iconHeight: -1, width: 0, height: 0 }
            ]
        }

        function test_sizing(data) {
            if (data.fails)
                ignoreWarning(new RegExp("no_such_icon\\.qml"))
            const loader = load({ source: data.source, iconHeight: data.iconHeight })
            if (data.source.endsWith(".png"))
                tryCompare(loader.item, "status", Image.Ready)
            compare(loader.width, data.width)
            compare(loader.height, data.height)
            compare(loader.item === null, !!data.fails || data.source === "")
        }

        function test_vectorIconFillsTheLoader() {
            const loader = load({ source: icons + "save.qml", iconHeight: 14 })
            compare(loader.implicitWidth, 24, "its own implicit size stays the icon's")
            compare(loader.item.width, 14)
            compare(loader.item.height, 14)
            loader.width = 30
            loader.height = 10
            compare(loader.item.width, 30)
            compare(loader.item.height, 10)
        }

        function test_lateIconTakesItsAspectOnArrival() {
            const loader = load({ source: lateFixtures + "wide_icon.qml", iconHeight: 14 })
            compare(loader.item, null)
            compare(loader.width, 14, "a square stands in")
            compare(loader.height, 14)
            tryVerify(() => loader.item !== null, 5000)
            compare(loader.width, 20)
            compare(loader.height, 14)
            compare(loader.item.color, loader.iconColor)
        }

        function test_imageOrVector_data() {
            return [
                { tag: ".png", file: "red.png", isImage: true },
                { tag: ".jpg", file: "red.jpg", isImage: true },
                { tag: ".svg", file: "red.svg", isImage: true },
                { tag: ".jpeg", file: "red.jpeg", isImage: false },
                { tag: ".webp", file: "red.webp", isImage: false },
                { tag: ".PNG", file: "red.PNG", isImage: false }
            ]
        }

        function test_imageOrVector(data) {
            if (!data.isImage)
                ignoreWarning(new RegExp(data.file.replace(".", "\\.")))
            const loader = load({ source: fixtures + data.file, iconColor: "#0000ff" })
            compare(loader.isImage, data.isImage)
            if (!data.isImage) {
                compare(loader.item, null, "loaded as a component, and failed")
                return
            }
            tryCompare(loader.item, "status", Image.Ready)
            compare(String(loader.item.source), fixtures + data.file)
            waitForRendering(loader)
            const pixel = grabImage(loader).pixel(loader.width / 2, loader.height / 2)
            verify(pixel.r > 0.9 && pixel.b < 0.1, "drawn in its own colours, never tinted: " + pixel)
        }

        function test_componentWinsOverAVectorSource() {
            const loader = load({ source: icons + "copy.qml", sourceComponent: readyIcon })
            compare(loader.item.objectName, "fromComponent")
            compare(loader.width, 12)
            // Dropping the component shows the source.
            loader.sourceComponent = null
            compare(loader.item.implicitWidth, 17)
            compare(loader.item.color, loader.iconColor)
        }

        function test_imageSourceWinsOverAComponent() {
            const loader = load({ source: fixtures + "red.png", sourceComponent: readyIcon })
            verify(loader.isImage)
            tryCompare(loader.item, "status", Image.Ready)
            compare(findChild(loader, "fromComponent"), null)
        }

        function test_tintFollowsTheHover() {
            const area = createTemporaryObject(hoverComponent, page)
            const icon = area.icon.item
            compare(icon.color, "#0000ff")
            mouseMove(area, 10, 10)
            tryCompare(icon, "color", "#ff0000")
            mouseMove(page, 150, 150)
            tryCompare(icon, "color", "#0000ff")
            compare(area.icon.item, icon, "recoloured, not reloaded")
        }

        function test_tintFollowsATheme() {
            const loader = load({ source: icons + "info.qml", iconHeight: 14 })
            const icon = loader.item
            Theme.setThemeMode("dark")
            compare(icon.color, "#fbfcf8")
            Theme.setThemeMode("light")
            compare(icon.color, "#0c0c0c")
            compare(loader.item, icon, "the same item before and after")
        }

        function test_iconWithoutAColourKeepsItsOwn() {
            failOnWarning(/./)
            const loader = load({ source: fixtures + "plain_icon.qml", iconColor: "#00ff00" })
            verify(loader.item)
            compare(findChild(loader.item, "ownInk").color, "#ff0000")
        }
    }
}
