#!/usr/bin/env python3
"""Writes the program's pictures into resources/art/:

  QENFanlet.ico  the main icon: 16, 32 and 48 pixels, 256 colours, each with its mask
  logo.bmp       the About window's picture: 48 x 48, 24-bit, on magenta
  logo60.bmp, logo72.bmp, logo96.bmp
                 the same picture drawn for 125, 150 and 200 % display scales
  hand.cur       the hand cursor: 32 x 32, 256 colours with its mask, hot spot (13, 8)
  folder.bmp     the folder glyph: 16 x 16, 256 colours, on magenta
  file.bmp       the file glyph: 16 x 16, 256 colours, on magenta

The folder with the pen is drawn from shapes, several samples per pixel; edges inside the
picture are smoothed, its outer edge is kept hard, because the key colour (or the mask)
must not bleed into it. The small pictures are drawn pixel by pixel.
Plain Python 3, no libraries. Run from anywhere: python3 resources/generate_art.py
"""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
MAGENTA = (255, 0, 255)


# ---------------------------------------------------------------- file formats

def _rows_bottom_up(height):
    return range(height - 1, -1, -1)


def _pad4(b):
    return b + b"\0" * ((4 - len(b) % 4) % 4)


def bmp24(pixels):
    """pixels: rows of (r, g, b), top row first."""
    h, w = len(pixels), len(pixels[0])
    data = b"".join(_pad4(bytes(c for r, g, b in pixels[y] for c in (b, g, r))) for y in _rows_bottom_up(h))
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    head = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(data), 0, 0, 14 + len(info))
    return head + info + data


def _palette_bytes(palette):
    palette = list(palette) + [(0, 0, 0)] * (256 - len(palette))
    return b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)


def bmp8(indices, palette):
    """indices: rows of palette indices, top row first; palette: up to 256 (r, g, b)."""
    h, w = len(indices), len(indices[0])
    data = b"".join(_pad4(bytes(indices[y])) for y in _rows_bottom_up(h))
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 8, 0, len(data), 2835, 2835, 256, 0)
    pal = _palette_bytes(palette)
    head = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pal) + len(data), 0, 0, 14 + len(info) + len(pal))
    return head + info + pal + data


