#!/usr/bin/env python3
"""Draw the demo's placeholder art and sounds into data/ (standard library only).

    python3 tools/gen_placeholder_art.py [--data DIR] [--check]

Writes, below the data folder:

  assets/Android/Texture/Bg/*.png             backgrounds at the reference screen size
  assets/Android/Texture/CharaAvater/...      the heroine's eight avatar layers at the
                                              default parameters (all 0), plus the closed-eye
                                              and mouth frames the blink and lip sync use
  assets/Android/Texture/Character/Velna/*    her standing pictures (the layers stacked)
  templates/Textures/Ui/*.png                 title backdrop, buttons (normal, pressed),
                                              message window, name box, dialog boxes,
                                              input box, coin and star icons
  sounds/*.wav                                three short effects and a music loop

The output is the same byte for byte on every run (fixed seeds, no time stamps), so the
committed files only change when this script does. --check rewrites nothing and exits 1
when a committed file differs from what the script draws.
"""

import argparse
import math
import os
import random
import struct
import sys
import zlib

# ---------------------------------------------------------------------------------------------
# Canvas: straight-alpha RGBA, y down, shapes with 4x4-sampled edges.


def hex_rgb(text):
    text = text.lstrip("#")
    return tuple(int(text[i : i + 2], 16) for i in (0, 2, 4))


