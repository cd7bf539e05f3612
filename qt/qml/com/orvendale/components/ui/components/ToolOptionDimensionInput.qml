import QtQuick
import QtQuick.Layouts
import com.orvendale.components

// The artboard's size as the export covers it: a width and a height field and an aspect-lock button.
// The height includes the window-chrome strip, which the stored rect leaves out. The control only shows
// and reports: every edit goes up as one complete record, and the receiver applies the size rules.
ToolOptionControlBase {
    id: root

    property var value: ({})

    signal edited(var newValue)
    signal editingFinished()

    property int _x: 0
    property int _y: 0
    property int _width: 0
    property int _storedHeight: 0
    readonly property int _height: _storedHeight > 0 ? _storedHeight + EditorSession.chromeHeight : 0
    // The editor's aspect state, whoever set it; a record's own lock flag is never read.
    property bool _locked: EditorSession.aspectRatio > 0
    property int _maxValue: 8192

    readonly property string _iconFolder: "qrc:/qt/qml/com/orvendale/components/icons/"

    implicitWidth: Theme.s(140)

    function _record() {
        if (typeof value === "string" && value !== "") {
            try {
                const parsed = JSON.parse(value)
                return parsed !== null && typeof parsed === "object" ? parsed : {}
            } catch (error) {
                return {}
            }
        }
        return value !== null && typeof value === "object" ? value : {}
    }

    function _field(record: var, name: var, fallback: var): var {
        const field = record[name]
        return field === undefined || field === null ? fallback : field
    }

    function _readRecord() {
        const record = _record()
        _x = _field(record, "x", 0)
        _y = _field(record, "y", 0)
        _width = _field(record, "width", 0)
        _storedHeight = _field(record, "height", 0)
        _maxValue = _field(record, "maxValue", 8192)
    }

    function _send(width: var, height: var, locked: var, fromArrow: var, lockToggle: var): void {
        edited({ x: _x, y: _y, width: width, height: height, locked: locked, maxValue: _maxValue,
                 fromArrow: fromArrow, lockToggle: lockToggle })
    }

    // The field has already limited and rounded its number. An unchanged number sends nothing, which
    // also drops the second commit when the focus leaves after Return.
    function _commit(field: var, current: var, isWidth: var): void {
        const typed = parseInt(field.text, 10)
        if (isNaN(typed) || typed < 1 || typed === current)
            return
        const fromArrow = field._arrowKeyPress
        // The ratio fixed when the lock was set, never one derived from rounded numbers.
        const ratio = EditorSession.aspectRatio
        if (_locked && ratio > 0) {
            if (isWidth)
                _send(typed, Math.round(typed / ratio), true, fromArrow, false)
            else
                _send(Math.round(typed * ratio), typed, true, fromArrow, false)
            return
        }
        if (isWidth)
            _send(typed, _height, false, fromArrow, false)
        else
            _send(_width, typed, false, fromArrow, false)
    }

    // Typing replaces a field's text binding, so the numbers are written again on every change, also
    // under the user's cursor.
    function _showWidth() {
        widthField.text = String(_width)
    }

    function _showHeight() {
        heightField.text = String(_height)
    }

    onValueChanged: _readRecord()
    on_WidthChanged: _showWidth()
    on_HeightChanged: _showHeight()
    Component.onCompleted: {
        _readRecord()
        _showWidth()
        _showHeight()
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        ThemedIconLoader {
            objectName: "dimensionWidthGlyph"
            source: root._iconFolder + "dim_w.qml"
            iconColor: Theme.colors.foregroundMuted
            Layout.alignment: Qt.AlignVCenter
            Layout.preferredWidth: Theme.s(10)
            Layout.preferredHeight: Theme.s(6)
        }

        TextInput {
            id: widthField
            objectName: "dimensionWidthField"
            focus: false
            numeric: true
            decimals: 0
            from: 1
            to: root._maxValue
            isDimensionInput: true
            Layout.leftMargin: Theme.spacing.xxs
            Layout.preferredWidth: Theme.s(30)
            Layout.fillHeight: true

            onAccepted: root._commit(widthField, root._width, true)
            onCanceled: root._showWidth()
            onEditingFinished: root.editingFinished()
        }

        VerticalDivider {
            Layout.leftMargin: Theme.spacing.xs
            Layout.fillHeight: true
            Layout.topMargin: -Theme.spacing.xs
            Layout.bottomMargin: -Theme.spacing.xs
        }

        ThemedIconLoader {
            objectName: "dimensionHeightGlyph"
            source: root._iconFolder + "dim_h.qml"
            iconColor: Theme.colors.foregroundMuted
            Layout.leftMargin: Theme.spacing.xs
            Layout.alignment: Qt.AlignVCenter
            Layout.preferredWidth: Theme.s(6)
            Layout.preferredHeight: Theme.s(8)
        }

        TextInput {
            id: heightField
            objectName: "dimensionHeightField"
            focus: false
            numeric: true
            decimals: 0
            from: 1
            to: root._maxValue
            isDimensionInput: true
            Layout.leftMargin: Theme.spacing.xxs
            Layout.preferredWidth: Theme.s(30)
            Layout.fillHeight: true

            onAccepted: root._commit(heightField, root._height, false)
            onCanceled: root._showHeight()
            onEditingFinished: root.editingFinished()
        }

        VerticalDivider {
            Layout.leftMargin: Theme.spacing.xs
            Layout.fillHeight: true
            Layout.topMargin: -Theme.spacing.xs
            Layout.bottomMargin: -Theme.spacing.xs
        }

        // Only asks for the lock to be set or cleared; the artboard keeps its size.
        Rectangle {
            id: lockButton
            objectName: "dimensionLockButton"
            color: root._locked ? Theme.colors.accent
                 : lockHover.hovered ? Theme.colors.surfaceHover : "transparent"
            Layout.leftMargin: Theme.spacing.xs
            Layout.alignment: Qt.AlignVCenter
            Layout.fillHeight: true
            Layout.preferredWidth: height

            Behavior on color {
                ColorAnimation { duration: Theme.animation.hover }
            }

            ThemedIconLoader {
                objectName: "dimensionLockGlyph"
                anchors.centerIn: parent
                width: Theme.s(11)
                height: Theme.s(11)
                source: root._iconFolder + "constraint.qml"
                iconColor: root._locked ? Theme.colors.accentForeground : Theme.colors.foregroundMuted
            }

            HoverHandler {
                id: lockHover
                cursorShape: Qt.PointingHandCursor
            }

            TapHandler {
                onTapped: root._send(root._width, root._height, !root._locked, false, true)
            }
        }
    }
}
