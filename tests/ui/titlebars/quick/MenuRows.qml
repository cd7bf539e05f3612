pragma Singleton
import QtQml

// The editor's menus written as one line per row, "text|on or off|shortcut" (and "|shown" or "|hidden"
// where the row states its visibility), separators as "—", each menu under its title.
QtObject {
    function flatten(menus) {
        return menus.map(menu => menu.title + ": " + menu.items.map(describe).join(" / "))
    }

    function describe(row) {
        if (row.separator)
            return "—"
        let line = row.text + "|" + (row.enabled ? "on" : "off") + "|" + row.shortcut
        if (row.visible !== undefined)
            line += row.visible ? "|shown" : "|hidden"
        return line
    }
}
