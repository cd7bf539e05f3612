pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import com.orvendale.components

// The shape of a panel that hangs below the tool bar: a body with rounded bottom corners between two small
// corner pieces that flare at the top into the surface above. With the shader the whole shape is coloured by
// a vertical gradient; without it the shapes show their own colours.
RowLayout {
    id: root

    property bool applyShader: true
    property color shaderTopColor: Theme.colors.menuBarBG
    property color shaderBottomColor: Theme.colors.menuBarBGBorderSubtle
    property color borderColor: Theme.colors.menuBarBGBorder
    property real borderWidth: 1
    // A vertical gradient for the body, drawn from the colour of its first stop to that of its last.
    property Gradient centerPanelGradient: null

    readonly property url _cornerSource: "qrc:/qt/qml/com/orvendale/components/icons/panel_convex_corner.svg"

    // Gradient stops notify their gradient, not bindings: read them when the gradient reports a change.
    function _applyBodyGradient() {
        const stops = centerPanelGradient ? Array.from(centerPanelGradient.stops) : []
        stops.sort((a, b) => a.position - b.position)
        centerPanel.verticalGradient = stops.length > 0
        if (stops.length > 0) {
            centerPanel.topColor = stops[0].color
            centerPanel.bottomColor = stops[stops.length - 1].color
        }
    }

    onCenterPanelGradientChanged: _applyBodyGradient()
    Component.onCompleted: _applyBodyGradient()

    spacing: 0
    clip: false

    layer.enabled: applyShader
    // The layer's target is not the window's multisampled surface: it antialiases the curves itself.
    layer.samples: 4
    layer.effect: ShaderEffect {
        // Handed over as vectors, since colour properties arrive premultiplied by their alpha.
        readonly property vector4d topColor: Qt.vector4d(root.shaderTopColor.r, root.shaderTopColor.g,
                                                         root.shaderTopColor.b, root.shaderTopColor.a)
        readonly property vector4d bottomColor: Qt.vector4d(root.shaderBottomColor.r, root.shaderBottomColor.g,
                                                            root.shaderBottomColor.b, root.shaderBottomColor.a)
        vertexShader: "qrc:/shaders/ui/shaders/panelgradient.vert.qsb"
        fragmentShader: "qrc:/shaders/ui/shaders/panelgradient.frag.qsb"
    }

    Image {
        objectName: "leftCorner"
        Layout.alignment: Qt.AlignTop
        source: root._cornerSource
        // A size reaches it as QSizeF, which the linter of Qt 6.4 cannot see converted to its QSize.
        // qmllint disable type compiler
        sourceSize: Qt.size(Theme.radius.sm, Theme.radius.sm)
        // qmllint enable type compiler
        smooth: true
        antialiasing: true
    }

    RoundedRectangle {
        id: centerPanel
        objectName: "centerPanel"
        Layout.fillWidth: true
        Layout.preferredHeight: root.height
        Layout.margins: 0
        topLeftRadius: 0
        topRightRadius: 0
        bottomRightRadius: Theme.radius.sm
        bottomLeftRadius: Theme.radius.sm
        borderWidth: root.borderWidth
        borderColor: root.borderColor
        color: "white"
    }

    Connections {
        target: root.centerPanelGradient

        function onUpdated() { root._applyBodyGradient() }
    }

    Image {
        id: rightCorner
        objectName: "rightCorner"
        Layout.alignment: Qt.AlignTop
        source: root._cornerSource
        // A size reaches it as QSizeF, which the linter of Qt 6.4 cannot see converted to its QSize.
        // qmllint disable type compiler
        sourceSize: Qt.size(Theme.radius.sm, Theme.radius.sm)
        // qmllint enable type compiler
        smooth: true
        antialiasing: true
        transform: Scale {
            xScale: -1
            origin.x: rightCorner.width / 2
        }
    }
}
