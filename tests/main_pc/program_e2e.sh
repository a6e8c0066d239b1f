#!/usr/bin/env bash
# The whole program, headless: it starts on the demo disc given on the command
# line, runs the game at once (CV_AUTOSTART) for 300 frames (CV_LEAVE), goes
# back to the launcher and ends cleanly when asked to quit (SIGTERM, which
# the window layer turns into a quit request). Its settings and log go to the
# XDG folders of a home of its own; a second, portable copy (a settings file
# beside it) keeps them beside itself and leaves its home alone.
# Usage: program_e2e.sh PROGRAM DEMO_DISC_TOOL
set -u
program=$1
demo_disc=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
log=

fail() {
  echo "FAILED: $*"
  echo "--- log $log"
  cat "$log" 2>/dev/null
  exit 1
}

# run_copy FOLDER HOME FRAMES: runs a copy of the program in FOLDER with HOME
# as its home (no XDG variables) until the run of FRAMES frames has ended and
# the launcher is back, then asks it to quit. $log names the log to watch.
run_copy() {
  local folder=$1 home=$2 frames=$3
  mkdir -p "$folder" "$home"
  cp "$program" "$folder/corvane_pool"
  env -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$home" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
    CV_AUTOSTART=1 CV_LEAVE="$frames" "$folder/corvane_pool" --disc "$work/disc/demo.cue" >"$work/out.txt" 2>&1 &
  local pid=$!
  for _ in $(seq 1 600); do
    grep -q "frames in" "$log" 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -TERM "$pid" 2>/dev/null
  wait "$pid"
  local status=$?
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

expect_disc_kept_in() {
  grep -q "^path = $work/disc/demo.cue\$" "$1" || fail "the disc was not kept in $1"
}

"$demo_disc" --out "$work/disc" --name demo --no-chd >/dev/null || fail "the demo disc was not written"

home=$work/home
log=$home/.local/share/corvane-pool/corvane_pool.log
run_copy "$work/program" "$home" 300
expect_in_order "game started" \
  'overlay: \DATA\TITLE.PAK;1 loaded' \
  'overlay: \DATA\GAME.PAK;1 loaded' \
  'overlay: \DATA\TITLE.PAK;1 loaded' \
  "game stopped" \
  "300 frames in"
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
expect_in_order "game started" "game stopped" "frames in"
expect_disc_kept_in "$work/portable/settings.ini"
[ -z "$(ls -A "$portable_home")" ] || fail "the portable program wrote into its home: $(ls -A "$portable_home")"
echo "program run: passed"
