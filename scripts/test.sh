#!/usr/bin/env bash
# Sets everything up and runs every test: the 64-bit build, the same tests
# under UndefinedBehaviorSanitizer, the 32-bit build under qemu-i386,
# valgrind's memcheck over the 64-bit test programs, and a short run of each
# fuzz target.
set -uo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh test || exit 1

passed=0
failed=0
step() {
  local name=$1
  shift
  echo "=== $name"
  if "$@"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "=== $name FAILED"
  fi
}

run_ctest() {
  scripts/build.sh "$1" && (cd "build/$1" && ctest --output-on-failure -j "$(nproc)")
}

memcheck() {
  local status=0
  local suppressions=$PWD/scripts/valgrind.supp
  for program in build/x64/tests/*/*_tests; do
    echo "--- valgrind $program"
    (cd "$(dirname "$program")" &&
      valgrind -q --error-exitcode=99 --leak-check=no --suppressions="$suppressions" \
        "./$(basename "$program")" --gtest_brief=1) || status=1
  done
  return $status
}

step "x86-64" run_ctest x64
step "undefined behaviour" run_ctest ubsan
step "32-bit under qemu" run_ctest i386
step "valgrind memcheck" memcheck
step "fuzzing" scripts/fuzz.sh 60

echo "runs: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
