pragma Singleton
import QtQuick

// The colour that a colour option of the tool options shows first.
QtObject {
    function _isSet(value) {
        return value !== undefined && value !== null && value !== ""
    }

    // The option's value (a colour or a colour name) when it has one, else the descriptor's default, else
    // red. A value that names no colour is not replaced by the default.
    function getColorDefault(controlValue, propertyDef) {
        const fallback = propertyDef ? propertyDef["default"] : undefined
        Logger.debug("PropertyValueUtil", "PropertyValueUtil.getColorDefault - controlValue: " + controlValue
                     + " propertyDef.default: " + fallback)
        if (_isSet(controlValue)) {
            if (typeof controlValue === "string") {
                Logger.debug("PropertyValueUtil", "Using controlValue string: " + controlValue)
                return Qt.color(controlValue)
            }
            // A colour's text form keeps its alpha (#AARRGGBB when not opaque).
            const text = controlValue.toString()
            Logger.debug("PropertyValueUtil", "Using controlValue QColor converted: " + text)
            return Qt.color(text)
        }
        if (propertyDef && _isSet(fallback)) {
            Logger.debug("PropertyValueUtil", "Using propertyDef.default: " + fallback)
            return Qt.color(fallback)
        }
        Logger.debug("PropertyValueUtil", "Using fallback red")
        return Qt.color("#FF0000")
    }
}
