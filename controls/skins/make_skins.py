#!/usr/bin/env python3
"""Draws the six 64 x 25 skins of the Command button as 24-bit BMP files beside this script.

Only the band 4 pixels wide along the four sides is ever copied onto a face. The band is
made of rings counted from the outside (ring 0 is the outermost row and column); one ring
is the dark outline, whose corners curve around a centre 3.5 pixels in from each edge.
Every pixel is averaged over an 8 x 8 grid of samples, which anti-aliases the 4 x 4 corners
and leaves the straight parts of each ring in their exact colours.

Run it again after changing a colour: python3 controls/skins/make_skins.py
(with a folder as argument it writes there instead; the tests compare that with the skins).
"""

import math
import os
import struct
import sys

WIDTH, HEIGHT = 64, 25
BAND = 4
CORNER_CENTRE = 3.5
SAMPLES = 8
# What the window shows around a button; the corner pixels outside the outer ring fade to it.
WINDOW_FACE = "#ECE9D8"

TOP, BOTTOM, LEFT, RIGHT = "top", "bottom", "left", "right"


def rgb(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


def ramp(first, last):
    """A colour running from `first` at the start of a side to `last` at its end."""
    a, b = rgb(first), rgb(last)
    return lambda t: tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def flat(text):
    colour = rgb(text)
    return lambda t: colour


def normal_top_outer(t):
    # The top of the outer ring is a shade darker over its middle part.
    return rgb("#DCD6C2") if 0.3 <= t <= 0.7 else rgb("#E0DCC9")


def sides(top, bottom, left, right):
    return {TOP: top, BOTTOM: bottom, LEFT: left, RIGHT: right}


OUTER = sides(normal_top_outer, ramp("#F8F7F0", "#FAFAF6"), flat("#E1DDCA"),
              ramp("#EFEDDF", "#F1EEE2"))
OUTLINE = sides(*(flat("#003C74"),) * 4)

# Each skin: the colour of every ring per side, as a function of the position along that
# side (0 at the top or left end, 1 at the other end). Pressed carries its outline on ring 2.
SKINS = {
    "Normal": [
        OUTER,
        OUTLINE,
        sides(flat("#F3F3EE"), flat("#D6D0C5"), ramp("#FDFDFC", "#ECEBE6"),
              ramp("#FBFBFA", "#E0DDD4")),
        sides(flat("#F3F3EE"), flat("#E2DFD6"), ramp("#FDFDFC", "#ECEBE6"),
              ramp("#FBFBFA", "#E0DDD4")),
    ],
    "HighLight": [
        OUTER,
        OUTLINE,
        sides(flat("#FFF0CF"), flat("#E59700"), ramp("#FEDF9A", "#F9B435"),
              ramp("#FEDF9A", "#F9B435")),
        sides(flat("#FDD889"), flat("#F8B330"), ramp("#FEDF9A", "#F9B435"),
              ramp("#FEDF9A", "#F9B435")),
    ],
    "Selected": [
        OUTER,
        OUTLINE,
        sides(flat("#CEE7FF"), flat("#6982EE"), ramp("#B7D0F4", "#8BADE4"),
              ramp("#B7D0F4", "#8BADE4")),
        sides(flat("#CEE7FF"), flat("#6982EE"), ramp("#B7D0F4", "#8BADE4"),
              ramp("#B7D0F4", "#8BADE4")),
    ],
    "Pressed": [
        sides(*(flat("#ECE9D8"),) * 4),
        sides(flat("#E0DCC9"), ramp("#F8F7F0", "#FAFAF6"), flat("#E0DCC9"),
              ramp("#EFEDDF", "#F3F1E6")),
        OUTLINE,
        sides(flat("#D1CCC1"), flat("#F2F1EE"), flat("#D7D4CA"), flat("#E4E3DB")),
    ],
    "Disable": [
        sides(*(flat("#ECE9D8"),) * 4),
        sides(*(flat("#C9C7BA"),) * 4),
        sides(*(flat("#F5F4EA"),) * 4),
        sides(*(flat("#F5F4EA"),) * 4),
    ],
}


def sample(rings, x, y):
    """Colour of the skin at the continuous point (x, y)."""
    horizontal = LEFT if x < WIDTH / 2 else RIGHT
    vertical = TOP if y < HEIGHT / 2 else BOTTOM
    dx = x if horizontal == LEFT else WIDTH - x
    dy = y if vertical == TOP else HEIGHT - y
    if dx < CORNER_CENTRE and dy < CORNER_CENTRE:
        depth = CORNER_CENTRE - math.hypot(CORNER_CENTRE - dx, CORNER_CENTRE - dy)
        side = vertical if dy < dx else horizontal
        if depth < 0:
            return rgb(WINDOW_FACE)
    elif dy <= dx:
        depth, side = dy, vertical
    else:
        depth, side = dx, horizontal
    if side in (TOP, BOTTOM):
        along = (x - BAND) / (WIDTH - 2 * BAND)
    else:
        along = (y - BAND) / (HEIGHT - 2 * BAND)
    along = min(max(along, 0.0), 1.0)
    ring = min(int(depth), BAND - 1)
    return rings[ring][side](along)


def pixel(rings, column, row):
    total = [0.0, 0.0, 0.0]
    for i in range(SAMPLES):
        for j in range(SAMPLES):
            colour = sample(rings, column + (i + 0.5) / SAMPLES, row + (j + 0.5) / SAMPLES)
            for k in range(3):
                total[k] += colour[k]
    return tuple(min(255, max(0, round(c / SAMPLES ** 2))) for c in total)


def draw(rings):
    return [[pixel(rings, x, y) for x in range(WIDTH)] for y in range(HEIGHT)]


def bmp_bytes(rows):
    """A 24-bit uncompressed BMP: rows stored bottom-up as blue, green, red."""
    stride = (WIDTH * 3 + 3) & ~3
    image = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for red, green, blue in row:
            line += bytes((blue, green, red))
        image += line + bytes(stride - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(image), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 24, 0, len(image), 3780, 3780, 0, 0)
    return header + info + bytes(image)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    pictures = {name: bmp_bytes(draw(rings)) for name, rings in SKINS.items()}
    # Focused with the pointer over shows the same picture as the pointer over alone.
    pictures["HighLightSelect"] = pictures["HighLight"]
    for name, data in pictures.items():
        with open(os.path.join(folder, name + ".bmp"), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
