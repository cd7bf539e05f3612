import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The settings tab bar's selection, hover, picture cross-fade, reload addresses and steady widths, and
// the divider rule's two lines.
Item {
    id: page
    width: 600
    height: 300

    readonly property var tabs: [
        { id: "general", label: "General", icon: pictures + "general.png", iconSelected: pictures + "general_selected.png" },
        { id: "appearance", label: "Appearance", icon: pictures + "captures.png", iconSelected: pictures + "captures_selected.png" },
        { id: "about", label: "About", icon: pictures + "about.png" }
    ]

    Component {
        id: barComponent
        ThemedTabBar {
            model: page.tabs
            currentId: "general"
        }
    }

    Component {
        id: ruleComponent
        Rectangle {
            property alias rule: rule
            width: 40
            height: 20
            color: "#ffffff"

            ThemedHRule {
                id: rule
                y: 5
                width: parent.width
                height: 10
                topColor: "#ff0000"
                bottomColor: "#0000ff"
            }
        }
    }

    SignalSpy {
        id: selectedSpy
        signalName: "tabSelected"
    }

    UiTestCase {
        name: "ThemedTabBar"
        when: windowShown

        function init() {
            mouseMove(page, 599, 299)
            selectedSpy.clear()
        }

        function create(properties) {
            const bar = createTemporaryObject(barComponent, page, properties)
            verify(bar)
            selectedSpy.target = bar
            return bar
        }

        function cell(bar, id) {
            const found = findChild(bar, "tab_" + id)
            verify(found, id)
            return found
        }

        function part(bar, id, name) {
            return findChild(cell(bar, id), name)
        }

        function test_widthDoesNotChangeWithBold_data() {
            return page.tabs.map(tab => ({ tag: tab.id, id: tab.id }))
        }

        function test_widthDoesNotChangeWithBold(data) {
            const bar = create({ currentId: "" })
            const label = part(bar, data.id, "tabLabel")
            const regularWidth = label.implicitWidth
            const cellWidth = cell(bar, data.id).width
            const barWidth = bar.implicitWidth
            bar.currentId = data.id
            verify(label.font.bold)
            verify(label.implicitWidth > regularWidth, "the label is wider in bold")
            compare(cell(bar, data.id).width, cellWidth)
            compare(bar.implicitWidth, barWidth)
        }

        // Rows: the reload counter, then the addresses the two pictures of each tab load.
        function test_pictureAddresses_data() {
            return [
                { tag: "no reload", epoch: 0, suffix: "" },
                { tag: "reload 3", epoch: 3, suffix: "?v=3" }
            ]
        }

        function test_pictureAddresses(data) {
            const bar = create({ iconReloadEpoch: data.epoch })
            for (const tab of page.tabs) {
                const picture = part(bar, tab.id, "tabPicture")
                const selected = part(bar, tab.id, "tabPictureSelected")
                compare(picture.source.toString(), tab.icon + data.suffix)
                compare(selected.source.toString(), tab.iconSelected ? tab.iconSelected + data.suffix : "")
                tryCompare(picture, "status", Image.Ready)
                verify(!picture.cache && !selected.cache, "no image cache")
            }
        }

        function test_selectionCrossFadesThePictures() {
            const bar = create({})
            const oldPicture = part(bar, "general", "tabPictureSelected")
            const newPicture = part(bar, "appearance", "tabPictureSelected")
            compare(oldPicture.opacity, 1)
            compare(newPicture.opacity, 0)
            wait(50)
            const start = Date.now()
            bar.currentId = "appearance"
            verify(part(bar, "appearance", "tabLabel").font.bold)
            verify(!part(bar, "general", "tabLabel").font.bold)
            let crossing = false
            while (newPicture.opacity < 1 || oldPicture.opacity > 0) {
                crossing = crossing || (newPicture.opacity > 0 && newPicture.opacity < 1 && oldPicture.opacity > 0 && oldPicture.opacity < 1)
                verify(Date.now() - start < 2000, "the fade ends")
                wait(5)
            }
            verify(Date.now() - start >= 145, "faded after " + (Date.now() - start) + " ms")
            verify(crossing, "both pictures seen on their way")
            // The pictures below stay opaque throughout.
            compare(part(bar, "general", "tabPicture").opacity, 1)
            compare(part(bar, "appearance", "tabPicture").opacity, 1)
        }

        function test_hoverShowsTheSelectedPictureWithoutBold() {
            const bar = create({})
            const picture = part(bar, "appearance", "tabPictureSelected")
            const label = part(bar, "appearance", "tabLabel")
            verify(Qt.colorEqual(label.color, Theme.colors.foregroundSubtle))
            mouseMove(part(bar, "appearance", "tabPicture"), 30, 30)
            tryCompare(picture, "opacity", 1, 1000)
            tryVerify(() => Qt.colorEqual(label.color, Theme.colors.foreground), 1000)
            verify(!label.font.bold)
            mouseMove(page, 599, 299)
            tryCompare(picture, "opacity", 0, 1000)
            tryVerify(() => Qt.colorEqual(label.color, Theme.colors.foregroundSubtle), 1000)
        }

        function test_tapReportsTheTab_data() {
            return [
                { tag: "another tab", id: "about" },
                { tag: "the selected tab", id: "general" }
            ]
        }

        function test_tapReportsTheTab(data) {
            const bar = create({})
            mouseClick(cell(bar, data.id))
            compare(selectedSpy.count, 1)
            compare(selectedSpy.signalArguments[0][0], data.id)
            compare(bar.currentId, "general", "the consumer moves the selection")
        }

        function test_tabWithoutSelectedPictureShowsItsPicture_data() {
            return [
                { tag: "selected", currentId: "about" },
                { tag: "not selected", currentId: "general" }
            ]
        }

        function test_tabWithoutSelectedPictureShowsItsPicture(data) {
            const bar = create({ currentId: data.currentId })
            verify(part(bar, "about", "tabPicture").visible)
            verify(!part(bar, "about", "tabPictureSelected").visible)
        }

        function test_tabsSitCentredOnAFullWidthBand() {
            const bar = create({ width: 600, height: 140, backgroundColor: "#123456" })
            waitForRendering(bar)
            const first = cell(bar, "general").mapToItem(bar, 0, 0)
            const last = cell(bar, "about")
            const end = last.mapToItem(bar, last.width, last.height)
            // Centring rounds to whole pixels.
            verify(Math.abs(first.x - (600 - end.x)) <= 1, "left margin " + first.x + ", right margin " + (600 - end.x))
            verify(Math.abs(first.y - (140 - end.y)) <= 1, "top margin " + first.y + ", bottom margin " + (140 - end.y))
            const image = grabImage(bar)
            for (const x of [0, 300, 599])
                verify(Qt.colorEqual(image.pixel(x, 2), "#123456"), "band at " + x)
        }

        function test_ruleLinesAtBothEdges() {
            const frame = createTemporaryObject(ruleComponent, page)
            waitForRendering(frame)
            const image = grabImage(frame)
            for (let y = 0; y < 20; ++y) {
                const expected = y === 5 ? "#ff0000" : y === 14 ? "#0000ff" : "#ffffff"
                verify(Qt.colorEqual(image.pixel(20, y), expected), "row " + y + " is " + image.pixel(20, y))
            }
        }

        function test_ruleDefaults() {
            const frame = createTemporaryObject(ruleComponent, page)
            compare(frame.rule.implicitHeight, 2)
            compare(frame.rule.implicitWidth, 0)
            Theme.setUiScale(1.5)
            compare(frame.rule.implicitHeight, 2)
            Theme.setUiScale(1.0)
        }
    }
}
