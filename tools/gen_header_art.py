#!/usr/bin/env python3
"""Draw the header bar's and the menu's placeholder pictures into data/ (standard library only).

    python3 tools/gen_header_art.py [--data DIR] [--check]

Writes, below the data folder:

  templates/Textures/Ui/Week/{SUN,MON,TUE,WED,THU,FRI,SAT}.png   the weekday badges
  templates/Textures/Ui/IconStamina.png                          one stamina point (a heart)
  templates/Textures/Ui/IconLock.png                             a locked collection
  templates/Textures/Ui/IconBook.png, IconDress.png              the two collections, unlocked

The pictures use the canvas of gen_placeholder_art.py and, like it, come out the same byte for
byte on every run; --check rewrites nothing and exits 1 when a committed file differs.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_placeholder_art as art  # noqa: E402
from gen_placeholder_art import Canvas, hex_rgb  # noqa: E402

WHITE = (255, 255, 255)

# Five by seven pixel letters, enough for the seven weekday names.
GLYPHS = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "H": ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    "I": ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "W": ["10001", "10001", "10001", "10101", "10101", "10101", "01010"],
}

# Sunday red, Saturday blue, the weekdays in the game's rose.
WEEK_COLOURS = {
    "SUN": "#D9534F", "MON": "#B8456B", "TUE": "#B8456B", "WED": "#B8456B",
    "THU": "#B8456B", "FRI": "#B8456B", "SAT": "#3E7CC9",
}


def lettering(c, text, x0, y0, cell, color):
    for k, ch in enumerate(text):
        rows = GLYPHS[ch]
        for j, row in enumerate(rows):
            for i, bit in enumerate(row):
                if bit == "1":
                    x = x0 + (k * 6 + i) * cell
                    y = y0 + j * cell
                    c.rounded_rect(x, y, x + cell, y + cell, 0.6, color)


def weekday(text):
    w, h, cell = 96, 44, 4
    c = Canvas(w, h)
    c.rounded_rect(0, 0, w, h, h / 2.0, hex_rgb(WEEK_COLOURS[text]))
    width = (len(text) * 6 - 1) * cell
    lettering(c, text, (w - width) / 2.0, (h - 7 * cell) / 2.0, cell, WHITE)
    return c


def heart(size):
    c = Canvas(size, size)
    m = size / 2.0
    r = size * 0.26
    rose = hex_rgb("#F06A8F")

    def inside(x, y):
        # Two circles and the point below them.
        if (x - (m - r * 0.95)) ** 2 + (y - size * 0.36) ** 2 <= r * r:
            return True
        if (x - (m + r * 0.95)) ** 2 + (y - size * 0.36) ** 2 <= r * r:
            return True
        top = size * 0.40
        bottom = size * 0.92
        if top <= y <= bottom:
            half = (m - 1.5) * (1.0 - (y - top) / (bottom - top))
            return abs(x - m) <= half
        return False

    c.mask(0, 0, size, size, inside, rose)
    c.ellipse(m - r * 0.95, size * 0.30, r * 0.35, r * 0.25, WHITE, 0.6)
    return c


def lock(size):
    c = Canvas(size, size)
    grey = hex_rgb("#7A6A70")
    m = size / 2.0
    c.arc(m, size * 0.42, size * 0.22, size * 0.24, size * 0.09, grey, lower=False)
    c.rounded_rect(size * 0.20, size * 0.42, size * 0.80, size * 0.92, size * 0.08, grey)
    c.ellipse(m, size * 0.62, size * 0.07, size * 0.07, WHITE)
    c.rounded_rect(m - size * 0.03, size * 0.62, m + size * 0.03, size * 0.78, 1, WHITE)
    return c


def book(size):
    c = Canvas(size, size)
    c.rounded_rect(size * 0.14, size * 0.12, size * 0.86, size * 0.90, size * 0.06,
                   hex_rgb("#8E2F50"))
    c.rounded_rect(size * 0.22, size * 0.16, size * 0.82, size * 0.84, size * 0.04,
                   hex_rgb("#FFF8EC"))
    for k in range(4):
        y = size * (0.30 + 0.13 * k)
        c.rounded_rect(size * 0.32, y, size * 0.72, y + size * 0.04, 1, hex_rgb("#D9C3CB"))
    return c


def dress(size):
    c = Canvas(size, size)
    pink = hex_rgb("#F29BB5")
    m = size / 2.0
    c.polygon([(m - size * 0.14, size * 0.14), (m + size * 0.14, size * 0.14),
               (m + size * 0.18, size * 0.44), (m - size * 0.18, size * 0.44)], pink)
    c.polygon([(m - size * 0.18, size * 0.42), (m + size * 0.18, size * 0.42),
               (m + size * 0.40, size * 0.90), (m - size * 0.40, size * 0.90)], pink)
    c.rounded_rect(m - size * 0.20, size * 0.40, m + size * 0.20, size * 0.47, 2,
                   hex_rgb("#B8456B"))
    return c


UI = "templates/Textures/Ui"


def outputs():
    for name in ("SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"):
        yield UI + "/Week/" + name + ".png", weekday(name).png()
    yield UI + "/IconStamina.png", heart(40).png()
    yield UI + "/IconLock.png", lock(56).png()
    yield UI + "/IconBook.png", book(56).png()
    yield UI + "/IconDress.png", dress(56).png()


if __name__ == "__main__":
    sys.exit(art.main(outputs, __doc__.splitlines()[0]))
