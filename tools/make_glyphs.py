#!/usr/bin/env python3
"""Draws Tickwell's pictures: the window glyphs and the application icon.

    python3 tools/make_glyphs.py                 # rewrite resources/glyphs and resources/icons
    python3 tools/make_glyphs.py --preview DIR   # also write enlarged previews into DIR

Everything is drawn here from code and character maps, with the standard library only, so the
committed files can be rebuilt byte for byte.  The glyphs are 24-bit BMPs whose bottom-left
pixel is the key colour the window treats as transparent; they are drawn without anti-aliasing
because a keyed colour cannot blend.  Each comes also as NAME@2x and NAME@3x for denser screens:
the drawn shapes at that size, the hand-placed ones enlarged by the Scale2x / Scale3x rules.  The icons are PNGs with alpha and are anti-aliased, and
the same icon is written as an SVG for larger sizes.
"""

import math
import os
import struct
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

WHITE = (255, 255, 255)
MAGENTA = (255, 0, 255)


def hexrgb(text):
    text = text.lstrip("#")
    return (int(text[0:2], 16), int(text[2:4], 16), int(text[4:6], 16))


# ---------------------------------------------------------------------------------------------
# File writers


def bmp_bytes(width, height, pixels):
    """24-bit uncompressed BMP, rows stored bottom-up and padded to 4 bytes."""
    stride = (width * 3 + 3) & ~3
    body = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b = pixels[y * width + x]
            row += bytes((b, g, r))
        row += b"\0" * (stride - len(row))
        body += row
    dpm = 3780  # 96 dpi, what Qt assumes when nothing is stored
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(body), dpm, dpm, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(body), 0, 0, 14 + len(info))
    return header + info + bytes(body)


def png_bytes(width, height, pixels):
    """8-bit RGBA PNG; pixels are (r, g, b, a) tuples of ints."""

    def chunk(kind, data):
        crc = zlib.crc32(kind + data) & 0xFFFFFFFF
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", crc)

    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw += bytes(pixels[y * width + x])
    ihdr = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


