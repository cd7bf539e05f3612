import QtQuick
import QtQuick as QQ
import com.orvendale.components

// A compact single-line field: click to edit, commit on Enter or on leaving, cancel on Escape. In numeric
// mode the text is a number kept in [from, to] and the arrow keys step it. Inside this file "QQ.TextInput"
// is the Qt Quick item; the root keeps that item's property names so that it reads like one.
QQ.FocusScope {
    id: root

    property bool isDimensionInput: false
    property string text: ""
    property bool _suppressBlurCommit: false
    property bool _arrowKeyPress: false
    property string placeholderText: ""
    property var validator: null
    property bool numeric: false
    property bool selectAllOnFocus: true
    property int horizontalAlignment: Qt.AlignHCenter
    property font font: Theme.typography.labelSmallCondensed
    property bool showBorder: true
    property real borderWidth: 1
    property real radius: Theme.radius.xs
    // Between the border and the text on every side.
    readonly property real padding: Theme.spacing.xs
    property real from: 0
    property real to: 100
    property int decimals: 2
    property real stepSize: 1

    signal accepted()
    signal canceled()
    signal textEdited(string newText)
    signal editingFinished()

    implicitWidth: Theme.s(60)
    implicitHeight: Theme.s(24)
    focus: true

    onTextChanged: {
        if (text !== field.text)
            field.text = text
    }

    QQ.Rectangle {
        id: background
        objectName: "textInputBackground"
        anchors.fill: parent
        color: Theme.colors.surface
        border.width: root.showBorder ? root.borderWidth : 0
        border.color: field.activeFocus ? Theme.colors.borderStrong : "transparent"
        radius: root.radius

        QQ.MouseArea {
            anchors.fill: parent
            propagateComposedEvents: false
            onPressed: {
                field.forceActiveFocus()
                if (root.selectAllOnFocus)
                    field.selectAll()
            }
        }

        QQ.Item {
            anchors.fill: parent
            anchors.margins: root.padding

            QQ.TextInput {
                id: field
                objectName: "textInputField"

                property bool isDimensionInput: root.isDimensionInput

                // The parse of step 1: a leading number, NaN when there is none.
                function parsedNumber() {
                    return parseFloat(text)
                }

                function clampValue(value: var): var {
                    return Math.max(root.from, Math.min(root.to, value))
                }

                // Rounding can leave a negative zero ("-0", or "-0.00" stripped); it is shown as 0.
                function formatNumber(value: var): var {
                    if (root.decimals <= 0)
                        return String(Math.floor(value + 0.5) + 0)
                    const formatted = value.toFixed(root.decimals).replace(/\.?0+$/, "")
                    return formatted === "-0" ? "0" : formatted
                }

                function clampNumericValue() {
                    const value = parsedNumber()
                    if (isNaN(value))
                        return
                    text = formatNumber(clampValue(value))
                }

                function step(direction: var): void {
                    if (root.stepSize <= 0)
                        return
                    const parsed = parsedNumber()
                    const start = isNaN(parsed) ? 0 : parsed
                    const snapped = Math.floor(clampValue(start) / root.stepSize + 0.5) * root.stepSize
                    const next = direction > 0 ? Math.min(root.to, snapped + root.stepSize)
                                               : Math.max(root.from, snapped - root.stepSize)
                    text = formatNumber(next)
                    root._arrowKeyPress = true
                    root.accepted()
                    root._arrowKeyPress = false
                }

                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                height: contentHeight
                text: root.text
                font: root.font
                horizontalAlignment: root.horizontalAlignment
                color: Theme.colors.foregroundSubtle
                selectionColor: Theme.colors.foreground
                selectedTextColor: Theme.colors.background
                selectByMouse: true
                wrapMode: QQ.TextInput.NoWrap
                clip: true
                focus: true
                activeFocusOnTab: true
                validator: root.numeric ? numericValidator : root.validator

                onTextChanged: {
                    root.text = text
                    if (!root.numeric) {
                        root.textEdited(text)
                        return
                    }
                    const value = parsedNumber()
                    if (!isNaN(value))
                        root.textEdited(String(clampValue(value)))
                }

                onActiveFocusChanged: {
                    if (activeFocus) {
                        if (root.selectAllOnFocus)
                            selectAll()
                        // A press on the text line places its cursor, and Tab selects the text, only
                        // after focus came in.
                        focusSettleTurn.schedule(() => {
                            if (!activeFocus)
                                return
                            if (root.selectAllOnFocus && selectedText === "")
                                selectAll()
                            else if (!root.selectAllOnFocus)
                                deselect()
                        })
                        return
                    }
                    deselect()
                    cursorPosition = 0
                    if (root.numeric)
                        clampNumericValue()
                    if (root._suppressBlurCommit)
                        root.canceled()
                    else
                        root.accepted()
                    root._suppressBlurCommit = false
                    root.editingFinished()
                }

                QQ.Keys.onUpPressed: event => {
                    event.accepted = true
                    if (root.numeric)
                        step(1)
                }
                QQ.Keys.onDownPressed: event => {
                    event.accepted = true
                    if (root.numeric)
                        step(-1)
                }
                QQ.Keys.onReturnPressed: event => commitByKey(event)
                QQ.Keys.onEnterPressed: event => commitByKey(event)
                QQ.Keys.onEscapePressed: event => {
                    event.accepted = true
                    root._suppressBlurCommit = true
                    focus = false
                }

                function commitByKey(event: var): void {
                    event.accepted = true
                    if (root.numeric)
                        clampNumericValue()
                    root.accepted()
                    focus = false
                }

                NextTurnCall {
                    id: focusSettleTurn
                }

                QQ.RegularExpressionValidator {
                    id: numericValidator
                    regularExpression: /^-?[0-9]*\.?[0-9]*$/
                }

                Text {
                    objectName: "textInputPlaceholder"
                    anchors.fill: parent
                    text: root.placeholderText
                    font: root.font
                    horizontalAlignment: root.horizontalAlignment
                    verticalAlignment: Text.AlignVCenter
                    color: Theme.colors.foregroundMuted
                    visible: field.text.length === 0 && !field.activeFocus
                }
            }
        }
    }
}
