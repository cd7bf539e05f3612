#!/usr/bin/env python3
"""Writes the description of the UI module's animation file onboarding.riv.json, which the build compiles with
rivc. The description is committed: run this after a change here; `animations.py --check` (a test) fails while
a committed description differs from what it writes.

Flat shapes in the theme's dark palette, no text. Every timeline that loops ends on the pose it starts with."""

import json
import sys
from pathlib import Path

FPS = 60

# The dark palette of the theme.
BACKGROUND = "#1C1C1B"
SURFACE = "#30302E"
SURFACE_HOVER = "#4C4C49"
SURFACE_SUNKEN = "#262624"
FOREGROUND = "#FBFCF8"
FOREGROUND_SUBTLE = "#9DA29E"
FOREGROUND_MUTED = "#747672"
BORDER = "#434544"
BORDER_STRONG = "#6C706E"
ACCENT = "#1680A6"
ACCENT_HOVER = "#00EAFF"
SUCCESS = "#10B981"
DANGER = "#DC2626"
WARNING = "#F59E0B"

# Cubic timing curves of a keyframe's way to the next one.
EASES = {
    "inOut": [0.42, 0, 0.58, 1],
    "out": [0, 0, 0.58, 1],
    "in": [0.42, 0, 1, 1],
}

POINTER = "M0 0 L0 24 L6.5 18.5 L10.5 27.5 L15 25.5 L11 16.5 L18.5 16.5 Z"
MOUNTAINS = "M0 56 L22 26 L34 40 L50 18 L76 56 Z"


def fill(colour, rule=None):
    paint = {"kind": "fill", "colour": colour}
    if rule:
        paint["fillRule"] = rule
    return paint


def stroke(colour, thickness=2):
    return {"kind": "stroke", "colour": colour, "thickness": thickness, "join": "round", "cap": "round"}


class Artwork:
    """The nodes of one artboard, drawn in the order they are added; a node's parent comes before it."""

    def __init__(self):
        self.nodes = []
        self.names = set()

    def add(self, name, parent, at, paths=None, path=None, paints=None, **transform):
        assert name not in self.names, name
        self.names.add(name)
        node = {"name": name}
        if parent:
            node["parent"] = parent
        if paths is not None or path is not None:
            node["kind"] = "shape"
        if at != (0, 0):
            node["x"], node["y"] = at
        node.update(transform)
        if path is not None:
            node["path"] = path
        if paths is not None:
            node["paths"] = paths
        if paints:
            node["paints"] = paints
        self.nodes.append(node)
        return name

    def group(self, name, parent=None, at=(0, 0), **transform):
        return self.add(name, parent, at, **transform)

    def rect(self, name, parent, at, size, paints, radius=0, **transform):
        box = {"kind": "rectangle", "width": size[0], "height": size[1]}
        if radius:
            box["cornerRadius"] = radius
        return self.add(name, parent, at, paths=[box], paints=paints, **transform)

    def ellipse(self, name, parent, at, size, paints, **transform):
        return self.add(name, parent, at, paths=[{"kind": "ellipse", "width": size[0], "height": size[1]}],
                        paints=paints, **transform)

    def circle(self, name, parent, centre, diameter, paints, **transform):
        r = diameter / 2
        return self.ellipse(name, parent, (centre[0] - r, centre[1] - r), (diameter, diameter), paints, **transform)

    def svg(self, name, parent, at, data, paints, **transform):
        return self.add(name, parent, at, path=data, paints=paints, **transform)


class Timeline:
    """One linear animation at 60 fps. Every property it keys gets a keyframe at its first frame; a looping
    timeline's keys also end on their first value, so the loop shows no jump."""

    def __init__(self, name, seconds, loop):
        self.name = name
        self.frames = round(seconds * FPS)
        self.loop = loop
        self.keyed = []

    def key(self, node, prop, first, *points, slot=None):
        """points: (frame, value) or (frame, value, ease), the ease leading from the previous point to this one."""
        keyframes = [{"frame": 0, "value": first}]
        for point in points:
            frame, value = point[0], point[1]
            ease = point[2] if len(point) > 2 else "inOut"
            assert 0 < frame <= self.frames and frame > keyframes[-1]["frame"], (self.name, node, prop, frame)
            previous = keyframes[-1]
            if ease == "hold":
                previous["interpolation"] = "hold"
            elif ease != "linear":
                previous["interpolation"] = "cubic"
                previous["controls"] = EASES[ease]
            keyframes.append({"frame": frame, "value": value})
        if self.loop:
            assert keyframes[-1]["value"] == first, (self.name, node, prop)
        keyed = {"node": node, "property": prop, "keyframes": keyframes}
        if slot is not None:
            keyed["slot"] = slot
        self.keyed.append(keyed)

    def hold(self, node, prop, value, slot=None):
        self.key(node, prop, value, slot=slot)

    def description(self):
        return {"name": self.name, "fps": FPS, "duration": self.frames, "loop": "loop" if self.loop else "oneShot",
                "keyed": self.keyed}


