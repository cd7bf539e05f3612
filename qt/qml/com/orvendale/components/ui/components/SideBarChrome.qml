import QtQuick
import com.orvendale.components

// The chrome both side bars share: a body in the page colour whose corners toward the canvas are rounded,
// two convex corner pieces that continue it into the window's edge above and below, and the strong drop
// shadow over all of it. The bar's controls go into the body, centred by the bar.
Item {
    id: root

    // The window edge the bar grows out of: the left one, or the right one for the capture bar.
    property bool atRightEdge: false
    property real cornerSize: Theme.s(12)
    default property alias content: body.data

    readonly property string _cornerArt: "qrc:/qt/qml/com/orvendale/components/icons/panel_convex_corner.qml"
    readonly property real _cornerX: atRightEdge ? width - cornerSize : 0

    layer.enabled: true
    layer.effect: Theme.colors.shadowStrong

    Column {
        id: mainColumn
        objectName: "mainColumn"
        anchors.fill: parent

        // The art's flat edges are its top and right. On the left edge the piece is turned half round, so
        // they lie at the bottom and on the left; on the right edge it is mirrored top to bottom.
        ThemedIconLoader {
            objectName: "topCorner"
            x: root._cornerX
            width: root.cornerSize
            height: root.cornerSize
            source: root._cornerArt
            iconColor: Theme.colors.background
            rotation: root.atRightEdge ? 0 : 180
            transform: Scale {
                origin.y: root.cornerSize / 2
                yScale: root.atRightEdge ? -1 : 1
            }
        }

        Item {
            id: body
            objectName: "body"
            width: root.width
            height: Math.max(0, root.height - 2 * root.cornerSize)

            RoundedRectangle {
                id: background
                objectName: "background"
                anchors.fill: parent
                color: Theme.colors.background
                topLeftRadius: root.atRightEdge ? root.cornerSize : 0
                bottomLeftRadius: root.atRightEdge ? root.cornerSize : 0
                topRightRadius: root.atRightEdge ? 0 : root.cornerSize
                bottomRightRadius: root.atRightEdge ? 0 : root.cornerSize
            }
        }

        // Turned and mirrored on the left edge, as it stands on the right one: flat edges at the top and
        // toward the window's edge either way.
        ThemedIconLoader {
            objectName: "bottomCorner"
            x: root._cornerX
            width: root.cornerSize
            height: root.cornerSize
            source: root._cornerArt
            iconColor: Theme.colors.background
            rotation: root.atRightEdge ? 0 : 180
            transform: Scale {
                origin.y: root.cornerSize / 2
                yScale: root.atRightEdge ? 1 : -1
            }
        }
    }
}
