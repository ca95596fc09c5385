#!/usr/bin/env bash
# The data folder alone on a tiny file system that is full (the trace and the capture elsewhere):
# a won level's save fails, the trace says why at every attempt, the start screen tells the player
# (in a window, captured), the run still exits 0; and when space is freed during a run, its next save
# point writes the save.
# Usage: FullDiskTest.sh SHUTTER_RUN WORK_DIR
# Exits 77 (skipped) where no small file system can be mounted or there is no virtual display.
set -euo pipefail
prog=$1 work=$2
skip() { echo "full disk test: skipped, $*"; exit 77; }

if [[ -z ${SR_IN_NAMESPACE:-} ]]; then
  for tool in xvfb-run Xvfb; do
    command -v "$tool" >/dev/null || skip "no $tool (scripts/install-deps installs it)"
  done
  # A mount namespace of its own: the mount goes with the test, whatever becomes of it. A user who
  # is not root maps itself to root in a new user namespace, where tmpfs may be mounted too.
  if [[ $(id -u) -eq 0 ]]; then
    SR_IN_NAMESPACE=1 exec unshare -m --propagation private "$0" "$@" ||
      skip "cannot make a mount namespace here"
  fi
  SR_IN_NAMESPACE=1 exec unshare -rm "$0" "$@" || skip "cannot make a user and mount namespace here"
fi
if [[ -z ${SR_ON_XVFB:-} ]]; then
  SR_ON_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

rm -rf "$work" && mkdir -p "$work/data"
data=$work/data
mount -t tmpfs -o size=64k tmpfs "$data" 2>"$work/mount.log" || skip "cannot mount a tmpfs: $(cat "$work/mount.log")"
trap 'umount "$data" 2>/dev/null || true' EXIT
fill() { dd if=/dev/zero of="$data/filler" bs=4k 2>/dev/null || true; }
source "$(dirname "$0")/Preload.sh"
fail() {
  echo "full disk test: $*" >&2
  for f in "$work"/*.log; do echo "--- $f" >&2; tail -n 30 "$f" >&2; done
  exit 1
}
saves() { grep -o '"event":"save",[^}]*' "$1" || true; }

# A won level in a window on the full disk: its save and the quit's fail, the start screen says so.
fill
sr --size 540x960 --fixed-dt 0.025 --autoplay --levels 1 --seed 1 --data-dir "$data" \
  --trace "$work/window.jsonl" --capture "$work/notice.png" 2>"$work/window.log" ||
  fail "a run on a full disk must still exit 0"
expected='"event":"save","level":2,"coins":15,"highScore":3,"ok":false,"reason":"No space left on device"'
[[ $(saves "$work/window.jsonl") == "$expected"$'\n'"$expected" ]] ||
  fail "the won level's save and the quit's are traced as failed: $(saves "$work/window.jsonl")"
grep -q '"event":"notice","text":"Your progress could not be saved: no space left on device. The game tries again at the next save."' \
  "$work/window.jsonl" || fail "the start screen does not tell the player"
[[ $(grep -c 'The game cannot be saved' "$work/window.log") -eq 1 ]] || fail "the failure is not told once"
[[ -s $work/notice.png ]] || fail "no capture of the start screen"
[[ ! -e $data/GD/QV.dat ]] || fail "a save was written on a full disk"

# Headless, two levels: the space is freed once the first won level's save has failed; the second's
# writes the save.
sr --headless --autoplay --levels 2 --seed 1 --data-dir "$data" --trace "$work/freed.jsonl" \
  2>"$work/freed.log" &
pid=$!
for _ in $(seq 1 3000); do
  grep -q '"event":"save",.*"ok":false' "$work/freed.jsonl" 2>/dev/null && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.02
done
rm -f "$data/filler"
wait "$pid" || fail "the run with space freed must exit 0"
got=$(saves "$work/freed.jsonl" | sed 's/"event":"save","level":\([0-9]*\),.*"ok":\([a-z]*\).*/\1 \2/' | tr '\n' ' ')
[[ $got == "2 false 3 true 3 true " ]] ||
  fail "the first save fails, the next save point and the quit write it: $got"
grep -q 'The game is saved again' "$work/freed.log" || fail "the log does not say the game is saved again"

# What was written is the progress: the next start loads level 3 (its quit writes it back).
sr --headless --frames 5 --seed 1 --data-dir "$data" --trace "$work/next.jsonl" 2>"$work/next.log"
[[ $(saves "$work/next.jsonl") == '"event":"save","level":3,"coins":30,"highScore":6,"ok":true' ]] ||
  fail "the next start does not load the written save: $(saves "$work/next.jsonl")"
echo "full disk test: passed"
