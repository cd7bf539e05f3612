#!/usr/bin/env python3
"""Writes the descriptions of the UI module's animation files onboarding.riv.json and monitor_texture.riv.json,
which the build compiles with rivc. The descriptions are committed: run this after a change here;
`animations.py --check` (a test) fails while a committed description differs from what it writes.

Flat shapes in the theme's dark palette; the only text is the monitor's key caps, whose names the view model
sets. Every timeline that loops ends on the pose it starts with."""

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
# The program's tray mark, on its 2048-unit square.
MARK_RING = ("M 1992.6 1024 C 1992.6 1558.9402 1558.9473 1992.6 1024 1992.6 C 489.0527 1992.6 55.4 1558.9402 55.4 1024 "
             "C 55.4 489.0598 489.0527 55.4 1024 55.4 C 1558.9473 55.4 1992.6 489.0598 1992.6 1024 Z "
             "M 1646.3936 1024 C 1646.3936 681.3839 1367.7169 403.5997 1024 403.5997 C 680.2831 403.5997 401.6064 681.3839 "
             "401.6064 1024 C 401.6064 1366.6161 680.2831 1644.4003 1024 1644.4003 C 1367.7169 1644.4003 1646.3936 "
             "1366.6161 1646.3936 1024 Z")
MARK_WING = ("M 708.9133 1358.2407 C 708.9133 970.4905 973.4305 706.8203 1362.4265 706.8203 L 1362.4265 923.9604 "
             "C 1097.9092 923.9604 926.751 1094.5705 926.751 1358.2407 Z")
MARK_EYE = ("M 1377.9863 1234.1606 C 1377.9863 1311.2453 1315.2802 1373.7507 1237.9478 1373.7507 C 1160.6154 1373.7507 "
            "1097.9092 1311.2453 1097.9092 1234.1606 C 1097.9092 1157.0759 1160.6154 1094.5705 1237.9478 1094.5705 "
            "C 1315.2802 1094.5705 1377.9863 1157.0759 1377.9863 1234.1606 Z")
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

    def label(self, name, parent, at, words, size, colour, font):
        """One centred run of text whose top edge is at `at`."""
        self.add(name, parent, at)
        self.nodes[-1].update({"kind": "text", "font": font, "size": size, "colour": colour, "alignment": "centre",
                               "runs": [{"name": name, "text": words}]})
        return name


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
    chords = [240, 480]
    for i, node in enumerate(CHORD):
        rest_y = 110 if node == "kb_key" else 140
        colours, ys = [], []
        for start in chords:
            down, up = start + i * 30, start + 200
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


# The onboarding desk monitor: a desktop with the program's tray mark, and one scene per state machine drawn
# over it. Each machine's timelines show their own scene and hide the others; accent-coloured paints follow
# the view model's accentColor.

MONITOR_W, MONITOR_H = 1920, 1080
SCENES = ["shortcuts", "capture_history", "screenshots", "editor"]
PICTURE_SKY = "#2A4A57"
# The region shortcut's key caps, named by the view model; the default is the shortcut's as Linux names it.
SHORTCUT_KEYS = ["Super", "Shift", "2"]
CAP_W, CAP_GAP = 200, 30
KEYS_LEFT = (MONITOR_W - len(SHORTCUT_KEYS) * CAP_W - (len(SHORTCUT_KEYS) - 1) * CAP_GAP) // 2
# The program's own Inter, found next to the animation file in the program's resources.
CAP_FONT = "Inter-SemiBold"
HILLS = "M0 120 L110 40 L170 80 L260 10 L400 120 Z"


class Monitor(Artwork):
    def __init__(self):
        super().__init__()
        self.bindings = []

    def accent(self, name, slot=0):
        """Binds the node's paint to the view model's accent colour; returns the node's name."""
        self.bindings.append({"path": "accentColor", "node": name, "target": "paintColour", "slot": slot})
        return name

    def bind_text(self, name, path):
        """Sets the node's only run from the view model's string `path`; returns the node's name."""
        self.bindings.append({"path": path, "node": name, "target": "textRun", "slot": 0})
        return name

    def accent_rect(self, name, parent, at, size, radius=0, outline=None, **transform):
        paints = [stroke(ACCENT, outline)] if outline else [fill(ACCENT)]
        return self.accent(self.rect(name, parent, at, size, paints, radius=radius, **transform))

    def dots(self, name, parent, at):
        for i, colour in enumerate([DANGER, WARNING, SUCCESS]):
            self.circle(f"{name}_dot{i}", parent, (at[0] + i * 26, at[1]), 14, [fill(colour)])

    def picture(self, name, parent, at, size, sky=PICTURE_SKY):
        """A flat landscape: sky, sun and hills in a rounded frame."""
        self.rect(f"{name}_sky", parent, at, size, [fill(sky)], radius=10)
        self.circle(f"{name}_sun", parent, (at[0] + size[0] * 0.78, at[1] + size[1] * 0.3), size[1] * 0.16,
                    [fill(WARNING)])
        self.svg(f"{name}_hills", parent, (at[0], at[1] + size[1] - 120 * size[0] / 400 * 0.6), HILLS,
                 [fill(SUCCESS)], scaleX=size[0] / 400, scaleY=size[0] / 400 * 0.6)

    def bars(self, name, parent, at, widths, height=14, gap=14):
        for i, width in enumerate(widths):
            colour = FOREGROUND_SUBTLE if i == 0 else FOREGROUND_MUTED
            self.rect(f"{name}{i}", parent, (at[0], at[1] + i * (height + gap)), (width, height), [fill(colour)],
                      radius=height / 2)

    def pointer(self, name, parent, at, size=2):
        return self.svg(name, parent, at, POINTER, [fill(FOREGROUND), stroke(BACKGROUND, 1.5)], scaleX=size,
                        scaleY=size)


