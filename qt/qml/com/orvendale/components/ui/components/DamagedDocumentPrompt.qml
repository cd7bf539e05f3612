import QtQuick
import com.orvendale.annotations
import com.orvendale.document
import com.orvendale.components

// What the editor says of a document that opened read-protected: a notice naming what could not be loaded
// as soon as the document shows, and, when a save would replace the file, the choice between a new
// document beside it and replacing the original after a confirmation that says what would be lost.
Item {
    id: root

    property Document document: null
    // What a save draws its thumbnail from.
    property Item content: null
    readonly property alias saveChoice: saveChoice
    readonly property alias replaceConfirmation: replaceConfirmation
    readonly property string damage: document ? document.loadDamageText : ""

    // Read from the document itself: a handler of its change may run before the bindings that follow it.
    function showNotice(): void {
        if (document && document.isReadProtected)
            EditorEvents.showToast(qsTr("Opened Read-Protected"), document.loadDamageText,
                                   EditorTypes.ToastState.Warning, 0)
    }

    onDocumentChanged: {
        saveChoice.close()
        replaceConfirmation.close()
        showNotice()
    }

    Connections {
        target: root.document

        function onDamagedFileProtected(target: string): void { saveChoice.open() }
    }

    ConfirmDialog {
        id: saveChoice
        objectName: "damagedSaveChoice"
        width: Theme.s(400)
        title: qsTr("Save damaged capture?")
        message: qsTr("Part of this file could not be loaded:\n%1").arg(root.damage)
        saveText: qsTr("Save as New Capture")
        confirmText: qsTr("Replace Original…")
        destructive: true

        onSaved: {
            close()
            if (root.document)
                root.document.saveWithThumbnailAsync(root.content, root.document.pathBeside())
        }
        onConfirmed: replaceConfirmation.open()
    }

    ConfirmDialog {
        id: replaceConfirmation
        objectName: "damagedReplaceConfirmation"
        width: Theme.s(400)
        title: qsTr("Replace the original?")
        message: qsTr("What could not be loaded is lost for good when the file is replaced:\n%1").arg(root.damage)
        confirmText: qsTr("Replace")
        destructive: true

        onConfirmed: {
            if (!root.document)
                return
            root.document.confirmOverwriteDamagedFile()
            root.document.saveWithThumbnailAsync(root.content, "")
        }
    }
}
