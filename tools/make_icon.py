#!/usr/bin/env python3
"""Draws the application icon and writes it as a two-image .ico (32 x 32 and 256 x 256, 24-bit).

The picture is a closed note book with five coloured bookmark tabs (the five notes), a golden
dragon wing and a check mark on its cover. It is described once in a 256-unit design space, filled
as polygons on a supersampled canvas and averaged down, so both sizes come from the same shapes.
The 32 x 32 image is a BMP DIB with its AND mask; the 256 x 256 one is stored PNG-compressed, as
Windows has read large icon images since Vista, which keeps it a few kilobytes instead of 200: RGB
with a tRNS colour key for the transparent corners. (Wine 8 draws such an RGB image with red and
blue swapped and the key colour opaque; the editor only ever loads the 32 x 32 image.) Pure
standard library and deterministic: running it again gives the same bytes.

Usage: make_icon.py [output.ico]   (default: res/Velmoria.ico in the repository)
"""

import math
import struct
import sys
import zlib
from pathlib import Path

DESIGN = 256.0
# Small sizes get more samples per pixel: they are cheap and their edges matter most.
# (size, samples per pixel side, stored as PNG)
IMAGES = ((32, 8, False), (256, 4, True))
MASK_THRESHOLD = 0.5
ARC_STEPS = 24
CURVE_STEPS = 24


def rgb(text):
    return bytes(int(text[i:i + 2], 16) for i in (1, 3, 5))


SPINE = rgb("#141d33")
COVER = rgb("#24345a")
COVER_EDGE = rgb("#34497a")
GOLD = rgb("#f2b632")
GOLD_DARK = rgb("#c98a16")
CHECK = rgb("#ffffff")
NOTE_COLOURS = tuple(rgb(c) for c in ("#2f6de0", "#e23b3b", "#34b24a", "#f5d23a", "#6ccff6"))


def arc(cx, cy, r, start_deg, end_deg, steps=ARC_STEPS):
    return [(cx + r * math.cos(math.radians(start_deg + (end_deg - start_deg) * i / steps)),
             cy + r * math.sin(math.radians(start_deg + (end_deg - start_deg) * i / steps)))
            for i in range(steps + 1)]


def rounded_rect(x0, y0, x1, y1, radii):
    """Corner radii in the order top-left, top-right, bottom-right, bottom-left (y grows down)."""
    tl, tr, br, bl = radii
    points = []
    points += arc(x0 + tl, y0 + tl, tl, 180, 270) if tl else [(x0, y0)]
    points += arc(x1 - tr, y0 + tr, tr, 270, 360) if tr else [(x1, y0)]
    points += arc(x1 - br, y1 - br, br, 0, 90) if br else [(x1, y1)]
    points += arc(x0 + bl, y1 - bl, bl, 90, 180) if bl else [(x0, y1)]
    return points


def circle(cx, cy, r):
    return arc(cx, cy, r, 0, 360, ARC_STEPS * 2)[:-1]


def quad_curve(p0, control, p1, steps=CURVE_STEPS):
    """Points of a quadratic Bezier, without its first point so curves can be chained."""
    points = []
    for i in range(1, steps + 1):
        t = i / steps
        u = 1.0 - t
        points.append((u * u * p0[0] + 2 * u * t * control[0] + t * t * p1[0],
                       u * u * p0[1] + 2 * u * t * control[1] + t * t * p1[1]))
    return points


def path(start, curves):
    """A closed outline from a start point and a list of (control, end) quadratic segments."""
    points = [start]
    for control, end in curves:
        points += quad_curve(points[-1], control, end)
    return points


def stroke(points, width):
    """A polyline with round joins and caps, as one polygon per segment and one disc per vertex."""
    half = width / 2.0
    shapes = [circle(x, y, half) for x, y in points]
    for (ax, ay), (bx, by) in zip(points, points[1:]):
        length = math.hypot(bx - ax, by - ay)
        nx, ny = (ay - by) / length * half, (bx - ax) / length * half
        shapes.append([(ax + nx, ay + ny), (bx + nx, by + ny), (bx - nx, by - ny), (ax - nx, ay - ny)])
    return shapes