def desktop(art):
    art.add("wallpaper", None, (0, 0), paths=[{"kind": "rectangle", "width": MONITOR_W, "height": MONITOR_H}],
            paints=[{"kind": "fill", "gradient": {"kind": "linear", "start": [0, 0], "end": [MONITOR_W, MONITOR_H],
                                                  "stops": [{"position": 0, "colour": "#1F3540"},
                                                            {"position": 1, "colour": "#101619"}]}}])
    art.ellipse("hill_far", None, (-300, 640), (1500, 900), [fill("#182A33")])
    art.ellipse("hill_near", None, (820, 720), (1600, 900), [fill("#13212A")])
    art.rect("menubar", None, (0, 0), (MONITOR_W, 44), [fill("#E6141414")])
    art.rect("menubar_logo", None, (24, 14), (16, 16), [fill(FOREGROUND_MUTED)], radius=4)
    for i, (x, width) in enumerate([(60, 60), (140, 48), (208, 56), (284, 44)]):
        art.rect(f"menubar_item{i}", None, (x, 18), (width, 8), [fill(FOREGROUND_MUTED)], radius=4)
    art.circle("tray_wifi", None, (1632, 22), 14, [fill(FOREGROUND_MUTED)])
    art.circle("tray_sound", None, (1666, 22), 14, [fill(FOREGROUND_MUTED)])
    art.accent(art.circle("tray_glow", None, (1702, 22), 40, [fill(ACCENT)], opacity=0))
    mark = art.group("tray_mark", None, (1690, 10), scaleX=24 / 2048, scaleY=24 / 2048)
    art.svg("tray_mark_ring", mark, (0, 0), MARK_RING, [fill(FOREGROUND, "evenOdd")])
    art.svg("tray_mark_wing", mark, (0, 0), MARK_WING, [fill(FOREGROUND)])
    art.svg("tray_mark_eye", mark, (0, 0), MARK_EYE, [fill(FOREGROUND)])
    art.rect("clock", None, (1740, 18), (72, 8), [fill(FOREGROUND_SUBTLE)], radius=4)
    art.rect("clock_date", None, (1828, 18), (64, 8), [fill(FOREGROUND_MUTED)], radius=4)
    art.rect("dock", None, (660, 1004), (600, 64), [fill("#99303030")], radius=20)
    for i, colour in enumerate(["#3B82F6", SUCCESS, WARNING, FOREGROUND_SUBTLE, DANGER, "#8B5CF6", FOREGROUND_MUTED]):
        art.rect(f"dock_app{i}", None, (686 + i * 82, 1016), (40, 40), [fill(colour)], radius=10)


def shortcuts_scene(art):
    scene = art.group("shortcuts", None, opacity=0)
    win = art.group("sc_window", scene, (460, 170))
    art.rect("sc_frame", win, (0, 0), (1000, 620), [fill(SURFACE_SUNKEN), stroke(BORDER, 2)], radius=16)
    art.dots("sc", win, (30, 30))
    art.picture("sc_pic", win, (40, 70), (420, 260))
    art.bars("sc_text", win, (490, 80), [470, 380, 420, 300])
    art.accent_rect("sc_button", win, (490, 260), (200, 48), radius=12)
    art.rect("sc_panel", win, (40, 360), (920, 220), [fill(SURFACE)], radius=12)
    art.bars("sc_rows", win, (70, 396), [600, 520, 700, 400], height=16, gap=22)
    keys = art.group("sc_keys", scene, (KEYS_LEFT, 860), opacity=0)
    for i, name in enumerate(SHORTCUT_KEYS):
        cap = art.group(f"sc_cap{i}", keys, (i * (CAP_W + CAP_GAP), 0))
        art.rect(f"sc_cap{i}_face", cap, (0, 0), (CAP_W, 120), [fill(SURFACE), stroke(BORDER, 3)], radius=20)
        art.accent_rect(f"sc_cap{i}_lit", cap, (0, 0), (CAP_W, 120), radius=20, opacity=0)
        art.bind_text(art.label(f"sc_cap{i}_name", cap, (CAP_W / 2, 34), name, 44, FOREGROUND, CAP_FONT),
                      f"shortcutKey{i}")
    art.rect("sc_dim", scene, (0, 0), (MONITOR_W, MONITOR_H), [fill("#000000")], opacity=0)
    selection = art.group("sc_selection", scene, (600, 300), opacity=0, scaleX=0.01, scaleY=0.01)
    art.accent_rect("sc_selection_fill", selection, (0, 0), (700, 400), opacity=0.18)
    art.accent_rect("sc_selection_edge", selection, (0, 0), (700, 400), outline=4)
    cross = art.group("sc_cross", scene, (1200, 700), opacity=0)
    art.rect("sc_cross_h", cross, (-24, -2), (48, 4), [fill(FOREGROUND)])
    art.rect("sc_cross_v", cross, (-2, -24), (4, 48), [fill(FOREGROUND)])
    art.rect("sc_flash", scene, (0, 0), (MONITOR_W, MONITOR_H), [fill("#FFFFFF")], opacity=0)
    thumb = art.group("sc_thumb", scene, (1660, 800), opacity=0)
    art.rect("sc_thumb_card", thumb, (0, 0), (300, 190), [fill(SURFACE), stroke(BORDER, 2)], radius=14)
    art.picture("sc_thumb_pic", thumb, (12, 12), (276, 166))
    art.accent_rect("sc_thumb_ring", thumb, (-6, -6), (312, 202), radius=18, outline=4, opacity=0)


