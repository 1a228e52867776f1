#!/usr/bin/env python3
"""Draws Hourloom's application icon and writes every icon file the program and its bundles use.

The picture: an hourglass on a rounded blue square, its upper glass white, its lower glass holding
orange sand, between two white frame bars. Written with the standard library only (zlib for PNG):

    16x16.png 24x24.png 32x32.png 48x48.png 64x64.png 128x128.png 128x128@2x.png 256x256.png
    icon.ico  (16, 24, 32, 48, 64 and 256 pixels, each a PNG image)
    icon.icns (16, 32, 64, 128 and 256 pixels)
    hourloom.svg (the page icon: the same picture as vector graphics)

Run it from anywhere: python3 icons/generate_icons.py
"""
import struct
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent

BLUE = (0x24, 0x52, 0x7A)
WHITE = (0xFF, 0xFF, 0xFF)
ORANGE = (0xF0, 0x8A, 0x23)

# The picture on a 100 x 100 canvas; shapes later in the list are painted over earlier ones.
BACKGROUND = ("rounded", (4, 4, 96, 96, 20), BLUE)
SHAPES = [
    BACKGROUND,
    ("polygon", [(30, 26), (70, 26), (50, 50)], WHITE),           # upper glass
    ("polygon", [(50, 50), (30, 74), (70, 74)], WHITE),           # lower glass
    ("polygon", [(50, 56), (35.83, 73), (64.17, 73)], ORANGE),    # the sand that has run down
    ("rounded", (22, 18, 78, 26, 3), WHITE),                      # upper frame bar
    ("rounded", (22, 74, 78, 82, 3), WHITE),                      # lower frame bar
]


def inside_rounded(x, y, box):
    x0, y0, x1, y1, r = box
    if x < x0 or x > x1 or y < y0 or y > y1:
        return False
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def inside_polygon(x, y, points):
    inside = False
    n = len(points)
    for i in range(n):
        (xa, ya), (xb, yb) = points[i], points[(i + 1) % n]
        if (ya > y) != (yb > y) and x < (xb - xa) * (y - ya) / (yb - ya) + xa:
            inside = not inside
    return inside


def colour_at(x, y):
    """The colour (or None for transparent) at a point of the 100 x 100 canvas."""
    colour = None
    for kind, geometry, fill in SHAPES:
        hit = inside_rounded(x, y, geometry) if kind == "rounded" else inside_polygon(x, y, geometry)
        if hit:
            colour = fill
    return colour


def render(size):
    """RGBA rows of the picture at size x size pixels, each pixel averaged over sub-samples."""
    samples = 8 if size <= 32 else 4 if size <= 128 else 3
    scale = 100.0 / size
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            r = g = b = a = 0
            for sy in range(samples):
                for sx in range(samples):
                    c = colour_at((px + (sx + 0.5) / samples) * scale, (py + (sy + 0.5) / samples) * scale)
                    if c is not None:
                        r += c[0]
                        g += c[1]
                        b += c[2]
                        a += 1
            total = samples * samples
            if a:
                row += bytes((round(r / a), round(g / a), round(b / a), round(255 * a / total)))
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return rows


def png(size, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + row for row in rows)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8 bits a channel, RGBA
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def ico(images):
    """An .ico file whose entries are PNG images (sizes up to 256)."""
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries, data = b"", b""
    for size, image in images:
        side = 0 if size >= 256 else size
        entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
        data += image
    return header + entries + data


def icns(images):
    types = {16: b"icp4", 32: b"icp5", 64: b"icp6", 128: b"ic07", 256: b"ic08"}
    body = b"".join(types[size] + struct.pack(">I", len(image) + 8) + image for size, image in images)
    return b"icns" + struct.pack(">I", len(body) + 8) + body


def svg():
    def fill(c):
        return "#%02x%02x%02x" % c

    parts = []
    for kind, geometry, colour in SHAPES:
        if kind == "rounded":
            x0, y0, x1, y1, r = geometry
            parts.append(f'  <rect x="{x0:g}" y="{y0:g}" width="{x1 - x0:g}" height="{y1 - y0:g}" rx="{r:g}" '
                         f'fill="{fill(colour)}"/>')
        else:
            points = " ".join(f"{x:g},{y:g}" for x, y in geometry)
            parts.append(f'  <polygon points="{points}" fill="{fill(colour)}"/>')
    return ('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100" width="32" height="32">\n'
            "  <title>Hourloom</title>\n" + "\n".join(parts) + "\n</svg>\n")


def main():
    images = {size: png(size, render(size)) for size in (16, 24, 32, 48, 64, 128, 256)}
    for size in (16, 24, 32, 48, 64, 128, 256):
        (HERE / f"{size}x{size}.png").write_bytes(images[size])
    (HERE / "128x128@2x.png").write_bytes(images[256])
    (HERE / "icon.ico").write_bytes(ico([(s, images[s]) for s in (16, 24, 32, 48, 64, 256)]))
    (HERE / "icon.icns").write_bytes(icns([(s, images[s]) for s in (16, 32, 64, 128, 256)]))
    (HERE / "hourloom.svg").write_text(svg(), encoding="utf-8")


if __name__ == "__main__":
    main()
