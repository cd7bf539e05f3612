import QtQuick
import com.orvendale.platform
import com.orvendale.components

// A settings page's checkbox, shown from and written to one boolean setting of the store. The binding
// survives the user's own toggles, so a reset or a change made elsewhere shows at once.
ThemedCheckbox {
    id: settingBox

    required property string settingName

    onToggled: checked => SettingsManager[settingBox.settingName] = checked

    Binding on checked {
        value: SettingsManager[settingBox.settingName]
    }
}
