import QtQuick
import QtQuick.Layouts
import com.orvendale.annotations
import com.orvendale.components
import com.orvendale.platform

// One notice: a state icon and title, an optional message and "Don't show again", a DISMISS button and
// a thin line that shrinks as the toast's time runs out. The countdown stands still while the pointer is
// over the toast. The toast only asks to go (dismissed); its owner removes it.
Item {
    id: root

    property string title: ""
    property string message: ""
    property int notificationType: EditorTypes.ToastState.Info
    property int duration: 5000
    property string dismissKey: ""
    property real progress: 1.0

    readonly property string _defaultTitle: {
        switch (notificationType) {
        case EditorTypes.ToastState.Success:
            return qsTr("Success")
        case EditorTypes.ToastState.Warning:
            return qsTr("Warning")
        case EditorTypes.ToastState.Error:
            return qsTr("Error")
        default:
            return qsTr("Info")
        }
    }
    readonly property var _look: {
        switch (notificationType) {
        case EditorTypes.ToastState.Success:
            return { icon: "success", iconColor: Theme.colors.success, lineColor: Theme.colors.success }
        case EditorTypes.ToastState.Warning:
            return { icon: "warning", iconColor: Theme.colors.warningText, lineColor: Theme.colors.warning }
        case EditorTypes.ToastState.Error:
            return { icon: "error", iconColor: Theme.colors.danger, lineColor: Theme.colors.danger }
        default:
            return { icon: "info", iconColor: Theme.colors.info, lineColor: Theme.colors.info }
        }
    }
    readonly property real _iconSize: Theme.s(14)

    signal dismissed()

    width: Theme.s(320)
    height: Math.max(Theme.s(36), content.implicitHeight + 2 * Theme.spacing.sm)

    NumberAnimation on opacity {
        from: 0
        to: 1
        duration: Theme.animation.fast
        easing.type: Easing.OutQuad
    }

    Timer {
        objectName: "toastCountdown"
        interval: 16
        repeat: true
        running: !hoverArea.containsMouse && !dismissArea.containsMouse && !dontShowAgain.isHovered
        onTriggered: {
            root.progress -= 16 / root.duration
            if (root.progress <= 0)
                root.dismissed()
        }
    }

    Item {
        objectName: "toastBackground"
        anchors.fill: parent
        clip: true
        layer.enabled: true
        layer.effect: Theme.colors.shadowStrong

        PanelSurface {
            anchors.fill: parent
            radius: Theme.radius.sm
        }

        Rectangle {
            objectName: "toastProgressLine"
            x: Theme.radius.sm
            y: parent.height - 1 - height
            width: Math.max(0, root.progress) * (root.width - 2 * Theme.radius.sm)
            height: Theme.s(1)
            radius: height / 2
            opacity: 0.5
            color: root._look.lineColor
        }
    }

    // Watches the pointer only: clicks on the toast's body go to whatever lies beneath it.
    MouseArea {
        id: hoverArea
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.NoButton
    }

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.margins: Theme.spacing.sm
        spacing: Theme.spacing.sm

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: Theme.spacing.xs

            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacing.sm

                ThemedIconLoader {
                    objectName: "toastIcon"
                    Layout.alignment: Qt.AlignVCenter
                    Layout.preferredWidth: root._iconSize
                    Layout.preferredHeight: root._iconSize
                    source: "qrc:/qt/qml/com/orvendale/components/icons/" + root._look.icon + ".qml"
                    iconHeight: root._iconSize
                    iconColor: root._look.iconColor
                }

                Text {
                    objectName: "toastTitle"
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignVCenter
                    text: root.title !== "" ? root.title : root._defaultTitle
                    font: Theme.typography.labelMedium
                    color: Theme.colors.foreground
                    wrapMode: Text.Wrap
                    maximumLineCount: 1
                    elide: Text.ElideRight
                }
            }

            Text {
                objectName: "toastMessage"
                Layout.fillWidth: true
                Layout.leftMargin: root._iconSize + Theme.spacing.sm
                visible: root.message !== ""
                text: root.message
                font: Theme.typography.labelSmall
                color: Theme.colors.foregroundSubtle
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
            }

            TextButton {
                id: dontShowAgain
                objectName: "toastDontShowAgain"
                Layout.leftMargin: root._iconSize + Theme.spacing.sm
                Layout.topMargin: Theme.spacing.xxs
                Layout.bottomMargin: Theme.spacing.xxs
                visible: root.dismissKey !== ""
                size: TextButton.Small
                text: qsTr("Don't show again")
                onClicked: {
                    SettingsManager.suppressToast(root.dismissKey)
                    root.dismissed()
                }
            }
        }

        VerticalDivider {
            Layout.fillHeight: true
        }

        Rectangle {
            objectName: "toastDismiss"
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: dismissLabel.implicitWidth + 2 * Theme.spacing.xs
            implicitHeight: Theme.s(20)
            radius: Theme.radius.xs
            color: dismissArea.containsMouse ? Theme.colors.surfaceHover : "transparent"

            Text {
                id: dismissLabel
                anchors.centerIn: parent
                text: qsTr("DISMISS")
                font: Theme.typography.labelSmallCondensed
                color: dismissArea.containsMouse ? Theme.colors.foreground : Theme.colors.foregroundMuted
            }

            MouseArea {
                id: dismissArea
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: root.dismissed()
            }
        }
    }
}
