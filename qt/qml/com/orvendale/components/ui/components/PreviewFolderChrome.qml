pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import com.orvendale.components

// The folder of the preview folder window: a silhouette with a soft shadow, a gradient and thin inner
// edges, the wordmark, the number and total size of the captures, and the buttons that open the save
// folder and delete every capture. It only draws and reports; the host acts on the requests.
// Every folder layer is the same path, scaled while it is drawn: no layer effect and no offscreen layer,
// whose padding or later scaling would bleed past the edges or cut off the bottom corners.
Item {
    id: chrome

    property int captureCount: 0
    property string sizeText: ""
    property bool mirrored: false
    readonly property bool openFolderHovered: openFolderHover.hovered
    readonly property bool deleteAllHovered: deleteAllHover.hovered
    // Where a tooltip shows whole, in the chrome's coordinates, for a window cut to what it draws; empty
    // while none does.
    readonly property rect shownToolTipRect: openFolderTip.opened ? _rectOf(openFolderTip, openFolderButton)
        : deleteAllTip.opened ? _rectOf(deleteAllTip, deleteAllButton) : Qt.rect(0, 0, 0, 0)

    // The silhouette's design box and the body's edges in it.
    readonly property real svgW: 149
    readonly property real svgH: 216
    readonly property real bodyLeftSvg: 12
    readonly property real bodyRightSvg: 124
    readonly property real bodyTopSvg: 0
    readonly property real bodyBottomSvg: 191

    readonly property real chromeScale: width / svgW
    readonly property real _yScale: height / svgH
    readonly property int contentX: px(bodyLeftSvg + 14)
    readonly property int contentRightX: px(svgW - bodyLeftSvg - 14)
    readonly property int _contentWidth: px(bodyRightSvg - bodyLeftSvg - 28)

    // Two closed subpaths; the second, a slot with round ends, is a hole under the odd-even rule.
    readonly property string folderPath: "M 128.656 0.000271 C 133.1 -0.036 136.722 3.555 136.722 7.999"
        + " V 33.9417 C 136.722 46.2534 124.02 47.3684 124.02 55.135 C 124.02 62.9017 124.199 77.2451 124.02 95.928"
        + " C 123.819 116.779 124.02 127.957 124.02 136.125 C 124.02 144.293 136.721 144.487 136.722 156.894"
        + " V 182.979 C 136.722 187.371 133.18 190.938 128.787 190.974 L 20.0654 191.864"
        + " C 15.6218 191.9 12 188.307 12 183.864 V 8.88894 C 12 4.49628 15.5421 0.925 19.9346 0.889"
        + " L 128.656 0.000271 Z"
        + " M 120.692 61.1536 C 120.049 61.154 119.526 61.676 119.526 62.32 V 130.332"
        + " C 119.526 130.976 120.049 131.498 120.692 131.498 C 121.336 131.498 121.859 130.976 121.859 130.332"
        + " V 62.32 C 121.859 61.676 121.336 61.154 120.692 61.154 Z"

    signal openFolderRequested()
    signal deleteAllRequested()

    // Design units to pixels, rounding halves up.
    function _rectOf(tip: ThemedToolTip, button: Item): rect {
        const at = button.mapToItem(chrome, tip.x, tip.y)
        return Qt.rect(at.x, at.y, tip.width, tip.height)
    }

    function px(v: real): int {
        return Math.round(v / svgW * width)
    }

    function py(v: real): int {
        return Math.round(v / svgH * height)
    }

    function contentLeft(w: real): real {
        return mirrored ? contentRightX - w : contentX
    }

    implicitWidth: Theme.s(136)
    implicitHeight: Theme.s(197)

    // One filled or stroked copy of the silhouette, in design units.
    component FolderLayer: Shape {
        id: layer

        property string path: ""
        property color fill: "transparent"
        property ShapeGradient gradient: null
        property color stroke: "transparent"
        property real strokeWidth: 0

        antialiasing: true

        ShapePath {
            fillRule: ShapePath.OddEvenFill
            fillColor: layer.fill
            fillGradient: layer.gradient
            strokeColor: layer.stroke
            strokeWidth: layer.strokeWidth
            PathSvg { path: layer.path }
        }
    }

    // Design units scaled to the chrome, then flipped about its centre when mirrored. A layer's own y
    // moves it by a number of pixels given in design units, so the move comes between the two.
    component DesignSpace: Item {
        id: space

        required property real unitX
        required property real unitY
        required property real flipCentre
        required property bool flipped

        transform: [
            Scale {
                xScale: space.unitX
                yScale: space.unitY
            },
            Scale {
                origin.x: space.flipCentre
                xScale: space.flipped ? -1 : 1
            }
        ]
    }

    DesignSpace {
        width: chrome.svgW
        height: chrome.svgH
        unitX: chrome.chromeScale
        unitY: chrome._yScale
        flipCentre: chrome.width / 2
        flipped: chrome.mirrored

        // The drop shadow: four faint copies, 2, 5, 9 and 14 design units of the width's scale lower,
        // darkening a soft band that stays inside the chrome.
        Repeater {
            model: [2, 5, 9, 14]

            FolderLayer {
                required property real modelData
                y: modelData * chrome.chromeScale / chrome._yScale
                path: chrome.folderPath
                fill: Qt.rgba(0, 0, 0, 1)
                opacity: 0.08
            }
        }

        // The colour stands under the gradient: this Qt's renderer skips a fill whose colour is transparent.
        FolderLayer {
            path: chrome.folderPath
            fill: Theme.colors.surface
            gradient: LinearGradient {
                x1: 74.3608
                y1: 0
                x2: 74.3608
                y2: 191.929
                GradientStop { position: 0; color: Theme.colors.surfaceActive }
                GradientStop { position: 1; color: Theme.colors.surface }
            }
        }
    }

    // The inner edge lines, one pixel wide after scaling and kept inside the chrome.
    Item {
        anchors.fill: parent
        clip: true

        DesignSpace {
            width: chrome.svgW
            height: chrome.svgH
            unitX: chrome.chromeScale
            unitY: chrome._yScale
            flipCentre: chrome.width / 2
            flipped: chrome.mirrored

            FolderLayer {
                y: 0.5 / chrome._yScale
                path: chrome.folderPath
                stroke: Qt.rgba(1, 1, 1, 1)
                strokeWidth: 1 / chrome.chromeScale
                opacity: 0.25
            }

            FolderLayer {
                y: -1 / chrome._yScale
                path: chrome.folderPath
                stroke: Qt.rgba(0, 0, 0, 1)
                strokeWidth: 1 / chrome.chromeScale
                opacity: 0.36
            }
        }
    }

    ThemedIconLoader {
        id: wordmark
        objectName: "wordmark"
        // The mark's own 53:11 ratio.
        width: Math.round(chrome._contentWidth * 0.85)
        height: Math.round(width * 11 / 53)
        x: chrome.contentLeft(width)
        y: chrome.py(chrome.bodyTopSvg + 16)
        source: "qrc:/qt/qml/com/orvendale/components/icons/kestrelio_wordmark.qml"
        iconColor: Theme.colors.foreground
    }

    Column {
        id: labels
        objectName: "labels"
        x: chrome.contentLeft(width)
        y: chrome.py(chrome.bodyBottomSvg - 80)
        width: chrome._contentWidth
        spacing: Theme.s(2)

        Text {
            id: countLabel
            objectName: "countLabel"
            width: parent.width
            horizontalAlignment: chrome.mirrored ? Text.AlignRight : Text.AlignLeft
            text: chrome.captureCount + (chrome.captureCount === 1 ? " shot" : " shots")
            color: Theme.colors.foreground
            font: Qt.font({
                family: Theme.interItalicFont.status === FontLoader.Ready ? Theme.interItalicFont.name : "Inter",
                pixelSize: Theme.s(12),
                weight: Font.Medium,
                italic: true,
                letterSpacing: -0.05 * Theme.s(12)
            })
        }

        Text {
            id: sizeLabel
            objectName: "sizeLabel"
            width: parent.width
            horizontalAlignment: chrome.mirrored ? Text.AlignRight : Text.AlignLeft
            text: chrome.sizeText
            color: Theme.colors.foregroundSubtle
            font: Qt.font({
                family: Theme.archivoFont.status === FontLoader.Ready ? Theme.archivoFont.name : "Archivo",
                pixelSize: Theme.s(10),
                weight: Font.Normal
            })
        }
    }

    // The open-folder button stays the outer one, nearest the screen edge; a hidden button takes no room.
    Row {
        id: actionRow
        objectName: "actionRow"
        x: chrome.contentLeft(width)
        y: chrome.py(chrome.bodyBottomSvg - 40)
        spacing: Theme.spacing.xs
        layoutDirection: chrome.mirrored ? Qt.RightToLeft : Qt.LeftToRight

        Item {
            id: openFolderButton
            objectName: "openFolderButton"
            width: Theme.s(24)
            height: Theme.s(19)

            // A folder glyph on a 20 x 16 grid: a rounded box whose top edge steps down past the tab.
            Shape {
                width: 20
                height: 16
                antialiasing: true
                transform: Scale {
                    xScale: openFolderButton.width / 20
                    yScale: openFolderButton.height / 16
                }

                ShapePath {
                    objectName: "openFolderPlate"
                    strokeColor: "transparent"
                    fillColor: openFolderHover.hovered ? Theme.colors.surfaceHover : Theme.colors.surfacePressed
                    PathSvg {
                        path: "M 4.16 0 L 8.9 0 L 11.4 2 L 15.84 2 A 4.16 4.16 0 0 1 20 6.16 L 20 11.84"
                            + " A 4.16 4.16 0 0 1 15.84 16 L 4.16 16 A 4.16 4.16 0 0 1 0 11.84 L 0 4.16"
                            + " A 4.16 4.16 0 0 1 4.16 0 Z"
                    }
                }
            }

            ThemedIconLoader {
                anchors.centerIn: parent
                anchors.verticalCenterOffset: Theme.s(1)
                width: Theme.s(9)
                height: Theme.s(9)
                source: "qrc:/qt/qml/com/orvendale/components/icons/up_right_arrow.qml"
                iconColor: Theme.colors.foreground
            }

            HoverHandler { id: openFolderHover }
            TapHandler { onTapped: chrome.openFolderRequested() }

            ChromeToolTip {
                id: openFolderTip
                objectName: "openFolderToolTip"
                text: "Open save folder"
                shown: openFolderHover.hovered && chrome.visible
            }
        }

        Item {
            id: deleteAllButton
            objectName: "deleteAllButton"

            property color tint: deleteAllHover.hovered ? Theme.colors.danger : Theme.colors.foreground

            width: Theme.s(20)
            height: Theme.s(19)
            // No dialog that offers to delete nothing.
            visible: chrome.captureCount > 0

            Behavior on tint {
                ColorAnimation { duration: Theme.animation.hover }
            }

            ThemedIconLoader {
                objectName: "deleteAllIcon"
                anchors.centerIn: parent
                width: Theme.s(14)
                height: Theme.s(14)
                source: "qrc:/qt/qml/com/orvendale/components/icons/trash.qml"
                iconColor: deleteAllButton.tint
            }

            HoverHandler { id: deleteAllHover }
            TapHandler { onTapped: chrome.deleteAllRequested() }

            ChromeToolTip {
                id: deleteAllTip
                objectName: "deleteAllToolTip"
                text: "Delete all captures in the save folder"
                shown: deleteAllHover.hovered && chrome.visible
            }
        }
    }

    // Below its button, clear of the count and size labels above the buttons, and moved inside the window,
    // which covers the screen. A tooltip is a popup of the window's overlay and does not follow its
    // ancestors' visibility, so its callers also ask whether the chrome is visible.
    component ChromeToolTip: ThemedToolTip {
        required property bool shown

        visible: shown
        delay: Theme.animation.toolTipDelay
        margins: 0
        x: (parent.width - implicitWidth) / 2
        y: parent.height + Theme.spacing.xs
    }
}
