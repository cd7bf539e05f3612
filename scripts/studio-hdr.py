#!/usr/bin/env python3
"""Writes the onboarding stage's studio environment as a Radiance .hdr: a dark room with one large soft box
and a dim fill, 1024 x 512 in equirectangular form. The build bakes it into the stage's light probe."""
import math
import struct
import sys

WIDTH, HEIGHT = 1024, 512


def rgbe(r, g, b):
    top = max(r, g, b)
    if top < 1e-32:
        return b"\0\0\0\0"
    mantissa, exponent = math.frexp(top)
    scale = mantissa * 256.0 / top
    # A flat scanline must not start a run marker (1, 1, 1, n).
    values = [min(255, int(c * scale)) for c in (r, g, b)]
    if values == [1, 1, 1]:
        values = [2, 1, 1]
    return struct.pack("BBBB", *values, exponent + 128)


def soft(distance, radius):
    return max(0.0, 1.0 - distance / radius) ** 2


def radiance(direction):
    x, y, z = direction
    room = 0.02 + 0.015 * max(0.0, y)
    # The soft box above and in front, and a dim fill low on the other side.
    box = soft(math.dist(direction, (0.35, 0.8, 0.48)), 0.55) * 9.0
    fill = soft(math.dist(direction, (-0.7, 0.1, -0.7)), 0.6) * 0.6
    floor = 0.01 if y < 0 else 0.0
    return room + box + fill + floor, room + box + fill * 0.95 + floor, room + box * 0.97 + fill * 0.9 + floor


def main():
    out = sys.argv[1]
    with open(out, "wb") as f:
        f.write(b"#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y %d +X %d\n" % (HEIGHT, WIDTH))
        for row in range(HEIGHT):
            theta = math.pi * (row + 0.5) / HEIGHT
            line = bytearray()
            for column in range(WIDTH):
                phi = 2 * math.pi * (column + 0.5) / WIDTH
                direction = (math.sin(theta) * math.cos(phi), math.cos(theta), math.sin(theta) * math.sin(phi))
                line += rgbe(*radiance(direction))
            f.write(line)


if __name__ == "__main__":
    main()