def _dib8_with_mask(indices, palette, mask):
    """The image of an icon or cursor: 8-bit colours, then the 1-bit mask (1 = transparent)."""
    h, w = len(indices), len(indices[0])
    xor = b"".join(_pad4(bytes(indices[y])) for y in _rows_bottom_up(h))
    and_rows = []
    for y in _rows_bottom_up(h):
        bits = bytearray((w + 7) // 8)
        for x in range(w):
            if mask[y][x]:
                bits[x // 8] |= 0x80 >> (x % 8)
        and_rows.append(_pad4(bytes(bits)))
    andm = b"".join(and_rows)
    info = struct.pack("<IiiHHIIiiII", 40, w, 2 * h, 1, 8, 0, len(xor) + len(andm), 0, 0, 256, 0)
    return info + _palette_bytes(palette) + xor + andm


def icon_file(images, hotspot=None):
    """images: list of (indices, palette, mask). A hot spot makes it a cursor file."""
    kind = 2 if hotspot else 1
    out = struct.pack("<HHH", 0, kind, len(images))
    offset = 6 + 16 * len(images)
    blobs = []
    for indices, palette, mask in images:
        blob = _dib8_with_mask(indices, palette, mask)
        h, w = len(indices), len(indices[0])
        a, b = hotspot if hotspot else (1, 8)  # planes and bit count, or the hot spot
        out += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, a, b, len(blob), offset)
        offset += len(blob)
        blobs.append(blob)
    return out + b"".join(blobs)


# ---------------------------------------------------------------- colour reduction

def reduce_colours(pixels, transparent, limit):
    """Median cut of the opaque pixels' colours to at most `limit` entries.
    Returns (indices, palette); transparent pixels get index 0 (black)."""
    counts = {}
    h, w = len(pixels), len(pixels[0])
    for y in range(h):
        for x in range(w):
            if not transparent[y][x]:
                counts[pixels[y][x]] = counts.get(pixels[y][x], 0) + 1
    palette = [(0, 0, 0)]
    colours = list(counts)
    if len(colours) <= limit - 1:
        palette += colours
        lookup = {c: i + 1 for i, c in enumerate(colours)}
    else:
        boxes = [colours]
        while len(boxes) < limit - 1:
            def spread(box):
                return max(max(c[k] for c in box) - min(c[k] for c in box) for k in range(3))
            boxes.sort(key=lambda bx: (spread(bx) * sum(counts[c] for c in bx) ** 0.5 if len(bx) > 1 else -1))
            box = boxes.pop()
            if len(box) < 2:
                boxes.append(box)
                break
            ch = max(range(3), key=lambda k: max(c[k] for c in box) - min(c[k] for c in box))
            box.sort(key=lambda c: c[ch])
            total, run, cut = sum(counts[c] for c in box), 0, 1
            for i, c in enumerate(box):
                run += counts[c]
                if run * 2 >= total:
                    cut = min(max(i, 1), len(box) - 1)
                    break
            boxes += [box[:cut], box[cut:]]
        lookup = {}
        for box in boxes:
            n = sum(counts[c] for c in box)
            mean = tuple(round(sum(c[k] * counts[c] for c in box) / n) for k in range(3))
            palette.append(mean)
            for c in box:
                lookup[c] = len(palette) - 1
    indices = [[0 if transparent[y][x] else lookup[pixels[y][x]] for x in range(w)] for y in range(h)]
    return indices, palette


# ---------------------------------------------------------------- drawing with shapes

def rotate(points, angle_deg, centre):
    a = math.radians(angle_deg)
    ca, sa = math.cos(a), math.sin(a)
    cx, cy = centre
    return [(cx + (x - cx) * ca - (y - cy) * sa, cy + (x - cx) * sa + (y - cy) * ca) for x, y in points]


def ellipse(cx, cy, rx, ry, n=40):
    return [(cx + rx * math.cos(2 * math.pi * i / n), cy + ry * math.sin(2 * math.pi * i / n)) for i in range(n)]


def lerp(c1, c2, t):
    t = max(0.0, min(1.0, t))
    return tuple(round(a + (b - a) * t) for a, b in zip(c1, c2))


class Shape:
    """A filled polygon with an outline `line` units wide inside its edge. `fill` is a colour
    or a function of (x, y) in picture units."""

    def __init__(self, points, fill, outline=None, line=0.0):
        self.points = points
        self.fill = fill
        self.outline = outline
        self.line = line
        xs, ys = [p[0] for p in points], [p[1] for p in points]
        self.box = (min(xs), min(ys), max(xs), max(ys))

    def contains(self, x, y):
        inside = False
        pts = self.points
        j = len(pts) - 1
        for i in range(len(pts)):
            xi, yi = pts[i]
            xj, yj = pts[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                inside = not inside
            j = i
        return inside

    def edge_distance(self, x, y):
        best = 1e9
        pts = self.points
        for i in range(len(pts)):
            (x1, y1), (x2, y2) = pts[i - 1], pts[i]
            dx, dy = x2 - x1, y2 - y1
            l2 = dx * dx + dy * dy
            t = 0.0 if l2 == 0 else max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / l2))
            px, py = x1 + t * dx - x, y1 + t * dy - y
            best = min(best, px * px + py * py)
        return math.sqrt(best)

    def colour_at(self, x, y):
        bx0, by0, bx1, by1 = self.box
        if x < bx0 or x > bx1 or y < by0 or y > by1 or not self.contains(x, y):
            return None
        if self.outline and self.edge_distance(x, y) < self.line:
            return self.outline
        return self.fill(x, y) if callable(self.fill) else self.fill


