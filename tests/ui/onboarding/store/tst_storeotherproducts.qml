import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The other-products panel on a catalogue answered by the loopback server, with the real remote file
// cache on a temporary cache folder: which link each button opens on each platform, the fallbacks of a
// bare entry, the shared brand column and loop aspect, the loop played from the cached copy, and the
// addresses from the catalogue that do not count.
Item {
    id: root

    width: 600
    height: 800

    // The link opener, as far as the panel uses it.
    QtObject {
        id: linkOpener

        property var opened: []

        function open(url: string, source: string): bool {
            opened = opened.concat([[url, source]])
            return true
        }
    }

    Component {
        id: catalogComponent

        StoreCatalog {
            url: probe.address() + "/api/v1/store"
            appVersion: "1.3.3"
            autoLoad: false
        }
    }

    Component {
        id: panelComponent

        StoreOtherProducts {
            width: 560
            source: "kestrelio_onboarding"
            links: linkOpener
        }
    }

    UiTestCase {
        name: "StoreOtherProducts"
        when: windowShown

        readonly property var own: ({ app: "kestrelio", id: "kestrelio-1", title: "Kestrelio" })

        function init(): void {
            linkOpener.opened = []
        }

        function makePanel(entries: var, properties: var): var {
            probe.reply(200, JSON.stringify({ products: [own].concat(entries) }))
            const catalog = createTemporaryObject(catalogComponent, root)
            catalog.load()
            tryVerify(() => catalog.status === "ok", 5000, "catalogue answered")
            const panel = createTemporaryObject(panelComponent, root, Object.assign({ catalog: catalog }, properties || {}))
            verify(panel !== null)
            compare(panel.products.length, entries.length)
            waitForRendering(panel)
            return panel
        }

        function named(item: var, name: string): var {
            if (item.objectName === name)
                return item
            const children = item.children || []
            for (let i = 0; i < children.length; ++i) {
                const found = named(children[i], name)
                if (found)
                    return found
            }
            return null
        }

        function rowOf(panel: var, index: int): var {
            const row = named(panel, "productRow" + index)
            verify(row !== null, "row " + index)
            return row
        }

        function test_buttonLink_data(): var {
            const links = { mac: "https://dl.example/mac.dmg", windows: "https://dl.example/win.exe" }
            return [
                { tag: "osx", platform: "osx", links: links, label: "Download", marks: true,
                  opened: "https://dl.example/mac.dmg?source=kestrelio_onboarding" },
                { tag: "windows", platform: "windows", links: links, label: "Download", marks: true,
                  opened: "https://dl.example/win.exe?source=kestrelio_onboarding" },
                { tag: "linux", platform: "linux", links: links, label: "Learn more", marks: false,
                  opened: "https://lumen.example/?source=kestrelio_onboarding" },
                { tag: "empty mac link", platform: "osx", links: { mac: "" }, label: "Learn more", marks: false,
                  opened: "https://lumen.example/?source=kestrelio_onboarding" },
                { tag: "file link", platform: "osx", links: { mac: "file:///etc/passwd" }, label: "Learn more",
                  marks: false, opened: "https://lumen.example/?source=kestrelio_onboarding" },
                { tag: "page with a query", platform: "linux", links: {}, url: "https://lumen.example/p?ref=1",
                  label: "Learn more", marks: false, opened: "https://lumen.example/p?ref=1&source=kestrelio_onboarding" },
                { tag: "no link at all", platform: "linux", links: {}, url: "javascript:x", label: "Learn more",
                  marks: false }
            ]
        }

        function test_buttonLink(data: var): void {
            const entry = { app: "lumen", name: "Lumen", url: data.url || "https://lumen.example/", links: data.links }
            const panel = makePanel([entry], { platform: data.platform })
            const row = rowOf(panel, 0)
            compare(named(row, "productButtonLabel").text, data.label)
            compare(named(row, "productPlatformMarks").visible, data.marks)
            mouseClick(named(row, "productButton"))
            compare(linkOpener.opened, data.opened ? [[data.opened, "kestrelio_onboarding"]] : [])
        }

        function test_withSource_data(): var {
            return [
                { tag: "no query", url: "https://a.example/x", source: "s", result: "https://a.example/x?source=s" },
                { tag: "a query", url: "https://a.example/x?y=1", source: "s", result: "https://a.example/x?y=1&source=s" },
                { tag: "empty source", url: "https://a.example/x", source: "", result: "https://a.example/x?source=" },
                { tag: "encoded source", url: "https://a.example/", source: "a b&c", result: "https://a.example/?source=a%20b%26c" }
            ]
        }

        function test_withSource(data: var): void {
            const panel = makePanel([{ app: "lumen", name: "Lumen", url: "https://lumen.example/" }],
                                    { source: data.source })
            compare(panel.withSource(data.url), data.result)
        }

        function test_bareEntryFallbacks_data(): var {
            return [
                { tag: "no price", price: undefined, ribbon: "FREE" },
                { tag: "Free", price: "Free", ribbon: "FREE" },
                { tag: "a price", price: "$5", ribbon: "$5" }
            ]
        }

        function test_bareEntryFallbacks(data: var): void {
            const entry = { app: "lumen", name: "Lumen", url: "https://lumen.example/", tagline: "Light work" }
            if (data.price !== undefined)
                entry.price = data.price
            const panel = makePanel([entry])
            const row = rowOf(panel, 0)
            compare(named(row, "productPrice").text, data.ribbon)
            compare(named(row, "productBand").color, Theme.colors.accent)
            const name = named(row, "productName")
            verify(name.visible)
            compare(name.font.weight, Font.ExtraBold)
            compare(name.font.pixelSize, Theme.s(20))
            compare(name.color, Theme.colors.accentForeground)
            verify(named(row, "productTaglineInside").visible)
            verify(!named(row, "productTagline").visible)
            fuzzyCompare(panel.loopAspect, 880 / 192, 1e-9)
        }

        function test_loopsAndMarksShareTheLayout(): void {
            const loopUrl = probe.serve("/media/loop.webp", "loop880x240.webp")
            const panel = makePanel([
                { app: "lumen", name: "Lumen", url: "https://lumen.example/",
                  banner: { markUrl: probe.serve("/media/mark40.svg", "mark40.svg"), webpUrl: loopUrl } },
                { app: "umbra", name: "Umbra", url: "https://umbra.example/",
                  banner: { markUrl: probe.serve("/media/mark80.svg", "mark80.svg"), background: "#112233",
                            foreground: "#FFEEDD" } }
            ])
            const first = rowOf(panel, 0)
            const second = rowOf(panel, 1)
            tryVerify(() => panel.brandWidth === 80 * panel.markScale, 5000, "the wider mark sets the column")
            const firstMedia = named(first, "productMedia")
            const secondMedia = named(second, "productMedia")
            fuzzyCompare(firstMedia.mapToItem(panel, 0, 0).x, secondMedia.mapToItem(panel, 0, 0).x, 0.5)
            compare(named(second, "productBand").color, "#112233")

            // The loop arrives through the cache and sets the aspect of every band.
            tryVerify(() => first.loopFile.startsWith("file://"), 10000, "the cached copy")
            tryVerify(() => Math.abs(panel.loopAspect - 880 / 240) < 1e-6, 10000, "the loop's aspect")
            for (const row of [first, second]) {
                const media = named(row, "productMedia")
                tryCompare(named(row, "productBand"), "height", Math.round(media.width / (880 / 240)) + 2 * Theme.s(2))
            }
            verify(named(first, "productTagline").visible)
            verify(!named(first, "productTaglineInside").visible)

            const loop = named(first, "productLoop")
            tryVerify(() => loop.playing && loop.frameCount === 2, 5000, "playing both frames")
            tryVerify(() => loop.currentFrame === 1, 5000, "the last frame")
            tryVerify(() => loop.currentFrame === 0, 5000, "wrapped to the first frame")

            // Signals about other addresses, or failures, leave the row alone; hidden, it does not play.
            const file = first.loopFile
            remoteFileCache.fetched("https://elsewhere.example/loop.webp", "file:///tmp/other.webp")
            remoteFileCache.failed(loopUrl)
            compare(first.loopFile, file)
            panel.visible = false
            verify(!loop.playing)
        }

        function test_brokenMarkShowsTheName(): void {
            const panel = makePanel([{ app: "lumen", name: "Lumen", url: "https://lumen.example/",
                                       banner: { markUrl: probe.address() + "/media/missing.svg",
                                                 webpUrl: "javascript:x" } }])
            const row = rowOf(panel, 0)
            const name = named(row, "productName")
            tryVerify(() => name.visible, 5000, "the name stands in for the mark")
            compare(row.brandContentWidth, name.implicitWidth)
            compare(panel.brandWidth, name.implicitWidth)
            compare(row.mediaUrl, "")
            verify(named(row, "productTaglineInside").visible)
        }

        function test_hiddenWithoutProducts(): void {
            const panel = makePanel([])
            verify(!panel.visible)
        }
    }
}
