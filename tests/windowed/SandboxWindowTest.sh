#!/usr/bin/env bash
# The sandbox in a real window on a virtual display (run under xvfb-run): a run left alone and a
# run whose button gets a click from outside, both captured after the same number of fixed frames.
# Usage: SandboxWindowTest.sh SHUTTER_RUN CAPTURE_CHECK WORK_DIR
set -euo pipefail
prog=$1 check=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy
# Under the sanitizers: what Mesa's compiled shaders and D-Bus keep at exit is theirs, not ours; the
# headless tests check our own memory.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
frames=240
args=(--sandbox --size 960x540 --frames "$frames" --fixed-dt 0.0166667 --data-dir "$work/data")

fail() { echo "windowed test: $*" >&2; for f in "$work"/*.log; do echo "--- $f" >&2; cat "$f" >&2; done; exit 1; }

"$prog" "${args[@]}" --capture "$work/alone.png" 2>"$work/alone.log" || fail "the run left alone failed"
layout=$(grep -o 'Sandbox layout: button [0-9]* [0-9]* [0-9]* [0-9]*, screen [0-9]* [0-9]* [0-9]* [0-9]*' "$work/alone.log") \
  || fail "the sandbox did not log its layout"
read -r bx by bw bh sx sy sw sh < <(echo "$layout" | sed 's/[^0-9 ]//g' | tr -s ' ')
"$check" scene "$work/alone.png" "$sx" "$sy" "$sw" "$sh" "$bx" "$by" "$bw" "$bh" || fail "the picture is wrong"

"$prog" "${args[@]}" --capture "$work/clicked.png" 2>"$work/clicked.log" &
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
SHUTTER_RUN_GLES=1 "$prog" "${args[@]}" --capture "$work/es.png" 2>"$work/es.log" || fail "the OpenGL ES run failed"
grep -q 'OpenGL ES' "$work/es.log" || fail "no OpenGL ES context"
"$check" same "$work/alone.png" "$work/es.png" || fail "OpenGL ES draws another picture"
echo "windowed test: passed"
