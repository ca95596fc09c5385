#!/usr/bin/env bash
# web.play: builds the browser build (scripts/web --no-serve: the libraries from the web-deps cache,
# rebuilt only when they changed), installs the pinned browser driver from npm into WORK, plays
# the page in Debian's chromium (play.js) and holds its console trace to the desktop trace's rules.
# Skipped (exit 77) only when emscripten or chromium is missing.
#   WebPlayTest.sh SOURCE_DIR WORK_DIR
set -euo pipefail
trap 'echo "web.play: line $LINENO failed with $?: $BASH_COMMAND" >&2' ERR
src="$1"
work="$2"

if ! command -v emcc >/dev/null 2>&1; then
  echo "web.play skipped: emscripten (emcc) is not installed; scripts/install-deps installs it"
  exit 77
fi
if ! command -v chromium >/dev/null 2>&1 && ! command -v chromium-browser >/dev/null 2>&1; then
  echo "web.play skipped: chromium is not installed; scripts/install-deps installs it"
  exit 77
fi

rm -rf "$work/play"
mkdir -p "$work/play"
"$src/scripts/web" --no-serve

# The driver at the version the lock file pins, installed beside the test's output.
cp "$src/tests/web/package.json" "$src/tests/web/package-lock.json" "$work/"
if ! cmp -s "$src/tests/web/package-lock.json" "$work/node_modules/.package-lock.json.installed" 2>/dev/null; then
  (cd "$work" && npm ci --no-audit --no-fund --loglevel=error)
  cp "$src/tests/web/package-lock.json" "$work/node_modules/.package-lock.json.installed"
fi

NODE_PATH="$work/node_modules" node "$src/tests/web/play.js" "$src/build/web" "$work/play"
cmake -DTRACE="$work/play/autoplay.jsonl" -DOUTCOMES=3 -P "$src/tests/cli/TraceRules.cmake"
