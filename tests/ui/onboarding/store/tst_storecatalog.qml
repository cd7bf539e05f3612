import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The store catalogue against a scripted loopback server, a closed port and a self-signed TLS server: the
// request it sends, what it makes of each answer, its deadline, and that it sends nothing without an address.
Item {
    id: root

    Component {
        id: catalogComponent

        StoreCatalog {
            url: probe.address() + "/api/v1/store"
            appVersion: "1.3.3"
            platform: "linux"
            source: "kestrelio_onboarding"
            autoLoad: false
        }
    }

    UiTestCase {
        name: "StoreCatalog"

        readonly property var own: ({ app: "kestrelio", id: "kestrelio-1", title: "Kestrelio" })
        readonly property var other: ({ app: "lumen", name: "Lumen", url: "https://lumen.example/" })

        function initTestCase(): void {
            probe.startLog()
        }

        function init(): void {
            probe.clearLog()
        }

        function makeCatalog(properties: var): var {
            const catalog = createTemporaryObject(catalogComponent, root, properties || {})
            verify(catalog !== null)
            return catalog
        }

        function settled(catalog: var): void {
            tryVerify(() => catalog.status === "ok" || catalog.status === "error", 5000, "answered")
        }

        function warnings(): var {
            return probe.logLines("StoreCatalog")
        }

        function test_request_data(): var {
            return [
                { tag: "as the window sends it", properties: {},
                  target: "/api/v1/store?app=kestrelio&version=1.3.3&platform=linux&source=kestrelio_onboarding" },
                { tag: "a source with a space", properties: { source: "a b" },
                  target: "/api/v1/store?app=kestrelio&version=1.3.3&platform=linux&source=a%20b" },
                { tag: "no version", properties: { appVersion: "" },
                  target: "/api/v1/store?app=kestrelio&version=&platform=linux&source=kestrelio_onboarding" }
            ]
        }

        function test_request(data: var): void {
            probe.reply(200, JSON.stringify({ products: [own] }))
            const catalog = makeCatalog(data.properties)
            catalog.load()
            compare(catalog.status, "busy")
            settled(catalog)
            const requests = probe.requests()
            compare(requests.length, 1)
            compare(requests[0].method, "GET")
            compare(requests[0].target, data.target)
            compare(requests[0].accept, "application/json")
        }

        function test_appMajor_data(): var {
            return [
                { tag: "12.3", version: "12.3", major: 12 },
                { tag: "empty", version: "", major: 1 },
                { tag: "v1", version: "v1", major: 1 },
                { tag: "0.9", version: "0.9", major: 1 },
                { tag: "1.3.3", version: "1.3.3", major: 1 }
            ]
        }

        function test_appMajor(data: var): void {
            compare(makeCatalog({ appVersion: data.version }).appMajor, data.major)
        }

        function test_answers_data(): var {
            const withMajor = value => Object.assign({}, own, { majorVersion: value })
            const linksOnly = { app: "lumen", name: "Links", links: {} }
            return [
                { tag: "own and other", body: JSON.stringify({ products: [own, other] }), status: "ok", names: ["Lumen"] },
                { tag: "own only", body: JSON.stringify({ products: [own] }), status: "ok", names: [] },
                { tag: "others only", body: JSON.stringify({ products: [other] }), status: "error",
                  warning: "store unavailable: HTTP 200" },
                { tag: "another major, a numeric string",
                  body: JSON.stringify({ products: [withMajor(2), withMajor("1"), other] }), status: "error",
                  warning: "store unavailable: HTTP 200" },
                { tag: "major absent or null", body: JSON.stringify({ products: [withMajor(null), other] }),
                  status: "ok", names: ["Lumen"] },
                { tag: "major matching", body: JSON.stringify({ products: [withMajor(1), other] }),
                  status: "ok", names: ["Lumen"] },
                { tag: "empty links without url", body: JSON.stringify({ products: [own, linksOnly] }),
                  status: "ok", names: ["Links"] },
                { tag: "no name, no link",
                  body: JSON.stringify({ products: [own, { app: "lumen", url: "https://lumen.example/" },
                                                    { app: "lumen", name: "Bare" }, { name: "No app", url: "x" }] }),
                  status: "ok", names: [] },
                { tag: "a null entry", body: JSON.stringify({ products: [null, own, other] }), status: "ok",
                  names: ["Lumen"] },
                { tag: "no products", body: "{}", status: "error", warning: "store unavailable: HTTP 200" },
                { tag: "products not an array", body: JSON.stringify({ products: { own: own } }), status: "error",
                  warning: "store unavailable: HTTP 200" },
                { tag: "not JSON", body: "<html>", status: "error", warning: "store unavailable: HTTP 200" },
                { tag: "JSON null", body: "null", status: "error", warning: "store unavailable: HTTP 200" },
                { tag: "server error", httpStatus: 500, body: JSON.stringify({ products: [own, other] }),
                  status: "error", warning: "store unavailable: HTTP 500" }
            ]
        }

        function test_answers(data: var): void {
            probe.reply(data.httpStatus || 200, data.body)
            const catalog = makeCatalog()
            catalog.load()
            settled(catalog)
            compare(catalog.status, data.status)
            compare(catalog.otherProducts.map(entry => entry.name), data.names || [])
            const expected = data.warning ? ["[WARN] [StoreCatalog] " + data.warning] : []
            compare(warnings(), expected)
        }

        function test_unreachable_data(): var {
            return [
                { tag: "closed port", url: () => probe.closedAddress() + "/api/v1/store" },
                { tag: "self-signed certificate", url: () => probe.tlsAddress() + "/api/v1/store" }
            ]
        }

        function test_unreachable(data: var): void {
            const catalog = makeCatalog({ url: data.url() })
            catalog.load()
            settled(catalog)
            compare(catalog.status, "error")
            compare(warnings(), ["[WARN] [StoreCatalog] store unavailable: HTTP 0"])
            compare(probe.tlsReceivedBytes(), 0)
        }

        function test_deadline(): void {
            probe.reply(200, JSON.stringify({ products: [own, other] }), 0, 100000)
            const catalog = makeCatalog({ timeoutMs: 200 })
            catalog.load()
            settled(catalog)
            compare(catalog.status, "error")
            compare(warnings(), ["[WARN] [StoreCatalog] store unavailable: no answer in 200 ms"])
            // The abandoned answer reports into nothing.
            wait(300)
            compare(catalog.status, "error")
            compare(catalog.otherProducts, [])
        }

        function test_loadWhileBusyAndLaterError(): void {
            probe.reply(200, JSON.stringify({ products: [own, other] }), 300)
            const catalog = makeCatalog()
            catalog.load()
            catalog.load()
            settled(catalog)
            compare(catalog.status, "ok")
            compare(probe.requests().length, 1)
            probe.reply(500, "")
            catalog.load()
            settled(catalog)
            compare(catalog.status, "error")
            compare(catalog.otherProducts.map(entry => entry.name), ["Lumen"])
        }

        function test_noAddressSendsNothing(): void {
            const before = probe.engineRequests()
            const catalog = makeCatalog({ url: "", autoLoad: true })
            compare(catalog.status, "error")
            compare(warnings(), ["[WARN] [StoreCatalog] store unavailable: no address configured"])
            wait(50)
            compare(probe.engineRequests(), before)
        }
    }
}
