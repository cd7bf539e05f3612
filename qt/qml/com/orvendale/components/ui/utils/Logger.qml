pragma Singleton
import QtQml
import com.orvendale.platform

// Levelled, categorised log lines of the components, at the level KESTRELIO_LOG_LEVEL names. A message
// below the level is dropped before anything is formatted.
QtObject {
    enum Level {
        Debug = 0,
        Info = 1,
        Warning = 2,
        Error = 3
    }

    // The store's logLevel has no change signal: the level is fixed for the life of the process.
    readonly property int currentLevel: levelNamed(SettingsManager.logLevel)
    readonly property bool debugEnabled: currentLevel <= 0
    readonly property bool infoEnabled: currentLevel <= 1
    readonly property bool warnEnabled: currentLevel <= 2
    readonly property bool errorEnabled: true

    function levelNamed(name: var): var {
        switch (String(name || "INFO").toUpperCase()) {
        case "DEBUG":
            return 0
        case "WARN":
        case "WARNING":
            return 2
        case "ERROR":
            return 3
        default:
            return 1
        }
    }

    function isLevelEnabled(level: var): var {
        return currentLevel <= level
    }

    // A name from a file, a document or another process as a log line shows it: quoted, escaped and cut.
    function quoted(text: var): string {
        return LogText.quoted(String(text))
    }

    function formatMessage(category: var, level: var, message: var): var {
        return "[" + new Date().toISOString() + "] [" + level + "] [" + category + "] " + message
    }

    function debug(category: var, message: var) {
        if (currentLevel <= 0)
            console.debug(formatMessage(category, "DEBUG", message))
    }

    function info(category: var, message: var) {
        if (currentLevel <= 1)
            console.debug(formatMessage(category, "INFO", message))
    }

    function warn(category: var, message: var) {
        if (currentLevel <= 2)
            console.warn(formatMessage(category, "WARN", message))
    }

    function error(category: var, message: var) {
        console.error(formatMessage(category, "ERROR", message))
    }
}
