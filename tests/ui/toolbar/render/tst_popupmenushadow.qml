import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The drop-down's shadow on the GPU: present under its lower edge, and much fainter in the light theme.
Item {
    id: page
    width: 300
    height: 200

    Rectangle {
        id: stage
        anchors.fill: parent
        color: "white"
    }

    ToolBarButtonPopupMenu {
        id: menu
        x: 60
        y: 40
        popupModel: ["Select", "Pan"]
    }

    UiTestCase {
        name: "PopupMenuShadow"
        when: windowShown

        function initTestCase() {
            compare(stage.GraphicsInfo.api, GraphicsInfo.OpenGL, "the shadow draws only with OpenGL")
        }

        function cleanupTestCase() {
            Theme.setThemeMode("auto")
        }

        // How much the shadow darkens the white page just under the menu's lower edge.
        function shadowDepth(mode) {
            Theme.setThemeMode(mode)
            menu.open()
            tryVerify(() => menu.opened && menu.opacity === 1, 1000)
            wait(50)
            const image = grabImage(page)
            const pixel = image.pixel(menu.x + menu.width / 2, menu.y + menu.height + 2)
            menu.close()
            tryVerify(() => !menu.visible, 1000)
            return 1 - pixel.r
        }

        function test_lightShadowIsFainter() {
            const dark = shadowDepth("dark")
            const light = shadowDepth("light")
            verify(light > 0.01, "a light shadow shows: " + light)
            verify(dark > 2 * light, "dark " + dark + ", light " + light)
        }
    }
}
