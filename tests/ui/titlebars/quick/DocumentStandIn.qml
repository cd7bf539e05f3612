import QtQml

// The document state the editor's menus read, set freely by a test, and the saves it was asked for.
QtObject {
    property bool isDirty: false
    property bool isSaving: false
    property bool isCapturingThumbnail: false
    property bool canUndo: false
    property bool canRedo: false
    property string undoText: ""
    property string redoText: ""
    property var saves: []

    function saveAsync() {
        saves = saves.concat([{ kind: "plain", arguments: Array.from(arguments) }])
    }

    function saveWithThumbnailAsync() {
        saves = saves.concat([{ kind: "thumbnail", arguments: Array.from(arguments) }])
    }
}
