import QtQuick
import QtQuick.Layouts
import com.orvendale.components

// The frame of a settings page: a vertical scroll view holding the page's rows in one column, centred at
// contentMaxWidth when that is above 0. Its implicit height is the column's, which the settings window
// sizes itself by. A tap on empty page area takes the keyboard focus, away from any text field.
Item {
    id: page

    property alias spacing: column.spacing
    // Above 0, the widest the column grows; it is then centred in the viewport.
    property real contentMaxWidth: 0
    default property alias content: column.data
    readonly property alias scrollView: scrollView

    focus: true
    implicitHeight: column.implicitHeight

    TapHandler {
        onTapped: page.forceActiveFocus()
    }

    ThemedScrollView {
        id: scrollView
        objectName: "settingsTabScrollView"
        anchors.fill: parent

        // At least as high as the viewport, so that its tap handler covers the page's empty area.
        Item {
            implicitWidth: scrollView.availableWidth
            implicitHeight: column.implicitHeight
            height: Math.max(implicitHeight, scrollView.availableHeight)

            // The scroll view takes a press before the page's own handler sees it.
            TapHandler {
                onTapped: page.forceActiveFocus()
            }

            ColumnLayout {
                id: column
                objectName: "settingsTabColumn"
                width: page.contentMaxWidth > 0 ? Math.min(page.contentMaxWidth, parent.width) : parent.width
                x: (parent.width - width) / 2
                spacing: Theme.spacing.md
            }
        }
    }
}
