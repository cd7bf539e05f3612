import QtQml
import com.orvendale.annotations
import com.orvendale.platform

// The favourite and recent colours, kept by the settings store as upper-case "#RRGGBB" text, or
// "#AARRGGBB" for a colour that is not opaque.
QtObject {
    readonly property var favoriteColors: SettingsManager.favoriteColors
    readonly property var colorHistory: SettingsManager.colorHistory

    function storedForm(color) {
        return ColorUtil.toHex(color, true, true)
    }

    function addToHistory(color) {
        EditorEvents.addToColorHistoryRequested(storedForm(color))
    }

    function toggleFavorite(color) {
        SettingsManager.toggleFavoriteColor(storedForm(color))
    }

    function isFavorite(color) {
        return SettingsManager.isFavoriteColor(storedForm(color))
    }
}
