import QtQuick
import QtQuick.Layouts
import com.orvendale.components

// An inline link in a line of text: an optional plain prefix, the link text and an external-link glyph.
// A left click on the link or the glyph opens the address through websiteLinks, which tags links to the
// maker's site; a right click on the link offers to copy its address.
Item {
    id: root

    property string prefix: ""
    // A size on the styled-text scale 1 to 7 (3 is the base) for the prefix alone; 0 keeps the text's own.
    property int prefixFontSize: 0
    property string label: ""
    property string url: ""
    // Where the link sits in the UI; passed on when it is opened.
    property string source: ""
    property color textColor: Theme.colors.foregroundSubtle
    property color hyperlinkColor: Theme.colors.accent

    signal opened()

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    function _open(link: var): void {
        websiteLinks.open(link, source)
        opened()
    }

    // Callers pass fixed texts and addresses, which go in as they are.
    function _composedText() {
        const anchor = "<a href=\"" + url + "\">" + label + "</a>"
        if (prefix === "")
            return anchor
        if (prefixFontSize > 0)
            return "<font size=\"" + prefixFontSize + "\">" + prefix + "</font> " + anchor
        return prefix + " " + anchor
    }

    function _copyLink() {
        clipboardWriter.text = url
        clipboardWriter.selectAll()
        clipboardWriter.copy()
    }

    RowLayout {
        id: row
        anchors.fill: parent
        spacing: Theme.s(4)

        Text {
            id: linkText
            objectName: "hyperlinkText"
            Layout.alignment: Qt.AlignVCenter
            textFormat: Text.StyledText
            font: Theme.typography.bodySmall
            color: root.textColor
            linkColor: root.hyperlinkColor
            text: root._composedText()
            onLinkActivated: link => root._open(link)

            // Right button only: left clicks reach the text's own link handling.
            MouseArea {
                objectName: "hyperlinkMenuArea"
                anchors.fill: parent
                acceptedButtons: Qt.RightButton
                cursorShape: linkText.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
                onClicked: mouse => {
                    if (linkText.linkAt(mouse.x, mouse.y) === "")
                        return
                    const at = mapToItem(root, mouse.x, mouse.y)
                    menu.popup(at.x, at.y)
                }
            }
        }

        Loader {
            id: glyph
            objectName: "hyperlinkGlyph"
            Layout.alignment: Qt.AlignVCenter
            Layout.preferredWidth: Theme.s(11)
            Layout.preferredHeight: Theme.s(11)
            layer.enabled: !WindowSurface.multisampled
            layer.samples: 4
            source: "qrc:/qt/qml/com/orvendale/components/icons/external_link.qml"

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: root._open(root.url)
            }
        }
    }

    // Keeps the glyph on the link colour as theme and accent change, not only at load time.
    Binding {
        target: glyph.item
        property: "color"
        value: root.hyperlinkColor
        when: glyph.status === Loader.Ready
    }

    ThemedMenu {
        id: menu
        objectName: "hyperlinkMenu"

        ThemedMenuItem {
            text: qsTr("Copy Link")
            onTriggered: root._copyLink()
        }
    }

    // The clipboard is reached through a text editor that is never shown.
    TextEdit {
        id: clipboardWriter
        visible: false
    }
}
