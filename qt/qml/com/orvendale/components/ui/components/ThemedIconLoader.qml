import QtQuick
import com.orvendale.components

// The one way the UI shows an icon: a vector icon component (by absolute URL or as a ready component),
// tinted with iconColor for as long as it is shown, or an image file drawn crisp and untinted.
Item {
    id: root

    property color iconColor: Theme.colors.foreground
    property string source: ""
    property Component sourceComponent: null
    property real iconHeight: -1
    readonly property var item: isImage ? image : iconLoader.item
    // Case-sensitive, and these three endings only.
    readonly property bool isImage: source.endsWith(".png") || source.endsWith(".jpg") || source.endsWith(".svg")

    // The inner loader gets one component: a URL becomes one here, so switching between a URL and a
    // component never races the loader's own source and component properties.
    readonly property var _iconComponent: isImage ? null
        : sourceComponent ? sourceComponent
        : source !== "" ? Qt.createComponent(source) : null
    // Set when an icon arrives, so that tinting it does not re-evaluate whether it can be tinted.
    property bool _tintable: false
    readonly property real _imageAspect: image.implicitHeight > 0 ? image.implicitWidth / image.implicitHeight : 1
    readonly property bool _hasAspect: item !== null && item.implicitHeight > 0

    implicitWidth: isImage ? 20 * _imageAspect : iconLoader.item ? (iconLoader.item as Item).implicitWidth : 0
    implicitHeight: isImage ? 20 : iconLoader.item ? (iconLoader.item as Item).implicitHeight : 0
    width: iconHeight > 0 ? (_hasAspect ? iconHeight * item.implicitWidth / item.implicitHeight : iconHeight) : implicitWidth
    height: iconHeight > 0 ? iconHeight : implicitHeight

    Loader {
        id: iconLoader
        anchors.fill: parent
        visible: !root.isImage
        // Vector icons antialias through multisampling.
        layer.enabled: !WindowSurface.multisampled
        layer.samples: 4
        sourceComponent: root._iconComponent
        onItemChanged: root._tintable = item !== null && "color" in item
    }

    Image {
        id: image
        anchors.fill: parent
        visible: root.isImage
        source: root.isImage ? root.source : ""
        // Nearest-neighbour sampling keeps pixel art crisp.
        smooth: false
        mipmap: false
        fillMode: Image.PreserveAspectFit
    }

    Binding {
        target: root._tintable ? iconLoader.item : null
        property: "color"
        value: root.iconColor
        when: root._tintable
    }
}
