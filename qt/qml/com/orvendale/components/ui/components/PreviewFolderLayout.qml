import QtQuick
import com.orvendale.components

// Where the preview folder's chrome, cards and zones lie, at about 85 % of the design size; every pixel
// value follows the UI scale. The chrome and the cards are placed in the window, the zones on the screen.
QtObject {
    id: layout

    // Copies of the screens' rectangles: bindings on the screen objects themselves would run while the
    // engine destroys them. Without a capture screen the window's size stands for it.
    required property rect captureScreenGeometry
    required property rect zoneScreenGeometry
    required property size windowSize
    required property bool mirrored

    readonly property int marginFromEdge: Theme.s(17)
    readonly property int folderWidth: Theme.s(136)
    readonly property int folderHeight: Theme.s(197)
    readonly property int cardHeight: Math.round(folderHeight * 0.72)
    readonly property int cardWidth: Math.round(cardHeight * 4 / 3)
    readonly property real folderBodyLeftFrac: 12 / 149
    readonly property real folderBodyRightFrac: 124 / 149
    readonly property int rolloverTuckPx: Theme.s(8)
    readonly property int expandedYStep: cardHeight + Theme.s(3)
    readonly property int expandedXLinear: 0
    readonly property real expandedXQuadratic: Theme.s(3)
    readonly property real expandedRotationStep: 2.5
    readonly property int expandedCardCount: fittingCardCount(screenHeight, chromeBaseY, Theme.s(10))
    readonly property int expandedMaxXOffset: PreviewFolderGeometry.fanOffset(expandedCardCount - 1, expandedXLinear,
                                                                              expandedXQuadratic)
    readonly property int fanLift: (expandedCardCount - 1) * expandedYStep + Math.round(cardHeight / 2)
    readonly property int condensedCardRelX: Math.round(folderBodyLeftFrac * folderWidth) + Theme.s(17)
    readonly property int rolloverCardRelX: Math.round(folderBodyRightFrac * folderWidth) - rolloverTuckPx

    readonly property real screenWidth: captureScreenGeometry.width > 0 ? captureScreenGeometry.width
                                                                        : windowSize.width
    readonly property real screenHeight: captureScreenGeometry.width > 0 ? captureScreenGeometry.height
                                                                         : windowSize.height
    readonly property real chromeBaseX: mirrored ? screenWidth - folderWidth - marginFromEdge : marginFromEdge
    readonly property real chromeBaseY: screenHeight - folderHeight - marginFromEdge
    // The centre line of the folder's body, where the cards rest.
    readonly property real cardBaseY: PreviewFolderGeometry.restingCardY(chromeBaseY, folderHeight, cardHeight)

    // The zones in screen coordinates, placed from the screen the folder lives on.
    readonly property bool hasZoneScreen: zoneScreenGeometry.width > 0
    readonly property rect chromeScreenRect: Qt.rect(zoneScreenGeometry.x + (mirrored
        ? zoneScreenGeometry.width - folderWidth - marginFromEdge : marginFromEdge),
        zoneScreenGeometry.y + zoneScreenGeometry.height - folderHeight - marginFromEdge, folderWidth, folderHeight)
    // Independent of the stage state, which it drives.
    readonly property rect hoverRect: !hasZoneScreen ? Qt.rect(-1, -1, 0, 0)
        : zoneRect(0, Math.max(condensedCardRelX, rolloverCardRelX) + cardWidth, chromeScreenRect.y - cardHeight / 2)

    // How many cards fan out below the screen's top margin, counting the growth of each card's bounding box
    // from its rotation.
    function fittingCardCount(windowHeight: real, chromeY: real, topMargin: real): int {
        return PreviewFolderGeometry.fittingCardCount(windowHeight,
                                                      PreviewFolderGeometry.restingCardY(chromeY, folderHeight,
                                                                                         cardHeight),
                                                      Qt.size(cardWidth, cardHeight), expandedYStep,
                                                      expandedRotationStep, topMargin)
    }

    // A card's left edge from the chrome's left edge, given for the left corner.
    function cardRelX(leftLayoutRelX: real): real {
        return PreviewFolderGeometry.mirroredLeft(leftLayoutRelX, cardWidth, folderWidth, mirrored)
    }

    function zoneRect(leftLayoutLeft: real, leftLayoutRight: real, top: real): rect {
        return PreviewFolderGeometry.zoneRect(chromeScreenRect, mirrored, leftLayoutLeft, leftLayoutRight, top)
    }

    // Where a click reaches the folder rather than what lies beneath it.
    function catchZone(stageState: string): rect {
        if (!hasZoneScreen || stageState === "incoming")
            return Qt.rect(-9999, -9999, 0, 0)
        const pad = Theme.s(9)
        if (stageState === "expanded")
            return zoneRect(-pad, rolloverCardRelX + cardWidth + expandedMaxXOffset + pad,
                            chromeScreenRect.y - (fanLift + cardHeight / 2))
        const cardsLeft = stageState === "condensed" ? condensedCardRelX : rolloverCardRelX
        return zoneRect(-pad, cardsLeft + cardWidth + pad, chromeScreenRect.y - Theme.s(20))
    }

    function cardX(index: int, stageState: string): real {
        if (stageState === "condensed")
            return chromeBaseX + cardRelX(condensedCardRelX)
        if (stageState === "expanded")
            return chromeBaseX + cardRelX(rolloverCardRelX + PreviewFolderGeometry.fanOffset(index, expandedXLinear,
                                                                                             expandedXQuadratic))
        return chromeBaseX + cardRelX(rolloverCardRelX)
    }

    function cardY(index: int, stageState: string): real {
        return stageState === "expanded" ? cardBaseY - index * expandedYStep : cardBaseY
    }

    // The cards beneath the top one lean by a fixed pseudo-random angle; in the fan the angle grows steadily.
    function cardRotation(index: int, stageState: string): real {
        return PreviewFolderGeometry.cardRotation(index, stageState === "expanded", mirrored, expandedRotationStep)
    }

    // The card slot a capture lands in.
    function landingCardRect(): rect {
        return Qt.rect(chromeBaseX + cardRelX(rolloverCardRelX), cardBaseY, cardWidth, cardHeight)
    }

    // The chrome and every place the fan can reach, with a margin, inside the window.
    function reachableBounds(margin: real): rect {
        return PreviewFolderGeometry.reachableBounds(Qt.rect(chromeBaseX, chromeBaseY, folderWidth, folderHeight),
                                                     mirrored, cardWidth, expandedMaxXOffset, fanLift, margin,
                                                     windowSize)
    }
}