def mix(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


class Canvas:
    def __init__(self, width, height, fill=None):
        self.w = width
        self.h = height
        pixel = bytes(fill + (255,)) if fill else b"\0\0\0\0"
        self.px = bytearray(pixel * (width * height))

    def vgradient(self, y0, y1, top, bottom):
        """Opaque horizontal bands from `top` at y0 to `bottom` at y1."""
        y0, y1 = max(0, y0), min(self.h, y1)
        for y in range(y0, y1):
            t = (y - y0) / max(1, y1 - y0 - 1)
            row = bytes(mix(top, bottom, t) + (255,)) * self.w
            self.px[y * self.w * 4 : (y + 1) * self.w * 4] = row

    def _blend(self, i, color, a):
        """Composites one pixel at byte offset i; a in 0..1."""
        px = self.px
        da = px[i + 3] / 255.0
        oa = a + da * (1.0 - a)
        if oa <= 0.0:
            return
        k = da * (1.0 - a)
        px[i] = int((color[0] * a + px[i] * k) / oa + 0.5)
        px[i + 1] = int((color[1] * a + px[i + 1] * k) / oa + 0.5)
        px[i + 2] = int((color[2] * a + px[i + 2] * k) / oa + 0.5)
        px[i + 3] = int(oa * 255.0 + 0.5)

    def spans(self, y0, y1, extent, color, alpha=1.0):
        """Fills a shape that is one interval per row: extent(y) -> (xl, xr) or None."""
        solid = bytes(color + (255,))
        for y in range(max(0, int(math.floor(y0))), min(self.h, int(math.ceil(y1)))):
            subs = [extent(y + (k + 0.5) / 4.0) for k in range(4)]
            hits = [s for s in subs if s and s[1] > s[0]]
            if not hits:
                continue
            lo = max(0, int(math.floor(min(s[0] for s in hits))))
            hi = min(self.w, int(math.ceil(max(s[1] for s in hits))))
            if len(hits) == 4:
                inner_lo = max(lo, int(math.ceil(max(s[0] for s in hits))))
                inner_hi = min(hi, int(math.floor(min(s[1] for s in hits))))
            else:
                inner_lo = inner_hi = lo
            if inner_hi < inner_lo:
                inner_lo = inner_hi = lo
            base = y * self.w * 4
            if inner_hi > inner_lo:
                if alpha >= 1.0:
                    self.px[base + inner_lo * 4 : base + inner_hi * 4] = solid * (
                        inner_hi - inner_lo
                    )
                else:
                    for x in range(inner_lo, inner_hi):
                        self._blend(base + x * 4, color, alpha)
            for x in list(range(lo, inner_lo)) + list(range(inner_hi, hi)):
                cover = 0.0
                for s in hits:
                    cover += max(0.0, min(x + 1.0, s[1]) - max(float(x), s[0]))
                if cover > 0.0:
                    self._blend(base + x * 4, color, alpha * min(1.0, cover / 4.0))

    def mask(self, x0, y0, x1, y1, inside, color, alpha=1.0):
        """Fills where inside(x, y) holds, 4x4 samples per pixel; for small shapes."""
        for y in range(max(0, int(y0)), min(self.h, int(math.ceil(y1)))):
            base = y * self.w * 4
            for x in range(max(0, int(x0)), min(self.w, int(math.ceil(x1)))):
                hits = 0
                for sy in range(4):
                    for sx in range(4):
                        if inside(x + (sx + 0.5) / 4.0, y + (sy + 0.5) / 4.0):
                            hits += 1
                if hits:
                    self._blend(base + x * 4, color, alpha * hits / 16.0)

    def ellipse(self, cx, cy, rx, ry, color, alpha=1.0):
        def extent(y):
            d = (y - cy) / ry
            if abs(d) >= 1.0:
                return None
            hw = rx * math.sqrt(1.0 - d * d)
            return (cx - hw, cx + hw)

        self.spans(cy - ry, cy + ry + 1, extent, color, alpha)

    def rounded_rect(self, x0, y0, x1, y1, r, color, alpha=1.0):
        r = min(r, (x1 - x0) / 2.0, (y1 - y0) / 2.0)

        def extent(y):
            if y < y0 or y > y1:
                return None
            dy = max(y0 + r - y, y - (y1 - r), 0.0)
            inset = r - math.sqrt(max(0.0, r * r - dy * dy)) if dy > 0 else 0.0
            return (x0 + inset, x1 - inset)

        self.spans(y0, y1 + 1, extent, color, alpha)

    def polygon(self, points, color, alpha=1.0):
        """A convex polygon."""
        ys = [p[1] for p in points]
        edges = list(zip(points, points[1:] + points[:1]))

        def extent(y):
            xs = []
            for (ax, ay), (bx, by) in edges:
                if (ay <= y < by) or (by <= y < ay):
                    xs.append(ax + (y - ay) * (bx - ax) / (by - ay))
            if len(xs) < 2:
                return None
            return (min(xs), max(xs))

        self.spans(min(ys), max(ys) + 1, extent, color, alpha)

    def arc(self, cx, cy, rx, ry, width, color, lower=True, alpha=1.0):
        """Half an elliptic ring: the lower half (a smile, closed eyes) or the upper one."""

        def inside(x, y):
            if (y < cy) if lower else (y > cy):
                return False
            ox = (x - cx) / (rx + width / 2.0)
            oy = (y - cy) / (ry + width / 2.0)
            ix = (x - cx) / max(0.1, rx - width / 2.0)
            iy = (y - cy) / max(0.1, ry - width / 2.0)
            return ox * ox + oy * oy <= 1.0 and ix * ix + iy * iy >= 1.0

        pad = width + 1
        self.mask(cx - rx - pad, cy - ry - pad, cx + rx + pad, cy + ry + pad, inside, color, alpha)

    def stack(self, other):
        """Composites `other` (same size) over this canvas."""
        src = other.px
        for i in range(0, len(src), 4):
            a = src[i + 3]
            if a == 255:
                self.px[i : i + 4] = src[i : i + 4]
            elif a:
                self._blend(i, (src[i], src[i + 1], src[i + 2]), a / 255.0)

    def png(self, opaque=False):
        channels = 3 if opaque else 4
        stride = self.w * channels
        raw = bytearray()
        prev = bytes(stride)
        for y in range(self.h):
            row = self.px[y * self.w * 4 : (y + 1) * self.w * 4]
            if opaque:
                row = bytes(b for i, b in enumerate(row) if i % 4 != 3)
            else:
                row = bytes(row)
            # The cheaper of Sub and Up by zero bytes: both turn flat and banded areas into
            # runs of zeros, which is all this art has.
            sub = bytes(
                (row[i] - (row[i - channels] if i >= channels else 0)) & 255 for i in range(stride)
            )
            up = bytes((a - b) & 255 for a, b in zip(row, prev))
            if sub.count(0) >= up.count(0):
                raw += b"\x01" + sub
            else:
                raw += b"\x02" + up
            prev = row

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        header = struct.pack(">IIBBBBB", self.w, self.h, 8, 2 if opaque else 6, 0, 0, 0)
        return (
            b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b"")
        )


# ---------------------------------------------------------------------------------------------
# Backgrounds, 750 x 1334 (the reference screen: the graphic layers show a picture at its
# pixel size).

SCREEN_W, SCREEN_H = 750, 1334


