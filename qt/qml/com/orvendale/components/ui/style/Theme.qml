pragma Singleton
import QtQuick
import com.orvendale.platform
import com.orvendale.components

// The visual style of every component: the active palette, the UI scale and its scaling function, the
// accent preset, the fonts, the design tokens and the shared conventions of form controls.
QtObject {
    id: theme

    readonly property string _assetsUrl: "qrc:/qt/qml/com/orvendale/components/assets/"

    // The normal-width Archivo face names the family; the other cuts join it or a width family of their own.
    readonly property FontLoader archivoFont: FontLoader { source: theme._assetsUrl + "Archivo-Regular.ttf" }
    readonly property FontLoader interFont: FontLoader { source: theme._assetsUrl + "Inter-Regular.otf" }
    readonly property FontLoader interItalicFont: FontLoader { source: theme._assetsUrl + "Inter-Italic.otf" }
    readonly property list<FontLoader> _archivoFaces: [
        FontLoader { source: theme._assetsUrl + "Archivo-Medium.ttf" },
        FontLoader { source: theme._assetsUrl + "Archivo-SemiBold.ttf" },
        FontLoader { source: theme._assetsUrl + "Archivo-Bold.ttf" },
        FontLoader { source: theme._assetsUrl + "Archivo80-Regular.ttf" },
        FontLoader { source: theme._assetsUrl + "Archivo87-Regular.ttf" },
        FontLoader { source: theme._assetsUrl + "Archivo75-Bold.ttf" },
        FontLoader { source: theme._assetsUrl + "Archivo75-Black.ttf" },
        FontLoader { source: theme._assetsUrl + "Archivo62-Medium.ttf" }
    ]

    property string themeMode: "auto"
    property real uiScale: 1.0
    readonly property bool systemIsDark: SystemColorScheme.isDark
    property string currentTheme: "light"

    readonly property DarkTheme darkTheme: DarkTheme { uiScale: theme.uiScale }
    readonly property LightTheme lightTheme: LightTheme { uiScale: theme.uiScale }
    readonly property var allThemes: [darkTheme, lightTheme]
    property BaseTheme colors: darkTheme
    readonly property bool isDark: currentTheme === "dark"

    readonly property font defaultFont: Qt.font({
        family: archivoFont.name,
        pixelSize: s(14),
        weight: Font.Normal
    })

    readonly property SpacingTokens spacing: SpacingTokens { uiScale: theme.uiScale }
    readonly property RadiusTokens radius: RadiusTokens { uiScale: theme.uiScale }
    readonly property TypographyTokens typography: TypographyTokens {
        uiScale: theme.uiScale
        fontFamily: theme.archivoFont.status === FontLoader.Ready ? theme.archivoFont.name : "Archivo"
    }
    readonly property SizeTokens size: SizeTokens { uiScale: theme.uiScale }
    readonly property AnimationTokens animation: AnimationTokens {}
    readonly property FixedColorTokens fixedColors: FixedColorTokens {}
    readonly property ElevationTokens elevation: ElevationTokens {
        uiScale: theme.uiScale
        isDark: theme.isDark
    }

    readonly property ControlTokens controls: ControlTokens {
        palette: theme.colors
        radius: theme.radius
    }

    readonly property var _modes: ["auto", "dark", "light"]

    // Follows the store only after start-up has read it.
    property Connections _settings: Connections {
        target: SettingsManager
        enabled: false

        function onThemeModeChanged() {
            Logger.debug("Theme", "Received themeModeChanged signal from SettingsManager")
            Logger.debug("Theme", "New theme mode from SettingsManager: " + JSON.stringify(SettingsManager.themeMode))
            theme.themeMode = theme._storedMode(SettingsManager.themeMode)
        }

        function onUiScaleChanged() {
            Logger.debug("Theme", "Received uiScaleChanged signal from SettingsManager")
            Logger.debug("Theme", "New UI scale from SettingsManager: " + SettingsManager.uiScale)
            theme.uiScale = theme._storedScale(SettingsManager.uiScale)
        }

        function onAccentColorChanged() {
            theme._applyAccentPreset()
        }
    }

    // Halves round toward positive infinity: at 1.25, s(2) is 3 and s(-2) is -2.
    function s(value: var): var {
        return Math.floor(value * uiScale + 0.5)
    }

    function setThemeMode(mode: var) {
        if (_modes.indexOf(mode) !== -1)
            themeMode = mode
    }

    function setUiScale(scale: var) {
        uiScale = Math.min(2.0, Math.max(0.5, scale))
    }

    function updateCurrentTheme() {
        const resolved = themeMode === "auto" ? (systemIsDark ? "dark" : "light") : themeMode
        if (resolved === currentTheme)
            return
        currentTheme = resolved
        Logger.debug("Theme", "currentTheme updated to: " + JSON.stringify(resolved))
    }

    function _findAccentPreset(presets: var, name: var): var {
        for (let i = 0; i < presets.length; ++i) {
            if (presets[i].name === name)
                return presets[i]
        }
        return presets[0]
    }

    function _applyAccentPreset() {
        const name = SettingsManager.accentColor
        for (let i = 0; i < allThemes.length; ++i) {
            const palette = allThemes[i]
            const preset = _findAccentPreset(palette.accentPresets, name)
            palette.accent = preset.accent
            palette.accentHover = preset.hover
            palette.accentActive = preset.active
            palette.accentForeground = preset.foreground
        }
    }

    // A damaged mode (hand-edited settings) means the default.
    function _storedMode(mode: var): var {
        return _modes.indexOf(mode) !== -1 ? mode : "auto"
    }

    // A damaged scale reads as 0 and would shrink every window to nothing, the settings window included:
    // anything but a number above 0 means 1.0, anything else is kept within setUiScale's range.
    function _storedScale(scale: var): var {
        if (!(scale > 0)) {
            Logger.warn("Theme", "Stored UI scale " + JSON.stringify(scale) + " is not a positive number, using 1.0")
            return 1.0
        }
        const bounded = Math.min(2.0, Math.max(0.5, scale))
        if (bounded !== scale)
            Logger.warn("Theme", "Stored UI scale " + scale + " is out of range, using " + bounded)
        return bounded
    }

    onCurrentThemeChanged: {
        Logger.debug("Theme", "Updating colors for theme: " + JSON.stringify(currentTheme))
        colors = currentTheme === "light" ? lightTheme : darkTheme
    }

    onThemeModeChanged: {
        Logger.debug("Theme", "themeMode changed to: " + JSON.stringify(themeMode))
        updateCurrentTheme()
    }

    onSystemIsDarkChanged: {
        if (themeMode !== "auto")
            return
        Logger.debug("Theme", "system theme changed, systemIsDark: " + systemIsDark)
        updateCurrentTheme()
    }

    Component.onCompleted: {
        Logger.info("Theme", "Loading theme settings from SettingsManager")
        themeMode = _storedMode(SettingsManager.themeMode)
        uiScale = _storedScale(SettingsManager.uiScale)
        updateCurrentTheme()
        colors = currentTheme === "light" ? lightTheme : darkTheme
        _applyAccentPreset()
        Logger.debug("Theme", "Connecting to SettingsManager signals...")
        _settings.enabled = true
        Logger.debug("Theme", "Signal connections established")
    }
}
