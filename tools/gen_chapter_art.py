#!/usr/bin/env python3
"""Draw the backgrounds of the demo's downloadable chapters into data/ (standard library only).

    python3 tools/gen_chapter_art.py [--data DIR] [--check]

Writes, below the data folder (the local asset host), next to each chapter's sheets:

  assets/Android/Chapters/Day2/Texture/Park.png       the riverside park on a sunny Saturday
  assets/Android/Chapters/Day3/Texture/Festival.png   the school yard hung with festival lanterns

Same canvas as gen_placeholder_art.py, the same bytes on every run; --check rewrites nothing
and exits 1 when a committed file differs.
"""

import random
import sys

import gen_placeholder_art as art
from gen_placeholder_art import SCREEN_H, SCREEN_W, Canvas, hex_rgb


def park():
    rng = random.Random(31)
    c = Canvas(SCREEN_W, SCREEN_H)
    c.vgradient(0, 700, hex_rgb("#A8DBF5"), hex_rgb("#E6F6FB"))
    c.vgradient(700, 860, hex_rgb("#8CC7E0"), hex_rgb("#6FB3D2"))
    c.vgradient(860, SCREEN_H, hex_rgb("#B9DFA4"), hex_rgb("#9CCF86"))
    c.ellipse(600, 170, 80, 80, hex_rgb("#FFF3C4"), 0.9)
    for _ in range(6):
        c.ellipse(rng.uniform(60, 700), rng.uniform(80, 420), rng.uniform(70, 140),
                  rng.uniform(22, 40), (255, 255, 255), 0.6)
    for x in (110, 640):
        c.rounded_rect(x - 16, 560, x + 16, 900, 8, hex_rgb("#8E6B55"))
        for _ in range(10):
            c.ellipse(x + rng.uniform(-110, 110), 520 + rng.uniform(-90, 60),
                      rng.uniform(50, 80), rng.uniform(40, 65), hex_rgb("#7DBF6A"))
    c.rounded_rect(230, 1040, 520, 1070, 10, hex_rgb("#B88B66"))
    for x in (260, 490):
        c.rounded_rect(x - 8, 1070, x + 8, 1130, 4, hex_rgb("#8E6B55"))
    return c


def festival():
    rng = random.Random(37)
    c = Canvas(SCREEN_W, SCREEN_H)
    c.vgradient(0, 820, hex_rgb("#F9D9B8"), hex_rgb("#FCEBDA"))
    c.vgradient(820, SCREEN_H, hex_rgb("#E5D2B8"), hex_rgb("#D6BE9E"))
    c.rounded_rect(60, 300, 690, 820, 18, hex_rgb("#F3EFE8"))
    for row in range(2):
        for col in range(4):
            x = 110 + col * 145
            y = 380 + row * 210
            c.rounded_rect(x, y, x + 100, y + 140, 8, hex_rgb("#BFDDF0"))
    lanterns = [hex_rgb(h) for h in ("#F28BA8", "#F7C56B", "#8CC8E8", "#B7E08F")]
    for x in range(40, SCREEN_W, 95):
        c.ellipse(x, 240 + 30 * ((x // 95) % 2), 30, 40, rng.choice(lanterns))
    c.rounded_rect(0, 225, SCREEN_W, 231, 3, hex_rgb("#8E6B55"))
    for x in (180, 560):
        c.rounded_rect(x - 90, 950, x + 90, 1010, 10, hex_rgb("#F6B3C6"))
        c.rounded_rect(x - 80, 1010, x - 68, 1120, 4, hex_rgb("#A98472"))
        c.rounded_rect(x + 68, 1010, x + 80, 1120, 4, hex_rgb("#A98472"))
    return c


def outputs():
    """Yields (path below the data folder, bytes)."""
    chapters = "assets/Android/Chapters"
    yield chapters + "/Day2/Texture/Park.png", park().png(opaque=True)
    yield chapters + "/Day3/Texture/Festival.png", festival().png(opaque=True)


if __name__ == "__main__":
    sys.exit(art.main(outputs, __doc__.splitlines()[0]))
