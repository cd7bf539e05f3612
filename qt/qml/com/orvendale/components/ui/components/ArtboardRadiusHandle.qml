import QtQuick
import com.orvendale.annotations
import com.orvendale.components

// Sits on the 45-degree line from its corner into its rect, further in as the radius grows.
Item {
    id: radiusHandle

    // The overlay, an Artboard: a typed property would make the two files depend on each other.
    required property var artboard
    required property int corner
    required property string target
    readonly property bool isOuter: target === "outer"
    readonly property string documentProperty: isOuter ? "backgroundCornerRadius" : "cornerRadius"
    readonly property string linkedProperty: isOuter ? "cornerRadius" : "backgroundCornerRadius"
    readonly property int anchorWidth: isOuter ? artboard.backgroundDimensions.width : artboard.width
    readonly property int anchorHeight: isOuter ? artboard.backgroundDimensions.height : artboard.height
    readonly property int anchorOffsetX: isOuter ? artboard.backgroundDimensions.x - artboard.dimensions.x : 0
    readonly property int anchorOffsetY: isOuter ? artboard.backgroundDimensions.y - artboard.dimensions.y : 0
    readonly property int currentRadius: isOuter ? artboard.effectiveBackgroundCornerRadius
                                                 : artboard.effectiveCornerRadius
    readonly property int maxRadius: isOuter ? artboard.maxBackgroundCornerRadius : artboard.maxCornerRadius
    readonly property real diagX: corner === 1 || corner === 2 ? -1 : 1
    readonly property real diagY: corner === 2 || corner === 3 ? -1 : 1
    readonly property real baseInset: currentRadius * (1 - 0.7071)
    readonly property real extraInset: 1.5 * artboard.handleSize
    readonly property real inset: baseInset + extraInset
    readonly property real handleRadius: 0.6 * artboard.cropHandleThickness
    property point pressPosition: Qt.point(0, 0)
    readonly property bool _tooSmall: anchorWidth < 5 * artboard.handleSize || anchorHeight < 5 * artboard.handleSize
    readonly property bool _hiddenByChrome: !isOuter && artboard.chromeH > 0 && (corner === 0 || corner === 1)
    readonly property bool _hiddenByNoBg: isOuter && !artboard.backgroundEnabled
    readonly property real _cornerX: anchorOffsetX + (corner === 1 || corner === 2 ? anchorWidth : 0)
    readonly property real _cornerY: anchorOffsetY + (corner === 2 || corner === 3 ? anchorHeight : 0)

    x: _cornerX + diagX * inset - handleRadius
    y: _cornerY + diagY * inset - handleRadius
    width: 2 * handleRadius
    height: 2 * handleRadius
    z: 15
    visible: artboard.toolActive && !_tooSmall && !_hiddenByChrome && !_hiddenByNoBg
    opacity: visible ? 1 : 0
    Behavior on opacity {
        NumberAnimation { duration: Theme.animation.fast; easing.type: Easing.OutQuad }
    }

    Rectangle {
        anchors.centerIn: parent
        width: 2 * radiusHandle.handleRadius
        height: width
        radius: radiusHandle.handleRadius
        color: radiusHandle.isOuter ? Theme.colors.accent : Theme.colors.foreground
        border.width: 1 / radiusHandle.artboard._zoom
        border.color: Theme.colors.accentActive
    }

    MouseArea {
        anchors.fill: parent
        anchors.margins: -radiusHandle.artboard.handleSize / 2
        hoverEnabled: true
        cursorShape: radiusHandle.corner === 0 || radiusHandle.corner === 2 ? Qt.SizeFDiagCursor : Qt.SizeBDiagCursor
        onPressed: mouse => radiusHandle.artboard._startRadiusDrag(radiusHandle, mapToGlobal(mouse.x, mouse.y))
        onPositionChanged: mouse => radiusHandle.artboard._dragRadius(radiusHandle, mapToGlobal(mouse.x, mouse.y),
                                                                      (mouse.modifiers & Qt.ShiftModifier) !== 0)
        onReleased: radiusHandle.artboard._endRadiusDrag(radiusHandle)
        onCanceled: radiusHandle.artboard._endRadiusDrag(radiusHandle)
    }
}
