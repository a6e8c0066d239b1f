#!/usr/bin/env bash
# Configures and builds one flavour of the project in build/<flavour>.
# Usage: scripts/build.sh x64|ubsan|i386 [ninja targets...]
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  echo "usage: $0 x64|ubsan|i386 [ninja targets...]" >&2
  echo "  x64    the 64-bit build, with the program and the benchmarks" >&2
  echo "  ubsan  the same under UndefinedBehaviorSanitizer" >&2
  echo "  i386   the 32-bit build of the runtime, the game and their tests (run through qemu-i386)" >&2
  exit 2
}

[ $# -ge 1 ] || usage
flavour=$1
shift
case "$flavour" in
  x64) options=() ;;
  ubsan) options=(-DCV_SANITIZE_UNDEFINED=ON -DCV_BUILD_BENCHMARKS=OFF) ;;
  i386) options=(-DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchain-i386.cmake" -DCV_BUILD_BENCHMARKS=OFF) ;;
  *) echo "unknown flavour $flavour" >&2; usage ;;
esac

cmake -S . -B "build/$flavour" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
ninja -C "build/$flavour" "$@"
