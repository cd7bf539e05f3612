import QtQuick
import QtQuick.Layouts
import com.orvendale.components

// One labelled row of a settings form: the label, with an optional info button before it, right-aligned
// in the left column, and the row's controls left to right in a capped slot beside it. Every slot starts
// at the same x and has the same cap, so the controls of all rows end at one right edge.
Item {
    id: row

    property string label: ""
    // The share of the row's width that the label column takes.
    property real dividerRatio: 0.4
    // Above 0, the widest the content slot grows.
    property real contentMaxWidth: Theme.s(316)
    property string infoTooltip: ""
    // For tall blocks: the label stands at the block's top instead of its middle.
    property bool topAlignLabel: false
    default property alias content: slot.data

    implicitHeight: Math.max(Theme.size.inputHeightSm, labelGroup.implicitHeight, slot.implicitHeight)

    Item {
        id: labelColumn
        width: row.width * row.dividerRatio
        height: row.height

        Row {
            id: labelGroup
            objectName: "formRowLabelGroup"
            anchors.right: parent.right
            anchors.rightMargin: Theme.spacing.sm
            anchors.verticalCenter: row.topAlignLabel ? undefined : parent.verticalCenter
            anchors.top: row.topAlignLabel ? parent.top : undefined
            spacing: Theme.spacing.sm

            InfoButton {
                objectName: "formRowInfo"
                anchors.verticalCenter: parent.verticalCenter
                visible: row.infoTooltip !== ""
                tooltipText: row.infoTooltip
            }

            Text {
                objectName: "formRowLabel"
                anchors.verticalCenter: parent.verticalCenter
                text: row.label !== "" ? qsTr("%1:").arg(row.label) : ""
                font: Theme.typography.bodySmall
                color: Theme.colors.foregroundSubtle
                wrapMode: Text.NoWrap
                maximumLineCount: 1
            }
        }
    }

    RowLayout {
        id: slot

        readonly property real availableWidth: row.width - labelColumn.width - Theme.spacing.sm

        objectName: "formRowContent"
        x: labelColumn.width + Theme.spacing.sm
        anchors.verticalCenter: parent.verticalCenter
        width: row.contentMaxWidth > 0 ? Math.min(row.contentMaxWidth, availableWidth) : availableWidth
        spacing: Theme.spacing.xs
    }
}
