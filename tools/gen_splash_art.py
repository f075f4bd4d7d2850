#!/usr/bin/env python3
"""Draw the placeholder splash logo the demo shows once at start.

    python3 tools/gen_splash_art.py [--data DIR] [--check]

Writes, below the data folder:

  templates/Textures/Splash/Logo.png    a sunrise mark over a rounded plate, 360 x 360

Same byte for byte on every run; --check rewrites nothing and exits 1 when a committed file
differs. Drawing helpers come from gen_placeholder_art.py.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_placeholder_art as art  # noqa: E402
from gen_placeholder_art import Canvas, hex_rgb  # noqa: E402

DAWN = hex_rgb("#F5A05A")
ROSE = hex_rgb("#D9536F")
DUSK = hex_rgb("#7A3E6B")
CREAM = hex_rgb("#FFF8EC")


def logo():
    c = Canvas(360, 360)
    c.rounded_rect(8, 8, 351, 351, 64, DUSK)
    c.rounded_rect(20, 20, 339, 339, 54, CREAM)
    # The sun half risen over three bands of the horizon.
    c.ellipse(180, 196, 92, 92, DAWN)
    c.ellipse(180, 196, 64, 64, hex_rgb("#FBD38D"))
    for i, (y, color) in enumerate(((196, ROSE), (222, DUSK), (248, ROSE))):
        inset = 46 + 18 * i
        c.rounded_rect(inset, y, 359 - inset, y + 18, 9, color)
    c.rounded_rect(20, 272, 339, 339, 54, CREAM)
    for x in (128, 180, 232):
        c.ellipse(x, 300, 9, 9, DUSK)
    return c


def outputs():
    yield "templates/Textures/Splash/Logo.png", logo().png()


if __name__ == "__main__":
    sys.exit(art.main(drawn=outputs, description=__doc__.splitlines()[0]))
