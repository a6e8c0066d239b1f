#!/usr/bin/env bash
# Sets everything up and starts the program on DISC, or on the demo disc
# (written into build/x64/demo_disc/) when no disc is given.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh run
if [ -n "${DISC:-}" ]; then
  scripts/build.sh x64 corvane_pool
  exec build/x64/src/corvane_pool --disc "$DISC"
fi
scripts/build.sh x64 corvane_pool demo_disc_image
exec build/x64/src/corvane_pool --disc build/x64/demo_disc/corvane_demo.cue