def render(shapes, size, units=48.0, samples=6):
    """Draws the shapes (last on top) at size x size pixels. Returns (pixels, transparent):
    a pixel is transparent when most of its samples hit nothing; otherwise it is the mean
    of the samples that hit a shape, so nothing of the background mixes into an edge."""
    scale = units / size
    pixels, transparent = [], []
    for py in range(size):
        row, trow = [], []
        for px in range(size):
            acc, hits = [0, 0, 0], 0
            for sy in range(samples):
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples) * scale
                    y = (py + (sy + 0.5) / samples) * scale
                    for s in reversed(shapes):
                        c = s.colour_at(x, y)
                        if c is not None:
                            acc[0] += c[0]
                            acc[1] += c[1]
                            acc[2] += c[2]
                            hits += 1
                            break
            if hits * 2 < samples * samples:
                row.append(MAGENTA)
                trow.append(True)
            else:
                row.append(tuple(round(v / hits) for v in acc))
                trow.append(False)
        pixels.append(row)
        transparent.append(trow)
    return pixels, transparent


# ---------------------------------------------------------------- the folder with the pen

GOLD_OUTLINE = (122, 78, 0)
SHEET_EDGE = (120, 176, 232)
SHADOW = (72, 72, 72)


def folder_with_pen(px):
    """The product picture as shapes in a 48-unit square; `px` is one output pixel in units,
    so that outlines stay about one pixel wide at every size."""
    line = 1.0 * px
    tilt, centre = 9.0, (24.0, 28.0)

    def vertical(top, bottom, y0, y1):
        return lambda x, y: lerp(top, bottom, (y - y0) / (y1 - y0))

    shapes = []
    # Shadow: a flat dark grey band below the folder, cast a little to the right.
    shapes.append(Shape(rotate([(9, 40), (43, 40), (46, 45.5), (12, 45.5)], tilt * 0.5, centre), SHADOW))

    back = [(5, 41), (5, 12.5), (6.5, 10), (16, 10), (18.5, 13.5), (40, 13.5), (40, 41)]
    shapes.append(Shape(rotate(back, tilt, centre), vertical((238, 182, 40), (196, 136, 14), 10, 41),
                        GOLD_OUTLINE, line))

    white = (255, 255, 255)
    sheet_fill = lambda x, y: white
    s1 = rotate(rotate([(9, 7), (31, 7), (31, 34), (9, 34)], -5, (20, 20)), tilt, centre)
    s2 = rotate(rotate([(13, 5), (36, 5), (36, 34), (13, 34)], 5, (24, 20)), tilt, centre)
    shapes.append(Shape(s1, sheet_fill, SHEET_EDGE, line))
    shapes.append(Shape(s2, sheet_fill, SHEET_EDGE, line))
    # A few written lines on the front sheet, in the same light blue.
    for i, yy in enumerate((10.5, 14, 17.5)):
        ln = [(17, yy), (31 - 3 * (i == 2), yy), (31 - 3 * (i == 2), yy + max(0.9, px)), (17, yy + max(0.9, px))]
        shapes.append(Shape(rotate(rotate(ln, 5, (24, 20)), tilt, centre), (170, 204, 240)))

    # The pen: from the upper right down into the folder; silver nib, red body, dark cap.
    tip, top = (25.0, 23.0), (44.5, 2.5)
    ax, ay = top[0] - tip[0], top[1] - tip[1]
    length = math.hypot(ax, ay)
    ux, uy = ax / length, ay / length  # along the pen, towards its top
    nx, ny = -uy, ux                  # across it
    half = 2.6

    def at(d, s):
        return (tip[0] + ux * d + nx * s, tip[1] + uy * d + ny * s)

    def across(c_light, c_mid, c_dark):
        def f(x, y):
            s = ((x - tip[0]) * nx + (y - tip[1]) * ny) / half  # -1 .. 1 across
            return lerp(c_light, c_dark, (s + 0.3) / 1.3) if s > -0.3 else lerp(c_mid, c_light, (s + 1) / 0.7)
        return f

    nib_len, band_len, cap_len = 8.0, 2.0, 3.5
    pen_outline = (90, 10, 10)
    shapes.append(Shape([at(nib_len, -half), at(length - cap_len, -half), at(length - cap_len, half),
                         at(nib_len, half)], across((255, 118, 96), (214, 34, 28), (150, 12, 12)), pen_outline, line))
    shapes.append(Shape([at(length - cap_len, -half), at(length, -half + 0.6), at(length, half - 0.6),
                         at(length - cap_len, half)], across((150, 40, 40), (110, 12, 12), (60, 0, 0)),
                        (50, 0, 0), line))
    shapes.append(Shape([at(nib_len - band_len, -half), at(nib_len, -half), at(nib_len, half),
                         at(nib_len - band_len, half)], across((250, 250, 250), (200, 200, 205), (120, 120, 128)),
                        (70, 70, 78), line))
    shapes.append(Shape([at(0, 0), at(nib_len - band_len, -half * 0.95), at(nib_len - band_len, half * 0.95)],
                        across((246, 246, 250), (196, 198, 206), (112, 114, 124)), (64, 64, 72), line))

    front = [(2.5, 22.5), (42.5, 21.0), (40.5, 42), (5.5, 42)]
    shapes.append(Shape(rotate(front, tilt, centre), vertical((255, 224, 104), (226, 160, 24), 21, 42),
                        GOLD_OUTLINE, line))
    # A light rim along the front flap's top edge.
    rim = [(3.6, 23.6), (41.2, 22.2), (41.1, 23.4), (3.7, 24.8)]
    shapes.append(Shape(rotate(rim, tilt, centre), (255, 240, 170)))
    return shapes


