#!/usr/bin/env python3
"""Write a synthetic story as a data folder of our sheets, for the boot benchmarks.

    gen_story_sheets.py --lines N --out DIR [--lines-per-label 100]
                        [--lines-per-file 5000] [--branch-every 20] [--seed 1]

The story is the one the peer benchmarks load (shared/peer-bench): N dialogue lines in
scenes of --lines-per-label lines, chapter sheets of --lines-per-file lines, and after every
--branch-every lines one construct in turn:

    0  a choice of two, each a line and an affection +1
    1  money +100, then If money >= K / Else, a line in each
    2  a choice whose first option jumps to the next scene, the second a line and a flag
    3  If flag and affection > 2 / ElseIf money > 1000 / Else, a line in each

Each scene ends with a jump to the next; the last ends the scenario. The random draws are
made in the same order as the peer generator's, so a seed gives the same texts there and
here. Writes manifest.json, sheets/Start.csv, sheets/Chapter_NNN.csv, sheets/Param.csv,
sheets/Character.csv and empty templates/ and scenes/ folders, and prints a JSON summary.
"""

import argparse
import csv
import json
import os
import random
import sys

CAST = [("a", "Aoi"), ("h", "Haru"), ("m", "Mei"), ("r", "Ren"), ("s", "Sora")]
SHORT = [key for key, _ in CAST]
NAME = dict(CAST)

VOCABULARY = (
    "the a morning evening train station school rooftop festival letter "
    "umbrella rain sakura tea cafe library promise secret smile window "
    "quietly suddenly maybe always never really today tomorrow again "
    "I you we they think know want remember forgot waited laughed said "
    "looked walked heard felt wonder hope believe should could would "
    "little warm cold bright quiet strange gentle kind late early soft"
).split()

HEADER = ["Command", "Arg1", "Arg2", "Arg3", "Arg4", "Arg5", "Arg6", "Text", "Voice", "PageCtrl"]


def row(command="", arg1="", arg2="", text=""):
    return [command, arg1, arg2, "", "", "", "", text, "", ""]