def note_tabs():
    """Five tabs peeking out of the cover's right edge, on the 8-unit grid so they stay crisp at 32."""
    return [(colour, [rounded_rect(160, 32 + 40 * i, 232, 64 + 40 * i, (0, 10, 10, 0))])
            for i, colour in enumerate(NOTE_COLOURS)]


WING_OUTLINE = path((58, 128), [
    ((84, 40), (190, 36)),      # leading edge up to the wing tip
    ((162, 66), (170, 98)),     # scallop to the first finger
    ((136, 92), (128, 118)),    # scallop to the second finger
    ((98, 104), (58, 128)),     # scallop back to the shoulder
])
WING_ARM = ((62, 124), (104, 64), (186, 38))
WING_CLAW = ((96, 66), (88, 42), (112, 62))
WING_FINGERS = (((104, 64), (168, 96)), ((104, 64), (128, 114)))

CHECK_MARK = ((74, 180), (104, 210), (170, 146))


def layers():
    """The picture, back to front, as (colour, [polygons])."""
    return note_tabs() + [
        (SPINE, [rounded_rect(16, 16, 208, 240, (24, 24, 24, 24))]),
        (COVER_EDGE, [rounded_rect(40, 16, 208, 240, (6, 24, 24, 6))]),
        (COVER, [rounded_rect(44, 20, 204, 236, (4, 20, 20, 4))]),
        (GOLD, [WING_OUTLINE]),
        (GOLD_DARK, [WING_CLAW] + stroke(WING_ARM, 8) + sum((stroke(f, 5) for f in WING_FINGERS), [])),
        (CHECK, stroke(CHECK_MARK, 24)),
    ]


class Canvas:
    """Supersampled RGB samples with a coverage byte each, filled by scanline polygons."""

    def __init__(self, size):
        self.size = size
        self.rgb = [bytearray(3 * size) for _ in range(size)]
        self.cover = [bytearray(size) for _ in range(size)]

    def fill(self, polygon, colour, scale):
        points = [(x * scale, y * scale) for x, y in polygon]
        edges = list(zip(points, points[1:] + points[:1]))
        top = max(0, int(math.floor(min(y for _, y in points))))
        bottom = min(self.size - 1, int(math.ceil(max(y for _, y in points))))
        for row in range(top, bottom + 1):
            self._fill_row(row, row + 0.5, edges, colour)

    def _fill_row(self, row, y, edges, colour):
        crossings = []
        for (x0, y0), (x1, y1) in edges:
            if (y0 <= y) == (y1 <= y):
                continue
            crossings.append((x0 + (y - y0) * (x1 - x0) / (y1 - y0), 1 if y1 > y0 else -1))
        crossings.sort()
        winding = 0
        for (x, direction), (next_x, _) in zip(crossings, crossings[1:] + [(0.0, 0)]):
            winding += direction
            if winding:
                self._span(row, x, next_x, colour)

    def _span(self, row, x0, x1, colour):
        first = max(0, int(math.ceil(x0 - 0.5)))
        last = min(self.size, int(math.ceil(x1 - 0.5)))
        if last <= first:
            return
        self.rgb[row][3 * first:3 * last] = colour * (last - first)
        self.cover[row][first:last] = b"\x01" * (last - first)


def render(size, samples):
    """Rows of (r, g, b, covered) pixels, top row first; uncovered pixels are black."""
    canvas = Canvas(size * samples)
    scale = size * samples / DESIGN
    for colour, polygons in layers():
        for polygon in polygons:
            canvas.fill(polygon, colour, scale)
    return [[average(canvas, x * samples, y * samples, samples) for x in range(size)] for y in range(size)]


