import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.annotations
import com.orvendale.components
import ".."

// The editor's wiring in an engine without the recognition service: reading the artboard does nothing and
// raises no error, and the other notices still show.
Item {
    id: page
    width: 400
    height: 300

    EditorWindowStandIn {
        id: window
        EditorNotifications { id: notifications; editor: window }
    }

    SignalSpy { id: toasts; target: EditorEvents; signalName: "toastRequested" }

    UiTestCase {
        name: "EditorWithoutServices"
        when: windowShown

        function test_theArtboardIsNotReadWithoutTheService() {
            compare(servicesCase, "absent")
            compare(typeof ocrService, "undefined")
            window.showDocument(fixture.newDocument(800, 600))
            EditorEvents.ocrArtboardRequested()
            compare(toasts.count, 0)
            window.captureModel.updateCurrentSelection(0, 0, 1, 500)
            EditorEvents.ocrArtboardRequested()
            compare(toasts.count, 1, "the artboard check needs no service")
            EditorEvents.showToast("Copied", "Copied to clipboard", EditorTypes.ToastState.Success, 2000)
            compare(notifications.toastManager.toastModel.count, 2)
            window.showDocument(null)
            fixture.release()
        }
    }
}
