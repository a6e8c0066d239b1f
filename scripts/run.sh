#!/usr/bin/env bash
# Sets everything up and starts the program, on DISC when it is given.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh run
scripts/build.sh x64 corvane_pool
if [ -n "${DISC:-}" ]; then
  exec build/x64/src/corvane_pool --disc "$DISC"
fi
exec build/x64/src/corvane_pool
