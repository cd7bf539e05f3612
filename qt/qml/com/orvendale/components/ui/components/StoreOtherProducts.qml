pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Shapes
import com.orvendale.components

// The maker's other products, as the store catalogue lists them: one row each, a band in the product's
// colours with its mark (or its name), a slanted panel where its preview loop plays under a price ribbon,
// and a button that downloads it for this platform or opens its page. Every media panel starts at the
// same x, and every band is sized for the squarest loop, so a loop is only ever trimmed at its sides.
ColumnLayout {
    id: section

    required property StoreCatalog catalog
    property string source: ""
    property string platform: Qt.platform.os
    readonly property var products: catalog ? catalog.otherProducts : []
    readonly property real defaultLoopAspect: 880 / 192
    property real loopAspect: defaultLoopAspect
    readonly property real markScale: Theme.s(1.25)
    property real brandWidth: 0
    // The remote file cache and the link opener of the environment, or null.
    // qmllint disable unqualified
    property var fileCache: typeof remoteFileCache !== "undefined" ? remoteFileCache : null
    property var links: typeof websiteLinks !== "undefined" ? websiteLinks : null
    // qmllint enable unqualified

    // Static Inter faces: this Qt has no variable font axes, so the weight picks the face.
    function inter(weight: int, px: real): font {
        return Qt.font({ family: Theme.interFont.name, pixelSize: px, weight: weight })
    }

    function withSource(url: string): string {
        return url + (url.indexOf("?") >= 0 ? "&" : "?") + "source=" + encodeURIComponent(source)
    }

    // The catalogue is outside input: only addresses the program may open or fetch count.
    function permitted(value: var): string {
        return typeof value === "string" && value !== "" && NetworkAccess.isPermitted(value) ? value : ""
    }

    function downloadFor(entry: var): string {
        const entryLinks = entry && entry.links && typeof entry.links === "object" ? entry.links : null
        if (!entryLinks)
            return ""
        if (platform === "osx")
            return permitted(entryLinks.mac)
        if (platform === "windows")
            return permitted(entryLinks.windows)
        return ""
    }

    // A banner colour that is no colour text falls back.
    function colorOr(value: var, fallback: color): color {
        return typeof value === "string" && /^#([0-9a-fA-F]{3}|[0-9a-fA-F]{6}|[0-9a-fA-F]{8})$/.test(value)
               ? value : fallback
    }

    function _updateBrandWidth(): void {
        let widest = 0
        for (let i = 0; i < rows.count; ++i) {
            const row = rows.itemAt(i)
            if (row)
                widest = Math.max(widest, row.brandContentWidth)
        }
        brandWidth = widest
    }

    function _updateLoopAspect(): void {
        let aspect = defaultLoopAspect
        for (let i = 0; i < rows.count; ++i) {
            const row = rows.itemAt(i)
            if (row && row.clipAspect > 0)
                aspect = Math.min(aspect, row.clipAspect)
        }
        loopAspect = aspect
    }

    visible: products.length > 0
    spacing: Theme.spacing.sm

    Text {
        Layout.fillWidth: true
        wrapMode: Text.WordWrap
        text: qsTr("Check out some of our other products. They are free and open source!")
        font: Theme.typography.bodyLarge
        color: "#FFFFFF"
    }

    // The faces inter() picks besides the theme's regular one.
    FontLoader {
        source: "qrc:/qt/qml/com/orvendale/components/assets/Inter-Medium.otf"
    }
    FontLoader {
        source: "qrc:/qt/qml/com/orvendale/components/assets/Inter-Bold.otf"
    }
    FontLoader {
        source: "qrc:/qt/qml/com/orvendale/components/assets/Inter-ExtraBold.otf"
    }

    Repeater {
        id: rows
        model: section.products

        ColumnLayout {
            id: row

            required property var modelData
            required property int index
            readonly property var entry: modelData
            readonly property var banner: entry.banner && typeof entry.banner === "object" ? entry.banner : ({})
            readonly property string download: section.downloadFor(entry)
            readonly property string pageUrl: section.permitted(entry.url)
            readonly property string markUrl: section.permitted(banner.markUrl)
            readonly property string mediaUrl: section.permitted(banner.webpUrl)
            property string loopFile: ""
            readonly property color bg: section.colorOr(banner.background, Theme.colors.accent)
            readonly property color fg: section.colorOr(banner.foreground, Theme.colors.accentForeground)
            // A mark that fails to load gives way to the name.
            readonly property bool showsMark: markUrl !== "" && markProbe.status !== Image.Error
            readonly property real brandContentWidth: showsMark ? markBox.width : nameText.implicitWidth
            readonly property real clipAspect: loop.status === Image.Ready && loop.sourceSize.height > 0
                                               ? loop.sourceSize.width / loop.sourceSize.height : 0
            readonly property real slant: Theme.s(12)
            readonly property real ribbon: Theme.s(28)
            readonly property real bandHeight: Math.round(Math.max(0, mediaPanel.width) / section.loopAspect) + 2 * Theme.s(2)
            readonly property string link: download !== "" ? section.withSource(download)
                                                           : pageUrl !== "" ? section.withSource(pageUrl) : ""

            function resolveLoop(): void {
                if (mediaUrl === "")
                    loopFile = ""
                else if (!section.fileCache)
                    loopFile = mediaUrl
                else
                    loopFile = section.fileCache.fetch(mediaUrl)
            }

            function openLink(): void {
                if (link !== "" && section.links)
                    section.links.open(link, section.source)
            }

            objectName: "productRow" + index
            Layout.fillWidth: true
            spacing: Theme.spacing.xs

            Component.onCompleted: {
                section._updateBrandWidth()
                resolveLoop()
            }
            onMediaUrlChanged: resolveLoop()
            onBrandContentWidthChanged: section._updateBrandWidth()
            onClipAspectChanged: section._updateLoopAspect()

            Connections {
                target: section.fileCache
                ignoreUnknownSignals: true

                function onFetched(url: string, localUrl: string): void {
                    if (url === row.mediaUrl)
                        row.loopFile = localUrl
                }
            }

            // The row has the band's height and its band and button fill it: when two items of a Qt 6.4
            // layout change their heights at once, it can keep the old height of one of them.
            RowLayout {
                Layout.fillWidth: true
                Layout.preferredHeight: row.bandHeight
                spacing: Theme.spacing.sm

                Rectangle {
                    id: band
                    objectName: "productBand"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    radius: Theme.radius.sm
                    color: row.bg

                    Item {
                        objectName: "productBrand"
                        x: Theme.spacing.sm
                        anchors.verticalCenter: parent.verticalCenter
                        width: row.brandContentWidth
                        height: row.showsMark ? markBox.height : nameText.implicitHeight

                        // The mark's authored size: the source size, which the screen's pixel ratio does not divide.
                        Image {
                            id: markProbe
                            visible: false
                            asynchronous: true
                            source: row.markUrl
                        }
                        Item {
                            id: markBox
                            objectName: "productMark"
                            visible: row.showsMark
                            width: markProbe.sourceSize.width * section.markScale
                            height: markProbe.sourceSize.height * section.markScale

                            // Its alpha is the stencil and the ink is the product's colour.
                            Image {
                                id: markImage
                                anchors.fill: parent
                                asynchronous: true
                                fillMode: Image.PreserveAspectFit
                                source: row.showsMark ? row.markUrl : ""
                                // A size reaches it as QSizeF, which the linter of Qt 6.4 cannot see converted to its QSize.
                                // qmllint disable type compiler
                                sourceSize: Qt.size(Math.round(2 * markBox.width), Math.round(2 * markBox.height))
                                // qmllint enable type compiler
                                layer.enabled: true
                            }
                            Rectangle {
                                id: ink
                                anchors.fill: parent
                                color: row.fg
                                visible: false
                                layer.enabled: true
                            }
                            MultiEffect {
                                anchors.fill: parent
                                visible: markImage.status === Image.Ready
                                source: ink
                                maskEnabled: true
                                maskSource: markImage
                                maskThresholdMin: 0.5
                                maskSpreadAtMin: 1.0
                            }
                        }
                        Text {
                            id: nameText
                            objectName: "productName"
                            visible: !row.showsMark
                            text: row.entry.name
                            font: section.inter(Font.ExtraBold, Theme.s(20))
                            color: row.fg
                        }
                    }

                    Item {
                        id: mediaPanel
                        objectName: "productMedia"

                        readonly property real radius: Theme.radius.sm - Theme.s(2)

                        anchors.top: parent.top
                        anchors.bottom: parent.bottom
                        anchors.right: parent.right
                        anchors.margins: Theme.s(2)
                        width: Math.round(band.width - Theme.s(2) - (2 * Theme.spacing.sm + section.brandWidth)
                                          + row.slant / 2)

                        // Drawn through the slanted outline.
                        Item {
                            id: mediaContent
                            anchors.fill: parent
                            layer.enabled: true
                            layer.effect: MultiEffect {
                                maskEnabled: true
                                maskSource: mediaMask
                                maskThresholdMin: 0.5
                                maskSpreadAtMin: 1.0
                            }

                            Rectangle {
                                anchors.fill: parent
                                color: "#3A3A39"
                            }
                            AnimatedImage {
                                id: loop
                                objectName: "productLoop"
                                anchors.fill: parent
                                source: row.loopFile
                                fillMode: Image.PreserveAspectCrop
                                asynchronous: true
                                cache: false
                                playing: row.visible && section.visible && status === Image.Ready
                            }
                            Text {
                                objectName: "productTaglineInside"
                                anchors.centerIn: parent
                                anchors.horizontalCenterOffset: (row.slant - row.ribbon) / 2
                                width: parent.width - row.slant - row.ribbon - 2 * Theme.spacing.sm
                                visible: row.mediaUrl === ""
                                horizontalAlignment: Text.AlignHCenter
                                wrapMode: Text.WordWrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                text: row.entry.tagline ?? ""
                                font: section.inter(Font.Medium, Theme.s(11))
                                color: Qt.rgba(1, 1, 1, 0.85)
                            }
                            Item {
                                anchors.top: parent.top
                                anchors.right: parent.right
                                width: Theme.s(40)
                                height: Theme.s(40)

                                Rectangle {
                                    anchors.centerIn: parent
                                    anchors.horizontalCenterOffset: Theme.s(4)
                                    anchors.verticalCenterOffset: -Theme.s(4)
                                    width: Theme.s(64)
                                    height: Theme.s(13)
                                    rotation: 45
                                    color: row.bg

                                    Text {
                                        objectName: "productPrice"
                                        anchors.centerIn: parent
                                        text: String(row.entry.price ? row.entry.price : qsTr("Free")).toUpperCase()
                                        font: section.inter(Font.Bold, Theme.s(8))
                                        color: row.fg
                                    }
                                }
                            }
                        }
                        Shape {
                            id: mediaMask
                            anchors.fill: parent
                            visible: false
                            layer.enabled: true
                            layer.samples: 4

                            ShapePath {
                                strokeWidth: -1
                                strokeColor: "transparent"
                                fillColor: "black"
                                startX: row.slant
                                startY: 0

                                PathLine { x: mediaPanel.width - mediaPanel.radius; y: 0 }
                                PathArc {
                                    x: mediaPanel.width
                                    y: mediaPanel.radius
                                    radiusX: mediaPanel.radius
                                    radiusY: mediaPanel.radius
                                }
                                PathLine { x: mediaPanel.width; y: mediaPanel.height - mediaPanel.radius }
                                PathArc {
                                    x: mediaPanel.width - mediaPanel.radius
                                    y: mediaPanel.height
                                    radiusX: mediaPanel.radius
                                    radiusY: mediaPanel.radius
                                }
                                PathLine { x: 0; y: mediaPanel.height }
                                PathLine { x: row.slant; y: 0 }
                            }
                        }
                    }
                }

                Rectangle {
                    id: button
                    objectName: "productButton"
                    Layout.preferredWidth: Theme.s(150)
                    Layout.fillHeight: true
                    radius: Theme.radius.sm
                    color: buttonArea.containsMouse ? Qt.lighter(row.bg, 1.08) : row.bg

                    Behavior on color {
                        ColorAnimation {
                            duration: Theme.animation.fast
                        }
                    }

                    Row {
                        anchors.centerIn: parent
                        spacing: Theme.spacing.sm

                        Text {
                            objectName: "productButtonLabel"
                            anchors.verticalCenter: parent.verticalCenter
                            text: row.download !== "" ? qsTr("Download") : qsTr("Learn more")
                            font: section.inter(Font.Bold, Theme.s(15))
                            color: row.fg
                        }
                        Row {
                            objectName: "productPlatformMarks"
                            anchors.verticalCenter: parent.verticalCenter
                            visible: row.download !== ""
                            spacing: Theme.s(4)

                            ThemedIconLoader {
                                anchors.verticalCenter: parent.verticalCenter
                                source: "qrc:/qt/qml/com/orvendale/components/icons/store_apple.qml"
                                iconHeight: Theme.s(15)
                                iconColor: row.fg
                            }
                            ThemedIconLoader {
                                anchors.verticalCenter: parent.verticalCenter
                                source: "qrc:/qt/qml/com/orvendale/components/icons/store_windows.qml"
                                iconHeight: Theme.s(13)
                                iconColor: row.fg
                            }
                        }
                    }
                    MouseArea {
                        id: buttonArea
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onClicked: row.openLink()
                    }
                }
            }
            Text {
                objectName: "productTagline"
                Layout.fillWidth: true
                Layout.leftMargin: Theme.spacing.xs
                visible: row.mediaUrl !== ""
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
                text: row.entry.tagline ?? ""
                font: section.inter(Font.Normal, Theme.s(11.5))
                color: Qt.rgba(1, 1, 1, 0.75)
            }
        }
    }
}
