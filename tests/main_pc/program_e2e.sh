#!/usr/bin/env bash
# The whole program, headless: it starts on the demo disc given on the command
# line, runs the game at once (CV_AUTOSTART), ends the run at its 300th frame
# (CV_LEAVE), goes back to the launcher and ends cleanly when asked to quit
# (SIGTERM, which the window layer turns into a quit request). Its settings
# and log go to the XDG folders of a home of its own; a second, portable copy
# (a settings file beside it) keeps them beside itself and leaves its home
# alone. Headless, the program presents its frames unpaced, so a run takes as
# long as the machine needs; every wait here has a limit far beyond that.
# Usage: program_e2e.sh PROGRAM DEMO_DISC_TOOL
set -u
program=$1
demo_disc=$2
work=$(mktemp -d)
log=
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
  echo "--- log $log"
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
run_logged() { grep -q " frames in " "$log" 2>/dev/null; }
program_gone() { ! kill -0 "$pid" 2>/dev/null; }

# run_copy FOLDER HOME FRAMES: runs a copy of the program in FOLDER with HOME
# as its home (no XDG variables) until the run of FRAMES frames has ended and
# the launcher is back, then asks it to quit. $log names the log to watch.
run_copy() {
  local folder=$1 home=$2 frames=$3
  mkdir -p "$folder" "$home"
  cp "$program" "$folder/corvane_pool"
  env -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$home" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
    CV_AUTOSTART=1 CV_LEAVE="$frames" "$folder/corvane_pool" --disc "$work/disc/demo.cue" >"$work/out.txt" 2>&1 &
  pid=$!
  wait_for 120 run_logged || program_gone || fail "the run did not end within two minutes"
  program_gone && fail "the program ended before it was asked to"
  kill -TERM "$pid"
  wait_for 60 program_gone || fail "the program did not quit within a minute of SIGTERM"
  wait "$pid"
  local status=$?
  pid=
  [ "$status" -eq 0 ] || fail "exit code $status"
}

expect_in_order() {
  local at=0 line
  for pattern in "$@"; do
    line=$(tail -n +"$((at + 1))" "$log" | grep -n -m1 -F -- "$pattern" | cut -d: -f1)
    [ -n "$line" ] || fail "no \"$pattern\" after line $at"
    at=$((at + line))
  done
}

# The run ends at frame `frames` or at the first frame shown after it (frames
# skipped unseen, as in the intro, do not end a run).
expect_run_of() {
  local frames
  frames=$(grep -m1 -o "^[0-9]* frames in " "$log" | cut -d' ' -f1)
  [ -n "$frames" ] && [ "$frames" -ge "$1" ] || fail "the run ended at frame ${frames:-?}, before $1"
}

expect_disc_kept_in() {
  grep -q "^path = $work/disc/demo.cue\$" "$1" || fail "the disc was not kept in $1"
}

"$demo_disc" --out "$work/disc" --name demo --no-chd >/dev/null || fail "the demo disc was not written"

# The game boots into the title program.
home=$work/home
log=$home/.local/share/corvane-pool/corvane_pool.log
run_copy "$work/program" "$home" 300
expect_in_order "game started" 'overlay: \DATA\TITLE.PAK;1 loaded' "game stopped" " frames in "
expect_run_of 300
expect_disc_kept_in "$home/.config/corvane-pool/settings.ini"
for folder in "$home/.config/corvane-pool" "$home/.local" "$home/.local/share/corvane-pool"; do
  [ "$(stat -c %a "$folder")" = 700 ] || fail "$folder was not made private (mode $(stat -c %a "$folder"))"
done
for name in settings.ini corvane_pool.log; do
  [ ! -e "$work/program/$name" ] || fail "$name was written beside the program"
done

portable_home=$work/portable_home
log=$work/portable/corvane_pool.log
mkdir -p "$work/portable"
: >"$work/portable/settings.ini"
run_copy "$work/portable" "$portable_home" 30
expect_in_order "game started" "game stopped" " frames in "
expect_run_of 30
expect_disc_kept_in "$work/portable/settings.ini"
[ -z "$(ls -A "$portable_home")" ] || fail "the portable program wrote into its home: $(ls -A "$portable_home")"
echo "program run: passed"