def history_scene(art):
    scene = art.group("capture_history", None, opacity=0)
    win = art.group("ch_window", scene, (410, 230), opacity=0)
    art.rect("ch_frame", win, (0, 0), (1100, 700), [fill(BACKGROUND), stroke(BORDER, 2)], radius=18)
    art.dots("ch", win, (30, 30))
    art.rect("ch_sidebar", win, (20, 60), (180, 620), [fill(SURFACE_SUNKEN)], radius=12)
    art.bars("ch_side", win, (40, 90), [120, 100, 130, 90, 110], height=12, gap=26)
    for i in range(6):
        art.rect(f"ch_slot{i}", win, history_slot(i), (260, 290), [fill(SURFACE_SUNKEN)], radius=12)
    skies = [PICTURE_SKY, "#4A3B5C", "#5C4A2E", "#2E5C4A", "#3B4A6B", "#5C2E3B"]
    for i in range(6):
        card = art.group(f"ch_card{i}", win, (1400, -260), opacity=0, rotation=0.25)
        art.rect(f"ch_card{i}_face", card, (0, 0), (260, 290), [fill(SURFACE)], radius=12)
        art.picture(f"ch_card{i}_pic", card, (12, 12), (236, 190), sky=skies[i])
        art.bars(f"ch_card{i}_text", card, (12, 222), [160, 100], height=12, gap=14)
    art.accent_rect("ch_focus", win, focus_at(0), (276, 306), radius=16, outline=5, opacity=0)
    art.pointer("ch_pointer", scene, (1500, 1000))


# Where the pointer rests on a focused card: the window's place after it opened, plus a point on the card.
HISTORY_POINTER = (410 + 8 + 190, 190 + 8 + 210)