def sakura_tree(c, rng, x, ground, trunk, blossoms):
    c.rounded_rect(x - 18, ground - 420, x + 18, ground, 10, trunk)
    c.polygon([(x - 6, ground - 300), (x + 4, ground - 310), (x + 90, ground - 420),
               (x + 80, ground - 430)], trunk)
    for _ in range(14):
        bx = x + rng.uniform(-150, 150)
        by = ground - 460 + rng.uniform(-110, 90)
        c.ellipse(bx, by, rng.uniform(60, 95), rng.uniform(50, 80), rng.choice(blossoms))


def school_road(palette, seed):
    rng = random.Random(seed)
    c = Canvas(SCREEN_W, SCREEN_H)
    horizon = 760
    c.vgradient(0, horizon, hex_rgb(palette["sky_top"]), hex_rgb(palette["sky_bottom"]))
    c.vgradient(horizon, SCREEN_H, hex_rgb(palette["grass_far"]), hex_rgb(palette["grass"]))
    c.polygon([(335, horizon), (415, horizon), (760, SCREEN_H), (-10, SCREEN_H)],
              hex_rgb(palette["road"]))
    c.ellipse(560, 180, 70, 70, hex_rgb(palette["sun"]), 0.8)
    for cx, cy, rx in ((160, 240, 120), (600, 380, 150), (330, 120, 90)):
        c.ellipse(cx, cy, rx, rx * 0.35, (255, 255, 255), 0.55)
    blossoms = [hex_rgb(b) for b in palette["blossoms"]]
    for x, ground in ((90, 900), (660, 920), (190, 1150), (590, 1200)):
        sakura_tree(c, rng, x, ground, hex_rgb(palette["trunk"]), blossoms)
    for _ in range(30):
        px, py = rng.uniform(0, SCREEN_W), rng.uniform(0, SCREEN_H)
        c.ellipse(px, py, rng.uniform(5, 9), rng.uniform(3, 5), rng.choice(blossoms), 0.9)
    return c


def cafe():
    rng = random.Random(11)
    c = Canvas(SCREEN_W, SCREEN_H)
    c.vgradient(0, 900, hex_rgb("#F7E9DC"), hex_rgb("#EFD5C3"))
    c.vgradient(900, SCREEN_H, hex_rgb("#D8B597"), hex_rgb("#C9A283"))
    for x in range(0, SCREEN_W, 125):
        c.rounded_rect(x, 900, x + 4, SCREEN_H, 2, hex_rgb("#C29C7E"))
    c.rounded_rect(90, 180, 660, 640, 36, (255, 255, 255))
    c.rounded_rect(110, 200, 640, 620, 28, hex_rgb("#CDEAF6"))
    c.rounded_rect(371, 200, 379, 620, 3, (255, 255, 255))
    for _ in range(9):
        c.ellipse(rng.uniform(130, 620), rng.uniform(420, 600), rng.uniform(40, 70),
                  rng.uniform(30, 50), hex_rgb("#F6C3D3"), 0.9)
    for x in (180, 375, 570):
        c.rounded_rect(x - 2, 0, x + 2, 90, 2, hex_rgb("#9C7B66"))
        c.ellipse(x, 110, 46, 30, hex_rgb("#FFE7A6"))
        c.ellipse(x, 110, 90, 60, hex_rgb("#FFF4CF"), 0.35)
    c.ellipse(375, 1060, 300, 90, hex_rgb("#B98C70"))
    c.ellipse(375, 1045, 290, 80, hex_rgb("#D7AE90"))
    for x in (250, 500):
        c.rounded_rect(x - 38, 960, x + 38, 1030, 16, (255, 255, 255))
        c.ellipse(x, 962, 36, 10, hex_rgb("#A8715A"))
    return c


def library():
    rng = random.Random(23)
    c = Canvas(SCREEN_W, SCREEN_H)
    c.vgradient(0, 1000, hex_rgb("#EEF3E6"), hex_rgb("#E1EAD6"))
    c.vgradient(1000, SCREEN_H, hex_rgb("#CDB8A0"), hex_rgb("#BBA286"))
    books = [hex_rgb(b) for b in ("#F2A7B8", "#A9CBEA", "#B9DEB0", "#F5D79A", "#CDB6E6",
                                  "#F7C2A0", "#9FD3CF")]
    for x0, x1 in ((30, 330), (420, 720)):
        c.rounded_rect(x0 - 14, 140, x1 + 14, 1000, 10, hex_rgb("#B38A6C"))
        for shelf in range(5):
            top = 170 + shelf * 165
            c.rounded_rect(x0, top, x1, top + 140, 4, hex_rgb("#8F6C55"))
            x = x0 + 6
            while x < x1 - 30:
                w = rng.randint(18, 32)
                h = rng.randint(96, 134)
                c.rounded_rect(x, top + 140 - h, x + w, top + 140, 3, rng.choice(books))
                x += w + 3
    c.rounded_rect(345, 180, 405, 720, 22, hex_rgb("#FFFFFF"), 0.7)
    c.ellipse(375, 1180, 280, 70, hex_rgb("#A88A70"))
    c.ellipse(375, 1168, 270, 62, hex_rgb("#C9AB8E"))
    return c


