import QtQuick
import com.orvendale.annotations
import com.orvendale.document
import com.orvendale.components

// The artboard background's options: the fill-type toggles, then the solid colour, the gradient or the
// image button for the type in force, and the drop shadow while any background is on; the buttons slide
// and fade in and out as the type changes. The fill is read from the current document itself, so a fill
// change never rebuilds this control. Every fill edit goes out whole through edited(); the shadow's edits
// go straight to the document as requests of their own.
Item {
    id: root

    // Set by the options factory like any control's; the fill comes from the document instead.
    property var value: ({})
    property bool _initialized: false

    readonly property Document _doc: EditorSession.currentDocument
    readonly property var _fill: _doc ? _doc.backgroundFill : ({ type: -1 })
    readonly property int _type: _fill.type !== undefined ? _fill.type : -1
    readonly property bool _bgActive: _type >= 0
    readonly property var _fieldNames: ["type", "solidColor", "gradientColors", "noiseScale", "noiseIntensity",
                                        "presetIndex", "gradientGrain", "gradientRotation", "imageMode",
                                        "imageAssetId"]
    readonly property real _colorX: typeToggle.width + Theme.spacing.xs
    readonly property real _gradientX: _after(_colorX, colorWrapper)
    readonly property real _imageX: _after(_gradientX, gradientWrapper)
    readonly property real _shadowX: _after(_imageX, imageWrapper)

    signal edited(var newValue)
    signal editingFinished()

    implicitWidth: typeToggle.width + _gap(colorWrapper) + _gap(gradientWrapper) + _gap(imageWrapper)
                   + _gap(shadowWrapper)
    implicitHeight: typeToggle.implicitHeight

    // A hidden wrapper takes neither room nor a gap.
    function _gap(wrapper: Item): real {
        return wrapper.width > 0 ? Theme.spacing.xs + wrapper.width : 0
    }

    function _after(x: real, wrapper: Item): real {
        return x + _gap(wrapper)
    }

    function _field(name: string, fallback: var): var {
        const field = _fill[name]
        return field === undefined || field === null ? fallback : field
    }

    function _gradientColors(): var {
        const colours = _field("gradientColors", [])
        return colours ? Array.from(colours) : []
    }

    function _endSession() {
        if (_doc && _doc.commandStack)
            _doc.commandStack.endDragSession()
    }

    function _emit(updates: var) {
        const next = {}
        for (const name of _fieldNames) {
            if (_fill[name] !== undefined)
                next[name] = _fill[name]
        }
        for (const name of Object.keys(updates))
            next[name] = updates[name]
        edited(next)
    }

    function _typeEdited(selection: var) {
        const indices = selection && selection.indices ? Array.from(selection.indices) : []
        const type = indices.length > 0 ? indices[0] : -1
        if (type === _type)
            return
        if (type === 1) {
            if (_gradientColors().length === 0) {
                const preset = GradientPresets.paramsFor(0)
                _emit({ type: 1, presetIndex: 0, gradientColors: Array.from(preset.colors), noiseScale: preset.scale,
                        noiseIntensity: preset.warp, gradientGrain: preset.grain,
                        gradientRotation: preset.rotation || 0 })
            } else {
                _emit({ type: 1 })
            }
            if (_initialized)
                autoOpenGradientPopup.restart()
        } else {
            _emit({ type: type })
            if (type === 2 && _initialized)
                autoOpenImagePopup.restart()
        }
        _endSession()
    }

    // "#rrggbb", or "#aarrggbb" for a translucent colour.
    function _solidColorEdited(colour: color) {
        if (_type === 0)
            _emit({ solidColor: ColorUtil.toHex(colour, true, true).toLowerCase() })
    }

    function _gradientEdited(updates: var) {
        const fields = Object.assign({}, updates)
        delete fields.colorCount
        _emit(fields)
    }

    function _discreteEdit(updates: var) {
        _emit(updates)
        _endSession()
    }

    on_TypeChanged: {
        if (!_initialized)
            return
        if (_type !== 1)
            gradientButton.popoverOpen = false
        if (_type !== 2)
            imageButton.popoverOpen = false
    }

    Component.onCompleted: initializedTurn.schedule(() => { root._initialized = true })

    NextTurnCall {
        id: initializedTurn
    }

    Timer {
        id: autoOpenGradientPopup
        interval: 160
        onTriggered: gradientButton.popoverOpen = true
    }

    Timer {
        id: autoOpenImagePopup
        interval: 160
        onTriggered: imageButton.popoverOpen = true
    }

    ToolOptionToggleGroup {
        id: typeToggle
        objectName: "typeToggle"
        x: 0
        height: root.height
        width: implicitWidth
        options: [
            { label: qsTr("Solid"), icon: "icons/bg_solid.qml", group: "bgType" },
            { label: qsTr("Gradient"), icon: "icons/bg_gradient.qml", group: "bgType" },
            { label: qsTr("Image"), icon: "icons/bg_image.qml", group: "bgType" }
        ]
        currentValue: root._type >= 0 ? [root._type] : []
        onEdited: newValue => root._typeEdited(newValue)
    }

    FillWrapper {
        id: colorWrapper
        objectName: "colorWrapper"
        x: root._colorX
        shown: root._type === 0
        content: solidColorButton

        ToolOptionColorButton {
            id: solidColorButton
            objectName: "solidColorButton"
            implicitHeight: Theme.s(22)
            implicitWidth: implicitHeight
            height: parent.height
            width: height
            value: root._field("solidColor", "#ffffff")
            onEdited: newValue => root._solidColorEdited(newValue)
        }
    }

    FillWrapper {
        id: gradientWrapper
        objectName: "gradientWrapper"
        x: root._gradientX
        shown: root._type === 1
        content: gradientButton

        ToolOptionGradientButton {
            id: gradientButton
            objectName: "gradientButton"
            implicitHeight: Theme.s(22)
            height: parent.height
            width: height
            preset: root._field("presetIndex", 0)
            colors: root._gradientColors().length > 0 ? root._gradientColors() : GradientPresets.colorsFor(0)
            colorCount: root._gradientColors().length > 0 ? root._gradientColors().length : 4
            scale: root._field("noiseScale", 1.0)
            warp: root._field("noiseIntensity", 1.0)
            grain: root._field("gradientGrain", 0.015)
            gradientRotation: root._field("gradientRotation", 0.0)
            onEdited: updates => root._gradientEdited(updates)
            onEditingFinished: root._endSession()
        }
    }

    FillWrapper {
        id: imageWrapper
        objectName: "imageWrapper"
        x: root._imageX
        shown: root._type === 2
        content: imageButton

        ToolOptionImageButton {
            id: imageButton
            objectName: "imageButton"
            implicitHeight: Theme.s(22)
            height: parent.height
            width: height
            imageMode: root._field("imageMode", 0)
            imageAssetId: root._field("imageAssetId", "")
            onImageModeEdited: newMode => root._discreteEdit({ imageMode: newMode })
            onImageImported: assetId => root._discreteEdit({ imageAssetId: assetId, imageMode: 1 })
            onImageRemoved: root._discreteEdit({ imageAssetId: "", imageMode: 0 })
        }
    }

    FillWrapper {
        id: shadowWrapper
        objectName: "shadowWrapper"
        x: root._shadowX
        shown: root._bgActive
        content: shadowControl

        ToolOptionShadowControl {
            id: shadowControl
            objectName: "shadowControl"
            height: parent.height
            value: root._doc ? root._doc.artboardShadow : ({})
            onEdited: newValue => EditorEvents.documentPropertyUpdateRequested("artboardShadow", newValue)
            onEditingFinished: root._endSession()
        }
    }

    // Clips its one child; its width and opacity slide together, and the items to its right follow.
    component FillWrapper: Item {
        id: wrapper

        property bool shown: false
        property Item content: null

        height: parent ? parent.height : 0
        width: shown && content ? content.implicitWidth : 0
        opacity: shown ? 1 : 0
        clip: true

        Behavior on width {
            NumberAnimation { duration: Theme.animation.fast; easing.type: Theme.animation.easing }
        }

        Behavior on opacity {
            NumberAnimation { duration: Theme.animation.fast; easing.type: Theme.animation.easing }
        }
    }
}
