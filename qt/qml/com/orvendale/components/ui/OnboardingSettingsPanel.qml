import QtQuick
import QtQuick.Layouts
import com.orvendale.platform
import com.orvendale.components

// The onboarding window's settings panel: the drawer with its backing, the hide button and the step
// pages. A monitor step's settings are due once the robot speaks the step's last line, a closeup step's
// for the whole step; the user may hide them for the step they are on.
OnboardingConfigPanel {
    id: panel

    readonly property real baseWidth: Theme.s(306)
    readonly property real wideWidth: Theme.s(560)
    // What the window tells: its framing, its step script's shape and the robot's place in the narration.
    property bool closeup: false
    property real closeupProgress: 0
    property int lastMonitorStep: 0
    property int stepCount: 0
    property bool narratingLastLine: false
    // The window's folder dialog, window manager and link opener, handed on to the pages.
    property var folderDialog: null
    property var manager: null
    property var links: null
    property string faqUrl: ""
    property string docsUrl: ""
    // What the closing page shows: the window's catalogue, sign-up endpoint and source, and social links.
    property StoreCatalog catalog: null
    property string signupUrl: ""
    property string signupSource: ""
    property var socialLinks: []

    readonly property bool due: currentStep > 0 && (closeup || narratingLastLine)
    property int dismissedStep: -1
    readonly property alias contentBuilt: contentLoader.built

    function dismiss(): void {
        dismissedStep = currentStep
    }

    function restore(): void {
        dismissedStep = -1
    }

    // A loader is activated the first time it is wanted and never deactivated: what it built stays.
    function keepBuiltOnce(loader: var): void {
        if (loader.wanted)
            loader.active = true
    }

    reducedMotion: SystemColorScheme.reducedMotion
    width: baseWidth + (wideWidth - baseWidth) * closeupProgress
    expanded: due && dismissedStep !== currentStep
    onCurrentStepChanged: dismissedStep = -1

    Rectangle {
        objectName: "panelBacking"
        anchors.fill: parent
        anchors.margins: -Theme.s(16)
        radius: Theme.radius.md
        color: "#f218181b"
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.12)
        opacity: 1 - panel.closeupProgress
    }

    Rectangle {
        id: panelClose
        objectName: "panelClose"
        z: 1
        anchors.top: parent.top
        anchors.topMargin: -Theme.s(8)
        anchors.right: parent.right
        anchors.rightMargin: -Theme.s(8)
        width: Theme.s(24)
        height: Theme.s(24)
        radius: Theme.radius.sm
        visible: !panel.closeup
        color: panelCloseHover.hovered ? Qt.rgba(1, 1, 1, 0.12) : "transparent"
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("Hide settings")
        Accessible.onPressAction: panel.dismiss()

        ThemedIconLoader {
            anchors.centerIn: parent
            width: Theme.s(10)
            height: Theme.s(10)
            source: "qrc:/qt/qml/com/orvendale/components/icons/close.qml"
            iconColor: panelCloseHover.hovered ? "#FFFFFF" : Qt.rgba(1, 1, 1, 0.7)
        }
        HoverHandler {
            id: panelCloseHover
            cursorShape: Qt.PointingHandCursor
        }
        TapHandler {
            onTapped: panel.dismiss()
        }
    }

    // Built when the walkthrough first leaves the legal step, and kept from then on. Built at once: the
    // engine's asynchronous builds advance on the frames of the window that owns its incubation, which in
    // the program is not this one, so they could stall here.
    Loader {
        id: contentLoader
        objectName: "panelContent"

        readonly property bool wanted: panel.currentStep > 0
        readonly property bool built: status === Loader.Ready

        anchors.fill: parent
        active: false
        onWantedChanged: panel.keepBuiltOnce(this)
        Component.onCompleted: panel.keepBuiltOnce(this)
        sourceComponent: ColumnLayout {
            spacing: Theme.spacing.md

            Item {
                id: pageArea
                objectName: "pageArea"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true

                PageLoader {
                    step: 1
                    sourceComponent: OnboardingShortcutsPage {
                        step: 1
                        current: panel.displayedStep
                        manager: panel.manager
                    }
                }
                PageLoader {
                    step: 2
                    sourceComponent: OnboardingSaveDirectoryPage {
                        step: 2
                        current: panel.displayedStep
                        folderDialog: panel.folderDialog
                        manager: panel.manager
                    }
                }
                PageLoader {
                    step: 3
                    sourceComponent: OnboardingScreenshotsPage {
                        step: 3
                        current: panel.displayedStep
                    }
                }
                PageLoader {
                    step: 4
                    sourceComponent: OnboardingEditorPage {
                        step: 4
                        current: panel.displayedStep
                    }
                }
                // Built early once the catalogue has answered, so the products' loops are fetched by then.
                PageLoader {
                    step: panel.stepCount
                    early: panel.catalog !== null && panel.catalog.status === "ok"
                    sourceComponent: OnboardingClosingPage {
                        step: panel.stepCount
                        current: panel.displayedStep
                        catalog: panel.catalog
                        signupUrl: panel.signupUrl
                        signupSource: panel.signupSource
                        socialLinks: panel.socialLinks
                    }
                }
            }
            SectionBand {
                objectName: "faqBand"
                Layout.bottomMargin: Theme.spacing.xs
                visible: panel.displayedStep > panel.lastMonitorStep && (panel.faqUrl !== "" || panel.docsUrl !== "")
                text: qsTr("FAQ")
                url: panel.faqUrl
                source: "onboarding_faq"
                text2: qsTr("Docs")
                url2: panel.docsUrl
                source2: "onboarding_docs"
                links: panel.links
            }
        }
    }

    // A step's page: built when its step is first entered, and kept for the life of the window.
    component PageLoader: Loader {
        required property int step
        property bool early: false
        readonly property bool wanted: panel.currentStep === step || early
        readonly property bool visited: status === Loader.Ready

        objectName: "pageLoader" + step
        anchors.fill: parent
        active: false
        onWantedChanged: panel.keepBuiltOnce(this)
        Component.onCompleted: panel.keepBuiltOnce(this)
    }
}
