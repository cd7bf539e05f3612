pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import com.orvendale.components

// The onboarding footer's step pager: a capsule track with a light thread, one bead per step and a
// numbered badge that slides to the current step. A tap on any other bead asks for that step; the pager
// never moves by itself. Beads and badge are four small outlines drawn at one unit u.
Item {
    id: root

    property int totalSteps: 6
    // 1-based, like stepClicked.
    property int currentStep: 1
    property color dark: "#1E5872"
    property color light: "#FFFFFF"
    property color numberColor: "#1E5872"

    signal stepClicked(int step)

    readonly property real _sc: Theme.s(4.6)
    readonly property int _n: Math.max(1, totalSteps)
    readonly property real _curCx: 3.08
    readonly property real _curCy: 2.515
    readonly property real _dotCx: 1.76
    readonly property real _dotCy: 1.74
    readonly property real _spacing: 4.7 * _sc
    readonly property real _x0: 3.08 * _sc + Theme.s(3)
    readonly property real _lastX: _centerX(_n - 1)
    readonly property real _lineEnd: _lastX + 1.76 * _sc + Theme.s(6)
    readonly property real _cy: height / 2
    property real _badgeX: _centerX(Math.min(Math.max(currentStep - 1, 0), _n - 1))

    // Source outlines in source units, y down: a round body merged with a bar as high as its band.
    readonly property string _curBg: "M 0.565 2.515 A 2.515 2.515 0 1 1 5.595 2.515 A 2.515 2.515 0 1 1 0.565 2.515 Z "
                                     + "M 0 1.6 H 6.16 V 3.43 H 0 Z"
    readonly property string _curFg: "M 1.325 2.54 A 1.765 1.765 0 1 1 4.855 2.54 A 1.765 1.765 0 1 1 1.325 2.54 Z "
                                     + "M 0.65 2.24 H 5.54 V 2.82 H 0.65 Z"
    readonly property string _dotBg: "M 0.025 1.745 A 1.735 1.735 0 1 1 3.495 1.745 A 1.735 1.735 0 1 1 0.025 1.745 Z "
                                     + "M 0 0.75 H 3.52 V 2.74 H 0 Z"
    readonly property string _dotFg: "M 0.74 1.73 A 1.04 1.04 0 1 1 2.82 1.73 A 1.04 1.04 0 1 1 0.74 1.73 Z "
                                     + "M 0.36 1.43 H 3.2 V 2.03 H 0.36 Z"

    function _centerX(i: int): real {
        return _x0 + i * _spacing
    }

    implicitWidth: _lineEnd + Theme.s(4)
    implicitHeight: 5.03 * _sc

    Behavior on _badgeX {
        NumberAnimation {
            duration: Theme.animation.normal
            easing.type: Easing.OutCubic
        }
    }

    component Glyph: Shape {
        id: glyph

        required property string d
        required property color fill
        required property real gx
        required property real gcx
        required property real gcy

        x: glyph.gx - glyph.gcx * root._sc
        y: root._cy - glyph.gcy * root._sc
        width: 7 * root._sc
        height: 6 * root._sc
        layer.enabled: !WindowSurface.multisampled
        layer.samples: 4

        ShapePath {
            strokeWidth: -1
            strokeColor: "transparent"
            fillColor: glyph.fill
            fillRule: ShapePath.WindingFill
            scale: Qt.size(root._sc, root._sc)

            PathSvg {
                path: glyph.d
            }
        }
    }

    Repeater {
        model: root._n

        Glyph {
            required property int index

            objectName: "beadBack" + index
            d: root._dotBg
            fill: root.dark
            gx: root._centerX(index)
            gcx: root._dotCx
            gcy: root._dotCy
        }
    }

    Glyph {
        objectName: "badgeBack"
        d: root._curBg
        fill: root.dark
        gx: root._badgeX
        gcx: root._curCx
        gcy: root._curCy
    }

    Rectangle {
        objectName: "track"
        x: 0
        y: root._cy - height / 2
        width: root.width
        height: 2 * root._sc
        radius: root._sc
        color: root.dark
    }

    Rectangle {
        objectName: "thread"
        x: root._sc
        y: root._cy - height / 2
        width: root._lineEnd - root._sc
        height: 0.6 * root._sc
        radius: 0.3 * root._sc
        color: root.light
    }

    Repeater {
        model: root._n

        Glyph {
            required property int index

            d: root._dotFg
            fill: root.light
            gx: root._centerX(index)
            gcx: root._dotCx
            gcy: root._dotCy
        }
    }

    Glyph {
        d: root._curFg
        fill: root.light
        gx: root._badgeX
        gcx: root._curCx
        gcy: root._curCy
    }

    Text {
        objectName: "badgeNumber"
        x: root._badgeX - width / 2
        y: root._cy - height / 2
        text: String(Math.max(1, root.currentStep))
        font.family: "Inter"
        font.bold: true
        font.pixelSize: Math.floor(2.6 * root._sc)
        color: root.numberColor
    }

    Repeater {
        model: root._n

        Item {
            id: slot

            required property int index
            readonly property bool clickable: slot.index + 1 !== root.currentStep && root.enabled

            objectName: "beadSlot" + index
            x: root._centerX(index) - root._spacing / 2
            width: root._spacing
            height: root.height

            HoverHandler {
                enabled: slot.clickable
                cursorShape: Qt.PointingHandCursor
            }
            TapHandler {
                enabled: slot.clickable
                onTapped: root.stepClicked(slot.index + 1)
            }
        }
    }
}
