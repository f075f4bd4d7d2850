#!/bin/sh
# `novel lint` as an author meets it: the folder it checked on its first line, one line a
# problem, the count on its last line, and the exit status; inside a data folder it checks
# that folder without --data.
# usage: lint_output.sh NOVEL SOURCE_DIR
novel=$1 source=$2
status=0
fail() {
    echo "FAIL: $1"
    printf '%s\n' "$out" | sed 's/^/  | /'
    status=1
}
# The first line, the number of lines and the last line of the output, and the exit status.
expect() {
    what=$1 first=$2 lines=$3 last=$4 code=$5
    [ "$got" -eq "$code" ] || fail "$what: exit status $got, not $code"
    [ "$(printf '%s\n' "$out" | head -n 1)" = "$first" ] || fail "$what: first line"
    [ "$(printf '%s\n' "$out" | wc -l)" -eq "$lines" ] || fail "$what: $lines lines"
    [ "$(printf '%s\n' "$out" | tail -n 1)" = "$last" ] || fail "$what: last line"
}

broken=$source/tests/scenario/LintData/broken
out=$("$novel" lint --data "$broken"); got=$?
expect "a broken folder" "novel lint: checking $broken" 12 "10 problems in 2 sheets" 1

out=$(cd "$source/tests/scenario/LintData/mistakes" && "$novel" lint); got=$?
expect "inside a clean folder" \
    "novel lint: checking . (the working folder; --data DIR checks another)" 2 "no problems" 0

away=$(mktemp -d) || exit 1
trap 'rm -rf "$away"' EXIT
out=$(cd "$away" && "$novel" lint); got=$?
expect "where there is no manifest" \
    "novel lint: checking $source/data (the bundled demo; --data DIR checks another)" 2 \
    "no problems" 0

out=$("$novel" lint --data "$away" 2>&1); got=$?
expect "a folder without a manifest" "novel lint: data folder '$away' has no manifest.json" 1 \
    "novel lint: data folder '$away' has no manifest.json" 2
exit $status
