#!/usr/bin/env bash
# Builds the fuzz targets with clang in build/fuzz and runs each of them, in
# turn, for an equal share of SECONDS (default 60) over its inputs: the
# checked-in corpus (fuzz/corpus/<target>, read only), the generated seeds
# and what earlier runs found (build/fuzz/corpus/<target>, which keeps
# growing). Inputs that make a target fail are left in
# build/fuzz/findings/<target>/; copied into fuzz/corpus/<target>/, each is
# replayed by the fuzz_corpus_tests in every build from then on.
# Usage: scripts/fuzz.sh [seconds] [target...]   (targets: disc libcd lz)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(disc libcd lz)
fi
share=$((seconds / ${#targets[@]}))
[ "$share" -ge 1 ] || share=1

out=build/fuzz
CXX=clang++ cmake -S fuzz -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C "$out"

# Every input is written to files: keep them in memory where possible.
if [ -d /dev/shm ]; then
  export TMPDIR=/dev/shm
fi
# The generated seeds include large images that the checked-in corpus leaves
# out; made once, whole or not at all.
if [ ! -d "$out/seeds" ]; then
  rm -rf "$out/seeds.new"
  mkdir -p "$out/seeds.new"
  "$out/fuzz_seeds" "$out/seeds.new"
  mv "$out/seeds.new" "$out/seeds"
fi

failed=()
for target in "${targets[@]}"; do
  if [ ! -x "$out/${target}_fuzz" ]; then
    echo "no fuzz target $target" >&2
    exit 2
  fi
  mkdir -p "$out/corpus/$target" "$out/findings/$target"
  before=$(ls "$out/findings/$target" | wc -l)
  log="$out/$target.log"
  echo "fuzzing $target for $share s"
  if ! "$out/${target}_fuzz" -max_total_time="$share" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$out/findings/$target/" "$out/corpus/$target" "$out/seeds/$target" \
    "fuzz/corpus/$target" >"$log" 2>&1; then
    tail -n 40 "$log"
    failed+=("$target")
  fi
  grep -E "^(stat::number_of_executed_units|stat::new_units_added)" "$log" || true
  after=$(ls "$out/findings/$target" | wc -l)
  if [ "$after" -gt "$before" ]; then
    echo "$target: $((after - before)) new finding(s) in $out/findings/$target"
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "faults found in: ${failed[*]}; the inputs are in $out/findings/<target>/:" >&2
  echo "fix the fault, then copy each input into fuzz/corpus/<target>/ so that it stays tested" >&2
  exit 1
fi
