import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components
import com.orvendale.platform

// The reticle preview tile's geometry, states and hover areas, and the style picker against the setting.
Item {
    id: root
    width: 600
    height: 400

    Component {
        id: tileComponent
        ReticlePreview {}
    }

    Component {
        id: pickerComponent
        ReticleStylePicker {}
    }

    SignalSpy {
        id: styleChanges
        target: SettingsManager
        signalName: "reticleStyleChanged"
    }

    SignalSpy {
        id: tileClicks
        signalName: "clicked"
    }

    UiTestCase {
        name: "ReticleStyles"
        when: windowShown

        function init() {
            SettingsManager.reticleStyle = SettingsManager.Intelligence
            styleChanges.clear()
        }

        function tile(properties) {
            const made = createTemporaryObject(tileComponent, root, properties)
            verify(made)
            return made
        }

        function picker(width) {
            const made = createTemporaryObject(pickerComponent, root, { width: width })
            verify(made)
            // The grid lays its tiles out on the next polish.
            tryVerify(() => tilesOf(made).length === 4 && tilesOf(made)[3].y > 0)
            return made
        }

        function tilesOf(picker) {
            const tiles = []
            for (let i = 0; i < picker.children.length; ++i) {
                if (picker.children[i].label !== undefined)
                    tiles.push(picker.children[i])
            }
            return tiles
        }

        function part(item, name) {
            const found = findChild(item, name)
            verify(found, name)
            return found
        }

        function test_geometry_data() {
            return [
                { tag: "118", width: 118, box: [114, 71], band: 5, lastBand: 6, shot: [57, 36], selection: [83, 62] },
                { tag: "64", width: 64, box: [60, 37], band: 2, lastBand: 11, shot: [30, 19], selection: [56, 45] }
            ]
        }

        function test_geometry(data) {
            const preview = tile({ width: data.width })
            const box = part(preview, "previewBox")
            compare([box.x, box.y, box.width, box.height], [2, 2].concat(data.box))
            const bands = part(preview, "bands")
            compare(bands.count, 14)
            for (let i = 0; i < 13; ++i)
                compare(bands.itemAt(i).height, data.band, "band " + i)
            compare(bands.itemAt(13).height, data.lastBand)
            const shot = part(preview, "shot")
            compare([shot.width, shot.height], data.shot)
            const sel = preview._selection
            compare([sel.width, sel.height], data.selection)
            // A gap of 13 on every side of the still.
            compare([shot.x - sel.x, shot.y - sel.y, sel.x + sel.width - shot.x - shot.width,
                     sel.y + sel.height - shot.y - shot.height], [13, 13, 13, 13])
            const caption = part(preview, "caption")
            compare(caption.y, 2 + data.box[1] + 4 + 2)
            compare(preview.implicitHeight, caption.y + caption.height)
        }

        function test_bandColours_data() {
            return [
                { tag: "band 0", index: 0, colour: [0.46, 0.46, 0.4784] },
                { tag: "band 1", index: 1, colour: [0.3608, 0.3608, 0.3752] },
                { tag: "band 13", index: 13, colour: [0.164, 0.164, 0.17056] }
            ]
        }

        function test_bandColours(data) {
            const colour = part(tile({ width: 118 }), "bands").itemAt(data.index).color
            fuzzyCompare(colour.r, data.colour[0], 0.5 / 255)
            fuzzyCompare(colour.g, data.colour[1], 0.5 / 255)
            fuzzyCompare(colour.b, data.colour[2], 0.5 / 255)
            compare(colour.a, 1)
        }

        function test_eachStyleShowsItsOwnReticle_data() {
            return [
                { tag: "simple", style: 0, shown: "simpleReticle" },
                { tag: "intelligence", style: 1, shown: "glowReticle" },
                { tag: "glass", style: 2, shown: "glassReticle" },
                { tag: "rainbow", style: 3, shown: "rainbowReticle" },
                { tag: "unknown", style: 7, shown: "" }
            ]
        }

        function test_eachStyleShowsItsOwnReticle(data) {
            const preview = tile({ width: 118, style: data.style })
            for (const name of ["simpleReticle", "glowReticle", "glassReticle", "rainbowReticle"])
                compare(part(preview, name).visible, name === data.shown, name)
            compare(part(preview, "glowReticle").active, data.shown === "glowReticle")
            compare(part(preview, "glassReticle").sourceItem, part(preview, "scene"))
            for (const name of ["glowReticle", "rainbowReticle"])
                verify(!part(preview, name).animating, name + " still at rest")
        }

        // Only the outline and the marker change; the box and the caption stay where they are.
        function test_selectionChangesOnlyOutlineAndMarker() {
            const preview = tile({ width: 118 })
            const box = part(preview, "previewBox")
            const caption = part(preview, "caption")
            const outline = part(preview, "outline")
            const before = [box.x, box.y, box.width, box.height, caption.x, caption.y, preview.implicitHeight]
            compare(outline.border.width, 1)
            compare(outline.border.color, Theme.colors.border)
            compare([outline.x, outline.width], [1, 116])
            compare(part(preview, "markerDot").width, 0)
            preview.selected = true
            compare([box.x, box.y, box.width, box.height, caption.x, caption.y, preview.implicitHeight], before)
            compare(outline.border.width, 2)
            compare(outline.border.color, Theme.colors.accent)
            compare([outline.x, outline.width, outline.radius], [0, 118, box.radius + 2])
            tryCompare(part(preview, "markerDot"), "width", Theme.s(6))
            compare(part(preview, "label").color, preview.labelColor)
            preview.selected = false
            compare(part(preview, "label").color, preview.labelMutedColor)
        }

        function test_hoverOutlineAndGlyph() {
            const preview = tile({ width: 118, warningText: "Careful" })
            const outline = part(preview, "outline")
            const glyph = part(preview, "warningGlyph")
            const tip = part(preview, "warningToolTip")
            compare(glyph.width, Theme.s(14))
            const icon = part(preview, "warningIcon")
            tryVerify(() => icon.item !== null)
            compare(icon.item.color, Theme.colors.warning)
            compare([icon.width, icon.height], [Theme.s(14), Theme.s(14)])
            mouseMove(preview, 50, 30)
            tryCompare(outline.border, "color", Theme.colors.borderStrong)
            verify(!tip.visible, "no tooltip over the box")
            const label = part(preview, "label")
            const overLabel = label.mapToItem(preview, label.width / 2, label.height / 2)
            mouseMove(preview, overLabel.x, overLabel.y)
            verify(!tip.visible, "no tooltip over the caption")
            const overGlyph = glyph.mapToItem(preview, glyph.width / 2, glyph.height / 2)
            mouseMove(preview, overGlyph.x, overGlyph.y)
            tryVerify(() => tip.visible, 1000, "the tooltip over the glyph")
            compare(tip.text, "Careful")
            mouseMove(preview, overLabel.x, overLabel.y)
            tryVerify(() => !tip.visible, 1000, "gone off the glyph")
            mouseMove(root, 590, 390)
            tryCompare(outline.border, "color", Theme.colors.border)
        }

        function test_emptyWarningLeavesNoGap() {
            const preview = tile({ width: 118, label: "Simple" })
            const caption = part(preview, "caption")
            const label = part(preview, "label")
            verify(!part(preview, "warningGlyph").visible)
            compare(caption.width, label.x + label.width)
            preview.warningText = "Careful"
            tryCompare(caption, "width", label.x + label.width + Theme.spacing.xs + Theme.s(14))
        }

        function test_tapAnywhereClicks() {
            const preview = tile({ width: 118 })
            const clicks = tileClicks
            clicks.target = preview
            clicks.clear()
            mouseClick(preview, 60, 30)
            const caption = part(preview, "caption")
            mouseClick(preview, 20, caption.y + caption.height / 2)
            compare(clicks.count, 2)
            mouseClick(preview, 60, 30, Qt.RightButton)
            compare(clicks.count, 2)
        }

        function test_pickerTiles() {
            const grid = picker(260)
            const tiles = tilesOf(grid)
            compare(tiles.map(t => t.label), ["Simple", "Intelligence", "Glass", "Rainbow"])
            compare(tiles.map(t => t.style), [0, 1, 2, 3])
            compare(tiles.map(t => t.warningText), ["", "", "Glass may impact capture performance", ""])
            compare(tiles.map(t => t.selected), [false, true, false, false])
            // Two columns, left to right then top to bottom.
            compare(tiles[0].y, tiles[1].y)
            compare(tiles[2].y, tiles[3].y)
            verify(tiles[2].y > tiles[0].y + tiles[0].height - 1)
            compare(tiles[0].x, tiles[2].x)
            verify(tiles[1].x >= tiles[0].x + tiles[0].width + Theme.spacing.sm)
        }

        // Every open picker follows a click on any of them at once.
        function test_clickWritesAndEveryPickerFollows() {
            const first = picker(260)
            const second = picker(260)
            const tile = tilesOf(first)[3]
            mouseClick(tile, 40, 20)
            compare(SettingsManager.reticleStyle, SettingsManager.Rainbow)
            compare(styleChanges.count, 1)
            compare(tilesOf(second).map(t => t.selected), [false, false, false, true])
            compare(tilesOf(first).map(t => t.selected), [false, false, false, true])
            mouseClick(tile, 40, 20)
            compare(styleChanges.count, 1, "the selected tile writes nothing")
        }

        // A stored 7 reads as Intelligence, whose click writes nothing; another tile stores its own value.
        function test_storedValueOutOfRange() {
            SettingsManager.reticleStyle = 7
            compare(SettingsManager.reticleStyle, SettingsManager.Intelligence)
            const grid = picker(260)
            const tiles = tilesOf(grid)
            compare(tiles.map(t => t.selected), [false, true, false, false])
            styleChanges.clear()
            mouseClick(tiles[1], 40, 20)
            compare(styleChanges.count, 0)
            mouseClick(tiles[3], 40, 20)
            compare(styleChanges.count, 1)
            compare(SettingsManager.reticleStyle, SettingsManager.Rainbow)
        }

        function test_narrowHostShrinksTiles_data() {
            return [
                { tag: "roomy", width: 300, tile: Theme.s(118) },
                { tag: "narrow", width: 2 * Theme.s(64) + Theme.spacing.sm, tile: Theme.s(64) },
                { tag: "too narrow", width: 100, tile: Theme.s(64) }
            ]
        }

        function test_narrowHostShrinksTiles(data) {
            const grid = picker(data.width)
            for (const t of tilesOf(grid))
                verify(t.width >= data.tile - 0.5 && (data.tag === "roomy" || t.width <= data.tile + 0.5),
                       t.label + ": " + t.width)
        }
    }
}
