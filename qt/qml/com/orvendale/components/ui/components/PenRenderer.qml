import QtQuick
import com.orvendale.components

// A pen stroke.
FreehandStrokeItem {
    defaultColor: "#00BFFF"
}
