import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// A scripted scan over three screens: 1280x800 at (0, 0), 1920x1080 at (1280, 0), 1024x768 at (3200, 100).
Item {
    id: root

    UiTestCase {
        name: "CodeScanOverlays"

        readonly property var session: fixture.session

        function code(text, x, y, width, height, url) {
            return { text: text, format: "QR Code", rect: Qt.rect(x, y, width, height), url: url || "" }
        }

        function overlays(count) {
            let found = []
            for (let slot = 0; slot < count; ++slot)
                found.push(fixture.overlay(slot))
            return found
        }

        function start(count, cursor) {
            fixture.startSession(count, cursor === undefined ? 0 : cursor)
            for (let slot = 0; slot < count; ++slot) {
                const overlay = fixture.overlay(slot)
                tryVerify(() => overlay.visible && overlay.phase === "capturing" && overlay.results.length === 0)
            }
            // The windows settle on their screens a turn later.
            wait(0)
        }

        function pill(overlay) {
            return findChild(overlay.contentItem, "pill")
        }

        function callout(overlay, index) {
            return findChild(overlay.contentItem, "calloutRepeater").itemAt(index)
        }

        function clickAt(overlay, point, button) {
            mouseClick(overlay.contentItem, point.x, point.y, button === undefined ? Qt.LeftButton : button)
        }

        function centreOf(item, overlay) {
            return item.mapToItem(overlay.contentItem, item.width / 2, item.height / 2)
        }

        function init() {
            fixture.platform.setBottomBand(0)
            fixture.clearRecords()
        }

        function cleanup() {
            if (fixture.overlay(0).visible)
                fixture.overlay(0).dismiss()
            tryCompare(fixture.overlay(0), "visible", false)
        }

        function test_eachOverlayFollowsItsOwnScreen() {
            // A fourth pooled window from an earlier, larger scan.
            start(4)
            fixture.overlay(0).dismiss()
            start(3, 1)
            const windows = overlays(4)
            verify(!windows[3].visible)
            for (let slot = 0; slot < 3; ++slot) {
                compare(windows[slot].screenIndex, slot)
                compare(windows[slot].objectName, "codeScanOverlay")
            }
            compare(windows[1].x, 1280)
            compare(windows[1].width, 1920)
            compare(windows[2].y, 100)

            session.deliverBackdrop(1, fixture.storeGrab(1, 1920, 1080))
            compare(windows[1].phase, "scanning")
            compare(windows[0].phase, "capturing")
            compare(windows[2].phase, "capturing")
            session.deliverResults(1, [code("one", 10, 10, 50, 50)])
            session.fail(2, "Could not capture this screen.")
            session.deliverBackdrop(3, fixture.storeGrab(3, 100, 100))
            session.deliverResults(3, [code("ghost", 10, 10, 50, 50)])
            session.fail(3, "ghost failure")

            compare(windows[0].phase, "capturing")
            compare(windows[0].results.length, 0)
            compare(windows[1].phase, "done")
            compare(windows[1].results.length, 1)
            compare(windows[2].phase, "failed")
            compare(windows[2].failureText, "Could not capture this screen.")
            verify(!windows[3].visible)
            compare(windows[3].backdropUrl, "")
            compare(windows[3].results.length, 0)
            verify(windows[3].failureText !== "ghost failure")
        }

        function test_allScreensFadeInTogether() {
            const windows = overlays(3)
            const scrims = windows.map(window => findChild(window.contentItem, "scrim"))
            tryVerify(() => scrims.every(scrim => scrim.opacity === 0))
            fixture.startSession(3, 0)
            tryVerify(() => scrims.every(scrim => scrim.active))
            verify(scrims.every(scrim => scrim.opacity < 1))
            const shown = Date.now()
            tryVerify(() => scrims.every(scrim => scrim.opacity === 1), 3000)
            verify(Date.now() - shown >= 150)
        }

        function test_pillTexts() {
            start(3)
            const windows = overlays(3)
            compare(pill(windows[0]).text, "Capturing screen…")
            verify(pill(windows[0]).busy)

            session.fail(0, "Could not capture this screen.")
            compare(pill(windows[0]).text, "Could not capture this screen.")
            verify(!pill(windows[0]).busy)
            compare(windows[0].backdropUrl, "")

            session.deliverBackdrop(1, fixture.storeGrab(1, 1920, 1080))
            compare(pill(windows[1]).text, "Scanning for codes…")
            verify(pill(windows[1]).busy)
            session.deliverResults(1, [])
            compare(pill(windows[1]).text, "No codes on this screen · Esc to close")
            verify(!pill(windows[1]).busy)
            compare(windows[1].backdropUrl.indexOf("image://codescan/1?"), 0)

            session.deliverBackdrop(2, fixture.storeGrab(2, 1024, 768))
            session.deliverResults(2, [code("a", 10, 10, 40, 40), code("b", 300, 300, 40, 40)])
            compare(pill(windows[2]).text, "2 codes found · Esc to close")
        }

        function test_aSingleCodeIsCopiedWhenTheLastScreenFinishes() {
            start(3)
            const windows = overlays(3)
            session.deliverResults(0, [])
            session.deliverResults(2, [code("only", 100, 100, 40, 40)])
            compare(pill(windows[2]).text, "1 code found · Esc to close")
            session.deliverResults(1, [])
            session.complete(1, 2)
            compare(pill(windows[2]).text, "1 code found · copied to clipboard · Esc to close")
            compare(pill(windows[0]).text, "No codes on this screen · Esc to close")
            compare(pill(windows[1]).text, "No codes on this screen · Esc to close")
        }

        function test_oneHereAndMoreElsewhereIsNotCopied() {
            start(2)
            const windows = overlays(2)
            session.deliverResults(0, [code("here", 100, 100, 40, 40)])
            session.deliverResults(1, [code("a", 100, 100, 40, 40), code("b", 400, 100, 40, 40)])
            session.complete(3, -1)
            compare(pill(windows[0]).text, "1 code found · Esc to close")
        }

        function test_scrimPath_data() {
            return [
                { tag: "no codes", grabWidth: 0, codes: [], path: "M0 0H1280V800H0Z" },
                { tag: "one code", grabWidth: 0, codes: [code("a", 100, 50, 40, 30)],
                  path: "M0 0H1280V800H0Z"
                      + "M104 46h32a8 8 0 0 1 8 8v22a8 8 0 0 1 -8 8h-32a8 8 0 0 1 -8 -8v-22a8 8 0 0 1 8 -8z" },
                { tag: "small hole: half its smaller side", grabWidth: 0, codes: [code("a", 10, 10, 4, 2)],
                  path: "M0 0H1280V800H0Z"
                      + "M11 6h2a5 5 0 0 1 5 5v0a5 5 0 0 1 -5 5h-2a5 5 0 0 1 -5 -5v0a5 5 0 0 1 5 -5z" },
                { tag: "grab at twice the size", grabWidth: 2560, codes: [code("a", 201, 101, 80, 60)],
                  path: "M0 0H1280V800H0Z"
                      + "M104.5 46.5h32a8 8 0 0 1 8 8v22a8 8 0 0 1 -8 8h-32a8 8 0 0 1 -8 -8v-22a8 8 0 0 1 8 -8z" },
                { tag: "two codes in order", grabWidth: 0, codes: [code("a", 100, 50, 40, 30), code("b", 8, 8, 16, 16)],
                  path: "M0 0H1280V800H0Z"
                      + "M104 46h32a8 8 0 0 1 8 8v22a8 8 0 0 1 -8 8h-32a8 8 0 0 1 -8 -8v-22a8 8 0 0 1 8 -8z"
                      + "M12 4h8a8 8 0 0 1 8 8v8a8 8 0 0 1 -8 8h-8a8 8 0 0 1 -8 -8v-8a8 8 0 0 1 8 -8z" },
            ]
        }

        function test_scrimPath(data) {
            start(1)
            const overlay = fixture.overlay(0)
            if (data.grabWidth > 0) {
                session.deliverBackdrop(0, fixture.storeGrab(0, data.grabWidth, data.grabWidth * 800 / 1280))
                compare(overlay.nativeScale, 1280 / data.grabWidth)
            }
            session.deliverResults(0, data.codes)
            compare(overlay._scrimPath, data.path)
            for (let i = 0; i < data.codes.length; ++i) {
                const box = callout(overlay, i).boxRect
                const rect = data.codes[i].rect
                const scale = overlay.nativeScale
                compare(box, Qt.rect(rect.x * scale - 4, rect.y * scale - 4, rect.width * scale + 8,
                                     rect.height * scale + 8))
            }
        }

        function test_aGrabOfUnknownWidthScalesByOne() {
            start(1)
            const overlay = fixture.overlay(0)
            session.deliverBackdrop(0, "image://codescan/0?missing")
            compare(overlay.nativeScale, 1)
        }

        // Expected shifts by name: the card's height H and the step give "up" (-step * ceil(H / step)) and
        // "down" (+step * ceil(H / step)); "below" moves it under its own box.
        function test_cardOverlapPass_data() {
            return [
                { tag: "a single code stays", codes: [code("A", 200, 300, 40, 40)], shifts: ["base"] },
                { tag: "apart: both stay", codes: [code("A", 200, 300, 40, 40), code("B", 600, 300, 40, 40)],
                  shifts: ["base", "base"] },
                { tag: "side by side: below its box",
                  codes: [code("A", 200, 300, 40, 40), code("B", 240, 300, 40, 40)], shifts: ["base", "below"] },
                { tag: "below taken: steps up",
                  codes: [code("A", 200, 300, 40, 40), code("B", 240, 300, 40, 40), code("C", 250, 360, 40, 40)],
                  shifts: ["base", "up", "below"] },
                { tag: "near the top: steps down",
                  codes: [code("A", 200, 60, 40, 40), code("B", 240, 60, 40, 40), code("C", 250, 120, 40, 40)],
                  shifts: ["base", "down", "below"] },
                { tag: "nothing clear: back to base",
                  codes: [code("A", 200, 300, 40, 40), code("B", 240, 300, 40, 40), code("E", 290, 8, 30, 700)],
                  shifts: ["base", "base", "base"] },
            ]
        }

        function test_cardOverlapPass(data) {
            start(1)
            const overlay = fixture.overlay(0)
            session.deliverResults(0, data.codes)
            // The pass runs at the next frame, once the cards are laid out.
            waitForRendering(overlay.contentItem)
            const step = Theme.spacing.sm
            for (let i = 0; i < data.codes.length; ++i) {
                const item = callout(overlay, i)
                verify(item.cardRect.width > 42 && item.cardRect.width < 82, "the rows' geometry needs short cards")
                const climb = step * Math.ceil(item.cardRect.height / step)
                const expected = {
                    base: 0,
                    below: item.cardBelowY - item.cardBaseY,
                    up: -climb,
                    down: climb,
                }
                compare(item.cardShiftX, 0)
                compare(item.cardShiftY, expected[data.shifts[i]], "card " + i)
            }
        }

        function test_copyKeepsTheScanOpen() {
            start(2)
            const overlay = fixture.overlay(0)
            fixture.clearClipboard()
            session.deliverResults(0, [code("first payload", 200, 300, 40, 40),
                                       code("second payload", 260, 300, 40, 40)])
            waitForRendering(overlay.contentItem)
            const second = callout(overlay, 1)
            verify(second.cardShiftY !== 0)
            second.cardShiftY = 123
            clickAt(overlay, centreOf(findChild(second, "copyButton"), overlay))
            waitForRendering(overlay.contentItem)
            compare(fixture.clipboardText(), "second payload")
            compare(fixture.historyEntries(), ["second payload|QR Code"])
            compare(fixture.analyticsEvents(), [{ name: "barcode_scan_used",
                                                  properties: { action: "copy", source: "scan_overlay" } }])
            verify(overlay.visible && fixture.overlay(1).visible)
            compare(fixture.dismissals, 0)
            compare(second.cardShiftY, 123)
        }

        function test_openRecordsOpensAndCloses() {
            start(3)
            const overlay = fixture.overlay(1)
            session.deliverResults(1, [code("see https://example.com/menu", 200, 300, 40, 40,
                                            "https://example.com/menu")])
            clickAt(overlay, centreOf(findChild(callout(overlay, 0), "openButton"), overlay))
            compare(fixture.analyticsEvents(), [{ name: "barcode_scan_used",
                                                  properties: { action: "open_url", source: "scan_overlay" } }])
            compare(fixture.historyEntries(), ["see https://example.com/menu|QR Code"])
            compare(fixture.openedUrls(), ["https://example.com/menu"])
            compare(fixture.dismissals, 1)
            for (const window of overlays(3))
                verify(!window.visible)
        }

        function test_clicks_data() {
            return [
                { tag: "empty area", target: "", button: Qt.LeftButton, dismissals: 1 },
                { tag: "inside a code's box", target: "box", button: Qt.LeftButton, dismissals: 1 },
                { tag: "card outside its buttons", target: "card", button: Qt.LeftButton, dismissals: 1 },
                { tag: "the pill", target: "pill", button: Qt.LeftButton, dismissals: 1 },
                { tag: "right click", target: "", button: Qt.RightButton, dismissals: 0 },
            ]
        }

        function test_clicks(data) {
            start(3)
            const overlay = fixture.overlay(2)
            session.deliverResults(2, [code("a", 200, 300, 40, 40)])
            let point = Qt.point(600, 600)
            if (data.target === "pill")
                point = centreOf(pill(overlay), overlay)
            else if (data.target === "card")
                point = findChild(callout(overlay, 0), "card").mapToItem(overlay.contentItem, 2, 10)
            else if (data.target !== "")
                point = centreOf(findChild(callout(overlay, 0), data.target), overlay)
            clickAt(overlay, point, data.button)
            compare(fixture.dismissals, data.dismissals)
            compare(overlay.visible, data.dismissals === 0)
            compare(fixture.analyticsEvents().length, 0)
        }

        function test_escapeOnAnyOverlayClosesAll() {
            for (let slot = 0; slot < 3; ++slot) {
                start(3)
                fixture.clearRecords()
                fixture.overlay(slot).keyHandler.forceActiveFocus()
                fixture.overlay(slot).requestActivate()
                tryVerify(() => fixture.overlay(slot).active)
                keyClick(Qt.Key_Escape)
                tryCompare(fixture, "dismissals", 1)
                for (const window of overlays(3))
                    verify(!window.visible)
            }
        }

        function test_aSecondSessionStartsClean() {
            start(3)
            const first = overlays(3)
            session.deliverBackdrop(0, fixture.storeGrab(0, 1280, 800))
            session.deliverResults(0, [code("a", 200, 300, 40, 40)])
            session.fail(1, "Could not capture this screen.")
            fixture.overlay(0).dismiss()
            for (const window of first) {
                tryCompare(window, "visible", false)
                tryCompare(window, "backdropUrl", "")
                compare(window.results.length, 0)
            }
            start(3)
            const second = overlays(3)
            for (let slot = 0; slot < 3; ++slot) {
                verify(second[slot] === first[slot])
                compare(second[slot].phase, "capturing")
                compare(second[slot].failureText, "")
                compare(findChild(second[slot].contentItem, "calloutRepeater").count, 0)
                verify(!findChild(second[slot].contentItem, "backdrop").visible)
            }
        }

        function test_platformTraitsOnCreationAndEveryShow() {
            const traits = ["exclude", "hidesOnDeactivate false", "movable false", "joinsAllSpaces true",
                            "nonActivating true"]
            // A slot no other test uses: its window is made here.
            const overlay = fixture.overlay(4)
            compare(fixture.platform.callsOf(overlay), traits.concat(["recreate"]))
            fixture.platform.clearCalls()
            start(5)
            compare(fixture.platform.callsOf(overlay), traits)
        }

        function test_pillAndCardsStayAboveABottomBand() {
            start(2)
            const overlay = fixture.overlay(1)
            fixture.platform.setBottomBand(60)
            compare(overlay._dockClearance, 60)
            session.deliverResults(1, [code("low", 200, 1080 - 60 - 50, 40, 40)])
            const hint = pill(overlay)
            compare(hint.y + hint.height, 1080 - 60 - Theme.s(40))
            const item = callout(overlay, 0)
            compare(item.clampRect, Qt.rect(0, 0, 1920, 1080 - 60))
            verify(item.cardRect.y + item.cardRect.height <= 1080 - 60)
            compare(item.cardBaseY, item.boxRect.y - Theme.spacing.xs - item.cardRect.height)
        }
    }
}
