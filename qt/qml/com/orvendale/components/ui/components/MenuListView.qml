import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T

// The rows of a menu. They scroll whenever the menu is shorter than they are: a menu keeps inside its
// window, which may leave it less room below its opening point than its rows need.
ListView {
    id: root

    required property T.Menu menu

    implicitHeight: contentHeight
    model: root.menu.contentModel
    interactive: root.contentHeight > root.height
    clip: true
    currentIndex: root.menu.currentIndex

    ScrollIndicator.vertical: ScrollIndicator {}
}
