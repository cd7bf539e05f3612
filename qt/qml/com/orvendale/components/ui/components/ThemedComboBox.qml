pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import com.orvendale.components

// The drop-down list. Rows exist only while the popup is open; the popup is as wide as the widest entry
// (measured from text, not rows) within [popupMinWidth, popupMaxWidth].
ComboBox {
    id: control

    property real popupMinWidth: Theme.s(75)
    property real popupMaxWidth: Theme.s(250)

    readonly property bool _hovered: hoverHandler.hovered

    function _widestEntryWidth() {
        let widest = 0
        for (let i = 0; i < count; ++i) {
            entryMetrics.text = textAt(i)
            widest = Math.max(widest, entryMetrics.advanceWidth)
        }
        return widest
    }

    function _popupWidth() {
        const width = _widestEntryWidth() + Theme.spacing.lg + Theme.spacing.md + 2 * popup.padding + 2
        return Math.max(popupMinWidth, Math.min(popupMaxWidth, width))
    }

    implicitHeight: Theme.s(28)
    leftPadding: Theme.spacing.xs
    rightPadding: indicator.width + 2 * Theme.spacing.xs

    HoverHandler {
        id: hoverHandler
    }

    TextMetrics {
        id: entryMetrics
        font: Theme.typography.labelSmall
    }

    background: Rectangle {
        objectName: "comboBackground"
        color: control._hovered ? Theme.colors.surfaceHover : Theme.colors.surface
        border.color: Theme.colors.border
        border.width: 1
        radius: Theme.radius.xs
    }

    contentItem: Text {
        objectName: "comboText"
        text: control.displayText
        font: Theme.typography.labelSmall
        color: control._hovered ? Theme.colors.foreground : Theme.colors.foregroundSubtle
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    indicator: Item {
        objectName: "comboIndicator"
        x: control.width - width - Theme.spacing.xs
        y: control.topPadding + (control.availableHeight - height) / 2
        width: Theme.s(6)
        height: Theme.s(4)
        rotation: control.popup.visible ? 180 : 0

        Behavior on rotation {
            NumberAnimation { duration: Theme.animation.hover }
        }

        ThemedIconLoader {
            anchors.fill: parent
            source: "qrc:/qt/qml/com/orvendale/components/icons/down_caret.qml"
            iconColor: Theme.colors.foregroundSubtle
        }
    }

    delegate: AbstractButton {
        id: row
        required property int index
        readonly property bool highlighted: control.highlightedIndex === index

        objectName: "comboRow"
        width: ListView.view ? ListView.view.width : implicitWidth
        height: Theme.s(24)
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        leftPadding: Theme.spacing.lg
        rightPadding: Theme.spacing.md
        text: control.textAt(index)
        hoverEnabled: true
        Accessible.role: Accessible.ListItem

        background: Rectangle {
            color: row.highlighted ? Theme.colors.surfaceHover : "transparent"
        }

        contentItem: Text {
            text: row.text
            font: Theme.typography.labelSmall
            color: row.highlighted ? Theme.colors.foreground : Theme.colors.foregroundSubtle
            verticalAlignment: Text.AlignVCenter
            renderType: Text.NativeRendering
            elide: Text.ElideRight
        }
    }

    popup: Popup {
        objectName: "comboPopup"
        y: control.height + Theme.s(2)
        width: control.popupMinWidth
        padding: 1
        implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding

        onAboutToShow: width = control._popupWidth()

        contentItem: ListView {
            objectName: "comboList"
            clip: true
            implicitHeight: contentHeight
            model: control.popup.visible ? control.delegateModel : null
            currentIndex: control.highlightedIndex
        }

        background: Rectangle {
            color: Theme.colors.surface
            border.color: Theme.colors.border
            border.width: 1
            radius: Theme.radius.xs
            layer.enabled: true
            layer.effect: MultiEffect {
                shadowEnabled: true
                shadowVerticalOffset: Theme.s(1)
                shadowHorizontalOffset: 0
                shadowBlur: 0.5
                shadowColor: Qt.rgba(0, 0, 0, 0.1)
                shadowScale: 1.0
            }
        }
    }
}