def write_file(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


# ---------------------------------------------------------------------------------------------
# Keyed glyphs: a glyph is (width, height, list of RGB tuples), the key colour at bottom-left.


class Glyph:
    def __init__(self, width, height, key):
        self.width = width
        self.height = height
        self.key = key
        self.pixels = [key] * (width * height)

    def get(self, x, y):
        if 0 <= x < self.width and 0 <= y < self.height:
            return self.pixels[y * self.width + x]
        return self.key

    def set(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y * self.width + x] = colour

    def paint_map(self, rows, palette, left=0, top=0):
        """Paints a character map; characters missing from the palette leave the pixel as is."""
        for dy, row in enumerate(rows):
            for dx, ch in enumerate(row):
                if ch in palette:
                    self.set(left + dx, top + dy, palette[ch])


def outlined(width, height, key, inside, fill, edge):
    """A glyph of the cells where inside(x, y) holds, with a one-pixel edge around them.

    The edge lies outside the shape and touches it by a side, so diagonal runs stay one pixel
    thin and the shape keeps its size whatever the edge colour."""
    glyph = Glyph(width, height, key)
    mask = [[inside(x, y) for x in range(width)] for y in range(height)]
    for y in range(height):
        for x in range(width):
            if mask[y][x]:
                glyph.set(x, y, fill)
            else:
                near = any(0 <= x + dx < width and 0 <= y + dy < height and mask[y + dy][x + dx]
                           for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
                if near:
                    glyph.set(x, y, edge)
    return glyph


def triangle_mask(size, half_base, rows, pointing_up):
    """A 45-degree triangle centred in a size x size cell: `rows` rows, the widest
    2 * half_base (even cells) or 2 * half_base + 1 (odd cells) pixels wide."""
    centre = size / 2.0
    # Where the rows cannot be centred exactly, the spare pixel goes below the point, which
    # is where the eye puts the middle of a triangle anyway.
    top = (size - rows) // 2 if pointing_up else (size - rows + 1) // 2

    def inside(x, y):
        row = y - top
        if not 0 <= row < rows:
            return False
        step = row if pointing_up else rows - 1 - row
        half = half_base - (rows - 1 - step)
        return abs(x + 0.5 - centre) < half + (0.5 if size % 2 else 0.0)

    return inside


def outlined_at(scale, width, height, key, inside, fill, edge):
    """outlined() drawn `scale` times larger: the shape from its own rule at that size, and an
    edge `scale` pixels thick, so the glyph looks the same, only finer."""
    if scale == 1:
        return outlined(width, height, key, inside, fill, edge)
    glyph = Glyph(width, height, key)
    mask = [[inside(x, y) for x in range(width)] for y in range(height)]
    reach = [(dx, dy) for dy in range(-scale, scale + 1) for dx in range(-scale, scale + 1)
             if math.hypot(dx, dy) <= scale + 0.01]
    for y in range(height):
        for x in range(width):
            if mask[y][x]:
                glyph.set(x, y, fill)
            elif any(0 <= x + dx < width and 0 <= y + dy < height and mask[y + dy][x + dx]
                     for dx, dy in reach):
                glyph.set(x, y, edge)
    return glyph


def title_glyphs(scale=1):
    """The 18 x 18 title-strip glyphs, keyed on white (at `scale`, 18 * scale pixels)."""
    size = 18 * scale
    styles = {"": (hexrgb("FFFF80"), hexrgb("9C8A2C")), "_HOT": (hexrgb("FF8040"), hexrgb("A3441A"))}
    centre = size / 2.0

    def disc(x, y, radius):
        return math.hypot(x + 0.5 - centre, y + 0.5 - centre) <= radius * scale

    shapes = {
        "ROLLUP": triangle_mask(size, 7 * scale, 7 * scale, True),
        "ROLLDOWN": triangle_mask(size, 7 * scale, 7 * scale, False),
        "MIN": lambda x, y: 3 * scale <= x < 15 * scale and 8 * scale <= y < 11 * scale,
        "HIDEBUTTONS": lambda x, y: disc(x, y, 6.0) and not disc(x, y, 4.1),
        "SHOWBUTTONS": lambda x, y: disc(x, y, 6.0),
    }
    glyphs = {}
    for name, inside in shapes.items():
        for suffix, (fill, edge) in styles.items():
            glyphs[name + suffix] = outlined_at(scale, size, size, WHITE, inside, fill, edge)
    return glyphs


def scroll_glyphs(scale=1):
    """The 25 x 25 scroll arrows of the button row, keyed on magenta."""
    size = 25 * scale
    styles = {"": (hexrgb("008000"), hexrgb("004A00")), "_HOT": (hexrgb("00FF00"), hexrgb("008A00"))}
    shapes = {
        "SCROLLUP": triangle_mask(size, 8 * scale, 9 * scale, True),
        "SCROLLDOWN": triangle_mask(size, 8 * scale, 9 * scale, False),
    }
    glyphs = {}
    for name, inside in shapes.items():
        for suffix, (fill, edge) in styles.items():
            glyphs[name + suffix] = outlined_at(scale, size, size, MAGENTA, inside, fill, edge)
    return glyphs


def pixel_art_larger(glyph, scale):
    """A hand-placed glyph `scale` (2 or 3) times larger by the Scale2x / Scale3x rules: a pixel
    takes a neighbour's colour only where two neighbours meet along a diagonal, so slanted and
    round edges come out smoother than plain enlarged pixels, and straight ones stay sharp."""
    out = Glyph(glyph.width * scale, glyph.height * scale, glyph.key)
    for y in range(glyph.height):
        for x in range(glyph.width):
            a, b, c = glyph.get(x - 1, y - 1), glyph.get(x, y - 1), glyph.get(x + 1, y - 1)
            d, e, f = glyph.get(x - 1, y), glyph.get(x, y), glyph.get(x + 1, y)
            g, h, i = glyph.get(x - 1, y + 1), glyph.get(x, y + 1), glyph.get(x + 1, y + 1)
            if scale == 2:
                cells = [[e, e], [e, e]]
                if b != h and d != f:
                    cells = [[d if d == b else e, f if b == f else e],
                             [d if d == h else e, f if h == f else e]]
            else:
                cells = [[e] * 3 for _ in range(3)]
                if b != h and d != f:
                    cells = [
                        [d if d == b else e,
                         b if (d == b and e != c) or (b == f and e != a) else e,
                         f if b == f else e],
                        [d if (d == b and e != g) or (d == h and e != a) else e, e,
                         f if (b == f and e != i) or (h == f and e != c) else e],
                        [d if d == h else e,
                         h if (d == h and e != i) or (h == f and e != g) else e,
                         f if h == f else e],
                    ]
            for dy in range(scale):
                for dx in range(scale):
                    out.set(x * scale + dx, y * scale + dy, cells[dy][dx])
    # The key colour must stay where the window looks for it.
    out.set(0, out.height - 1, glyph.key)
    return out


# ---------------------------------------------------------------------------------------------
# Tool-button glyphs, 16 x 16 on magenta: hand-placed pixels.

TOOL_MAPS = {
    "ADD": ([
        "................",
        "......DDDD......",
        ".....DLLLLD.....",
        ".....DLGGMD.....",
        ".....DLGGMD.....",
        "..DDDDLGGMDDDD..",
        ".DLLLLGGGGLLLLD.",
        ".DLGGGGGGGGGGMD.",
        ".DLGGGGGGGGGGMD.",
        ".DMMMMGGGGMMMMD.",
        "..DDDDLGGMDDDD..",
        ".....DLGGMD.....",
        ".....DLGGMD.....",
        ".....DMMMMD.....",
        "......DDDD......",
        "................",
    ], {"D": "1F6B1F", "L": "A6EA8A", "G": "4CBF3A", "M": "2F962A"}),
    "CATEGORIES": ([
        "................",
        ".OOOO...........",
        "OyyyyO..........",
        "OyYYYOOOOOOOO...",
        "OyyyyyyyyyyyyO..",
        "OyYYYYYYYYYYYO..",
        "OyYYYYKKKKKKKKKK",
        "OyYYYYKbbbbbbbbK",
        "OyYYYYKbbbbbsSbK",
        "OyYYYYKcccccSSbK",
        "OySSSSKcccccccbK",
        ".OOOOOKccgcccccK",
        "......KcgggccgcK",
        "......KggggggggK",
        "......KhhhhhhhhK",
        "......KKKKKKKKKK",
    ], {"O": "9A6B12", "y": "FFF0B0", "Y": "F6D365", "S": "D9A62E", "K": "4A4A4A", "b": "5EA8E8",
        "c": "9CCFF5", "s": "FFF59A", "g": "4FAF3A", "h": "2F7F25"}),
    "FILTER": ([
        ".....k.....k....",
        ".RRRRkRRRRRkRRRR",
        ".RrrrKrrrrrKrrrR",
        ".RrrrrrrrrrrrrrR",
        ".RRRRRRRRRRRRRRR",
        ".GWWWWWWWWWWWWWG",
        ".GWllWllWllWllWG",
        ".GWllWllWllWllWG",
        ".GWWWWWWWWWWWWWG",
        ".GWllWllWeeWllWG",
        ".GWllWllWeeWllWG",
        ".GWWWWWWWWWWWWWG",
        ".GWllWllWllWllWG",
        ".GWllWllWllWllWG",
        ".GWWWWWWWWWWWWWG",
        ".GGGGGGGGGGGGGGG",
    ], {"R": "A01818", "r": "E2453A", "k": "707070", "K": "303030", "G": "7A7A7A", "W": "FFFFFF",
        "l": "C9D3E0", "e": "E2453A"}),
    "SORT": ([
        "................",
        "..bb............",
        ".bLBb.KKKKKKKKK.",
        ".bBDb.KKKKKKKKK.",
        "..bb............",
        "................",
        "..bb............",
        ".bLBb.KKKKKKK...",
        ".bBDb.KKKKKKK...",
        "..bb............",
        "................",
        "..bb............",
        ".bLBb.KKKKK.....",
        ".bBDb.KKKKK.....",
        "..bb............",
        "................",
    ], {"b": "1F4E9A", "B": "3A7FD8", "L": "B4D4F8", "D": "2A63B8", "K": "505860"}),
    "EXTRAS": ([
        "............y...",
        "............Y...",
        ".....y.....yYy..",
        "....yWy..yYYWYYy",
        ".....y.....yYy..",
        "........WWg.Y...",
        ".......WWg..y...",
        "......kKK.......",
        ".....kKK......y.",
        "....kKK......yWy",
        "...kKK........y.",
        "..kKK...........",
        ".kKK............",
        "kKK.............",
        "KK..............",
        "................",
    ], {"y": "E09A00", "Y": "FFD930", "W": "FFFFF0", "g": "9A9A9A", "k": "6A6A6A", "K": "181818"}),
}


# The gear is bevelled from its outline; the knob is painted over it.
GEAR = [
    "......####......",
    "......####......",
    "..##..####..##..",
    "..############..",
    "...##########...",
    "...##########...",
    "################",
    "################",
    "################",
    "################",
    "...##########...",
    "...##########...",
    "..############..",
    "..##..####..##..",
    "......####......",
    "......####......",
]
KNOB = ([
    "                ",
    "                ",
    "                ",
    "                ",
    "                ",
    "      KKKK      ",
    "     KWlmDK     ",
    "     KllDmK     ",
    "     KlmmdK     ",
    "     KmmddK     ",
    "      KKKK      ",
    "                ",
    "                ",
    "                ",
    "                ",
    "                ",
], {"K": "39424F", "W": "FFFFFF", "l": "DDE3EA", "m": "AFB9C5", "d": "7F8B99", "D": "2B323C"})


def bevel(glyph, mask, edge, light, fill, dark):
    """Fills the '#' cells of mask: its border in the edge colour, the cells just inside the
    top and left border light, those inside the bottom and right border dark."""

    def inside(x, y):
        return 0 <= x < 16 and 0 <= y < 16 and mask[y][x] == "#"

    def border(x, y):
        sides = ((1, 0), (-1, 0), (0, 1), (0, -1))
        return inside(x, y) and not all(inside(x + dx, y + dy) for dx, dy in sides)

    for y in range(16):
        for x in range(16):
            if not inside(x, y):
                continue
            if border(x, y):
                colour = edge
            elif border(x - 1, y) or border(x, y - 1):
                colour = light
            elif border(x + 1, y) or border(x, y + 1):
                colour = dark
            else:
                colour = fill
            glyph.set(x, y, colour)


def square16(rows):
    return len(rows) == 16 and all(len(row) == 16 for row in rows)


def tool_glyphs():
    assert square16(GEAR) and square16(KNOB[0]) and square16(ICON_16[0])
    glyphs = {}
    for name, (rows, colours) in TOOL_MAPS.items():
        assert square16(rows), name
        glyph = Glyph(16, 16, MAGENTA)
        glyph.paint_map(rows, {ch: hexrgb(code) for ch, code in colours.items()})
        glyphs[name] = glyph
    gear = Glyph(16, 16, MAGENTA)
    bevel(gear, GEAR, hexrgb("8A5C00"), hexrgb("FFE680"), hexrgb("F2C12E"), hexrgb("CF9612"))
    gear.paint_map(KNOB[0], {ch: hexrgb(code) for ch, code in KNOB[1].items()})
    glyphs["SETTINGS"] = gear
    return glyphs


# Screens at 2 and 3 times the pixels take the glyphs named NAME@2x and NAME@3x.
SCALES = (2, 3)


def all_glyphs():
    glyphs = {}
    glyphs.update(title_glyphs())
    glyphs.update(scroll_glyphs())
    tools = tool_glyphs()
    glyphs.update(tools)
    for scale in SCALES:
        larger = dict(title_glyphs(scale))
        larger.update(scroll_glyphs(scale))
        larger.update({name: pixel_art_larger(glyph, scale) for name, glyph in tools.items()})
        glyphs.update({"%s@%dx" % (name, scale): glyph for name, glyph in larger.items()})
    for name, glyph in glyphs.items():
        assert glyph.get(0, glyph.height - 1) == glyph.key, name + ": bottom-left must be the key"
    return glyphs


# ---------------------------------------------------------------------------------------------
# Anti-aliased drawing for the icons.


class Canvas:
    """Premultiplied RGBA floats in 0..1."""

    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.data = [(0.0, 0.0, 0.0, 0.0)] * (width * height)

    def blend(self, index, colour, alpha):
        if alpha <= 0.0:
            return
        r, g, b = colour
        dr, dg, db, da = self.data[index]
        k = 1.0 - alpha
        self.data[index] = (r * alpha + dr * k, g * alpha + dg * k, b * alpha + db * k, alpha + da * k)

    def fill(self, paths, colour, opacity=1.0):
        """Fills the union of the closed paths; colour is an RGB tuple in 0..1 or a function of
        the pixel centre (x, y) giving one."""
        for index, amount in coverage(self.width, self.height, paths).items():
            x, y = index % self.width, index // self.width
            c = colour(x + 0.5, y + 0.5) if callable(colour) else colour
            self.blend(index, c, min(1.0, amount) * opacity)

    def rgba(self):
        out = []
        for r, g, b, a in self.data:
            if a <= 0.0:
                out.append((0, 0, 0, 0))
            else:
                out.append((to_byte(r / a), to_byte(g / a), to_byte(b / a), to_byte(a)))
        return out


def to_byte(v):
    return max(0, min(255, int(v * 255.0 + 0.5)))


def coverage(width, height, paths, subrows=16):
    """Exact horizontal and sampled vertical coverage of the union of the paths (every path is
    turned to the same orientation, so overlaps never cancel)."""
    edges = []
    ymin, ymax = height, 0
    for path in paths:
        area = sum(path[i][0] * path[(i + 1) % len(path)][1] - path[(i + 1) % len(path)][0] * path[i][1]
                   for i in range(len(path)))
        if area < 0:
            path = path[::-1]
        for i in range(len(path)):
            (x0, y0), (x1, y1) = path[i], path[(i + 1) % len(path)]
            if y0 == y1:
                continue
            winding = 1 if y1 > y0 else -1
            if y0 > y1:
                x0, y0, x1, y1 = x1, y1, x0, y0
            edges.append((x0, y0, x1, y1, winding))
            ymin = min(ymin, y0)
            ymax = max(ymax, y1)
    result = {}
    for py in range(max(0, int(math.floor(ymin))), min(height, int(math.ceil(ymax)))):
        for s in range(subrows):
            sy = py + (s + 0.5) / subrows
            crossings = sorted((x0 + (sy - y0) * (x1 - x0) / (y1 - y0), w)
                               for x0, y0, x1, y1, w in edges if y0 <= sy < y1)
            winding = 0
            start = 0.0
            for x, w in crossings:
                before = winding
                winding += w
                if before == 0 and winding != 0:
                    start = x
                elif before != 0 and winding == 0:
                    add_span(result, width, py, start, x, 1.0 / subrows)
    return result


def add_span(result, width, py, a, b, weight):
    a = max(0.0, a)
    b = min(float(width), b)
    if b <= a:
        return
    for px in range(int(math.floor(a)), int(math.ceil(b))):
        part = min(b, px + 1.0) - max(a, float(px))
        if part > 0:
            index = py * width + px
            result[index] = result.get(index, 0.0) + part * weight


def rect(x0, y0, x1, y1):
    return [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]


def ellipse(cx, cy, rx, ry, steps=64):
    return [(cx + rx * math.cos(2 * math.pi * i / steps), cy + ry * math.sin(2 * math.pi * i / steps))
            for i in range(steps)]


def rgb(code):
    r, g, b = hexrgb(code)
    return (r / 255.0, g / 255.0, b / 255.0)


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


# ---------------------------------------------------------------------------------------------
# The icon: a sheet of lined paper with a pencil lying across it.

ICON_16 = ([
    ".OOOOOOOOO......",
    ".OWWWWWWWOO.....",
    ".OWrWWWWWOfO.oo.",
    ".OWrWWWWWOffoppo",
    ".OWrWWWWWOOopPo.",
    ".OBrBBBBBBosSo..",
    ".OWrWWWWWoyYo...",
    ".OBrBBBBoyYoO...",
    ".OWrWWWoyYoWO...",
    ".OBrBBoyYoBBO...",
    ".OWrWoyYoWWWO...",
    ".OBrotToBBBBO...",
    ".OWotoWWWWWWO...",
    ".OBgoBBBBBBBO...",
    ".OWrWWWWWWWWO...",
    ".OOOOOOOOOOOO...",
], {"O": "7E8996", "f": "DCE3EC", "W": "FFFFFF", "B": "9CC0EA", "r": "EE9A9A", "o": "4A3A16",
    "y": "FFE07A", "Y": "F2B21E", "p": "F7B4C1", "P": "E07A92", "s": "E4E8EC", "S": "9AA2AC",
    "t": "F3D6A8", "T": "D9B27A", "g": "2E2E2E"})


def icon_16():
    rows, colours = ICON_16
    out = []
    for row in rows:
        for ch in row:
            if ch == ".":
                out.append((0, 0, 0, 0))
            else:
                out.append(hexrgb(colours[ch]) + (255,))
    return out


def icon(size):
    """The icon drawn on a 128-unit grid and scaled; the paper's edges and lines fall on whole
    pixels so that they stay sharp at every size, only the pencil is free."""
    if size == 16:
        return icon_16()
    s = size / 128.0
    canvas = Canvas(size, size)

    def snap(v):
        return int(math.floor(v * s + 0.5))

    # Paper with a folded top-right corner and a soft shadow.
    left, top, right, bottom, fold = snap(18), snap(6), snap(100), snap(122), snap(24)
    sheet = [(left, top), (right - fold, top), (right, top + fold), (right, bottom), (left, bottom)]
    shadow = [(x + 2.5 * s, y + 3.5 * s) for x, y in sheet]
    canvas.fill([shadow], (0.0, 0.0, 0.0), 0.22)
    edge = rgb("8D97A3")
    canvas.fill([sheet], edge)
    line = 2 if size >= 96 else 1
    inner = [(left + line, top + line), (right - fold - line * 0.4, top + line),
             (right - line, top + fold + line * 0.4), (right - line, bottom - line),
             (left + line, bottom - line)]
    paper_top, paper_bottom = rgb("FFFFFF"), rgb("EEF2F7")
    canvas.fill([inner], lambda x, y: mix(paper_top, paper_bottom, (y - top) / float(bottom - top)))
    # The fold.
    canvas.fill([[(right - fold, top), (right - fold, top + fold), (right, top + fold)]], edge)
    canvas.fill([[(right - fold + line, top + line * 2.4), (right - fold + line, top + fold - line),
                  (right - line * 2.4, top + fold - line)]], rgb("DCE3EC"))

    # Ruled lines and the margin.
    spacing = max(3 if size < 32 else 4, snap(12))
    first = top + fold + (spacing if size >= 32 else spacing // 2)
    y = first
    rules = []
    while y + line <= bottom - line - spacing // 3:
        canvas.fill([rect(left + line, y, right - line, y + line)], rgb("9CC0EA"))
        rules.append(y)
        y += spacing
    margin = left + max(2, snap(14))
    canvas.fill([rect(margin, top + line, margin + line, bottom - line)], rgb("EE9A9A"))

    # Handwriting on the first rules, where there is room for it.
    if size >= 32:
        pen = max(1, snap(3))
        start = margin + line + max(2, snap(6))
        for y, length in zip(rules, (0.82, 0.6, 0.72, 0.5)):
            end = start + int((right - line - start - snap(6)) * length)
            canvas.fill([rect(start, y - 1 - pen, end, y - 1)], rgb("3B5A8A"))

    pencil(canvas, s)
    return canvas.rgba()


def pencil(canvas, s):
    # The pencil runs from its point at the lower left to the eraser at the upper right.
    tip = (44.0 * s, 112.0 * s)
    end = (122.0 * s, 34.0 * s)
    dx, dy = end[0] - tip[0], end[1] - tip[1]
    length = math.hypot(dx, dy)
    ux, uy = dx / length, dy / length  # along the pencil
    nx, ny = -uy, ux  # across it
    half = 9.0 * s

    def at(t, w):
        return (tip[0] + ux * t + nx * w, tip[1] + uy * t + ny * w)

    def band(t0, t1, w0, w1):
        return [at(t0, w0), at(t1, w0), at(t1, w1), at(t0, w1)]

    cone = 24.0 * s
    ferrule = length - 20.0 * s
    eraser = length - 10.0 * s
    outline = rgb("4A3A16")
    grow = max(0.8, 1.6 * s)
    # Dark outline first, as the same shape slightly larger.
    canvas.fill([[at(-grow * 1.4, 0.0), at(cone, half + grow), at(length + grow, half + grow),
                  at(length + grow, -half - grow), at(cone, -half - grow)]], outline)
    # Wood cone and lead.
    canvas.fill([[at(0.0, 0.0), at(cone, half), at(cone, -half)]], rgb("F1D3A2"))
    canvas.fill([[at(0.0, 0.0), at(cone * 0.36, half * 0.36), at(cone * 0.36, -half * 0.36)]], rgb("3A3A3A"))
    # Body: three facets.
    canvas.fill([band(cone, ferrule, half, half / 3.0)], rgb("E9A81A"))
    canvas.fill([band(cone, ferrule, half / 3.0, -half / 3.0)], rgb("FFD23F"))
    canvas.fill([band(cone, ferrule, -half / 3.0, -half)], rgb("FFE68A"))
    # Scalloped end of the paint on the wood.
    for w in (-half * 2 / 3.0, 0.0, half * 2 / 3.0):
        canvas.fill([ellipse(*at(cone, w), half / 3.0, half / 3.0, 24)],
                    rgb("E9A81A") if w > 0 else (rgb("FFD23F") if w == 0 else rgb("FFE68A")))
    # Metal ferrule and eraser.
    canvas.fill([band(ferrule, eraser, half, -half)], rgb("B8BEC6"))
    canvas.fill([band(ferrule + 2.5 * s, ferrule + 4.0 * s, half, -half)], rgb("8A929C"))
    canvas.fill([band(eraser - 4.0 * s, eraser - 2.5 * s, half, -half)], rgb("8A929C"))
    canvas.fill([band(eraser, length, half, -half)], rgb("F08CA0"))
    canvas.fill([band(eraser, length, -half / 3.0, -half)], rgb("F7B4C1"))


ICON_SIZES = (16, 22, 32, 48, 128)


def icon_svg():
    """The same icon as a scalable picture, on the 128-unit grid of icon() without its pixel
    snapping, for launchers that draw icons larger than 128 pixels."""
    left, top, right, bottom, fold, line = 18, 6, 100, 122, 24, 2

    def points(pts):
        return " ".join("%g,%g" % (round(x, 3), round(y, 3)) for x, y in pts)

    def poly(pts, colour, extra=""):
        return '  <polygon points="%s" fill="#%s"%s/>\n' % (points(pts), colour, extra)

    def box(x0, y0, x1, y1, colour):
        return '  <rect x="%g" y="%g" width="%g" height="%g" fill="#%s"/>\n' % (
            x0, y0, x1 - x0, y1 - y0, colour)

    sheet = [(left, top), (right - fold, top), (right, top + fold), (right, bottom), (left, bottom)]
    inner = [(left + line, top + line), (right - fold - line * 0.4, top + line),
             (right - line, top + fold + line * 0.4), (right - line, bottom - line),
             (left + line, bottom - line)]
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 128 128">\n',
           '  <defs>\n    <linearGradient id="paper" x1="0" y1="%d" x2="0" y2="%d" '
           'gradientUnits="userSpaceOnUse">\n' % (top, bottom),
           '      <stop offset="0" stop-color="#FFFFFF"/>\n'
           '      <stop offset="1" stop-color="#EEF2F7"/>\n    </linearGradient>\n  </defs>\n']
    out.append(poly([(x + 2.5, y + 3.5) for x, y in sheet], "000000", ' fill-opacity="0.22"'))
    out.append(poly(sheet, "8D97A3"))
    out.append('  <polygon points="%s" fill="url(#paper)"/>\n' % points(inner))
    out.append(poly([(right - fold, top), (right - fold, top + fold), (right, top + fold)], "8D97A3"))
    out.append(poly([(right - fold + line, top + line * 2.4), (right - fold + line, top + fold - line),
                     (right - line * 2.4, top + fold - line)], "DCE3EC"))
    spacing = 12
    rules = []
    y = top + fold + spacing
    while y + line <= bottom - line - spacing // 3:
        out.append(box(left + line, y, right - line, y + line, "9CC0EA"))
        rules.append(y)
        y += spacing
    margin = left + 14
    out.append(box(margin, top + line, margin + line, bottom - line, "EE9A9A"))
    start = margin + line + 6
    for y, length in zip(rules, (0.82, 0.6, 0.72, 0.5)):
        out.append(box(start, y - 4, start + int((right - line - start - 6) * length), y - 1,
                       "3B5A8A"))

    # The pencil, drawn along the x axis from its point and turned into place.
    tip, end = (44.0, 112.0), (122.0, 34.0)
    length = math.hypot(end[0] - tip[0], end[1] - tip[1])
    angle = math.degrees(math.atan2(end[1] - tip[1], end[0] - tip[0]))
    half, cone, grow = 9.0, 24.0, 1.6
    ferrule, eraser = length - 20.0, length - 10.0

    def band(t0, t1, w0, w1, colour):
        return poly([(t0, w0), (t1, w0), (t1, w1), (t0, w1)], colour)

    out.append('  <g transform="translate(%g %g) rotate(%g)">\n' % (tip[0], tip[1], round(angle, 3)))
    out.append(poly([(-grow * 1.4, 0), (cone, half + grow), (length + grow, half + grow),
                     (length + grow, -half - grow), (cone, -half - grow)], "4A3A16"))
    out.append(poly([(0, 0), (cone, half), (cone, -half)], "F1D3A2"))
    out.append(poly([(0, 0), (cone * 0.36, half * 0.36), (cone * 0.36, -half * 0.36)], "3A3A3A"))
    out.append(band(cone, ferrule, half, half / 3.0, "E9A81A"))
    out.append(band(cone, ferrule, half / 3.0, -half / 3.0, "FFD23F"))
    out.append(band(cone, ferrule, -half / 3.0, -half, "FFE68A"))
    for w, colour in ((-half * 2 / 3.0, "FFE68A"), (0.0, "FFD23F"), (half * 2 / 3.0, "E9A81A")):
        out.append('  <circle cx="%g" cy="%g" r="%g" fill="#%s"/>\n' % (
            cone, round(w, 3), half / 3.0, colour))
    out.append(band(ferrule, eraser, half, -half, "B8BEC6"))
    out.append(band(ferrule + 2.5, ferrule + 4.0, half, -half, "8A929C"))
    out.append(band(eraser - 4.0, eraser - 2.5, half, -half, "8A929C"))
    out.append(band(eraser, length, half, -half, "F08CA0"))
    out.append(band(eraser, length, -half / 3.0, -half, "F7B4C1"))
    out.append("  </g>\n</svg>\n")
    return "".join(out).encode("ascii")


# ---------------------------------------------------------------------------------------------
# Preview (not part of the resources): glyphs enlarged over the window's colours.

STRIPS = ["2222FF", "008000", "F5AE0A", "606060", "800000"]
BODIES = ["DFDFFF", "C6FFC6", "FFFF9F", "EBEBEB", "FFD9D9"]


def preview_sheet(items, backgrounds, scale, path):
    """items: list of (width, height, pixel function (x, y, background) -> RGB)."""
    gap = 8
    cell_w = max(w for w, _, _ in items)
    cell_h = max(h for _, h, _ in items)
    big_w, big_h = cell_w * scale, cell_h * scale
    width = gap + len(items) * (big_w + gap) + len(items) * (cell_w + gap)
    height = gap + len(backgrounds) * (big_h + gap)
    image = [(128, 128, 128, 255)] * (width * height)
    for row, background in enumerate(backgrounds):
        bg = hexrgb(background)
        top = gap + row * (big_h + gap)
        for y in range(top - gap // 2, top + big_h + gap // 2):
            for x in range(width):
                image[y * width + x] = bg + (255,)
        for col, (w, h, pixel) in enumerate(items):
            left = gap + col * (big_w + gap)
            for y in range(h):
                for x in range(w):
                    c = pixel(x, y, bg) + (255,)
                    for yy in range(scale):
                        base = (top + y * scale + yy) * width + left + x * scale
                        for xx in range(scale):
                            image[base + xx] = c
            small_left = gap + len(items) * (big_w + gap) + col * (cell_w + gap)
            for y in range(h):
                for x in range(w):
                    image[(top + y) * width + small_left + x] = pixel(x, y, bg) + (255,)
    write_file(path, png_bytes(width, height, image))


def keyed(glyph):
    def pixel(x, y, bg):
        c = glyph.get(x, y)
        return bg if c == glyph.key else c

    return (glyph.width, glyph.height, pixel)


def blended(size, pixels):
    def pixel(x, y, bg):
        r, g, b, a = pixels[y * size + x]
        k = a / 255.0
        return tuple(int(round(c * k + d * (1 - k))) for c, d in zip((r, g, b), bg))

    return (size, size, pixel)


def window_mockup(glyphs, path, scale=3):
    """The top and bottom of the window in each theme, with the glyphs where the window puts
    them (hot variants on the right half, to compare)."""
    width, strip, height = 277, 30, 72
    rows = []
    for border, back in zip(STRIPS, BODIES):
        image = [hexrgb(back)] * (width * height)
        for y in range(height):
            for x in range(width):
                if y < strip or x in (0, width - 1) or y == height - 1:
                    image[y * width + x] = hexrgb(border)

        def put(name, left, top):
            g = glyphs[name]
            for y in range(g.height):
                for x in range(g.width):
                    c = g.get(x, y)
                    if c != g.key:
                        image[(top + y) * width + left + x] = c

        put("HIDEBUTTONS", 209 - 120, 7)
        put("ROLLUP", 231 - 120, 7)
        put("MIN", 253 - 120, 7)
        put("SHOWBUTTONS_HOT", 209, 7)
        put("ROLLDOWN_HOT", 231, 7)
        put("MIN_HOT", 253, 7)
        for i, name in enumerate(["ADD", "CATEGORIES", "FILTER", "SORT", "EXTRAS", "SETTINGS"]):
            put(name, 8 + 25 * i + 4, height - 31 + 4)
        put("SCROLLUP", 220 - 30, height - 31)
        put("SCROLLDOWN_HOT", 245, height - 31)
        rows.append(image)
    out = []
    for image in rows:
        for y in range(height):
            line = []
            for x in range(width):
                line += [image[y * width + x] + (255,)] * scale
            out += line * scale
    write_file(path, png_bytes(width * scale, height * scale * len(rows), out))


def write_previews(folder, glyphs, icons):
    window_mockup(glyphs, os.path.join(folder, "window.png"))
    glyphs = {name: glyph for name, glyph in glyphs.items() if "@" not in name}
    title = [n for n in glyphs if glyphs[n].width == 18]
    scroll = [n for n in glyphs if glyphs[n].width == 25]
    tools = list(TOOL_MAPS) + ["SETTINGS"]
    preview_sheet([keyed(glyphs[n]) for n in title], STRIPS, 8, os.path.join(folder, "title.png"))
    preview_sheet([keyed(glyphs[n]) for n in scroll], BODIES, 8, os.path.join(folder, "scroll.png"))
    preview_sheet([keyed(glyphs[n]) for n in tools], BODIES[:2] + ["F0F0F0"], 8,
                  os.path.join(folder, "tools.png"))
    for size in ICON_SIZES:
        preview_sheet([blended(size, icons[size])], ["2222FF", "DFDFFF", "303030", "F0F0F0"],
                      max(1, 256 // size), os.path.join(folder, "icon-%d.png" % size))


def main(argv):
    glyphs = all_glyphs()
    for name, glyph in sorted(glyphs.items()):
        write_file(os.path.join(ROOT, "resources", "glyphs", name + ".bmp"),
                   bmp_bytes(glyph.width, glyph.height, glyph.pixels))
    icons = {size: icon(size) for size in ICON_SIZES}
    for size, pixels in icons.items():
        write_file(os.path.join(ROOT, "resources", "icons", "tickwell-%d.png" % size),
                   png_bytes(size, size, pixels))
    write_file(os.path.join(ROOT, "resources", "icons", "tickwell.svg"), icon_svg())
    if len(argv) == 3 and argv[1] == "--preview":
        write_previews(argv[2], glyphs, icons)
    elif len(argv) != 1:
        sys.stderr.write(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
