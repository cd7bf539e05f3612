import QtQuick
import QtQuick.Controls.Basic
import com.orvendale.components

// A menu on a panel of the page colour with a 1 px edge, lighter at the top than at the bottom, and a
// drop shadow. It opens fading in while growing from 95 %, and closes by fading only.
ScreenBoundMenu {
    id: control

    width: Theme.s(160)
    padding: Theme.s(4)
    margins: Theme.s(8)
    transformOrigin: Popup.Center

    contentItem: MenuListView {
        menu: control
    }

    background: PanelSurface {
        objectName: "menuPanel"
        layer.enabled: true
        layer.effect: Theme.colors.shadowStrong
    }

    enter: Transition {
        ParallelAnimation {
            NumberAnimation { property: "opacity"; from: 0.0; to: 1.0; duration: Theme.animation.menu; easing.type: Easing.OutQuad }
            NumberAnimation { property: "scale"; from: 0.95; to: 1.0; duration: Theme.animation.menu; easing.type: Easing.OutQuad }
        }
    }

    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1.0; to: 0.0; duration: Theme.animation.menu; easing.type: Easing.InQuad }
    }
}
