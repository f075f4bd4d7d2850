#!/bin/sh
# Two short headless plays (a few frames each) through the loopback host on one save folder:
# the first downloads the pictures the title asks for, the second finds them all in the cache.
# Usage: second_start_downloads_nothing.sh NOVEL DATA
novel=$1
data=$2
d=$(mktemp -d)
trap 'rm -rf "$d"' EXIT
for run in 1 2; do
    env -u DISPLAY -u WAYLAND_DISPLAY "$novel" play --serve --frames 2 --quiet --data "$data" \
        --save-dir "$d/saves" 2>"$d/log$run" >/dev/null || { cat "$d/log$run"; exit 1; }
done
first=$(grep -c '^GET .* 200 ' "$d/log1")
second=$(grep -c '^GET ' "$d/log2")
echo "first start: $first downloads; second start: $second requests"
if [ "$first" -eq 0 ]; then
    echo "the first start downloaded nothing: the check would prove nothing"
    exit 1
fi
if [ "$second" -ne 0 ]; then
    grep '^GET ' "$d/log2"
    exit 1
fi
