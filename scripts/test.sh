#!/usr/bin/env bash
# Sets everything up and runs the tests.
#   scripts/test.sh        every test: the 64-bit build, the same tests under
#                          UndefinedBehaviorSanitizer, the 32-bit build under
#                          qemu-i386, valgrind's memcheck over the 64-bit test
#                          programs, and a short run of each fuzz target
#   scripts/test.sh check  the fast tier to run between edits: the 64-bit and
#                          the UndefinedBehaviorSanitizer builds and their tests
set -uo pipefail
cd "$(dirname "$0")/.."

mode=${1:-all}
case "$mode" in
  all | check) ;;
  *) echo "usage: $0 [check]" >&2; exit 2 ;;
esac

scripts/install-deps.sh test || exit 1

passed=0
failed=0
step() {
  local name=$1
  shift
  echo "=== $name"
  local start=$SECONDS
  if "$@"; then
    passed=$((passed + 1))
    echo "=== $name: $((SECONDS - start)) s"
  else
    failed=$((failed + 1))
    echo "=== $name FAILED after $((SECONDS - start)) s"
  fi
}

run_ctest() {
  scripts/build.sh "$1" && (cd "build/$1" && ctest --output-on-failure -j "$(nproc)")
}

# One test program under memcheck, in its own folder (the programs write
# files beside themselves), its output kept in memcheck.log there. A program
# that runs more than 40 minutes under valgrind (the window programs take
# several on a busy machine) is taken for hung.
memcheck_one() {
  local program=$1 suppressions=$2
  (cd "$(dirname "$program")" &&
    timeout -k 10 2400 valgrind -q --error-exitcode=99 --leak-check=no --suppressions="$suppressions" \
      "./$(basename "$program")" --gtest_brief=1 >memcheck.log 2>&1)
  local status=$?
  if [ $status -eq 0 ]; then
    echo "--- valgrind $program: passed"
  else
    echo "--- valgrind $program: FAILED ($status)"
    cat "$(dirname "$program")/memcheck.log"
  fi
  return $status
}

# The programs run side by side, one per processor, the largest (roughly the
# slowest) first.
memcheck() {
  local suppressions=$PWD/scripts/valgrind.supp
  export -f memcheck_one
  ls -S build/x64/tests/*/*_tests | xargs -P "$(nproc)" -I{} bash -c 'memcheck_one "$1" "$2"' _ {} "$suppressions"
}

step "x86-64" run_ctest x64
step "undefined behaviour" run_ctest ubsan
if [ "$mode" = all ]; then
  step "32-bit under qemu" run_ctest i386
  step "valgrind memcheck" memcheck
  step "fuzzing" scripts/fuzz.sh 60
fi

echo "runs: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
