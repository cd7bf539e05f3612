import QtQuick
import com.orvendale.capture
import com.orvendale.document
import com.orvendale.platform
import com.orvendale.components

// A square button previewing the artboard's background image, with a popover above it that offers the
// blurred capture or an image imported from a file. It changes nothing itself: the choices go out as
// signals, and the host writes them to the fill.
Item {
    id: root

    // 0 the blurred capture, 1 the imported image.
    property int imageMode: 0
    property string imageAssetId: ""
    property bool popoverOpen: false

    readonly property Document _doc: EditorSession.currentDocument
    readonly property CaptureModel _captureModel: _doc ? _doc.captureModel : null
    readonly property AssetManager _assets: _doc ? _doc.assetManager : null
    readonly property string _blurUrl: _captureModel ? _captureModel.blurImageProviderUrl : ""
    readonly property string _assetUrl: imageAssetId !== "" ? "image://media/" + imageAssetId : ""
    readonly property bool _hasCustomImage: imageAssetId !== ""
    readonly property string _previewUrl: imageMode === 1 && _hasCustomImage ? _assetUrl : _blurUrl

    signal imageModeEdited(int newMode)
    signal imageImported(string assetId)
    signal imageRemoved()
    signal editingFinished()

    implicitHeight: Theme.s(22)
    implicitWidth: implicitHeight

    function _importChosenFile() {
        if (!_assets || String(fileDialog.selectedFile) === "")
            return
        const assetId = _assets.importAsset(fileDialog.selectedFile)
        if (assetId === "")
            return
        imageImported(assetId)
        imageModeEdited(1)
    }

    function _tapImageTile() {
        if (_hasCustomImage)
            imageModeEdited(1)
        else
            fileDialog.open()
    }

    Connections {
        target: EditorEvents

        function onDismissPopupsRequested() {
            root.popoverOpen = false
        }
    }

    Rectangle {
        objectName: "imageButtonFace"
        anchors.fill: parent
        radius: Theme.radius.xxs
        color: buttonHover.hovered || root.popoverOpen ? Theme.colors.surfaceHover : Theme.colors.surface
        clip: true

        Behavior on color {
            ColorAnimation { duration: Theme.animation.hover }
        }

        Image {
            objectName: "imageButtonPreview"
            anchors.fill: parent
            anchors.margins: 2
            visible: root._previewUrl !== ""
            source: root._previewUrl
            sourceSize.width: Math.ceil(width)
            sourceSize.height: Math.ceil(height)
            fillMode: Image.PreserveAspectFit
            smooth: true
            asynchronous: true
        }

        Text {
            objectName: "imageButtonUnknown"
            anchors.centerIn: parent
            visible: root._previewUrl === ""
            text: "?"
            font: Theme.typography.labelSmallCondensed
            color: Theme.colors.foregroundMuted
        }

        HoverHandler {
            id: buttonHover
            cursorShape: Qt.PointingHandCursor
        }

        TapHandler {
            onTapped: root.popoverOpen = !root.popoverOpen
        }
    }

    ToolPopover {
        id: imagePopover
        objectName: "imagePopover"
        anchorItem: root
        visible: root.popoverOpen
        onClosed: root.popoverOpen = false

        Column {
            spacing: Theme.spacing.xxs

            Row {
                spacing: Theme.spacing.xs

                Rectangle {
                    id: blurTile
                    objectName: "blurTile"
                    width: Theme.s(48)
                    height: Theme.s(48)
                    radius: Theme.radius.xs
                    color: "transparent"
                    border.width: root.imageMode === 0 ? 2 : 1
                    border.color: root.imageMode === 0 ? Theme.colors.accent : Theme.colors.border

                    Image {
                        objectName: "blurTileImage"
                        anchors.fill: parent
                        anchors.margins: blurTile.border.width
                        source: root._blurUrl
                        fillMode: Image.PreserveAspectCrop
                        smooth: true
                        asynchronous: true
                    }

                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: root.imageModeEdited(0)
                    }
                }

                Rectangle {
                    id: imageTile
                    objectName: "imageTile"
                    width: Theme.s(48)
                    height: Theme.s(48)
                    radius: Theme.radius.xs
                    color: Theme.colors.surface
                    clip: true
                    border.width: root.imageMode === 1 ? 2 : 1
                    border.color: root.imageMode === 1 ? Theme.colors.accent : Theme.colors.border

                    Image {
                        objectName: "imageTileImage"
                        anchors.fill: parent
                        anchors.margins: imageTile.border.width
                        visible: root._hasCustomImage
                        source: root._assetUrl
                        // Twice the tile, so that a crop of an image up to twice as wide as tall stays sharp.
                        sourceSize.width: Math.ceil(2 * width)
                        sourceSize.height: Math.ceil(2 * height)
                        fillMode: Image.PreserveAspectCrop
                        smooth: true
                        asynchronous: true
                    }

                    ThemedIconLoader {
                        objectName: "imageTilePlus"
                        anchors.centerIn: parent
                        width: Theme.s(14)
                        height: Theme.s(14)
                        visible: !root._hasCustomImage
                        source: "qrc:/qt/qml/com/orvendale/components/icons/plus.qml"
                        iconColor: Theme.colors.foregroundMuted
                    }

                    MouseArea {
                        objectName: "imageTileArea"
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: root._tapImageTile()
                    }

                    RemoveBadge {
                        objectName: "imageRemoveBadge"
                        anchors.top: parent.top
                        anchors.right: parent.right
                        anchors.topMargin: Theme.spacing.xxs
                        anchors.rightMargin: Theme.spacing.xxs
                        badgeSize: Theme.s(16)
                        visible: root._hasCustomImage && imageTileHover.hovered
                        onClicked: {
                            root.imageRemoved()
                            root.imageModeEdited(0)
                        }
                    }

                    // Above the badge: a handler below it would lose the hover to the badge's own area.
                    Item {
                        anchors.fill: parent

                        HoverHandler {
                            id: imageTileHover
                        }
                    }
                }
            }

            Row {
                spacing: Theme.spacing.xs

                Repeater {
                    model: [qsTr("Blur"), qsTr("Image")]

                    Text {
                        required property string modelData

                        width: Theme.s(48)
                        horizontalAlignment: Text.AlignHCenter
                        text: modelData
                        font: Theme.typography.labelSmallCondensed
                        color: Theme.colors.foreground
                    }
                }
            }
        }
    }

    DesktopFileDialog {
        id: fileDialog
        objectName: "backgroundImageDialog"
        title: qsTr("Select Background Image")
        fileMode: DesktopFileDialog.OpenFile
        parentWindow: root.Window.window
        nameFilters: root._assets ? root._assets.fileDialogFilters().split(";;")
                                  : [qsTr("Image files (*.png *.jpg *.jpeg *.webp)")]
        onAccepted: root._importChosenFile()
    }
}
