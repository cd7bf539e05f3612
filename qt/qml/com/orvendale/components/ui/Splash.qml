pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import com.orvendale.platform
import com.orvendale.components
import "utils/WindowShapes.js" as WindowShapes

// The start-up splash: the artwork with the maker's mark, a plaque with the lockup and the version, and
// three pulsing bars. It stays at least minimumDisplayMs and until ready, or until clicked, then fades.
// Its colours are fixed against the artwork and its sizes are plain pixels, as it comes before the theme.
Window {
    id: splash

    readonly property int baseWidth: 1024
    readonly property int baseHeight: 680
    readonly property real maxScreenFraction: 0.45
    readonly property color brandOrange: Theme.fixedColors.brandOrange
    readonly property color brandBlue: Theme.fixedColors.brandBlue
    readonly property color markColor: Theme.fixedColors.brandMark
    readonly property int borderWidth: 5
    readonly property int minimumDisplayMs: 4000
    readonly property int cornerRadius: 12

    property bool ready: false
    // False for a replay, which stays until it is clicked.
    property bool autoDismiss: true
    property bool minimumTimeElapsed: false
    property bool animating: false

    // The platform facade, or whatever stands in for it; untyped so that a stand-in can take its place.
    // qmllint disable unqualified
    readonly property var platform: typeof platformManager !== "undefined" ? platformManager : null
    // qmllint enable unqualified
    // Without a compositing manager the rounded corners would show black: the window is cut to the card.
    property bool _cutToCard: false
    // Set once the first frame is on screen.
    property bool _firstFrameShown: false
    // From the first show until dismissed, also while hidden for a while.
    property bool _shown: false
    readonly property url _wordmarkUrl: "qrc:/qt/qml/com/orvendale/components/icons/orvendale_wordmark.qml"

    signal dismissed()

    // The splash's rectangle on a screen of that size and origin: the design size, shrunk to at most
    // maxScreenFraction of each side with its proportions kept, centred.
    function placement(screenWidth: real, screenHeight: real, left: real, top: real): rect {
        const fit = Math.min(1.0, screenWidth * maxScreenFraction / baseWidth,
                             screenHeight * maxScreenFraction / baseHeight)
        const w = Math.round(baseWidth * fit)
        const h = Math.round(baseHeight * fit)
        return Qt.rect(left + Math.round((screenWidth - w) / 2), top + Math.round((screenHeight - h) / 2), w, h)
    }

    function showCentered(): void {
        // A replay during the fade: the fade's end must not hide the window shown again.
        fadeOut.stop()
        minimumTimer.stop()
        minimumTimeElapsed = false
        const screen = Qt.application.screens[0]
        if (screen) {
            const area = placement(screen.width, screen.height, screen.virtualX, screen.virtualY)
            width = area.width
            height = area.height
            x = area.x
            y = area.y
        }
        splashContent.opacity = 1.0
        animating = true
        visible = true
        if (autoDismiss)
            minimumTimer.start()
    }

    // A splash put out of sight meanwhile (for a capture) has nothing to fade: it goes at once.
    function dismiss(): void {
        if (!_shown || fadeOut.running)
            return
        minimumTimer.stop()
        animating = false
        if (visible)
            fadeOut.start()
        else
            _finishDismissal()
    }

    function _finishDismissal(): void {
        _shown = false
        visible = false
        dismissed()
    }

    // The part of an image of that size that covers a card of that size, centred, in texture coordinates.
    function _croppedArtwork(imageWidth: real, imageHeight: real, cardWidth: real, cardHeight: real): rect {
        if (imageWidth <= 0 || imageHeight <= 0 || cardWidth <= 0 || cardHeight <= 0)
            return Qt.rect(0, 0, 1, 1)
        const scale = Math.max(cardWidth / imageWidth, cardHeight / imageHeight)
        const w = cardWidth / scale / imageWidth
        const h = cardHeight / scale / imageHeight
        return Qt.rect((1 - w) / 2, (1 - h) / 2, w, h)
    }

    function _dismissWhenDue(): void {
        if (autoDismiss && ready && minimumTimeElapsed)
            dismiss()
    }

    objectName: "splash"
    title: qsTr("Kestrelio")
    flags: Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint | Qt.Tool
    color: "transparent"
    visible: false
    width: baseWidth
    height: baseHeight

    onFrameSwapped: _firstFrameShown = true
    onReadyChanged: _dismissWhenDue()
    onMinimumTimeElapsedChanged: _dismissWhenDue()
    onVisibleChanged: {
        if (!visible)
            return
        _shown = true
        _cutToCard = platform !== null && typeof platform.isCompositingActive === "function"
            && !platform.isCompositingActive()
    }

    Timer {
        id: minimumTimer
        interval: splash.minimumDisplayMs
        onTriggered: splash.minimumTimeElapsed = true
    }

    NumberAnimation {
        id: fadeOut
        target: splashContent
        property: "opacity"
        from: 1.0
        to: 0.0
        duration: Theme.animation.quick
        easing.type: Easing.Linear
        // Only a fade that ran to its end; a stopped one hides nothing.
        onFinished: splash._finishDismissal()
    }

    WindowMask {
        window: splash
        active: splash._cutToCard
        rects: WindowShapes.roundedRect(0, 0, splash.width, splash.height, splash.cornerRadius)
    }

    Rectangle {
        id: splashContent
        objectName: "splashContent"
        anchors.fill: parent
        radius: splash.cornerRadius
        // Shows wherever the artwork has not loaded.
        color: Theme.fixedColors.splashBackdrop
        // Drawn into a layer so that it fades as one picture, but not in the first frame: start-up waits
        // for that frame, and on a first start the layer's shaders would be compiled in it.
        layer.enabled: splash._firstFrameShown

        // Drawn by the rounded artwork below.
        Image {
            id: backgroundImage
            objectName: "backgroundImage"
            anchors.fill: parent
            visible: false
            source: "qrc:/qt/qml/com/orvendale/components/assets/loading_screen1.jpg"
            smooth: true
            cache: false
        }

        // The artwork filling the card, cut to its rounded corners.
        ShaderEffect {
            objectName: "roundedArtwork"
            anchors.fill: parent
            visible: backgroundImage.status === Image.Ready
            property var source: backgroundImage
            property size size: Qt.size(width, height)
            property vector4d radius: Qt.vector4d(splash.cornerRadius, splash.cornerRadius, splash.cornerRadius,
                                                  splash.cornerRadius)
            property rect sourceRect: splash._croppedArtwork(backgroundImage.implicitWidth,
                                                             backgroundImage.implicitHeight, width, height)
            vertexShader: "qrc:/shaders/ui/shaders/roundedimage.vert.qsb"
            fragmentShader: "qrc:/shaders/ui/shaders/roundedimage.frag.qsb"
        }

        // At the design size 32 from the left and 26 from the bottom, just below the mark; the bars keep
        // their 8 px, so their top follows the window's scale as the mark does, and they stay clear of it.
        Row {
            objectName: "loadingBars"
            x: Math.round(32 * splash.width / 1024)
            anchors.bottom: parent.bottom
            anchors.bottomMargin: Math.round(34 * splash.height / 680) - 8
            spacing: 3

            Repeater {
                model: 3

                delegate: Rectangle {
                    id: bar

                    required property int index
                    // Drawn once, when the bar is made.
                    readonly property real widthShare: Math.random()

                    objectName: "loadingBar" + index

                    width: Math.round(3 * (0.3 + widthShare * 0.7))
                    height: 8
                    color: Theme.fixedColors.splashLoadingBar
                    opacity: 0.3

                    SequentialAnimation {
                        running: splash.animating
                        loops: Animation.Infinite

                        PauseAnimation { duration: bar.index * 250 }
                        NumberAnimation { target: bar; property: "opacity"; from: 0.3; to: 1.0; duration: Theme.animation.medium }
                        NumberAnimation { target: bar; property: "opacity"; from: 1.0; to: 0.3; duration: Theme.animation.medium }
                        PauseAnimation { duration: (2 - bar.index) * 250 }
                    }
                }
            }
        }

        Item {
            id: houseMark
            objectName: "houseMark"
            width: splash.width * 0.158
            height: width * 38 / 97
            x: splash.width * 0.038
            y: splash.height - splash.height * 0.055 - height

            // The back copy's stroke is centred on the outlines: its outer half rings the front copy.
            Loader {
                objectName: "houseMarkRing"
                anchors.fill: parent
                source: splash._wordmarkUrl
                onLoaded: {
                    item.color = splash.brandBlue
                    item.outlineColor = splash.brandBlue
                    item.outlineWidth = 3.0
                }
            }

            Loader {
                objectName: "houseMarkFront"
                anchors.fill: parent
                source: splash._wordmarkUrl
                onLoaded: item.color = splash.brandOrange
            }
        }

        Item {
            id: panel
            objectName: "plaque"

            readonly property int lockupHeight: 36
            readonly property int versionSize: 14
            readonly property int padTop: 12
            readonly property int padBottom: 14
            readonly property int padRight: 22
            readonly property int padLeft: 18
            readonly property int gap: 2
            readonly property real slant: height * 0.226

            width: Math.max(lockup.width, version.implicitWidth) + padLeft + padRight + slant
            height: padTop + lockupHeight + gap + version.implicitHeight + padBottom
            x: splash.width - width
            y: splash.height - splash.height * 0.035 - height

            Shape {
                anchors.fill: parent
                antialiasing: true

                ShapePath {
                    fillColor: splash.brandOrange
                    strokeColor: "transparent"
                    strokeWidth: 0
                    startX: 0
                    startY: 0
                    PathLine { x: panel.width; y: 0 }
                    PathLine { x: panel.width; y: panel.height }
                    PathLine { x: panel.slant; y: panel.height }
                    PathLine { x: 0; y: 0 }
                }
            }

            // Placed from the right edge, as the lean eats into the left.
            Loader {
                id: lockup
                objectName: "lockup"
                height: panel.lockupHeight
                width: height * 120 / 23
                anchors.right: parent.right
                anchors.rightMargin: panel.padRight
                y: panel.padTop
                source: "qrc:/qt/qml/com/orvendale/components/icons/kestrelio_logo_wordmark.qml"
                onLoaded: item.color = splash.markColor
            }

            Text {
                id: version
                objectName: "version"
                anchors.right: lockup.right
                anchors.top: lockup.bottom
                anchors.topMargin: panel.gap
                horizontalAlignment: Text.AlignRight
                text: SettingsManager.displayVersion
                font.family: Theme.interFont.name
                font.pixelSize: panel.versionSize
                font.weight: Font.DemiBold
                color: splash.markColor
                renderType: Text.NativeRendering
            }
        }

        // Drawn last, along the card's rounded edge.
        Rectangle {
            objectName: "border"
            anchors.fill: parent
            color: "transparent"
            radius: splash.cornerRadius
            border.width: splash.borderWidth
            border.color: splash.brandOrange
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: splash.dismiss()
    }
}
