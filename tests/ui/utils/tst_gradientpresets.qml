import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The background fill's gradient presets and their lookups.
UiTestCase {
    name: "GradientPresets"

    readonly property var dawn: ["#ff9a76", "#ff6a88", "#d297da", "#6a5acd"]

    function test_preset_data() {
        return [
            { tag: "0", name: "Dawn", colors: dawn, grain: 0.015 },
            { tag: "1", name: "Ocean", colors: ["#0984e3", "#00b894", "#55efc4", "#74b9ff"], grain: 0.015 },
            { tag: "2", name: "Aurora", colors: ["#00b894", "#6c5ce7", "#a29bfe", "#fd79a8", "#81ecec"], grain: 0.03 },
            { tag: "3", name: "Candy", colors: ["#fab1a0", "#ffeaa7", "#fd79a8", "#a29bfe"], grain: 0.015 },
            { tag: "4", name: "Midnight", colors: ["#0a0e2b", "#2d3561", "#6c5ce7", "#fd79a8"], grain: 0.02 },
            { tag: "5", name: "Forest", colors: ["#2d3436", "#2f5834", "#4a7c3a", "#b8c653", "#f7d488", "#e07856"],
              grain: 0.04 },
            { tag: "6", name: "Electric", colors: ["#ff006e", "#8338ec", "#3a86ff", "#ffbe0b"], grain: 0.08 },
            { tag: "7", name: "Terracotta", colors: ["#e76f51", "#f4a261", "#e9c46a", "#2a9d8f"], grain: 0.015 },
            { tag: "8", name: "Lagoon", colors: ["#086788", "#06aed5", "#55d6be", "#f0c808", "#fff1d0"], grain: 0.015 },
            { tag: "9", name: "Cosmic", colors: ["#240046", "#7400b8", "#5390d9", "#64dfdf", "#ffd700"], grain: 0.05 },
            { tag: "10", name: "Mono", colors: ["#1a1a1a", "#4d4d4d", "#888888", "#e4e4e4"], grain: 0.0 },
            { tag: "11", name: "Capture", colors: ["#1a1a2e", "#2a4a8a", "#8a5a9a", "#f0a090"], grain: 0.015 }
        ]
    }

    function test_preset(data) {
        const index = Number(data.tag)
        const record = GradientPresets.presets[index]
        compare(record.name, data.name)
        compare(record.colors, data.colors)
        compare(record.grain, data.grain)
        compare(record.scale, 1.0)
        compare(record.warp, 1.0)
        compare(record.rotation, 0)
        compare(GradientPresets.nameFor(index), data.name)
        compare(GradientPresets.colorsFor(index), data.colors)
        compare(GradientPresets.paramsFor(index), record)
    }

    function test_table() {
        compare(GradientPresets.count, 12)
        compare(GradientPresets.presets.length, GradientPresets.count)
        compare(GradientPresets.harmonizedIndex, GradientPresets.count - 1)
        compare(GradientPresets.nameFor(GradientPresets.harmonizedIndex), "Capture")
    }

    function test_outOfRange_data() {
        return [
            { tag: "-1", index: -1 },
            { tag: "12", index: 12 },
            { tag: "100", index: 100 }
        ]
    }

    function test_outOfRange(data) {
        compare(GradientPresets.colorsFor(data.index), dawn)
        compare(GradientPresets.paramsFor(data.index).name, "Dawn")
        compare(GradientPresets.nameFor(data.index), "")
    }

    function test_stopCounts() {
        compare(GradientPresets.paramsFor(5).colors.length, 6)
        compare(GradientPresets.paramsFor(0).colors.length, 4)
    }
}
