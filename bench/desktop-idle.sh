#!/bin/sh
# The desktop window idle at 60 frames per second: `novel play` on the bundled data under
# Xvfb, its CPU time (utime + stime from /proc) over a stretch of seconds after start-up as
# a share of one core (target: at most 10 %), and the host's own line for the first frame
# (target: within 1 s of start). The save folder is a fresh temporary one.
#
#   bench/desktop-idle.sh [NOVEL] [SECONDS]     # default: build/novel, 10 s
#
# Use an optimised build (make build, or build-bench): a Debug renderer costs many times more.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
novel=$(realpath "${1:-$root/build/novel}")
seconds=${2:-10}
[ -x "$novel" ] || { echo "desktop-idle: no executable $novel (make build first)" >&2; exit 2; }
command -v xvfb-run >/dev/null || { echo "desktop-idle: xvfb-run is not installed" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export NOVEL="$novel" DATA="$root/data" WORK="$work" SECONDS_IDLE="$seconds"
xvfb-run -a -s "-screen 0 1280x1400x24" sh -c '
    SDL_AUDIODRIVER=dummy "$NOVEL" play --data "$DATA" --save-dir "$WORK/save" 2>"$WORK/log" &
    pid=$!
    # Start-up (boot, first frames) is not idle: measure from two seconds in.
    sleep 2
    ticks() { awk "{ print \$14 + \$15 }" "/proc/$pid/stat"; }
    before=$(ticks)
    sleep "$SECONDS_IDLE"
    after=$(ticks)
    kill -TERM "$pid"
    wait "$pid" && status=0 || status=$?
    hz=$(getconf CLK_TCK)
    awk -v t=$((after - before)) -v hz="$hz" -v s="$SECONDS_IDLE" \
        "BEGIN { printf \"idle CPU: %.1f %% of one core over %d s (%d ticks at %d Hz)\\n\", 100 * t / hz / s, s, t, hz }"
    grep -h "first frame" "$WORK/log" || echo "no first-frame line in the log"
    grep -h "frames shown" "$WORK/log" || true
    echo "exit status after SIGTERM: $status"
    [ "$status" -eq 0 ]
'
