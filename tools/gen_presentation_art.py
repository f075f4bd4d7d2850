#!/usr/bin/env python3
"""Draw the placeholder pictures of the loading tips, the animations and the simple avatar.

    python3 tools/gen_presentation_art.py [--data DIR] [--check]

Writes, below the data folder:

  assets/Android/Texture/Tips/*.png            one small picture per row of TipsTbl.csv
  assets/Android/Texture/SimpleAvater/...      the simple avatar's seven parts for the demo's
                                               answers (AnswerTbl.csv)
  templates/Textures/Presentation/*.png        the heart, petal and ribbon of the animations

Same byte for byte on every run; --check rewrites nothing and exits 1 when a committed file
differs. Drawing helpers come from gen_placeholder_art.py.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_placeholder_art as art  # noqa: E402
from gen_placeholder_art import Canvas, hex_rgb, star  # noqa: E402

PINK = hex_rgb("#F08CAE")
ROSE = hex_rgb("#C8456B")
CREAM = hex_rgb("#FFF8EC")
WHITE = (255, 255, 255)


def heart(c, cx, cy, size, color, alpha=1.0):
    r = size * 0.28
    c.ellipse(cx - r * 0.95, cy - r * 0.4, r, r, color, alpha)
    c.ellipse(cx + r * 0.95, cy - r * 0.4, r, r, color, alpha)
    c.polygon([(cx - r * 1.9, cy - r * 0.1), (cx + r * 1.9, cy - r * 0.1), (cx, cy + r * 2.1)],
              color, alpha)


def tip_card(background, draw):
    c = Canvas(200, 200)
    c.rounded_rect(2, 2, 197, 197, 28, background)
    draw(c)
    return c


def tip_stamina(c):
    heart(c, 100, 96, 150, ROSE)
    c.polygon([(104, 52), (78, 104), (100, 104), (90, 148), (124, 90), (102, 90)], WHITE)


def tip_login_bonus(c):
    for i, y in enumerate((130, 112, 94)):
        c.ellipse(100, y, 58, 20, hex_rgb("#D99A1E"))
        c.ellipse(100, y - 4, 54, 16, hex_rgb("#F7C948" if i % 2 == 0 else "#FBE08A"))
    c.ellipse(100, 60, 26, 26, hex_rgb("#F7C948"))
    c.ellipse(100, 60, 18, 18, hex_rgb("#FBE08A"))


def tip_choice(c):
    c.rounded_rect(30, 44, 170, 88, 18, ROSE)
    c.rounded_rect(30, 112, 170, 156, 18, WHITE)
    c.rounded_rect(34, 116, 166, 152, 16, hex_rgb("#F9D6E2"))
    c.polygon([(44, 56), (44, 76), (60, 66)], WHITE)


TIPS = [
    ("Stamina", hex_rgb("#FDE3EC"), tip_stamina),
    ("LoginBonus", hex_rgb("#FFF1CC"), tip_login_bonus),
    ("Choice", hex_rgb("#EAF2FD"), tip_choice),
]

# The simple avatar: seven parts on one 240 x 320 canvas, so they stack at one position.
W, H = 240, 320
SKIN = hex_rgb("#FCE3D4")
HAIR = {1: hex_rgb("#8A5A44"), 2: hex_rgb("#E6B54A")}
EYE = {1: hex_rgb("#5C7FC4")}
CLOTH = {1: hex_rgb("#F29BB6")}


def part():
    return Canvas(W, H)


def simple_hair_back(color):
    c = part()
    c.ellipse(120, 130, 92, 100, HAIR[color])
    c.rounded_rect(32, 130, 208, 250, 40, HAIR[color])
    return c


def simple_body():
    c = part()
    c.rounded_rect(104, 186, 136, 230, 10, SKIN)
    c.ellipse(120, 130, 70, 78, SKIN)
    return c


def simple_cloth(style):
    c = part()
    c.polygon([(70, 228), (170, 228), (206, 318), (34, 318)], CLOTH[style])
    c.polygon([(104, 226), (136, 226), (120, 250)], WHITE)
    return c


def simple_hair_front(color):
    c = part()
    c.ellipse(120, 84, 76, 42, HAIR[color])
    for x in (66, 96, 128, 160):
        c.polygon([(x - 22, 80), (x + 24, 80), (x + 4, 128)], HAIR[color])
    return c


def simple_eyes(color):
    c = part()
    for x in (94, 146):
        c.ellipse(x, 140, 13, 17, hex_rgb("#3B2F3A"))
        c.ellipse(x, 143, 10, 13, EYE[color])
        c.ellipse(x - 4, 135, 4, 4, WHITE)
    return c


def simple_brows():
    c = part()
    for x in (94, 146):
        c.rounded_rect(x - 14, 112, x + 14, 117, 2, hex_rgb("#6B4636"))
    return c


def simple_mouth():
    c = part()
    c.arc(120, 170, 14, 8, 3, ROSE)
    return c


SIMPLE = "assets/Android/Texture/SimpleAvater"
# The demo's answers: hair colour 1, front 1, back 1, eyes 1 / 1, clothes style 1, mouth 1,
# body 1, brows 1; the template's cloth type is 0.
SIMPLE_PARTS = [
    ("HairBack/Simple_hair_b_001001", lambda: simple_hair_back(1)),
    ("HairFront/Simple_hair_f_001001", lambda: simple_hair_front(1)),
    ("Body/Simple_Body001", simple_body),
    ("Eye/Simple_Eye001001", lambda: simple_eyes(1)),
    ("Brows/Simple_Brows001", simple_brows),
    ("Mouth/Simple_Mouth001", simple_mouth),
    ("Cloth/Simple_Cloth000001", lambda: simple_cloth(1)),
]


def big_heart():
    c = Canvas(160, 160)
    heart(c, 80, 74, 150, PINK)
    heart(c, 80, 74, 118, hex_rgb("#F7B3CA"))
    c.ellipse(56, 52, 12, 8, WHITE, 0.8)
    return c


def petal():
    c = Canvas(40, 40)
    c.ellipse(20, 20, 16, 10, hex_rgb("#F9C9D8"))
    c.ellipse(16, 18, 6, 4, WHITE, 0.6)
    return c


def ribbon():
    c = Canvas(560, 120)
    c.polygon([(0, 20), (60, 20), (60, 100), (0, 100), (24, 60)], ROSE)
    c.polygon([(560, 20), (500, 20), (500, 100), (560, 100), (536, 60)], ROSE)
    c.rounded_rect(40, 8, 520, 96, 16, PINK)
    return c


PRESENTATION = "templates/Textures/Presentation"


def outputs():
    for name, background, draw in TIPS:
        yield "assets/Android/Texture/Tips/" + name + ".png", tip_card(background, draw).png()
    for path, draw in SIMPLE_PARTS:
        yield SIMPLE + "/" + path + ".png", draw().png()
    yield PRESENTATION + "/Heart.png", big_heart().png()
    yield PRESENTATION + "/Petal.png", petal().png()
    yield PRESENTATION + "/Ribbon.png", ribbon().png()
    yield PRESENTATION + "/Star.png", star(64, hex_rgb("#F7C948")).png()


if __name__ == "__main__":
    # The same writer and --check as the demo's other art, over these pictures.
    art.outputs = outputs
    sys.exit(art.main())
