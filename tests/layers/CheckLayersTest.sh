#!/usr/bin/env bash
# The include-order check passes on the tree, and fails on a small tree with an include that
# runs back up, on a folder missing from the order, and not on an allowed mutual call.
set -uo pipefail
check="$1"
root="$2"
"$check" "$root" || { echo "FAIL: the tree itself does not pass"; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/game/low" "$tmp/game/high"
printf 'low\nhigh\n' >"$tmp/game/LAYERS"
printf '#include "low/A.h"\n' >"$tmp/game/high/B.cpp"
printf '#pragma once\n' >"$tmp/game/low/A.h"
"$check" "$tmp" >/dev/null || { echo "FAIL: a downward include was refused"; exit 1; }

printf '#include "high/B.h"\n' >"$tmp/game/low/A.cpp"
out=$("$check" "$tmp" 2>&1) && { echo "FAIL: an upward include passed"; exit 1; }
grep -q 'game/low/A.cpp includes high/B.h' <<<"$out" || { echo "FAIL: message: $out"; exit 1; }

printf 'allow low/A.cpp high/B.h\n' >>"$tmp/game/LAYERS"
"$check" "$tmp" >/dev/null || { echo "FAIL: an allowed include was refused"; exit 1; }

mkdir "$tmp/game/stray"
out=$("$check" "$tmp" 2>&1) && { echo "FAIL: a folder outside the order passed"; exit 1; }
grep -q 'game/stray/ is not in game/LAYERS' <<<"$out" || { echo "FAIL: message: $out"; exit 1; }
echo "check-layers behaves"
