pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import com.orvendale.analytics
import com.orvendale.annotations
import com.orvendale.components

// The editor's colour selector above the tool bar: the colour-controls and eyedropper buttons, the colour
// wheel, and around the wheel an arc of favourite colours on the left and of recently used ones on the
// right. The host assigns selectedColor to show a colour; only the user's picks go through editColor, which
// posts them on the editor's event bus. The selector never writes a document itself.
Item {
    id: root

    property color selectedColor: "#FF0000"
    // The position the wheel last reported on its tone quarter during a press; (-1, -1) when none is held.
    property point wheelIndicatorPosition: Qt.point(-1, -1)
    property bool wheelIsDragging: false
    // The last dot position computed from a colour, kept while a hue drag changes only the hue.
    property point lastComputedPosition: Qt.point(-1, -1)
    readonly property point indicatorPosition: wheelIsDragging && wheelIndicatorPosition.x >= 0
        ? wheelIndicatorPosition
        : colorWheel.activeQuarter === ColorWheelHelper.HueQuarter ? lastComputedPosition : _computedPosition
    property bool popupOpen: false
    readonly property bool colorInputFocused: popup.colorInputFocused

    signal dropperModeSelected()

    readonly property point _computedPosition: {
        const position = colorWheel.getPositionForColor(selectedColor)
        return position ? Qt.point(position.x, position.y) : Qt.point(-1, -1)
    }
    // Set while a press on the colour-controls button has just closed the popup, so its click keeps it closed.
    property bool _popupClosedByPress: false
    property bool _keepPopupClosed: false

    // An explicit edit; a discrete one is an undo step of its own.
    function editColor(newColor: color, discrete: bool) {
        const stack = _commandStack()
        const delimited = discrete === true && stack !== null
        if (delimited)
            stack.endDragSession()
        selectedColor = newColor
        EditorEvents.colorSelectorColorChanged(newColor)
        if (delimited)
            stack.endDragSession()
    }

    function _commandStack(): var {
        const document = EditorSession.currentDocument
        return document && document.commandStack ? document.commandStack : null
    }

    function _endDragSession() {
        const stack = _commandStack()
        if (stack)
            stack.endDragSession()
    }

    function _recordSource(source: string) {
        EditorSession.recordEvent(AnalyticsEvents.colorSourceUsed, { [AnalyticsEvents.keySource]: source })
    }

    // Runs a turn after the press ends, once a click's own pick has been applied.
    function _recordWheelPress() {
        EditorEvents.addToColorHistoryRequested(ColorUtil.toHex(selectedColor, true, true))
        _recordSource(AnalyticsEvents.valSourceWheel)
    }

    function _pickStored(text: string, source: string) {
        editColor(text, true)
        _recordSource(source)
    }

    function _togglePopup() {
        if (_keepPopupClosed) {
            _keepPopupClosed = false
            return
        }
        popupOpen = !popupOpen
    }

    implicitWidth: Theme.s(240)
    implicitHeight: mainLayout.implicitHeight

    onSelectedColorChanged: {
        if (!wheelIsDragging)
            wheelIndicatorPosition = Qt.point(-1, -1)
    }

    Binding {
        target: root
        property: "lastComputedPosition"
        value: root._computedPosition
        when: !(root.wheelIsDragging && root.wheelIndicatorPosition.x >= 0)
              && colorWheel.activeQuarter !== ColorWheelHelper.HueQuarter
        restoreMode: Binding.RestoreNone
    }

    NextTurnCall { id: nextTurn }

    Connections {
        target: EditorEvents

        function onBackgroundClicked() { root.popupOpen = false }
    }

    ColumnLayout {
        id: mainLayout
        objectName: "mainLayout"
        width: parent.width
        spacing: 0

        Row {
            objectName: "controlsRow"
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: Theme.spacing.xs
            spacing: Theme.spacing.xs

            ToolColorSelectorButton {
                id: controlsButton
                objectName: "controlsButton"
                iconComponent: Qt.createComponent("qrc:/qt/qml/com/orvendale/components/icons/color_config.qml")
                tooltip: qsTr("Color Controls")
                active: root.popupOpen
                onClicked: root._togglePopup()

                // Watches presses without taking them: the press that closes the popup arrives here after it.
                Item {
                    anchors.fill: parent

                    PointHandler {
                        onActiveChanged: {
                            if (active && root._popupClosedByPress)
                                root._keepPopupClosed = true
                            else if (!active)
                                nextTurn.schedule(() => root._keepPopupClosed = false)
                        }
                    }
                }
            }

            ToolColorSelectorButton {
                id: dropperButton
                objectName: "dropperButton"
                iconComponent: Qt.createComponent("qrc:/qt/qml/com/orvendale/components/icons/eyedropper.qml")
                tooltip: qsTr("Eyedropper (I)")
                active: EditorSession.eyedropperActive
                onClicked: {
                    EditorSession.eyedropperActive = !EditorSession.eyedropperActive
                    root.dropperModeSelected()
                }
            }
        }

        ToolColorSelectorArcs {
            id: wheelContainer
            objectName: "wheelContainer"
            Layout.fillWidth: true
            Layout.preferredHeight: Theme.s(90)
            selectedColor: root.selectedColor
            onStoredColorPicked: (text, source) => root._pickStored(text, source)

            ToolColorSelectorWheel {
                id: colorWheel
                objectName: "colorWheel"
                z: -1
                width: Theme.s(180)
                height: Theme.s(90)
                anchors.bottom: parent.bottom
                anchors.horizontalCenter: parent.horizontalCenter
                selectedColor: root.selectedColor
                indicatorPosition: root.indicatorPosition

                onWheelPressed: {
                    root.wheelIsDragging = true
                    root._endDragSession()
                    if (root.popupOpen)
                        popup.clearInputFocus()
                }
                onIsDraggingChanged: {
                    root.wheelIsDragging = isDragging
                    if (!isDragging)
                        nextTurn.schedule(() => root._recordWheelPress())
                }
                onColorSelectedAtPosition: (colour, position) => {
                    if (position.x >= 0)
                        root.wheelIndicatorPosition = position
                    root.editColor(Qt.rgba(colour.r, colour.g, colour.b, root.selectedColor.a), false)
                }
            }
        }
    }

    ToolColorSelectorPopup {
        id: popup
        objectName: "colorPopup"
        anchorItem: controlsButton
        visible: root.popupOpen
        selectedColor: root.selectedColor

        onClosed: {
            root.popupOpen = false
            root._popupClosedByPress = true
            nextTurn.schedule(() => root._popupClosedByPress = false)
        }
        onColorChanged: newColor => root.editColor(newColor, false)
        onColorCommitted: newColor => {
            root._endDragSession()
            EditorEvents.addToColorHistoryRequested(ColorUtil.toHex(newColor, true, true))
        }
    }
}
