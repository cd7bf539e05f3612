pragma Singleton
import QtQml

// The kinds of annotation and document properties, as the native property descriptors name them in their
// "type" field, and the value fields of a tool-options row.
QtObject {
    readonly property string numberType: "number"
    readonly property string colorType: "color"
    readonly property string boolType: "bool"
    readonly property string stringType: "string"
    readonly property string enumType: "enum"
    readonly property string pointType: "point"
    readonly property string variantType: "variant"
    readonly property string toggleGroupType: "toggleGroup"
    readonly property string artboardRectType: "artboardRect"
    readonly property string shadowType: "shadow"
    readonly property string backgroundFillType: "backgroundFill"

    // A number or an enumeration's value; a colour as its text; a bool; a string, and also the JSON text
    // of a toggle group, an artboard rectangle, a shadow or a background fill.
    readonly property string numberValue: "numberValue"
    readonly property string colorValue: "colorValue"
    readonly property string boolValue: "boolValue"
    readonly property string stringValue: "stringValue"
}
