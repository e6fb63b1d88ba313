#!/usr/bin/env python3
"""Writes a tiny TrueType font of our own: blocky A, V, T, o and a space,
with a kern table that pulls "AV", "VA" and "To" together.

    tests/fuzz/tiny_font.py <out.ttf> [--no-kern]

The fuzz seeds of the font reader and the kerning tests use it; nothing in
it comes from another font."""
import struct
import sys

UNITS = 1000
# name: (code point, advance, contours as lists of (x, y) points, clockwise)
GLYPHS = [
    (".notdef", None, 600, [[(50, 0), (50, 700), (550, 700), (550, 0)]]),
    ("space", 0x20, 300, []),
    ("A", 0x41, 700, [[(0, 0), (350, 700), (700, 0), (560, 0), (350, 420), (140, 0)]]),
    ("T", 0x54, 600, [[(0, 600), (0, 700), (600, 700), (600, 600)], [(250, 0), (250, 600), (350, 600), (350, 0)]]),
    ("V", 0x56, 700, [[(0, 700), (140, 700), (350, 280), (560, 700), (700, 700), (350, 0)]]),
    ("o", 0x6F, 550, [[(50, 0), (50, 500), (500, 500), (500, 0)], [(150, 100), (400, 100), (400, 400), (150, 400)]]),
]
KERN = {("A", "V"): -150, ("V", "A"): -150, ("T", "o"): -120}


def glyph_data(contours):
    if not contours:
        return b""
    xs = [x for c in contours for x, _ in c]
    ys = [y for c in contours for _, y in c]
    out = struct.pack(">hhhhh", len(contours), min(xs), min(ys), max(xs), max(ys))
    end = -1
    for c in contours:
        end += len(c)
        out += struct.pack(">H", end)
    out += struct.pack(">H", 0)  # no instructions
    points = [p for c in contours for p in c]
    out += bytes([0x01] * len(points))  # on curve, 16-bit deltas
    px = py = 0
    dx, dy = b"", b""
    for x, y in points:
        dx += struct.pack(">h", x - px)
        dy += struct.pack(">h", y - py)
        px, py = x, y
    out += dx + dy
    return out + b"\0" * (-len(out) % 4)


def cmap_table():
    mapped = sorted((cp, i) for i, (_, cp, _, _) in enumerate(GLYPHS) if cp is not None)
    starts = [cp for cp, _ in mapped] + [0xFFFF]
    ends = starts[:]
    deltas = [(i - cp) & 0xFFFF for cp, i in mapped] + [1]
    seg = len(starts)
    sub = struct.pack(">HHHHHHH", 4, 0, 0, seg * 2, 2, 0, seg * 2 - 2)  # length patched below
    sub += b"".join(struct.pack(">H", e) for e in ends) + b"\0\0"
    sub += b"".join(struct.pack(">H", s) for s in starts)
    sub += b"".join(struct.pack(">H", d) for d in deltas)
    sub += b"\0\0" * seg
    sub = sub[:2] + struct.pack(">H", len(sub)) + sub[4:]
    return struct.pack(">HHHHI", 0, 1, 3, 1, 12) + sub


def name_table():
    strings = [(1, "Tamblo Tiny"), (2, "Regular")]
    records, data = b"", b""
    for nid, text in strings:
        enc = text.encode("utf-16-be")
        records += struct.pack(">HHHHHH", 3, 1, 0x409, nid, len(enc), len(data))
        data += enc
    return struct.pack(">HHH", 0, len(strings), 6 + len(records)) + records + data


def kern_table():
    index = {name: i for i, (name, _, _, _) in enumerate(GLYPHS)}
    pairs = sorted((index[l], index[r], v) for (l, r), v in KERN.items())
    body = struct.pack(">HHHH", len(pairs), 6, 1, 0) + b"".join(struct.pack(">HHh", *p) for p in pairs)
    return struct.pack(">HH", 0, 1) + struct.pack(">HHH", 0, 6 + len(body), 0x0001) + body


def font(with_kern=True):
    glyf, loca = b"", []
    for _, _, _, contours in GLYPHS:
        loca.append(len(glyf))
        glyf += glyph_data(contours)
    loca.append(len(glyf))
    n = len(GLYPHS)
    tables = {
        b"head": struct.pack(">IIIIHHqqhhhhHHhhh", 0x10000, 0x10000, 0, 0x5F0F3CF5, 3, UNITS, 0, 0,
                             0, -200, 700, 800, 0, 8, 2, 0, 0),
        b"hhea": struct.pack(">Ihhh Hhhh hhh hhhh hH".replace(" ", ""), 0x10000, 800, -200, 0, 700, 0, 0, 700,
                             1, 0, 0, 0, 0, 0, 0, 0, n),
        b"maxp": struct.pack(">IHHHHHHHHHHHHHH", 0x10000, n, 16, 2, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0),
        b"hmtx": b"".join(struct.pack(">Hh", adv, 0) for _, _, adv, _ in GLYPHS),
        b"cmap": cmap_table(),
        b"loca": b"".join(struct.pack(">H", o // 2) for o in loca),
        b"glyf": glyf,
        b"name": name_table(),
        b"post": struct.pack(">IIhhIIIII", 0x30000, 0, -100, 50, 0, 0, 0, 0, 0),
    }
    if with_kern:
        tables[b"kern"] = kern_table()
    tags = sorted(tables)
    out = struct.pack(">IHHHH", 0x10000, len(tags), 16 * 2 ** (len(tags).bit_length() - 1),
                      len(tags).bit_length() - 1, 16 * len(tags) - 16 * 2 ** (len(tags).bit_length() - 1))
    offset = 12 + 16 * len(tags)
    directory, data = b"", b""
    for tag in tags:
        t = tables[tag] + b"\0" * (-len(tables[tag]) % 4)
        checksum = sum(struct.unpack(">%dI" % (len(t) // 4), t)) & 0xFFFFFFFF
        directory += struct.pack(">4sIII", tag, checksum, offset + len(data), len(tables[tag]))
        data += t
    return out + directory + data


if __name__ == "__main__":
    with open(sys.argv[1], "wb") as f:
        f.write(font("--no-kern" not in sys.argv))
