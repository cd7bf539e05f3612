import QtQuick
import QtQuick.Layouts
import com.orvendale.components

// A notice strip of a form: a tinted, bordered box with a glyph at the left, a wrapping message and the
// items declared inside it as action buttons at the right. The host sets the width; the banner takes the
// height its content needs.
Rectangle {
    id: banner

    // "info", "warning" or "danger".
    property string tone: "warning"
    property string text: ""
    // Name of the glyph's icon component under the icon folder.
    property string iconName: "warning"
    default property alias actions: actionRow.data

    readonly property color _accent: tone === "danger" ? Theme.colors.danger
                                     : tone === "info" ? Theme.colors.accent : Theme.colors.warning
    // The amber of a warning tints only; its border and glyph take the darker companion.
    readonly property color _accentLine: tone === "warning" ? Theme.colors.warningText : _accent

    implicitHeight: content.implicitHeight + 2 * Theme.spacing.md
    color: Qt.rgba(_accent.r, _accent.g, _accent.b, 0.12)
    border.width: 1
    border.color: _accentLine
    radius: Theme.radius.sm

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.margins: Theme.spacing.md
        spacing: Theme.spacing.sm

        Item {
            objectName: "bannerGlyphCell"
            Layout.preferredWidth: Theme.s(16)
            Layout.preferredHeight: Theme.s(16)
            Layout.alignment: Qt.AlignTop

            ThemedIconLoader {
                objectName: "bannerGlyph"
                anchors.fill: parent
                source: "qrc:/qt/qml/com/orvendale/components/icons/" + banner.iconName + ".qml"
                iconHeight: Theme.s(16)
                iconColor: banner._accentLine
            }
        }

        Text {
            objectName: "bannerMessage"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            text: banner.text
            wrapMode: Text.WordWrap
            font: Theme.typography.labelMedium
            color: Theme.colors.foreground
        }

        RowLayout {
            id: actionRow
            objectName: "bannerActions"
            Layout.fillWidth: false
            Layout.alignment: Qt.AlignVCenter
            spacing: Theme.spacing.sm
        }
    }
}
