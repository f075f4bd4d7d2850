#!/usr/bin/env python3
"""Draw the calendar pop-up's two month pictures into data/ (standard library only).

    python3 tools/gen_calendar_art.py [--data DIR] [--check]

Writes, below the data folder:

  templates/Textures/Ui/Calendar/July.png     July: a rose header with a big 7, the days
  templates/Textures/Ui/Calendar/August.png   August: a sky-blue header with a big 8

Each is a month sheet of 560 x 470 pixels, Sunday first, Sundays red and Saturdays blue,
with the summer's days drawn in small pixel digits. The pictures use the canvas of
gen_placeholder_art.py and, like it, come out the same byte for byte on every run; --check
rewrites nothing and exits 1 when a committed file differs.
"""

import calendar
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_placeholder_art as art  # noqa: E402
from gen_placeholder_art import Canvas, hex_rgb  # noqa: E402

WHITE = (255, 255, 255)
INK = hex_rgb("#4A3040")
SUNDAY = hex_rgb("#C9302C")
SATURDAY = hex_rgb("#2F66B0")

# Three by five pixel digits.
DIGITS = {
    "0": ["111", "101", "101", "101", "111"],
    "1": ["010", "110", "010", "010", "111"],
    "2": ["111", "001", "111", "100", "111"],
    "3": ["111", "001", "111", "001", "111"],
    "4": ["101", "101", "111", "001", "001"],
    "5": ["111", "100", "111", "001", "111"],
    "6": ["111", "100", "111", "101", "111"],
    "7": ["111", "001", "010", "010", "010"],
    "8": ["111", "101", "111", "101", "111"],
    "9": ["111", "101", "111", "001", "111"],
}

W, H = 560, 470
HEADER = 110


def digits(c, text, x0, y0, cell, color):
    for k, ch in enumerate(text):
        for j, row in enumerate(DIGITS[ch]):
            for i, bit in enumerate(row):
                if bit == "1":
                    x = x0 + (k * 4 + i) * cell
                    y = y0 + j * cell
                    c.rounded_rect(x, y, x + cell, y + cell, 0.5, color)


def month_sheet(year, month, header_colour):
    c = Canvas(W, H)
    c.rounded_rect(0, 0, W, H, 18, hex_rgb("#FFFDF8"))
    c.rounded_rect(0, 0, W, HEADER, 18, hex_rgb(header_colour))
    c.rounded_rect(0, HEADER - 20, W, HEADER, 0, hex_rgb(header_colour))
    cell = 14
    digits(c, str(month), (W - 3 * cell) / 2.0, (HEADER - 5 * cell) / 2.0, cell, WHITE)
    # Sunday first, as Japanese wall calendars are.
    weeks = calendar.Calendar(firstweekday=6).monthdayscalendar(year, month)
    col = W / 7.0
    top = HEADER + 16
    row_h = (H - top - 12) / float(len(weeks))
    for w, week in enumerate(weeks):
        for d, day in enumerate(week):
            if day == 0:
                continue
            x = d * col
            y = top + w * row_h
            c.rounded_rect(x + 6, y + 4, x + col - 6, y + row_h - 4, 8, hex_rgb("#F4ECEF"))
            colour = SUNDAY if d == 0 else SATURDAY if d == 6 else INK
            text = str(day)
            size = 5
            width = (len(text) * 4 - 1) * size
            digits(c, text, x + (col - width) / 2.0, y + (row_h - 5 * size) / 2.0, size, colour)
    return c


UI = "templates/Textures/Ui/Calendar"


def outputs():
    yield UI + "/July.png", month_sheet(2026, 7, "#D46A8C").png()
    yield UI + "/August.png", month_sheet(2026, 8, "#4F93C9").png()


if __name__ == "__main__":
    sys.exit(art.main(outputs, __doc__.splitlines()[0]))