# ---------------------------------------------------------------- pixel-drawn pictures

def from_text(rows, colours):
    """Pictures drawn as text, one character per pixel. Returns (pixels, transparent)."""
    pixels = [[colours[ch] if ch in colours else MAGENTA for ch in row] for row in rows]
    transparent = [[ch not in colours for ch in row] for row in rows]
    return pixels, transparent


def check(rows, w, h, name):
    assert len(rows) == h, (name, len(rows))
    for r in rows:
        assert len(r) == w, (name, r, len(r))


# 16 x 16 icon: the same folder with its pen, redrawn for the small size.
ICON16 = [
    "................",
    ".............CC.",
    "....BBBBBBBBPRQ.",
    ".KKKBWWWWWWPRQ..",
    "KOOOBWBBBBPRQBKK",
    "KOOOBWWWWPRQWBOK",
    "KOOOBWBBPRQWWBOK",
    "KOOOBWWSSNWWWBOK",
    "KOOOBWWNWWWWWBOK",
    "KKKKKKKKKKKKKKKK",
    "KLLLLLLLLLLLLLLK",
    "KYYYYYYYYYYYYYYK",
    "KYYYYYYYYYYYYYYK",
    "KDYYYYYYYYYYYYDK",
    "KKKKKKKKKKKKKKKK",
    ".GGGGGGGGGGGGGGG",
]
ICON16_COLOURS = {
    "K": (122, 78, 0), "O": (214, 156, 28), "Y": (250, 204, 64), "L": (255, 232, 140), "D": (222, 162, 26),
    "W": (255, 255, 255), "B": (120, 176, 232), "P": (255, 118, 96), "R": (212, 30, 26), "Q": (140, 12, 12),
    "C": (80, 8, 8), "S": (210, 210, 218), "N": (110, 110, 120), "G": (72, 72, 72),
}

FOLDER16 = [
    "................",
    "................",
    "................",
    ".KKKKK..........",
    "KLLLLLK.........",
    "KLYYYYLKKKKKKK..",
    "KLYYYYYYYYYYYDK.",
    "KLYYYYYYYYYYYDK.",
    "KLYYYYYYYYYYYDK.",
    "KLYYYYYYYYYYYDK.",
    "KLYYYYYYYYYYYDK.",
    "KLYYYYYYYYYYYDK.",
    "KLYYYYYYYYYYYDK.",
    "KDDDDDDDDDDDDDK.",
    ".KKKKKKKKKKKKKK.",
    "................",
]
FILE16 = [
    "................",
    "................",
    ".....KKKK.......",
    "....KLLLLKKKKKK.",
    "....KLYYYYYYYYDK",
    ".KKKKKKKYYYYYYDK",
    ".KWWWWWKKYYYYYDK",
    ".KWWWWWKWKYYYYDK",
    ".KWWWWWKKKKYYYDK",
    ".KWKKKKKKWKYYYDK",
    ".KWWWWWWWWKYYYDK",
    ".KWKKKKKKWKYYYDK",
    ".KWWWWWWWWKDDDDK",
    ".KWKKKKKWWKKKKKK",
    ".KWWWWWWWWK.....",
    ".KKKKKKKKKK.....",
]
GLYPH_COLOURS = {
    "K": (0, 0, 0), "L": (255, 248, 176), "Y": (255, 224, 64), "D": (200, 150, 0), "W": (255, 255, 255),
}

