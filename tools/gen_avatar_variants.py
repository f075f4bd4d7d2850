#!/usr/bin/env python3
"""Draw the heroine's extra avatar layers into data/ (standard library only).

    python3 tools/gen_avatar_variants.py [--data DIR] [--check]

gen_placeholder_art.py draws her layers at the default parameters (all 0) and the blink and
lip-sync frames; this adds the pictures the demo's parameter rows switch to, so that each
change shows:

  HairBack/hair_b_{colour}{type}, HairFront/hair_f_{colour}{type}
                       colours 0 (rose brown) and 1 (navy), back types 0 (long) and 1 (bob),
                       front types 0 (three locks) and 1 (swept to one side)
  Eye/Eye000001        the special eyes: smiling arcs (no blinking while shown)
  Eye/Eye001000        colour 1: green eyes
  Brows/Brows001       raised, worried brows
  Mouth/Mouth003       a small pout
  Cloth/clothes000100  the second costume: a sky-blue dress with a white collar
  Shine/Shine1         a deeper blush

Same output on every run; --check rewrites nothing and exits 1 when a file differs.
"""

import sys

import gen_placeholder_art as art
from gen_placeholder_art import CX, hex_rgb, layer

HAIR_COLOURS = {
    0: (art.HAIR, art.HAIR_DARK),
    1: (hex_rgb("#34406B"), hex_rgb("#222A4A")),
}


def with_hair(colour, draw):
    """Runs one of the base drawings with the given hair colour."""
    saved = art.HAIR, art.HAIR_DARK
    art.HAIR, art.HAIR_DARK = HAIR_COLOURS[colour]
    try:
        return draw()
    finally:
        art.HAIR, art.HAIR_DARK = saved


def hair_back_bob():
    c = layer()
    c.ellipse(CX, 235, 148, 158, art.HAIR)
    c.rounded_rect(CX - 148, 230, CX + 148, 400, 60, art.HAIR)
    return c


def hair_front_swept():
    c = layer()

    def swept(x, y):
        cap = ((x - CX) / 122.0) ** 2 + ((y - 190) / 92.0) ** 2 <= 1.0 and y < 215
        # One wide lock falls from the left over the forehead to the right brow.
        edge = 200 + (x - (CX - 120)) * 0.25
        return cap or (CX - 122 <= x <= CX + 110 and 195 <= y <= edge)

    c.mask(CX - 125, 95, CX + 125, 262, swept, art.HAIR)
    c.rounded_rect(CX - 126, 190, CX - 92, 380, 17, art.HAIR)
    c.rounded_rect(CX + 92, 190, CX + 126, 330, 17, art.HAIR)
    return c


def smiling_eyes():
    c = layer()
    for sx in (-1, 1):
        c.arc(CX + sx * art.EYE_DX, art.EYE_Y + 6, 22, 14, 5, art.LINE, lower=False)
    return c


def green_eyes():
    saved = art.IRIS
    art.IRIS = hex_rgb("#4E9F6E")
    try:
        return art.eyes()
    finally:
        art.IRIS = saved


def worried_brows():
    c = layer()
    for sx in (-1, 1):
        bx = CX + sx * art.EYE_DX
        c.polygon([(bx - sx * 24, 214), (bx + sx * 22, 200), (bx + sx * 24, 206),
                   (bx - sx * 22, 220)], art.HAIR_DARK)
    return c


def pout():
    c = layer()
    c.ellipse(CX, art.MOUTH_Y, 7, 5, art.LIPS)
    return c


def dress():
    c = layer()
    sky, deep = hex_rgb("#8CC8EE"), hex_rgb("#5A9FD0")
    c.rounded_rect(CX - 150, 420, CX + 150, art.FIG_H + 60, 90, sky)
    c.polygon([(CX - 150, 640), (CX + 150, 640), (CX + 190, art.FIG_H), (CX - 190, art.FIG_H)],
              deep)
    c.ellipse(CX - 52, 430, 58, 26, (255, 255, 255))
    c.ellipse(CX + 52, 430, 58, 26, (255, 255, 255))
    c.ellipse(CX, 470, 12, 12, hex_rgb("#F3899F"))
    return c


def deep_blush():
    c = layer()
    for sx in (-1, 1):
        c.ellipse(CX + sx * 66, 305, 30, 14, hex_rgb("#FF6F8F"), 0.6)
    c.ellipse(CX - 52, 132, 30, 10, (255, 255, 255), 0.55)
    return c


def outputs():
    root = art.AVATAR
    backs = {0: art.hair_back, 1: hair_back_bob}
    fronts = {0: art.hair_front, 1: hair_front_swept}
    for colour in HAIR_COLOURS:
        for kind in (0, 1):
            name = "%03d%03d" % (colour, kind)
            if name != "000000":  # the defaults come from gen_placeholder_art.py
                yield root + "/HairBack/hair_b_" + name + ".png", with_hair(colour, backs[kind]).png()
                yield root + "/HairFront/hair_f_" + name + ".png", with_hair(colour, fronts[kind]).png()
    yield root + "/Eye/Eye000001.png", smiling_eyes().png()
    yield root + "/Eye/Eye001000.png", green_eyes().png()
    yield root + "/Brows/Brows001.png", worried_brows().png()
    yield root + "/Mouth/Mouth003.png", pout().png()
    yield root + "/Cloth/clothes000100.png", dress().png()
    yield root + "/Shine/Shine1.png", deep_blush().png()


if __name__ == "__main__":
    sys.exit(art.main(outputs, __doc__.splitlines()[0]))
