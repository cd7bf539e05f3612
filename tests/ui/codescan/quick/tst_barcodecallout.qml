import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The callout on a host that counts the clicks reaching it.
Item {
    id: host

    property int hostClicks: 0

    width: 800
    height: 600

    MouseArea {
        anchors.fill: parent
        onClicked: host.hostClicks++
    }

    Component {
        id: calloutComponent

        BarcodeCallout {
            width: host.width
            height: host.height
            codeRect: Qt.rect(200, 300, 100, 100)
            text: "https://example.com/menu"
            format: "QR Code"
            actionUrl: "https://example.com/menu"
        }
    }

    Component {
        id: referenceText

        Text {
            textFormat: Text.PlainText
            font: Theme.typography.bodySmall
        }
    }

    SignalSpy {
        id: copySpy
        signalName: "copyRequested"
    }

    SignalSpy {
        id: openSpy
        signalName: "openRequested"
    }

    UiTestCase {
        name: "BarcodeCallout"
        when: windowShown

        function make(properties) {
            const callout = createTemporaryObject(calloutComponent, host, properties || {})
            verify(callout)
            copySpy.clear()
            openSpy.clear()
            copySpy.target = callout
            openSpy.target = callout
            host.hostClicks = 0
            mouseMove(host, 1, 1)
            return callout
        }

        function part(callout, name) {
            const found = findChild(callout, name)
            verify(found, name)
            return found
        }

        function centreOf(item) {
            return item.mapToItem(host, item.width / 2, item.height / 2)
        }

        function clickOn(item) {
            const point = centreOf(item)
            mouseClick(host, point.x, point.y)
        }

        function test_tabAndOpenButton_data() {
            return [
                { tag: "format and link", format: "QR Code", url: "https://example.com/menu", tab: true, open: true },
                { tag: "no format", format: "", url: "https://example.com/menu", tab: false, open: true },
                { tag: "no link", format: "EAN-13", url: "", tab: true, open: false },
                { tag: "neither", format: "", url: "", tab: false, open: false },
            ]
        }

        function test_tabAndOpenButton(data) {
            const callout = make({ format: data.format, actionUrl: data.url })
            const card = part(callout, "card")
            const tab = part(callout, "tab")
            const label = part(callout, "label")
            const copyButton = part(callout, "copyButton")
            const openButton = part(callout, "openButton")
            const footprint = part(callout, "cardAnchor")

            compare(tab.visible, data.tab)
            compare(callout.isUrl, data.open)
            compare(openButton.visible, data.open)
            const spacing = Theme.spacing.xs
            const rowWidth = label.width + spacing + copyButton.width + (data.open ? spacing + openButton.width : 0)
            compare(card.width, rowWidth + 2 * Theme.spacing.xs)
            compare(card.height, Theme.s(20) + 2 * Theme.spacing.xxs)
            if (data.tab) {
                compare(tab.x, Theme.radius.sm)
                compare(tab.y, 0)
                compare(card.y, tab.height - 1)
            } else {
                compare(tab.width, 0)
                compare(tab.height, 0)
                compare(card.y, 0)
            }
            compare(footprint.height, card.y + card.height)
            compare(callout.cardRect.height, footprint.height)
        }

        function test_longPayloadIsShortenedButCopiedWhole() {
            const payload = "https://example.com/" + "segment/".repeat(60) + "end"
            const callout = make({ text: payload })
            const label = part(callout, "label")
            compare(label.width, Theme.s(320))
            verify(label.truncated)
            compare(label.elide, Text.ElideMiddle)
            clickOn(part(callout, "copyButton"))
            compare(copySpy.count, 1)
            compare(copySpy.signalArguments[0][0], payload)
        }

        function test_markupAndLineBreaksShowLiterally() {
            const payload = "<b>x</b>\nline2"
            const callout = make({ text: payload })
            const label = part(callout, "label")
            compare(label.text, "<b>x</b> line2")
            compare(label.lineCount, 1)
            const reference = createTemporaryObject(referenceText, host, { text: "<b>x</b> line2" })
            compare(label.implicitWidth, reference.implicitWidth)
            compare(callout.text, payload)
            clickOn(part(callout, "copyButton"))
            compare(copySpy.signalArguments[0][0], payload)
        }

        // Expected positions are given by name: "aboveY", "belowY", "insideY" and "boxX" follow the
        // box; "rightX" and "leftMarginX" the clamp area.
        function test_cardPlacement_data() {
            return [
                { tag: "room above", code: Qt.rect(200, 300, 100, 100), clamp: null, y: "aboveY", x: "boxX" },
                { tag: "near the top: below the box", code: Qt.rect(200, 10, 100, 100), clamp: null,
                  y: "belowY", x: "boxX" },
                { tag: "too tall: inside the box", code: Qt.rect(200, 5, 100, 590), clamp: null,
                  y: "insideY", x: "boxX" },
                { tag: "near the right edge", code: Qt.rect(760, 300, 30, 30), clamp: null,
                  y: "aboveY", x: "rightX" },
                { tag: "wider than the clamp area", code: Qt.rect(120, 300, 20, 20), clamp: Qt.rect(100, 0, 50, 600),
                  y: "aboveY", x: "leftMarginX" },
            ]
        }

        function test_cardPlacement(data) {
            let properties = { codeRect: data.code }
            if (data.clamp)
                properties.clampRect = data.clamp
            const callout = make(properties)
            const clamp = callout.clampRect
            const box = callout.boxRect
            const size = Qt.size(callout.cardRect.width, callout.cardRect.height)
            const gap = Theme.spacing.xs
            const margin = Theme.spacing.sm
            const expected = {
                aboveY: box.y - gap - size.height,
                belowY: box.y + box.height + gap,
                insideY: box.y + gap,
                boxX: box.x + Theme.radius.sm,
                rightX: clamp.x + clamp.width - size.width - margin,
                leftMarginX: clamp.x + margin,
            }
            compare(box, Qt.rect(data.code.x - 4, data.code.y - 4, data.code.width + 8, data.code.height + 8))
            compare(callout.cardRect.y, expected[data.y])
            compare(callout.cardBaseY, expected[data.y])
            compare(callout.cardBelowY, expected.belowY)
            compare(callout.cardRect.x, expected[data.x])

            callout.cardShiftY = 30
            callout.cardShiftX = -5
            compare(callout.cardRect.y, expected[data.y] + 30)
            compare(callout.cardBaseY, expected[data.y])
        }

        function test_copyTwiceKeepsCopiedFromTheSecondClick() {
            const callout = make()
            const copyButton = part(callout, "copyButton")
            const restWidth = copyButton.width
            clickOn(copyButton)
            compare(callout.copied, true)
            compare(copyButton.text, "Copied")
            // The card widens with the label once the row is laid out again.
            tryVerify(() => copyButton.width > restWidth)
            wait(1000)
            clickOn(copyButton)
            const second = Date.now()
            compare(copySpy.count, 2)
            wait(1000)
            if (Date.now() - second < 1150)
                compare(callout.copied, true)
            tryCompare(callout, "copied", false, 3000)
            verify(Date.now() - second >= 1190)
            compare(copyButton.text, "Copy")
            tryCompare(copyButton, "width", restWidth)
            compare(copySpy.count, 2)
        }

        function test_hover_data() {
            return [
                { tag: "box", part: "box", hovered: true },
                { tag: "card", part: "card", hovered: true },
                { tag: "label on the card", part: "label", hovered: true },
                { tag: "copy button", part: "copyButton", hovered: true },
                { tag: "tab alone", part: "tab", hovered: false },
            ]
        }

        function test_hover(data) {
            const callout = make()
            const box = part(callout, "box")
            const glow = part(callout, "glow")
            const target = part(callout, data.part)
            // The tab's top row lies above the card.
            const point = data.part === "tab" ? target.mapToItem(host, target.width / 2, 1) : centreOf(target)
            mouseMove(host, point.x, point.y)
            tryCompare(callout, "hovered", data.hovered)
            const stroke = data.hovered ? Theme.colors.accentHover : Theme.colors.accent
            tryVerify(() => Qt.colorEqual(box.border.color, stroke), 1000)
            compare(glow.glowIntensity, data.hovered ? 1.0 : 0.85)
            mouseMove(host, 1, 1)
            tryCompare(callout, "hovered", false)
        }

        function test_chromeScale_data() {
            return [
                { tag: "0.5", scale: 0.5, stroke: 1 },
                { tag: "0.2", scale: 0.2, stroke: 1 },
                { tag: "1", scale: 1, stroke: 2 },
                { tag: "2", scale: 2, stroke: 4 },
            ]
        }

        function test_chromeScale(data) {
            const natural = make()
            const naturalSize = Qt.size(natural.cardRect.width, natural.cardRect.height)
            const callout = make({ chromeScale: data.scale, glowEnabled: true })
            const box = part(callout, "box")
            const glow = part(callout, "glow")
            compare(box.border.width, data.stroke)
            compare(callout.boxInset, Theme.spacing.xs * data.scale)
            compare(callout.boxRadius, Theme.radius.sm * data.scale)
            compare(callout.cardRect.width, naturalSize.width * data.scale)
            compare(callout.cardRect.height, naturalSize.height * data.scale)
            const pad = Theme.s(18) * data.scale
            compare(glow.width, callout.boxRect.width + 2 * pad)
            compare(glow.x, callout.boxRect.x - pad)
            compare(callout.cardBaseY, callout.boxRect.y - Theme.spacing.xs * data.scale - callout.cardRect.height)
        }

        function test_clicksReachTheHost_data() {
            return [
                { tag: "box", part: "box", host: 1, copies: 0 },
                { tag: "card background", part: "card", host: 1, copies: 0 },
                { tag: "label", part: "label", host: 1, copies: 0 },
                { tag: "tab", part: "tab", host: 1, copies: 0 },
                { tag: "copy button", part: "copyButton", host: 0, copies: 1 },
            ]
        }

        function test_clicksReachTheHost(data) {
            const callout = make()
            const target = part(callout, data.part)
            // The card's background: its left padding, clear of the row.
            const point = data.part === "card" ? target.mapToItem(host, 2, target.height / 2) : centreOf(target)
            mouseClick(host, point.x, point.y)
            compare(host.hostClicks, data.host)
            compare(copySpy.count, data.copies)
            compare(openSpy.count, 0)
        }

        function test_openEmitsTheLink() {
            const callout = make()
            clickOn(part(callout, "openButton"))
            compare(openSpy.count, 1)
            compare(String(openSpy.signalArguments[0][0]), "https://example.com/menu")
            compare(host.hostClicks, 0)
        }
    }
}
