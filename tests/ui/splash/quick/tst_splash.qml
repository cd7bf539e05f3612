import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.platform
import com.orvendale.components

// The splash: its size on each screen, the mark and the plaque at the design size, its self-dismissal,
// clicks and replays, and the loading bars, with time on the stepping clock.
Item {
    id: root

    Component {
        id: splashComponent

        Splash {}
    }

    SignalSpy {
        id: dismissedSpy
        signalName: "dismissed"
    }

    UiTestCase {
        name: "Splash"
        when: windowShown

        function cleanup(): void {
            probe.releaseAnimationClock()
            dismissedSpy.clear()
        }

        function named(item: Item, name: string): Item {
            if (item.objectName === name)
                return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = named(item.children[i], name)
                if (found)
                    return found
            }
            return null
        }

        function makeSplash(properties: var): var {
            const splash = createTemporaryObject(splashComponent, root, properties)
            verify(splash !== null)
            dismissedSpy.target = splash
            return splash
        }

        // Shown on the held clock, which then reads 0 for the splash's timer and animations, and drawn once:
        // a click on a window that is not on screen yet is lost.
        function showOnClock(splash: var): Item {
            probe.holdAnimationClock()
            splash.showCentered()
            waitForRendering(splash.contentItem)
            return named(splash.contentItem, "splashContent")
        }

        function loadingBars(splash: var): var {
            return [0, 1, 2].map(i => named(splash.contentItem, "loadingBar" + i))
        }

        function fuzzy(actual: real, expected: real, tolerance: real, what: string): void {
            verify(Math.abs(actual - expected) <= tolerance,
                   what + ": " + actual + " is not within " + tolerance + " of " + expected)
        }

        function test_placement_data() {
            return [
                { tag: "1280 x 800", screen: [1280, 800, 0, 0], expected: [369, 220, 542, 360] },
                { tag: "1440 x 900", screen: [1440, 900, 0, 0], expected: [415, 248, 610, 405] },
                { tag: "1920 x 1080", screen: [1920, 1080, 0, 0], expected: [594, 297, 732, 486] },
                { tag: "2560 x 1440", screen: [2560, 1440, 0, 0], expected: [792, 396, 976, 648] },
                { tag: "2276 x 1512, the design size", screen: [2276, 1512, 0, 0],
                  expected: [626, 416, 1024, 680] },
                { tag: "3840 x 2160, never larger", screen: [3840, 2160, 0, 0],
                  expected: [1408, 740, 1024, 680] },
                { tag: "a screen right of and below the primary", screen: [1280, 800, 1920, 200],
                  expected: [2289, 420, 542, 360] }
            ]
        }

        function test_placement(data) {
            const splash = makeSplash({})
            const area = splash.placement(data.screen[0], data.screen[1], data.screen[2], data.screen[3])
            compare([area.x, area.y, area.width, area.height], data.expected)
        }

        // The artwork covers the card as a centred crop, in texture coordinates.
        function test_croppedArtwork_data() {
            return [
                { tag: "the design size, a little wider than the art", art: [2016, 1344], card: [1024, 680],
                  expected: [0, 0.00195, 1, 0.99609] },
                { tag: "a taller card", art: [2016, 1344], card: [500, 500], expected: [0.16667, 0, 0.66667, 1] },
                { tag: "the art's own shape", art: [300, 200], card: [600, 400], expected: [0, 0, 1, 1] },
                { tag: "no art yet", art: [0, 0], card: [1024, 680], expected: [0, 0, 1, 1] }
            ]
        }

        function test_croppedArtwork(data) {
            const splash = makeSplash({})
            const crop = splash._croppedArtwork(data.art[0], data.art[1], data.card[0], data.card[1])
            const actual = [crop.x, crop.y, crop.width, crop.height]
            for (let i = 0; i < 4; ++i)
                fuzzy(actual[i], data.expected[i], 1e-4, ["x", "y", "width", "height"][i])
        }

        // The Xvfb screen is 1920 x 1080: the splash takes its 0.45, in plain pixels.
        function test_showCenteredPlacesOnTheFirstScreen() {
            const splash = makeSplash({})
            compare(Qt.application.screens[0].width, 1920)
            splash.showCentered()
            compare([splash.x, splash.y, splash.width, splash.height], [594, 297, 732, 486])
            verify(splash.visible)
        }

        function test_markAndPlaqueAtTheDesignSize() {
            const splash = makeSplash({})
            splash.visible = true
            compare([splash.width, splash.height], [1024, 680])
            const mark = named(splash.contentItem, "houseMark")
            fuzzy(mark.width, 161.8, 0.05, "mark width")
            fuzzy(mark.height, 63.4, 0.05, "mark height")
            fuzzy(mark.x, 38.9, 0.05, "mark left")
            fuzzy(680 - mark.y - mark.height, 37.4, 0.05, "mark bottom")

            const plaque = named(splash.contentItem, "plaque")
            compare(plaque.x + plaque.width, 1024)
            fuzzy(680 - plaque.y - plaque.height, 23.8, 0.05, "plaque bottom")
            const lockup = named(splash.contentItem, "lockup")
            tryCompare(lockup, "status", Loader.Ready)
            fuzzy(lockup.width, 187.8, 0.05, "lockup width")
            compare(lockup.item.color, Qt.color("#FFFFFF"))

            const version = named(splash.contentItem, "version")
            compare(version.text, SettingsManager.displayVersion)
            verify(/^v\d+\.\d+\.\d+.* \(build \d+\)$/.test(version.text), version.text)
            compare(version.font.family, Theme.interFont.name)
            compare(version.font.weight, Font.DemiBold)
            compare(version.font.pixelSize, 14)
            compare(version.color, Qt.color("#FFFFFF"))

            // A longer version widens the plaque instead of running into its leaning edge.
            const narrow = plaque.width
            version.text = "v1.3.3-dev.20261229+g8eb60fc (build 1875)"
            verify(plaque.width > narrow)
            compare(plaque.x + plaque.width, 1024)
            const left = version.mapToItem(plaque, 0, 0).x
            verify(left >= plaque.slant + 18 - 0.5, "the version starts at " + left + " under the lean")
        }

        function test_loadingBarsStayClearOfTheMark_data() {
            return [
                { tag: "the design size", size: [1024, 680], bars: [32, 646] },
                { tag: "a 1920 x 1080 screen", size: [732, 486], bars: [23, 462] },
                { tag: "a 1280 x 800 screen", size: [542, 360], bars: [17, 342] }
            ]
        }

        function test_loadingBarsStayClearOfTheMark(data) {
            const splash = makeSplash({})
            splash.width = data.size[0]
            splash.height = data.size[1]
            splash.visible = true
            const mark = named(splash.contentItem, "houseMark")
            const row = named(splash.contentItem, "loadingBars")
            // The content takes the window's new size once the window has laid it out.
            tryCompare(row, "y", data.bars[1])
            compare(row.x, data.bars[0])
            verify(row.y >= mark.y + mark.height,
                   "the bars' top " + row.y + " is above the mark's bottom " + (mark.y + mark.height))
        }

        function test_artworkMaskAndBorderOnScreen() {
            const splash = makeSplash({})
            compare(splash.contentItem.GraphicsInfo.api, GraphicsInfo.OpenGL, "the rounded artwork draws only with OpenGL")
            splash.visible = true
            const artwork = named(splash.contentItem, "backgroundImage")
            tryCompare(artwork, "status", Image.Ready)
            compare([artwork.implicitWidth, artwork.implicitHeight], [2016, 1344])
            waitForRendering(splash.contentItem)
            const image = grabImage(splash.contentItem)
            // The corner lies outside the rounded card: nothing is drawn there, not even the border, which runs
            // along the edges and into the plaque.
            const corner = image.pixel(0, 0)
            verify(corner.a === 0 || corner.r + corner.g + corner.b < 0.05, "corner " + corner)
            verify(Qt.colorEqual(image.pixel(2, 340), "#fd8f56"), "border " + image.pixel(2, 340))
            const plaque = named(splash.contentItem, "plaque")
            const inPlaque = image.pixel(1010, Math.round(plaque.y + plaque.height / 2))
            verify(Qt.colorEqual(inPlaque, "#fd8f56"), "plaque " + inPlaque)
            // The artwork shows, not the plain colour behind it.
            verify(!Qt.colorEqual(image.pixel(512, 200), "#c8c3b8"), "artwork " + image.pixel(512, 200))
        }

        // Half faded, the card is one picture: the artwork does not show through the plaque.
        function test_fadesAsOnePicture() {
            const splash = makeSplash({})
            splash.visible = true
            const content = named(splash.contentItem, "splashContent")
            tryCompare(splash, "_firstFrameShown", true)
            content.opacity = 0.5
            waitForRendering(splash.contentItem)
            const image = grabImage(splash.contentItem)
            const plaque = named(splash.contentItem, "plaque")
            const inPlaque = image.pixel(1010, Math.round(plaque.y + plaque.height / 2))
            // The grab is over black: half the plaque's colour, with nothing of the artwork's.
            const plaqueColour = Qt.color("#fd8f56")
            fuzzy(inPlaque.r, plaqueColour.r / 2, 0.02, "red")
            fuzzy(inPlaque.g, plaqueColour.g / 2, 0.02, "green")
            fuzzy(inPlaque.b, plaqueColour.b / 2, 0.02, "blue")
        }

        function test_fadesAtTheLaterOfReadyAndTheMinimumTime_data() {
            return [
                { tag: "ready after 1 s: the minimum time", readyAt: 1000 },
                { tag: "ready after 6 s: at once", readyAt: 6000 }
            ]
        }

        function test_fadesAtTheLaterOfReadyAndTheMinimumTime(data) {
            const splash = makeSplash({})
            const content = showOnClock(splash)
            const fadeAt = Math.max(data.readyAt, 4000)
            const readyEarly = data.readyAt < fadeAt
            probe.stepAnimationClock(readyEarly ? data.readyAt : fadeAt - 60)
            if (readyEarly) {
                splash.ready = true
                probe.stepAnimationClock(fadeAt - 60 - data.readyAt)
            }
            compare(content.opacity, 1.0)
            verify(splash.animating)
            probe.stepAnimationClock(60)
            splash.ready = true
            probe.stepAnimationClock(100)
            verify(content.opacity > 0 && content.opacity < 1, "fading: " + content.opacity)
            verify(!splash.animating)
            compare(dismissedSpy.count, 0)
            probe.stepAnimationClock(200)
            compare(dismissedSpy.count, 1)
            verify(!splash.visible)
        }

        function test_aClickFadesAtOnceAndOnlyOnce() {
            const splash = makeSplash({})
            const content = showOnClock(splash)
            probe.stepAnimationClock(300)
            mouseClick(splash.contentItem, 100, 100)
            probe.stepAnimationClock(100)
            fuzzy(content.opacity, 0.5, 0.1, "half way through the fade")
            mouseClick(splash.contentItem, 100, 100)
            probe.stepAnimationClock(150)
            compare(dismissedSpy.count, 1)
            verify(!splash.visible)
            // Neither a late click nor the minimum time dismisses a hidden splash again.
            splash.dismiss()
            splash.ready = true
            probe.stepAnimationClock(4000)
            compare(dismissedSpy.count, 1)
        }

        function test_aReplayStaysUntilClicked() {
            const splash = makeSplash({ autoDismiss: false, ready: false })
            const content = showOnClock(splash)
            probe.stepAnimationClock(9000)
            verify(splash.visible)
            compare(content.opacity, 1.0)
            compare(dismissedSpy.count, 0)
            mouseClick(splash.contentItem, 300, 200)
            probe.stepAnimationClock(250)
            compare(dismissedSpy.count, 1)
            verify(!splash.visible)
        }

        // Hidden a while (for a capture): the start-up splash still goes at its time, at once as there is
        // nothing to fade, and only once; a replay waits, hidden, for its click once shown again.
        function test_aHiddenSplashKeepsItsDismissal_data() {
            return [
                { tag: "start-up splash", autoDismiss: true },
                { tag: "replay", autoDismiss: false }
            ]
        }

        function test_aHiddenSplashKeepsItsDismissal(data) {
            const splash = makeSplash({ autoDismiss: data.autoDismiss, ready: true })
            showOnClock(splash)
            probe.stepAnimationClock(1000)
            splash.visible = false
            probe.stepAnimationClock(3020)
            compare(dismissedSpy.count, data.autoDismiss ? 1 : 0)
            verify(!splash.visible)
            if (data.autoDismiss) {
                splash.dismiss()
                probe.stepAnimationClock(4000)
                compare(dismissedSpy.count, 1)
                return
            }
            probe.stepAnimationClock(6000)
            compare(dismissedSpy.count, 0)
            splash.visible = true
            waitForRendering(splash.contentItem)
            mouseClick(splash.contentItem, 300, 200)
            probe.stepAnimationClock(250)
            compare(dismissedSpy.count, 1)
            verify(!splash.visible)
        }

        function test_aReplayDuringTheFadeKeepsTheSplash() {
            const splash = makeSplash({ autoDismiss: false })
            const content = showOnClock(splash)
            probe.stepAnimationClock(200)
            splash.dismiss()
            probe.stepAnimationClock(100)
            verify(content.opacity < 1)
            splash.showCentered()
            compare(content.opacity, 1.0)
            probe.stepAnimationClock(1000)
            verify(splash.visible)
            compare(content.opacity, 1.0)
            verify(splash.animating)
            compare(dismissedSpy.count, 0)
        }

        // Each bar fades from 0.3 to 1.0 and back in 600 ms of an 1100 ms cycle, 250 ms after the one before:
        // the times of their peaks, sampled every 10 ms, show it.
        function test_loadingBarsPulseInTurn() {
            const splash = makeSplash({ autoDismiss: false })
            showOnClock(splash)
            const bars = loadingBars(splash)
            const series = [[], [], []]
            for (let t = 0; t < 2400; t += 10) {
                probe.stepAnimationClock(10)
                bars.forEach((bar, i) => series[i].push(bar.opacity))
            }
            const peaks = series.map(values => values.reduce((found, value, k) =>
                k > 0 && k < values.length - 1 && value > 0.9 && value > values[k - 1] && value >= values[k + 1]
                    ? found.concat([(k + 1) * 10]) : found, []))
            for (let i = 0; i < 3; ++i) {
                compare(peaks[i].length, 2, "bar " + i + " peaks at " + peaks[i])
                fuzzy(peaks[i][1] - peaks[i][0], 1100, 20, "bar " + i + "'s cycle")
                fuzzy(Math.min(...series[i]), 0.3, 0.01, "bar " + i + "'s lowest")
                fuzzy(Math.max(...series[i]), 1.0, 0.04, "bar " + i + "'s highest")
            }
            fuzzy(peaks[0][0], 300, 40, "the first bar's fade in")
            fuzzy(peaks[1][0] - peaks[0][0], 250, 20, "the second bar after the first")
            fuzzy(peaks[2][0] - peaks[1][0], 250, 20, "the third bar after the second")
        }

        function test_loadingBarsStopWhereTheyAre() {
            const splash = makeSplash({ autoDismiss: false })
            showOnClock(splash)
            const bars = loadingBars(splash)
            for (let i = 0; i < 3; ++i) {
                const bar = bars[i]
                verify(bar.width >= 1 && bar.width <= 3, "bar " + i + " is " + bar.width + " px wide")
                compare(bar.height, 8)
            }
            probe.stepAnimationClock(400)
            splash.dismiss()
            const held = bars.map(bar => bar.opacity)
            probe.stepAnimationClock(150)
            compare(bars.map(bar => bar.opacity), held)
        }
    }
}
