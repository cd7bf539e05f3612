import QtQuick
import com.orvendale.components

// Marks one decoded code: a clear box with an accent stroke around it, an optional animated glow just
// outside the box, and a card with the payload, Copy and, for a web link, Open. The callout fills its
// host's coordinate space; only the card's buttons take presses, everything else reaches the host.
Item {
    id: root

    property rect codeRect: Qt.rect(0, 0, 0, 0)
    property string text: ""
    property string format: ""
    property url actionUrl: ""
    property rect clampRect: Qt.rect(0, 0, width, height)
    property real chromeScale: 1.0
    property bool glowEnabled: false
    property real glowPadding: Theme.s(18)
    property color glowColor: Theme.colors.accent
    property real cardShiftX: 0
    property real cardShiftY: 0

    readonly property bool isUrl: String(actionUrl) !== ""
    readonly property bool hovered: boxHover.hovered || cardHover.hovered
    readonly property real boxInset: Theme.spacing.xs * chromeScale
    readonly property real boxRadius: Theme.radius.sm * chromeScale
    readonly property rect boxRect: Qt.rect(codeRect.x - boxInset, codeRect.y - boxInset,
                                            codeRect.width + 2 * boxInset, codeRect.height + 2 * boxInset)
    readonly property rect cardRect: Qt.rect(cardAnchor.x, cardAnchor.y, _scaledWidth, _scaledHeight)
    readonly property real cardBaseY: _placement.baseY
    readonly property real cardBelowY: _placement.belowY

    property bool copied: false

    readonly property real _scaledWidth: cardAnchor.width * chromeScale
    readonly property real _scaledHeight: cardAnchor.height * chromeScale
    readonly property var _placement: _place()

    signal copyRequested(string payload)
    signal openRequested(url target)

    // Above the box when it fits, else below it, else inside it along its top edge.
    function _place() {
        const gap = Theme.spacing.xs * chromeScale
        const margin = Theme.spacing.sm * chromeScale
        const aboveY = boxRect.y - gap - _scaledHeight
        const belowY = boxRect.y + boxRect.height + gap
        let baseY = boxRect.y + gap
        if (aboveY >= clampRect.y + margin)
            baseY = aboveY
        else if (belowY + _scaledHeight <= clampRect.y + clampRect.height - margin)
            baseY = belowY
        const minX = clampRect.x + margin
        const maxX = clampRect.x + clampRect.width - _scaledWidth - margin
        const x = Math.max(minX, Math.min(boxRect.x + boxRadius + cardShiftX, maxX))
        return { "x": x, "baseY": baseY, "belowY": belowY }
    }

    // One line on the card: line breaks read as blanks.
    function _singleLine(payload: var): var {
        return payload.replace(/\r\n|[\r\n\u2028\u2029]/g, " ")
    }

    ShaderEffect {
        id: glow
        objectName: "glow"

        readonly property real pad: root.glowPadding * root.chromeScale

        property real time
        property real glowIntensity: root.hovered ? 1.0 : 0.85
        property real glowPadding: pad
        property real cornerRadius: root.boxRadius
        property size resolution: Qt.size(width, height)
        property point selRectPos: Qt.point(pad, pad)
        property size selRectSize: Qt.size(root.boxRect.width, root.boxRect.height)
        // Straight colour: a colour property would reach the shader premultiplied.
        property vector4d glowColor: Qt.vector4d(root.glowColor.r, root.glowColor.g, root.glowColor.b, 1)

        z: 0
        visible: root.glowEnabled
        x: root.boxRect.x - pad
        y: root.boxRect.y - pad
        width: root.boxRect.width + 2 * pad
        height: root.boxRect.height + 2 * pad
        vertexShader: "qrc:/shaders/ui/shaders/codescanglow.vert.qsb"
        fragmentShader: "qrc:/shaders/ui/shaders/codescanglow.frag.qsb"

        NumberAnimation on time {
            from: 0
            to: 12
            duration: 12000
            loops: Animation.Infinite
            running: glow.visible
        }
    }

    Rectangle {
        id: box
        objectName: "box"
        z: 1
        x: root.boxRect.x
        y: root.boxRect.y
        width: root.boxRect.width
        height: root.boxRect.height
        radius: root.boxRadius
        color: "transparent"
        border.width: Math.max(1, Math.round(2 * root.chromeScale))
        border.color: root.hovered ? Theme.colors.accentHover : Theme.colors.accent

        Behavior on border.color {
            ColorAnimation { duration: Theme.animation.badgeFade }
        }

        HoverHandler {
            id: boxHover
        }
    }

    // The card's footprint, laid out at natural size and scaled as a whole.
    Item {
        id: cardAnchor
        objectName: "cardAnchor"

        readonly property real tabExtent: tab.visible ? tab.x + tab.width : 0

        z: 2
        x: root._placement.x
        y: root._placement.baseY + root.cardShiftY
        width: Math.max(card.width, tabExtent)
        height: card.y + card.height
        transformOrigin: Item.TopLeft
        scale: root.chromeScale

        Rectangle {
            id: card
            objectName: "card"
            y: tab.visible ? tab.height - 1 : 0
            width: row.width + 2 * Theme.spacing.xs
            height: row.height + 2 * Theme.spacing.xxs
            radius: Theme.radius.sm
            color: Theme.colors.surfaceRaised
            border.width: 1
            border.color: Theme.colors.border
            layer.enabled: true
            layer.effect: Theme.colors.shadowStrong

            HoverHandler {
                id: cardHover
            }

            Row {
                id: row
                anchors.centerIn: parent
                spacing: Theme.spacing.xs

                Text {
                    id: label
                    objectName: "label"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, Theme.s(320))
                    text: root._singleLine(root.text)
                    textFormat: Text.PlainText
                    maximumLineCount: 1
                    elide: Text.ElideMiddle
                    font: Theme.typography.bodySmall
                }

                TextButton {
                    id: copyButton
                    objectName: "copyButton"
                    anchors.verticalCenter: parent.verticalCenter
                    size: TextButton.Small
                    padding: Theme.spacing.xs
                    text: root.copied ? qsTr("Copied") : qsTr("Copy")
                    onClicked: {
                        root.copied = true
                        copiedTimer.restart()
                        root.copyRequested(root.text)
                    }
                }

                TextButton {
                    id: openButton
                    objectName: "openButton"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.isUrl
                    size: TextButton.Small
                    padding: Theme.spacing.xs
                    text: qsTr("Open")
                    onClicked: root.openRequested(root.actionUrl)
                }
            }
        }

        Rectangle {
            id: tab
            objectName: "tab"
            visible: root.format !== ""
            x: Theme.radius.sm
            width: visible ? tabText.implicitWidth + 2 * Theme.spacing.xs : 0
            height: visible ? tabText.implicitHeight + 2 * Theme.spacing.xxs + 1 : 0
            radius: Theme.radius.xs
            color: Theme.colors.accent

            // Square lower corners where the tab meets the card.
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: Math.min(Theme.radius.xs, parent.height)
                color: parent.color
            }

            Text {
                id: tabText
                objectName: "tabText"
                anchors.centerIn: parent
                anchors.verticalCenterOffset: -0.5
                text: root.format
                textFormat: Text.PlainText
                font: Theme.typography.labelTiny
                color: Theme.colors.accentForeground
            }
        }
    }

    Timer {
        id: copiedTimer
        interval: 1200
        onTriggered: root.copied = false
    }
}
