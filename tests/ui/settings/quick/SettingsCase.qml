import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.platform
import com.orvendale.components

// A test case around one settings window made from the shell's file, on an emptied store, removed after
// each test with the recorders cleared.
UiTestCase {
    id: settingsCase

    property var settings: null

    function createSettings(properties) {
        const component = Qt.createComponent("qrc:/qt/qml/com/orvendale/components/ui/Settings.qml")
        verify(component.status === Component.Ready, component.errorString())
        settings = component.createObject(null, properties ?? {})
        verify(settings !== null)
        return settings
    }

    // A named item of the window's content or of its overlay (dialogs).
    function item(name) {
        let found = findChild(settings.contentItem, name)
        if (found === null)
            found = findChild(settings.contentItem.parent, name)
        verify(found !== null, "no item " + name)
        return found
    }

    // Waits until the shown page has laid out and the window has taken its height.
    function settleHeight(tabId) {
        waitForItemPolished(findChild(page(tabId).item, "settingsTabColumn"))
        tryVerify(() => !settings._heightAnimating && settings.height === Math.trunc(settings._fixedHeight), 30000)
    }

    function page(tabId) {
        return item(tabId + "Page")
    }

    function eventNames() {
        return analytics.events.map(event => event.name)
    }

    // What a case adds before and after each of its tests.
    function setUp() {}
    function tearDown() {}

    function init() {
        fixture.clearStore()
        fixture.setOcrAvailable(false)
        fixture.setDebugBuild(false)
        fixture.useNullBackends(false)
        fixture.scriptPermissions(true, true)
        fixture.reportScreenRecordingRestored()
        wait(0)
        Theme.uiScale = 1.0
        PlatformStyle.os = "windows"
        setUp()
    }

    function cleanup() {
        tearDown()
        if (settings) {
            settings.visible = false
            settings.destroy()
            settings = null
            wait(0)
        }
        fixture.registerSettings(null)
        fixture.releaseAnimationClock()
        EditorSession.currentDocument = null
        session.release()
        analytics.clear()
        Theme.uiScale = 1.0
        PlatformStyle.os = "windows"
    }

    function screenNamed(name) {
        const found = Array.from(Qt.application.screens).find(screen => screen.name === name)
        verify(found !== undefined, "no screen " + name)
        return found
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }

    function createSpy(target, signalName) {
        return createTemporaryObject(spyComponent, settingsCase, { target: target, signalName: signalName })
    }
}