def average(canvas, sx, sy, samples):
    total = [0, 0, 0]
    count = 0
    for row in range(sy, sy + samples):
        rgb_row, cover_row = canvas.rgb[row], canvas.cover[row]
        for col in range(sx, sx + samples):
            if cover_row[col]:
                count += 1
                total[0] += rgb_row[3 * col]
                total[1] += rgb_row[3 * col + 1]
                total[2] += rgb_row[3 * col + 2]
    if count < MASK_THRESHOLD * samples * samples:
        return (0, 0, 0, False)
    # The colour of the covered part alone: the edge is cut by the mask, not blended with a backdrop.
    return tuple((c + count // 2) // count for c in total) + (True,)


def dib(pixels):
    """A BITMAPINFOHEADER DIB as icons store it: doubled height, bottom-up BGR rows, then the AND mask."""
    size = len(pixels)
    colour_stride = (3 * size + 3) // 4 * 4
    mask_stride = ((size + 31) // 32) * 4
    colour = bytearray()
    mask = bytearray()
    for row in reversed(pixels):
        line = bytearray()
        for r, g, b, _ in row:
            line += bytes((b, g, r))
        colour += line.ljust(colour_stride, b"\0")
        bits = bytearray(mask_stride)
        for x, (_, _, _, covered) in enumerate(row):
            if not covered:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 24, 0, len(colour) + len(mask), 0, 0, 0, 0)
    return header + bytes(colour) + bytes(mask)


# The PNG image's transparent colour. No covered pixel may have it; png() checks.
TRANSPARENT_KEY = (0, 0, 0)
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
PNG_COLOUR_RGB = 2


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def filtered_rows(lines):
    """Each scanline with the PNG filter that leaves the smallest sum of bytes taken as signed."""
    previous = bytes(len(lines[0]))
    out = bytearray()
    for line in lines:
        candidates = []
        for kind in range(5):
            row = bytearray(len(line))
            for i, value in enumerate(line):
                left = line[i - 3] if i >= 3 else 0
                up = previous[i]
                up_left = previous[i - 3] if i >= 3 else 0
                predictor = (0, left, up, (left + up) // 2, paeth(left, up, up_left))[kind]
                row[i] = (value - predictor) & 0xFF
            candidates.append((sum(b if b < 128 else 256 - b for b in row), kind, row))
        _, kind, row = min(candidates)
        out += bytes((kind,)) + row
        previous = line
    return bytes(out)


def png(pixels):
    """An 8-bit RGB PNG whose uncovered pixels carry the transparent colour key."""
    size = len(pixels)
    lines = []
    for row in pixels:
        line = bytearray()
        for r, g, b, covered in row:
            if covered and (r, g, b) == TRANSPARENT_KEY:
                raise ValueError("a covered pixel has the transparent colour key")
            line += bytes((r, g, b) if covered else TRANSPARENT_KEY)
        lines.append(bytes(line))
    header = struct.pack(">IIBBBBB", size, size, 8, PNG_COLOUR_RGB, 0, 0, 0)
    key = struct.pack(">HHH", *TRANSPARENT_KEY)
    return (PNG_SIGNATURE + png_chunk(b"IHDR", header) + png_chunk(b"tRNS", key)
            + png_chunk(b"IDAT", zlib.compress(filtered_rows(lines), 9)) + png_chunk(b"IEND", b""))


def ico(images):
    """ICONDIR, one ICONDIRENTRY per (size, image), then the images in order.

    The entry says 24 bits a pixel and one plane for the PNG image too: its colour depth."""
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for size, data in images:
        side = size if size < 256 else 0
        out += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 24, len(data), offset)
        offset += len(data)
    for _, data in images:
        out += data
    return bytes(out)


def main(argv):
    default = Path(__file__).resolve().parent.parent / "res" / "Velmoria.ico"
    target = Path(argv[1]) if len(argv) > 1 else default
    images = [(size, (png if as_png else dib)(render(size, samples))) for size, samples, as_png in IMAGES]
    target.parent.mkdir(parents=True, exist_ok=True)
    target.write_bytes(ico(images))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