def title_backdrop():
    rng = random.Random(5)
    c = Canvas(SCREEN_W, SCREEN_H)
    c.vgradient(0, SCREEN_H, hex_rgb("#FFF0F5"), hex_rgb("#F9CADB"))
    for _ in range(16):
        r = rng.uniform(40, 140)
        c.ellipse(rng.uniform(0, SCREEN_W), rng.uniform(0, SCREEN_H), r, r, (255, 255, 255), 0.35)
    petals = [hex_rgb("#F6A9C1"), hex_rgb("#FBD3E0"), hex_rgb("#F48FB1")]
    for _ in range(60):
        c.ellipse(rng.uniform(0, SCREEN_W), rng.uniform(0, SCREEN_H), rng.uniform(7, 13),
                  rng.uniform(4, 7), rng.choice(petals), 0.9)
    # Opaque enough under the logo and subtitle that no petal shows through their letters.
    c.rounded_rect(40, 240, 710, 440, 60, (255, 255, 255), 0.85)
    return c


# ---------------------------------------------------------------------------------------------
# The heroine: eight layers on one 520 x 880 canvas, stacked in the avatar's order.

FIG_W, FIG_H = 520, 880
CX = FIG_W / 2.0
SKIN = hex_rgb("#FFE6D8")
SKIN_SHADE = hex_rgb("#F6CDBA")
HAIR = hex_rgb("#A9788F")
HAIR_DARK = hex_rgb("#7D5268")
IRIS = hex_rgb("#8B6CCB")
LINE = hex_rgb("#4A3048")
LIPS = hex_rgb("#C45B74")
EYE_Y, EYE_DX = 268, 46
MOUTH_Y = 330


def layer():
    return Canvas(FIG_W, FIG_H)


def hair_back():
    c = layer()
    c.ellipse(CX, 235, 150, 160, HAIR)
    c.rounded_rect(CX - 150, 230, CX + 150, 650, 80, HAIR)
    c.polygon([(CX - 150, 560), (CX - 110, 560), (CX - 130, 700)], HAIR)
    c.polygon([(CX + 110, 560), (CX + 150, 560), (CX + 130, 700)], HAIR)
    return c


def body():
    c = layer()
    c.rounded_rect(CX - 130, 400, CX + 130, FIG_H + 60, 70, SKIN)
    c.rounded_rect(CX - 24, 320, CX + 24, 420, 12, SKIN_SHADE)
    c.ellipse(CX - 104, 275, 16, 26, SKIN_SHADE)
    c.ellipse(CX + 104, 275, 16, 26, SKIN_SHADE)
    c.ellipse(CX, 255, 106, 122, SKIN)
    return c


def clothes():
    c = layer()
    c.rounded_rect(CX - 145, 420, CX + 145, FIG_H + 60, 80, hex_rgb("#D4C4EE"))
    c.rounded_rect(CX - 80, 410, CX + 80, FIG_H + 60, 30, hex_rgb("#FBF8FF"))
    c.polygon([(CX - 82, 405), (CX - 8, 405), (CX, 520), (CX - 100, 470)], hex_rgb("#8390CF"))
    c.polygon([(CX + 8, 405), (CX + 82, 405), (CX + 100, 470), (CX, 520)], hex_rgb("#8390CF"))
    c.polygon([(CX, 500), (CX - 55, 470), (CX - 50, 545)], hex_rgb("#F3899F"))
    c.polygon([(CX, 500), (CX + 50, 545), (CX + 55, 470)], hex_rgb("#F3899F"))
    c.ellipse(CX, 502, 15, 13, hex_rgb("#E0647F"))
    for y in (600, 680, 760):
        c.ellipse(CX, y, 6, 6, hex_rgb("#CFC3E3"))
    return c


