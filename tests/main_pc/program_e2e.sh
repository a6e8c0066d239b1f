#!/usr/bin/env bash
# The whole program, headless: it starts on the demo disc given on the command
# line, runs the game at once (CV_AUTOSTART) for 300 frames (CV_LEAVE), goes
# back to the launcher and ends cleanly when asked to quit (SIGTERM, which
# the window layer turns into a quit request).
# Usage: program_e2e.sh PROGRAM DEMO_DISC_TOOL
set -u
program=$1
demo_disc=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAILED: $*"
  echo "--- log"
  cat "$work/corvane_pool.log" 2>/dev/null
  exit 1
}

"$demo_disc" --out "$work/disc" --name demo --no-chd >/dev/null || fail "the demo disc was not written"
cp "$program" "$work/corvane_pool"

SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy CV_AUTOSTART=1 CV_LEAVE=300 \
  "$work/corvane_pool" --disc "$work/disc/demo.cue" >"$work/out.txt" 2>&1 &
pid=$!
for _ in $(seq 1 600); do
  grep -q "frames in" "$work/corvane_pool.log" 2>/dev/null && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -TERM "$pid" 2>/dev/null
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "exit code $status"

log="$work/corvane_pool.log"
expect_in_order() {
  local at=0 line
  for pattern in "$@"; do
    line=$(tail -n +"$((at + 1))" "$log" | grep -n -m1 -F -- "$pattern" | cut -d: -f1)
    [ -n "$line" ] || fail "no \"$pattern\" after line $at"
    at=$((at + line))
  done
}
expect_in_order "game started" \
  'overlay: \DATA\TITLE.PAK;1 loaded' \
  'overlay: \DATA\GAME.PAK;1 loaded' \
  'overlay: \DATA\TITLE.PAK;1 loaded' \
  "game stopped" \
  "300 frames in"
grep -q "^path = $work/disc/demo.cue\$" "$work/settings.ini" || fail "the disc was not kept in the settings"
echo "program run: passed"