class Story:
    def __init__(self, opts):
        self.opts = opts
        self.rng = random.Random(opts.seed)
        self.spoken = 0
        self.since_construct = 0
        self.next_kind = 0
        self.flag_count = 0
        self.choice_count = 0
        self.counts = {"dialogue_lines": 0, "labels": 0, "menus": 0, "ifs": 0, "jumps": 0,
                       "assignments": 0, "sheets": 0, "rows": 0}

    def left(self):
        return self.opts.lines - self.spoken

    def line(self, rows):
        # Draw order matters (see the module note): words, end mark, then the speaker.
        count = self.rng.randint(6, 14)
        words = [self.rng.choice(VOCABULARY) for _ in range(count)]
        words[0] = words[0].capitalize()
        sentence = " ".join(words) + self.rng.choice([".", ".", ".", "?", "!", "..."])
        self.spoken += 1
        self.since_construct += 1
        self.counts["dialogue_lines"] += 1
        text = "%s (%d)" % (sentence, self.spoken)
        if self.rng.random() < 0.15:
            rows.append(row(text=text))
        else:
            rows.append(row("", NAME[self.rng.choice(CAST)[0]], "Normal", text))

    def choice_labels(self):
        self.choice_count += 1
        n = self.choice_count
        self.counts["labels"] += 2
        return "c%d_a" % n, "c%d_b" % n

    def construct(self, rows, next_scene):
        kind = self.next_kind
        self.next_kind = (kind + 1) % 4
        c = self.counts
        if kind == 0 and self.left() >= 2:
            first, second = self.rng.sample(SHORT, 2)
            a, b = self.choice_labels()
            rows.append(row("Selection", "*" + a, text="Talk to %s." % NAME[first]))
            rows.append(row("Selection", "*" + b, text="Talk to %s." % NAME[second]))
            rows.append(row("*" + a))
            self.line(rows)
            rows.append(row("Param", "affection_%s=affection_%s+1" % (first, first)))
            rows.append(row("Jump", "*" + a + "_end"))
            rows.append(row("*" + b))
            self.line(rows)
            rows.append(row("Param", "affection_%s=affection_%s+1" % (second, second)))
            rows.append(row("*" + a + "_end"))
            c["menus"] += 1
            c["assignments"] += 2
            c["jumps"] += 1
        elif kind == 1 and self.left() >= 2:
            rows.append(row("Param", "money=money+100"))
            rows.append(row("If", "money >= %d" % (100 * self.rng.randint(1, 50))))
            self.line(rows)
            rows.append(row("Else"))
            self.line(rows)
            rows.append(row("EndIf"))
            c["assignments"] += 1
            c["ifs"] += 1
        elif kind == 2 and self.left() >= 1 and next_scene:
            self.flag_count += 1
            _, stay = self.choice_labels()
            rows.append(row("Selection", "*" + next_scene, text="Skip ahead."))
            rows.append(row("Selection", "*" + stay, text="Stay a while."))
            rows.append(row("*" + stay))
            self.line(rows)
            rows.append(row("Param", "flag_%d=true" % self.flag_count))
            c["menus"] += 1
            c["jumps"] += 1
            c["assignments"] += 1
        elif kind == 3 and self.left() >= 3 and self.flag_count:
            flag = self.rng.randint(1, self.flag_count)
            who = self.rng.choice(SHORT)
            rows.append(row("If", "flag_%d && affection_%s > 2" % (flag, who)))
            self.line(rows)
            rows.append(row("ElseIf", "money > 1000"))
            self.line(rows)
            rows.append(row("Else"))
            self.line(rows)
            rows.append(row("EndIf"))
            c["ifs"] += 1
        else:
            rows.append(row("Param", "money=money+100"))
            c["assignments"] += 1
        self.since_construct = 0

    def write(self):
        o = self.opts
        sheets_dir = os.path.join(o.out, "sheets")
        os.makedirs(sheets_dir, exist_ok=True)
        # The manifest's default folders; the engine reports them when missing.
        for folder in ("templates", "scenes"):
            os.makedirs(os.path.join(o.out, folder), exist_ok=True)
        for name in os.listdir(sheets_dir):
            if name.endswith(".csv"):
                os.unlink(os.path.join(sheets_dir, name))

        scene_count = -(-o.lines // o.lines_per_label) if o.lines else 0
        scenes = ["scene_%05d" % (k + 1) for k in range(scene_count)]
        start = [row("*Start")]
        if scenes:
            start.append(row("Jump", "*" + scenes[0]))
            self.counts["jumps"] += 1
        sheet_files = [self.write_sheet("Start", start)]

        rows = []
        chapter = 0
        for k, scene in enumerate(scenes):
            next_scene = scenes[k + 1] if k + 1 < len(scenes) else None
            rows.append(row("*" + scene))
            self.counts["labels"] += 1
            target = min(o.lines, (k + 1) * o.lines_per_label)
            while self.spoken < target:
                self.line(rows)
                if self.since_construct >= o.branch_every and self.spoken < target:
                    self.construct(rows, next_scene)
            if next_scene:
                rows.append(row("Jump", "*" + next_scene))
                self.counts["jumps"] += 1
            else:
                rows.append(row("EndScenario"))
            if self.spoken >= (chapter + 1) * o.lines_per_file or next_scene is None:
                chapter += 1
                sheet_files.append(self.write_sheet("Chapter_%03d" % chapter, rows))
                rows = []

        params = [["Label", "Type", "Value", "FileType"], ["money", "Int", "0", "Default"]]
        params += [["affection_" + s, "Int", "0", "Default"] for s in SHORT]
        params += [["flag_%d" % i, "Bool", "false", "Default"]
                   for i in range(1, self.flag_count + 1)]
        self.write_csv("Param", params)
        characters = [["Label", "Pattern", "FileName", "DisplayName"]]
        characters += [[n, "Normal", "Texture/Character/%s/Normal.png" % n, n] for _, n in CAST]
        self.write_csv("Character", characters)

        manifest = {
            "title": "bench%d" % o.lines,
            "parameterSheet": "sheets/Param.csv",
            "scenarioSheets": sheet_files,
            "settings": {"characters": "sheets/Character.csv"},
            "startLabel": "Start",
        }
        with open(os.path.join(o.out, "manifest.json"), "w", encoding="utf-8") as f:
            json.dump(manifest, f, ensure_ascii=False, indent=1)
        self.counts["flags"] = self.flag_count
        return self.counts

    def write_sheet(self, name, rows):
        self.counts["sheets"] += 1
        self.counts["rows"] += len(rows)
        self.write_csv(name, [HEADER] + rows)
        return "sheets/%s.csv" % name

    def write_csv(self, name, rows):
        path = os.path.join(self.opts.out, "sheets", name + ".csv")
        with open(path, "w", encoding="utf-8", newline="") as f:
            csv.writer(f, lineterminator="\n").writerows(rows)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--lines", type=int, required=True, help="dialogue lines")
    parser.add_argument("--out", required=True, help="data folder to write")
    parser.add_argument("--lines-per-label", type=int, default=100)
    parser.add_argument("--lines-per-file", type=int, default=5000)
    parser.add_argument("--branch-every", type=int, default=20)
    parser.add_argument("--seed", type=int, default=1)
    opts = parser.parse_args(argv)
    if min(opts.lines + 1, opts.lines_per_label, opts.lines_per_file, opts.branch_every) < 1:
        parser.error("counts must be positive")
    json.dump(Story(opts).write(), sys.stdout, sort_keys=True)
    sys.stdout.write("\n")


if __name__ == "__main__":
    main()
