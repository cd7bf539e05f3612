pragma ComponentBehavior: Bound
import QtQuick
import com.orvendale.annotations
import com.orvendale.document
import com.orvendale.components
import "../utils/WindowShapes.js" as WindowShapes

// What the preview folder draws: the fan of its latest captures, the warp of an arriving one, the chrome
// and its dismiss button. Its state is where the cards are: "incoming" while a capture warps in,
// "condensed" in the folder, "rollover" peeking out under the cursor and "expanded" fanned up the screen.
Item {
    id: stage

    required property PreviewFolderLayout layout
    required property PreviewFolderActions actions
    required property RecentCapturesProxyModel captures
    required property CaptureHistoryModel history
    // The global cursor and the window's origin: the window stops receiving hover events while it lets
    // clicks through.
    required property point globalCursor
    required property bool hasGlobalCursor
    required property point windowOrigin
    required property bool hovered
    required property bool disabled
    required property bool cardsAnimate
    required property bool cutToShape
    required property bool warpPlaying
    required property bool topCardRevealed
    required property real chromeRevealLevel
    required property real chromeBumpX
    required property real fadeLevel
    // While dimmed as one picture the dimming is that picture's alone.
    required property bool dimmedAsOne

    property string _lastState: "condensed"
    readonly property bool _fanMotion: state === "expanded" || (state === "condensed" && _lastState === "expanded")
    // The easings of the change under way, chosen before the state changes so that every card's
    // animation starts with them.
    property int _xEasing: Easing.OutCubic
    property real _xOvershoot: 1.7
    property int _fanEasing: Easing.OutCubic
    readonly property real _disabledOpacity: 0.4
    property real dimLevel: disabled ? _disabledOpacity : 1.0
    readonly property int hoveredCardIndex: _hoveredCard(globalCursor, hasGlobalCursor, disabled, windowOrigin,
                                                         cardStack.count, layout.expandedCardCount)

    readonly property alias cardStack: cardStack
    readonly property alias warpLoader: warpLoader
    readonly property alias chrome: chrome
    readonly property alias dismissBtn: dismissBtn

    signal dismissRequested()

    function transitionTo(newState: string) {
        if (stage.state === newState)
            return
        const fanMotion = newState === "expanded" || (newState === "condensed" && stage.state === "expanded")
        // Sliding into the folder the cards tease right, then sweep left into the stack.
        stage._xEasing = newState === "condensed" && stage.state !== "expanded" ? Easing.InBack
            : fanMotion ? Easing.OutBack : Easing.OutCubic
        stage._xOvershoot = fanMotion ? 1.0 : 1.7
        stage._fanEasing = fanMotion ? Easing.OutBack : Easing.OutCubic
        stage._lastState = stage.state
        stage.state = newState
    }

    // The destination is chosen before moving, so the cards take one straight path.
    function collapseFromExpanded() {
        if (stage.state === "expanded")
            stage.transitionTo(stage.hovered ? "rollover" : "condensed")
    }

    function tuckIn() {
        if (stage.state === "expanded" || stage.state === "rollover")
            stage.transitionTo("condensed")
    }

    function _rollOutIfCondensed() {
        if (stage.state === "condensed")
            stage.transitionTo("rollover")
    }

    function _chromeTapped() {
        if (chrome.openFolderHovered || chrome.deleteAllHovered || dismissBtn._hovered)
            return
        if (stage.state === "condensed" || stage.state === "rollover")
            stage.transitionTo("expanded")
        else if (stage.state === "expanded")
            stage.collapseFromExpanded()
    }

    // Without a compositing manager the cards draw hard, opaque edges that the window's shape follows.
    function shapeCards() {
        let i = 0
        while (i < cardStack.count)
            (cardStack.itemAt(i++) as PreviewFolderCard).opaqueEdges = stage.cutToShape
    }

    // Without a compositing manager a translucent pixel shows dark: a fade becomes a cut at its middle.
    function _shownLevel(level: real): real {
        return stage.cutToShape ? Math.round(level) : level
    }

    // In "incoming" only the top card shows, once revealed: the others leave at once instead of fading out
    // over the warp's first frames, which would show them before their thumbnails are back.
    function _cardShown(index: int, stageState: string, revealed: bool): bool {
        return stageState !== "incoming" || (index === 0 && revealed)
    }

    function _cardOpacity(index: int, stageState: string): real {
        if (stageState !== "incoming")
            return 1
        return index === 0 && stage.topCardRevealed ? 1 : 0
    }

    // The topmost card whose rotated footprint holds the cursor, -1 for none.
    function _hoveredCard(cursor: point, hasCursor: bool, disabled: bool, origin: point, cards: int,
                          shown: int): int {
        if (disabled || !hasCursor)
            return -1
        const local = Qt.point(cursor.x - origin.x, cursor.y - origin.y)
        const n = Math.min(cards, shown)
        for (let i = 0; i < n; ++i) {
            const card = cardStack.itemAt(i)
            if (card === null)
                continue
            if (PreviewFolderGeometry.swungRectContains(Qt.rect(card.x, card.y, card.width, card.height),
                                                        card.rotation, local))
                return i
        }
        return -1
    }

    // What the stage draws now, as whole-pixel rows for the window mask: the chrome's silhouette, the round
    // dismiss button and every card that shows, where its animations have it in this frame.
    function drawnFootprint(): var {
        const folderWidth = stage.layout.folderWidth
        const folderHeight = stage.layout.folderHeight
        // The folder's silhouette in its 149 x 216 drawing: x 12 to 136.7, y 0 to 191.9, corners of 8.
        const bodyLeft = Math.round(12 / 149 * folderWidth)
        let rows = chrome.opacity > 0
            ? WindowShapes.roundedRect(Math.round(chrome.x) + bodyLeft, Math.round(chrome.y),
                                       Math.round(136.7 / 149 * folderWidth) - bodyLeft,
                                       Math.round(191.9 / 216 * folderHeight), Math.round(8 / 149 * folderWidth))
            : []
        // A pixel more round the button, whose circle is drawn smoothed.
        if (dismissBtn.visible && dismissBtn.opacity > 0)
            rows = rows.concat(WindowShapes.roundedRect(Math.floor(dismissBtn.x), Math.floor(dismissBtn.y),
                                                        dismissBtn.width + 1, dismissBtn.height + 1,
                                                        (dismissBtn.width + 1) / 2))
        const tip = chrome.shownToolTipRect
        if (tip.width > 0)
            rows.push(Qt.rect(chrome.x + tip.x, chrome.y + tip.y, tip.width, tip.height))
        const warp = warpLoader.item as CaptureWarpOverlay
        if (warp !== null)
            rows = rows.concat(warp.imageRows(), warp.placeholderRows())
        let i = 0
        while (i < cardStack.count)
            rows = rows.concat(stage._cardRows(cardStack.itemAt(i++) as PreviewFolderCard))
        return rows
    }

    // A card fading in shows dark over nothing: it joins the shape once it is whole.
    function _cardRows(card: PreviewFolderCard): var {
        if (card === null || !card.visible || card.opacity < 1)
            return []
        return WindowShapes.swungRoundedRect(card.x, card.y, card.width, card.height, card.radius, card.rotation,
                                             card.x + card.width / 2, card.y + card.height / 2)
    }

    enabled: !disabled && !actions.deleting
    opacity: dimmedAsOne ? 1 : dimLevel * fadeLevel
    state: "condensed"
    states: [
        State { name: "incoming" },
        State { name: "condensed" },
        State { name: "rollover" },
        State { name: "expanded" }
    ]

    Behavior on dimLevel {
        NumberAnimation { duration: Theme.animation.settle; easing.type: Easing.OutCubic }
    }

    NextTurnCall {
        id: rollOutTurn
    }

    onStateChanged: {
        // A state change from inside this notification is refused: the roll-out waits a turn.
        if (state === "condensed" && !disabled && _lastState !== "expanded" && hasGlobalCursor
                && PreviewFolderGeometry.zoneContains(layout.hoverRect, globalCursor))
            rollOutTurn.schedule(stage._rollOutIfCondensed)
    }
    onHoveredChanged: {
        if (hovered && state === "condensed")
            transitionTo("rollover")
        else if (!hovered && state === "rollover")
            transitionTo("condensed")
    }

    MouseArea {
        id: backdrop
        anchors.fill: parent
        z: 0
        acceptedButtons: Qt.LeftButton
        propagateComposedEvents: true
        onPressed: (mouse) => { mouse.accepted = stage.state === "expanded" || stage.actions.sharing }
        onClicked: {
            stage.actions.endSharing()
            stage.collapseFromExpanded()
        }
    }

    Item {
        id: cardClipper
        z: 100
        width: stage.layout.screenWidth
        height: stage.layout.screenHeight

        Repeater {
            id: cardStack
            model: stage.captures
            onItemAdded: (index, item) => (item as PreviewFolderCard).opaqueEdges = stage.cutToShape

            delegate: PreviewFolderCard {
                id: card

                required property int index
                required property string path
                required property int frameCount
                required property string loadError
                required saveError
                required keptPath
                readonly property alias actionBar: cardActionBar

                width: stage.layout.cardWidth
                height: stage.layout.cardHeight
                capturePath: path
                captureIndex: index
                cardIndex: index
                captureFrameCount: frameCount
                captureError: loadError
                mirrored: stage.layout.mirrored
                hoverUiActive: stage.state === "rollover" || stage.state === "expanded"
                globalCursor: stage.globalCursor
                hasGlobalCursor: stage.hasGlobalCursor
                windowOriginX: stage.windowOrigin.x
                windowOriginY: stage.windowOrigin.y
                mapRoot: stage
                hoveredIndex: stage.hoveredCardIndex
                visible: index < stage.layout.expandedCardCount
                         && stage._cardShown(index, stage.state, stage.topCardRevealed)
                loadEnabled: index < stage.layout.expandedCardCount
                z: 100 - index
                transformOrigin: Item.Center
                x: stage.layout.cardX(index, stage.state)
                y: stage.layout.cardY(index, stage.state)
                rotation: stage.layout.cardRotation(index, stage.state)
                opacity: stage._cardOpacity(index, stage.state)

                Behavior on x {
                    enabled: stage.cardsAnimate
                    NumberAnimation { duration: 260; easing.type: stage._xEasing; easing.overshoot: stage._xOvershoot }
                }
                Behavior on y {
                    enabled: stage.cardsAnimate
                    NumberAnimation { duration: 260; easing.type: stage._fanEasing; easing.overshoot: 1.0 }
                }
                Behavior on rotation {
                    enabled: stage.cardsAnimate
                    NumberAnimation { duration: 240; easing.type: stage._fanEasing; easing.overshoot: 1.0 }
                }
                Behavior on opacity {
                    NumberAnimation { duration: Theme.animation.settle; easing.type: Easing.OutQuad }
                }

                onClicked: {
                    stage.actions.endSharing()
                    if (stage.state !== "expanded")
                        stage.transitionTo("expanded")
                }
                onDoubleClicked: {
                    if (stage.state === "expanded" && !card.previewUnavailable)
                        stage.actions.openFromDoubleClick(card.documentPath)
                }

                PreviewFolderActionBar {
                    id: cardActionBar

                    readonly property bool shown: (card.isHovered || (stage.actions.sharing
                                                                      && stage.actions.sharingCardIndex === card.cardIndex))
                                                  && (stage.state === "rollover" || stage.state === "expanded")

                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: Theme.s(7)
                    captureError: card.loadError !== "" ? card.loadError : card.notSavedAnywhere ? card.saveError : ""
                    previewAvailable: !card.previewUnavailable
                    globalCursor: stage.globalCursor
                    hasGlobalCursor: stage.hasGlobalCursor
                    windowOriginX: stage.windowOrigin.x
                    windowOriginY: stage.windowOrigin.y
                    mapRoot: stage
                    opacity: shown ? 1 : 0
                    visible: opacity > 0
                    onEditRequested: stage.actions.openInEditor(card.documentPath)
                    onCopyRequested: stage.actions.requestExtraction(card.captureIndex, "copy", card.capturePath)
                    onSaveRequested: stage.actions.requestExtraction(card.captureIndex, "save", card.capturePath)
                    onShareRequested: (pos) => stage.actions.requestShare(card.cardIndex, card.captureIndex, pos)
                    onRevealRequested: stage.actions.revealCapture(card.captureIndex)
                    onDeleteRequested: {
                        stage.actions.endSharing()
                        stage.actions.requestDelete(card.capturePath, stage.actions.displayNameFor(card.capturePath))
                    }

                    Behavior on opacity {
                        NumberAnimation { duration: 120 }
                    }
                }
            }
        }
    }

    // The warp, between the cards and the chrome; loaded only while it plays.
    Loader {
        id: warpLoader
        anchors.fill: parent
        z: 199
        asynchronous: false
    }

    PreviewFolderChrome {
        id: chrome
        z: 200
        width: stage.layout.folderWidth
        height: stage.layout.folderHeight
        x: stage.layout.chromeBaseX + stage.chromeBumpX
        y: stage.layout.chromeBaseY
        mirrored: stage.layout.mirrored
        captureCount: stage.history !== null ? stage.history.savedCount : 0
        sizeText: stage.history !== null ? stage.history.totalSizeText : ""
        opacity: stage.state === "incoming" ? stage._shownLevel(stage.chromeRevealLevel) : 1

        // The warp's fade-in drives the opacity itself.
        Behavior on opacity {
            enabled: !stage.warpPlaying && !stage.cutToShape
            NumberAnimation { duration: 220; easing.type: Easing.OutCubic }
        }

        onOpenFolderRequested: stage.actions.openSaveFolder()
        onDeleteAllRequested: stage.actions.requestDelete("", "")

        TapHandler {
            onTapped: stage._chromeTapped()
        }
    }

    Rectangle {
        id: dismissBtn

        // Position-based: the window stops receiving hover events while it lets clicks through.
        readonly property bool _hovered: stage.hasGlobalCursor
            && PreviewFolderGeometry.zoneContains(Qt.rect(x, y, width, height),
                                                  Qt.point(stage.globalCursor.x - stage.windowOrigin.x,
                                                           stage.globalCursor.y - stage.windowOrigin.y))

        z: 300
        width: Theme.s(17)
        height: Theme.s(17)
        radius: width / 2
        x: stage.layout.mirrored ? chrome.x + chrome.width - Theme.s(7) - width : chrome.x + Theme.s(7)
        y: chrome.y - Theme.s(7)
        color: ColorUtil.alpha(Theme.colors.background, _hovered ? 0.85 : 0.70)
        border.width: 1
        border.color: ColorUtil.alpha(Theme.colors.background, 0.90)
        // Not while the delete dialog is up: hover is pinned then, and a dismiss would take the dialog along.
        visible: stage.state !== "incoming" && !stage.actions.confirmingDelete
                 && (stage.hovered || stage.state === "expanded")
        opacity: visible ? 1 : 0

        Behavior on opacity {
            enabled: !stage.cutToShape
            NumberAnimation { duration: 120 }
        }

        Repeater {
            model: [45, -45]

            delegate: Rectangle {
                required property int modelData

                anchors.centerIn: parent
                width: Theme.s(9)
                height: 1
                rotation: modelData
                color: Theme.colors.foreground
            }
        }

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton
            onClicked: stage.dismissRequested()
        }
    }
}
