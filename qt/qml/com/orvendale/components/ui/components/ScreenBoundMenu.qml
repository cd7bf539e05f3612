import QtQuick
import QtQuick.Controls.Basic

// A menu that stays on its window's screen: where the window reaches past the screen's top or bottom edge,
// the menu keeps inside the part that is on the screen, flipping or scrolling its rows as a window edge would
// make it.
Menu {
    id: control

    // How far the window reaches past its screen's top and bottom edges, in window pixels.
    readonly property real _aboveScreen: {
        const win = parent ? parent.Window.window : null
        return win && win.screen ? Math.max(0, win.screen.virtualY - win.y) : 0
    }
    readonly property real _belowScreen: {
        const win = parent ? parent.Window.window : null
        return win && win.screen ? Math.max(0, win.y + win.height - (win.screen.virtualY + win.screen.height)) : 0
    }

    topMargin: margins + _aboveScreen
    bottomMargin: margins + _belowScreen
}
