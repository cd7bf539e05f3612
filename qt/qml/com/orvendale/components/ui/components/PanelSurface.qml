import QtQuick
import com.orvendale.annotations
import com.orvendale.components

// A panel of the page colour inside a 1 px rim, lighter at the top than at the bottom: the surface of
// menus, popups, dialogs and toasts, which lay their shadow around it.
Item {
    id: root

    property real radius: Theme.radius.xs

    Rectangle {
        objectName: "panelRim"
        anchors.fill: parent
        radius: root.radius
        gradient: Gradient {
            GradientStop { position: 0.3; color: ColorUtil.lighten(Theme.colors.background, 5) }
            GradientStop { position: 1.0; color: ColorUtil.darken(Theme.colors.background, 5) }
        }
    }

    Rectangle {
        objectName: "panelFill"
        anchors.fill: parent
        anchors.margins: 1
        radius: root.radius
        color: Theme.colors.background
    }
}
