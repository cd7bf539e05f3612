import QtQuick
import QtQuick.Controls.Basic
import com.orvendale.components

// A vertical scroll view of desktop manners: a mouse wheel stops at the edges, a touchpad keeps its
// elastic overscroll, and the bar stays visible in its own gutter while the content overflows.
ScrollView {
    id: control

    readonly property bool _overflows: contentHeight > availableHeight + 1

    contentWidth: availableWidth
    clip: true
    rightPadding: _overflows ? ScrollBar.vertical.implicitWidth + 6 : 0

    ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
    ScrollBar.vertical: ScrollBar {
        parent: control
        x: control.width - width
        y: control.topPadding
        height: control.availableHeight
        interactive: true
        policy: control._overflows ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
    }

    Component.onCompleted: {
        const flickable = contentItem
        flickable.boundsBehavior = Flickable.StopAtBounds
        mouseWheel.parent = flickable
        touchpadWheel.parent = flickable
    }

    WheelHandler {
        id: mouseWheel
        acceptedDevices: PointerDevice.Mouse
        target: null
        blocking: false
        onWheel: event => {
            control.contentItem.boundsBehavior = Flickable.StopAtBounds
        }
    }

    WheelHandler {
        id: touchpadWheel
        acceptedDevices: PointerDevice.TouchPad
        target: null
        blocking: false
        onWheel: event => {
            control.contentItem.boundsBehavior = Flickable.OvershootBounds
        }
    }
}
