#!/bin/sh
# docs/commands.md is what `novel commands --markdown` makes of the registrations.
# usage: command_reference_is_current.sh NOVEL DATA DOC
novel=$1 data=$2 doc=$3
made=$(mktemp) || exit 1
trap 'rm -f "$made"' EXIT
"$novel" commands --markdown --data "$data" >"$made" || exit 1
if ! diff -u "$doc" "$made"; then
    echo "docs/commands.md differs from the command registrations (above: - the document, + the"
    echo "registrations). Regenerate it with:"
    echo "  ./build/novel commands --markdown --data data > docs/commands.md"
    exit 1
fi
