import QtQml
import com.orvendale.annotations
import com.orvendale.platform

// The favourite and recent colours, kept by the settings store as upper-case "#RRGGBB" text, or
// "#AARRGGBB" for a colour that is not opaque.
QtObject {
    readonly property var favoriteColors: SettingsManager.favoriteColors
    readonly property var colorHistory: SettingsManager.colorHistory

    function storedForm(color: var): var {
        return ColorUtil.toHex(color, true, true)
    }

    function addToHistory(color: var) {
        EditorEvents.addToColorHistoryRequested(storedForm(color))
    }

    function toggleFavorite(color: var) {
        SettingsManager.toggleFavoriteColor(storedForm(color))
    }

    function isFavorite(color: var): var {
        return SettingsManager.isFavoriteColor(storedForm(color))
    }
}