# The permissions window's player: a settings window in which a pointer turns on one permission's switch, with
# that permission's picture above it.

ONBOARDING_ROWS = 3
ROW_TOP = 282
ROW_PITCH = 56
POINTER_REST = (418, 432)
SWITCH_OFF_X = 371
SWITCH_ON_X = 391


def row_top(row):
    return ROW_TOP + row * ROW_PITCH


def onboarding_settings(art):
    art.rect("settings", None, (40, 244), (400, 212), [fill(SURFACE), stroke(BORDER, 2)], radius=14)
    for i, colour in enumerate([DANGER, WARNING, SUCCESS]):
        art.circle(f"settings_dot{i}", None, (60 + i * 16, 261), 10, [fill(colour)])
    art.rect("settings_title", None, (180, 257), (120, 8), [fill(FOREGROUND_MUTED)], radius=4)
    glyphs = [
        lambda name, y: art.circle(name, None, (78, y + 24), 12, [fill(DANGER)]),
        lambda name, y: art.rect(name, None, (70, y + 19), (16, 10), [stroke(FOREGROUND, 2)], radius=2),
        lambda name, y: art.svg(name, None, (72, y + 16), "M0 0 H8 L12 4 V16 H0 Z", [stroke(FOREGROUND, 2)]),
    ]
    for row in range(ONBOARDING_ROWS):
        y = row_top(row)
        art.rect(f"row{row}", None, (52, y), (376, 48), [fill(SURFACE_SUNKEN), stroke(SURFACE_SUNKEN, 2)], radius=10)
        art.rect(f"row{row}_icon", None, (64, y + 10), (28, 28), [fill(SURFACE_HOVER)], radius=7)
        glyphs[row](f"row{row}_glyph", y)
        art.rect(f"row{row}_label", None, (104, y + 13), (150, 8), [fill(FOREGROUND_SUBTLE)], radius=4)
        art.rect(f"row{row}_detail", None, (104, y + 27), (96, 6), [fill(FOREGROUND_MUTED)], radius=3)
        art.rect(f"row{row}_track", None, (368, y + 12), (44, 24), [fill(SURFACE_HOVER)], radius=12)
        art.circle(f"row{row}_knob", None, (SWITCH_OFF_X + 9, y + 24), 18, [fill(FOREGROUND)])


def recording_picture(art):
    group = art.group("recording", None)
    art.rect("rec_screen", group, (120, 40), (240, 150), [fill(SURFACE_SUNKEN), stroke(BORDER_STRONG, 5)], radius=10)
    art.rect("rec_window", group, (140, 60), (110, 70), [fill(SURFACE)], radius=6)
    art.rect("rec_side", group, (262, 62), (80, 108), [fill(SURFACE_HOVER)], radius=6)
    art.rect("rec_bar", group, (140, 142), (110, 10), [fill(ACCENT)], radius=5)
    art.rect("rec_stand", group, (220, 192), (40, 16), [fill(BORDER_STRONG)])
    art.rect("rec_base", group, (186, 206), (108, 10), [fill(BORDER_STRONG)], radius=5)
    art.rect("rec_frame", group, (128, 48), (224, 134), [stroke(DANGER, 3)], radius=6, opacity=0)
    art.circle("rec_dot", group, (334, 66), 18, [fill(DANGER)], opacity=0)
    return group


KEY_W, KEY_H, KEY_GAP = 26, 24, 6
CHORD = ["kb_mod0", "kb_mod1", "kb_key"]


