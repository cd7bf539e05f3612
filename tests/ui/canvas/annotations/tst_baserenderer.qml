import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The renderer host on its own: which annotations cast a shadow, and the outline a renderer asks for,
// also when it asked before the host listened.
Item {
    id: page
    width: 400
    height: 400

    Component {
        id: hostComponent
        BaseAnnotationRenderer { width: 200; height: 200 }
    }

    // Stands for a renderer that takes part in the effects protocol.
    Component {
        id: outliningRenderer
        Item {
            property bool wantsOutline: true
            signal textOutlineRequested(bool enabled, color outlineColor, real outlineWidth, real opacity)
            function updateEffects() { textOutlineRequested(wantsOutline, "#ff0000", 6, 0.5) }
        }
    }

    Component {
        id: plainRenderer
        Item {
            signal textOutlineRequested(bool enabled, color outlineColor, real outlineWidth, real opacity)
        }
    }

    UiTestCase {
        name: "BaseAnnotationRenderer"
        when: windowShown

        function test_shadowRule_data() {
            return [
                { tag: "no annotation", annotation: null, shadow: false },
                { tag: "shadow on", annotation: { type: "rectangle", shadowEnabled: true }, shadow: true },
                { tag: "shadow off", annotation: { type: "rectangle", shadowEnabled: false }, shadow: false },
                { tag: "no such flag", annotation: { type: "redact" }, shadow: false },
                { tag: "redaction claiming one", annotation: { type: "redact", shadowEnabled: true }, shadow: false },
                { tag: "spotlight claiming one", annotation: { type: "spotlight", shadowEnabled: true }, shadow: false }
            ]
        }

        function test_shadowRule(data) {
            const host = createTemporaryObject(hostComponent, page, { annotation: data.annotation })
            compare(host.shadowActive, data.shadow)
            // A shadow that is off holds no effect at all.
            compare(findChild(host, "shadowEffect") !== null, data.shadow)
            compare(host.visualMargin, 80)
        }

        function test_outlineRequestedBeforeListening() {
            const host = createTemporaryObject(hostComponent, page)
            const renderer = createTemporaryObject(outliningRenderer, host.rendererWrapper)
            renderer.updateEffects()
            verify(!host.textOutlineEnabled, "not yet listened to")
            host.contentItem = renderer
            tryVerify(() => host.textOutlineEnabled, 1000, "the deferred call asks again")
            compare(host.textOutlineColor, Qt.color("#ff0000"))
            compare(host.textOutlineWidth, 6)
            compare(host.textOutlineOpacity, 0.5)
            verify(host.textOutlineActive)
            verify(findChild(host, "textOutlineEffect").visible)
            renderer.wantsOutline = false
            renderer.updateEffects()
            verify(!host.textOutlineActive)
            tryVerify(() => findChild(host, "textOutlineEffect") === null, 1000, "the outline goes")
        }

        function test_rendererWithoutUpdateEffectsIsIgnored() {
            const host = createTemporaryObject(hostComponent, page)
            const renderer = createTemporaryObject(plainRenderer, host.rendererWrapper)
            host.contentItem = renderer
            renderer.textOutlineRequested(true, "#00ff00", 3, 1)
            verify(!host.textOutlineEnabled)
        }

        // Off resets the opacity and keeps the colour and width for the next on.
        function test_setTextOutlineEnabled() {
            const host = createTemporaryObject(hostComponent, page)
            host.setTextOutlineEnabled(true, "#0000ff", 7, 0.3)
            host.setTextOutlineEnabled(false, "#ff0000", 2, 0.9)
            compare(host.textOutlineOpacity, 1.0)
            host.setTextOutlineEnabled(true)
            compare(host.textOutlineColor, Qt.color("#0000ff"))
            compare(host.textOutlineWidth, 7)
            compare(host.textOutlineOpacity, 1.0)
        }

        function test_hiddenHostHoldsNoOutlineCapture() {
            const host = createTemporaryObject(hostComponent, page)
            compare(findChild(host, "textOutlineSource"), null)
            host.setTextOutlineEnabled(true)
            compare(findChild(host, "textOutlineSource").sourceItem, host.rendererWrapper)
            host.visible = false
            verify(!host.textOutlineActive)
            tryVerify(() => findChild(host, "textOutlineSource") === null, 1000, "the capture goes")
        }
    }
}