def hair_front():
    c = layer()

    def bangs(x, y):
        inside_cap = ((x - CX) / 122.0) ** 2 + ((y - 190) / 92.0) ** 2 <= 1.0 and y < 215
        # Three pointed locks hang over the forehead.
        for lx, half in ((CX - 60, 34), (CX + 5, 40), (CX + 68, 32)):
            if 195 <= y <= 250 and abs(x - lx) <= half * (250 - y) / 55.0:
                return True
        return inside_cap

    c.mask(CX - 125, 95, CX + 125, 252, bangs, HAIR)
    c.rounded_rect(CX - 126, 190, CX - 92, 450, 17, HAIR)
    c.rounded_rect(CX + 92, 190, CX + 126, 450, 17, HAIR)
    c.arc(CX, 150, 70, 30, 8, hex_rgb("#C99AAF"), lower=False)
    return c


def eyes(closed=False):
    c = layer()
    for sx in (-1, 1):
        ex = CX + sx * EYE_DX
        if closed:
            c.arc(ex, EYE_Y - 4, 24, 12, 5, LINE, lower=True)
            continue
        c.ellipse(ex, EYE_Y, 25, 30, (255, 255, 255))
        c.ellipse(ex, EYE_Y + 3, 19, 25, IRIS)
        c.ellipse(ex, EYE_Y + 6, 9, 13, hex_rgb("#3D2B5C"))
        c.ellipse(ex - 7, EYE_Y - 8, 6, 6, (255, 255, 255))
        c.ellipse(ex + 6, EYE_Y + 12, 3, 3, (255, 255, 255), 0.8)
        c.arc(ex, EYE_Y + 2, 25, 30, 5, LINE, lower=False)
    return c


def brows():
    c = layer()
    for sx in (-1, 1):
        c.ellipse(CX + sx * EYE_DX, 218, 23, 4.5, HAIR_DARK)
    return c


# The default mouth (0) and the lip sync's frames: closed, open, half open, surprised.
def mouth(kind):
    c = layer()
    if kind == "smile":
        c.arc(CX, MOUTH_Y - 4, 15, 8, 3.5, LIPS, lower=True)
    elif kind == "closed":
        c.ellipse(CX, MOUTH_Y, 12, 2.2, LIPS)
    elif kind == "open":
        c.ellipse(CX, MOUTH_Y, 15, 12, LIPS)
        c.ellipse(CX, MOUTH_Y + 5, 9, 5, hex_rgb("#F39AAA"))
    elif kind == "half":
        c.ellipse(CX, MOUTH_Y, 13, 6, LIPS)
    elif kind == "surprise":
        c.ellipse(CX, MOUTH_Y, 10, 12, LIPS)
        c.ellipse(CX, MOUTH_Y + 1, 6, 8, hex_rgb("#8E3A52"))
    return c


def shine():
    c = layer()
    for sx in (-1, 1):
        c.ellipse(CX + sx * 66, 305, 24, 11, hex_rgb("#FF9FB4"), 0.45)
    c.ellipse(CX - 52, 132, 30, 10, (255, 255, 255), 0.55)
    return c


# Layer paths at the default parameters, as the avatar formats them, with the picture's
# extension (the asset files tell pictures by it).
AVATAR = "assets/Android/Texture/CharaAvater"
LAYERS = [
    ("HairBack/hair_b_000000", hair_back),
    ("Body/Body000", body),
    ("Cloth/clothes000000", clothes),
    ("HairFront/hair_f_000000", hair_front),
    ("Eye/Eye000000", eyes),
    ("Mouth/Mouth000", lambda: mouth("smile")),
    ("Brows/Brows000", brows),
    ("Shine/Shine0", shine),
]
FRAMES = [
    ("Eye/Eye000102", lambda: eyes(closed=True)),
    ("Mouth/Mouth001", lambda: mouth("closed")),
    ("Mouth/Mouth002", lambda: mouth("open")),
    ("Mouth/Mouth005", lambda: mouth("half")),
    ("Mouth/Mouth010", lambda: mouth("surprise")),
]
# Standing pictures: the default layers with these eye and mouth pictures swapped in.
POSES = {
    "Normal": {},
    "Smile": {"Mouth/Mouth000": "Mouth/Mouth002"},
    "Surprise": {"Mouth/Mouth000": "Mouth/Mouth010"},
    "EyeClose": {"Eye/Eye000000": "Eye/Eye000102"},
}


# ---------------------------------------------------------------------------------------------
# UI pictures, each at the size the templates give its object (the renderer stretches a
# picture to the rectangle, which would bend the corners of a differently sized one).

