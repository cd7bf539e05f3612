import QtQuick
import com.orvendale.annotations
import com.orvendale.components

// The floating assembly at the bottom of the editor: the colour selector, the tool bar, the options panel
// or the frame timeline hanging below it, and the selection count under the panel, under one shadow. Shown
// panels push the tool bar up while the assembly's bottom edge stays put. It keeps the colour selector in
// step with the options model and the document's background fill.
Item {
    id: root

    readonly property real toolbarHeight: toolbar.implicitHeight
    property bool isColorSelectorVisible: _colorSelectorRule()
    readonly property bool colorInputFocused: colorSelector.colorInputFocused
    readonly property bool isTimelineActive: {
        const document = EditorSession.currentDocument
        return EditorSession.tools.selectedToolType === EditorTypes.Timeline && !!document && !!document.captureModel
            && document.captureModel.hasMultipleFrames
    }

    readonly property var _model: AnnotationToolManager.propertiesModel
    readonly property real _toolbarOffset: optionsPanel.shouldShow ? -optionsPanel.height
                                           : frameTimeline.shouldShow ? -frameTimeline.height : 0

    implicitWidth: Math.max(toolbar.width, optionsPanel.width)
    implicitHeight: Theme.s(500)

    Behavior on implicitHeight {
        NumberAnimation { duration: Theme.animation.quick; easing.type: Easing.OutCubic }
    }

    // One combined shadow, and no texture while nothing is drawn.
    readonly property bool _shadowActive: visible && opacity > 0

    function _solidFillColor() {
        const document = EditorSession.currentDocument
        const fill = document ? document.backgroundFill : undefined
        return fill && fill.type === 0 ? fill.solidColor : undefined
    }

    // Shown for a colour row, or for a background-fill row while the fill is one solid colour.
    function _colorSelectorRule() {
        const model = _model
        if (!model || model.count === 0)
            return false
        for (let i = 0; i < model.count; ++i) {
            const type = model.get(i).type
            if (type === PropertyTypes.colorType)
                return true
            if (type === PropertyTypes.backgroundFillType && _solidFillColor() !== undefined)
                return true
        }
        return false
    }

    function updateColorSelectorFromModel() {
        const model = _model
        if (!model)
            return
        for (let i = 0; i < model.count; ++i) {
            const row = model.get(i)
            if (row.type === PropertyTypes.colorType && row.colorValue !== "") {
                colorSelector.selectedColor = row.colorValue
                return
            }
            if (row.type === PropertyTypes.backgroundFillType) {
                const solid = _solidFillColor()
                if (solid !== undefined) {
                    colorSelector.selectedColor = solid
                    return
                }
            }
        }
    }

    onIsColorSelectorVisibleChanged: {
        if (isColorSelectorVisible)
            updateColorSelectorFromModel()
        else
            colorSelector.popupOpen = false
    }

    Connections {
        target: root._model

        function onCountChanged() {
            if (root._colorSelectorRule())
                root.updateColorSelectorFromModel()
        }
    }

    Connections {
        target: EditorSession.currentDocument
        ignoreUnknownSignals: true

        function onBackgroundFillChanged() {
            if (root._colorSelectorRule())
                root.updateColorSelectorFromModel()
        }
    }

    Connections {
        target: EditorEvents

        function onColorPropertyValueChanged(propertyName: var, newColor: var): void {
            if (root.isColorSelectorVisible)
                colorSelector.selectedColor = newColor
        }
        function onEyedropperColorPicked(newColor: var): void {
            if (root.isColorSelectorVisible)
                colorSelector.editColor(newColor, true)
        }
        function onColorControlsRequested() {
            if (root.isColorSelectorVisible)
                colorSelector.popupOpen = true
        }
    }

    // Everything the shadow falls from, drawn through the shadow effect below.
    Item {
        id: assembly
        objectName: "assembly"
        anchors.fill: parent

        Item {
            id: panelClipContainer
            objectName: "panelClipContainer"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 1
            height: root.isTimelineActive ? frameTimeline.height : optionsPanel.height
            z: optionsPanel.isFullyVisible || frameTimeline.isFullyVisible ? 2 : 0
            clip: true

            ToolOptionsPanel {
                id: optionsPanel
                objectName: "optionsPanel"

                // The tool manager's model goes before the window when the engine shuts down.
                property bool shouldShow: !!root._model && root._model.count > 0 && !root.isTimelineActive
                property bool isFullyVisible: false

                anchors.bottom: parent.bottom
                x: parent.width / 2 - width / 2
                width: implicitWidth
                height: implicitHeight
                minimumWidth: selectionIndicator.width + 4 * Theme.radius.sm
                opacity: 1

                onShouldShowChanged: isFullyVisible = false

                transform: Translate {
                    y: optionsPanel.shouldShow ? 0 : -optionsPanel.height

                    Behavior on y {
                        NumberAnimation {
                            duration: Theme.animation.quick
                            easing.type: Easing.OutCubic
                            onRunningChanged: {
                                if (!running && optionsPanel.shouldShow)
                                    optionsPanel.isFullyVisible = true
                            }
                        }
                    }
                }
            }

            Timeline {
                id: frameTimeline
                objectName: "frameTimeline"

                property bool shouldShow: root.isTimelineActive
                property bool isFullyVisible: false

                anchors.bottom: parent.bottom
                x: parent.width / 2 - width / 2
                width: implicitWidth
                height: implicitHeight
                timelineWidth: toolbar.width - 2 * Theme.spacing.huge
                opacity: 1

                onShouldShowChanged: isFullyVisible = false

                transform: Translate {
                    y: frameTimeline.shouldShow ? 0 : -frameTimeline.height

                    Behavior on y {
                        NumberAnimation {
                            duration: Theme.animation.quick
                            easing.type: Easing.OutCubic
                            onRunningChanged: {
                                if (!running && frameTimeline.shouldShow)
                                    frameTimeline.isFullyVisible = true
                            }
                        }
                    }
                }
            }
        }

        // Square at the top, where it tucks under the panel, rounded at the bottom.
        RoundedRectangle {
            id: selectionIndicator
            objectName: "selectionIndicator"

            property bool shouldShow: EditorSession.selection.selectedIds.length > 0 && optionsPanel.shouldShow
            readonly property var typeInfo: EditorSession.selection.selectedIds.length > 0
                                            ? AnnotationToolManager.getSelectedTypesInfo() : null

            anchors.top: panelClipContainer.bottom
            anchors.topMargin: -1
            x: (root.width - width) / 2
            width: indicatorRow.implicitWidth + 2 * Theme.spacing.sm
            height: indicatorRow.implicitHeight + 2 * Theme.spacing.xxs
            topLeftRadius: 0
            topRightRadius: 0
            bottomLeftRadius: Theme.radius.xxs
            bottomRightRadius: Theme.radius.xxs
            color: Theme.colors.accent
            z: -1
            clip: true
            opacity: shouldShow ? 1 : 0

            Behavior on opacity {
                NumberAnimation { duration: Theme.animation.fast; easing.type: Easing.OutCubic }
            }

            transform: Translate {
                y: selectionIndicator.shouldShow ? 0 : -selectionIndicator.height

                Behavior on y {
                    NumberAnimation { duration: Theme.animation.fast; easing.type: Easing.OutCubic }
                }
            }

            Row {
                id: indicatorRow
                anchors.centerIn: parent
                spacing: Theme.spacing.xs

                ThemedIconLoader {
                    objectName: "selectionTypeIcon"
                    readonly property var info: selectionIndicator.typeInfo
                    source: info && info.icon ? info.icon : ""
                    visible: !!info && !info.isMixed && !!info.icon
                    iconColor: Theme.colors.foreground
                    iconHeight: Theme.s(9)
                    anchors.verticalCenter: parent.verticalCenter
                }

                Rectangle {
                    objectName: "selectionMixedPill"
                    visible: !!selectionIndicator.typeInfo && selectionIndicator.typeInfo.isMixed === true
                    width: mixedText.implicitWidth + Theme.s(2)
                    height: mixedText.implicitHeight
                    radius: Theme.radius.xxs
                    color: Theme.colors.foreground
                    anchors.verticalCenter: parent.verticalCenter

                    Text {
                        id: mixedText
                        anchors.centerIn: parent
                        text: "MULTI"
                        font: Theme.typography.labelTiny
                        color: Theme.colors.accent
                    }
                }

                Text {
                    objectName: "selectionCount"
                    text: EditorSession.selection.selectedIds.length + " Selected"
                    font: Theme.typography.labelSmallCondensed
                    color: Theme.colors.foreground
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }

        Item {
            id: colorSelectorClipContainer
            objectName: "colorSelectorClipContainer"
            anchors.bottom: toolbar.top
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.max(root.width, Theme.s(240))
            height: root.height
            z: -1
            clip: true

            ToolColorSelector {
                id: colorSelector
                objectName: "colorSelector"
                anchors.bottom: parent.bottom
                x: (parent.width - width) / 2
                width: implicitWidth
                height: implicitHeight

                transform: Translate {
                    y: root._toolbarOffset + (root.isColorSelectorVisible ? 0 : Theme.s(120))

                    Behavior on y {
                        NumberAnimation { duration: Theme.animation.quick; easing.type: Easing.OutCubic }
                    }
                }
            }
        }

        ToolBar {
            id: toolbar
            objectName: "toolbar"
            anchors.bottom: parent.bottom
            anchors.horizontalCenter: parent.horizontalCenter
            width: implicitWidth
            height: implicitHeight
            z: 0

            transform: Translate {
                y: root._toolbarOffset

                Behavior on y {
                    NumberAnimation { duration: Theme.animation.quick; easing.type: Easing.OutCubic }
                }
            }
        }

        // The shown panel, clipped, is drawn last: without this the shadow's multisampled source would
        // take only the panel's strip of a new frame and keep the rest of an old one.
        MultisampleResolveGuard {
            objectName: "shadowSourceResolveGuard"
            z: 3
        }
    }

    // The effect's source reaches down over the selection count, which hangs below the bottom edge: a
    // layer would cover only this item's own bounds.
    ShaderEffectSource {
        id: shadowSource
        objectName: "shadowSource"
        width: root.width
        // Whole pixels, so that the texture is drawn at its own size and not resampled.
        height: Math.ceil(Math.max(root.height, selectionIndicator.y + selectionIndicator.height))
        sourceItem: root._shadowActive ? assembly : null
        sourceRect: Qt.rect(0, 0, width, height)
        hideSource: root._shadowActive
        visible: false
    }

    Loader {
        objectName: "shadow"
        width: shadowSource.width
        height: shadowSource.height
        active: root._shadowActive
        sourceComponent: Theme.colors.shadowStrong
        onLoaded: item.source = shadowSource
    }
}
