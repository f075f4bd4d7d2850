#!/usr/bin/env python3
"""Draw the costume and database collections' placeholder pictures into data/ (standard library only).

    python3 tools/gen_collection_art.py [--data DIR] [--check]

Writes, below the data folder:

  assets/Android/Texture/CharaAvater/Cloth/Cloth01..05.png   the costumes, 1010 x 2048 (the
                                                             detail view cuts that rectangle)
  assets/Android/Texture/Still/Still01..03.png               the database stills, 640 x 480
  templates/Textures/Ui/CollectionFrame.png                  an entry's frame, locked
  templates/Textures/Ui/CollectionFrameReleased.png          and unlocked (gold rim)

Each costume has its own backdrop, colours and cut, and carries its number in dots, so two of
them never look alike on screen. The frames are dark so that both the white title and the
unlocked blue one read at 4.5 : 1. The pictures use the canvas of gen_placeholder_art.py; the
large ones are written with a plain (unfiltered) PNG encoder, which is quick in pure Python and
still small for flat colours. Like the other art scripts, the output is the same byte for byte
on every run; --check rewrites nothing and exits 1 when a committed file differs.
"""

import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_placeholder_art as art  # noqa: E402
from gen_placeholder_art import Canvas, hex_rgb  # noqa: E402

WHITE = (255, 255, 255)
PAPER = "#FFF5F8"  # the collection screens' background
CLOTH_W, CLOTH_H = 1010, 2048
STILL_W, STILL_H = 640, 480


def plain_png(c):
    """Opaque RGB, filter None on every row: zlib alone finds the flat runs."""
    rgb = bytearray(c.w * c.h * 3)
    rgb[0::3] = c.px[0::4]
    rgb[1::3] = c.px[1::4]
    rgb[2::3] = c.px[2::4]
    stride = c.w * 3
    raw = bytearray()
    for y in range(c.h):
        raw += b"\x00" + rgb[y * stride : (y + 1) * stride]

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", c.w, c.h, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


# (backdrop top, backdrop bottom, cloth, trim, skirt flare 0..1, sleeve length 0..1)
COSTUMES = [
    ("#DDE8F6", "#B9CCE8", "#2F3E66", "#C8383E", 0.35, 1.0),   # 01 uniform
    ("#FDE3EC", "#F6BCD0", "#F49AB8", "#FFFFFF", 0.75, 0.3),   # 02 spring dress
    ("#E4F4E0", "#BEE3B6", "#FFFFFF", "#2F6FCB", 0.15, 0.2),   # 03 gym wear
    ("#FFF1D6", "#F8D9A0", "#F7F3EA", "#D9822B", 0.45, 0.0),   # 04 apron
    ("#E7E0F7", "#C4B5EA", "#3D4FA8", "#F6C344", 0.05, 1.0),   # 05 yukata
]


def cloth(index, spec):
    top, bottom, fabric, trim, flare, sleeve = spec
    fabric, trim = hex_rgb(fabric), hex_rgb(trim)
    c = Canvas(CLOTH_W, CLOTH_H)
    c.vgradient(0, CLOTH_H, hex_rgb(top), hex_rgb(bottom))
    m = CLOTH_W / 2.0
    skin = hex_rgb("#F7DCCB")
    # The stand and its shadow.
    c.ellipse(m, 1930, 300, 46, hex_rgb("#8E7F86"), 0.35)
    c.rounded_rect(m - 14, 1500, m + 14, 1930, 8, hex_rgb("#7A6A70"))
    # Head and neck of a dress form.
    c.ellipse(m, 330, 130, 150, skin)
    c.rounded_rect(m - 46, 440, m + 46, 560, 20, skin)
    # Sleeves, then the body, then the skirt.
    if sleeve > 0:
        reach = 520 + 620 * sleeve
        c.polygon([(m - 250, 560), (m - 170, 600), (m - 230, reach), (m - 330, reach - 20)], fabric)
        c.polygon([(m + 250, 560), (m + 170, 600), (m + 230, reach), (m + 330, reach - 20)], fabric)
        c.rounded_rect(m - 335, reach - 40, m - 225, reach, 14, trim)
        c.rounded_rect(m + 225, reach - 40, m + 335, reach, 14, trim)
    c.polygon([(m - 240, 560), (m + 240, 560), (m + 180, 1050), (m - 180, 1050)], fabric)
    hem = 230 + 250 * flare
    c.polygon([(m - 185, 1040), (m + 185, 1040), (m + hem, 1560), (m - hem, 1560)], fabric)
    # Collar, belt and hem trim.
    c.polygon([(m - 120, 560), (m + 120, 560), (m, 700)], trim)
    c.rounded_rect(m - 190, 1010, m + 190, 1070, 12, trim)
    c.rounded_rect(m - hem - 4, 1520, m + hem + 4, 1575, 12, trim)
    # The costume's number in dots on the backdrop.
    for k in range(index + 1):
        x = 110 + (k % 4) * 90
        y = 1750 + (k // 4) * 90
        c.ellipse(x, y, 30, 30, trim)
        c.ellipse(x, y, 18, 18, WHITE, 0.6)
    return c


# (sky top, sky bottom, ground, accent)
STILLS = [
    ("#BFE4F8", "#FDE7F0", "#BFE0B2", "#F5B3C8"),   # 01 the school road in spring
    ("#F8B98A", "#9C8AC8", "#A99A86", "#FFD9A0"),   # 02 the evening walk home
    ("#2C3566", "#5B4B8A", "#1F2440", "#F6C344"),   # 03 the summer festival at night
]


def still(index, spec):
    sky_top, sky_bottom, ground, accent = (hex_rgb(s) for s in spec)
    c = Canvas(STILL_W, STILL_H)
    c.vgradient(0, 330, sky_top, sky_bottom)
    c.vgradient(330, STILL_H, ground, ground)
    c.ellipse(140 + 80 * index, 120, 60, 60, accent, 0.9)
    for k in range(3 + index):
        x = 60 + k * (520 / (2 + index))
        c.rounded_rect(x, 250 - 20 * (k % 2), x + 50, 340, 10, ground, 0.7)
    c.rounded_rect(260, 360, 380, 440, 20, accent, 0.8)
    return c


def frame(released):
    w, h = 690, 120
    # Opaque, on the lists' paper: the renderer copies an opaque picture instead of blending it.
    c = Canvas(w, h, hex_rgb(PAPER))
    rim = hex_rgb("#E0B44C") if released else hex_rgb("#6E728A")
    c.rounded_rect(0, 0, w, h, 18, rim)
    c.rounded_rect(5, 5, w - 5, h - 5, 14, hex_rgb("#2B2F4A"))
    if released:
        c.rounded_rect(12, 10, w - 12, 16, 3, hex_rgb("#E0B44C"), 0.5)
    return c


def outputs():
    for i, spec in enumerate(COSTUMES):
        yield "assets/Android/Texture/CharaAvater/Cloth/Cloth%02d.png" % (i + 1), plain_png(cloth(i, spec))
    for i, spec in enumerate(STILLS):
        yield "assets/Android/Texture/Still/Still%02d.png" % (i + 1), plain_png(still(i, spec))
    yield "templates/Textures/Ui/CollectionFrame.png", frame(False).png(opaque=True)
    yield "templates/Textures/Ui/CollectionFrameReleased.png", frame(True).png(opaque=True)


if __name__ == "__main__":
    sys.exit(art.main(outputs, __doc__.splitlines()[0]))