def accessibility_picture(art):
    group = art.group("accessibility", None)
    art.rect("kb_body", group, (80, 64), (320, 124), [fill(SURFACE), stroke(BORDER, 2)], radius=14)
    for row, y in enumerate([80, 110]):
        for i in range(9):
            name = "kb_key" if (row, i) == (1, 5) else f"kb_r{row}k{i}"
            art.rect(name, group, (98 + i * (KEY_W + KEY_GAP), y), (KEY_W, KEY_H), [fill(SURFACE_HOVER)], radius=5)
    art.rect("kb_mod0", group, (98, 140), (38, KEY_H), [fill(SURFACE_HOVER)], radius=5)
    art.rect("kb_mod1", group, (142, 140), (32, KEY_H), [fill(SURFACE_HOVER)], radius=5)
    art.rect("kb_space", group, (180, 140), (150, KEY_H), [fill(SURFACE_HOVER)], radius=5)
    art.rect("kb_mod2", group, (336, 140), (46, KEY_H), [fill(SURFACE_HOVER)], radius=5)
    # A ring about the chord's key, scaled about its centre.
    burst = art.group("kb_burst", group, (98 + 5 * (KEY_W + KEY_GAP) + KEY_W / 2, 110 + KEY_H / 2), opacity=0,
                      scaleX=0.2, scaleY=0.2)
    art.circle("kb_ring", burst, (0, 0), 60, [stroke(ACCENT_HOVER, 4)])
    return group


def extension_picture(art):
    group = art.group("extension", None)
    art.svg("file_page", group, (96, 48), "M0 0 H74 L104 30 V140 H0 Z", [fill(SURFACE), stroke(BORDER, 2)])
    art.svg("file_fold", group, (96, 48), "M74 0 V30 H104", [stroke(BORDER, 2)])
    art.rect("file_thumb", group, (110, 112), (76, 56), [fill("#1D3B47")], radius=4)
    art.svg("file_hills", group, (110, 112), MOUNTAINS, [fill(SUCCESS)])
    card = art.group("preview", group, (150, 60), opacity=0, scaleX=0.4, scaleY=0.4)
    art.rect("preview_card", card, (0, 0), (200, 150), [fill(SURFACE_SUNKEN), stroke(BORDER, 2)], radius=12)
    art.rect("preview_sky", card, (12, 12), (176, 126), [fill("#1D3B47")], radius=8)
    art.circle("preview_sun", card, (150, 64), 26, [fill(WARNING)])
    art.svg("preview_hills", card, (12, 56), "M0 82 L52 26 L84 56 L120 8 L176 82 Z", [fill(SUCCESS)])
    return group


PICTURES = ["recording", "accessibility", "extension"]


def onboarding_clip(name, seconds, row, picture):
    t = Timeline(name, seconds, loop=True)
    end = t.frames
    covered, uncovered = end - 100, end - 60
    # Every property this clip moves goes back to its first value behind the cover.
    def key(node, prop, first, *points, slot=None):
        t.key(node, prop, first, *points, (covered, points[-1][1], "hold"), (covered + 10, first, "hold"),
              (end, first), slot=slot)

    for other in PICTURES:
        t.hold(other, "opacity", 1 if other == picture else 0)
    for r in range(ONBOARDING_ROWS):
        t.hold(f"row{r}", "paintColour", SURFACE_SUNKEN if r != row else "#363634", slot=0)
        t.hold(f"row{r}", "paintColour", SURFACE_SUNKEN if r != row else ACCENT, slot=1)
    y = row_top(row)
    tip = (SWITCH_ON_X - 2, y + 26)
    key("pointer", "x", POINTER_REST[0], (50, POINTER_REST[0], "hold"), (170, tip[0]))
    key("pointer", "y", POINTER_REST[1], (50, POINTER_REST[1], "hold"), (170, tip[1]))
    for prop in ("scaleX", "scaleY"):
        key("pointer", prop, 1, (175, 1, "hold"), (185, 0.82), (197, 1))
    key(f"row{row}_knob", "x", SWITCH_OFF_X, (182, SWITCH_OFF_X, "hold"), (206, SWITCH_ON_X))
    key(f"row{row}_track", "paintColour", SURFACE_HOVER, (182, SURFACE_HOVER, "hold"), (206, SUCCESS), slot=0)
    t.key("cover", "opacity", 0, (end - 150, 0, "hold"), (covered, 1), (uncovered, 1, "hold"), (end - 10, 0), (end, 0))
    return t, key


