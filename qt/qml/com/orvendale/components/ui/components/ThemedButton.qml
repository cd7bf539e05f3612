import QtQuick
import QtQuick.Controls.Basic
import com.orvendale.components

// The push button of forms, drawn from the theme's control tokens in one of three variants.
Button {
    id: control

    enum Variant { Primary, Accent, Warning }

    property int variant: ThemedButton.Variant.Primary
    property bool focusRingVisible: activeFocus

    readonly property bool _hovered: hoverHandler.hovered

    function _fillColor() {
        if (!enabled)
            return Theme.controls.buttonBgPressed
        const warning = Theme.colors.warning
        if (pressed)
            return [Theme.controls.buttonBgPressed, Theme.colors.accentActive, Qt.darker(warning, 1.15)][variant]
        if (_hovered)
            return [Theme.controls.buttonBgHover, Theme.colors.accentHover, Qt.lighter(warning, 1.1)][variant]
        return [Theme.controls.buttonBg, Theme.colors.accent, warning][variant]
    }

    function _borderColor() {
        if (focusRingVisible)
            return Theme.colors.borderFocus
        return [Theme.controls.buttonBorder, Theme.colors.accent, Theme.colors.warning][variant]
    }

    function _labelColor() {
        if (!enabled)
            return Theme.colors.foregroundDisabled
        return [Theme.controls.buttonText, Theme.colors.accentForeground, Theme.colors.warningForeground][variant]
    }

    implicitHeight: Theme.size.inputHeightSm
    horizontalPadding: Theme.spacing.md
    verticalPadding: Theme.spacing.xs
    focusPolicy: Qt.StrongFocus
    font: Theme.typography.bodyMedium

    HoverHandler {
        id: hoverHandler
    }

    background: Rectangle {
        objectName: "buttonBackground"
        radius: Theme.controls.buttonRadius
        border.width: Theme.controls.buttonBorderWidth
        color: control._fillColor()
        border.color: control._borderColor()

        Behavior on color {
            ColorAnimation { duration: Theme.controls.buttonAnimationDuration }
        }
        Behavior on border.color {
            ColorAnimation { duration: Theme.controls.buttonAnimationDuration }
        }
    }

    contentItem: Text {
        objectName: "buttonLabel"
        text: control.text
        font: control.font
        color: control._labelColor()
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        renderType: Text.NativeRendering
    }
}
