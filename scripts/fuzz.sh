#!/usr/bin/env bash
# Builds the disc reader's fuzz target with clang in build/fuzz and runs it
# for SECONDS (default 50) over its corpus, which starts from generated seeds
# and keeps what each run finds. Inputs that crash or hang the reader are
# left in build/fuzz/findings; each becomes a regression test.
# Usage: scripts/fuzz.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-50}
out=build/fuzz
CXX=clang++ cmake -S fuzz -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C "$out"

mkdir -p "$out/corpus" "$out/findings"
# Every input is written to files: keep them in memory where possible.
if [ -d /dev/shm ]; then
  export TMPDIR=/dev/shm
fi
if [ -z "$(ls -A "$out/corpus")" ]; then
  "$out/disc_seeds" "$out/corpus"
fi

if ! "$out/disc_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$out/findings/" "$out/corpus" >"$out/fuzz.log" 2>&1; then
  tail -n 60 "$out/fuzz.log"
  echo "the fuzzer found a fault: see $out/findings" >&2
  exit 1
fi
grep -E "^(stat::number_of_executed_units|stat::new_units_added)" "$out/fuzz.log" || true
