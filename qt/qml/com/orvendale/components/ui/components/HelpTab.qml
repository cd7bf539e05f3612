import QtQuick
import QtQuick.Layouts
import com.orvendale.analytics
import com.orvendale.components

// The settings window's Help page: posts to the feedback site with the diagnostics summary in their
// address and the full report on the clipboard, the report copied on its own, the support address, the
// documentation and the roadmap. The feedback addresses carry live diagnostics and the service tells of no
// change, so they are read afresh every time the page comes into view.
SettingsTab {
    id: helpTab

    property string bugReportUrl: ""
    property string featureRequestUrl: ""
    readonly property bool showing: visible && Window.window !== null && Window.window.visible
    readonly property bool copiedShown: copiedTimer.running
    // The shell's diagnostics, read once.
    readonly property var _diagnostics: diagnosticsService

    function refreshPostUrls(): void {
        bugReportUrl = _diagnostics.reportBugUrl().toString()
        featureRequestUrl = _diagnostics.requestFeatureUrl().toString()
    }

    function record(kind: string): void {
        EditorSession.recordEvent(AnalyticsEvents.supportLinkOpened, { [AnalyticsEvents.keyValue]: kind })
    }

    // The report goes to the clipboard first, ready to paste into the post.
    function openPost(url: string, kind: string): void {
        _diagnostics.copyReportToClipboard()
        Qt.openUrlExternally(url)
        record(kind)
    }

    function copyDiagnostics(): void {
        record("copy_diagnostics")
        _diagnostics.copyReportToClipboard()
        copiedTimer.restart()
    }

    onShowingChanged: {
        if (showing)
            refreshPostUrls()
    }
    Component.onCompleted: refreshPostUrls()

    Timer {
        id: copiedTimer
        interval: 1500
    }

    // Each row that leads to an address shows only where the build names one.
    FormRow {
        objectName: "reportRow"
        Layout.fillWidth: true
        visible: AppUrls.supportUrl !== ""
        label: qsTr("Report a problem")

        RowLayout {
            spacing: Theme.spacing.xl

            ThemedButton {
                objectName: "reportBugButton"
                text: qsTr("Report a Bug")
                onClicked: helpTab.openPost(helpTab.bugReportUrl, "report_bug")
            }

            ThemedButton {
                objectName: "requestFeatureButton"
                text: qsTr("Request a Feature")
                onClicked: helpTab.openPost(helpTab.featureRequestUrl, "request_feature")
            }
        }

        Item {
            Layout.fillWidth: true
        }
    }

    FormRow {
        Layout.fillWidth: true
        label: qsTr("Diagnostics")

        TextButton {
            objectName: "copyDiagnosticsButton"
            size: TextButton.Small
            sunken: true
            iconSource: "qrc:/qt/qml/com/orvendale/components/icons/" + (helpTab.copiedShown ? "check" : "copy") + ".qml"
            text: helpTab.copiedShown ? qsTr("Copied") : qsTr("Copy Diagnostics")
            onClicked: helpTab.copyDiagnostics()
        }

        Item {
            Layout.fillWidth: true
        }
    }

    FormRow {
        objectName: "contactRow"
        Layout.fillWidth: true
        visible: AppUrls.supportEmail !== ""
        label: qsTr("Contact")

        Hyperlink {
            objectName: "supportEmailLink"
            label: AppUrls.supportEmail
            url: "mailto:" + AppUrls.supportEmail
            onOpened: helpTab.record("email_support")
        }

        Item {
            Layout.fillWidth: true
        }
    }

    FormRow {
        objectName: "resourcesRow"
        Layout.fillWidth: true
        visible: AppUrls.docsUrl !== "" || AppUrls.roadmapUrl !== ""
        label: qsTr("Resources")

        RowLayout {
            spacing: Theme.spacing.xl

            Hyperlink {
                objectName: "docsLink"
                visible: AppUrls.docsUrl !== ""
                label: qsTr("Documentation")
                url: helpTab._diagnostics.docsUrl
                source: "settings_docs"
                onOpened: helpTab.record("docs")
            }

            Hyperlink {
                objectName: "roadmapLink"
                visible: AppUrls.roadmapUrl !== ""
                label: qsTr("Roadmap")
                url: helpTab._diagnostics.roadmapUrl
                onOpened: helpTab.record("roadmap")
            }
        }

        Item {
            Layout.fillWidth: true
        }
    }
}
