pragma Singleton
import QtQml

// The gradient presets of the artboard's background fill. The index also selects the pattern that the
// background renderer draws, and the number of stops is the number of colour slots the gradient editor
// offers for it. The last preset's stops stand in until a palette has been sampled from the capture.
QtObject {
    readonly property int count: 12
    readonly property int harmonizedIndex: 11

    readonly property var presets: [
        // linear bands
        { name: "Dawn", colors: ["#ff9a76", "#ff6a88", "#d297da", "#6a5acd"],
          scale: 1.0, warp: 1.0, grain: 0.015, rotation: 0 },
        // conic sweep
        { name: "Ocean", colors: ["#0984e3", "#00b894", "#55efc4", "#74b9ff"],
          scale: 1.0, warp: 1.0, grain: 0.015, rotation: 0 },
        // silk iteration
        { name: "Aurora", colors: ["#00b894", "#6c5ce7", "#a29bfe", "#fd79a8", "#81ecec"],
          scale: 1.0, warp: 1.0, grain: 0.03, rotation: 0 },
        // soft pastel blobs
        { name: "Candy", colors: ["#fab1a0", "#ffeaa7", "#fd79a8", "#a29bfe"],
          scale: 1.0, warp: 1.0, grain: 0.015, rotation: 0 },
        // radial rings
        { name: "Midnight", colors: ["#0a0e2b", "#2d3561", "#6c5ce7", "#fd79a8"],
          scale: 1.0, warp: 1.0, grain: 0.02, rotation: 0 },
        // smoke fractal
        { name: "Forest", colors: ["#2d3436", "#2f5834", "#4a7c3a", "#b8c653", "#f7d488", "#e07856"],
          scale: 1.0, warp: 1.0, grain: 0.04, rotation: 0 },
        // stripe warp
        { name: "Electric", colors: ["#ff006e", "#8338ec", "#3a86ff", "#ffbe0b"],
          scale: 1.0, warp: 1.0, grain: 0.08, rotation: 0 },
        // warm corner blobs
        { name: "Terracotta", colors: ["#e76f51", "#f4a261", "#e9c46a", "#2a9d8f"],
          scale: 1.0, warp: 1.0, grain: 0.015, rotation: 0 },
        // horizontal waves
        { name: "Lagoon", colors: ["#086788", "#06aed5", "#55d6be", "#f0c808", "#fff1d0"],
          scale: 1.0, warp: 1.0, grain: 0.015, rotation: 0 },
        // radial burst
        { name: "Cosmic", colors: ["#240046", "#7400b8", "#5390d9", "#64dfdf", "#ffd700"],
          scale: 1.0, warp: 1.0, grain: 0.05, rotation: 0 },
        // bilinear blend of four corner colours
        { name: "Mono", colors: ["#1a1a1a", "#4d4d4d", "#888888", "#e4e4e4"],
          scale: 1.0, warp: 1.0, grain: 0.0, rotation: 0 },
        // two blended, gently warped layers
        { name: "Capture", colors: ["#1a1a2e", "#2a4a8a", "#8a5a9a", "#f0a090"],
          scale: 1.0, warp: 1.0, grain: 0.015, rotation: 0 }
    ]

    function _inRange(index: var): var {
        return index >= 0 && index < count
    }

    // Out of range gives the first preset's colours.
    function colorsFor(index: var): var {
        return presets[_inRange(index) ? index : 0].colors
    }

    function paramsFor(index: var): var {
        return presets[_inRange(index) ? index : 0]
    }

    // Out of range gives no name.
    function nameFor(index: var): var {
        return _inRange(index) ? presets[index].name : ""
    }
}
