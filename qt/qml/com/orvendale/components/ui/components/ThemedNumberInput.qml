import QtQuick
import QtQuick.Controls.Basic
import com.orvendale.components

// An integer field with up and down steppers. Typed text is taken on commit and clamped to [from, to];
// valueModified reports only the user's changes.
Item {
    id: root

    property int from: 0
    property int to: 100
    property int stepSize: 1
    property int value: 0

    signal valueModified(int value)

    function clamp(v: var): var {
        return Math.max(from, Math.min(to, v))
    }

    function commit(raw: var): void {
        const parsed = parseInt(raw, 10)
        if (isNaN(parsed)) {
            field.text = String(value)
            return
        }
        _apply(clamp(parsed))
    }

    function step(delta: var): void {
        _apply(clamp(value + delta))
    }

    function _apply(next: var): void {
        if (next !== value) {
            value = next
            valueModified(next)
        }
        field.text = String(next)
    }

    implicitWidth: Theme.s(120)
    implicitHeight: Theme.size.inputHeightSm

    onValueChanged: {
        if (parseInt(field.text, 10) !== value)
            field.text = String(value)
    }

    component Stepper: Rectangle {
        id: stepper

        property bool chevronUp: true

        signal triggered()

        radius: Theme.radius.xxs
        color: tap.pressed ? Theme.colors.surfacePressed
             : hover.hovered ? Theme.colors.surfaceHover : "transparent"

        HoverHandler {
            id: hover
        }

        TapHandler {
            id: tap
            onTapped: stepper.triggered()
        }

        Canvas {
            id: chevron
            anchors.centerIn: parent
            width: 8
            height: 5
            onPaint: {
                const context = getContext("2d")
                context.reset()
                context.strokeStyle = Theme.colors.foregroundSubtle
                context.lineWidth = 1.2
                context.lineCap = "round"
                context.lineJoin = "round"
                context.beginPath()
                if (stepper.chevronUp) {
                    context.moveTo(0, height)
                    context.lineTo(width / 2, 0)
                    context.lineTo(width, height)
                } else {
                    context.moveTo(0, 0)
                    context.lineTo(width / 2, height)
                    context.lineTo(width, 0)
                }
                context.stroke()
            }

            Connections {
                target: Theme
                function onColorsChanged() { chevron.requestPaint() }
            }
        }
    }

    ThemedTextField {
        id: field
        objectName: "numberField"
        anchors.fill: parent
        text: String(root.value)
        horizontalAlignment: Qt.AlignLeft
        rightPadding: steppers.width + Theme.spacing.xs
        validator: RegularExpressionValidator { regularExpression: /^-?\d*$/ }

        onEditingFinished: root.commit(text)
        Keys.onUpPressed: root.step(root.stepSize)
        Keys.onDownPressed: root.step(-root.stepSize)
    }

    Column {
        id: steppers
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.margins: 1
        width: Theme.s(16)

        Stepper {
            objectName: "upStepper"
            width: steppers.width
            height: steppers.height / 2
            chevronUp: true
            onTriggered: root.step(root.stepSize)
        }

        Stepper {
            objectName: "downStepper"
            width: steppers.width
            height: steppers.height / 2
            chevronUp: false
            onTriggered: root.step(-root.stepSize)
        }
    }
}
