import QtQuick
import QtQuick.Layouts
import com.orvendale.annotations
import com.orvendale.components

// The editor's floating tool bar: one row of tool buttons, some grouped behind a drop-down, the animated
// pen and highlighter, and a dot under the selected button. It holds no tool state: it shows the
// session's tool and asks for another through the event bus.
Item {
    id: root

    property color currentToolColor: "white"

    readonly property string _assets: "qrc:/qt/qml/com/orvendale/components/assets/"
    readonly property var pointerTools: [
        _entry(EditorTypes.Select, "Select", _assets + "cursor_select.png"),
        _entry(EditorTypes.Pan, "Pan", _assets + "hand_open.png")
    ]
    readonly property var shapeTools: [
        _entry(EditorTypes.Arrow, "Arrow", AnnotationToolManager.getToolIcon(EditorTypes.arrowType)),
        _entry(EditorTypes.Line, "Line", AnnotationToolManager.getToolIcon(EditorTypes.lineType)),
        _entry(EditorTypes.Rectangle, "Rectangle", AnnotationToolManager.getToolIcon(EditorTypes.rectangleType)),
        _entry(EditorTypes.Ellipse, "Ellipse", AnnotationToolManager.getToolIcon(EditorTypes.ellipseType))
    ]
    readonly property var textTools: [
        _entry(EditorTypes.Text, "Text", AnnotationToolManager.getToolIcon(EditorTypes.textType)),
        _entry(EditorTypes.StickyNote, "Sticky Note", AnnotationToolManager.getToolIcon(EditorTypes.stickyNoteType))
    ]

    // The tool the buttons show as selected; set before the dot looks for its button.
    property int _selectedTool: EditorTypes.Select
    property bool _ocrAvailable: false
    readonly property var _ocrService: typeof ocrService !== "undefined" ? ocrService : null
    property Item selectedButton: null
    property bool initialPositioning: true
    readonly property var _document: EditorSession.currentDocument
    readonly property bool _hasMultipleFrames: !!_document && !!_document.captureModel
        && _document.captureModel.hasMultipleFrames

    function _entry(type: var, text: var, icon: var): var {
        return { type: type, text: text, icon: icon, shortcut: EditorSession.toolShortcuts[type] || "" }
    }

    function _popupModel(group: var): var {
        return group.map(entry => ({ text: entry.text, icon: entry.icon, shortcut: entry.shortcut,
                                     checked: entry.type === root._selectedTool }))
    }

    function _groupTooltip(group: var, index: var): var {
        const entry = group[index]
        return entry ? EditorSession.toolTooltip(entry.type, entry.text) : ""
    }

    function _inGroup(group: var, type: var): var {
        return group.some(entry => entry.type === type)
    }

    function _requestTool(type: var): void {
        if (type === EditorTypes.Select)
            EditorEvents.selectModeRequested()
        else
            EditorEvents.toolRequested(type)
    }

    function _requestFromGroup(group: var, index: var): void {
        if (index >= 0 && index < group.length)
            _requestTool(group[index].type)
    }

    function _followTool(button: var, group: var): void {
        const index = group.findIndex(entry => entry.type === root._selectedTool)
        if (index >= 0)
            button.selectedPopupIndex = index
    }

    function findSelectedButton() {
        for (let i = 0; i < row.children.length; ++i) {
            const child = row.children[i]
            if (child.visible && child.isSelected === true)
                return child
        }
        return null
    }

    function updateToolColorFromModel() {
        const model = AnnotationToolManager.propertiesModel
        for (let i = 0; i < model.count; ++i) {
            const entry = model.get(i)
            if (entry.type === PropertyTypes.colorType && entry.colorValue !== "") {
                currentToolColor = entry.colorValue
                return
            }
        }
    }

    function _followSelectedTool() {
        _selectedTool = EditorSession.tools.selectedToolType
        _followTool(pointerButton, pointerTools)
        _followTool(shapesButton, shapeTools)
        _followTool(textButton, textTools)
        selectedButton = findSelectedButton()
    }

    implicitWidth: Math.max(row.implicitWidth + 2 * Theme.spacing.xl, Theme.s(600))
    implicitHeight: Theme.s(56)

    Component.onCompleted: {
        _ocrAvailable = !!_ocrService && _ocrService.isAvailable()
        _selectedTool = EditorSession.tools.selectedToolType
        _followTool(pointerButton, pointerTools)
        _followTool(shapesButton, shapeTools)
        _followTool(textButton, textTools)
        Qt.callLater(() => {
            row.ensurePolished()
            selectedButton = findSelectedButton()
            initialPositioning = false
        })
    }

    Connections {
        target: EditorSession.tools
        function onSelectedToolTypeChanged() { root._followSelectedTool() }
    }

    Connections {
        target: EditorEvents
        function onColorPropertyValueChanged(propertyName: var, newColor: var): void { root.currentToolColor = newColor }
        function onColorSelectorColorChanged(newColor: var): void { root.currentToolColor = newColor }
    }

    Connections {
        target: AnnotationToolManager.propertiesModel
        function onCountChanged() { root.updateToolColorFromModel() }
    }

    // Takes the presses that miss every button, so that they never reach the canvas below.
    MouseArea {
        objectName: "toolBarPressCatcher"
        anchors.fill: parent
        z: -1
        acceptedButtons: Qt.AllButtons
        hoverEnabled: false
    }

    Rectangle {
        objectName: "toolBarBorder"
        anchors.fill: parent
        radius: Theme.radius.sm
        gradient: Gradient {
            GradientStop { position: 0.3; color: Theme.colors.menuBarBGBorder }
            GradientStop { position: 1.0; color: Theme.colors.menuBarBGBorderSubtle }
        }
    }

    Rectangle {
        id: container
        objectName: "toolBarContainer"
        anchors.fill: parent
        anchors.margins: 1
        radius: Theme.radius.sm
        gradient: Gradient {
            GradientStop { position: 0.0; color: Theme.colors.menuBarBGSubtle }
            GradientStop { position: 1.0; color: Theme.colors.menuBarBG }
        }

        RowLayout {
            id: row
            objectName: "toolBarRow"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            spacing: Theme.spacing.xl

            ToolBarButton {
                id: pointerButton
                objectName: "pointerButton"
                popupModel: root._popupModel(root.pointerTools)
                isSelected: root._inGroup(root.pointerTools, root._selectedTool)
                tooltip: root._groupTooltip(root.pointerTools, selectedPopupIndex)
                onClicked: root._requestFromGroup(root.pointerTools, selectedPopupIndex)
                onPopupItemClicked: index => root._requestFromGroup(root.pointerTools, index)
            }

            VerticalDivider {
                Layout.fillHeight: true
                Layout.topMargin: Theme.spacing.md
                Layout.bottomMargin: Theme.spacing.md
            }

            AnimatedToolItem {
                objectName: "penItem"
                toolType: EditorTypes.Pen
                selectedTool: root._selectedTool
                selectedColor: root.currentToolColor
                tooltip: EditorSession.toolTooltip(EditorTypes.Pen, "Pen")
                source: root._assets + "pen_10f_60fps.png"
                maskSource: root._assets + "pen_mask_10f_60fps.png"
                onToolRequested: toolType => root._requestTool(toolType)
                Layout.leftMargin: -Theme.spacing.sm
                Layout.rightMargin: -Theme.spacing.lg
            }

            AnimatedToolItem {
                objectName: "highlighterItem"
                toolType: EditorTypes.Highlight
                selectedTool: root._selectedTool
                selectedColor: root.currentToolColor
                tooltip: EditorSession.toolTooltip(EditorTypes.Highlight, "Highlighter")
                source: root._assets + "highlighter_10f_60fps.png"
                maskSource: root._assets + "highlighter_mask_10f_60fps.png"
                onToolRequested: toolType => root._requestTool(toolType)
                Layout.leftMargin: -Theme.spacing.lg
                Layout.rightMargin: -Theme.spacing.sm
            }

            VerticalDivider {
                Layout.fillHeight: true
                Layout.topMargin: Theme.spacing.md
                Layout.bottomMargin: Theme.spacing.md
            }

            ToolBarButton {
                id: shapesButton
                objectName: "shapesButton"
                popupModel: root._popupModel(root.shapeTools)
                isSelected: root._inGroup(root.shapeTools, root._selectedTool)
                tooltip: root._groupTooltip(root.shapeTools, selectedPopupIndex)
                onClicked: root._requestTool(EditorTypes.Arrow)
                onPopupItemClicked: index => root._requestFromGroup(root.shapeTools, index)
            }

            ToolBarButton {
                id: textButton
                objectName: "textButton"
                popupModel: root._popupModel(root.textTools)
                isSelected: root._inGroup(root.textTools, root._selectedTool)
                tooltip: root._groupTooltip(root.textTools, selectedPopupIndex)
                onClicked: root._requestTool(EditorTypes.Text)
                onPopupItemClicked: index => root._requestFromGroup(root.textTools, index)
            }

            ToolBarButton {
                objectName: "spotlightButton"
                iconSource: AnnotationToolManager.getToolIcon(EditorTypes.spotlightType)
                isSelected: root._selectedTool === EditorTypes.Spotlight
                tooltip: EditorSession.toolTooltip(EditorTypes.Spotlight, "Spotlight")
                onClicked: root._requestTool(EditorTypes.Spotlight)
            }

            ToolBarButton {
                objectName: "redactButton"
                iconSource: AnnotationToolManager.getToolIcon(EditorTypes.redactType)
                isSelected: root._selectedTool === EditorTypes.Redact
                tooltip: EditorSession.toolTooltip(EditorTypes.Redact, "Redact")
                onClicked: root._requestTool(EditorTypes.Redact)
            }

            ToolBarButton {
                objectName: "mediaButton"
                iconSource: "qrc:/qt/qml/com/orvendale/components/icons/media.qml"
                tooltip: "Media"
                onClicked: EditorEvents.mediaImportRequested()
            }

            ToolBarButton {
                objectName: "counterButton"
                iconSource: AnnotationToolManager.getToolIcon(EditorTypes.counterType)
                isSelected: root._selectedTool === EditorTypes.Counter
                tooltip: EditorSession.toolTooltip(EditorTypes.Counter, "Counter")
                onClicked: root._requestTool(EditorTypes.Counter)
            }

            VerticalDivider {
                Layout.fillHeight: true
                Layout.topMargin: Theme.spacing.md
                Layout.bottomMargin: Theme.spacing.md
            }

            ToolBarButton {
                objectName: "artboardButton"
                iconSource: "qrc:/qt/qml/com/orvendale/components/icons/crop.qml"
                isSelected: root._selectedTool === EditorTypes.Artboard
                tooltip: EditorSession.toolTooltip(EditorTypes.Artboard, "Artboard")
                onClicked: root._requestTool(EditorTypes.Artboard)
            }

            ToolBarButton {
                objectName: "ocrButton"
                iconText: "OCR"
                visible: root._ocrAvailable
                tooltip: "OCR Artboard \u2014 copy text to clipboard"
                onClicked: EditorEvents.ocrArtboardRequested()
            }

            ToolBarButton {
                objectName: "timelineButton"
                iconSource: "qrc:/qt/qml/com/orvendale/components/icons/scrub.qml"
                visible: root._hasMultipleFrames
                isSelected: root._selectedTool === EditorTypes.Timeline
                tooltip: EditorSession.toolTooltip(EditorTypes.Timeline, "Timeline")
                onClicked: root._requestTool(EditorTypes.Timeline)
            }
        }

        Rectangle {
            id: indicator
            objectName: "selectionIndicator"
            width: Theme.s(4)
            height: width
            radius: width / 2
            color: Theme.colors.accent
            anchors.bottom: parent.bottom
            anchors.bottomMargin: Theme.s(6)
            x: root.selectedButton
                ? row.x + root.selectedButton.x + root.selectedButton.width / 2 - width / 2 : 0
            opacity: root.selectedButton ? 1 : 0
            visible: opacity > 0

            Behavior on x {
                enabled: !root.initialPositioning
                SpringAnimation { spring: 2; damping: 0.2; mass: 0.25; epsilon: 0.25 }
            }
            Behavior on opacity {
                NumberAnimation { duration: Theme.animation.fast }
            }
        }
    }

    // A square cell of the row holding an animated tool icon, its pointer area and its tooltip.
    component AnimatedToolItem: Item {
        id: cell

        property int toolType
        property string tooltip
        property url source
        property url maskSource
        property int selectedTool
        property color selectedColor
        readonly property bool toolSelected: selectedTool === toolType

        signal toolRequested(int toolType)

        Layout.fillHeight: true
        Layout.preferredWidth: height
        implicitWidth: height

        AnimatedToolIcon {
            objectName: "animatedToolIcon"
            anchors.fill: parent
            source: cell.source
            maskSource: cell.maskSource
            tintColor: cell.toolSelected ? cell.selectedColor : "transparent"
            playing: cell.toolSelected
            activeScale: 1.2
        }

        MouseArea {
            id: cellArea
            objectName: "animatedToolMouseArea"
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: cell.toolRequested(cell.toolType)
        }

        ThemedToolTip {
            text: cell.tooltip
            delay: 1000
            y: -implicitHeight - Theme.spacing.sm
            visible: cellArea.containsMouse && cell.tooltip !== ""
        }
    }
}
