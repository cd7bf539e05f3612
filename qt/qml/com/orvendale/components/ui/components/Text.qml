import QtQuick as QQ
import com.orvendale.components

// The module's text item: the theme's default font and foreground colour.
QQ.Text {
    font: Theme.defaultFont
    color: Theme.colors.foreground
    antialiasing: true
    renderType: QQ.Text.NativeRendering
}
