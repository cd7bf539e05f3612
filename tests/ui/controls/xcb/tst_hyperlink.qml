import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components
import com.orvendale.platform

// The hyperlink's text, its opening through websiteLinks, its colours, and "Copy Link" on the X11
// clipboard.
Item {
    id: page
    width: 500
    height: 300

    readonly property string docsUrl: "https://www.example.org/docs/kestrelio?ref=help"

    Component {
        id: linkComponent
        Hyperlink {
            x: 40
            y: 40
            label: "Documentation"
            url: page.docsUrl
            source: "settings_docs"
        }
    }

    SignalSpy {
        id: openedSpy
        signalName: "opened"
    }

    UiTestCase {
        name: "Hyperlink"
        when: windowShown

        function init() {
            websiteLinks.clear()
            openedSpy.clear()
            mouseMove(page, 5, 5)
        }

        function cleanup() {
            Theme.setThemeMode("auto")
            SettingsManager.accentColor = ""
        }

        function create(properties) {
            const link = createTemporaryObject(linkComponent, page, properties)
            verify(link)
            openedSpy.target = link
            return link
        }

        function textOf(link) {
            return findChild(link, "hyperlinkText")
        }

        // A point over the link part of the text: its right end, away from any prefix.
        function overLink(link) {
            const text = textOf(link)
            const point = text.mapToItem(link, text.width - 4, text.height / 2)
            verify(textOf(link).linkAt(text.width - 4, text.height / 2) !== "", "the point is on the link")
            return point
        }

        function overPrefix(link) {
            const text = textOf(link)
            verify(text.linkAt(3, text.height / 2) === "", "the point is on the prefix")
            return text.mapToItem(link, 3, text.height / 2)
        }

        function test_composedText_data() {
            return [
                { tag: "no prefix", prefix: "", size: 0,
                  text: "<a href=\"https://www.example.org/docs/kestrelio?ref=help\">Documentation</a>" },
                { tag: "prefix", prefix: "Our", size: 0,
                  text: "Our <a href=\"https://www.example.org/docs/kestrelio?ref=help\">Documentation</a>" },
                { tag: "prefix one step larger", prefix: "🎲", size: 4,
                  text: "<font size=\"4\">🎲</font> <a href=\"https://www.example.org/docs/kestrelio?ref=help\">Documentation</a>" },
                { tag: "negative size keeps the prefix plain", prefix: "Our", size: -1,
                  text: "Our <a href=\"https://www.example.org/docs/kestrelio?ref=help\">Documentation</a>" }
            ]
        }

        function test_composedText(data) {
            const link = create({ prefix: data.prefix, prefixFontSize: data.size })
            compare(textOf(link).text, data.text)
        }

        // The link's own width, from two links that differ only in a repeated label.
        function linkWidth(prefixFontSize) {
            const once = create({ prefix: "Our", prefixFontSize: prefixFontSize, label: "Terms" })
            const twice = create({ prefix: "Our", prefixFontSize: prefixFontSize, label: "TermsTerms" })
            return textOf(twice).implicitWidth - textOf(once).implicitWidth
        }

        function test_largerPrefixLeavesTheLinkAtTheBaseSize() {
            const plain = create({ prefix: "Our", label: "Terms" })
            const larger = create({ prefix: "Our", prefixFontSize: 4, label: "Terms" })
            verify(textOf(larger).implicitWidth > textOf(plain).implicitWidth, "the prefix grows")
            verify(textOf(larger).implicitHeight > textOf(plain).implicitHeight, "the line grows")
            verify(Math.abs(linkWidth(4) - linkWidth(0)) <= 1, "link width " + linkWidth(4) + " with a larger prefix, " + linkWidth(0) + " without")
        }

        function test_leftClickOpensTheUrlOnce_data() {
            return [
                { tag: "link text", target: "link", opens: true },
                { tag: "link text after a prefix", target: "link", prefix: "Read the", opens: true },
                { tag: "glyph", target: "glyph", opens: true },
                { tag: "prefix", target: "prefix", prefix: "Read the", opens: false }
            ]
        }

        function test_leftClickOpensTheUrlOnce(data) {
            const link = create({ prefix: data.prefix || "" })
            let point
            if (data.target === "glyph") {
                const glyph = findChild(link, "hyperlinkGlyph")
                point = glyph.mapToItem(link, glyph.width / 2, glyph.height / 2)
            } else {
                point = data.target === "link" ? overLink(link) : overPrefix(link)
            }
            mouseClick(link, point.x, point.y)
            wait(50)
            const calls = websiteLinks.calls
            compare(calls.length, data.opens ? 1 : 0)
            compare(openedSpy.count, data.opens ? 1 : 0)
            if (data.opens) {
                compare(calls[0].path, page.docsUrl)
                compare(calls[0].source, "settings_docs")
            }
        }

        function test_glyphIsAnElevenPixelSquare_data() {
            return [
                { tag: "100 %", scale: 1.0, side: 11 },
                { tag: "150 %", scale: 1.5, side: 17 }
            ]
        }

        function test_glyphIsAnElevenPixelSquare(data) {
            Theme.setUiScale(data.scale)
            const link = create({})
            const glyph = findChild(link, "hyperlinkGlyph")
            compare(glyph.width, data.side)
            compare(glyph.height, data.side)
            compare(glyph.item.width, data.side)
            Theme.setUiScale(1.0)
        }

        function test_pointerShape() {
            const link = create({ prefix: "Read the" })
            const area = findChild(link, "hyperlinkMenuArea")
            const onLink = overLink(link)
            mouseMove(link, onLink.x, onLink.y)
            tryCompare(area, "cursorShape", Qt.PointingHandCursor)
            const onPrefix = overPrefix(link)
            mouseMove(link, onPrefix.x, onPrefix.y)
            tryCompare(area, "cursorShape", Qt.ArrowCursor)
        }

        function test_rightClickOnThePrefixShowsNoMenu() {
            const link = create({ prefix: "Read the" })
            const menu = findChild(link, "hyperlinkMenu")
            const point = overPrefix(link)
            mouseClick(link, point.x, point.y, Qt.RightButton)
            wait(200)
            verify(!menu.visible)
            compare(websiteLinks.calls.length, 0)
        }

        function test_copyLinkLeavesTheUrlOnTheClipboard() {
            clipboard.setText("something else")
            const link = create({ prefix: "Read the" })
            const menu = findChild(link, "hyperlinkMenu")
            const point = overLink(link)
            mouseClick(link, point.x, point.y, Qt.RightButton)
            tryVerify(() => menu.opened, 1000)
            compare(menu.count, 1)
            const item = menu.itemAt(0)
            compare(item.text, "Copy Link")
            // Opened at the pointer.
            const origin = menu.background.mapToItem(link, 0, 0)
            verify(Math.abs(origin.x - point.x) <= 2 && Math.abs(origin.y - point.y) <= 2, "menu at " + origin + ", pointer at " + point)
            const centre = item.mapToItem(page, item.width / 2, item.height / 2)
            mouseClick(page, centre.x, centre.y)
            tryVerify(() => !menu.visible, 1000)
            tryVerify(() => clipboard.text() === page.docsUrl, 2000, "clipboard holds " + clipboard.text())
            compare(websiteLinks.calls.length, 0, "copying opens nothing")
            compare(openedSpy.count, 0)
        }

        function glyphColour(link) {
            return findChild(link, "hyperlinkGlyph").item.color
        }

        function test_coloursFollowThemeAccentAndCaller() {
            Theme.setThemeMode("dark")
            const link = create({ prefix: "Read the" })
            const text = textOf(link)
            tryVerify(() => findChild(link, "hyperlinkGlyph").item !== null, 1000)
            verify(Qt.colorEqual(text.linkColor, Theme.colors.accent))
            verify(Qt.colorEqual(glyphColour(link), Theme.colors.accent))
            verify(Qt.colorEqual(text.color, Theme.colors.foregroundSubtle))

            Theme.setThemeMode("light")
            verify(Qt.colorEqual(text.color, "#5A5F5B"), "the prefix takes the light theme's subtle ink")

            SettingsManager.accentColor = "purple"
            verify(Qt.colorEqual(Theme.colors.accent, "#A855F7"))
            verify(Qt.colorEqual(text.linkColor, "#A855F7"))
            verify(Qt.colorEqual(glyphColour(link), "#A855F7"))

            link.hyperlinkColor = "#ffffff"
            verify(Qt.colorEqual(text.linkColor, "#ffffff"))
            verify(Qt.colorEqual(glyphColour(link), "#ffffff"))
        }
    }
}
