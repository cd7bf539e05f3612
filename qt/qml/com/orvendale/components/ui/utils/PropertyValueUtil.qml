pragma Singleton
import QtQuick

// The colour that a colour option of the tool options shows first.
QtObject {
    function _isSet(value: var): var {
        return value !== undefined && value !== null && value !== ""
    }

    // The option's value (a colour or a colour name) when it has one, else the descriptor's default, else
    // red. A value that names no colour is not replaced by the default.
    function getColorDefault(controlValue: var, propertyDef: var): var {
        const fallback = propertyDef ? propertyDef["default"] : undefined
        if (_isSet(controlValue)) {
            if (typeof controlValue === "string")
                return Qt.color(controlValue)
            // A colour's text form keeps its alpha (#AARRGGBB when not opaque).
            return Qt.color(controlValue.toString())
        }
        if (propertyDef && _isSet(fallback))
            return Qt.color(fallback)
        return Qt.color("#FF0000")
    }
}
