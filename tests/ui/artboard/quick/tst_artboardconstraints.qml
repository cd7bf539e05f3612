import QtQuick
import QtTest
import com.orvendale.annotations
import com.orvendale.components

// The size limit, the background kept around the crop, the conversions between the crop and the
// export rect, the aspect lock of a crop resize and the size-limit toast.
Item {
    id: root
    width: 1200
    height: 800

    SignalSpy {
        id: toasts
        target: EditorEvents
        signalName: "toastRequested"
    }

    ArtboardTestCase {
        name: "ArtboardConstraints"

        readonly property var handles: ({ None: 0, NorthWest: 1, North: 2, NorthEast: 3, East: 4, SouthEast: 5,
                                          South: 6, SouthWest: 7, West: 8, Floating: 9 })

        function initTestCase() {
            queryGpu()
        }

        function init() {
            fixture.release()
            toasts.clear()
        }

        // At pixel ratio 2 the limit is 8192 on both axes.
        function limitedHost(crop, chrome) {
            const host = pinnedHost(crop)
            host.chromeHeight = chrome || 0
            EditorSession.viewport.devicePixelRatio = 2
            compare(host.overlay.maxWidth, 8192)
            return host
        }

        function test_backgroundConstraints_data() {
            const inside = Qt.rect(2000, 2000, 100, 100)
            return [
                { tag: "west edge stops at the crop", crop: Qt.rect(1000, 1000, 2000, 1500),
                  orig: Qt.rect(900, 900, 2200, 1700), proposed: Qt.rect(1100, 900, 2000, 1700),
                  expected: Qt.rect(1000, 900, 2000, 1700), toast: false },
                { tag: "centred shrink ends on the crop", crop: Qt.rect(1000, 1000, 2000, 1500),
                  orig: Qt.rect(900, 900, 2200, 1700), proposed: Qt.rect(1050, 1050, 1900, 1400),
                  expected: Qt.rect(1000, 1000, 2000, 1500), toast: false },
                { tag: "growth past the limit", crop: inside,
                  orig: Qt.rect(0, 0, 8000, 5000), proposed: Qt.rect(-200, -200, 8400, 5400),
                  expected: Qt.rect(-96, -200, 8192, 5400), toast: false },
                { tag: "a width at the limit stays", crop: inside,
                  orig: Qt.rect(-96, -200, 8192, 5400), proposed: Qt.rect(-296, -400, 8592, 5800),
                  expected: Qt.rect(-96, -400, 8192, 5800), toast: false },
                { tag: "a width at the limit may shrink", crop: inside,
                  orig: Qt.rect(-96, -200, 8192, 5400), proposed: Qt.rect(-46, -200, 8092, 5400),
                  expected: Qt.rect(-46, -200, 8092, 5400), toast: false },
                { tag: "both axes at the limit", crop: inside,
                  orig: Qt.rect(0, 0, 8192, 8192), proposed: Qt.rect(-10, -20, 8300, 8400),
                  expected: Qt.rect(0, 0, 8192, 8192), toast: true },
                { tag: "ratio 16:9 past the limit, centred", crop: inside, ratio: 16 / 9,
                  orig: Qt.rect(0, 0, 8000, 4500), proposed: Qt.rect(-300, -169, 8600, 4838),
                  expected: Qt.rect(-96, -54, 8192, 4608), toast: false },
                { tag: "the limit wins over the crop", crop: Qt.rect(0, 0, 9000, 100),
                  orig: Qt.rect(0, 0, 9000, 100), proposed: Qt.rect(0, 0, 9000, 100),
                  expected: Qt.rect(404, 0, 8192, 100), toast: false }
            ]
        }

        function test_backgroundConstraints(data) {
            const host = limitedHost(data.crop)
            if (data.ratio)
                EditorSession.aspectRatio = data.ratio
            const result = host.overlay._applyBackgroundConstraints(data.orig, data.proposed)
            compareRect(result, data.expected)
            compare(toasts.count, data.toast ? 1 : 0)
        }

        function test_effectiveRectConversions_data() {
            return [
                { tag: "there and back", rect: Qt.rect(100, 100, 400, 300), there: Qt.rect(100, 44, 400, 356),
                  back: Qt.rect(100, 100, 400, 300) },
                { tag: "zero height", rect: Qt.rect(5, 5, 10, 0), there: Qt.rect(5, -51, 10, 56),
                  back: Qt.rect(5, 5, 10, 0) },
                { tag: "negative height comes back as 0", rect: Qt.rect(5, 5, 10, -8), there: Qt.rect(5, -51, 10, 48),
                  back: Qt.rect(5, 5, 10, 0) }
            ]
        }

        function test_effectiveRectConversions(data) {
            const overlay = limitedHost(Qt.rect(0, 0, 10, 10), 56).overlay
            const there = overlay._toEffectiveRect(data.rect)
            compareRect(there, data.there)
            compareRect(overlay._fromEffectiveRect(there), data.back)
        }

        function test_fromTheEffectiveRect_data() {
            return [
                { tag: "below the strip", chrome: 56, rect: Qt.rect(0, 0, 20, 40), expected: Qt.rect(0, 56, 20, 0),
                  back: Qt.rect(0, 0, 20, 56) },
                { tag: "no strip", chrome: 0, rect: Qt.rect(3, 4, 20, 40), expected: Qt.rect(3, 4, 20, 40),
                  back: Qt.rect(3, 4, 20, 40) }
            ]
        }

        function test_fromTheEffectiveRect(data) {
            const overlay = limitedHost(Qt.rect(0, 0, 10, 10), data.chrome).overlay
            const crop = overlay._fromEffectiveRect(data.rect)
            compareRect(crop, data.expected)
            compareRect(overlay._toEffectiveRect(crop), data.back)
        }

        function test_aspectOfACropResize_data() {
            return [
                { tag: "east, 1:1", handle: handles.East, ratio: 1, chrome: 0, orig: Qt.rect(100, 100, 400, 300),
                  proposed: Qt.rect(100, 100, 500, 300), expected: Qt.rect(100, 0, 500, 500) },
                { tag: "east, 1:1 with the strip", handle: handles.East, ratio: 1, chrome: 56,
                  orig: Qt.rect(100, 100, 400, 300), proposed: Qt.rect(100, 100, 500, 300),
                  expected: Qt.rect(100, 28, 500, 444) },
                { tag: "west keeps the vertical centre", handle: handles.West, ratio: 2, chrome: 0,
                  orig: Qt.rect(100, 100, 400, 200), proposed: Qt.rect(0, 100, 500, 200),
                  expected: Qt.rect(0, 75, 500, 250) },
                { tag: "south keeps the horizontal centre", handle: handles.South, ratio: 2, chrome: 0,
                  orig: Qt.rect(100, 100, 400, 200), proposed: Qt.rect(100, 100, 400, 300),
                  expected: Qt.rect(0, 100, 600, 300) },
                { tag: "north-west, 16:9", handle: handles.NorthWest, ratio: 16 / 9, chrome: 0,
                  orig: Qt.rect(0, 0, 1600, 900), proposed: Qt.rect(-400, -100, 2000, 1000),
                  expected: Qt.rect(-400, -225, 2000, 1125) },
                { tag: "north-west, taller", handle: handles.NorthWest, ratio: 2, chrome: 0,
                  orig: Qt.rect(0, 0, 400, 200), proposed: Qt.rect(0, -100, 400, 300),
                  expected: Qt.rect(-200, -100, 600, 300) },
                { tag: "south-east, 16:9 taller", handle: handles.SouthEast, ratio: 16 / 9, chrome: 0,
                  orig: Qt.rect(0, 0, 1600, 900), proposed: Qt.rect(0, 0, 1600, 1200),
                  expected: Qt.rect(0, 0, 1200 * 16 / 9, 1200) },
                { tag: "south-east at the ratio", handle: handles.SouthEast, ratio: 2, chrome: 0,
                  orig: Qt.rect(0, 0, 400, 200), proposed: Qt.rect(0, 0, 500, 250),
                  expected: Qt.rect(0, 0, 500, 250) },
                { tag: "north-east, wider", handle: handles.NorthEast, ratio: 1, chrome: 0,
                  orig: Qt.rect(0, 0, 100, 100), proposed: Qt.rect(0, 0, 200, 100),
                  expected: Qt.rect(0, -100, 200, 200) },
                { tag: "south-west, taller", handle: handles.SouthWest, ratio: 1, chrome: 0,
                  orig: Qt.rect(0, 0, 100, 100), proposed: Qt.rect(0, 0, 100, 200),
                  expected: Qt.rect(-100, 0, 200, 200) },
                { tag: "zero height counts as wider", handle: handles.SouthEast, ratio: 2, chrome: 0,
                  orig: Qt.rect(0, 0, 100, 100), proposed: Qt.rect(0, 0, 50, 0), expected: Qt.rect(0, 0, 50, 25) },
                { tag: "zero by zero keeps no width", handle: handles.SouthEast, ratio: 2, chrome: 0,
                  orig: Qt.rect(0, 0, 100, 100), proposed: Qt.rect(0, 0, 0, 0), expected: Qt.rect(0, 0, 0, 0) },
                { tag: "a move is left alone", handle: -1, ratio: 2, chrome: 0,
                  orig: Qt.rect(0, 0, 100, 100), proposed: Qt.rect(10, 10, 100, 100),
                  expected: Qt.rect(10, 10, 100, 100) },
                { tag: "floating is left alone", handle: handles.Floating, ratio: 2, chrome: 0,
                  orig: Qt.rect(0, 0, 100, 100), proposed: Qt.rect(10, 10, 120, 100),
                  expected: Qt.rect(10, 10, 120, 100) }
            ]
        }

        function test_aspectOfACropResize(data) {
            const overlay = limitedHost(Qt.rect(0, 0, 10, 10), data.chrome).overlay
            const orig = Qt.rect(data.orig.x, data.orig.y, data.orig.width, data.orig.height)
            const proposed = Qt.rect(data.proposed.x, data.proposed.y, data.proposed.width, data.proposed.height)
            compareRect(overlay._constrainCropToAspect(orig, proposed, data.handle, data.ratio), data.expected)
            compare(orig, data.orig, "the arguments stay as they were")
            compare(proposed, data.proposed, "the arguments stay as they were")
        }

        function test_sizeLimitToast() {
            const overlay = pinnedHost(Qt.rect(0, 0, 100, 100)).overlay
            EditorSession.viewport.devicePixelRatio = 3
            compare(overlay.maxWidth, 5461)
            overlay._showMaxSizeToast()
            compare(toasts.count, 1)
            compare(Array.from(toasts.signalArguments[0]),
                    ["Size Limit", "Cannot exceed 5461 pixels on width or height",
                     EditorTypes.ToastState.Warning, 3000, "maxArtboardSize"])
            verify(overlay._maxSizeToastShown)
            overlay._showMaxSizeToast()
            compare(toasts.count, 1, "once until a handle press clears the flag")
            overlay._maxSizeToastShown = false
            overlay._showMaxSizeToast()
            compare(toasts.count, 2)
        }
    }
}
