import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components
import com.orvendale.platform

// The palettes' effects and the effect item's mask, drawn on the GPU.
Item {
    width: 240
    height: 240

    Rectangle {
        id: page
        anchors.fill: parent
        color: "white"

        Rectangle {
            id: panel
            x: 80
            y: 80
            width: 80
            height: 80
            color: "white"
            layer.enabled: true
            layer.effect: Theme.colors.shadowStrong
        }

        Rectangle {
            id: glowing
            x: 80
            y: 80
            width: 80
            height: 80
            visible: false
            color: "black"
            layer.enabled: true
            layer.effect: Theme.colors.strongGlow
        }

        Rectangle {
            id: square
            x: 70
            y: 70
            width: 100
            height: 100
            visible: false
            color: "#0000ff"
            layer.enabled: true
            layer.effect: MultiEffect {
                maskEnabled: true
                maskSource: roundedMask
                maskThresholdMin: 0.5
                maskSpreadAtMin: 1.0
            }
        }
    }

    Rectangle {
        id: blurred
        x: 80
        y: 80
        width: 80
        height: 80
        visible: false
        color: "black"
        layer.enabled: true
        layer.effect: MultiEffect {
            blurEnabled: true
            blur: 0.5
        }
    }

    MultiEffect {
        id: maskOnly
        width: 80
        height: 80
        visible: false
        source: square
        maskEnabled: true
        maskSource: roundedMask
    }

    Item {
        id: roundedMask
        width: 100
        height: 100
        visible: false
        layer.enabled: true

        Rectangle {
            anchors.fill: parent
            radius: 30
            color: "black"
        }
    }

    UiTestCase {
    name: "Effects"
    when: windowShown

    function initTestCase() {
        compare(page.GraphicsInfo.api, GraphicsInfo.OpenGL, "the effects draw only with OpenGL")
    }

    function cleanup() {
        SettingsManager.accentColor = ""
        Theme.themeMode = "auto"
        page.color = "white"
        panel.visible = true
        glowing.visible = false
        square.visible = false
        blurred.visible = false
        maskOnly.shadowEnabled = false
        maskOnly.blurEnabled = false
    }

    function darkened(image, x, y) {
        return image.pixel(x, y).r < 0.97
    }

    // The blurs hold textures of their own, so an effect makes only those it uses.
    function test_blursAreMadeOnlyWhileUsed_data() {
        return [
            { tag: "the mask alone", shadow: false, blur: false },
            { tag: "with the shadow", shadow: true, blur: false },
            { tag: "with the blur", shadow: false, blur: true },
            { tag: "with both", shadow: true, blur: true }
        ]
    }

    function test_blursAreMadeOnlyWhileUsed(data) {
        maskOnly.shadowEnabled = data.shadow
        maskOnly.blurEnabled = data.blur
        compare(findChild(maskOnly, "effectShadow").item !== null, data.shadow, "the shadow")
        compare(findChild(maskOnly, "effectBlur").item !== null, data.blur, "the blur")
        maskOnly.shadowEnabled = false
        maskOnly.blurEnabled = false
        compare(findChild(maskOnly, "effectShadow").item, null, "the shadow let go")
        compare(findChild(maskOnly, "effectBlur").item, null, "the blur let go")
    }

    function test_strongShadowFallsBelowAndOutside() {
        waitForRendering(page)
        wait(200)
        const image = grabImage(page)
        const middle = panel.x + panel.width / 2
        // The panel itself is untouched.
        for (const point of [[panel.x + 1, panel.y + 1], [middle, middle], [panel.x + panel.width - 2, panel.y + panel.height - 2]])
            verify(Qt.colorEqual(image.pixel(point[0], point[1]), "white"), "inside at " + point)

        verify(darkened(image, middle, panel.y + panel.height + 2), "below")
        verify(darkened(image, panel.x - 2, middle), "left")
        verify(darkened(image, panel.x + panel.width + 1, middle), "right")

        let up = 0
        while (darkened(image, middle, panel.y - 1 - up))
            ++up
        let down = 0
        while (darkened(image, middle, panel.y + panel.height + down))
            ++down
        verify(up > 3, "the blur spreads past the edge: " + up)
        // Offset 2 px down: the shadow reaches 2 px further below the panel and 2 px less far above it.
        verify(Math.abs((down - up) / 2 - 2) <= 0.5, "down " + down + ", up " + up)
        // Never clipped at the item's edge: it fades out before the window's.
        verify(!darkened(image, middle, 239))
    }

    function test_glowTakesTheAccentAtOnce_data() {
        return [{ tag: "light", mode: "light" }, { tag: "dark", mode: "dark" }]
    }

    function test_glowTakesTheAccentAtOnce(data) {
        Theme.themeMode = data.mode
        panel.visible = false
        glowing.visible = true
        page.color = "black"
        waitForRendering(page)
        const halo = () => grabImage(page).pixel(glowing.x - 3, glowing.y + glowing.height / 2)
        let pixel = halo()
        // Cyan's hover colour, #00EAFF.
        verify(pixel.b > 0.15 && pixel.g > 0.15 && pixel.r < 0.05, "cyan halo: " + pixel)

        SettingsManager.accentColor = "red"
        tryVerify(() => { const p = halo(); return p.r > 0.15 && p.b < p.r * 0.7 }, 2000, "red halo: " + halo())
        compare(String(Theme.colors.accentHover), "#f87171")
    }

    // A blur of half of blurMax (16 px) softens the edge both ways and spreads past the item.
    function test_blurSpreadsPastTheEdge() {
        panel.visible = false
        blurred.visible = true
        waitForRendering(page)
        const image = grabImage(page)
        const middle = blurred.y + blurred.height / 2
        verify(image.pixel(blurred.x + blurred.width / 2, middle).r < 0.05, "the middle stays black")
        const edge = image.pixel(blurred.x, middle).r
        verify(edge > 0.2 && edge < 0.8, "the edge is half way: " + edge)
        verify(darkened(image, blurred.x - 6, middle), "outside the item")
        verify(!darkened(image, blurred.x - 30, middle), "beyond the blur")
    }

    function test_maskCutsTheSquareToTheRoundedOutline() {
        panel.visible = false
        square.visible = true
        waitForRendering(page)
        const image = grabImage(page)
        const blue = point => { const p = image.pixel(square.x + point[0], square.y + point[1]); return p.b > 0.9 && p.r < 0.1 }
        const white = point => Qt.colorEqual(image.pixel(square.x + point[0], square.y + point[1]), "white")
        for (const corner of [[2, 2], [97, 2], [2, 97], [97, 97], [6, 6]])
            verify(white(corner), "corner cut at " + corner)
        for (const inside of [[50, 50], [50, 1], [1, 50], [98, 50], [50, 98], [15, 15]])
            verify(blue(inside), "kept at " + inside)
    }
    }
}
