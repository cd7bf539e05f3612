import QtQuick
import QtQuick.Window
import QtTest
import com.orvendale.components

// The window as the shell loads it: its tabs and the page each tab id shows, pages built once and kept,
// the permission refresh, and its size on screens of several shapes.
SettingsCase {
    id: windowCase
    name: "SettingsWindow"

    // Takes the activation away from the settings window.
    Window {
        id: otherWindow
        width: 100
        height: 100
    }

    readonly property var allLabels: ["General", "Shortcuts", "Appearance", "Captures", "OCR", "About", "Help", "Debug"]

    function cell(tabId) {
        return findChild(item("settingsTabBar"), "tab_" + tabId)
    }

    function highlightedCells() {
        return settings.tabModel.map(entry => entry.id).filter(id => cell(id).selected)
    }

    function builtPages() {
        const ids = ["general", "shortcuts", "appearance", "permissions", "about", "debug", "captures", "ocr", "help"]
        return ids.filter(id => page(id).item !== null)
    }

    function showOn(screenName) {
        const screen = screenNamed(screenName)
        settings.screen = screen
        settings.x = screen.virtualX
        settings.y = screen.virtualY
        settings.visible = true
        tryVerify(() => settings._heightAnimEnabled)
    }

    function test_tabsFollowRecognitionAndTheBuild_data() {
        return [
            { tag: "release without OCR", ocr: false, debug: false, without: ["OCR", "Debug"] },
            { tag: "release with OCR", ocr: true, debug: false, without: ["Debug"] },
            { tag: "debug without OCR", ocr: false, debug: true, without: ["OCR"] },
            { tag: "debug with OCR", ocr: true, debug: true, without: [] }
        ]
    }

    function test_tabsFollowRecognitionAndTheBuild(data) {
        fixture.setOcrAvailable(data.ocr)
        fixture.setDebugBuild(data.debug)
        createSettings()
        const expected = allLabels.filter(label => data.without.indexOf(label) < 0)
        compare(settings.tabModel.map(entry => entry.label), expected)
        for (const entry of settings.tabModel) {
            const pictures = [findChild(cell(entry.id), "tabPicture"), findChild(cell(entry.id), "tabPictureSelected")]
            for (const picture of pictures)
                tryCompare(picture, "status", Image.Ready, 5000, entry.id + " " + picture.source)
            compare(findChild(cell(entry.id), "tabLabel").text, entry.label)
        }
        if (data.debug) {
            const debug = settings.tabModel.find(entry => entry.id === "debug")
            verify(String(debug.icon).endsWith("/icons/settings/general.webp"), debug.icon)
            verify(String(debug.iconSelected).endsWith("/icons/settings/general_selected.webp"), debug.iconSelected)
        }
    }

    // The unused permissions pair ships with the others.
    function test_permissionsArtworkLoads() {
        const picture = createTemporaryQmlObject("import QtQuick; Image {}", windowCase)
        for (const name of ["permissions", "permissions_selected"]) {
            picture.source = "qrc:/qt/qml/com/orvendale/components/icons/settings/" + name + ".webp"
            compare(picture.status, Image.Ready, name)
            verify(picture.sourceSize.width >= 126 && picture.sourceSize.width === picture.sourceSize.height)
        }
    }

    function test_tabIdPicksThePage_data() {
        return [
            { tag: "about", tabId: "about", page: "about", highlighted: ["about"] },
            { tag: "permissions", tabId: "permissions", page: "permissions", highlighted: [] },
            { tag: "ocr unavailable", tabId: "ocr", page: "ocr", highlighted: [] },
            { tag: "debug in a release build", tabId: "debug", page: "debug", highlighted: [] },
            { tag: "unknown", tabId: "nonsense", page: "general", highlighted: [] }
        ]
    }

    function test_tabIdPicksThePage(data) {
        createSettings({ currentTabId: data.tabId })
        const stack = item("settingsPageStack")
        compare(stack.children[stack.currentIndex], page(data.page))
        verify(page(data.page).item !== null)
        compare(highlightedCells(), data.highlighted)
    }

    function test_theWindowManagerOpensAPageAndReopensTheLast() {
        fixture.registerSettings(createSettings())
        fixture.showSettingsAtTab("about")
        verify(settings.visible)
        compare(settings.currentTabId, "about")
        compare(builtPages(), ["general", "about"])
        mouseClick(cell("help"))
        compare(settings.currentTabId, "help")
        settings.visible = false
        fixture.showSettings()
        verify(settings.visible)
        compare(settings.currentTabId, "help")
        compare(highlightedCells(), ["help"])
    }

    function test_aTapMovesTheFocusToTheStripBeforeThePageChanges() {
        createSettings()
        showOn("wide")
        const field = findChild(page("general").item, "numberField")
        field.forceActiveFocus()
        verify(field.activeFocus)
        let focusWhenSwitched = null
        settings.currentTabIdChanged.connect(() => focusWhenSwitched = {
            field: field.activeFocus, strip: item("settingsTabBar").activeFocus })
        mouseClick(cell("shortcuts"))
        compare(settings.currentTabId, "shortcuts")
        compare(focusWhenSwitched, { field: false, strip: true })
    }

    function test_permissionsAreRefreshedOnCreationAndEveryActivation() {
        const refreshes = createSpy(fixture.platform(), "permissionsChanged")
        const other = otherWindow
        createSettings()
        compare(refreshes.count, 1)
        settings.visible = true
        settings.requestActivate()
        tryVerify(() => settings.active)
        compare(refreshes.count, 2)
        other.visible = true
        other.requestActivate()
        tryVerify(() => !settings.active)
        compare(refreshes.count, 2)
        settings.requestActivate()
        tryVerify(() => settings.active)
        compare(refreshes.count, 3)
        other.visible = false
    }

    function test_pagesAreBuiltOnceAndKeepTheirState() {
        createSettings()
        compare(builtPages(), ["general"])
        showOn("low")
        const general = page("general")
        const scroll = findChild(general.item, "settingsTabScrollView")
        verify(scroll._overflows)
        scroll.contentItem.contentY = 30
        const field = findChild(general.item, "numberField")
        field.forceActiveFocus()
        field.selectAll()
        keyClick(Qt.Key_4)
        keyClick(Qt.Key_2)
        const generalBuilds = createSpy(general, "loaded")
        const shortcutsBuilds = createSpy(page("shortcuts"), "loaded")

        mouseClick(cell("shortcuts"))
        mouseClick(cell("general"))
        compare(generalBuilds.count, 0)
        compare(shortcutsBuilds.count, 1)
        compare(builtPages(), ["general", "shortcuts"])
        compare(scroll.contentItem.contentY, 30)
        compare(field.text, "42")

        settings.visible = false
        settings.visible = true
        compare(generalBuilds.count + shortcutsBuilds.count, 1)
        compare(builtPages(), ["general", "shortcuts"])
    }

    function test_sizeFollowsTheScreen_data() {
        return [
            { tag: "1920x1040", screen: "wide", scale: 1, width: 820, minWidth: 820, maxWidth: 1888, maxHeight: 920 },
            { tag: "1920x700", screen: "short", scale: 1, width: 820, minWidth: 820, maxWidth: 1888, maxHeight: 614 },
            { tag: "600x900", screen: "narrow", scale: 1, width: 568, minWidth: 568, maxWidth: 568, maxHeight: 794 },
            { tag: "1920x1040 at 1.5", screen: "wide", scale: 1.5, width: 1230, minWidth: 1230, maxWidth: 1872, maxHeight: 912 }
        ]
    }

    function test_sizeFollowsTheScreen(data) {
        Theme.uiScale = data.scale
        createSettings()
        settings.screen = screenNamed(data.screen)
        compare(settings._availableGeometry, WindowGeometry.availableGeometry(settings))
        compare(settings.width, data.width)
        compare(settings.minimumWidth, data.minWidth)
        compare(settings.maximumWidth, data.maxWidth)
        compare(settings._maxHeight, data.maxHeight)
        compare(settings.height, Math.trunc(Math.min(settings._maxHeight, settings._idealHeight)))
        compare(settings.minimumHeight, settings.height)
        compare(settings.maximumHeight, settings.height)
    }

    function test_withoutAScreenEveryLimitIsAtLeastOne() {
        createSettings()
        settings._availableGeometry = Qt.rect(0, 0, 0, 0)
        compare(settings._maxHeight, 1)
        compare(settings.minimumWidth, 1)
        compare(settings.maximumWidth, 1)
        compare(settings.height, 1)
        compare(Math.min(settings.minimumHeight, settings.maximumHeight), 1)
    }

    function test_aTallPageScrollsInAWindowOfTheMaximumHeight() {
        createSettings()
        settings.screen = screenNamed("low")
        compare(settings._maxHeight, 344)
        verify(settings._idealHeight > 344)
        compare(settings.height, 344)
        compare(settings.minimumHeight, 344)
        compare(settings.maximumHeight, 344)
        verify(findChild(page("general").item, "settingsTabScrollView")._overflows)
    }

    function test_withoutItsPageTheWindowIsIdeallySixHundredHigh() {
        createSettings()
        settings.screen = screenNamed("wide")
        page("general").sourceComponent = null
        compare(settings._idealHeight, 600)
        compare(settings.height, 600)
    }

    function test_theFirstSizingIsNotAnimated() {
        createSettings({ currentTabId: "shortcuts" })
        verify(!settings._heightAnimating)
        compare(settings.height, Math.trunc(settings._fixedHeight))
        compare(settings.minimumHeight, settings.height)
    }

    function test_aTallerPageAnimatesTheHeight() {
        createSettings({ currentTabId: "help" })
        showOn("wide")
        const start = settings.height
        const samples = []
        const onHeight = () => samples.push({ height: settings.height, min: settings.minimumHeight,
                                              max: settings.maximumHeight, animating: settings._heightAnimating })
        settings.heightChanged.connect(onHeight)
        const began = Date.now()
        mouseClick(cell("shortcuts"))
        tryVerify(() => !settings._heightAnimating, 2000)
        const elapsed = Date.now() - began
        settings.heightChanged.disconnect(onHeight)

        const end = Math.trunc(settings._fixedHeight)
        verify(end > start + 100, "from " + start + " to " + end)
        const between = samples.filter(sample => sample.height > start && sample.height < end)
        verify(between.length >= 3, JSON.stringify(samples))
        for (const sample of between)
            compare([sample.animating, sample.min, sample.max], [true, 0, settings._maxHeight])
        verify(elapsed >= 150, elapsed)
        compare([settings.height, settings.minimumHeight, settings.maximumHeight], [end, end, end])
    }
}
