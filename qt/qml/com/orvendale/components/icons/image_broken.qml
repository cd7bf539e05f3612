import QtQuick
import QtQuick.Shapes

// A broken image: a picture frame with a sun and a landscape line, struck through by a slash. The one
// outline also becomes an SVG data URL, for native menus, which take image URLs and not items.
Item {
    id: root

    property color color: "#ffffffff"
    readonly property string pathData: "M9 3h10q2 0 2 2v10M15 21H5q-2 0-2-2V9M3 16l5-5m8 2 5 5M3 3l18 18M17 7a1 1 0 1 1-2 0a1 1 0 1 1 2 0"
    // SVG colours have no alpha: the colour goes in as #rrggbb, and a translucent one adds its alpha as
    // stroke-opacity, which the renderer of such URLs honours.
    readonly property url nativeSource: "data:image/svg+xml," + encodeURIComponent(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 24 24\">"
        + "<path d=\"" + pathData + "\" fill=\"none\" stroke=\"" + Qt.rgba(color.r, color.g, color.b, 1) + "\""
        + (color.a < 1 ? " stroke-opacity=\"" + Number(color.a.toFixed(3)) + "\"" : "")
        + " stroke-width=\"1.5\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/></svg>")

    implicitWidth: 24
    implicitHeight: 24
    transform: Scale {
        xScale: root.width / 24
        yScale: root.height / 24
    }

    Shape {
        ShapePath {
            strokeColor: root.color
            strokeWidth: 1.5
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg { path: root.pathData }
        }
    }
}