PINK = hex_rgb("#F29BB5")
PINK_DEEP = hex_rgb("#D9718F")


# The face of the stock buttons and the name box: deep enough that their white labels reach
# a contrast of 4.5 : 1 (PINK gives about 2 : 1).
ROSE = hex_rgb("#B8456B")
ROSE_DEEP = hex_rgb("#8E2F50")


def button(w, h, pressed):
    c = Canvas(w, h)
    r = h / 2.0
    if not pressed:
        c.rounded_rect(2, 6, w - 2, h - 1, r - 2, ROSE_DEEP, 0.6)
        c.rounded_rect(2, 1, w - 2, h - 6, r - 2, (255, 255, 255))
        c.rounded_rect(6, 5, w - 6, h - 10, r - 6, ROSE)
        # The gloss is a thin strip along the top edge, above where the label's text lies.
        c.rounded_rect(r * 0.6, 8, w - r * 0.6, 13, 2.5, (255, 255, 255), 0.35)
    else:
        c.rounded_rect(2, 5, w - 2, h - 1, r - 2, (255, 255, 255))
        c.rounded_rect(6, 9, w - 6, h - 5, r - 6, ROSE_DEEP)
    return c


def frame(w, h, r, fill, fill_alpha, border, border_width):
    c = Canvas(w, h)
    c.rounded_rect(0, 0, w, h, r, border)
    inside = Canvas(w, h)
    bw = border_width
    inside.rounded_rect(bw, bw, w - bw, h - bw, r - bw, fill, fill_alpha)
    full = int(fill_alpha * 255.0 + 0.5)
    for i in range(0, len(c.px), 4):
        a = inside.px[i + 3]
        if a >= full:
            # Wholly inside: the fill replaces the border colour, so it stays see-through.
            c.px[i : i + 4] = inside.px[i : i + 4]
        elif a:
            c._blend(i, tuple(inside.px[i : i + 3]), a / 255.0)
    return c


def panel(w, h, r, fill, border, bw, round_top, round_bottom, band=None, band_h=0):
    """A dialog panel: corners rounded only at the chosen ends, the border along the sides
    and rounded ends (a square end has none), an optional band across the top."""
    c = Canvas(w, h)

    def extent_of(x0, y0, x1, y1, rad, limit=None):
        def extent(y):
            if y < y0 or y > y1 or (limit is not None and y > limit):
                return None
            dy = 0.0
            if round_top and y < y0 + rad:
                dy = y0 + rad - y
            if round_bottom and y > y1 - rad:
                dy = y - (y1 - rad)
            inset = rad - math.sqrt(max(0.0, rad * rad - dy * dy)) if dy > 0 else 0.0
            return (x0 + inset, x1 - inset)

        return extent

    c.spans(0, h + 1, extent_of(0, 0, w, h, r), border)
    top = bw if round_top else 0
    bottom = h - bw if round_bottom else h
    inner = extent_of(bw, top, w - bw, bottom, r - bw)
    c.spans(top, bottom + 1, inner, fill)
    if band:
        c.spans(top, band_h + 1, extent_of(bw, top, w - bw, bottom, r - bw, band_h), band)
    return c


def flat_button(w, h, face, rim, shade):
    """A pill button with a rim and a soft drop shadow, in any colours."""
    c = Canvas(w, h)
    r = h / 2.0
    c.rounded_rect(2, 6, w - 2, h - 1, r - 2, shade, 0.5)
    c.rounded_rect(2, 1, w - 2, h - 6, r - 2, rim)
    c.rounded_rect(6, 5, w - 6, h - 10, r - 6, face)
    # A thin gloss along the top edge, clear of where the label's text lies.
    c.rounded_rect(r * 0.6, 8, w - r * 0.6, 13, 2.5, (255, 255, 255), 0.3)
    return c


def input_box(w, h):
    c = Canvas(w, h)
    c.rounded_rect(0, 0, w, h, 14, hex_rgb("#D9C3CB"))
    c.rounded_rect(3, 3, w - 3, h - 3, 11, (255, 255, 255))
    return c


def coin(size):
    c = Canvas(size, size)
    m = size / 2.0
    c.ellipse(m, m, m - 1, m - 1, hex_rgb("#D99A1E"))
    c.ellipse(m, m, m - 6, m - 6, hex_rgb("#F7C948"))
    c.ellipse(m, m, m - 16, m - 16, hex_rgb("#FBE08A"))
    c.rounded_rect(m - 5, m - m * 0.45, m + 5, m + m * 0.45, 4, hex_rgb("#D99A1E"))
    c.ellipse(m - m * 0.35, m - m * 0.4, m * 0.18, m * 0.12, (255, 255, 255), 0.7)
    return c


