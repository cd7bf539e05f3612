import QtQuick
import com.orvendale.components

// A highlighter stroke.
FreehandStrokeItem {
    defaultColor: "#FFF01F"
}
