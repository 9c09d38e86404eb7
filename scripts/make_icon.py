#!/usr/bin/env python3
"""Draws the game's application icon: a spinning disc over a soft shadow on a rounded tile.

    scripts/make_icon.py [FILE] [SIZE]   write the PNG (default assets/icons/discarena.png, 256 px)

The picture is computed, not painted, so running the tool again gives the same file; each pixel
is the average of 4 x 4 samples, which smooths every edge. Needs nothing beyond Python.
"""

import math
import os
import struct
import sys
import zlib

SAMPLES = 4


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def over(base, colour, alpha):
    """`colour` painted over `base` with coverage `alpha` (colours are RGB 0..1)."""
    return mix(base, colour, max(0.0, min(1.0, alpha)))


def in_rounded_square(x, y, half, radius):
    qx, qy = abs(x) - (half - radius), abs(y) - (half - radius)
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius <= 0


def ellipse(x, y, cx, cy, rx, ry):
    """Squared normalised distance from the ellipse's centre: 1 on its outline."""
    return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2


def sample(x, y):
    """Colour and coverage of one sample; x and y run from -1 (left, top) to 1."""
    if not in_rounded_square(x, y, 0.94, 0.36):
        return (0.0, 0.0, 0.0), 0.0
    # The tile: deep blue at the top to teal at the bottom.
    colour = mix((0.13, 0.20, 0.48), (0.05, 0.62, 0.66), (y + 1) / 2)
    # A faint floor grid in the lower half.
    if y > 0.05 and (abs((x * 5) % 1 - 0.5) < 0.03 or abs((y * 5) % 1 - 0.5) < 0.03):
        colour = over(colour, (1.0, 1.0, 1.0), 0.08)
    # The soft round shadow below the disc.
    shadow = ellipse(x, y, 0.06, 0.50, 0.62, 0.16)
    if shadow < 1:
        colour = over(colour, (0.0, 0.05, 0.12), 0.45 * (1 - shadow))
    # The disc, tilted towards the viewer: the rim's side, the rim's top, the inner face.
    cx, cy, rx, ry, thickness = 0.0, -0.06, 0.70, 0.36, 0.12
    side = ellipse(x, y, cx, cy + thickness, rx, ry) <= 1 and abs(x - cx) <= rx and y >= cy
    if side or ellipse(x, y, cx, cy + thickness, rx, ry) <= 1:
        colour = (0.72, 0.22, 0.10)
    top = ellipse(x, y, cx, cy, rx, ry)
    if top <= 1:
        colour = (1.00, 0.50, 0.18)
        inner = ellipse(x, y, cx, cy + 0.015, rx * 0.78, ry * 0.74)
        if inner <= 1:
            colour = mix((1.00, 0.66, 0.30), (0.94, 0.42, 0.14), (y - cy + ry) / (2 * ry))
            # A band on the face shows the spin.
            band = ellipse(x, y, cx, cy + 0.015, rx * 0.48, ry * 0.45)
            if 0.78 < band <= 1:
                colour = over(colour, (1.0, 0.93, 0.70), 0.65)
        # The light catching the rim's far edge.
        if top > 0.80 and y < cy - 0.08:
            colour = over(colour, (1.0, 0.96, 0.85), 0.7)
    # Speed lines to the disc's left.
    for offset, length in ((-0.20, 0.30), (-0.02, 0.42), (0.16, 0.26)):
        if abs(y - (cy + offset)) < 0.025 and -0.92 + (0.42 - length) < x < -0.50 - 0.25 * (0.42 - length):
            colour = over(colour, (1.0, 1.0, 1.0), 0.55)
    return colour, 1.0


def render(size):
    rows = []
    for py in range(size):
        row = bytearray([0])  # PNG filter: none
        for px in range(size):
            red = green = blue = cover = 0.0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = ((px + (sx + 0.5) / SAMPLES) / size) * 2 - 1
                    y = ((py + (sy + 0.5) / SAMPLES) / size) * 2 - 1
                    colour, alpha = sample(x, y)
                    red += colour[0] * alpha
                    green += colour[1] * alpha
                    blue += colour[2] * alpha
                    cover += alpha
            n = SAMPLES * SAMPLES
            if cover > 0:
                red, green, blue = red / cover, green / cover, blue / cover
            row += bytes(int(round(255 * max(0.0, min(1.0, v)))) for v in (red, green, blue, cover / n))
        rows.append(bytes(row))
    return b"".join(rows)


def png(size, pixels):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b"")


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "assets", "icons", "discarena.png")
    size = int(sys.argv[2]) if len(sys.argv) > 2 else 256
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, "wb") as out:
        out.write(png(size, render(size)))


if __name__ == "__main__":
    main()
