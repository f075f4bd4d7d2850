#!/bin/sh
# One hour of game time headless: `novel run` on the bundled demo, 216,000 frames at 60 per
# second (the demo script without its screenshots, then idle frames to the hour), with the
# CPU seconds (user + system) and the peak resident memory from /usr/bin/time -v.
# Targets: at most 5 s of CPU, at most 80 MB.
#
#   bench/run-hour.sh [NOVEL]        # default: build/novel
#
# Use an optimised build (make build, or build-bench): Debug costs several times more.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
novel=$(realpath "${1:-$root/build/novel}")
[ -x "$novel" ] || { echo "run-hour: no executable $novel (make build first)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "run-hour: /usr/bin/time is not installed" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
script="$work/hour.script"
grep -v '^[[:space:]]*screenshot' "$root/data/scripts/demo.script" > "$script"
# Frames the demo takes: the waits add up; `tap` and `touch` take two frames each.
frames=$(awk '
    $1 == "wait" { f += int($2 * 60 + 0.999999) }
    $1 == "frames" { f += $2 }
    $1 == "tap" || $1 == "touch" || $1 == "tap-path" { f += 2 }
    END { print f + 1 }' "$script")
echo "frames $((216000 - frames))" >> "$script"

/usr/bin/time -v "$novel" run --data "$root/data" --script "$script" \
    >"$work/transcript" 2>"$work/time" || {
    echo "run-hour: novel run failed:" >&2
    cat "$work/time" >&2
    exit 1
}
user=$(awk -F': ' '/User time/ { print $2 }' "$work/time")
system=$(awk -F': ' '/System time/ { print $2 }' "$work/time")
rss=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time")
lines=$(wc -l < "$work/transcript")
awk -v u="$user" -v s="$system" -v r="$rss" -v l="$lines" 'BEGIN {
    cpu = u + s; mb = r / 1024
    printf "run-hour: 216000 frames, %d transcript lines\n", l
    printf "  CPU %.2f s (user %.2f, system %.2f), target <= 5 s: %s\n", cpu, u, s, cpu <= 5 ? "ok" : "OVER"
    printf "  peak RSS %.1f MB, target <= 80 MB: %s\n", mb, mb <= 80 ? "ok" : "OVER"
    exit (cpu <= 5 && mb <= 80) ? 0 : 1
}'
