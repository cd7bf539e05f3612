import QtQuick
import com.orvendale.components

// One keyboard key drawn as a key cap: a face on a darker plate that sinks while the key is latched or
// held. It only draws; its owner keeps the input and passes the state in.
Item {
    id: root

    property string label: ""
    // An icon component of the module's icon folder; when set it replaces the label.
    property string iconName: ""
    property bool selected: false
    property bool pressed: false
    property bool hovered: false
    property bool focused: false
    // The key opens a list: the label is lifted and a caret drawn under it.
    property bool dropdown: false
    property bool animateStates: true
    property font labelFont: Theme.typography.labelSmall
    property real iconHeight: Theme.s(13)
    property color ink: selected ? Theme.colors.accentForeground : Theme.colors.foreground

    readonly property bool _animating: animateStates && visible
    readonly property real _faceOffset: pressed ? Theme.s(2) : selected ? Theme.s(1) : 0
    readonly property string _iconBase: "qrc:/qt/qml/com/orvendale/components/icons/"

    implicitWidth: Theme.s(36)
    implicitHeight: Theme.s(36)

    // Going down takes 80 ms, coming up or settling 150 ms, each from wherever the face is now.
    function _moveFace(): void {
        faceMove.stop()
        if (!_animating) {
            face.y = _faceOffset
            return
        }
        faceMove.from = face.y
        faceMove.to = _faceOffset
        faceMove.duration = pressed ? 80 : Theme.animation.fast
        faceMove.start()
    }

    on_FaceOffsetChanged: _moveFace()
    Component.onCompleted: face.y = _faceOffset

    Behavior on ink {
        enabled: root._animating
        ColorAnimation { duration: Theme.animation.fast; easing.type: Theme.animation.easing }
    }

    Rectangle {
        id: plate
        objectName: "keycapPlate"
        anchors.fill: parent
        radius: Theme.radius.sm
        color: root.selected ? Qt.darker(Theme.colors.accent, 1.2) : Theme.colors.borderStrong

        Behavior on color {
            enabled: root._animating
            ColorAnimation { duration: Theme.animation.fast; easing.type: Theme.animation.easing }
        }
    }

    Rectangle {
        id: face
        objectName: "keycapFace"
        width: root.width
        height: root.height - Theme.s(2)
        radius: Theme.radius.sm
        color: root.selected ? (root.pressed ? Theme.colors.accentActive
                                             : root.hovered ? Qt.lighter(Theme.colors.accent, 1.1) : Theme.colors.accent)
                             : (root.pressed ? Theme.colors.surfacePressed
                                             : root.hovered ? Theme.colors.surfaceHover : Theme.colors.surface)
        border.width: root.focused ? 2 : 1
        border.color: root.focused ? Theme.colors.borderFocus
                                   : root.selected ? Theme.colors.accentActive : Theme.colors.border

        Behavior on color {
            enabled: root._animating
            ColorAnimation { duration: Theme.animation.fast; easing.type: Theme.animation.easing }
        }

        Text {
            objectName: "keycapLabel"
            anchors.centerIn: parent
            anchors.verticalCenterOffset: root.dropdown ? -Theme.s(2) : 0
            visible: root.iconName === ""
            text: root.label
            font: root.labelFont
            color: root.ink
        }

        ThemedIconLoader {
            objectName: "keycapIcon"
            anchors.centerIn: parent
            visible: root.iconName !== ""
            source: visible ? root._iconBase + root.iconName + ".qml" : ""
            iconHeight: root.iconHeight
            iconColor: root.ink
        }

        ThemedIconLoader {
            objectName: "keycapCaret"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: Theme.s(3)
            visible: root.dropdown
            source: visible ? root._iconBase + "down_caret.qml" : ""
            iconHeight: Theme.s(3)
            iconColor: root.ink
        }
    }

    NumberAnimation {
        id: faceMove
        target: face
        property: "y"
        easing.type: Theme.animation.easing
    }
}
