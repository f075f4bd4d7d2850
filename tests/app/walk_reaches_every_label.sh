#!/bin/sh
# A random walk of the demo reaches every label its scenario sheets define.
# usage: walk_reaches_every_label.sh NOVEL DATA SEED STEPS
novel=$1 data=$2 seed=$3 steps=$4
saves=$(mktemp -d) || exit 1
trap 'rm -rf "$saves"' EXIT
labels=$(grep -h -o '^\*[A-Za-z0-9_]*' "$data"/sheets/*.csv | tr -d '*' | sort -u)
reached=$("$novel" run --data "$data" --save-dir "$saves" --random-walk "$steps" --seed "$seed" 2>&1 |
    sed -n 's/.*jump: \([A-Za-z0-9_]*\).*/\1/p' | sort -u)
missing=$(printf '%s\n' "$labels" | grep -v -x -F "$reached")
if [ -z "$labels" ] || [ -n "$missing" ]; then
    echo "seed $seed, $steps steps: never reached: ${missing:-(no labels found)}"
    exit 1
fi
