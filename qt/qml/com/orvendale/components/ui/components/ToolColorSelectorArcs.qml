pragma ComponentBehavior: Bound
import QtQuick
import com.orvendale.analytics
import com.orvendale.annotations
import com.orvendale.platform
import com.orvendale.components

// The colour selector's arc area: around the colour wheel at its bottom centre run the favourite colours
// (upper left, ending in a plus button) and the recently used ones (upper right, ending in a history glyph),
// newest first from the base line up. A hovered favourite offers its removal, a hovered history entry its
// addition to the favourites. The lists live in the settings; additions go to the editor as requests.
Item {
    id: root

    property color selectedColor: "#FF0000"

    property int hoveredFavoriteIndex: -1
    property bool removeBtnAnimated: false
    property int hoveredHistoryIndex: -1
    property bool historyAddBtnAnimated: false
    property int previousFavoriteCount: -1
    property bool favoriteAnimationsReady: false
    property int removingFavoriteIndex: -1
    property string removingFavoriteColor: ""
    property string previousFirstHistoryColor: ""
    property bool historyAnimationsReady: false

    readonly property real arcCenterX: width / 2
    readonly property real arcCenterY: height
    readonly property real arcRadius: Theme.s(98)
    readonly property real buttonSize: Theme.s(10)
    readonly property real desiredGap: 2
    readonly property real arcSpacing: ColorArcGeometry.slotSpacing(buttonSize, desiredGap, arcRadius)
    readonly property real arcPadding: arcSpacing / 2
    readonly property int maxArcItems: 6

    // A click on a favourite or a history swatch, with the stored text and the analytics source.
    signal storedColorPicked(string text, string source)

    readonly property var _favorites: SettingsManager.favoriteColors
    readonly property var _history: SettingsManager.colorHistory
    readonly property int _shownFavorites: Math.min(_favorites.length, maxArcItems)
    readonly property int _shownHistory: Math.min(_history.length, maxArcItems)
    readonly property bool _favoritesFull: _favorites.length >= maxArcItems
    readonly property real _favoritesStart: 180
    readonly property real _historyStart: 360
    readonly property real _arcsEnd: 270

    function _slot(startAngle: real, index: int, count: int): point {
        return ColorArcGeometry.slotPosition(arcCenterX, arcCenterY, arcRadius, startAngle, _arcsEnd, index, count,
                                             arcPadding, arcSpacing)
    }

    function _badgeCentre(startAngle: real, index: int, count: int): point {
        return ColorArcGeometry.pushedOutwards(_slot(startAngle, Math.max(index, 0), count), arcCenterX, arcCenterY,
                                               Theme.s(12))
    }

    // The hovered slot for a pointer in this item's coordinates; an arc without swatches keeps its index.
    function _hoveredSlot(pointer: point, startAngle: real, count: int, current: int): int {
        if (count <= 0)
            return current
        return ColorArcGeometry.slotAt(pointer, arcCenterX, arcCenterY, arcRadius, startAngle, _arcsEnd, count,
                                       arcPadding, arcSpacing, Theme.s(16), Theme.s(18))
    }

    function removeHoveredFavorite() {
        const index = hoveredFavoriteIndex
        if (index < 0 || index >= _favorites.length)
            return
        removingFavoriteColor = _favorites[index]
        removingFavoriteIndex = index
        hoveredFavoriteIndex = -1
        removeBtnAnimated = false
        favoriteRemoveTimer.restart()
    }

    function addHoveredHistoryToFavorites() {
        const index = hoveredHistoryIndex
        if (index >= 0 && index < _history.length)
            EditorEvents.addFavoriteColorRequested(_history[index])
    }

    function _rememberFavoriteCount() {
        previousFavoriteCount = _favorites.length
    }

    function _rememberFirstHistoryColor() {
        previousFirstHistoryColor = _history.length > 0 ? _history[0] : ""
    }

    // While the pointer is over any area of an arc the grace period waits; leaving the last one starts it.
    function _bridgeHover(timer: Timer, inside: bool) {
        if (inside)
            timer.stop()
        else
            timer.restart()
    }

    function _bridgeFavoriteHover() {
        _bridgeHover(favoriteHoverTimer, favoritesHoverArea.containsMouse || removeArea.containsMouse
                     || addFavoriteArea.containsMouse)
    }

    function _bridgeHistoryHover() {
        _bridgeHover(historyHoverTimer, historyHoverArea.containsMouse || historyAddArea.containsMouse)
    }

    Component.onCompleted: {
        _rememberFavoriteCount()
        _rememberFirstHistoryColor()
        nextTurn.schedule(() => {
            root.favoriteAnimationsReady = true
            root.historyAnimationsReady = true
        })
    }

    NextTurnCall { id: nextTurn }

    Connections {
        target: SettingsManager

        function onFavoriteColorsChanged() { nextTurn.schedule(() => root._rememberFavoriteCount()) }
        function onColorHistoryChanged() { nextTurn.schedule(() => root._rememberFirstHistoryColor()) }
    }

    Timer {
        id: favoriteRemoveTimer
        objectName: "favoriteRemoveTimer"
        interval: Theme.animation.fast
        onTriggered: {
            const text = root.removingFavoriteColor
            root.removingFavoriteIndex = -1
            root.removingFavoriteColor = ""
            SettingsManager.removeFavoriteColor(text)
        }
    }

    Timer {
        id: favoriteHoverTimer
        objectName: "favoriteHoverTimer"
        interval: 200
        onTriggered: {
            if (!removeArea.containsMouse)
                root.hoveredFavoriteIndex = -1
        }
    }

    Timer {
        id: historyHoverTimer
        objectName: "historyHoverTimer"
        interval: 200
        onTriggered: {
            if (!historyAddArea.containsMouse)
                root.hoveredHistoryIndex = -1
        }
    }

    // One swatch on an arc; it pops in when it is a new first entry and shrinks away while it is removed.
    component ArcSwatch: Item {
        id: swatch

        required property int index
        required property string modelData
        required property real startAngle
        required property int count
        required property string source
        property bool removing: false

        readonly property point slot: root._slot(startAngle, index, count)

        x: slot.x - width / 2
        y: slot.y - height / 2
        width: root.buttonSize
        height: root.buttonSize

        function popIn() {
            popInAnimation.start()
        }

        onRemovingChanged: {
            if (removing)
                popOutAnimation.start()
        }

        NumberAnimation {
            id: popInAnimation
            target: swatch
            property: "scale"
            from: 0
            to: 1
            duration: Theme.animation.quick
            easing.type: Easing.OutBack
        }

        NumberAnimation {
            id: popOutAnimation
            target: swatch
            property: "scale"
            from: 1
            to: 0
            duration: Theme.animation.fast
            easing.type: Easing.InBack
        }

        // Takes the press the swatch's tap watches, so that the wheel beneath never sees it.
        MouseArea {
            anchors.fill: parent
        }

        ColorButton {
            objectName: "swatch"
            anchors.fill: parent
            color: swatch.modelData
            outlineColor: "white"
            onClicked: root.storedColorPicked(swatch.modelData, swatch.source)
        }
    }

    // A white glyph with the strong shadow at the end of an arc.
    component ArcGlyph: Item {
        id: glyph

        required property url icon
        required property point slot

        x: slot.x - width / 2
        y: slot.y - height / 2
        width: root.buttonSize
        height: root.buttonSize

        ThemedIconLoader {
            anchors.fill: parent
            source: glyph.icon
            iconColor: "white"
            layer.enabled: true
            layer.effect: Theme.colors.shadowStrong
        }
    }

    component SlideBehavior: NumberAnimation {
        duration: Theme.animation.fast
        easing.type: Easing.OutCubic
    }

    Repeater {
        id: favoritesRepeater
        objectName: "favoritesRepeater"
        model: root._favorites

        ArcSwatch {
            objectName: "favoriteSwatch"
            startAngle: root._favoritesStart
            count: root._shownFavorites
            source: AnalyticsEvents.valSourceFavorite
            removing: index === root.removingFavoriteIndex && modelData === root.removingFavoriteColor

            Component.onCompleted: {
                if (index === 0 && root.favoriteAnimationsReady && root._favorites.length > root.previousFavoriteCount)
                    popIn()
            }
        }
    }

    Repeater {
        id: historyRepeater
        objectName: "historyRepeater"
        model: root._history.slice(0, root.maxArcItems)

        ArcSwatch {
            objectName: "historySwatch"
            startAngle: root._historyStart
            count: root._shownHistory
            source: AnalyticsEvents.valSourceHistory

            Component.onCompleted: {
                if (index === 0 && root.historyAnimationsReady && modelData !== root.previousFirstHistoryColor)
                    popIn()
            }
        }
    }

    // Hover only, through handlers that take no press: presses reach the swatches and the wheel beneath.
    Item {
        id: favoritesHoverArea
        objectName: "favoritesHoverArea"

        readonly property bool containsMouse: favoritesHover.hovered

        function track() {
            if (containsMouse && !removeArea.containsMouse)
                root.hoveredFavoriteIndex = root._hoveredSlot(favoritesHover.point.position, root._favoritesStart,
                                                              root._shownFavorites, root.hoveredFavoriteIndex)
        }

        x: 0
        width: root.arcCenterX
        height: root.height

        HoverHandler {
            id: favoritesHover
            onHoveredChanged: {
                root._bridgeFavoriteHover()
                favoritesHoverArea.track()
            }
            onPointChanged: favoritesHoverArea.track()
        }
    }

    Item {
        id: historyHoverArea
        objectName: "historyHoverArea"

        readonly property bool containsMouse: historyHover.hovered

        function track() {
            if (containsMouse && !historyAddArea.containsMouse)
                root.hoveredHistoryIndex = root._hoveredSlot(Qt.point(historyHover.point.position.x + root.arcCenterX,
                                                                      historyHover.point.position.y),
                                                             root._historyStart, root._shownHistory,
                                                             root.hoveredHistoryIndex)
        }

        x: root.arcCenterX
        width: root.width - root.arcCenterX
        height: root.height

        HoverHandler {
            id: historyHover
            onHoveredChanged: {
                root._bridgeHistoryHover()
                historyHoverArea.track()
            }
            onPointChanged: historyHoverArea.track()
        }
    }

    ArcGlyph {
        id: addFavoriteButton
        objectName: "addFavoriteButton"
        icon: "qrc:/qt/qml/com/orvendale/components/icons/plus.qml"
        slot: root._slot(root._favoritesStart, root._shownFavorites, Math.min(root._favorites.length + 1,
                                                                                root.maxArcItems + 1))
        opacity: root._favoritesFull ? 0.2 : addFavoriteArea.containsMouse ? 1.0 : 0.5

        Behavior on opacity {
            NumberAnimation { duration: Theme.animation.fast }
        }

        // At the limit it still takes the press, so that the wheel beneath does not.
        MouseArea {
            id: addFavoriteArea
            objectName: "addFavoriteArea"
            anchors.fill: parent
            hoverEnabled: !root._favoritesFull
            cursorShape: root._favoritesFull ? Qt.ArrowCursor : Qt.PointingHandCursor
            onContainsMouseChanged: root._bridgeFavoriteHover()
            onClicked: {
                if (!root._favoritesFull)
                    EditorEvents.addFavoriteColorRequested(ColorUtil.toHex(root.selectedColor, true, true))
            }
        }
    }

    ArcGlyph {
        id: historyInfoButton
        objectName: "historyInfoButton"
        visible: root._history.length > 0
        icon: "qrc:/qt/qml/com/orvendale/components/icons/history_arrow.qml"
        slot: root._slot(root._historyStart, root._shownHistory, root._shownHistory + 1)
        opacity: 0.5
    }

    RemoveBadge {
        id: sharedRemoveBtn
        objectName: "sharedRemoveBtn"

        readonly property point centre: root._badgeCentre(root._favoritesStart, root.hoveredFavoriteIndex,
                                                          root._shownFavorites)

        badgeSize: root.buttonSize
        x: centre.x - width / 2
        y: centre.y - height / 2
        visible: root.hoveredFavoriteIndex >= 0 && root.removingFavoriteIndex < 0
        onVisibleChanged: {
            if (visible)
                nextTurn.schedule(() => root.removeBtnAnimated = sharedRemoveBtn.visible)
            else
                root.removeBtnAnimated = false
        }

        Behavior on x { enabled: root.removeBtnAnimated; SlideBehavior {} }
        Behavior on y { enabled: root.removeBtnAnimated; SlideBehavior {} }

        MouseArea {
            id: removeArea
            objectName: "removeArea"
            anchors.fill: parent
            anchors.margins: -Theme.spacing.xxs
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onContainsMouseChanged: root._bridgeFavoriteHover()
            onClicked: root.removeHoveredFavorite()
        }
    }

    Rectangle {
        id: sharedHistoryAddBtn
        objectName: "sharedHistoryAddBtn"

        readonly property point centre: root._badgeCentre(root._historyStart, root.hoveredHistoryIndex,
                                                          root._shownHistory)

        x: centre.x - width / 2
        y: centre.y - height / 2
        width: root.buttonSize
        height: root.buttonSize
        radius: width / 2
        color: Theme.colors.info
        opacity: historyAddArea.containsMouse ? 1.0 : 0.8
        visible: root.hoveredHistoryIndex >= 0 && !root._favoritesFull
        onVisibleChanged: {
            if (visible)
                nextTurn.schedule(() => root.historyAddBtnAnimated = sharedHistoryAddBtn.visible)
            else
                root.historyAddBtnAnimated = false
        }

        Behavior on x { enabled: root.historyAddBtnAnimated; SlideBehavior {} }
        Behavior on y { enabled: root.historyAddBtnAnimated; SlideBehavior {} }

        ThemedIconLoader {
            anchors.fill: parent
            source: "qrc:/qt/qml/com/orvendale/components/icons/plus.qml"
            iconColor: Theme.colors.infoForeground
        }

        MouseArea {
            id: historyAddArea
            objectName: "historyAddArea"
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onContainsMouseChanged: root._bridgeHistoryHover()
            onClicked: root.addHoveredHistoryToFavorites()
        }
    }
}
