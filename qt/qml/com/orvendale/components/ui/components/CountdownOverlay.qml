import QtQuick
import com.orvendale.annotations
import com.orvendale.components
import "../utils/WindowShapes.js" as WindowShapes

// The delayed capture's countdown pip: a dark card with a split-flap digit that flips once a second. In the
// final second a striped clapper stick swings down onto the card. While hovered the card turns into a red
// "Cancel" face and the count pauses. Takes no pointer input: the host's pointer area lies beneath it.
Item {
    id: root

    property int durationSeconds: 5
    property bool running: false
    property bool hovered: false
    // Follows the duration only until the first start; from then on the pip sets it itself.
    property int remaining: durationSeconds
    readonly property bool isFinalSecond: running && remaining === 1 && !hovered

    // What the pip draws, in its own coordinates: the card at rest and the whole shape, as whole-pixel
    // rows, for a window that must be cut down to it.
    readonly property rect cardRect: Qt.rect(card.x, card.y, card.width, card.height)
    readonly property var shapeRects: _shapeRows(cardRect, card.radius, cardRot, stick.visible,
                                                 Qt.rect(stick.x, stick.y, stick.width, stick.height), stick.radius,
                                                 stickRot)

    // The digit flipped away (and shown at rest) and the digit flipped in.
    property int previousDigit: remaining
    property int currentDigit: remaining
    property real topRot: 0
    property real bottomRot: 90
    property real cardRot: 0
    property real stickRot: 0
    property bool _show: false

    readonly property int foldThickness: Math.max(1, Theme.s(2))
    readonly property int halfHeight: Math.floor((flipboard.height - foldThickness) / 2)
    readonly property int digitPixelSize: Theme.s(96)
    readonly property font digitFont: Qt.font({
        family: Theme.typography.displayLarge.family,
        weight: Font.Bold,
        pixelSize: digitPixelSize
    })

    readonly property alias tickTimer: tickTimer
    readonly property alias flipAnim: flipAnim
    readonly property alias impactAnim: impactAnim
    readonly property alias card: card
    readonly property alias flipboard: flipboard
    readonly property alias stick: stick

    signal finished()

    function snapTo(digit: int): void {
        flipAnim.stop()
        currentDigit = digit
        settleFlip()
    }

    // The card turned about its top-left corner, and the stick about its bottom-left while it shows.
    function _shapeRows(cardBox: rect, cardRadius: real, cardAngle: real, withStick: bool, stickBox: rect,
                        stickRadius: real, stickAngle: real): var {
        const cardShape = WindowShapes.swungRoundedRect(cardBox.x, cardBox.y, cardBox.width, cardBox.height,
                                                        cardRadius, cardAngle, cardBox.x, cardBox.y)
        if (!withStick)
            return cardShape
        return cardShape.concat(WindowShapes.swungRoundedRect(stickBox.x, stickBox.y, stickBox.width, stickBox.height,
                                                              stickRadius, stickAngle, stickBox.x,
                                                              stickBox.y + stickBox.height))
    }

    // The rest position, showing the flipped-in digit on every layer.
    function settleFlip(): void {
        previousDigit = currentDigit
        topRot = 0
        bottomRot = 90
    }

    // The digits snap before the count is set, so the start never begins a flip.
    onRunningChanged: {
        if (!running)
            return
        snapTo(durationSeconds)
        remaining = durationSeconds
    }

    onRemainingChanged: {
        if (!running || remaining === currentDigit)
            return
        if (remaining === currentDigit - 1) {
            currentDigit = remaining
            flipAnim.restart()
            return
        }
        snapTo(remaining)
    }

    onIsFinalSecondChanged: {
        if (!isFinalSecond)
            _show = false
    }

    Timer {
        id: tickTimer
        interval: 1000
        repeat: true
        // A binding, so that every start and every end of a hover restarts the running second.
        running: root.running && !root.hovered && root.remaining > 0
        onTriggered: {
            root.remaining -= 1
            if (root.remaining <= 0)
                root.finished()
        }
    }

    // The flipboard's sizes and face, shared by its half cards.
    component BoardMetrics: QtObject {
        property int halfHeight
        property int foldThickness
        property real boardHeight
        property real radius
        property font digitFont
    }

    readonly property BoardMetrics _board: BoardMetrics {
        halfHeight: root.halfHeight
        foldThickness: root.foldThickness
        boardHeight: flipboard.height
        radius: card.radius
        digitFont: root.digitFont
    }

    // One half of the flipboard: the card's fill with rounded outer corners and its half of the digit,
    // placed so that the digit reads as one across the fold.
    component DigitHalf: Item {
        id: digitHalf

        required property string half
        required property int digit
        required property BoardMetrics board
        readonly property bool isTop: half === "top"

        width: parent ? parent.width : 0
        height: board.halfHeight
        y: isTop ? 0 : board.halfHeight + board.foldThickness

        RoundedRectangle {
            anchors.fill: parent
            color: Theme.colors.background
            topLeftRadius: digitHalf.isTop ? digitHalf.board.radius : 0
            topRightRadius: digitHalf.isTop ? digitHalf.board.radius : 0
            bottomLeftRadius: digitHalf.isTop ? 0 : digitHalf.board.radius
            bottomRightRadius: digitHalf.isTop ? 0 : digitHalf.board.radius
        }

        Item {
            anchors.fill: parent
            clip: true

            Text {
                x: Math.round((parent.width - width) / 2)
                y: (digitHalf.board.boardHeight - height) / 2 - digitHalf.y
                text: digitHalf.digit
                color: Theme.colors.foreground
                font: digitHalf.board.digitFont
            }
        }
    }

    Rectangle {
        id: card

        width: Math.round(Math.min(root.width * 0.9, Theme.s(130)))
        height: Math.round(Math.min(root.height * 0.95, Theme.s(155)))
        x: Math.round((root.width - width) / 2)
        y: Math.round((root.height - height) / 2)
        radius: Theme.s(20)
        antialiasing: true
        color: root.hovered ? Theme.colors.danger : Theme.colors.background
        clip: true
        opacity: root.running ? 1 : 0
        transform: Rotation {
            origin.x: 0
            origin.y: 0
            angle: root.cardRot
        }

        Behavior on color { ColorAnimation { duration: 140 } }
        Behavior on opacity { NumberAnimation { duration: Theme.animation.settle } }

        Item {
            id: flipboard

            anchors.fill: parent
            visible: !root.hovered
            // The half cards' rounded corners are shapes, which Qt 6.4 antialiases only by multisampling.
            layer.enabled: true
            layer.samples: 4

            // From the bottom: the back halves, then the front flaps that turn about the fold.
            DigitHalf {
                objectName: "backTop"
                half: "top"
                digit: root.currentDigit
                board: root._board
            }

            DigitHalf {
                objectName: "backBottom"
                half: "bottom"
                digit: root.previousDigit
                board: root._board
            }

            DigitHalf {
                id: topFlap
                objectName: "topFlap"
                half: "top"
                digit: root.previousDigit
                board: root._board
                transform: Rotation {
                    origin.x: topFlap.width / 2
                    origin.y: topFlap.height
                    axis { x: 1; y: 0; z: 0 }
                    angle: root.topRot
                }
            }

            DigitHalf {
                id: bottomFlap
                objectName: "bottomFlap"
                half: "bottom"
                digit: root.currentDigit
                board: root._board
                transform: Rotation {
                    origin.x: bottomFlap.width / 2
                    origin.y: 0
                    axis { x: 1; y: 0; z: 0 }
                    angle: root.bottomRot
                }
            }

            Rectangle {
                objectName: "foldLine"
                width: flipboard.width
                height: root.foldThickness
                y: root.halfHeight
                color: ColorUtil.darken(Theme.colors.background, 40)
            }
        }

        Text {
            objectName: "cancelLabel"
            anchors.centerIn: parent
            visible: root.hovered
            text: qsTr("Cancel")
            color: Theme.colors.dangerForeground
            font: Qt.font({ family: Theme.typography.displayLarge.family, weight: Font.Bold, pixelSize: Theme.s(22) })
        }
    }

    // The clapper stick, resting across the card's top edge and hinged at its bottom-left corner.
    Rectangle {
        id: stick

        visible: root._show
        width: card.width
        height: Theme.s(22)
        x: card.x
        y: card.y + Theme.s(10) - height
        radius: Theme.s(4)
        color: Theme.colors.background
        clip: true
        transform: Rotation {
            origin.x: 0
            origin.y: stick.height
            angle: root.stickRot
        }

        Canvas {
            id: stripes

            // A canvas does not repaint on a theme switch by itself.
            readonly property color stripeColor: Theme.colors.foreground

            anchors.fill: parent
            onStripeColorChanged: requestPaint()
            onWidthChanged: requestPaint()
            onHeightChanged: requestPaint()
            onVisibleChanged: {
                if (visible)
                    requestPaint()
            }
            Component.onCompleted: requestPaint()

            onPaint: paintStripes()

            // Light parallelograms slanted by 22°, with the stick's own fill in the gaps.
            function paintStripes(): void {
                const ctx = getContext("2d")
                ctx.clearRect(0, 0, width, height)
                ctx.fillStyle = stripeColor
                const w = Math.max(Theme.s(6), width / 14)
                const dx = height * Math.tan(22 * Math.PI / 180)
                for (let i = -dx - w; i < width + w; i += 2 * w) {
                    ctx.beginPath()
                    ctx.moveTo(i + dx, 0)
                    ctx.lineTo(i + dx + w, 0)
                    ctx.lineTo(i + w, height)
                    ctx.lineTo(i, height)
                    ctx.closePath()
                    ctx.fill()
                }
            }
        }
    }

    SequentialAnimation {
        id: flipAnim

        NumberAnimation {
            target: root
            property: "topRot"
            from: 0
            to: -90
            duration: 140
            easing.type: Easing.InQuad
        }
        NumberAnimation {
            target: root
            property: "bottomRot"
            from: 90
            to: 0
            duration: 140
            easing.type: Easing.OutQuad
        }
        ScriptAction { script: root.settleFlip() }

        // Only a flip that runs to its end raises the stick: a snap stops the flip without finishing it.
        onFinished: {
            if (!root.isFinalSecond)
                return
            root._show = true
            impactAnim.restart()
        }
    }

    ParallelAnimation {
        id: impactAnim

        SequentialAnimation {
            NumberAnimation {
                target: root
                property: "cardRot"
                from: 0
                to: 8
                duration: 650
                easing.type: Easing.InCirc
            }
            NumberAnimation {
                target: root
                property: "cardRot"
                from: 8
                to: 0
                duration: Theme.animation.fast
                easing.type: Easing.OutExpo
            }
        }
        SequentialAnimation {
            NumberAnimation {
                target: root
                property: "stickRot"
                from: 0
                to: -20
                duration: 650
                easing.type: Easing.InCirc
            }
            NumberAnimation {
                target: root
                property: "stickRot"
                from: -20
                to: 0
                duration: Theme.animation.fast
                easing.type: Easing.OutExpo
            }
        }
    }
}
