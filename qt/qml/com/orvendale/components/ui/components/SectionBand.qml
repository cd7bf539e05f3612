import QtQuick
import com.orvendale.components

// A section label on a band that bleeds off the window's left edge; optionally one link or two.
Item {
    id: band

    property string text: ""
    property string url: ""
    property string source: ""
    property string text2: ""
    property string url2: ""
    property string source2: ""
    property var links: null
    readonly property bool twoLinks: text2 !== "" && url2 !== ""
    readonly property bool _hovered: bandHover.hovered
    readonly property bool overSecond: twoLinks && _hovered
                                       && bandHover.point.position.x - Theme.s(56) >= divider.x

    implicitWidth: labelRow.implicitWidth
    implicitHeight: labelRow.implicitHeight + 2 * Theme.spacing.xs

    Rectangle {
        objectName: "bandSurface"
        x: -Theme.s(56)
        width: Theme.s(56) + labelRow.implicitWidth + Theme.spacing.lg
        height: band.height
        radius: Theme.radius.xxs
        color: band.url !== "" && band._hovered ? Theme.colors.surfaceHover : Theme.colors.surface

        Behavior on color {
            ColorAnimation {
                duration: Theme.animation.fast
            }
        }

        // Square left corners: they lie on the window's edge.
        Rectangle {
            width: parent.radius
            height: parent.height
            color: parent.color
        }

        HoverHandler {
            id: bandHover
            enabled: band.url !== ""
            cursorShape: Qt.PointingHandCursor
        }
        TapHandler {
            enabled: band.url !== ""
            onTapped: {
                if (!band.links)
                    return
                if (band.overSecond)
                    band.links.open(band.url2, band.source2)
                else
                    band.links.open(band.url, band.source)
            }
        }
    }

    Row {
        id: labelRow
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.s(4)

        Text {
            objectName: "bandLabel"
            anchors.verticalCenter: parent.verticalCenter
            text: band.text
            font: Theme.typography.labelMedium
            color: band.overSecond ? Theme.colors.foregroundMuted : Theme.colors.foreground
        }
        ThemedIconLoader {
            objectName: "bandGlyph"
            anchors.verticalCenter: parent.verticalCenter
            visible: band.url !== ""
            width: Theme.s(11)
            iconHeight: Theme.s(11)
            source: "qrc:/qt/qml/com/orvendale/components/icons/external_link.qml"
            iconColor: band.overSecond ? Theme.colors.foregroundMuted : Theme.colors.foreground
        }
        Text {
            id: divider
            objectName: "bandDivider"
            anchors.verticalCenter: parent.verticalCenter
            visible: band.twoLinks
            leftPadding: Theme.s(4)
            rightPadding: Theme.s(4)
            text: "|"
            font: Theme.typography.labelMedium
            color: Theme.colors.foregroundMuted
        }
        Text {
            id: secondLabel
            objectName: "bandLabel2"
            anchors.verticalCenter: parent.verticalCenter
            visible: band.twoLinks
            text: band.text2
            font: Theme.typography.labelMedium
            color: band.twoLinks && band._hovered && !band.overSecond ? Theme.colors.foregroundMuted
                                                                      : Theme.colors.foreground
        }
        ThemedIconLoader {
            objectName: "bandGlyph2"
            anchors.verticalCenter: parent.verticalCenter
            visible: band.twoLinks
            width: Theme.s(11)
            iconHeight: Theme.s(11)
            source: "qrc:/qt/qml/com/orvendale/components/icons/external_link.qml"
            iconColor: secondLabel.color
        }
    }
}