def star(size, color):
    c = Canvas(size, size)
    m = size / 2.0
    outer, inner = m - 1, (m - 1) * 0.42
    tips = [(m + outer * math.sin(k * 2 * math.pi / 5), m - outer * math.cos(k * 2 * math.pi / 5))
            for k in range(5)]
    dents = [(m + inner * math.sin((k + 0.5) * 2 * math.pi / 5),
              m - inner * math.cos((k + 0.5) * 2 * math.pi / 5)) for k in range(5)]
    c.polygon(dents, color)
    for k in range(5):
        c.polygon([dents[k - 1], tips[k], dents[k]], color)
    return c


WHITE = (255, 255, 255)
CREAM = hex_rgb("#FFF8EC")
BROWN = hex_rgb("#A07A5E")
BROWN_DEEP = hex_rgb("#7A5842")
BROWN_SHADE = hex_rgb("#5E4232")

UI = "templates/Textures/Ui"
UI_PICTURES = [
    ("ButtonLarge", lambda: button(420, 96, False)),
    ("ButtonLargePressed", lambda: button(420, 96, True)),
    ("ButtonMedium", lambda: button(300, 96, False)),
    ("ButtonMediumPressed", lambda: button(300, 96, True)),
    ("ButtonSmall", lambda: button(200, 96, False)),
    ("ButtonSmallPressed", lambda: button(200, 96, True)),
    ("ButtonChoice", lambda: button(600, 96, False)),
    ("ButtonChoicePressed", lambda: button(600, 96, True)),
    ("ButtonDialog", lambda: button(280, 88, False)),
    ("ButtonDialogPressed", lambda: button(280, 88, True)),
    ("MessageWindow", lambda: frame(710, 300, 30, (255, 255, 255), 0.92, PINK, 5)),
    ("NameBox", lambda: frame(260, 64, 32, ROSE, 1.0, (255, 255, 255), 4)),
    ("DialogBox", lambda: frame(600, 520, 32, (255, 255, 255), 1.0, PINK, 5)),
    # The dialogs: one box each, rounded all round, sized for its content; the buttons sit
    # side by side in the box, so a lone one leaves no seam or cut-off edge behind.
    # The header band and the Yes face are deep rose under white text, the No face white
    # under dark rose text: 4.5 : 1 at least either way.
    ("DialogPanel", lambda: panel(620, 520, 30, WHITE, PINK, 6, True, True, ROSE, 80)),
    ("DialogPanelTall", lambda: panel(620, 640, 30, WHITE, PINK, 6, True, True, ROSE, 80)),
    ("ButtonDialogYes", lambda: flat_button(260, 100, ROSE, WHITE, ROSE_DEEP)),
    ("ButtonDialogNo", lambda: flat_button(260, 100, WHITE, ROSE, ROSE_DEEP)),
    # The story dialogs (daily reset, end of a part, character event): paper and ink.
    ("StoryPanel", lambda: panel(620, 520, 18, CREAM, BROWN, 5, True, True)),
    ("ButtonStoryYes", lambda: flat_button(260, 100, BROWN_DEEP, CREAM, BROWN_SHADE)),
    ("ButtonStoryNo", lambda: flat_button(260, 100, CREAM, BROWN, BROWN_DEEP)),
    ("InputBox", lambda: input_box(420, 76)),
    ("IconCoin", lambda: coin(96)),
    ("IconStar", lambda: star(64, hex_rgb("#F7C948"))),
]


# ---------------------------------------------------------------------------------------------
# Sounds: 16-bit mono WAV at 11,025 Hz (placeholders: small beats clear).

RATE = 11025


def wav(samples):
    data = b"".join(struct.pack("<h", max(-32767, min(32767, int(s * 32767)))) for s in samples)
    return (
        b"RIFF"
        + struct.pack("<I", 36 + len(data))
        + b"WAVEfmt "
        + struct.pack("<IHHIIHH", 16, 1, 1, RATE, RATE * 2, 2, 16)
        + b"data"
        + struct.pack("<I", len(data))
        + data
    )


def bell(freq, t, length):
    if t < 0 or t >= length:
        return 0.0
    env = math.exp(-5.0 * t / length) * min(1.0, t * 400.0)
    return env * (math.sin(2 * math.pi * freq * t) + 0.3 * math.sin(4 * math.pi * freq * t))


