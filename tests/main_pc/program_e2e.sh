#!/usr/bin/env bash
# The whole program, headless: it starts on the demo disc given on the command
# line, runs the game at once (CV_AUTOSTART), ends the run at its 300th frame
# (CV_LEAVE), goes back to the launcher and ends cleanly when asked to quit
# (SIGTERM, which the window layer turns into a quit request). Headless, the
# program presents its frames unpaced, so the run takes as long as the
# machine needs; every wait here has a limit far beyond that.
# Usage: program_e2e.sh PROGRAM DEMO_DISC_TOOL
set -u
program=$1
demo_disc=$2
work=$(mktemp -d)
log="$work/corvane_pool.log"
pid=
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*"
  echo "--- output"
  cat "$work/out.txt" 2>/dev/null
  echo "--- log"
  cat "$log" 2>/dev/null
  exit 1
}

# Polls `condition` every 0.1 s for at most `seconds`; its status.
wait_for() {
  local seconds=$1
  shift
  local tries=$((seconds * 10))
  while [ "$tries" -gt 0 ]; do
    "$@" && return 0
    sleep 0.1
    tries=$((tries - 1))
  done
  return 1
}
run_logged() { grep -q "frames in" "$log" 2>/dev/null; }
program_gone() { ! kill -0 "$pid" 2>/dev/null; }

"$demo_disc" --out "$work/disc" --name demo --no-chd >/dev/null || fail "the demo disc was not written"
cp "$program" "$work/corvane_pool"

SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy CV_AUTOSTART=1 CV_LEAVE=300 \
  "$work/corvane_pool" --disc "$work/disc/demo.cue" >"$work/out.txt" 2>&1 &
pid=$!
wait_for 120 run_logged || program_gone || fail "the run did not end within two minutes"
program_gone && fail "the program ended before it was asked to"
kill -TERM "$pid"
wait_for 60 program_gone || fail "the program did not quit within a minute of SIGTERM"
wait "$pid"
status=$?
pid=
[ "$status" -eq 0 ] || fail "exit code $status"

expect_in_order() {
  local at=0 line
  for pattern in "$@"; do
    line=$(tail -n +"$((at + 1))" "$log" | grep -n -m1 -F -- "$pattern" | cut -d: -f1)
    [ -n "$line" ] || fail "no \"$pattern\" after line $at"
    at=$((at + line))
  done
}
# The game boots into the title program; the run ends at frame 300 or at the
# first frame shown after it (frames skipped unseen, as in the intro, do not
# end a run).
expect_in_order "game started" 'overlay: \DATA\TITLE.PAK;1 loaded' "game stopped" " frames in "
frames=$(grep -m1 -o "^[0-9]* frames in " "$log" | cut -d' ' -f1)
[ -n "$frames" ] && [ "$frames" -ge 300 ] || fail "the run ended at frame ${frames:-?}, before 300"
grep -q "^path = $work/disc/demo.cue\$" "$work/settings.ini" || fail "the disc was not kept in the settings"
echo "program run: passed"
