import QtQuick
import com.orvendale.components

// A drop shadow's opacity and blur sliders and a dial for its angle and distance, side by side. The colour
// is carried over unchanged. Every edit sends the shadow read from value with the edited fields replaced;
// the shown values follow value alone.
Item {
    id: root

    // A Shadow value, a map with some of its fields, or the JSON text of one.
    property var value: ({})

    readonly property var _shadow: _read(value)
    readonly property int _opacity: _field("opacity", 35)
    readonly property real _blur: _field("blur", 90.0)
    readonly property real _distance: _field("distance", 15.0)
    readonly property real _angle: _field("angle", 90.0)
    readonly property var _fieldNames: ["opacity", "angle", "blur", "distance", "color"]
    readonly property string _iconBase: "qrc:/qt/qml/com/orvendale/components/icons/"

    signal edited(var newValue)
    signal editingFinished()

    implicitWidth: opacitySlider.width + Theme.spacing.xs + blurSlider.width + Theme.spacing.xs + angleDial.width
    implicitHeight: opacitySlider.implicitHeight

    // Text that does not parse, or parses to no object, reads as the default shadow.
    function _read(input: var): var {
        if (typeof input !== "string")
            return input || ({})
        let parsed = null
        try {
            parsed = JSON.parse(input)
        } catch (error) {
            parsed = null
        }
        return parsed !== null && typeof parsed === "object" ? parsed
            : { opacity: 35, angle: 90.0, blur: 90.0, distance: 15.0, color: "#000000" }
    }

    function _field(name: string, fallback: real): real {
        const field = _shadow[name]
        return field === undefined || field === null ? fallback : field
    }

    // Only the fields the shadow has travel on, so a partial map stays partial.
    function _emit(updates: var) {
        const next = {}
        for (const name of _fieldNames) {
            if (_shadow[name] !== undefined)
                next[name] = _shadow[name]
        }
        for (const name of Object.keys(updates))
            next[name] = updates[name]
        edited(next)
    }

    ToolOptionSlider {
        id: opacitySlider
        objectName: "opacitySlider"
        x: 0
        height: root.height
        implicitWidth: Theme.s(110)
        iconComponent: Qt.createComponent(root._iconBase + "shadow.qml")
        from: 0
        to: 100
        stepSize: 1
        value: root._opacity
        onEdited: newValue => root._emit({ opacity: Math.round(newValue) })
        onEditingFinished: root.editingFinished()
    }

    ToolOptionSlider {
        id: blurSlider
        objectName: "blurSlider"
        x: opacitySlider.width + Theme.spacing.xs
        height: root.height
        implicitWidth: Theme.s(110)
        iconComponent: Qt.createComponent(root._iconBase + "drop.qml")
        from: 0
        to: 100
        stepSize: 1
        value: root._blur
        onEdited: newValue => root._emit({ blur: newValue })
        onEditingFinished: root.editingFinished()
    }

    ToolOptionAngleDial {
        id: angleDial
        objectName: "angleDial"
        x: blurSlider.x + blurSlider.width + Theme.spacing.xs
        height: root.height
        width: height
        maxDistance: 100
        value: ({ degrees: root._angle, distance: root._distance })
        onEdited: newValue => root._emit({ angle: newValue.degrees, distance: newValue.distance })
    }
}
