import QtQuick
import QtQuick.Controls.Basic

// A menu that stays on its window's screen: where the window reaches past an edge of its screen, the menu
// keeps inside the part that is on the screen, flipping, shifting or scrolling its rows as a window edge
// would make it. It opens showing its first row.
Menu {
    id: control

    // How far the window reaches past each edge of its screen, in window pixels.
    readonly property real _aboveScreen: {
        const win = parent ? parent.Window.window : null
        return win && win.screen ? Math.max(0, win.screen.virtualY - win.y) : 0
    }
    readonly property real _belowScreen: {
        const win = parent ? parent.Window.window : null
        return win && win.screen ? Math.max(0, win.y + win.height - (win.screen.virtualY + win.screen.height)) : 0
    }
    readonly property real _leftOfScreen: {
        const win = parent ? parent.Window.window : null
        return win && win.screen ? Math.max(0, win.screen.virtualX - win.x) : 0
    }
    readonly property real _rightOfScreen: {
        const win = parent ? parent.Window.window : null
        return win && win.screen ? Math.max(0, win.x + win.width - (win.screen.virtualX + win.screen.width)) : 0
    }

    topMargin: margins + _aboveScreen
    bottomMargin: margins + _belowScreen
    leftMargin: margins + _leftOfScreen
    rightMargin: margins + _rightOfScreen

    onAboutToShow: {
        const rows = contentItem as ListView
        if (rows)
            rows.positionViewAtBeginning()
    }
}
