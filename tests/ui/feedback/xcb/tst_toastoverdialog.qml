import QtQuick
import QtQuick.Templates as T
import QtTest
import com.orvendale.testing
import com.orvendale.annotations
import com.orvendale.components

// A toast raised while a modal confirmation dialog is open paints above the dialog and its dim.
Item {
    id: page
    width: 360
    height: 140

    Rectangle {
        id: stage
        anchors.fill: parent
        color: "#ff0000"
    }

    Component {
        id: dialogComponent
        ConfirmDialog {
            title: "Delete capture?"
            message: "It goes to the trash."
        }
    }

    ToastManager {
        id: toasts
        parent: page.T.Overlay.overlay
        anchors.fill: parent
        z: 10000
    }

    UiTestCase {
        name: "ToastOverDialog"
        when: windowShown

        function initTestCase() {
            compare(stage.GraphicsInfo.api, GraphicsInfo.OpenGL, "the shadows draw only with OpenGL")
        }

        function near(image, x, y, colour, tolerance) {
            return Math.abs(image.red(x, y) - colour.r * 255) <= tolerance
                && Math.abs(image.green(x, y) - colour.g * 255) <= tolerance
                && Math.abs(image.blue(x, y) - colour.b * 255) <= tolerance
        }

        function test_toastIsAboveTheDialogAndItsDim() {
            const dialog = createTemporaryObject(dialogComponent, page)
            dialog.open()
            tryVerify(() => dialog.opened)
            EditorEvents.showToast("Save failed", "", EditorTypes.ToastState.Error, 0)
            const toast = findChild(toasts, "toast")
            tryCompare(toast, "opacity", 1)
            wait(300)

            const icon = findChild(toast, "toastIcon")
            const box = icon.mapToItem(page, 0, 0, icon.width, icon.height)
            const panel = dialog.background.mapToItem(page, 0, 0, dialog.width, dialog.height)
            verify(box.x >= panel.x && box.y >= panel.y && box.x + box.width <= panel.x + panel.width
                   && box.y + box.height <= panel.y + panel.height, "the icon lies over the dialog")

            const image = grabImage(page)
            const background = Theme.colors.background
            const dimmed = Qt.rgba(0.3 + 0.7 * background.r, 0.7 * background.g, 0.7 * background.b, 1)
            verify(near(image, 2, page.height - 2, dimmed, 8), "the dim covers the window")

            let red = 0
            for (let y = Math.floor(box.y); y < box.y + box.height; ++y) {
                for (let x = Math.floor(box.x); x < box.x + box.width; ++x) {
                    if (near(image, x, y, Theme.colors.danger, 40))
                        ++red
                }
            }
            verify(red >= 6, red + " pixels of the error icon are uncovered")
        }
    }
}
