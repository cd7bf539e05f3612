import QtQuick
import QtQuick.Window
import QtTest
import com.orvendale.platform
import com.orvendale.components
import "../quick"

// The after-capture control against the real store: the implied copy of "Only Copy" and its fade on the
// stepping clock, the stored choice of the box kept through it, taps on the selected segment, a stored mode
// of no segment, the stacked layout and two hosts of one setting.
SettingsCase {
    id: controlCase
    name: "AfterCaptureControl"
    when: windowShown

    Window {
        id: host
        width: 600
        height: 300
        visible: true
    }

    Component {
        id: controlComponent
        AfterCaptureControl {}
    }

    // As wide as a host gives it: the choice has no width of its own.
    function createControl(properties) {
        const control = createTemporaryObject(controlComponent, host.contentItem, Object.assign({ width: 400 }, properties ?? {}))
        verify(control !== null)
        waitForItemPolished(findChild(choice(control), "segmentRow"))
        waitForItemPolished(control)
        return control
    }

    function choice(control) {
        return findChild(control, "afterCaptureModeChoice")
    }

    function box(control) {
        return findChild(control, "afterCaptureCopyBox")
    }

    function segment(control, label) {
        const row = findChild(choice(control), "segmentRow")
        for (const child of Array.from(row.children)) {
            if (child.modelData === label)
                return child
        }
        verify(false, "no segment " + label)
        return null
    }

    function tap(control, label) {
        mouseClick(segment(control, label))
    }

    function toggleBox(control) {
        mouseClick(findChild(box(control), "checkboxBox"))
    }

    function shown(control) {
        return { checked: box(control).checked, enabled: box(control).enabled }
    }

    // Each row starts from a stored extra copy and runs its taps in order; the box's face follows the mode,
    // while the stored copy changes only through the box.
    function test_theBoxShowsTheImpliedCopy_data() {
        return [
            { tag: "only copy, copy off", stored: false, steps: ["Only Copy"],
              shown: { checked: true, enabled: false }, mode: "copy", copy: false },
            { tag: "only copy, copy on", stored: true, steps: ["Only Copy"],
              shown: { checked: true, enabled: false }, mode: "copy", copy: true },
            { tag: "back to preview", stored: false, steps: ["Only Copy", "Preview"],
              shown: { checked: false, enabled: true }, mode: "preview", copy: false },
            { tag: "edit keeps the stored copy", stored: true, steps: ["Only Copy", "Edit"],
              shown: { checked: true, enabled: true }, mode: "edit", copy: true },
            { tag: "toggled off, then only copy", stored: true, steps: ["box", "Only Copy"],
              shown: { checked: true, enabled: false }, mode: "copy", copy: false },
            { tag: "toggled twice, then only copy and back", stored: false, steps: ["box", "box", "Only Copy", "Preview"],
              shown: { checked: false, enabled: true }, mode: "preview", copy: false },
            { tag: "toggled on, only copy and back", stored: false, steps: ["box", "Only Copy", "Edit"],
              shown: { checked: true, enabled: true }, mode: "edit", copy: true }
        ]
    }

    function test_theBoxShowsTheImpliedCopy(data) {
        SettingsManager.afterCaptureCopy = data.stored
        const control = createControl()
        for (const step of data.steps) {
            if (step === "box")
                toggleBox(control)
            else
                tap(control, step)
        }
        compare(shown(control), data.shown)
        compare(SettingsManager.afterCaptureMode, data.mode)
        compare(SettingsManager.afterCaptureCopy, data.copy)
        compare(choice(control).currentValue, data.steps.filter(step => step !== "box").pop() ?? "Preview")
    }

    function test_theDisabledBoxFadesToHalfOpacity() {
        const control = createControl()
        fixture.holdAnimationClock()
        compare(box(control).opacity, 1)
        tap(control, "Only Copy")
        fixture.stepAnimationClock(60)
        const midway = box(control).opacity
        verify(midway > 0.5 && midway < 1, midway)
        fixture.stepAnimationClock(100)
        compare(box(control).opacity, 0.5)
        tap(control, "Preview")
        fixture.stepAnimationClock(160)
        compare(box(control).opacity, 1)
    }

    // A disabled box ignores a click: the stored copy stays.
    function test_theImpliedCopyCannotBeUnticked() {
        SettingsManager.afterCaptureMode = "copy"
        const control = createControl()
        toggleBox(control)
        compare(shown(control), { checked: true, enabled: false })
        compare(fixture.storedText("capture/afterCaptureCopy"), "")
    }

    function test_tappingTheSelectedSegmentWritesNothing() {
        const control = createControl()
        let changes = 0
        const count = () => ++changes
        SettingsManager.afterCaptureModeChanged.connect(count)
        tap(control, "Preview")
        SettingsManager.afterCaptureModeChanged.disconnect(count)
        compare(changes, 0)
        compare(fixture.storedText("capture/afterCaptureMode"), "")
    }

    function test_aStoredModeOfNoSegmentSelectsNone() {
        fixture.storeRaw("capture/afterCaptureMode", "bogus")
        const control = createControl()
        compare(choice(control).currentValue, "")
        for (const label of ["Preview", "Edit", "Only Copy"])
            verify(!segment(control, label).selected, label)
        tap(control, "Preview")
        compare(fixture.storedText("capture/afterCaptureMode"), "preview")
        verify(segment(control, "Preview").selected)
    }

    function test_stackedPutsTheBoxBelowTheChoice_data() {
        return [
            { tag: "beside", stacked: false, columns: 2 },
            { tag: "stacked", stacked: true, columns: 1 }
        ]
    }

    function test_stackedPutsTheBoxBelowTheChoice(data) {
        const control = createControl({ stacked: data.stacked, width: 300 })
        compare(control.columns, data.columns)
        const segments = choice(control)
        const checkbox = box(control)
        if (data.stacked) {
            verify(checkbox.y >= segments.y + segments.height, checkbox.y)
            compare(checkbox.x, segments.x)
            compare(segments.width, control.width)
        } else {
            verify(checkbox.x >= segments.x + segments.width, checkbox.x)
            verify(checkbox.y < segments.y + segments.height)
        }
    }

    function test_controlWidthFixesTheChoice() {
        const control = createControl({ controlWidth: Theme.s(260), width: 500 })
        compare(choice(control).width, Theme.s(260))
    }

    function test_twoHostsShowOneSetting() {
        const onboarding = createControl({ stacked: true, labelColor: Qt.rgba(1, 1, 1, 0.8) })
        const captures = createControl({ controlWidth: Theme.s(260), y: 150 })
        tap(onboarding, "Edit")
        verify(segment(captures, "Edit").selected)
        toggleBox(captures)
        compare(shown(onboarding), { checked: true, enabled: true })
        tap(captures, "Only Copy")
        compare(shown(onboarding), { checked: true, enabled: false })
        compare(findChild(box(onboarding), "checkboxLabel").color, Qt.rgba(1, 1, 1, 0.8))
    }
}