def chime():
    n = int(RATE * 0.7)
    return [0.35 * (bell(1046.5, i / RATE, 0.5) + bell(1568.0, i / RATE - 0.12, 0.55))
            for i in range(n)]


def footsteps():
    rng = random.Random(3)
    out = []
    for i in range(int(RATE * 0.8)):
        t = i / RATE
        step = t % 0.4
        env = math.exp(-step * 60.0) if step < 0.08 else 0.0
        out.append(0.5 * env * (rng.uniform(-1, 1) * 0.6 + math.sin(2 * math.pi * 90 * t)))
    return out


def morning_loop():
    # Four bars of a soft arpeggio, C - Am - F - G, one second each; it ends where it starts.
    chords = [(261.6, 329.6, 392.0), (220.0, 261.6, 329.6), (174.6, 220.0, 261.6),
              (196.0, 246.9, 293.7)]
    out = []
    beat = 0.25
    for chord in chords:
        notes = [chord[0], chord[1], chord[2], chord[0] * 2]
        for k, freq in enumerate(notes):
            for i in range(int(RATE * beat)):
                t = i / RATE
                env = math.exp(-3.0 * t) * min(1.0, t * 200.0)
                pad = 0.12 * math.sin(2 * math.pi * chord[0] / 2 * (k * beat + t))
                out.append(0.28 * env * math.sin(2 * math.pi * freq * t) + pad)
    return out


def coin_sound():
    # Two quick rising notes, the coins the login bonus pays.
    n = int(RATE * 0.3)
    return [0.35 * (bell(1318.5, i / RATE, 0.08) + bell(1975.5, i / RATE - 0.07, 0.22))
            for i in range(n)]


SOUNDS = [("chime", chime), ("footsteps", footsteps), ("morning", morning_loop), ("coin", coin_sound)]


# ---------------------------------------------------------------------------------------------


def outputs():
    """Yields (path below the data folder, bytes)."""
    road = {
        "sky_top": "#BFE4F8", "sky_bottom": "#FDE7F0", "grass_far": "#D7EDCB",
        "grass": "#BFE0B2", "road": "#F4E6D6", "sun": "#FFF6D5", "trunk": "#A98472",
        "blossoms": ["#F9C9D8", "#F5B3C8", "#FBDDE6"],
    }
    evening = {
        "sky_top": "#9C8AC8", "sky_bottom": "#F8B98A", "grass_far": "#C7B59A",
        "grass": "#A99A86", "road": "#E8C6AE", "sun": "#FFD9A0", "trunk": "#7E5E58",
        "blossoms": ["#E9A3B9", "#D98CA8", "#F1BFCB"],
    }
    bg = "assets/Android/Texture/Bg"
    yield bg + "/SchoolRoad.png", school_road(road, 7).png(opaque=True)
    yield bg + "/SchoolRoadEvening.png", school_road(evening, 7).png(opaque=True)
    yield bg + "/Cafe.png", cafe().png(opaque=True)
    yield bg + "/Library.png", library().png(opaque=True)

    drawn = {}
    for path, draw in LAYERS + FRAMES:
        drawn[path] = draw()
        yield AVATAR + "/" + path + ".png", drawn[path].png()
    for pose, swaps in POSES.items():
        figure = layer()
        for path, _ in LAYERS:
            figure.stack(drawn[swaps.get(path, path)])
        yield "assets/Android/Texture/Character/Velna/" + pose + ".png", figure.png()

    yield UI + "/TitleBack.png", title_backdrop().png(opaque=True)
    for name, draw in UI_PICTURES:
        yield UI + "/" + name + ".png", draw().png()
    for name, make in SOUNDS:
        yield "sounds/" + name + ".wav", wav(make())


def main(drawn=outputs, description=__doc__.splitlines()[0]):
    """Writes (or with --check compares) what `drawn()` yields; other art scripts reuse it."""
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--data", default=os.path.join(here, "..", "data"))
    parser.add_argument("--check", action="store_true",
                        help="compare with the files on disk instead of writing them")
    args = parser.parse_args()
    stale = []
    for rel, content in drawn():
        path = os.path.join(args.data, rel)
        if args.check:
            try:
                with open(path, "rb") as f:
                    same = f.read() == content
            except OSError:
                same = False
            if not same:
                stale.append(rel)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(content)
        print("%7d  %s" % (len(content), rel))
    if stale:
        print("out of date: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