def recording_clip():
    t, key = onboarding_clip("Recording", 19, 0, "recording")
    key("rec_frame", "opacity", 0, (214, 0, "hold"), (244, 1))
    points = [(230, 1)]
    for frame in range(230, t.frames - 200, 60):
        points += [(frame + 30, 0.25), (frame + 60, 1)]
    key("rec_dot", "opacity", 0, (214, 0, "hold"), *points)
    key("rec_window", "x", 140, (260, 140, "hold"), (420, 160), (600, 140), (780, 160))
    key("rec_bar", "scaleX", 1, (260, 1, "hold"), (360, 0.45), (500, 1), (640, 0.6), (800, 1))
    return t


def accessibility_clip():
    t, key = onboarding_clip("Accessibility", 14, 1, "accessibility")
    chords = [240, 500]
    for i, node in enumerate(CHORD):
        rest_y = 110 if node == "kb_key" else 140
        colours, ys = [], []
        for start in chords:
            down, up = start + i * 30, start + 150
            colours += [(down, SURFACE_HOVER, "hold"), (down + 6, ACCENT), (up, ACCENT, "hold"), (up + 14, SURFACE_HOVER)]
            ys += [(down, rest_y, "hold"), (down + 6, rest_y + 3), (up, rest_y + 3, "hold"), (up + 14, rest_y)]
        key(node, "paintColour", SURFACE_HOVER, *colours, slot=0)
        key(node, "y", rest_y, *ys)
    # Once the three keys are down, a ring spreads from the last one.
    bursts, scales = [], []
    for start in chords:
        at = start + 66
        bursts += [(at, 0, "hold"), (at + 4, 1), (at + 70, 0, "out")]
        scales += [(at, 0.2, "hold"), (at + 70, 2.2, "out"), (at + 71, 0.2, "hold")]
    key("kb_burst", "opacity", 0, *bursts)
    key("kb_burst", "scaleX", 0.2, *scales)
    key("kb_burst", "scaleY", 0.2, *scales)
    return t


def extension_clip():
    t, key = onboarding_clip("Extension", 17, 2, "extension")
    key("preview", "opacity", 0, (214, 0, "hold"), (250, 1))
    key("preview", "x", 150, (214, 150, "hold"), (290, 236, "out"))
    key("preview", "y", 60, (214, 60, "hold"), (290, 40, "out"))
    for prop in ("scaleX", "scaleY"):
        key("preview", prop, 0.4, (214, 0.4, "hold"), (290, 1, "out"), (560, 1, "hold"), (590, 1.05), (620, 1))
    key("preview_sun", "y", 51, (300, 51, "hold"), (620, 24), (860, 51))
    key("file_thumb", "paintColour", "#1D3B47", (214, "#1D3B47", "hold"), (250, "#255566"), slot=0)
    return t


def onboarding():
    art = Artwork()
    art.rect("backdrop", None, (0, 0), (480, 480), [fill(BACKGROUND)])
    recording_picture(art)
    accessibility_picture(art)
    extension_picture(art)
    onboarding_settings(art)
    art.svg("pointer", None, POINTER_REST, POINTER, [fill(FOREGROUND), stroke(BACKGROUND, 1.5)])
    art.rect("cover", None, (0, 0), (480, 480), [fill(BACKGROUND)], opacity=0)
    clips = [recording_clip(), accessibility_clip(), extension_clip()]
    return {"artboards": [{"name": "Permissions", "width": 480, "height": 480, "nodes": art.nodes,
                           "animations": [clip.description() for clip in clips]}]}


DESCRIPTIONS = {
    "onboarding.riv.json": onboarding,
}


def text(description):
    return json.dumps(description(), indent=1, ensure_ascii=False) + "\n"


def main(arguments):
    folder = Path(__file__).resolve().parent
    check = arguments == ["--check"]
    if arguments and not check:
        print("usage: animations.py [--check]", file=sys.stderr)
        return 2
    stale = []
    for name, description in DESCRIPTIONS.items():
        path = folder / name
        wanted = text(description)
        if check:
            if not path.exists() or path.read_text(encoding="utf-8") != wanted:
                stale.append(name)
        else:
            path.write_text(wanted, encoding="utf-8")
    for name in stale:
        print(f"{name} differs from what animations.py writes: run it and commit the result", file=sys.stderr)
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