def history_slot(i):
    return (230 + (i % 3) * 290, 70 + (i // 3) * 310)


def focus_at(i):
    x, y = history_slot(i)
    return (x - 8, y - 8)


def pick(art, name, parent, at, size):
    """The accent wash and edge over a window the pointer picks, hidden until then."""
    group = art.group(name, parent, opacity=0)
    art.accent_rect(f"{name}_fill", group, at, size, radius=14, opacity=0.22)
    art.accent_rect(f"{name}_edge", group, at, size, radius=14, outline=5)


def screenshots_scene(art):
    scene = art.group("screenshots", None, opacity=0)
    first = art.group("ss_first", scene, (240, 220))
    art.rect("ss_first_frame", first, (0, 0), (720, 480), [fill(SURFACE_SUNKEN), stroke(BORDER, 2)], radius=14)
    art.dots("ss_first", first, (28, 28))
    art.rect("ss_first_block", first, (24, 60), (300, 200), [fill("#4A3B5C")], radius=8)
    art.bars("ss_first_text", first, (350, 70), [320, 260, 300, 200, 280])
    pick(art, "ss_pick_first", scene, (240, 220), (720, 480))
    second = art.group("ss_second", scene, (880, 280))
    art.rect("ss_second_frame", second, (0, 0), (800, 520), [fill(SURFACE), stroke(BORDER, 2)], radius=14)
    art.dots("ss_second", second, (28, 28))
    art.picture("ss_second_pic", second, (24, 60), (752, 300))
    art.bars("ss_second_text", second, (24, 384), [400, 300])
    art.accent_rect("ss_second_button", second, (600, 440), (176, 48), radius=12)
    pick(art, "ss_pick_second", scene, (880, 280), (800, 520))
    art.rect("ss_flash", scene, (880, 280), (800, 520), [fill("#FFFFFF")], radius=14, opacity=0)
    art.pointer("ss_pointer", scene, (1500, 900))
    editor = art.group("ss_editor", scene, (960, 540), opacity=0, scaleX=0.5, scaleY=0.5)
    art.rect("ss_editor_frame", editor, (-800, -450), (1600, 900), [fill(BACKGROUND), stroke(BORDER, 2)], radius=18)
    art.dots("ss_editor", editor, (-770, -420))
    art.rect("ss_editor_tools", editor, (-780, -380), (64, 600), [fill(SURFACE_SUNKEN)], radius=14)
    for i in range(6):
        art.rect(f"ss_editor_tool{i}", editor, (-770, -370 + i * 64), (44, 44), [fill(SURFACE_HOVER)], radius=10)
    art.accent_rect("ss_editor_tool_selected", editor, (-770, -370), (44, 44), radius=10)
    art.rect("ss_editor_canvas", editor, (-700, -380), (1200, 800), [fill("#141414")], radius=12)
    art.rect("ss_editor_shot", editor, (-500, -300), (800, 520), [fill(SURFACE)], radius=14)
    art.picture("ss_editor_pic", editor, (-476, -240), (752, 300))
    art.bars("ss_editor_text", editor, (-476, 84), [400, 300])
    art.rect("ss_editor_inspector", editor, (520, -380), (260, 800), [fill(SURFACE_SUNKEN)], radius=12)
    art.bars("ss_editor_rows", editor, (544, -350), [200, 160, 210, 140, 180, 190], height=14, gap=30)
    arrow = art.group("ss_arrow", editor, (-150, 180), rotation=-0.55, scaleX=0.01)
    art.accent_rect("ss_arrow_shaft", arrow, (0, -7), (250, 14), radius=7)
    art.accent(art.svg("ss_arrow_head", arrow, (240, 0), "M0 -30 L50 0 L0 30 Z", [fill(ACCENT)]))
    badge = art.group("ss_badge", editor, (-180, -120), scaleX=0.01, scaleY=0.01)
    art.accent(art.circle("ss_badge_disc", badge, (0, 0), 64, [fill(ACCENT)]))
    art.circle("ss_badge_dot", badge, (0, 0), 22, [fill(FOREGROUND)])


EDITOR_DOC = (862, 550)
EDITOR_STEPS = ["ed_zoom", "ed_bounds", "ed_timeline", "ed_notes", "ed_export"]
EDITOR_BACKGROUNDS = ["#2C5364", "#5B3A6B", "#6B4A2C"]
EDITOR_TOOLS = 7


def editor_scene(art):
    scene = art.group("editor", None, opacity=0)
    art.rect("ed_frame", scene, (160, 90), (1600, 900), [fill(BACKGROUND), stroke(BORDER, 2)], radius=18)
    art.dots("ed", scene, (190, 118))
    art.rect("ed_title", scene, (880, 112), (160, 12), [fill(FOREGROUND_MUTED)], radius=6)
    # Always on view while the editor shows: the accent of its export button.
    art.accent_rect("ed_export_button", scene, (1580, 104), (160, 40), radius=10)
    art.rect("ed_tools", scene, (180, 160), (72, 640), [fill(SURFACE_SUNKEN)], radius=14)
    art.accent_rect("ed_tool_selected", scene, (190, 170), (52, 52), radius=12)
    for i in range(EDITOR_TOOLS):
        art.rect(f"ed_tool{i}", scene, (198, 178 + i * 64), (36, 36), [stroke(FOREGROUND_SUBTLE, 4)], radius=8)
    art.rect("ed_canvas", scene, (272, 160), (1180, 780), [fill("#141414")], radius=12)
    art.rect("ed_inspector", scene, (1472, 160), (268, 780), [fill(SURFACE_SUNKEN)], radius=12)
    art.bars("ed_rows", scene, (1496, 190), [200, 150, 210, 120, 180, 160, 200], height=14, gap=34)
    doc = art.group("ed_doc", scene, EDITOR_DOC)
    padding = art.group("ed_padding", doc)
    art.rect("ed_background", padding, (-420, -270), (840, 540), [fill(EDITOR_BACKGROUNDS[0])], radius=24)
    bounds = art.group("ed_bounds", padding, opacity=0)
    art.accent_rect("ed_bounds_edge", bounds, (-420, -270), (840, 540), radius=24, outline=3)
    for i, (x, y) in enumerate([(-420, -270), (420, -270), (420, 270), (-420, 270)]):
        art.rect(f"ed_handle{i}", bounds, (x - 10, y - 10), (20, 20), [fill(FOREGROUND), stroke(ACCENT, 3)], radius=4)
        art.accent(f"ed_handle{i}", slot=1)
    art.rect("ed_shot", doc, (-360, -220), (720, 440), [fill(SURFACE)], radius=12)
    art.picture("ed_shot_pic", doc, (-340, -200), (680, 260))
    art.bars("ed_shot_text", doc, (-340, 84), [360, 260, 300])
    art.circle("ed_ball", doc, (-250, -120), 40, [fill(FOREGROUND)], opacity=0)
    notes = art.group("ed_notes", doc, opacity=0)
    arrow = art.group("ed_arrow", notes, (-230, 160), rotation=-0.6, scaleX=0.01)
    art.accent_rect("ed_arrow_shaft", arrow, (0, -6), (200, 12), radius=6)
    art.accent(art.svg("ed_arrow_head", arrow, (190, 0), "M0 -26 L44 0 L0 26 Z", [fill(ACCENT)]))
    art.rect("ed_box", notes, (40, -190), (260, 150), [stroke(DANGER, 6)], radius=8, opacity=0)
    for i, at in enumerate([(-300, -170), (340, -150)]):
        counter = art.group(f"ed_counter{i}", notes, at, scaleX=0.01, scaleY=0.01)
        art.accent(art.circle(f"ed_counter{i}_disc", counter, (0, 0), 56, [fill(ACCENT)]))
        art.rect(f"ed_counter{i}_mark", counter, (-4, -14), (8, 28) if i == 0 else (20, 8), [fill(FOREGROUND)], radius=3)
    art.rect("ed_highlight", notes, (-345, 78), (380, 34), [fill(WARNING)], opacity=0.45, scaleX=0.01)
    redact = art.group("ed_redact", notes, (-340, 134), opacity=0)
    for i in range(10):
        shade = ["#5A5A5A", "#7A7A7A", "#6A6A6A", "#8A8A8A", "#505050"][i % 5]
        art.rect(f"ed_redact{i}", redact, (i * 30, 0 if i % 2 else 14), (30, 28), [fill(shade)])
    zoom = art.group("ed_zoom", scene, opacity=0)
    art.rect("ed_zoom_track", zoom, (742, 892), (240, 24), [fill(SURFACE_SUNKEN)], radius=12)
    art.accent(art.circle("ed_zoom_knob", zoom, (0, 904), 22, [fill(ACCENT)], x=862 - 11))
    strip = art.group("ed_timeline", scene, opacity=0)
    art.rect("ed_strip", strip, (320, 828), (1084, 96), [fill(SURFACE_SUNKEN)], radius=12)
    for i in range(8):
        art.rect(f"ed_frame{i}", strip, (336 + i * 132, 844), (120, 64), [fill(PICTURE_SKY)], radius=6)
        art.circle(f"ed_frame{i}_ball", strip, (356 + i * 132 + i * 10, 866), 14, [fill(FOREGROUND)])
    art.accent_rect("ed_frame_selected", strip, (330, 838), (132, 76), radius=9, outline=4)
    art.accent_rect("ed_playhead", strip, (340, 820), (6, 112), radius=3)
    export = art.group("ed_export", scene, (1960, 160))
    art.rect("ed_export_panel", export, (0, 0), (560, 720), [fill(SURFACE), stroke(BORDER, 2)], radius=16)
    art.rect("ed_export_preview", export, (24, 24), (512, 300), [fill(EDITOR_BACKGROUNDS[0])], radius=12)
    art.rect("ed_export_shot", export, (76, 64), (408, 220), [fill(PICTURE_SKY)], radius=8)
    for i in range(4):
        art.rect(f"ed_export_format{i}", export, (24 + i * 130, 356), (122, 44), [fill(SURFACE_HOVER)], radius=10)
    art.accent_rect("ed_export_format_selected", export, (24, 356), (122, 44), radius=10)
    art.bars("ed_export_rows", export, (24, 436), [380, 300, 340], height=14, gap=26)
    art.accent_rect("ed_export_save", export, (24, 620), (512, 72), radius=16)


def show_scene(t, scene):
    for other in SCENES:
        t.hold(other, "opacity", 1 if other == scene else 0)


def intro():
    t = Timeline("intro", 4, loop=True)
    show_scene(t, None)
    t.key("tray_glow", "opacity", 0, (60, 0, "hold"), (120, 0.45), (180, 0), (240, 0))
    return t


def shortcuts_timelines():
    chord = Timeline("shortcuts_chord", 4, loop=False)
    show_scene(chord, "shortcuts")
    chord.key("sc_keys", "opacity", 0, (30, 1))
    chord.key("sc_keys", "y", 900, (36, 860, "out"))
    for i in range(3):
        down = 60 + i * 30
        chord.key(f"sc_cap{i}_lit", "opacity", 0, (down, 0, "hold"), (down + 8, 1), (200, 1, "hold"), (230, 0))
        chord.key(f"sc_cap{i}", "y", 0, (down, 0, "hold"), (down + 8, 8), (200, 8, "hold"), (230, 0))
    select = Timeline("shortcuts_select", 5, loop=False)
    show_scene(select, "shortcuts")
    select.key("sc_keys", "opacity", 1, (30, 0))
    select.key("sc_dim", "opacity", 0, (30, 0.45), (220, 0.45, "hold"), (260, 0))
    select.key("sc_cross", "opacity", 0, (20, 0, "hold"), (40, 1), (205, 1, "hold"), (215, 0))
    select.key("sc_cross", "x", 1200, (40, 1200, "hold"), (90, 600), (200, 1300))
    select.key("sc_cross", "y", 700, (40, 700, "hold"), (90, 300), (200, 700))
    select.key("sc_selection", "opacity", 0, (90, 0, "hold"), (92, 1), (225, 1, "hold"), (260, 0))
    for prop in ("scaleX", "scaleY"):
        select.key("sc_selection", prop, 0.01, (90, 0.01, "hold"), (200, 1))
    select.key("sc_flash", "opacity", 0, (210, 0, "hold"), (218, 0.75), (260, 0, "out"))
    select.key("sc_thumb", "opacity", 0, (250, 0, "hold"), (280, 1))
    select.key("sc_thumb", "x", 1800, (250, 1800, "hold"), (300, 1560, "out"))
    done = Timeline("shortcuts_done", 4, loop=True)
    show_scene(done, "shortcuts")
    done.hold("sc_thumb", "opacity", 1)
    done.hold("sc_thumb", "x", 1560)
    done.key("sc_thumb", "y", 800, (120, 790), (240, 800))
    done.key("sc_thumb_ring", "opacity", 0, (120, 1), (240, 0))
    return [chord, select, done]


def history_timelines():
    opening = Timeline("history_open", 2, loop=False)
    show_scene(opening, "capture_history")
    opening.key("ch_window", "opacity", 0, (40, 1))
    opening.key("ch_window", "y", 230, (60, 190, "out"))
    fill_in = Timeline("history_fill", 7, loop=False)
    show_scene(fill_in, "capture_history")
    for i in range(6):
        start = 30 + i * 55
        x, y = history_slot(i)
        fill_in.key(f"ch_card{i}", "opacity", 0, (start, 0, "hold"), (start + 12, 1))
        fill_in.key(f"ch_card{i}", "x", 1400, (start, 1400, "hold"), (start + 50, x, "out"))
        fill_in.key(f"ch_card{i}", "y", -260, (start, -260, "hold"), (start + 50, y, "out"))
        fill_in.key(f"ch_card{i}", "rotation", 0.25, (start, 0.25, "hold"), (start + 50, 0, "out"))
    fill_in.key("ch_pointer", "x", 1500, (360, 1500, "hold"), (420, focus_at(0)[0] + HISTORY_POINTER[0]))
    fill_in.key("ch_pointer", "y", 1000, (360, 1000, "hold"), (420, focus_at(0)[1] + HISTORY_POINTER[1]))
    browse = Timeline("history_browse", 5, loop=True)
    show_scene(browse, "capture_history")
    browse.hold("ch_focus", "opacity", 1)
    stops = [0, 1, 4, 0]
    xs, ys, pxs, pys = [], [], [], []
    for n, (a, b) in enumerate(zip(stops, stops[1:])):
        start = 50 + n * 80
        (ax, ay), (bx, by) = focus_at(a), focus_at(b)
        xs += [(start, ax, "hold"), (start + 30, bx)]
        ys += [(start, ay, "hold"), (start + 30, by)]
        pxs += [(start, ax + HISTORY_POINTER[0], "hold"), (start + 30, bx + HISTORY_POINTER[0])]
        pys += [(start, ay + HISTORY_POINTER[1], "hold"), (start + 30, by + HISTORY_POINTER[1])]
    browse.key("ch_focus", "x", focus_at(0)[0], *xs, (300, focus_at(0)[0]))
    browse.key("ch_focus", "y", focus_at(0)[1], *ys, (300, focus_at(0)[1]))
    browse.key("ch_pointer", "x", focus_at(0)[0] + HISTORY_POINTER[0], *pxs, (300, focus_at(0)[0] + HISTORY_POINTER[0]))
    browse.key("ch_pointer", "y", focus_at(0)[1] + HISTORY_POINTER[1], *pys, (300, focus_at(0)[1] + HISTORY_POINTER[1]))
    return [opening, fill_in, browse]


def screenshots_timelines():
    pick = Timeline("screenshots_pick", 4, loop=False)
    show_scene(pick, "screenshots")
    pick.key("ss_pointer", "x", 1500, (20, 1500, "hold"), (90, 600), (180, 1280))
    pick.key("ss_pointer", "y", 900, (20, 900, "hold"), (90, 460), (180, 540))
    pick.key("ss_pick_first", "opacity", 0, (86, 0, "hold"), (96, 1), (130, 1, "hold"), (140, 0))
    pick.key("ss_pick_second", "opacity", 0, (170, 0, "hold"), (180, 1))
    for prop in ("scaleX", "scaleY"):
        pick.key("ss_pointer", prop, 2, (200, 2, "hold"), (210, 1.7), (222, 2))
    flash = Timeline("screenshots_flash", 1.5, loop=False)
    show_scene(flash, "screenshots")
    flash.key("ss_flash", "opacity", 0, (8, 0.9), (60, 0, "out"))
    flash.key("ss_pick_second", "opacity", 1, (20, 0))
    flash.key("ss_pointer", "opacity", 1, (30, 1, "hold"), (60, 0))
    opening = Timeline("screenshots_open", 3, loop=False)
    show_scene(opening, "screenshots")
    opening.key("ss_editor", "opacity", 0, (30, 1))
    for prop in ("scaleX", "scaleY"):
        opening.key("ss_editor", prop, 0.5, (70, 1, "out"))
    edit = Timeline("screenshots_edit", 4, loop=True)
    show_scene(edit, "screenshots")
    edit.hold("ss_editor", "opacity", 1)
    edit.key("ss_arrow", "scaleX", 0.01, (20, 0.01, "hold"), (70, 1), (230, 1, "hold"), (240, 0.01))
    for prop in ("scaleX", "scaleY"):
        edit.key("ss_badge", prop, 0.01, (80, 0.01, "hold"), (92, 1.15), (100, 1), (230, 1, "hold"), (240, 0.01))
    edit.key("ss_arrow", "opacity", 1, (200, 1, "hold"), (228, 0), (230, 0, "hold"), (240, 1))
    edit.key("ss_badge", "opacity", 1, (200, 1, "hold"), (228, 0), (230, 0, "hold"), (240, 1))
    return [pick, flash, opening, edit]


def editor_step(step, seconds):
    t = Timeline(f"editor_step{step}", seconds, loop=True)
    show_scene(t, "editor")
    for k, group in enumerate(EDITOR_STEPS):
        if group != "ed_export":
            t.hold(group, "opacity", 1 if k == step else 0)
    t.hold("ed_tool_selected", "y", 170 + [1, 2, 3, 0, 6][step] * 64)
    return t


def editor_rest(t, *moving):
    """Holds what the other sub-steps move at its resting value, unless this one moves it."""
    rest = [("ed_doc", "x", EDITOR_DOC[0]), ("ed_doc", "y", EDITOR_DOC[1]), ("ed_doc", "scaleX", 1),
            ("ed_doc", "scaleY", 1), ("ed_padding", "scaleX", 1), ("ed_padding", "scaleY", 1),
            ("ed_ball", "opacity", 0), ("ed_export", "x", 1960)]
    for node, prop, value in rest:
        if (node, prop) not in moving:
            t.hold(node, prop, value)
    if ("ed_background", "paintColour") not in moving:
        t.hold("ed_background", "paintColour", EDITOR_BACKGROUNDS[0], slot=0)


def editor_timelines():
    pan = editor_step(0, 10)
    for prop in ("scaleX", "scaleY"):
        pan.key("ed_doc", prop, 1, (60, 1, "hold"), (180, 1.3), (300, 1.3, "hold"), (420, 0.8), (520, 0.8, "hold"), (600, 1))
    pan.key("ed_doc", "x", EDITOR_DOC[0], (180, 760), (300, 980), (420, EDITOR_DOC[0]), (600, EDITOR_DOC[0]))
    pan.key("ed_doc", "y", EDITOR_DOC[1], (180, 600), (300, 500), (420, EDITOR_DOC[1]), (600, EDITOR_DOC[1]))
    knob = 862 - 11
    pan.key("ed_zoom_knob", "x", knob, (60, knob, "hold"), (180, knob + 60), (300, knob + 60, "hold"), (420, knob - 40),
            (520, knob - 40, "hold"), (600, knob))
    editor_rest(pan, ("ed_doc", "x"), ("ed_doc", "y"), ("ed_doc", "scaleX"), ("ed_doc", "scaleY"))

    bounds = editor_step(1, 8)
    for prop in ("scaleX", "scaleY"):
        bounds.key("ed_padding", prop, 1, (120, 1.12), (300, 0.92), (420, 1), (480, 1))
    first = EDITOR_BACKGROUNDS[0]
    bounds.key("ed_background", "paintColour", first, (120, first, "hold"), (160, EDITOR_BACKGROUNDS[1]),
               (280, EDITOR_BACKGROUNDS[1], "hold"), (320, EDITOR_BACKGROUNDS[2]), (400, EDITOR_BACKGROUNDS[2], "hold"),
               (440, first), (480, first), slot=0)
    editor_rest(bounds, ("ed_padding", "scaleX"), ("ed_padding", "scaleY"), ("ed_background", "paintColour"))

    frames = editor_step(2, 8)
    frames.hold("ed_doc", "y", 470)
    frames.hold("ed_doc", "scaleX", 0.8)
    frames.hold("ed_doc", "scaleY", 0.8)
    frames.hold("ed_ball", "opacity", 1)
    playhead, selected, ball = [], [], []
    for i in range(8):
        at = 30 + i * 50
        playhead += [(at, 340 + i * 132 + 60, "linear")] if i else [(at, 400)]
        selected += [(at, 330 + i * 132, "hold")] if i else []
        ball += [(at, -250 + i * 70, "hold")] if i else []
    frames.key("ed_playhead", "x", 400, *playhead, (440, 400), (480, 400))
    frames.key("ed_frame_selected", "x", 330, *selected, (440, 330, "hold"), (480, 330))
    frames.key("ed_ball", "x", -270, *[(f, x - 20, e) for f, x, e in ball], (440, -270, "hold"), (480, -270))
    editor_rest(frames, ("ed_doc", "y"), ("ed_doc", "scaleX"), ("ed_doc", "scaleY"), ("ed_ball", "opacity"))

    notes = editor_step(3, 10)
    notes.key("ed_arrow", "scaleX", 0.01, (30, 0.01, "hold"), (90, 1), (580, 1, "hold"), (600, 0.01))
    notes.key("ed_box", "opacity", 0, (110, 0, "hold"), (130, 1), (580, 1, "hold"), (600, 0))
    for i, at in enumerate([150, 190]):
        for prop in ("scaleX", "scaleY"):
            notes.key(f"ed_counter{i}", prop, 0.01, (at, 0.01, "hold"), (at + 12, 1.15), (at + 20, 1),
                      (580, 1, "hold"), (600, 0.01))
    notes.key("ed_highlight", "scaleX", 0.01, (230, 0.01, "hold"), (290, 1), (580, 1, "hold"), (600, 0.01))
    notes.key("ed_redact", "opacity", 0, (320, 0, "hold"), (340, 1), (580, 1, "hold"), (600, 0))
    notes.key("ed_notes", "opacity", 1, (520, 1, "hold"), (570, 0), (580, 0, "hold"), (600, 1))
    editor_rest(notes)

    export = editor_step(4, 8)
    export.key("ed_export", "x", 1960, (50, 1180, "out"), (400, 1180, "hold"), (450, 1960, "in"), (480, 1960))
    export.key("ed_export_format_selected", "x", 24, (100, 24, "hold"), (130, 154), (200, 154, "hold"), (230, 284),
               (440, 284, "hold"), (480, 24))
    for prop in ("scaleX", "scaleY"):
        export.key("ed_export_save", prop, 1, (290, 1, "hold"), (300, 0.97), (312, 1))
    editor_rest(export, ("ed_export", "x"))
    return [pan, bounds, frames, notes, export]


def node_default(art, node, prop, slot):
    """The value a node's property has before any timeline moves it."""
    definition = next(n for n in art.nodes if n["name"] == node)
    if prop == "paintColour":
        return definition["paints"][slot]["colour"]
    return definition.get(prop, 1 if prop in ("opacity", "scaleX", "scaleY") else 0)


def start_afresh(art, timelines):
    """The first timeline of a machine holds whatever the later ones move at its resting value, so a machine
    played again on the same artboard starts from the same picture."""
    first = timelines[0]
    keyed = {(k["node"], k["property"], k.get("slot")) for k in first.keyed}
    for later in timelines[1:]:
        for k in later.keyed:
            what = (k["node"], k["property"], k.get("slot"))
            if what not in keyed:
                keyed.add(what)
                first.hold(what[0], what[1], node_default(art, *what), slot=what[2])


def spine(name, timelines, first_state=3):
    """Layer 0: the entry state leads to the first timeline, each one-shot to the next at its end."""
    states = [{"kind": "entry"}, {"kind": "any"}, {"kind": "exit"}]
    states += [{"kind": "animation", "animation": t.name} for t in timelines]
    transitions = [{"from": 0, "to": first_state}]
    for i in range(len(timelines) - 1):
        transitions.append({"from": first_state + i, "to": first_state + i + 1, "exitTime": 1})
    return {"name": name, "layers": [{"name": "Layer 1", "states": states, "transitions": transitions}]}


def editor_machine(steps):
    """The sub-steps, picked from the any-state by editorStep; the entry leads to the first, the spine."""
    machine = spine("editor", steps[:1])
    layer = machine["layers"][0]
    layer["states"] += [{"kind": "animation", "animation": t.name} for t in steps[1:]]
    layer["transitions"] += [{"from": 1, "to": 3 + k, "conditions": [{"path": "editorStep", "op": "=", "value": k}]}
                             for k in range(len(steps))]
    return machine


def monitor_texture():
    art = Monitor()
    desktop(art)
    shortcuts_scene(art)
    history_scene(art)
    screenshots_scene(art)
    editor_scene(art)
    shortcuts, history, screenshots, editor = (shortcuts_timelines(), history_timelines(), screenshots_timelines(),
                                               editor_timelines())
    for machine in (shortcuts, history, screenshots, editor):
        start_afresh(art, machine)
    timelines = [intro()] + shortcuts + history + screenshots + editor
    machines = [spine("shortcuts", shortcuts), spine("capture_history", history), spine("screenshots", screenshots),
                editor_machine(editor)]
    keys = {f"shortcutKey{i}": name for i, name in enumerate(SHORTCUT_KEYS)}
    return {"assets": [{"kind": "font", "name": CAP_FONT, "extension": "otf"}],
            "viewModels": [{"name": "Monitor",
                            "properties": [{"name": "accentColor", "kind": "colour"},
                                           {"name": "editorStep", "kind": "number"}]
                                          + [{"name": key, "kind": "string"} for key in keys],
                            "instances": [{"name": "Default", "values": {"accentColor": "#FF" + ACCENT[1:],
                                                                          "editorStep": 0, **keys}}],
                            "defaultInstance": "Default"}],
            "artboards": [{"name": "Monitor", "width": MONITOR_W, "height": MONITOR_H, "defaultViewModel": "Monitor",
                           "nodes": art.nodes, "animations": [t.description() for t in timelines],
                           "stateMachines": machines, "bindings": art.bindings}]}


DESCRIPTIONS = {
    "onboarding.riv.json": onboarding,
    "monitor_texture.riv.json": monitor_texture,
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
