import QtQuick
import QtQuick.Layouts
import com.orvendale.components

// One step's page of the settings drawer's filmstrip.
ColumnLayout {
    id: panel

    required property int step
    required property int current
    property real slide: Theme.s(60)

    x: (step - Math.max(1, current)) * slide
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    opacity: step === current ? 1 : 0
    visible: opacity > 0.01
    enabled: visible

    Behavior on x {
        NumberAnimation {
            duration: Theme.animation.normal
            easing.type: Easing.OutCubic
        }
    }
    Behavior on opacity {
        NumberAnimation {
            duration: Theme.animation.fast
        }
    }
}
