import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The key cap: its plate and face for each state, the label, icon and caret, and the face's motion.
Item {
    id: page
    width: 200
    height: 200

    Component {
        id: keycapComponent
        ShortcutKeycap {
            label: "K"
        }
    }

    UiTestCase {
        name: "ShortcutKeycap"
        when: windowShown

        function cleanup() {
            clock.releaseAnimationClock()
        }

        function make(properties) {
            const keycap = createTemporaryObject(keycapComponent, page, properties || {})
            verify(keycap)
            return keycap
        }

        function part(keycap, name) {
            return findChild(keycap, name)
        }

        // Face offset, plate, face and border per state, applied at once with animation off.
        function test_states_data() {
            const accent = Theme.colors.accent
            return [
                { tag: "rest", state: {}, offset: 0, plate: Theme.colors.borderStrong, face: Theme.colors.surface,
                  border: Theme.colors.border, borderWidth: 1 },
                { tag: "hovered", state: { hovered: true }, offset: 0, plate: Theme.colors.borderStrong,
                  face: Theme.colors.surfaceHover, border: Theme.colors.border, borderWidth: 1 },
                { tag: "pressed", state: { pressed: true, hovered: true }, offset: 2, plate: Theme.colors.borderStrong,
                  face: Theme.colors.surfacePressed, border: Theme.colors.border, borderWidth: 1 },
                { tag: "selected", state: { selected: true }, offset: 1, plate: Qt.darker(accent, 1.2), face: accent,
                  border: Theme.colors.accentActive, borderWidth: 1 },
                { tag: "selected and hovered", state: { selected: true, hovered: true }, offset: 1,
                  plate: Qt.darker(accent, 1.2), face: Qt.lighter(accent, 1.1), border: Theme.colors.accentActive,
                  borderWidth: 1 },
                { tag: "selected and pressed", state: { selected: true, pressed: true }, offset: 2,
                  plate: Qt.darker(accent, 1.2), face: Theme.colors.accentActive, border: Theme.colors.accentActive,
                  borderWidth: 1 },
                { tag: "focused", state: { focused: true, selected: true }, offset: 1, plate: Qt.darker(accent, 1.2),
                  face: accent, border: Theme.colors.borderFocus, borderWidth: 2 }
            ]
        }

        function test_states(data) {
            const keycap = make({ animateStates: false })
            for (const key in data.state)
                keycap[key] = data.state[key]
            const face = part(keycap, "keycapFace")
            compare(keycap.implicitWidth, 36)
            compare(face.y, data.offset)
            compare(face.height, 34)
            compare(part(keycap, "keycapPlate").color, data.plate)
            compare(face.color, data.face)
            compare(face.border.color, data.border)
            compare(face.border.width, data.borderWidth)
            compare(part(keycap, "keycapLabel").color,
                    data.state.selected ? Theme.colors.accentForeground : Theme.colors.foreground)
        }

        // The icon replaces the label and stays centred; a drop-down lifts only the label and adds a caret.
        function test_labelIconAndCaret_data() {
            return [
                { tag: "label", props: {}, label: true, icon: false, caret: false, labelOffset: 0 },
                { tag: "drop-down label", props: { dropdown: true }, label: true, icon: false, caret: true,
                  labelOffset: -2 },
                { tag: "icon", props: { iconName: "windows_key" }, label: false, icon: true, caret: false },
                { tag: "drop-down icon", props: { iconName: "windows_key", dropdown: true }, label: false, icon: true,
                  caret: true }
            ]
        }

        function test_labelIconAndCaret(data) {
            const keycap = make(Object.assign({ animateStates: false }, data.props))
            const face = part(keycap, "keycapFace")
            const label = part(keycap, "keycapLabel")
            const icon = part(keycap, "keycapIcon")
            const caret = part(keycap, "keycapCaret")
            compare(label.visible, data.label)
            compare(icon.visible, data.icon)
            compare(caret.visible, data.caret)
            if (data.label)
                fuzzyCompare(label.y + label.height / 2, face.height / 2 + data.labelOffset, 0.5)
            if (data.icon) {
                tryVerify(() => icon.item !== null)
                compare(icon.height, 13)
                fuzzyCompare(icon.y + icon.height / 2, face.height / 2, 0.5)
            }
            if (data.caret) {
                compare(caret.height, 3)
                compare(caret.width, 4)
                compare(caret.y + caret.height, face.height - 3)
            }
        }

        // Without animation, or hidden, every change lands at once; the first-capture prompt's large keys
        // are of the first kind.
        function test_changesAtOnce_data() {
            return [
                { tag: "animation off", props: { animateStates: false }, faceHeight: 34 },
                { tag: "hidden", props: { visible: false }, faceHeight: 34 },
                { tag: "first-capture prompt", props: { animateStates: false, height: 64, width: 64,
                  labelFont: Theme.typography.headlineMedium, iconHeight: 24, iconName: "windows_key" },
                  faceHeight: 62, iconHeight: 24 }
            ]
        }

        function test_changesAtOnce(data) {
            const keycap = make(data.props)
            const face = part(keycap, "keycapFace")
            compare(face.height, data.faceHeight)
            keycap.selected = true
            compare(face.y, 1)
            compare(face.color, Theme.colors.accent)
            compare(part(keycap, "keycapPlate").color, Qt.darker(Theme.colors.accent, 1.2))
            keycap.pressed = true
            compare(face.y, 2)
            compare(face.color, Theme.colors.accentActive)
            keycap.pressed = false
            keycap.selected = false
            compare(face.y, 0)
            compare(face.color, Theme.colors.surface)
            if (data.iconHeight) {
                const icon = part(keycap, "keycapIcon")
                tryVerify(() => icon.item !== null)
                compare(icon.height, data.iconHeight)
                verify(!part(keycap, "keycapLabel").visible)
            }
        }

        // Focus shows and hides at once while the colours are still moving.
        function test_focusDuringAnimation() {
            const keycap = make({})
            const face = part(keycap, "keycapFace")
            keycap.selected = true
            verify(face.color !== Theme.colors.accent, "the colour animates")
            keycap.focused = true
            compare(face.border.width, 2)
            compare(face.border.color, Theme.colors.borderFocus)
            keycap.focused = false
            compare(face.border.width, 1)
            compare(face.border.color, Theme.colors.accentActive)
            tryCompare(face, "color", Theme.colors.accent)
        }

        // Down in 80 ms, back up in 150 ms from wherever the face is; nothing moves with animation off.
        function test_faceMotion() {
            const keycap = make({ selected: true })
            const face = part(keycap, "keycapFace")
            compare(face.y, 1)
            clock.holdAnimationClock()
            keycap.pressed = true
            verify(face.y < 2)
            clock.stepAnimationClock(80)
            compare(face.y, 2)
            keycap.pressed = false
            keycap.selected = false
            clock.stepAnimationClock(40)
            const midway = face.y
            verify(midway > 0 && midway < 2, "face at " + midway)
            keycap.pressed = true
            verify(Math.abs(face.y - midway) < 0.5, "the press starts from the face's place")
            clock.stepAnimationClock(80)
            compare(face.y, 2)
            clock.releaseAnimationClock()

            keycap.animateStates = false
            keycap.pressed = false
            compare(face.y, 0)
            compare(part(keycap, "keycapFace").color, Theme.colors.surface)
            keycap.focused = true
            compare(face.border.width, 2)
        }
    }
}
