#!/usr/bin/env bash
# A person's run in a real window on a virtual display (run under xvfb-run), recorded and played back:
# xdotool taps the start screen and drags the joystick; the windowed replay gives the same trace and
# the same last picture, and a headless replay of it the same trace but for the window's own lines.
# Usage: ReplayWindowTest.sh SHUTTER_RUN CAPTURE_CHECK WORK_DIR
set -euo pipefail
prog=$1 check=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy
# As in SandboxWindowTest.sh: under the address sanitizer Mesa's driver is loaded first and stays.
preload=${LD_PRELOAD:-}
if asan=$(ldd "$prog" | awk '/libasan/ {print $3; exit}') && [[ -n $asan ]]; then
  glx=$(ldconfig -p | awk '/libGLX_mesa\.so\.0 / {print $NF; exit}')
  driver="$(dirname "${glx:-/usr/lib/x86_64-linux-gnu/libGLX_mesa.so.0}")/dri/swrast_dri.so"
  [[ -e $driver ]] || { echo "replay window test: no Mesa driver at $driver" >&2; exit 1; }
  preload="$asan $driver"
fi
sr() { LD_PRELOAD=$preload "$prog" "$@"; }
fail() { echo "replay window test: $*" >&2; for f in "$work"/*.log; do echo "--- $f" >&2; cat "$f" >&2; done; exit 1; }

sr --frames 480 --fixed-dt 0.0166667 --seed 21 --data-dir "$work/data" --trace "$work/recorded.jsonl" \
  --record "$work/run.rec" --capture "$work/recorded.png" 2>"$work/recorded.log" &
pid=$!
for _ in $(seq 1 200); do
  grep -q '"state"' "$work/recorded.jsonl" 2>/dev/null && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
wid=$(xdotool search --sync --limit 1 --name 'Shutter Run') || fail "no window to play in"
sleep 0.5
xdotool mousemove --window "$wid" 270 600 click 1
# The joystick takes a press that begins in play, after the start's countdown.
for _ in $(seq 1 200); do
  grep -q '"to":"GameInProgress"' "$work/recorded.jsonl" && break
  sleep 0.05
done
xdotool mousemove --window "$wid" 270 800 mousedown 1
for y in 780 760 740 720 700 680; do xdotool mousemove --window "$wid" 240 "$y"; sleep 0.05; done
sleep 1.5
xdotool mouseup 1
wait "$pid" || fail "the recorded run failed"
grep -q '"to":"GameInProgress"' "$work/recorded.jsonl" || fail "the tap did not start the level (or came too late)"

sr --replay "$work/run.rec" --trace "$work/replayed.jsonl" --capture "$work/replayed.png" 2>"$work/replayed.log" ||
  fail "the windowed replay failed"
cmp -s "$work/recorded.jsonl" "$work/replayed.jsonl" || fail "the windowed replay's trace differs"
"$check" same "$work/recorded.png" "$work/replayed.png" || fail "the windowed replay ends on another picture"

sr --replay "$work/run.rec" --headless --trace "$work/headless.jsonl" 2>"$work/headless.log" ||
  fail "the headless replay failed"
window_lines='"frame":0,"time":0.0000,"event":"log"'
cmp -s <(grep -v "$window_lines" "$work/recorded.jsonl") <(grep -v "$window_lines" "$work/headless.jsonl") ||
  fail "the headless replay's trace differs beyond the window's own lines"
echo "replay window test: passed"