# 32 x 32 hand, hot spot (13, 8) at the tip of the index finger.
HAND = [
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "............KKK.................",
    "...........KWWWK................",
    "...........KWWGK................",
    "...........KWWGK................",
    "...........KWWGK................",
    "...........KWWGK................",
    "...........KWWGKKK..............",
    "...........KWWGKWWKKK...........",
    "...........KWWGKWGKWWKKK........",
    "...........KWWGKWGKWGKWWK.......",
    "........KK.KWWGKWGKWGKWGK.......",
    ".......KWWKKWWGGWGGWGGWGK.......",
    ".......KWWGKWWWWWWWWWWWGK.......",
    "........KWWGKWWWWWWWWWWGK.......",
    "........KWWWGWWWWWWWWWWGK.......",
    ".........KWWWWWWWWWWWWWGK.......",
    ".........KWWWWWWWWWWWWWGK.......",
    "..........KWWWWWWWWWWWGK........",
    "..........KWWWWWWWWWWWGK........",
    "...........KWWWWWWWWWGK.........",
    "...........KWWWWWWWWWGK.........",
    "...........KKKKKKKKKKKK.........",
    "................................",
    "................................",
    "................................",
]
HAND_COLOURS = {"K": (0, 0, 0), "W": (255, 255, 255), "G": (160, 160, 160)}
HAND_HOTSPOT = (13, 8)


# ---------------------------------------------------------------- output

def write(name, data):
    os.makedirs(os.path.join(HERE, "art"), exist_ok=True)
    with open(os.path.join(HERE, "art", name), "wb") as f:
        f.write(data)


def main():
    logo, _ = render(folder_with_pen(1.0), 48)
    write("logo.bmp", bmp24(logo))
    # Larger displays get the picture drawn anew at their size, outlines growing with it.
    for size in (60, 72, 96):
        logo, _ = render(folder_with_pen(1.0), size)
        write("logo%d.bmp" % size, bmp24(logo))

    icons = []
    for size in (16, 32, 48):
        if size == 16:
            check(ICON16, 16, 16, "icon16")
            pixels, transparent = from_text(ICON16, ICON16_COLOURS)
        else:
            pixels, transparent = render(folder_with_pen(48.0 / size), size)
        indices, palette = reduce_colours(pixels, transparent, 256)
        icons.append((indices, palette, transparent))
    write("QENFanlet.ico", icon_file(icons))

    check(HAND, 32, 32, "hand")
    assert HAND[HAND_HOTSPOT[1] - 1][HAND_HOTSPOT[0]] == "K" and HAND[HAND_HOTSPOT[1]][HAND_HOTSPOT[0]] == "W"
    pixels, transparent = from_text(HAND, HAND_COLOURS)
    indices, palette = reduce_colours(pixels, transparent, 256)
    write("hand.cur", icon_file([(indices, palette, transparent)], HAND_HOTSPOT))

    for name, rows in (("folder.bmp", FOLDER16), ("file.bmp", FILE16)):
        check(rows, 16, 16, name)
        pixels, _ = from_text(rows, GLYPH_COLOURS)
        palette = [MAGENTA] + sorted(set(GLYPH_COLOURS.values()))
        index = {c: i for i, c in enumerate(palette)}
        write(name, bmp8([[index[c] for c in row] for row in pixels], palette))


if __name__ == "__main__":
    main()
