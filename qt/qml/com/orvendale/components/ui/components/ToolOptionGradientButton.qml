pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Shapes
import com.orvendale.annotations
import com.orvendale.capture
import com.orvendale.document
import com.orvendale.components

// A square button showing the gradient fill, with a popover editor above it: a grid of presets, and a
// custom tab for the algorithm, its colour stops, rotation, scale, warp, grain and a random pick. It never
// writes the fill: every change goes out as a map of changed fill fields through edited(), and
// editingFinished() closes each undo step.
Item {
    id: root

    // Display copies of the fill, bound by the host.
    property int preset: 0
    property var colors: GradientPresets.colorsFor(0)
    property int colorCount: 4
    property real scale: 1.0
    property real warp: 1.0
    property real grain: 0.015
    property real gradientRotation: 0.0
    property bool popoverOpen: false
    property int currentTab: 0

    readonly property int _customPresetCount: GradientPresets.harmonizedIndex
    readonly property Document _doc: EditorSession.currentDocument
    readonly property CaptureModel _captureModel: _doc ? _doc.captureModel : null
    readonly property var _harmonizedColors: _currentHarmonizedColors()
    // Uniform in [0, 1); one draw a call.
    property var _random: Math.random

    signal edited(var updates)
    signal editingFinished()

    implicitHeight: Theme.s(22)
    implicitWidth: implicitHeight

    // The capture's palette is read only while the editor is open. Called directly where popoverOpen has
    // just changed, so that no binding's update order matters.
    function _currentHarmonizedColors(): var {
        const own = GradientPresets.colorsFor(GradientPresets.harmonizedIndex)
        if (!popoverOpen || !_captureModel)
            return own
        const palette = _captureModel.harmonizedPalette
        return palette && palette.length >= 4 ? palette : own
    }

    // "#rrggbb", or "#aarrggbb" for a translucent colour.
    function _colorText(colour: var): string {
        return ColorUtil.toHex(Qt.color(colour), true, true).toLowerCase()
    }

    function _naturalCount(index: int): int {
        return GradientPresets.colorsFor(index).length
    }

    function _colorList(): var {
        const list = []
        for (let i = 0; colors && i < colors.length; ++i)
            list.push(colors[i])
        return list
    }

    function _padded(list: var, n: int, filler: string): var {
        while (list.length < n)
            list.push(list.length > 0 ? list[list.length - 1] : filler)
        return list.slice(0, n)
    }

    function _round(value: real, decimals: int): real {
        const factor = Math.pow(10, decimals)
        return Math.round(value * factor) / factor
    }

    function _matchesPreset(index: int): bool {
        const bundle = GradientPresets.paramsFor(index)
        if (Math.abs(scale - bundle.scale) > 0.001 || Math.abs(warp - bundle.warp) > 0.001
                || Math.abs(grain - bundle.grain) > 0.001)
            return false
        if (Math.abs(gradientRotation - (bundle.rotation || 0)) > 0.5)
            return false
        const expected = index === GradientPresets.harmonizedIndex ? _currentHarmonizedColors() : bundle.colors
        if (!colors || !expected || colors.length !== expected.length)
            return false
        for (let i = 0; i < colors.length; ++i) {
            if (_colorText(colors[i]) !== _colorText(expected[i]))
                return false
        }
        return true
    }

    function _applyPreset(index: int) {
        const bundle = GradientPresets.paramsFor(index)
        const colours = index === GradientPresets.harmonizedIndex ? _harmonizedColors : bundle.colors
        edited({ presetIndex: index, gradientColors: Array.from(colours), noiseScale: bundle.scale,
                 noiseIntensity: bundle.warp, gradientGrain: bundle.grain, gradientRotation: bundle.rotation || 0 })
        editingFinished()
    }

    function _cycleAlgorithm(direction: int) {
        const current = preset >= GradientPresets.harmonizedIndex ? 0 : preset
        const next = (current + direction + _customPresetCount) % _customPresetCount
        edited({ presetIndex: next, gradientColors: _padded(_colorList(), _naturalCount(next), "#888888") })
        editingFinished()
    }

    function _openColorSlot(slot: int, slotItem: Item) {
        colorPicker.selectedColor = colors && slot < colors.length ? colors[slot] : "#ffffff"
        colorPicker._editingSlot = slot
        colorPicker.anchorItem = slotItem
        colorPicker.updateAnchor()
        colorPicker.open()
    }

    function _writeSlotColor(colour: color, committed: bool) {
        const slot = colorPicker._editingSlot
        if (slot < 0)
            return
        const n = Math.max(_naturalCount(preset), slot + 1)
        const list = _padded(_colorList(), n, "#ffffff")
        list[slot] = _colorText(colour)
        edited({ gradientColors: list, colorCount: n })
        if (committed)
            editingFinished()
    }

    function _randomize() {
        const algorithm = Math.floor(_random() * _customPresetCount)
        const noiseScale = _round(0.6 + _random() * 1.4, 3)
        const noiseWarp = _round(_random() * 2.0, 3)
        const noiseGrain = _round(_random() * 0.10, 4)
        const rotation = Math.floor(_random() * 360)
        const baseHue = _random()
        const harmonies = [
            [0, 0.08, 0.5, 0.58, 0.33, 0.75],
            [0, 0.33, 0.66, 0.16, 0.5, 0.83],
            [0, 0.1, 0.2, 0.5, 0.6, 0.7]
        ]
        const offsets = harmonies[Math.floor(_random() * 3)]
        const colours = []
        for (const offset of offsets) {
            const hue = baseHue + offset + (_random() - 0.5) * 0.05
            const saturation = 0.55 + _random() * 0.35
            const value = 0.55 + _random() * 0.35
            colours.push(_colorText(Qt.hsva(hue - Math.floor(hue), saturation, value, 1)))
        }
        edited({ presetIndex: algorithm, gradientColors: colours, noiseScale: noiseScale, noiseIntensity: noiseWarp,
                 gradientGrain: noiseGrain, gradientRotation: rotation })
        editingFinished()
        currentTab = 1
    }

    onPopoverOpenChanged: {
        if (popoverOpen)
            currentTab = _matchesPreset(preset) ? 0 : 1
        else
            colorPicker.close()
    }

    Connections {
        target: EditorEvents

        function onDismissPopupsRequested() {
            root.popoverOpen = false
        }
    }

    Rectangle {
        id: buttonFace
        objectName: "gradientButtonFace"
        anchors.fill: parent
        radius: Theme.radius.xxs
        color: buttonHover.hovered || root.popoverOpen ? Theme.colors.surfaceHover : Theme.colors.surface
        clip: true

        Behavior on color {
            ColorAnimation { duration: Theme.animation.hover }
        }

        GradientNoiseFill {
            objectName: "buttonPreview"
            anchors.fill: parent
            anchors.margins: 2
            radius: 2
            preset: root.preset
            colors: root.colors
            colorCount: root.colorCount
            scale: root.scale
            warp: root.warp
            grain: root.grain
            gradientRotation: root.gradientRotation
        }

        HoverHandler {
            id: buttonHover
            cursorShape: Qt.PointingHandCursor
        }

        TapHandler {
            onTapped: root.popoverOpen = !root.popoverOpen
        }
    }

    ToolPopover {
        id: gradientPopover
        objectName: "gradientPopover"
        anchorItem: root
        visible: root.popoverOpen
        onAboutToShow: updateAnchor()
        onClosed: root.popoverOpen = false

        Column {
            spacing: Theme.spacing.xs

            TabBar {
                id: tabBar
                objectName: "gradientTabBar"
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: Theme.spacing.xxs
                background: null
                currentIndex: root.currentTab
                onCurrentIndexChanged: root.currentTab = currentIndex

                EditorTabButton {
                    objectName: "presetsTab"
                    text: qsTr("Presets")
                }

                EditorTabButton {
                    objectName: "customTab"
                    text: qsTr("Custom")
                }
            }

            Item {
                id: tabContainer
                objectName: "tabContainer"

                property real _presetsHeight: Theme.s(128)
                property real _customHeight: Theme.s(360)

                clip: true
                width: root.currentTab === 0 ? Theme.s(29) * 4 + Theme.spacing.xxs * 3 : Theme.s(200)
                height: root.currentTab === 0 ? _presetsHeight : _customHeight

                Behavior on width {
                    NumberAnimation { duration: Theme.animation.quick; easing.type: Easing.OutCubic }
                }

                Grid {
                    id: presetsGrid
                    objectName: "presetsGrid"
                    visible: root.currentTab === 0
                    columns: 4
                    rowSpacing: Theme.spacing.xxs
                    columnSpacing: Theme.spacing.xxs
                    onImplicitHeightChanged: {
                        if (implicitHeight > 0)
                            tabContainer._presetsHeight = implicitHeight
                    }

                    Repeater {
                        model: GradientPresets.count

                        Rectangle {
                            id: swatch

                            required property int index
                            readonly property var swatchColors: index === GradientPresets.harmonizedIndex
                                && root.popoverOpen ? root._harmonizedColors : GradientPresets.colorsFor(index)
                            readonly property var bundle: GradientPresets.paramsFor(index)

                            objectName: "presetSwatch" + index
                            width: Theme.s(29)
                            height: Theme.s(29)
                            radius: Theme.radius.xs
                            color: "transparent"
                            border.width: index === root.preset ? 2 : 1
                            border.color: index === root.preset ? Theme.colors.accent : Theme.colors.border
                            clip: true

                            GradientNoiseFill {
                                anchors.fill: parent
                                anchors.margins: swatch.border.width
                                radius: Math.max(0, Theme.radius.xs - swatch.border.width)
                                preset: swatch.index
                                colors: swatch.swatchColors
                                colorCount: swatch.swatchColors ? swatch.swatchColors.length : 4
                                scale: swatch.bundle.scale
                                warp: swatch.bundle.warp
                                grain: swatch.bundle.grain
                                gradientRotation: swatch.bundle.rotation || 0
                            }

                            MouseArea {
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                onClicked: root._applyPreset(swatch.index)
                            }
                        }
                    }
                }

                Column {
                    id: customColumn
                    objectName: "customColumn"
                    visible: root.currentTab === 1
                    width: tabContainer.width
                    spacing: Theme.spacing.xs
                    onImplicitHeightChanged: {
                        if (implicitHeight > 0)
                            tabContainer._customHeight = implicitHeight
                    }

                    RowLayout {
                        width: parent.width
                        spacing: Theme.spacing.xs

                        ArrowButton {
                            objectName: "previousAlgorithm"
                            onClicked: root._cycleAlgorithm(-1)
                        }

                        Text {
                            objectName: "algorithmName"
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignHCenter
                            text: GradientPresets.nameFor(root.preset)
                            font: Theme.typography.labelMedium
                            color: Theme.colors.foreground
                        }

                        ArrowButton {
                            objectName: "nextAlgorithm"
                            pointLeft: false
                            onClicked: root._cycleAlgorithm(1)
                        }
                    }

                    Row {
                        objectName: "colorSlots"
                        anchors.horizontalCenter: parent.horizontalCenter
                        spacing: Theme.spacing.xxs

                        Repeater {
                            model: root._naturalCount(root.preset)

                            Rectangle {
                                id: colorSlot

                                required property int index

                                objectName: "colorSlot" + index
                                width: Theme.s(28)
                                height: Theme.s(22)
                                radius: Theme.radius.xs
                                border.width: 1
                                border.color: Theme.colors.border
                                color: root.colors && index < root.colors.length ? root.colors[index] : "#ffffff"

                                MouseArea {
                                    anchors.fill: parent
                                    cursorShape: Qt.PointingHandCursor
                                    onClicked: root._openColorSlot(colorSlot.index, colorSlot)
                                }
                            }
                        }
                    }

                    Rectangle {
                        objectName: "customPreview"
                        width: parent.width
                        height: Theme.s(80)
                        radius: Theme.radius.xs
                        color: "transparent"
                        border.width: 1
                        border.color: Theme.colors.border
                        clip: true

                        GradientNoiseFill {
                            anchors.fill: parent
                            anchors.margins: 1
                            radius: Math.max(0, Theme.radius.xs - 1)
                            preset: root.preset
                            colors: root.colors
                            colorCount: root.colorCount
                            scale: root.scale
                            warp: root.warp
                            grain: root.grain
                            gradientRotation: root.gradientRotation
                        }
                    }

                    SliderRow {
                        objectName: "rotationRow"
                        label: qsTr("Rotation")
                        from: 0
                        to: 360
                        stepSize: 1
                        value: root.gradientRotation
                        onEdited: newValue => root.edited({ gradientRotation: newValue })
                        onEditingFinished: root.editingFinished()
                    }

                    SliderRow {
                        objectName: "scaleRow"
                        label: qsTr("Scale")
                        from: 0.3
                        to: 3.0
                        stepSize: 0.01
                        value: root.scale
                        onEdited: newValue => root.edited({ noiseScale: root._round(newValue, 3) })
                        onEditingFinished: root.editingFinished()
                    }

                    SliderRow {
                        objectName: "warpRow"
                        label: qsTr("Warp")
                        from: 0
                        to: 3.0
                        stepSize: 0.01
                        value: root.warp
                        onEdited: newValue => root.edited({ noiseIntensity: root._round(newValue, 3) })
                        onEditingFinished: root.editingFinished()
                    }

                    SliderRow {
                        objectName: "grainRow"
                        label: qsTr("Grain")
                        from: 0
                        to: 0.2
                        stepSize: 0.001
                        value: root.grain
                        onEdited: newValue => root.edited({ gradientGrain: root._round(newValue, 4) })
                        onEditingFinished: root.editingFinished()
                    }

                    Rectangle {
                        objectName: "randomizeButton"
                        width: parent.width
                        height: Theme.s(22)
                        radius: Theme.radius.xs
                        border.width: 1
                        border.color: Theme.colors.border
                        color: randomizeArea.pressed ? Theme.colors.surfacePressed
                            : randomizeArea.containsMouse ? Theme.colors.surfaceHover : Theme.colors.surface

                        Behavior on color {
                            ColorAnimation { duration: Theme.animation.hover }
                        }

                        Text {
                            anchors.centerIn: parent
                            text: "🎲  " + qsTr("Randomize")
                            font: Theme.typography.labelSmall
                            color: randomizeArea.pressed ? Theme.colors.accentHover
                                : randomizeArea.containsMouse ? Theme.colors.accent : Theme.colors.foreground
                        }

                        MouseArea {
                            id: randomizeArea
                            anchors.fill: parent
                            hoverEnabled: true
                            cursorShape: Qt.PointingHandCursor
                            onClicked: root._randomize()
                        }
                    }
                }
            }
        }
    }

    GradientColorPopup {
        id: colorPicker
        objectName: "gradientColorPicker"

        property int _editingSlot: -1

        showAlpha: false
        onColorChanged: newColor => root._writeSlotColor(newColor, false)
        onColorCommitted: newColor => root._writeSlotColor(newColor, true)
        onClosed: {
            _editingSlot = -1
            anchorItem = null
        }
    }

    component EditorTabButton: TabButton {
        id: tabButton

        font: Theme.typography.labelSmallCondensed
        padding: Theme.s(4)
        leftPadding: Theme.s(8)
        rightPadding: Theme.s(8)
        width: implicitWidth

        contentItem: Text {
            text: tabButton.text
            font: tabButton.font
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: tabButton.checked ? Theme.colors.foreground : Theme.colors.foregroundMuted
        }

        background: Rectangle {
            radius: Theme.radius.xs
            color: tabButton.checked ? Theme.colors.surfaceHover : "transparent"
        }
    }

    // A square with a triangle pointing left, or right with pointLeft false.
    component ArrowButton: Rectangle {
        id: arrow

        property bool pointLeft: true

        signal clicked()

        implicitWidth: Theme.s(20)
        implicitHeight: Theme.s(20)
        radius: Theme.radius.xs
        border.width: 1
        border.color: Theme.colors.border
        color: arrowHover.hovered ? Theme.colors.surfaceHover : Theme.colors.surface

        Behavior on color {
            ColorAnimation { duration: Theme.animation.hover }
        }

        Shape {
            id: triangle
            anchors.centerIn: parent
            width: Theme.s(4)
            height: Theme.s(5)
            antialiasing: true

            // The winding rule: the triangulator can drop an odd-even fill closed on its start point.
            ShapePath {
                strokeWidth: 0
                strokeColor: "transparent"
                fillColor: Theme.colors.foreground
                fillRule: ShapePath.WindingFill
                startX: arrow.pointLeft ? triangle.width : 0
                startY: 0
                PathLine { x: arrow.pointLeft ? triangle.width : 0; y: triangle.height }
                PathLine { x: arrow.pointLeft ? 0 : triangle.width; y: triangle.height / 2 }
                PathLine { x: arrow.pointLeft ? triangle.width : 0; y: 0 }
            }
        }

        HoverHandler {
            id: arrowHover
            cursorShape: Qt.PointingHandCursor
        }

        TapHandler {
            onTapped: arrow.clicked()
        }
    }

    // A label and a slider with its number field.
    component SliderRow: RowLayout {
        id: sliderRow

        property string label: ""
        property real value: 0
        property real from: 0
        property real to: 1
        property real stepSize: 0.01

        signal edited(real newValue)
        signal editingFinished()

        width: parent ? parent.width : implicitWidth
        spacing: Theme.spacing.xs

        Text {
            text: sliderRow.label
            font: Theme.typography.labelSmallCondensed
            color: Theme.colors.foregroundMuted
            Layout.preferredWidth: Theme.s(50)
        }

        ToolOptionSlider {
            objectName: "slider"
            Layout.fillWidth: true
            value: sliderRow.value
            from: sliderRow.from
            to: sliderRow.to
            stepSize: sliderRow.stepSize
            onEdited: newValue => sliderRow.edited(newValue)
            onEditingFinished: sliderRow.editingFinished()
        }
    }
}
