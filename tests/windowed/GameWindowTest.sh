#!/usr/bin/env bash
# One level of the game in a real window on a virtual display, played from outside by
# window_player through xdotool as a person plays it: the tap to start, joystick drags into the
# live camera's views, the album's close, then the won or the lost screen. Checked from the trace
# and from pixels of screenshots: the live picture on the in-level screen, the pointer, the flash.
# Usage: GameWindowTest.sh SHUTTER_RUN WINDOW_PLAYER CAPTURE_CHECK ARENA WORK_DIR
# Exits 77 (skipped) when there is no virtual display or no xdotool to play with.
set -euo pipefail
if [[ -z ${SR_ON_XVFB:-} ]]; then
  for tool in xvfb-run Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "game window test: skipped, no $tool (scripts/install-deps installs it)"; exit 77; }
  done
  SR_ON_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
prog=$1 player=$2 check=$3 arena=$4 work=$5
rm -rf "$work" && mkdir -p "$work"
source "$(dirname "$0")/Preload.sh"
w=540 h=960
pid=
fail() {
  echo "game window test: $*" >&2
  [[ -n $pid ]] && kill "$pid" 2>/dev/null
  for f in "$work"/*.log; do echo "--- $f" >&2; tail -n 60 "$f" >&2; done
  exit 1
}

# The window paces frames at 60 a second; each counts 1/40 s of game time however long it takes to
# draw, so the level's 45 s of countdowns pass in about 30 s and a loaded machine slows the game
# rather than the player. The runner's speed follows the frame time: 1/40 keeps it below the speed
# at which running into a wall knocks a runner over.
sr_exec --size "${w}x$h" --fixed-dt 0.025 --seed 5 --data-dir "$work/data" --trace "$work/trace.jsonl" \
  --capture "$work/end.png" 2>"$work/game.log" &
pid=$!
wid=$(timeout 30 xdotool search --sync --limit 1 --name 'Shutter Run') || fail "no game window"
"$player" "$work/trace.jsonl" "$arena" "$wid" "$w" "$h" "$work" >"$work/player.log" 2>&1 || fail "the level was not played through"
sleep 1.5 # the won or lost screen comes in
kill -TERM "$pid"
wait "$pid" || { pid=; fail "the game failed"; }
pid=

# The flow, from the trace: the start, a live camera before each shot, a photo for each shot the
# runner was in, and the screen the last shot leads to.
flow=$(grep -o '"event":"\(state\|camera\|shot\|photo\|death\)"[^}]*' "$work/trace.jsonl" |
  sed 's/"event":"state","from":[^,]*,"to":"\([A-Za-z]*\)"/\1/; s/"event":"camera".*/camera/;
       s/"event":"shot".*"playerInView":true.*/in/; s/"event":"shot".*/out/; s/"event":"photo".*/photo/;
       s/"event":"death","runner":0,.*/dead/; /"event":"death"/d' | tr '\n' ' ')
echo "flow: $flow"
[[ $flow =~ ^Loadout\ GameInProgress\ camera\ in\ photo\ camera\ in\ photo\ camera\ in\ photo\ Win\ $ ||
   $flow =~ ^Loadout\ GameInProgress\ camera\ (in\ photo\ camera\ ){0,2}(out\ )?dead\ GameOver\ $ ]] ||
  fail "the level's flow is wrong: $flow"
grep -q '"event":"player"' "$work/trace.jsonl" || fail "the trace does not say where the runner is"

# Where the in-level screen and the pointer are in each screenshot, from the runner's place.
regions=0
while read -r what file x y a b; do
  case $what in
    screen) "$check" picture "$work/$file" "$x" "$y" "$a" "$b" || fail "the in-level screen shows no live picture in $file" ;;
    pointer) "$check" marker "$work/$file" "$x" "$y" || fail "no $a where the pointer should be in $file" ;;
  esac
  regions=$((regions + 1))
done <"$work/regions.txt"
((regions >= 2)) || fail "no places to look at in the screenshots"
"$check" flash "$work/flash.png" "$work/live.png" || fail "the flash is not bright"
"$check" size "$work/end.png" "$w" "$h" || fail "the last picture is not the window's size"
if [[ $flow == *Win* ]]; then result=won; else result=lost; fi
echo "game window test: passed, the level $result"
