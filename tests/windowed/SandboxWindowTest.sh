#!/usr/bin/env bash
# The sandbox in a real window on a virtual display (run under xvfb-run): a run left alone and a
# run whose button gets a click from outside, both captured after the same number of fixed frames.
# Usage: SandboxWindowTest.sh SHUTTER_RUN CAPTURE_CHECK WORK_DIR
set -euo pipefail
prog=$1 check=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
source "$(dirname "$0")/Preload.sh"
frames=240
args=(--sandbox --size 960x540 --frames "$frames" --fixed-dt 0.0166667 --data-dir "$work/data")

fail() { echo "windowed test: $*" >&2; for f in "$work"/*.log; do echo "--- $f" >&2; cat "$f" >&2; done; exit 1; }

sr "${args[@]}" --capture "$work/alone.png" 2>"$work/alone.log" || fail "the run left alone failed"
layout=$(grep -o 'Sandbox layout: button [0-9]* [0-9]* [0-9]* [0-9]*, screen [0-9]* [0-9]* [0-9]* [0-9]*' "$work/alone.log") \
  || fail "the sandbox did not log its layout"
read -r bx by bw bh sx sy sw sh < <(echo "$layout" | sed 's/[^0-9 ]//g' | tr -s ' ')
"$check" scene "$work/alone.png" "$sx" "$sy" "$sw" "$sh" "$bx" "$by" "$bw" "$bh" || fail "the picture is wrong"

sr "${args[@]}" --capture "$work/clicked.png" 2>"$work/clicked.log" &
pid=$!
# Once the first frame has logged the layout, the window is up and takes the click.
for _ in $(seq 1 200); do
  grep -q 'Sandbox layout' "$work/clicked.log" 2>/dev/null && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
wid=$(xdotool search --sync --limit 1 --name 'Shutter Run') || fail "no window to click"
xdotool mousemove --window "$wid" $((bx + bw / 2)) $((540 - by - bh / 2)) click 1
wait "$pid" || fail "the clicked run failed"
grep -q 'Sandbox button: Presses: 1' "$work/clicked.log" || fail "the click did not reach the button (or came too late)"
"$check" scene "$work/clicked.png" "$sx" "$sy" "$sw" "$sh" "$bx" "$by" "$bw" "$bh" || fail "the clicked picture is wrong"
"$check" changed "$work/alone.png" "$work/clicked.png" "$bx" "$by" "$bw" "$bh" || fail "the click did not change the text"
# The phones' path: the same shaders on an OpenGL ES context draw the same picture.
SHUTTER_RUN_GLES=1 sr "${args[@]}" --capture "$work/es.png" 2>"$work/es.log" || fail "the OpenGL ES run failed"
grep -q 'OpenGL ES' "$work/es.log" || fail "no OpenGL ES context"
"$check" same "$work/alone.png" "$work/es.png" || fail "OpenGL ES draws another picture"

# Full screen with no window manager (as here): the whole display is drawn, not the old window's corner.
small=(--sandbox --size 640x360 --fixed-dt 0.0166667 --data-dir "$work/data")
sr "${small[@]}" --frames 60 --fullscreen --capture "$work/full.png" 2>"$work/full.log" || fail "the full-screen run failed"
"$check" size "$work/full.png" 1280 720 || fail "full screen is not the display's size"
read -r bx by bw bh sx sy sw sh < <(grep -o 'Sandbox layout: .*' "$work/full.log" | sed 's/[^0-9 ]//g' | tr -s ' ')
"$check" scene "$work/full.png" "$sx" "$sy" "$sw" "$sh" "$bx" "$by" "$bw" "$bh" || fail "full screen draws only part of the picture"

# F11 switches to full screen and back to the window's old place and size.
geometry() { xdotool getwindowgeometry "$1" | tr -s ' \n' ' '; }
await() { # window, expected geometry text
  for _ in $(seq 1 100); do [[ $(geometry "$1") == *"$2"* ]] && return 0; sleep 0.05; done
  fail "the window did not become $2 (it is $(geometry "$1"))"
}
sr "${small[@]}" --frames 600 --capture "$work/back.png" 2>"$work/back.log" &
pid=$!
wid=$(xdotool search --sync --limit 1 --name 'Shutter Run') || fail "no window for F11"
await "$wid" "Geometry: 640x360"
before=$(geometry "$wid")
xdotool windowfocus --sync "$wid"
xdotool key F11
await "$wid" "Position: 0,0 (screen: 0) Geometry: 1280x720"
xdotool key F11
await "$wid" "$before"
wait "$pid" || fail "the F11 run failed"
"$check" size "$work/back.png" 640 360 || fail "after a second F11 the picture is not the window's size"

# A capture the disk cannot take fails the run, and says so.
if [[ -e /dev/full ]]; then
  if sr "${small[@]}" --frames 2 --capture /dev/full 2>"$work/full-disk.log"; then fail "a capture on a full disk passed"; fi
  grep -q 'the capture /dev/full could not be written' "$work/full-disk.log" || fail "no word of the capture that failed"
fi

# No sound card: one warning and the game runs on, without the sound library's own lines.
: >"$work/no-card.conf"
SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH="$work/no-card.conf" sr "${small[@]}" --frames 2 2>"$work/no-card.log" ||
  fail "the run without a sound card failed"
[[ $(grep -c 'No sound: ' "$work/no-card.log") == 1 ]] || fail "no single warning about the missing sound"
if grep -q 'ALSA lib' "$work/no-card.log"; then fail "ALSA printed its own lines"; fi

# An X server that refuses OpenGL through GLX: OpenGL ES through EGL draws instead; with neither, a
# start-up message and exit code 1 rather than Xlib's own error exit.
LIBGL_ALWAYS_INDIRECT=1 sr "${small[@]}" --frames 2 2>"$work/indirect.log" || fail "no fallback from a refused GLX context"
grep -q 'OpenGL ES' "$work/indirect.log" || fail "the refused GLX context did not fall back to OpenGL ES"
set +e
LIBGL_ALWAYS_INDIRECT=1 __EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent.json sr "${small[@]}" --frames 2 2>"$work/refused.log"
rc=$?
set -e
[[ $rc == 1 ]] || fail "a refused OpenGL context: exit code $rc, expected 1"
grep -q 'shutter-run: could not open a window with OpenGL.*the X server refused a request' "$work/refused.log" ||
  fail "no start-up message for a refused OpenGL context"
echo "windowed test: passed"
