pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import com.orvendale.document
import com.orvendale.platform
import com.orvendale.recognition
import com.orvendale.components

// The settings window's Captures page: the capture delay and window, the cursor, the scanned-code history,
// how frames are stored, export quality and background, the editor's zoom and highlight, the after-capture
// action, and four rows that edit the document open in the editor. Those become undoable changes of that
// document through the editor; with no document open they collapse into two rows that say so.
SettingsTab {
    id: capturesTab

    // The document open in the editor, or null.
    property Document document: null
    property CodeHistoryModel codeHistory: null

    // The window owns the colour popup; a chip asks for it.
    signal colorEditRequested(Item chip, string propertyName, color currentColor)

    component Separator: ThemedHRule {
        Layout.fillWidth: true
    }

    component Filler: Item {
        Layout.fillWidth: true
    }

    component ValueText: Text {
        font: Theme.typography.bodySmall
        color: Theme.colors.foregroundSubtle
        horizontalAlignment: Text.AlignRight
    }

    component FormSlider: ThemedSlider {
        Layout.fillWidth: true
        large: true
        leftPadding: 0
    }

    component NoDocumentRow: FormRow {
        Layout.fillWidth: true

        Text {
            objectName: "noDocumentText"
            text: qsTr("Open a document to configure")
            font: Theme.typography.bodySmall
            color: Theme.colors.foregroundMuted
        }
        Filler {}
    }

    // A shadow value of the document: each move is a change of the document through the editor, and one
    // drag is one undo step.
    component DocumentSliderRow: FormRow {
        id: documentRow

        required property Document document
        required property string propertyName
        required property real documentValue
        property alias from: documentSlider.from
        property alias to: documentSlider.to

        Layout.fillWidth: true

        FormSlider {
            id: documentSlider
            objectName: documentRow.propertyName + "Slider"
            stepSize: 1
            value: documentRow.documentValue
            onMoved: {
                if (documentRow.document)
                    EditorEvents.documentPropertyUpdateRequested(documentRow.propertyName, value)
            }
            onPressedChanged: {
                if (!pressed && documentRow.document && documentRow.document.commandStack)
                    documentRow.document.commandStack.endDragSession()
            }
        }
        ValueText {
            objectName: documentRow.propertyName + "Text"
            Layout.preferredWidth: Theme.s(28)
            text: Math.round(documentSlider.value)
        }
    }

    // A document colour as a chip that asks for the colour popup.
    component DocumentColorRow: FormRow {
        id: colorRow

        required property string propertyName
        required property color documentColor

        signal editRequested(Item chip)

        Layout.fillWidth: true

        ThemedColorSelector {
            id: chip
            objectName: colorRow.propertyName + "Chip"
            color: colorRow.documentColor
            showAlpha: true
            tooltip: String(colorRow.documentColor)
            onClicked: colorRow.editRequested(chip)
        }
        Filler {}
    }

    FormRow {
        Layout.fillWidth: true
        label: qsTr("Capture delay")
        infoTooltip: qsTr("Seconds to wait after you start a capture so you can prepare the scene, e.g., open menus or hover states first.")

        FormSlider {
            id: delaySlider
            objectName: "captureDelaySlider"
            from: SettingsManager.minCaptureDelaySeconds
            to: SettingsManager.maxCaptureDelaySeconds
            stepSize: 1
            snapMode: Slider.SnapAlways
            value: SettingsManager.captureDelaySeconds
            onMoved: SettingsManager.captureDelaySeconds = Math.round(value)
        }
        ValueText {
            objectName: "captureDelayText"
            Layout.preferredWidth: Theme.s(28)
            text: qsTr("%1s").arg(Math.round(delaySlider.value))
        }
    }

    FormRow {
        Layout.fillWidth: true
        label: qsTr("Capture window")
        infoTooltip: qsTr("Kestrelio will store a burst of images for as long as the capture window's length when you hold down the mouse while taking a region capture. Longer windows use more disk space. Set to 0 to capture a single frame.")

        FormSlider {
            id: windowSlider
            objectName: "captureWindowSlider"
            from: SettingsManager.minRollingWindowDuration
            to: SettingsManager.maxRollingWindowDuration
            stepSize: 1
            snapMode: Slider.SnapAlways
            value: SettingsManager.rollingWindowDuration
            onCommitted: value => SettingsManager.rollingWindowDuration = value
        }
        ValueText {
            objectName: "captureWindowText"
            Layout.preferredWidth: Theme.s(28)
            text: windowSlider.value < 0.01 ? qsTr("Off") : qsTr("%1s").arg(Math.round(windowSlider.value))
        }
    }

    FormRow {
        Layout.fillWidth: true
        label: qsTr("Capture cursor")

        SettingCheckbox {
            objectName: "showCursorBox"
            Layout.fillWidth: true
            settingName: "showCursorOnCaptures"
            text: qsTr("Show cursor in timed and fullscreen captures")
        }
    }

    FormRow {
        Layout.fillWidth: true
        label: qsTr("Scan codes history")
        infoTooltip: qsTr("Codes you copy or open from a scan are listed under Recent Codes in the tray menu, newest first, up to 50. Wi-Fi and one-time-password codes are never kept.")

        SettingCheckbox {
            objectName: "codeHistoryBox"
            Layout.fillWidth: true
            settingName: "codeHistoryEnabled"
            text: qsTr("Remember copied and opened codes")
        }

        TextButton {
            objectName: "clearCodeHistoryButton"
            size: TextButton.Small
            sunken: true
            iconSource: "qrc:/qt/qml/com/orvendale/components/icons/trash.qml"
            text: qsTr("Clear History")
            enabled: capturesTab.codeHistory !== null && capturesTab.codeHistory.count > 0
            onClicked: capturesTab.codeHistory.clear()
        }
    }

    Separator {}

    FormRow {
        Layout.fillWidth: true
        label: qsTr("Capture storage format")
        infoTooltip: qsTr("Applies to new captures. Existing captures keep their stored images. Both formats preserve transparency. Very large captures use PNG when they exceed WebP’s size limit.")

        ThemedSegmentedControl {
            objectName: "storageFormatChoice"
            Layout.preferredWidth: Theme.s(160)
            options: ["WebP", "PNG"]
            currentValue: SettingsManager.captureStorageFormat === "png" ? "PNG" : "WebP"
            onValueChanged: newValue => SettingsManager.captureStorageFormat = newValue.toLowerCase()
        }
        Filler {}
    }

    FormRow {
        objectName: "webpQualityRow"
        Layout.fillWidth: true
        visible: SettingsManager.captureStorageFormat === "webp"
        label: qsTr("WebP quality")
        infoTooltip: qsTr("Lower quality can reduce file size but soften text and fine detail. Move all the way right for lossless. All levels preserve transparency. Applies to new captures.")

        FormSlider {
            id: webpSlider
            objectName: "webpQualitySlider"
            from: 5
            to: 100
            stepSize: 5
            value: SettingsManager.captureStorageQuality
            Accessible.name: qsTr("WebP quality")
            onMoved: SettingsManager.captureStorageQuality = Math.round(value)
        }
        ValueText {
            objectName: "webpQualityText"
            Layout.preferredWidth: Theme.s(60)
            text: Math.round(webpSlider.value) === 100 ? qsTr("Lossless") : qsTr("%1%").arg(Math.round(webpSlider.value))
        }
    }

    FormRow {
        Layout.fillWidth: true
        label: qsTr("Capture storage resolution")
        infoTooltip: qsTr("Original keeps full resolution, including HiDPI detail. 1× stores one pixel per screen point, producing smaller files with less detail on high-resolution displays.")

        ThemedSegmentedControl {
            id: resolutionChoice
            objectName: "storageResolutionChoice"
            Layout.fillWidth: true
            options: [qsTr("Original"), qsTr("1×")]
            currentValue: options[SettingsManager.captureOriginalResolution ? 0 : 1]
            onValueChanged: newValue => SettingsManager.captureOriginalResolution = newValue === resolutionChoice.options[0]
        }
    }

    Separator {}

    FormRow {
        Layout.fillWidth: true
        label: qsTr("Export/copy compression quality")

        FormSlider {
            id: exportQualitySlider
            objectName: "exportQualitySlider"
            from: 1
            to: 100
            value: SettingsManager.imageQuality
            onMoved: SettingsManager.imageQuality = Math.round(value)
        }
        ValueText {
            objectName: "exportQualityText"
            Layout.preferredWidth: Theme.s(34)
            text: qsTr("%1%").arg(Math.round(exportQualitySlider.value))
        }
    }

    FormRow {
        Layout.fillWidth: true
        label: qsTr("Export background")
        infoTooltip: qsTr("Transparent: PNG/WebP exports keep the alpha channel; the editor color is removed so the image composites cleanly elsewhere.") + "\n\n"
            + qsTr("Background: the editor color is flattened in, producing an opaque image. Use this when sharing directly (Slack, email, etc.).")

        ThemedSegmentedControl {
            id: exportBackgroundChoice
            objectName: "exportBackgroundChoice"
            Layout.preferredWidth: Theme.s(220)
            options: [qsTr("Transparent"), qsTr("Background")]
            currentValue: options[SettingsManager.exportTransparent ? 0 : 1]
            onValueChanged: newValue => SettingsManager.exportTransparent = newValue === exportBackgroundChoice.options[0]
        }
        Filler {}
    }

    NoDocumentRow {
        objectName: "noDocumentBackgroundRow"
        visible: capturesTab.document === null
        label: qsTr("Document background")
    }

    DocumentColorRow {
        objectName: "documentBackgroundRow"
        visible: capturesTab.document !== null
        label: qsTr("Document background")
        propertyName: "backgroundColor"
        documentColor: capturesTab.document ? EditorSession.backgroundColor : "transparent"
        onEditRequested: chip => capturesTab.colorEditRequested(chip, propertyName, capturesTab.document.backgroundColor)
    }

    Separator {}

    FormRow {
        Layout.fillWidth: true
        label: qsTr("Autofit capture to editor")
        infoTooltip: qsTr("By default the editor zooms each capture to fit the window. When this is enabled, captures open at 100% zoom instead — captures larger than the editor window will be clipped.")

        SettingCheckbox {
            objectName: "autofitBox"
            settingName: "autofitPrefer100"
            text: qsTr("Prefer 100% zoom")
        }
        Filler {}
    }

    Separator {}

    FormRow {
        Layout.fillWidth: true
        label: qsTr("Editor capture background")
        infoTooltip: qsTr("Adds a subtle 1-pixel inner highlight along the captured image's edges to separate it from the editor background.")

        SettingCheckbox {
            objectName: "innerHighlightBox"
            settingName: "showInnerHighlight"
            text: qsTr("Show inner highlight")
        }
        Filler {}
    }

    NoDocumentRow {
        objectName: "noDocumentShadowRow"
        visible: capturesTab.document === null
        label: qsTr("Annotation drop shadow")
    }

    // Built for each document that opens, so that no slider outlives the document it was bound to.
    Repeater {
        objectName: "documentShadowRows"
        model: capturesTab.document ? [capturesTab.document] : []

        ColumnLayout {
            id: shadowRows

            // Null for a moment while the document goes away, before the row itself does.
            required property Document modelData

            Layout.fillWidth: true
            spacing: capturesTab.spacing

            DocumentSliderRow {
                label: qsTr("Annotation shadow blur")
                document: shadowRows.modelData
                propertyName: "shadowBlur"
                documentValue: shadowRows.modelData?.shadowBlur ?? 0
                from: 0
                to: 50
            }
            DocumentSliderRow {
                label: qsTr("Annotation shadow X offset")
                document: shadowRows.modelData
                propertyName: "shadowOffsetX"
                documentValue: shadowRows.modelData?.shadowOffsetX ?? 0
                from: -50
                to: 50
            }
            DocumentSliderRow {
                label: qsTr("Annotation shadow Y offset")
                document: shadowRows.modelData
                propertyName: "shadowOffsetY"
                documentValue: shadowRows.modelData?.shadowOffsetY ?? 0
                from: -50
                to: 50
            }
            DocumentColorRow {
                label: qsTr("Annotation shadow color")
                propertyName: "shadowColor"
                documentColor: shadowRows.modelData?.shadowColor ?? "transparent"
                onEditRequested: chip => capturesTab.colorEditRequested(chip, propertyName, shadowRows.modelData.shadowColor)
            }
        }
    }

    Separator {}

    FormRow {
        Layout.fillWidth: true
        label: qsTr("After capture")

        AfterCaptureControl {
            objectName: "afterCaptureControl"
            controlWidth: Theme.s(260)
        }
        Filler {}
    }
}
